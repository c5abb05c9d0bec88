#pragma once
// Buildings in play: the table of 600 building records, packed at the front. A removed
// building keeps its row, marked by X = -1, until the object module compacts the table.
// Objects and buildings share one key space and refer to each other only by key.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/building/buildtype.h"

constexpr int32_t kBuildingTableSize = 600;
constexpr int32_t kBuildingRemoved = -1;   // X of a removed building

enum class BuildingState : int32_t { Complete = 0, WallBuilding = 1, Construction = 2, Demolition = 4 };

// One building; the order and widths are those of its 80-byte record in the world
// message of a network game.
struct Building {
    int32_t Key = -1;
    int32_t X = kBuildingRemoved;   // centre, a multiple of 32
    int32_t Y = 0;
    int32_t Z = 0;                  // centre, a multiple of 32
    std::array<uint8_t, 4> Reserved16{};
    uint8_t Type = 0;
    uint8_t Reserved21 = 0;
    uint8_t PNO = 255;              // owning player; 255 owns nothing
    uint8_t STATUS = 0;
    int32_t EFF = 0;
    int16_t Frame = 0;              // animation counter; the wall piece of a type-0 building
    int16_t Health = 0;
    uint8_t Reserved32 = 0;
    uint8_t DamageStep = 0;
    uint8_t Tg = '@';               // '@' idle, else the running event 0..5
    uint8_t EventFrame = 0;
    int32_t State = 0;              // BuildingState
    int32_t FireStarted = 0;
    int32_t DM = 0;
    int32_t RepairShow = 0;
    int32_t Reserved52 = 0;
    int32_t Reserved56 = 0;
    int32_t Reserved60 = 0;
    int32_t CHILD = -1;
    int16_t Sb = 0;
    uint8_t Reserved70 = 0;
    uint8_t Aux = 0;
    int32_t Tm = 0;                 // construction, demolition, build or production timer
    int32_t Order = 0;
};

extern std::array<Building, kBuildingTableSize> BuildingTable;
extern int32_t BuildingCount;
// Set whenever a building is created, completed, removed or demolished.
extern int32_t BuildingsChanged;

// The first collision cell of a building's footprint and its size in cells.
struct BuildingFootprint {
    int32_t CellX = 0;
    int32_t CellZ = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
// For a building of the type standing at (x, z).
BuildingFootprint Building_FootprintOf(int32_t type, int32_t x, int32_t z);

// Row of the first building, in table order, whose footprint covers (x, z) with a cell
// that is neither free nor placement-only; -1 none. Points off the map are answered too.
int32_t Building_FindAt(int32_t x, int32_t z);

// Takes the building out of play: counts it as lost for its owner, marks the row
// removed and frees its footprint. Returns BuildingCount, or 0 for a row already
// removed (or not in use).
int32_t Building_Remove(int32_t row);
