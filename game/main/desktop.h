#pragma once
// The desktop's portals and interface state that the mission's own steps share.

#include <cstdint>

// The 512 by 584 portal of the main view, drawn with a 64-pixel margin: view pixel
// (x, y) is pixel (x + 64, y + 64). -1 until the desktop makes it.
extern int32_t BackScreen;

// The desktop's interface flags (ints, 0 at mission start).
struct DesktopModesRecord {
    int32_t MouseLeftPressed = 0;          // a left press was used this press
    int32_t MouseRightPressed = 0;         // a right press was used this press
    int32_t MouseOnAlienControlPanel = 0;
    int32_t PointerOnPanel = 0;            // the map ignores the click
    int32_t BandBoxDrag = 0;               // a band box is being dragged
};
extern DesktopModesRecord DesktopModes;

// 1 while no desktop mode, dialog or panel has the pointer: the condition under which a
// unit under the player's control fires at the pointer.
int32_t Desktop_Idle();
