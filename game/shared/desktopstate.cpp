/*
 * Holds the desktop's shared portal numbers, -1 until made, and its interface and close-up state.
 */
#include "game/shared/desktopstate.h"

int32_t BackScreen = -1;
int32_t ClockPortal = -1;
std::array<int32_t, 2> ButtonStrip = {-1, -1};
std::array<int32_t, 2> PointerSave = {-1, -1};
DesktopModesRecord DesktopModes;
int32_t PanelCloseUpZoom = 3;
std::array<int32_t, 2> PanelCloseUpReach = {600, 400};
