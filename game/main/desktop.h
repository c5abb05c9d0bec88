#pragma once
// The desktop's portals, clock and interface state that the mission's own steps share.

#include <array>
#include <cstdint>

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
};
extern DesktopModesRecord DesktopModes;

// The information panels' close-up map: zoom 1..3 and its half width and height;
// kept from mission to mission.
extern int32_t PanelCloseUpZoom;
extern std::array<int32_t, 2> PanelCloseUpReach;

// Desktop steps the mission frame runs itself, in frame order:
// M opens the alien panel at its first page; the right button ends MouseBuilding.
void Desktop_AlienPanelKey();
// '[' and ']' change the close-up zoom.
void Desktop_CloseUpKeys();
// The human button strip rises and falls, the alien panel slides.
void Desktop_StripAndSlide();
// While the alien panel is out, a left press does not reach the map.
void Desktop_AlienClickBlock();
// The maker's logo over the desktop, when LOGO ON loaded it.
void Desktop_DrawLogo();
// The right button ends a target mode; without one the target countdown runs out; with
// no button held the used-press flags clear.
void Desktop_EndOfFrameFlags();

// The clock strip, the two button strips and BackScreen; BackScreen is selected after.
// A BackScreen that cannot be made is fatal.
void Desktop_CreatePortals();
// The two portals that keep the background under the pointer.
void Desktop_InitPointerView();
// One frame of the mission clock: a second every six frames, up to 99:59:59, then 0.
void MissionClock_Tick();
// 1 while no desktop mode, dialog or panel has the pointer: the condition under which a
// unit under the player's control fires at the pointer.
int32_t Desktop_Idle();
