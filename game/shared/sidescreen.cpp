/*
 * Shows a rectangle of the current portal, and holds the side screen's slot and its frame counts,
 * both 0 at first.
 */
#include "game/shared/sidescreen.h"

#include "engine/portals/portals.h"

std::array<int32_t, 2> SideFlicFrames{0, 0};
SideScreenCalls SideScreenRun;

void Front_ShowRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Portal_SetDisplay(0, 1, x, y);
    Portal_SetVisible(x, y, width, height);
    Portal_Display(CurrentPortal);
}
