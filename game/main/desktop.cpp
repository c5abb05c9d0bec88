/*
 * Creates the portals of the mission screen and advances the desktop's state step by step: mission
 * clock, close-up zoom, sliding panels, logo and mouse flags. DesktopSide selects the behaviour,
 * with 1 using the button strip and the alien side a sliding page. The steps share MissionModes
 * and DesktopModes, and a mouse flag raised by one of them holds until Desktop_EndOfFrameFlags
 * finds all buttons up.
 */
#include "game/main/desktop.h"

#include <algorithm>

#include "engine/colour/colour.h"
#include "engine/error/error.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/object/select.h"
#include "game/shared/panelpost.h"


namespace {

int32_t Whole(int32_t width, int32_t height) { return Portal_Create(width, height, width, height, 0, 0, 2, 1); }

}  // namespace

void Desktop_CreatePortals()
{
    ClockPortal = Whole(109, 18);
    // A negative result means there is no portal to clear, so the step is skipped; only a missing
    // BackScreen is reported as an error.
    if (Portal_Select(ClockPortal) >= 0)
        Portal_Clear(Col_RGBTo565(0, 0, 255));
    for (int32_t& strip : ButtonStrip)
        strip = Whole(448, 32);
    if (ButtonStrip[0] >= 0)
        PCX_LoadPortal("desktop\\human\\panel1\\buttbank.pcx", ButtonStrip[0]);
    BackScreen = Portal_Create(512, 584, 448, 448, 64, 64, 2, 1);
    if (BackScreen < 0) {
        Error_Handler("Failed to create BackScreen Portal", 1, ERROR_PLACE("main.c"));
        return;
    }
    Portal_Select(BackScreen);
}

void Desktop_InitPointerView()
{
    for (int32_t& save : PointerSave)
        save = Whole(64, 64);
}

void MissionClock_Tick()
{
    // Bound by reference, so the changes below go straight into MissionClock.
    auto& [seconds, minutes, hours] = MissionClock;
    // Six frames make one second. The carries run from seconds to hours, so 00:59:59 becomes
    // 01:00:00 in one call, and 99:59:59 returns to zero.
    if (Game.FrameCount % 6 == 0)
        ++seconds;
    if (seconds >= 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes = 0;
        ++hours;
    }
    if (hours >= 100)
        seconds = minutes = hours = 0;
}


namespace {

constexpr int32_t kDesktopKeyM = 50;
constexpr int32_t kKeyLShift = 42;
constexpr int32_t kKeyOpenBracket = 26;
constexpr int32_t kKeyCloseBracket = 27;

bool KeyDown(int32_t code) { return Mouse_GetKey(code) != 0; }

}  // namespace

void Desktop_AlienPanelKey()
{
    if (KeyDown(kDesktopKeyM) && !KeyDown(kKeyLShift)) {
        DesktopModes.AlienPageFlags[0] = 1;
        DesktopModes.AlienSlideState = 2;
    }
    if (DesktopModes.MouseRightPressed != 0 && MouseButtons != 2)
        MissionModes.MouseBuilding = 0;
}

void Desktop_CloseUpKeys()
{
    bool changed = false;
    if (KeyDown(kKeyOpenBracket) && PanelCloseUpZoom > 1) {
        --PanelCloseUpZoom;
        changed = true;
    }
    if (KeyDown(kKeyCloseBracket) && PanelCloseUpZoom < 3) {
        ++PanelCloseUpZoom;
        changed = true;
    }
    // The reach is reset only when the zoom really moved; a key held at the limit of 1 or 3 leaves
    // it alone.
    if (changed)
        PanelCloseUpReach = {1200, 1200};
}

