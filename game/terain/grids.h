#pragma once
// The collision grids' questions and changes: passability by movement class, area
// tests, the building occupancy grid with its footprint marking, the log of footprint
// changes that a network game sends to the other machines, the ground-clear bits and
// the ring field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

enum class MoveClass : int32_t { Land = 0, Sea = 1, Air = 2 };

// [movement class][terrain class - 1]: 1 passable, 0 closed.
inline constexpr std::array<std::array<uint8_t, 8>, 3> PassabilityTable{{
    {0, 1, 1, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
}};

// The column of a collision value in PassabilityTable: terrain class 0 counts as 8.
constexpr int32_t Terrain_ClassIndex(int32_t cell) { return (cell - 1) & 7; }
// PassabilityTable's entry; 0 for a movement class outside the table.
constexpr int32_t Terrain_Passable(int32_t moveClass, int32_t cell)
{
    if (moveClass < 0 || moveClass > 2)
        return 0;
    return PassabilityTable[static_cast<size_t>(moveClass)][static_cast<size_t>(Terrain_ClassIndex(cell))];
}

// ---- queries (world units; 0 outside the map)

int32_t Terrain_CanEnter(int32_t x, int32_t z, int32_t ignored, int32_t moveClass);
int32_t Terrain_AreaIsClear(int32_t x, int32_t z, int32_t radius, int32_t moveClass);
int32_t Terrain_LandOpen(int32_t ignoredA, int32_t x, int32_t ignoredB, int32_t z);
int32_t Terrain_GetOccupancy(int32_t x, int32_t z);
int32_t Terrain_GetRing(int32_t x, int32_t z);
// The low 15 bits of cell (2x, 2z) of a grid file held in a memory block; 0 outside
// the grid or for a block that is no whole grid file.
int32_t Terrain_GetCell(int32_t handle, int32_t x, int32_t z);

// ---- building footprints (collision cells)

void Terrain_ClearOccupancy();
// Mark and unmark a footprint, log the change in a network game and rebuild the region
// maps. Marking removes a waiting wall under the new footprint. A negative type
// unmarks the whole rectangle. Types that name no building type change nothing.
void Terrain_MarkBuildingLogged(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
void Terrain_UnmarkBuildingLogged(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
// The same without the log and the removal: replays of other machines' changes.
void Terrain_MarkBuilding(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
void Terrain_UnmarkBuilding(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);

// ---- the ground-clear bits (bit 8 of a collision cell: its 2 x 2 block is open to
// land units and free of buildings other than walls)

void Terrain_BuildClearBits();
void Terrain_DropClearBits();
void Terrain_AddClearBits();

// ---- the ring field

// Writes rings falling off by 10 a ring around the cell, 26 rings in all.
void Terrain_MarkRings(int32_t value, int32_t cellX, int32_t cellZ);

// ---- the footprint log

struct FootprintEvent {
    int32_t CellX = 0;
    int32_t CellZ = 0;
    int32_t Type = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Mode = 0;     // 0 mark, 1 unmark
    int32_t Player = 0;   // Game.PlayerNo of the machine that made the change
};

constexpr int32_t kFootprintLogSize = 40;
constexpr size_t kFootprintEventWireSize = 28;

extern std::array<FootprintEvent, kFootprintLogSize> FootprintLog;
// Records in use, never more than the log holds.
extern int32_t FootprintCount;
// Changes that found the log full since it was last emptied; they were not logged.
extern int32_t FootprintDropped;

// Empties the log.
void Terrain_ResetFootprintLog();

// The record as it travels: seven signed 32-bit little-endian fields.
void FootprintEvent_Write(const FootprintEvent& e, std::span<uint8_t, kFootprintEventWireSize> out);
FootprintEvent FootprintEvent_Read(std::span<const uint8_t, kFootprintEventWireSize> in);
