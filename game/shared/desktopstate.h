#pragma once
// The desktop's portals and interface state that the mission's steps share and the
// units' fire test reads.

#include <array>
#include <cstdint>

#include "game/shared/missionstate.h"

// The 512 by 584 portal of the main view, drawn with a 64-pixel margin: view pixel
// (x, y) is pixel (x + 64, y + 64). -1 until the desktop makes it.
extern int32_t BackScreen;
extern int32_t ClockPortal;                    // 109 x 18 clock strip
extern std::array<int32_t, 2> ButtonStrip;     // 448 x 32 human button strips
extern std::array<int32_t, 2> PointerSave;     // 64 x 64 backgrounds under the pointer

// The desktop's interface flags (ints, 0 at mission start).
struct DesktopModesRecord {
    int32_t MouseLeftPressed = 0;          // a left press was used this press
    int32_t MouseRightPressed = 0;         // a right press was used this press
    int32_t MouseOnAlienControlPanel = 0;
    int32_t PointerOnPanel = 0;            // the map ignores the click
    int32_t BandBoxDrag = 0;               // a band box is being dragged
    // The alien panel slides out (state 2) or in (1) over ten positions.
    int32_t AlienSlideState = 0, AlienSlidePos = 0, AlienSlideOffset = 140;
    std::array<int32_t, 6> AlienPageFlags{};
    int32_t AlienPageHover = 0;
    int32_t TargetCountdown = 0;           // Select_TargetMode counts down while set
    // A left press with a selection flashes for 10 frames; the pointer shows it.
    int32_t ClickFlash = 0, ClickFlashTime = 0;
};
extern DesktopModesRecord DesktopModes;

// The information panels' close-up map: zoom 1..3 and its half width and height;
// kept from mission to mission.
extern int32_t PanelCloseUpZoom;
extern std::array<int32_t, 2> PanelCloseUpReach;

// 1 while no desktop mode, dialog or panel has the pointer: the condition under which a
// unit under the player's control fires at the pointer.
inline int32_t Desktop_Idle()
{
    const MissionModesRecord& m = MissionModes;
    const bool busy = DesktopModes.MouseLeftPressed || m.BuildingMode || m.RepairMode || m.SellMode ||
                      m.UnitPlacementMode || m.QuitMode || m.InformationMode || m.MouseOnControlPanel ||
                      DesktopModes.MouseOnAlienControlPanel || Desktop_AnyDialog();
    return busy ? 0 : 1;
}
