#pragma once
// The desktop's three information panels: 0 and 1 the viewport windows, which follow a
// unit or a building, and 2 the information panel.

#include <array>
#include <cstdint>

#include "game/shared/panelpost.h"

constexpr int32_t kInfoPanels = 3;
constexpr int32_t kPanelWidth = 160;
constexpr int32_t kPanelHeight = 100;
// Panel drawing coordinates include the window's offset in the panel's own portal.
constexpr int32_t kPanelMargin = 64;
constexpr int32_t kPanelCentreX = 144, kPanelCentreY = 114;

enum PanelTrackedKind : int32_t { PANEL_TRACKS_UNIT = 0, PANEL_TRACKS_BUILDING = 1 };

struct InfoPanelRecord {
    int32_t unitKey = -1;       // the tracked unit
    int32_t open = 0;           // the panel holds something
    int32_t active = 0;         // the panel is drawn and copied to the desktop
    int32_t buildingKey = -1;   // the tracked building
    int32_t trackedKind = PANEL_TRACKS_UNIT;
    int32_t x = 10, y = 10;     // on the desktop's side strip
    int32_t portal = -1;        // 224 x 236, the window 160 x 100 at (64, 64)
    int32_t flic = -1;          // static, event or information flic
    int32_t lastFrame = -1;
    int32_t previewMode = -1;   // 1 building type, 2 cost-entry icon
    int32_t previewItem = -1;
    int32_t displayMode = 0;    // 1 text lines, 2 event
    int32_t radarMode = 0;
    int32_t infoFlic = 0;       // an information flic with properties plays
    int32_t unitDisplay = 255;  // 1 while the unit's live bars show
    int32_t barCounter = 0;
    int32_t sweep = 80;         // radar sweep line
    int32_t drawnFrame = -1;    // the mission frame panel 2 was last drawn in
    char description[80] = {};
    std::array<std::array<char, 50>, 3> lines{};   // the three text lines of an event
};

extern std::array<InfoPanelRecord, kInfoPanels> InfoPanel;
extern int32_t PanelLastUsed;

// The building figures panel 2 reads out.
struct BuildingFigures {
    int32_t health = 0, powerUse = 0, price = 0, damage = 0, repairCost = 0, sellValue = 0;
    int32_t typeValue = 0, key = -1, efficiency = 0;
};

// Pictures, portals, panels and the tables they read; fatal without screende.txt or
// stats.txt.
void Panel_Init();
// Reads the panel positions of the desktop side (1 human, 2 alien) from screende.txt;
// fatal when it is missing.
void Panel_ReadLayout(const char* path, int32_t side);
// Viewports 0 and 1, panel 2, then every shown panel onto the side strip.
void Panel_Update();
// Draws panel 2.
void Panel_DrawStatus();
// When the panel is open and active, writes the whole-unit position of what it tracks
// into x and z (nothing for a unit or building that is gone); button 4 also resets
// the panel. The panel becomes the last used.
void Panel_GetTrackedPos(int32_t panel, int32_t* x, int32_t* z, int32_t button);
// Follow a unit (object row) or a building (building row) in a viewport window.
void Panel_AssignUnit(int32_t row);
void Panel_FreeSlot(int32_t buildingRow);
// Panel 2 shows the cost entry of that name; a name without one changes nothing.
void Panel_ShowProperties(const char* name);
// The four live bars of a unit 0..100: speed, health, ammunition, fuel; false when the
// key names no unit.
bool Panel_UnitBars(int32_t key, std::array<int32_t, 4>& bars);
BuildingFigures Panel_ReadBuildingFigures(int32_t buildingRow);
// What one repair step of the building costs: 5 % of its type's price.
int32_t Panel_BuildingRepairCost(int32_t buildingRow);
// What selling the building brings: its health's share of its type's sell value; a
// human power plant or its extension counts with the extensions of its owner's plant.
int32_t Panel_BuildingSellValue(int32_t buildingRow);
// 1 when the local player has a working radar building.
int32_t Panel_RadarWorks();
void Panel_CloseFlics();
// The 160 x 100 portal that event and information flics play into.
int32_t Panel_EventPortal();
// Draws into panel 2 what an event shows when it is posted: the building's picture
// with the tick, a wreck picture, the low-fuel map, the three text lines.
void Panel_DrawEventPicture(int32_t kind, int32_t argument);
// Panel 2 plays the information flic (a name in the flic folder) of the cost entry of
// that name; a flic that cannot be opened warns and leaves the panel clear.
void Panel_OpenInfoFlic(const char* flic, const char* entryName);
// Posts the figures of an own building (kind 7); -1 when the key names no building.
int32_t Panel_BuildingEvent(int32_t key);
// The same post from the map: a band box or a click that picked out a building.
int32_t Panel_BuildingEvent2(int32_t key);

// Fills the slots through which the simulation posts events to the panels and asks them.
void Screen_ProvideCalls();
