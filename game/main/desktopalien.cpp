#include "game/main/desktopalien.h"

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/main/art.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/slider.h"

namespace {

constexpr uint32_t kKeyed = 2;
constexpr uint32_t kAdd = 3;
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

void Plot(int32_t n, int32_t sprite)
{
    if (sprite >= 0)
        Sprite_Direct(kWindowX, kWindowY[n - 1], sprite, kKeyed);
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
            Plot(n, DesktopArt.sideWindow[static_cast<size_t>(n)]);
    });
}

void SideWindow_Animate()
{
    OnStrip([](int32_t n, SideWindowRecord& w) {
        if (w.frame >= 0 && w.frame <= kOpenFrame)
            Plot(n, DesktopArt.sideOpening[static_cast<size_t>(w.frame)]);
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
            Plot(n, DesktopArt.sideWindow[0]);
    });
}

void AlienPanel_DrawPage(int32_t, int32_t, int32_t)
{
    const MissionModesRecord& m = MissionModes;
    if (DesktopModes.BandBoxDrag || m.DialogPending || !Portal_Active(BackScreen))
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
        Sprite_Direct(frame.x, frame.y + offset, DesktopArt.alienFrame[3], kKeyed);
    constexpr int32_t kPagePicture[6] = {APAGE_TERRAFORM, APAGE_HELP, APAGE_HUNT, APAGE_DEFEND, APAGE_PREDICT,
                                         APAGE_SEARCH};
    const int32_t picture = DesktopArt.alienPages[static_cast<size_t>(kPagePicture[page])];
    if (picture >= 0)
        Sprite_DirectScaled(288, 440 + offset, 100, picture, kKeyed);
    const int32_t button = page < 5 ? DesktopArt.alienButtons[static_cast<size_t>(page + 1)] : -1;
    if (button >= 0) {
        const ArtPoint at = AlienPanelLayout[static_cast<size_t>(7 + page)];
        Sprite_SetShade(80);
        Sprite_Direct(at.x, at.y - 20, button, kAdd);
    }
    Sprite_SetShade(shade);
}
