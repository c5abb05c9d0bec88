#pragma once
// State of the mission module that the set-up fills and the frame loop keeps: the
// desktop side, the portals cut from the desktop picture, the alien money gauge and
// the pointer of the frame. One instance, rewritten at every mission.

#include <array>
#include <cstdint>

#include "game/shared/game.h"

constexpr int32_t kPrintBufferSize = 256;

extern int32_t DesktopSide;          // desktop shown to the local player: 1 human, 2 alien
extern int32_t StartCentreX;         // view centre the level object list starts with; -1 none
extern int32_t StartCentreZ;
extern int32_t hDesktop;             // 640 x 480 desktop picture while it is cut up; -1 none
extern int32_t hScreenAnimScreen;    // 192 x 480 side-panel strip; -1 none
extern int32_t hScreenAnimScreen2;   // human desktop: a second copy of the strip; -1 none
extern int32_t hViewWait;            // 448 x 448 left part of the picture during set-up; -1 none
extern int32_t LoadFlicPortal;       // the loading animation's portal; -1 none
extern int32_t LoadFlic;             // the loading animation; -1 none
extern PlayerInts MoneyGaugeScale;   // alien gauge pixels per unit of money, 16.16
extern int32_t MouseX, MouseY;       // pointer in screen pixels
extern int32_t MouseButtons;         // bit 0 left held, bit 2 right held
extern int32_t DebugShowCycle;       // page of the debug overlay, 0 off
extern std::array<char, kPrintBufferSize> PrintBuffer;   // shared text of the debug prints
extern int32_t SingleBuildSelectedID;   // key of the single selected building, -1 none
// Press and release transitions of the frame's read of the pointer.
extern int32_t MouseLeftClicks, MouseRightClicks;

// Developer switches and start values of the mission, from desktop.txt and the set-up.
extern int32_t StartZoom;            // desktop.txt SCALE, 0..2
extern int32_t LogoOn;               // the maker's logo is drawn over the desktop
extern int32_t LogoSprite;           // -1 until LOGO ON loads it
extern int32_t BloodLevel;           // 0..5
extern int32_t ShowProgressBars;
extern int32_t PlaybackOn, RecordOn; // input played back from / recorded into Game.DemoFile
extern int32_t NightSet;             // desktop.txt NIGHT was given
extern int32_t InertiaOn;            // accepted, read by nothing
extern char AnimPath[kGamePathSize];
extern PlayerInts MoneyGaugeValue;   // alien gauge: value shown
extern PlayerInts MoneyGaugeStep;    // largest change per frame
extern int32_t AlienPanelItem;       // cost entry on the alien panel's item page
extern int32_t CdTrack;              // CD track of the mission: 3, 4 or 5
extern std::array<int32_t, 3> MissionClock;   // seconds, minutes, hours
extern std::array<uint8_t, 3> StartTime;       // hour, minute, second the set-up finished

// The mission's five fonts (slots of the text module) and its other pictures; -1 while
// not loaded.
struct MissionFontsRecord {
    int32_t digi2 = -1, system = -1, info = -1, digi = -1, lcd2 = -1;
};
extern MissionFontsRecord MissionFonts;
constexpr int32_t kSatelliteFrames = 16;
constexpr int32_t kLaserFrames = 5;
struct MissionSpritesRecord {
    std::array<int32_t, kSatelliteFrames> satellite{};   // satellite animation
    std::array<int32_t, kLaserFrames> laser{};           // beam warm-up
    std::array<int32_t, kLaserFrames> beam{};
    // Dialog pictures of the side; the alien desktop has no build, yes or no.
    int32_t abort = -1, sell = -1, build = -1, yes = -1, no = -1, quit = -1;
    std::array<int32_t, 2> noPower{};
    int32_t gadDown = -1, gadUp = -1;
    std::array<int32_t, 3> palettes{};   // PAL3, PULPAL1, PULPAL5
};
extern MissionSpritesRecord MissionSprites;

// Interface and mode state of the mission that every mission starts from.
struct MissionModesRecord {
    int32_t BuildingMode = 0, MouseBuilding = 0, RepairMode = 0, SellMode = 0;
    int32_t UnitPlacementMode = 0, InformationMode = 0, SelectTargetMode = 0;
    int32_t QuitMode = 0, dMorphMode = 0;
    int32_t DialogHighlight = 1;
    int32_t DebugOverlay = 0, DebugMode2 = 0, DebugMode3 = 0, DebugPage = 0;
    int32_t DebugListLoaded = 0;
    int32_t StripY = 514, StripState = 2;   // human button strip: opening
    int32_t SatSweepActive = 0, LaserWarm = 0;
    int32_t SweepX = 90, SweepZ = 324;
    int32_t BeamFrame = 0, SatSpriteFrame = 0;
    int32_t SatsQueue = 0;           // laser sweeps waiting, 0..10
    int32_t LaserFireMode = 0;       // the pointer shows the satellite's beam: a sweep runs
    int32_t HumanPanelHover = 0, BuildMenuOpen = 0, MouseOnControlPanel = 0, PanelHold = 0;
    // A purchase took or ended the mouse action; the spot under the pointer is taken.
    int32_t DesktopActionFlag = 0, PlacementBlocked = 0;
    int32_t PlaceBuildingType = -1;  // building type of building mode, -1 none
    int32_t SliderPress = 0;         // the build slider's knob is being dragged
    // The cost entry last chosen from a build menu, the slider or a repeated order, which
    // the purchase modes buy; the chosen item's number (cost entry of a unit, building
    // type of a building). -1 none.
    int32_t MenuCostIndex = -1, MenuItem = -1;
    // The four yes/no dialogs and their shared answer: 0 none yet, 1 no, 2 yes.
    int32_t SellDialog = 0, BuyDialog = 0, QuitMissionDialog = 0, QuitGameDialog = 0, DialogAnswer = 0;
};
extern MissionModesRecord MissionModes;

// True while one of the four yes/no questions waits for its answer.
inline bool Desktop_AnyDialog()
{
    const MissionModesRecord& m = MissionModes;
    return m.SellDialog || m.BuyDialog || m.QuitMissionDialog || m.QuitGameDialog;
}
