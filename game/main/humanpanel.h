#pragma once
// The human desktop's control panel: the bar that rises from under the main view with
// six buttons (repair, zoom, information, sell and two order popups, whose place a
// selected helipad or launcher takes), the three build-menu buttons and, in single
// missions, the build slider. Positions are view pixels unless said otherwise; BackScreen
// pixels are view pixels + 64.

#include <cstdint>

// The panel's own state; every mission starts from these values.
struct HumanPanelRecord {
    int32_t ZoomHalf = 0;          // zoom button pressed with the left (1, in) or right (2, out) button
    int32_t PanelButtonDown = 0;   // a button is down over the panel
    int32_t HoverButton = 0;       // top button 1..6 under the pointer, 0 none
    int32_t HoverCount = 0;        // frames on it, 0..10
    int32_t HoverRow = -1;         // popup row under the pointer, -1 none
    int32_t RowCount = 0;          // frames on it, 0..10
    int32_t MenuHoverEntry = -1;   // cost entry of the hovered menu tile, -1 none
    int32_t MenuHoverX = 0, MenuHoverY = 0;   // pointer (view) when it was hovered
    int32_t SliderIndex = 0;       // the slider's current entry
    int32_t SliderPick = 0;        // an entry was picked without a drag
};
extern HumanPanelRecord HumanPanel;

// The panel's start values of a mission.
void HumanPanel_Reset();

// One frame of mouse input over the panel; zoom is the view's zoom level.
void HumanPanel_Input(int32_t x, int32_t y, int32_t buttons, int32_t& zoom);
// The six buttons and the slider knob into the current (strip) portal, and a held
// popup's rows onto BackScreen.
void HumanPanel_Draw();

// The open build menu: 1 defences, 2 mobile units, 3 buildings. Nothing while the quit
// dialog is up.
void HumanPanel_BuildMenu(int32_t unused, int32_t& zoom);
// One frame of a unit menu (kind 0 defences at full size, 1 mobile units at 80 percent)
// or of the building menu, over count entries.
void HumanPanel_UnitMenu(int32_t& zoom, int32_t kind, int32_t count);
void HumanPanel_BuildingMenu(int32_t& zoom, int32_t kind, int32_t count);
// The top-left corner of menu tile t in BackScreen pixels: four columns, rows upwards.
struct MenuTile {
    int32_t x, y;
};
constexpr MenuTile HumanPanel_TilePosition(int32_t t) { return {79 + 100 * (t % 4), 384 - 100 * (t / 4)}; }

// The last building type of exactly that name, -1 none.
int32_t HumanPanel_TypeNamed(const char* name);

// The popup row under a view position, for a popup column: 0 top, 1 middle, 2 bottom of
// the three-row popups (y 351..419); the harrier's four rows start at y 328 (row 0).
// -1 outside.
int32_t HumanPanel_PopupRow(int32_t x, int32_t y, int32_t popup, int32_t rows);
