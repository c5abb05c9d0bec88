/*
 * Builds one frame of either in-mission desktop in off-screen portals and then shows them. The
 * human path restores its window frames, rolls the lamps and copies the clock into the side strip;
 * the alien path draws its frame and open page into the view, then runs the side windows, panels
 * and gauge. Both draw the pointer into the view last, just before displaying it, and display the
 * strip at the end. The human button strip is composed separately, in its own portal, and copied
 * onto BackScreen.
 */
#include "game/main/desktopdraw.h"

#include <algorithm>
#include <cstdio>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/main/desktop.h"
#include "game/main/desktopalien.h"
#include "game/main/desktoppointer.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/screen/panel.h"

int32_t ClockTicker = 0;

namespace {

constexpr uint32_t kOpaque = 1;
constexpr uint32_t kKeyed = 2;
constexpr uint32_t kAdd = 3;
constexpr int32_t kStripWidth = 192;

struct Rect {
    int32_t x, y, w, h;
};

// A rectangle has the same position in the frame art and in the strip, so one Rect serves as both
// source and destination.
void CopyFrame(const Rect& r)
{
    Portal_BlockCopy(hScreenAnimScreen2, r.x, r.y, r.w, r.h, hScreenAnimScreen, r.x, r.y, kOpaque);
}

// The window frames of panels 0 and 2 from the frame art; an open window keeps only
// its border so the panel shows through.
void HumanFrame()
{
    if (!Portal_Active(hScreenAnimScreen2) || !Portal_Active(hScreenAnimScreen))
        return;
    const bool top = InfoPanel[0].open != 0, bottom = InfoPanel[2].open != 0;
    if (!top)
        CopyFrame({0, 0, kStripWidth, 100});
    if (!bottom)
        CopyFrame({0, 380, kStripWidth, 100});
    // The three pieces leave a hole at x 18..177, y 27..99. Nothing is copied into it, so what the
    // panel drew there stays.
    if (top) {
        CopyFrame({0, 0, 18, 100});
        CopyFrame({178, 0, kStripWidth - 178, 100});
        CopyFrame({0, 0, kStripWidth, 27});
    }
    // Here the hole is x 18..191, y 380..448: this frame has a left and a lower border but no
    // right one.
    if (bottom) {
        CopyFrame({0, 449, kStripWidth, 31});
        CopyFrame({0, 380, 18, 100});
    }
}

void Lights()
{
    if (Portal_Select(hScreenAnimScreen) < 0)
        return;
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(155);
    const struct {
        int32_t sprite, x, y;
    } lights[] = {{DesktopArt.blinkTop, 60, 20},
                  {DesktopArt.blinkTop, 130, 20},
                  {DesktopArt.blinkBottom, 60, 460},
                  {DesktopArt.blinkBottom, 130, 460}};
    // Each lamp takes its own random number, and takes it before its sprite is checked, so a
    // missing picture does not change how many numbers a frame uses. Remainders 6 and 7 light the
    // lamp for this frame only.
    for (const auto& l : lights)
        if (Desktop_Random() % 8 > 5 && l.sprite >= 0)
            Sprite_Direct(l.x, l.y, l.sprite, kAdd);
    Sprite_SetShade(shade);
}

void Clock()
{
    if (Portal_Select(ClockPortal) < 0)
        return;
    if (MissionFonts.lcd2 >= 0)
        Text_SetFont(MissionFonts.lcd2);
    if (DesktopArt.clockBase >= 0)
        Sprite_Direct(0, 0, DesktopArt.clockBase, kKeyed);
    // The glow moves 8 pixels a call and wraps after it is drawn, not before. From -20 it is
    // plotted at -12, -4, ... 108, 116; 116 is past 110, so the next run starts from -20 again.
    ClockTicker += 8;
    if (DesktopArt.clockGlow >= 0)
        Sprite_Direct(ClockTicker, 0, DesktopArt.clockGlow, kKeyed);
    if (DesktopArt.clockOverlay >= 0)
        Sprite_Direct(0, 0, DesktopArt.clockOverlay, kKeyed);
    const int32_t shade = Sprite_GetShade();
    Text_PrintMode = kAdd;
    Sprite_SetShade(255);
    Text_Printf(22, 4, "%02d:%02d:%02d", MissionClock[2], MissionClock[1], MissionClock[0]);
    // The print mode is left keyed for whatever prints next, while the shade goes back to the
    // value found on entry.
    Text_PrintMode = kKeyed;
    Sprite_SetShade(shade);
    if (ClockTicker > 110)
        ClockTicker = -20;
    if (Portal_Active(hScreenAnimScreen))
        Portal_BlockCopy(ClockPortal, 0, 0, 109, 18, hScreenAnimScreen, 48, 313, kOpaque);
}

// The pointer into the view, then the view and the side strip on screen.
void PointerAndPresent(int32_t view)
{
    if (Portal_Select(view) >= 0) {
        Pointer_Draw(ViewState.pointerViewX, ViewState.pointerViewY, ViewState.pointerX, ViewState.pointerZ, 1);
        Portal_Display(view);
    }
}

void PresentStrip()
{
    if (Portal_Active(hScreenAnimScreen))
        Portal_Display(hScreenAnimScreen);
    // BackScreen is left as the current portal, so drawing that follows the desktop lands in the
    // view and not in the strip.
    if (Portal_Active(BackScreen))
        Portal_Select(BackScreen);
}

void AlienFrame(int32_t view)
{
    if (Portal_Select(view) < 0)
        return;
    const int32_t offset = DesktopModes.AlienSlideOffset;
    if (DesktopArt.alienPanelPicture >= 0) {
        Sprite_Direct(299, 514 + offset, DesktopArt.alienPanelPicture, kKeyed);
        Sprite_Direct(299, 514 + offset, DesktopArt.alienPanelPicture, kKeyed | PlotFlag_MirrorX);
    }
    // The clamp keeps the index within 0..10, so a slide position beyond either end shows the end
    // picture.
    const int32_t corner = CornerFrames[static_cast<size_t>(std::clamp(DesktopModes.AlienSlidePos, 0, 10))];
    if (corner >= 0)
        Sprite_Direct(454, 514, corner, kKeyed);
    for (size_t i = 0; i < DesktopArt.alienFrame.size(); ++i)
        if (DesktopArt.alienFrame[i] >= 0)
            Sprite_Direct(AlienPanelLayout[i].x, AlienPanelLayout[i].y, DesktopArt.alienFrame[i], kKeyed);
}

void Gauge()
{
    const int32_t p = Game.PlayerNo;
    if (!Game_IsPlayerSlot(p) || !Portal_Active(hScreenAnimScreen))
        return;
    const auto i = static_cast<size_t>(p);
    // The full and empty pictures meet at strip row 463 - h. With h = 20, rows 30..49 of the full
    // art go to y 443..462 and rows 0..29 of the empty art to y 413..442.
    const int32_t h = SiliconGauge_Step(MoneyGaugeValue[i], Game.Resources[i], MoneyGaugeStep[i], MoneyGaugeScale[i]);
    if (Portal_Active(GaugeFullPortal) && h > 0)
        Portal_BlockCopy(GaugeFullPortal, 0, 50 - h, 77, h, hScreenAnimScreen, 27, 463 - h, kKeyed);
    if (Portal_Active(GaugeEmptyPortal) && h < 50)
        Portal_BlockCopy(GaugeEmptyPortal, 0, 0, 77, 50 - h, hScreenAnimScreen, 27, 413, kKeyed);
}


}  // namespace