void Desktop_StripAndSlide()
{
    MissionModesRecord& m = MissionModes;
    DesktopModesRecord& d = DesktopModes;
    if (DesktopSide == 1) {
        // Moves until past 512: from 482 the strip goes through 490, 498 and 506 to 514, then
        // stays there with the state still 2.
        if (m.StripState == 2 && m.StripY <= 512)
            m.StripY += 8;
        if (m.StripState == 1) {
            m.StripY -= 8;
            if (m.StripY <= 482) {
                m.StripState = 0;
                m.StripY = 482;
            }
        }
        return;
    }
    if (d.AlienSlideState == 2) {
        ++d.AlienSlidePos;
        // Opening takes ten steps for the position, but an offset of 140 reaches 0 after seven, so
        // it is held at 0 for the rest.
        d.AlienSlideOffset = std::max(d.AlienSlideOffset - 20, 0);
        if (d.AlienSlidePos >= 10) {
            d.AlienSlidePos = 10;
            d.AlienSlideState = 0;
        }
    } else if (d.AlienSlideState == 1) {
        --d.AlienSlidePos;
        d.AlienSlideOffset += 20;
        d.AlienPageHover = 0;
        if (d.AlienSlidePos <= 0) {
            d.AlienSlidePos = 0;
            // Ten closing steps add 200 to an offset that began at 0, so the closed value of 140
            // is set outright.
            d.AlienSlideOffset = 140;
            d.AlienSlideState = 0;
            d.AlienPageFlags.fill(0);
        }
    }
    if (d.AlienSlideState == 0)
        d.AlienPageHover = 0;
}

void Desktop_AlienClickBlock()
{
    // Applies as soon as the alien page is even partly out, so a left click is marked as used
    // during the slide too.
    if (DesktopSide != 2 || DesktopModes.AlienSlidePos <= 0)
        return;
    int32_t x = 0, y = 0, buttons = 0;
    Mouse_GetState(&x, &y, &buttons);
    if (buttons == 1)
        DesktopModes.MouseLeftPressed = 1;
}

void Desktop_DrawLogo()
{
    // LogoOn starts set, but only a LOGO ON line loads the picture: nothing to draw
    // without it.
    if (LogoOn == 0 || LogoSprite < 0 || BackScreen < 0)
        return;
    Portal_Select(BackScreen);
    if (DesktopSide == 1)
        Sprite_DirectScaledFrame(124, MissionModes.StripY - 20, 50, LogoSprite, 0, 2);
    else
        Sprite_DirectScaledFrame(120, 88, 50, LogoSprite, 0, 2);
}

void Desktop_EndOfFrameFlags()
{
    MissionModesRecord& m = MissionModes;
    if (MouseButtons == 4 && m.MouseBuilding) {
        if (DesktopSide == 1)
            Panel_Reset(2);
        DesktopModes.MouseRightPressed = 1;
    }
    // Read before the modes are cleared below, because the right-button flag depends on whether a
    // mode was active.
    const bool targeting = TargetModes.Hunt || TargetModes.Seek || TargetModes.Escort || TargetModes.Patrol;
    // The right button alone ends a target mode and the countdown after a placement.
    if (MouseButtons == 4) {
        if (targeting || m.SelectTargetMode)
            DesktopModes.MouseRightPressed = 1;
        TargetModes = TargetModesRecord{};
        m.SelectTargetMode = 0;
    }
    // Tested afresh, since the right button may just have cleared the modes and the earlier result
    // would be out of date.
    if (!(TargetModes.Hunt || TargetModes.Seek || TargetModes.Escort || TargetModes.Patrol))
        DesktopModes.TargetCountdown = 1;
    if (DesktopModes.TargetCountdown) {
        if (m.SelectTargetMode > 0)
            --m.SelectTargetMode;
        // Drops by one per call once no target mode is active: a value of 3 takes three calls to
        // reach 0, which also ends the countdown.
        if (m.SelectTargetMode <= 0) {
            m.SelectTargetMode = 0;
            DesktopModes.TargetCountdown = 0;
        }
    }
    // Waiting for all buttons to be up keeps one held click from counting again in the next frame.
    if (MouseButtons == 0) {
        DesktopModes.MouseRightPressed = 0;
        DesktopModes.MouseLeftPressed = 0;
    }
}
