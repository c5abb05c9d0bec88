// The desk's small steps that the research screen shares with the alien desk above it.
#include "game/shared/aliendesksteps.h"

#include <cstdlib>

#include "engine/error/error.h"
#include "engine/portals/picture.h"
#include "engine/sound/sound.h"
#include "engine/text/text.h"
#include "game/gamework/clock.h"
#include "game/shared/switches.h"
#include "platform/platform.h"
#include "platform/stop.h"

namespace {

// Reported as the desk's own.
constexpr const char* kDeskStepsModule = "alien";

}  // namespace

[[noreturn]] void AlienDesk_Missing(const std::string& name)
{
    const std::string text = "FAILED TO OPEN ( " + name + " ) FILE";
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kDeskStepsModule));
    std::exit(1);
}

void AlienDesk_LoadPicture(const char* name, int32_t portal)
{
    if (PCX_LoadPortal(name, portal) != 0)
        AlienDesk_Missing(name);
}

int32_t AlienDesk_Play(int32_t sample, bool loop)
{
    // Callers get -1 when nothing was started, and must test for it before stopping the voice.
    if (!SoundOn || sample < 0)
        return -1;
    return Sound_PlaySample(sample, 0, -1, -1, loop ? SOUND_LOOP : 0);
}

void AlienDesk_Pace()
{
    platform::CheckGameStop();
    platform::Clock& clock = platform::Get().GetClock();
    // About 14285 microseconds, or 70 passes a second at most. The wait is counted from now, so
    // the time spent drawing comes on top. Checking for a stop on both sides lets a request made
    // during the wait act before the next frame.
    clock.WaitUntil(clock.NowMicros() + 1000000 / 70, platform::GameStopFlag());
    platform::CheckGameStop();
}

void AlienDesk_PrintClock(int32_t yearX, int32_t monthX, int32_t dayX, int32_t hoursX, int32_t minutesX,
                          int32_t secondsX)
{
    const CampaignClockRecord& t = CampaignClock;
    Text_PrintNumber(yearX, 10, t.Year);
    // Pads to two digits: 7 is printed as 0 with the 7 ten pixels to its right.
    const auto two = [](int32_t x, int32_t y, int32_t v) {
        if (v < 10) {
            Text_PrintNumber(x, y, 0);
            Text_PrintNumber(x + 10, y, v);
        } else {
            Text_PrintNumber(x, y, v);
        }
    };
    // Month counts from 0, so January is shown as 01.
    two(monthX, 10, t.Month + 1);
    two(dayX, 10, t.Day);
    two(hoursX, 44, t.Hours);
    two(minutesX, 44, t.Minutes);
    two(secondsX, 44, t.Elapsed);
}

void AlienDesk_ClockResume()
{
    // The paused time does not move the clock.
    CampaignClock.Now = Campaign_ClockSeconds();
    // Moving Mark keeps the difference intact: with Now at 1000 and 12 seconds elapsed, Mark
    // becomes 988.
    CampaignClock.Mark = CampaignClock.Now - static_cast<uint32_t>(CampaignClock.Elapsed);
}