int32_t SiliconGauge_Step(int32_t& shown, int32_t resources, int32_t step, int32_t scale)
{
    // The scale is 16.16 fixed point and the product is 64 bits wide so that large sums cannot
    // overflow. The height is taken before the value moves: shown 1000 at scale 3000 gives 45 + 1
    // = 46. With resources 900 and step 30, shown then runs 970, 940, 910, 900.
    const int64_t h = ((int64_t{shown} * scale) >> 16) + 1;
    if (shown != resources)
        shown = shown - step > resources ? shown - step : resources;
    return static_cast<int32_t>(std::clamp<int64_t>(h, 0, 50));
}

// Each desktop's view and strip reach the window in one paint.
void HumanDesktop_Draw(int32_t view)
{
    const PortalPresentGroup present;
    HumanFrame();
    Lights();
    Clock();
    PointerAndPresent(view);
    PresentStrip();
}

void AlienDesktop_Draw(int32_t view)
{
    const PortalPresentGroup present;
    AlienFrame(view);
    AlienPanel_DrawPage(ViewState.pointerViewX, ViewState.pointerViewY, ViewState.zoom);
    AlienPanel_DrawFlash();
    SideWindow_DrawClosed();
    ScreenAnim_DrawAll();
    // The view is displayed here, before the side windows move and the panels update. The gauge
    // must still come before PresentStrip, since it draws into the strip.
    PointerAndPresent(view);
    SideWindow_Animate();
    Panel_Update();
    SideWindow_DrawOpen();
    Gauge();
    PresentStrip();
}

void Desktop_DrawStrip()
{
    const MissionModesRecord& m = MissionModes;
    if (DesktopSide != 1 || m.StripY >= 514 || !Portal_Active(ButtonStrip[0]) || !Portal_Active(ButtonStrip[1]))
        return;
    // The untouched strip art is copied over the working strip first, which wipes the last frame's
    // figures and buttons.
    Portal_BlockCopy(ButtonStrip[0], 0, 0, 448, 30, ButtonStrip[1], 0, 0, kOpaque);
    Portal_Select(ButtonStrip[1]);
    if (MissionFonts.digi >= 0)
        Text_SetFont(MissionFonts.digi);
    if (const int32_t* money = Game_LocalEntry(Game.Resources)) {
        // Text_Printf prints nothing that starts with a blank: the padded figure goes
        // through Text_Print.
        char text[16];
        std::snprintf(text, sizeof text, "%10d", *money);
        Text_Print(208, 13, text);
    }
    HumanPanel_Draw();
    // Only the part above row 512 is copied: StripY 500 shows 12 rows, and 512 or 513 shows none.
    if (Portal_Select(BackScreen) >= 0)
        Portal_BlockCopy(ButtonStrip[1], 0, 0, 448, std::max(0, 512 - m.StripY), BackScreen, 64, m.StripY, kOpaque);
}
