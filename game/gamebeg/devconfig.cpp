// The game flow's readers of desktop.txt.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/error/error.h"
#include "game/gamebeg/gamebeg.h"
#include "game/shared/config.h"

namespace {

constexpr const char* kModule = "gamebeg";

// The visitor returns true to go on to the next line and false to stop. The failure text names the
// calling function, which the shared error place here cannot tell.
void ReadOrFail(int32_t limit, const std::function<bool(const ConfigLine&)>& visit, const char* failure)
{
    if (!Config_ReadLines(DesktopFileName, limit, visit))
        Error_Handler(failure, 1, ERROR_PLACE(kModule));
}

}  // namespace

int32_t Intro_Available()
{
    // Stays -1 unless the deciding line is complete: "INTRO OFF 3" gives 3, while "INTRO OFF" and
    // "INTRO ON 3" both leave -1.
    int32_t level = -1;
    ReadOrFail(
        80,
        [&](const ConfigLine& line) {
            if (line.key != "INTRO")
                return true;
            // The first INTRO line decides; only a whole "INTRO OFF n" skips the front end.
            int32_t n = 0;
            if (line.value == "OFF" && Config_Number(line.argument, n))
                level = n;
            return false;
        },
        "FAILED TO OPEN (desktop.txt from Intro_Available function) FILE");
    return level;
}

void Retrieve_Dir()
{
    // Emptied first, so that without a usable GAME_DATAPATH line the path is empty and not the one
    // from an earlier call. The first line with a value wins.
    RetrievedDataPath[0] = 0;
    ReadOrFail(
        80,
        [](const ConfigLine& line) {
            if (line.key != "GAME_DATAPATH" || line.value.empty())
                return true;
            // A value comes from a line of at most 79 characters, so it fits.
            const size_t n = std::min(line.value.size(), sizeof RetrievedDataPath - 1);
            std::memcpy(RetrievedDataPath, line.value.data(), n);
            RetrievedDataPath[n] = 0;
            return false;
        },
        "FAILED TO OPEN (desktop.txt from the Retrieve_Dir) FILE");
}

void Read_IntroFlags()
{
    // Every line is visited, so of several DESKTOP or mode lines the last one counts. Bits in
    // IntroFlags are only set here, never cleared, and a DESKTOP line with another value leaves
    // the side as it was.
    ReadOrFail(
        255,
        [](const ConfigLine& line) {
            if (line.key == "DESKTOP") {
                if (line.value == "HUMAN" || line.value == "ALIEN") {
                    ChosenSide = line.value == "HUMAN" ? 1 : 2;
                    Game.Side = static_cast<uint32_t>(ChosenSide);
                }
            } else if (line.key == "ARCADE") {
                Game.GameMode = 0;
            } else if (line.key == "STRATEGY") {
                Game.GameMode = 1;
            } else if (line.value == "OFF") {
                if (line.key == "NETWORK_INTRO")
                    IntroFlags |= INTRO_NO_NETWORK_INTRO;
                else if (line.key == "MISSION_BRIEF")
                    IntroFlags |= INTRO_NO_BRIEFING;
                else if (line.key == "MISSION_DEBRIEF")
                    IntroFlags |= INTRO_NO_DEBRIEFING;
            }
            return true;
        },
        "FAILED TO OPEN (desktop.txt from the Read_IntroFlags function) FILE");
}

// Both arguments keep the caller's value when their line is missing or has no value, so set the
// defaults before the call. Any value other than OFF switches on.
void Game_MusicInit(int32_t& music, int32_t& sound)
{
    ReadOrFail(
        80,
        [&](const ConfigLine& line) {
            if (line.value.empty())
                return true;
            if (line.key == "MUSIC")
                music = line.value == "OFF" ? 0 : 1;
            else if (line.key == "SOUND")
                sound = line.value == "OFF" ? 0 : 1;
            return true;
        },
        "FAILED TO OPEN (desktop.txt from Game_MusicInit function) FILE");
}
