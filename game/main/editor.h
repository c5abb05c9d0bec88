#pragma once
// The level editor: a panel of text buttons over the main view, run once per frame by
// the object inspector while Game.EditMode is set. It places objects and buildings of
// any type, selects, deletes and clears them, saves and loads the level (level object
// list or console level file), lists the live objects and buildings, reloads the
// terrain's files, switches the local player and its side and leaves the editor or
// the mission. Its state is kept from frame to frame and from mission to mission.

#include <cstdint>
#include <string>

#include "engine/memory/memory.h"

struct EditorStateRecord {
    int32_t OptionsShown = 0;
    int32_t FileOpen = 0, EditOpen = 0, StatOpen = 0, MapOpen = 0, ProjectOpen = 0;
    int32_t SaveFormat = 0;                 // 0 level object list, 1 console level file
    int32_t ObjectPaletteOpen = 0, BuildingPaletteOpen = 0;
    int32_t ObjectListOpen = 0, BuildingListOpen = 0;
    int32_t ObjectPaletteScroll = 0, BuildingPaletteScroll = 0;
    int32_t ObjectListScroll = 0, BuildingListScroll = 0;
    int32_t LastAction = -1;                // type last picked from a palette, -1 none
    int32_t LastActionKind = 0;             // 0 object type, 1 building type
};
extern EditorStateRecord EditorState;

// Rows a list shows at once.
constexpr int32_t kEditorListRows = 12;

// One frame of the panel.
void Editor_Run();
// Starts placing an object of type t with the desktop's unit placement.
void Editor_PlaceObjectType(int32_t t);
// Starts placing a building of type t with the desktop's building mode, at zoom 0.
void Editor_PlaceBuildingType(int32_t t);
// The last palette pick again; nothing before the first.
void Editor_RepeatLastAction();
// Kills every object and removes every building.
void Editor_ClearLevel();
// With the local player's objects and buildings (all while Game.PlayerNo is -1):
// kind 0 selects both, 1 the objects only (buildings deselected), 2 the buildings only.
void Editor_SelectAll(int32_t kind);

// Asks for a line at (100, 100); false when Escape cancels it.
bool Editor_AskName(std::string& name);
// The text of a line the text input returned: false for -1 (cancelled) or a handle that
// names no block. Handle 0 is a block like any other.
bool Editor_NameFromHandle(MemHandle handle, std::string& name);
// Collision cells 1 and 2 become 3 and 5: the cells the header's low 16 bits of width
// and height count, as far as the block holds them.
void Editor_RecodeCollision(MemHandle block);
// The MAP OPTIONS loads: the named file in place of the block set, block map or
// collision map (TerrainFile), the collision map recoded first. 1 taken, 0 when the
// file is missing or does not fit the level.
int32_t Editor_LoadMapFile(int32_t which, const char* name);
