#include "game/main/desktopalien.h"

#include <cstring>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/buildtype.h"
#include "game/building/draw.h"
#include "game/cost/cost.h"
#include "game/gamebeg/game.h"
#include "game/main/art.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/slider.h"

namespace {

constexpr uint32_t kAlienKeyed = 2;
constexpr uint32_t kAlienAdd = 3;
constexpr int32_t kWindowX = 108;
constexpr int32_t kWindowY[3] = {60, 183, 306};
constexpr int32_t kOpenFrame = 7;

SideWindowRecord* Window(int32_t n)
{
    return n >= 1 && n <= 3 ? &SideWindow[static_cast<size_t>(n)] : nullptr;
}

// Runs f(window number, record) with the side strip selected, then restores the portal.
template <typename F>
void OnStrip(F f)
{
    if (!Portal_Active(hScreenAnimScreen))
        return;
    const int32_t saved = CurrentPortal;
    Portal_Select(hScreenAnimScreen);
    for (int32_t n = 1; n <= 3; ++n)
        f(n, SideWindow[static_cast<size_t>(n)]);
    if (Portal_Active(saved))
        Portal_Select(saved);
}

void PlotAlien(int32_t n, int32_t sprite)
{
    if (sprite >= 0)
        Sprite_Direct(kWindowX, kWindowY[n - 1], sprite, kAlienKeyed);
}

// The building page: the item on offer and its cycle, repair and sell buttons.
void BuildPage(int32_t offset)
{
    const int32_t item = AlienPanelItem;
    if (item >= 0 && item <= CostLastIndex) {
        const CostEntry& e = CostTable[static_cast<size_t>(item)];
        const int32_t* money = Game_LocalEntry(Game.Resources);
        const bool affordable = e.Offered && money && e.Price <= *money;
        if (std::strcmp(e.Type, "BUILD") == 0) {
            for (int32_t t = 0; t < kBuildingTypes; ++t) {
                if (std::strcmp(BuildingTypeTable[static_cast<size_t>(t)].Name, e.Name) != 0)
                    continue;
                const int32_t y = (t == 9 ? 438 : 453) + offset;
                if (affordable)
                    BuildingType_Draw(t, 300, y, 50);
                else
                    BuildingType_DrawGhost(t, 300, y, 50, 100);
                break;
            }
        } else if (e.IconSprite >= 0) {
            const int32_t shade = Sprite_GetShade();
            Sprite_SetShade(affordable ? 255 : 100);
            Sprite_DirectScaled(300, 440 + offset, 100, e.IconSprite, kAlienKeyed);
            Sprite_SetShade(shade);
        }
    }
    // View rectangles' corners, in BackScreen pixels.
    constexpr ArtPoint kButtons[3] = {{338 + 64, 360 + 64}, {323 + 64, 403 + 64}, {347 + 64, 408 + 64}};
    for (size_t i = 0; i < 3; ++i)
        if (DesktopArt.buildingButtons[i] >= 0)
            Sprite_Direct(kButtons[i].x, kButtons[i].y + offset, DesktopArt.buildingButtons[i], kAlienKeyed);
}

}  // namespace

void Panel_OpenWindow(int32_t n)
{
    if (SideWindowRecord* w = Window(n))
        w->state = 1;
}

void Panel_CloseWindow(int32_t n)
{
    if (SideWindowRecord* w = Window(n))
        w->state = 3;
}

void SideWindow_DrawClosed()
{
    OnStrip([](int32_t n, const SideWindowRecord& w) {
        if (w.frame < kOpenFrame)
            PlotAlien(n, DesktopArt.sideWindow[static_cast<size_t>(n)]);
    });
}

void SideWindow_Animate()
{
    OnStrip([](int32_t n, SideWindowRecord& w) {
        if (w.frame >= 0 && w.frame <= kOpenFrame)
            PlotAlien(n, DesktopArt.sideOpening[static_cast<size_t>(w.frame)]);
        if (w.state == 1 && w.frame < kOpenFrame)
            ++w.frame;
        else if (w.state == 3 && w.frame > 0)
            --w.frame;
    });
}

void SideWindow_DrawOpen()
{
    OnStrip([](int32_t n, const SideWindowRecord& w) {
        if (w.frame > 6)
            PlotAlien(n, DesktopArt.sideWindow[0]);
    });
}

void AlienPanel_DrawPage(int32_t, int32_t, int32_t)
{
    if (DesktopModes.BandBoxDrag || Desktop_AnyDialog() || !Portal_Active(BackScreen))
        return;
    int32_t page = -1;
    for (int32_t i = 0; i < 6; ++i)
        if (DesktopModes.AlienPageFlags[static_cast<size_t>(i)])
            page = i;
    if (page < 0)
        return;
    const int32_t offset = DesktopModes.AlienSlideOffset;
    const int32_t shade = Sprite_GetShade();
    // The page frame, the page's own picture in the middle of the panel, and its
    // button on the panel's edge, pressed.
    const ArtPoint frame = AlienPanelLayout[3];
    if (DesktopArt.alienFrame[3] >= 0)
        Sprite_Direct(frame.x, frame.y + offset, DesktopArt.alienFrame[3], kAlienKeyed);
    // The building page shows its item instead.
    constexpr int32_t kPagePicture[6] = {APAGE_TERRAFORM, APAGE_HELP, APAGE_HUNT, APAGE_DEFEND, APAGE_PREDICT, -1};
    const int32_t role = kPagePicture[page];
    const int32_t picture = role >= 0 ? DesktopArt.alienPages[static_cast<size_t>(role)] : -1;
    if (picture >= 0)
        Sprite_DirectScaled(288, 440 + offset, 100, picture, kAlienKeyed);
    if (page == 5)
        BuildPage(offset);
    const int32_t button = page < 5 ? DesktopArt.alienButtons[static_cast<size_t>(page + 1)] : -1;
    if (button >= 0) {
        const ArtPoint at = AlienPanelLayout[static_cast<size_t>(7 + page)];
        Sprite_SetShade(80);
        Sprite_Direct(at.x, at.y - 20, button, kAlienAdd);
    }
    Sprite_SetShade(shade);
}
