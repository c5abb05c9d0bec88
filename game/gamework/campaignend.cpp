/*
 * Plays the close of a campaign in a fixed order: desktop picture, two briefing flics, the end
 * movie, then a wait for the second disc. Two portals carry it: picture is the one displayed, and
 * frame takes the second flic's picture, which EndWaitFor copies back under the disc prompt on
 * each pass. The side and the mission result together select the movie.
 */
#include "game/gamework/campaignend.h"

#include <cstdio>
#include <cstdlib>

#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/shared/staging.h"
#include "game/main/cutscene.h"

namespace {

[[noreturn]] void EndFatal(const char* text)
{
    Error_Handler(text, 1, ERROR_PLACE("gamework"));
    // Keeps the [[noreturn]] promise even if Error_Handler returns; EndPortal relies on it to
    // never hand out a negative portal.
    std::exit(1);
}

int32_t EndPortal(int32_t width, int32_t height)
{
    const int32_t p = Portal_Create(width, height, width, height, 0, 0, 2, 0);
    if (p < 0)
        EndFatal("Could not create a portal for the end of the campaign");
    Portal_Select(p);
    Portal_Clear(0);
    return p;
}

// The last briefing picture with the disc prompt over it, until Esc or the file.
// True when the file was found.
bool EndWaitFor(const char* file, int32_t picture, int32_t frame, int32_t prompt, bool human)
{
    if (!File_Exists(file))
        std::fprintf(stderr, "Waiting for the game disc: %s is missing (Esc goes on without)\n", file);
    for (;;) {
        // Tested before anything is drawn, so a file already there returns at once with no prompt,
        // and again on each pass, so a disc put in later is noticed.
        if (File_Exists(file))
            return true;
        Portal_BlockCopy(frame, 64, 64, 448, 448, picture, 0, human ? 16 : 0, 1);
        Portal_Select(picture);
        Sprite_DirectScaled(224, human ? 240 : 224, 100, prompt, 2);
        Portal_Display(picture);
        if (Mouse_GetKey(KEY_ESC))
            return false;
        // A close request ends the wait here by unwinding the game thread.
        Keys_Idle();
    }
}

}  // namespace

void (*CampaignEndCall)() = &Campaign_EndSequence;

const char* Campaign_EndMovie(int32_t side, int32_t missionResult, int32_t language)
{
    // The aliens win when their side won or the human side lost: side 1 with result 2 compares
    // false with false, which is true.
    const bool aliensWin = (side == 2) == (missionResult == 1);
    if (!aliensWin)
        return ".\\intro\\gameovh.flh";
    return language == 2 ? ".\\intro\\maggotg.flh" : ".\\intro\\maggot.flh";
}

void Campaign_EndSequence()
{
    const bool human = Game.Side == 1;
    const int32_t picture = EndPortal(640, 480);
    const int32_t frame = EndPortal(640, 520);
    const char* desktop = human ? "desktop\\human\\human2.pcx" : "desktop\\alien\\anewcon1.pcx";
    if (PCX_LoadPortal(desktop, picture) != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "FAILED TO OPEN ( %s ) FILE", desktop);
        EndFatal(text);
    }
    Portal_Select(picture);
    Portal_Display(picture);

    const int32_t disc1 = Mission_LoadDiscPrompt(Game.Side != 2, Game.Language, 1);
    const int32_t disc2 = Mission_LoadDiscPrompt(Game.Side != 2, Game.Language, 2);

    const int32_t side = human ? 1 : 2;
    const int32_t result = Game.MissionResult;
    if (result != 1 && result != 2) {
        Portal_Destroy(frame);
        Portal_Destroy(picture);
        return;
    }
    // The 16 extra bytes hold the separator, the longest name (12 characters) and the closing
    // zero.
    char first[kGamePathSize + 16], second[kGamePathSize + 16];
    std::snprintf(first, sizeof first, "%s\\%s", Game.FlicPath, human ? "hbrief.flh" : "briefbak.flh");
    std::snprintf(second, sizeof second, "%s\\%s", Game.FlicPath, human ? "hbriefb.flh" : "brief.flh");
    const int32_t sound = human ? 1 : 0, dy = human ? 16 : 0;
    Mission_PlayFlic(first, sound, 0, dy, 0, 0, 0, -1);
    Mission_PlayFlic(second, sound, 0, dy, 0, 0, 0, frame);

    Portal_Select(picture);
    // Drops keys pressed during the flics, so that an earlier Esc does not end the wait below.
    Keys_Flush();
    const char* movie = Campaign_EndMovie(side, result, Game.Language);
    if (EndWaitFor(movie, picture, frame, disc1, human))
        Mission_PlayFlic(movie, 1, 0, 0, 0, human ? 32 : 0, 1, -1);
    Portal_Select(picture);
    Keys_Flush();
    EndWaitFor(".\\cd2", picture, frame, disc2, human);
}
