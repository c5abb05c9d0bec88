#pragma once
// What the layers below the buildings ask of the building table: a row, the building
// standing at a point, a footprint, answered here from the records alone; and the
// removal that the terrain and the compaction make, which the building module provides.

#include <cstdint>

#include "game/shared/buildingrecord.h"
#include "game/shared/seam.h"

// The row, or null for a row outside the used rows.
Building* Building_Row(int32_t row);

// The first collision cell of a building's footprint and its size in cells.
struct BuildingFootprint {
    int32_t CellX = 0;
    int32_t CellZ = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
// For a building of the type standing at (x, z).
BuildingFootprint Building_FootprintOf(int32_t type, int32_t x, int32_t z);

// The world point a building stands about: the middle of its footprint, where its picture
// is drawn, where it is found under a click and where its effects and exits are placed.
// X and Z are whole cells, so along an odd number of cells the middle lies 16 units right
// of (or below) them. A wall stands from its corner, X, Z.
struct BuildingCentre {
    int32_t x;
    int32_t z;
};
BuildingCentre Building_Centre(const Building& b);

// Row of the first building, in table order, whose footprint covers (x, z) with a cell
// that is neither free nor placement-only (the footprint's outer edges excepted; a wall's
// left and top edges are its own); -1 none. Points off the map are answered too.
int32_t Building_FindAt(int32_t x, int32_t z);
// The building the pointer picks at (x, z): as Building_FindAt, but a placement-only
// cell (kept clear for a way out, and drawn as the building) answers too, so that a
// click on any part of its picture picks it.
int32_t Building_PickAt(int32_t x, int32_t z);
// Building_FindAt answered from a grid of where the buildings stand, for the many
// questions of a frame's shots. Creation, removal and compaction mark it stale, and so
// must whoever else writes a building's place or type; the next question bins again.
void BuildingGrid_Stale();
int32_t BuildingGrid_FindAt(int32_t x, int32_t z);

// Filled by Building_ProvideCalls.
struct BuildingQueryCalls {
    int32_t (*remove)(int32_t row) = nullptr;
};
extern BuildingQueryCalls BuildingQuery;

// Takes the building out of play: counts it as lost for its owner, marks the row
// removed, takes its linked child with it and frees its footprint. Returns
// BuildingCount, or 0 for a row already removed (or not in use).
inline int32_t Building_Remove(int32_t row)
{
    return Seam_Call(BuildingQuery.remove, "Building_Remove")(row);
}
