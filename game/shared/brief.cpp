/*
 * Plays the mission's briefing flic at most once, with BriefingDone as the latch that both ways of
 * playing test and set. Brief_Init must run first, since it resets the latch and stores the portal
 * the flic is opened into. From there either a key during loading or the launch screen opens the
 * flic and hands it to PlayFrames, which steps it through the shared handle and frame count and
 * closes it.
 */
#include "game/shared/brief.h"

#include <string>

#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"

uint8_t BriefingDone = 0;
int32_t BriefingPortal = -1;
int32_t BriefingFlic = -1;
int32_t BriefingFrames = 0;

namespace {

constexpr const char* kModule = "brief";
constexpr uint32_t kNoSound = 8;
constexpr uint32_t kBriefFlags = 4 | kNoSound;

bool KeyWaiting() { return Keys_GetBuffered() != -1; }

void PlayFrames(bool stopOnKey, bool& cut)
{
    // Starting from 0 gives the first run-through test a frame number to compare with.
    for (int32_t before = 0;;) {
        const int32_t frame = Flic_NextFrame(BriefingFlic);
        // Checked before the frame is shown: a late call may have run on to the first frames.
        if (Flic_RanThrough(frame, before))
            break;
        before = frame;
        Portal_Display(BriefingPortal);
        // Tested after the display, so the last frame is still shown before the loop ends.
        if (frame >= BriefingFrames)
            break;
        if (const int32_t press = stopOnKey ? Keys_GetBuffered() : -1; press != -1) {
            // The mission that follows must not take the key, still held, for its own.
            Keys_UseUp(press);
            cut = true;
            break;
        }
        // Frames come on the flic clock; wait for the next one without spinning.
        Keys_Idle();
    }
    // Each way out of the loop ends here, so the handle is closed once and reads -1 again.
    Flic_Close(BriefingFlic);
    BriefingFlic = -1;
}

}  // namespace

LaunchButtonLayout Brief_Layout(int32_t side)
{
    // Side 2 has its own set; any other value gets the second one.
    if (side == 2)
        return {"briefbak.flh", "sats\\sprites\\icons\\brefbut2", "sats\\sprites\\icons\\brefbu2h",
                97, 80, 187, 346, 24, 21};
    return {"hbrief.flh", "sats\\sprites\\icons\\launch", "sats\\sprites\\icons\\launch2", 110, 64, 153, 370, 0, 0};
}

void Brief_Init(int32_t portal)
{
    Keys_Flush();
    BriefingDone = 0;
    BriefingPortal = portal;
    // Setting the latch here makes Brief_Play and Brief_LaunchScreen return at once.
    if (Game.NetworkOn != 0 || Game.GameMode == 1)
        BriefingDone = 1;
}

int32_t Brief_OpenFlic()
{
    const std::string path = std::string(Game.FlicPath) + "\\" + Brief_Layout(static_cast<int32_t>(Game.Side)).flic;
    BriefingFlic = Flic_Open(path.c_str(), BriefingPortal, 64, 64, kBriefFlags);
    if (BriefingFlic < 0) {
        Error_Handler("Failed to open Flic in SB section", 1, ERROR_PLACE(kModule));
        return 0;
    }
    // The rate is 16.16 fixed point: 25 << 16 is 1638400, or 25 frames a second.
    Flic_SetRate(BriefingFlic, 25 << 16);
    BriefingFrames = FlicHandles[static_cast<size_t>(BriefingFlic)].record.info.frames;
    return BriefingFrames;
}

void Brief_Play()
{
    if (BriefingDone != 0 || !KeyWaiting())
        return;
    // Set before the flic is opened, so a failed open is not tried again.
    BriefingDone = 1;
    if (Brief_OpenFlic() <= 0)
        return;
    bool cut = false;
    PlayFrames(false, cut);
}

int32_t Brief_LaunchScreen()
{
    if (BriefingDone != 0)
        return 0;
    const LaunchButtonLayout layout = Brief_Layout(static_cast<int32_t>(Game.Side));
    const int32_t button = Sprite_Load(layout.button);
    const int32_t glow = Sprite_Load(layout.highlight);
    // The pulse below changes the shade on every pass, so the caller's value is kept and put back
    // at the end.
    const int32_t shade = Sprite_GetShade();
    const int32_t portal = Portal_Create(layout.width, layout.height, layout.width, layout.height, 0, 0, 2, 1);
    if (portal >= 0) {
        Portal_Select(portal);
        Portal_Clear(0);
        Portal_SetDisplay(1, 1, layout.screenX, layout.screenY);
    }
    BriefingDone = 1;
    // Without a portal the loop draws nothing but still waits for the key.
    for (int32_t m = 0; !KeyWaiting(); ++m) {
        if (portal >= 0) {
            Portal_Select(portal);
            if (button >= 0)
                Sprite_DirectScaledFrame(0, 0, 100, button, 0, 1);
            // Pass 32 gives shade 64, pass 64 gives 0, and the wave repeats every 128 passes.
            Sprite_SetShade(Brief_PulseShade(m));
            if (glow >= 0)
                Sprite_DirectScaledFrame(layout.glowX, layout.glowY, 100, glow, 0, 3);
            Portal_Display(portal);
        }
        Keys_Idle();
    }
    // The key that ended the wait would otherwise still be buffered and cut the flic at its first
    // frame.
    Keys_Flush();
    bool cut = false;
    if (Brief_OpenFlic() > 0)
        PlayFrames(true, cut);
    if (button >= 0)
        Sprite_Remove(button);
    if (glow >= 0)
        Sprite_Remove(glow);
    Sprite_SetShade(shade);
    if (portal >= 0)
        Portal_Destroy(portal);
    return cut ? 1 : 0;
}
