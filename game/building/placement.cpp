/*
 * Answers where a building may stand on the grid of 32-unit cells, which piece a wall cell needs,
 * and which part of a building a point falls in. The queries read the building, type and terrain
 * tables without changing them and answer by return value or through the caller's pointers.
 * Drawing the pending building is internal and is reached through a pointer in BuildingRun, so
 * Building_ProvidePlacementCalls has to run before that pointer is used.
 */
#include "game/building/building.h"

#include "engine/maths/bytes.h"
#include "game/shared/missionstate.h"
#include "game/shared/placebuilding.h"
#include "game/shared/viewstate.h"
#include "game/object/object.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

// Returns 0 at the first obstacle and 1 when none is found. An unknown type is refused, but
// missing terrain grids allow the placement.
int32_t Building_CanPlace(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (!BuildingType_IsId(type))
        return 0;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    // The grid holds 16 x 16 cells; a larger rectangle reads nothing beyond it.
    width = width > kBuildingGrid ? kBuildingGrid : width;
    height = height > kBuildingGrid ? kBuildingGrid : height;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return 1;
    // Nine points inside a cell: its centre, near its corners and between the two. For cell (3, 1)
    // the first probe is x 32 * 3 + 16 = 112, z 48.
    static constexpr int32_t kProbes[9][2] = {{16, 16}, {2, 2},   {30, 2},  {2, 30}, {30, 30},
                                              {8, 8},   {24, 8}, {8, 24}, {24, 24}};
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            const int32_t i = cellZ + r;
            const int32_t j = cellX + c;
            // Cells off the grid are skipped, not refused, so the tests below never index outside
            // the terrain arrays.
            if (!Terrain_InCollisionGrid(j, i) || BuildingType_FootprintAt(t, c, r) != kFootprintPlacementOnly)
                continue;
            const size_t at = Terrain_CellIndex(j, i);
            if (occupancy[at] == 1)
                return 0;
            for (const auto& p : kProbes)
                if (Object_AtPoint2D(32 * j + p[0], 32 * i + p[1]) != -1)
                    return 0;
            // Collision cells are two bytes each, low byte first, hence the offset of 2 * at.
            if (!Terrain_Passable(static_cast<int32_t>(MoveClass::Land), Bytes_GetLe<uint16_t>(cells + 2 * at)))
                return 0;
        }
    }
    return 1;
}

namespace {

void DrawBuildingPlacement()
{
    const MissionModesRecord& m = MissionModes;
    if (!m.BuildingMode || ViewState.pointerViewY >= m.StripY - 64 || m.SliderPress || m.UnitPlacementMode)
        return;
    Cost_PlaceBuilding(m.PlaceBuildingType, ViewState.pointerViewX, ViewState.pointerViewY, ViewState.centreX,
                       ViewState.centreZ, ViewState.pointerX, ViewState.pointerZ, ViewState.frameZoom);
}

}  // namespace

// Compares only the cell of each building's stored X and Z, not the rest of its footprint.
int32_t Building_ExistsAt(int32_t cellX, int32_t cellZ)
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // A removed row's X of -1 would otherwise stand in column 0.
        if (b.X != kBuildingRemoved && b.X / 32 == cellX && b.Z / 32 == cellZ)
            return 1;
    }
    return 0;
}

int32_t Building_WallPiece(int32_t x, int32_t z)
{
    // Indexed by the walls beside the cell: north 1, east 2, south 4, west 8.
    static constexpr uint8_t kWallPieces[16] = {11, 11, 11, 11, 11, 7, 11, 11, 11, 11, 0, 11, 11, 11, 11, 11};
    // Snaps to the cell centre, so 70 becomes 64 + 16 = 80 and each side step of 32 lands in the
    // middle of a neighbour.
    const int32_t cx = (x & ~31) + 16;
    const int32_t cz = (z & ~31) + 16;
    static constexpr int32_t kSides[4][3] = {{0, -32, 1}, {32, 0, 2}, {0, 32, 4}, {-32, 0, 8}};
    int32_t mask = 0;
    for (const auto& side : kSides) {
        const int32_t row = Building_FindAt(cx + side[0], cz + side[1]);
        if (row != -1 && BuildingTable[static_cast<size_t>(row)].Type == kWall)
            mask |= side[2];
    }
    // Walls north and south give mask 1 + 4 = 5 and piece 7; east and west give 2 + 8 = 10 and
    // piece 0. The other masks give 11.
    return kWallPieces[mask];
}

// Numbers the quarters clockwise from north-west 0 to south-west 3, with -1 for a point outside or
// a bad row. The halves share their middle line, so the order of the tests decides there: the
// exact centre is 0.
int32_t Building_Quadrant(int32_t row, int32_t x, int32_t z)
{
    if (row < 0 || row >= BuildingCount)
        return -1;
    const Building& b = BuildingTable[static_cast<size_t>(row)];
    if (!BuildingType_IsId(b.Type))
        return -1;
    const BuildingType& t = BuildingTypeTable[b.Type];
    const int32_t w = 32 * BuildingType_CellsWide(t);
    const int32_t h = 32 * BuildingType_CellsHigh(t);
    const BuildingCentre c = Building_Centre(b);
    const int32_t left = c.x - w / 2;
    const int32_t top = c.z - h / 2;
    const bool west = x >= left && x <= left + w / 2;
    const bool east = x >= left + w / 2 && x <= left + w;
    const bool north = z >= top && z <= top + h / 2;
    const bool south = z >= top + h / 2 && z <= top + h;
    if (west && north)
        return 0;
    if (east && north)
        return 1;
    if (east && south)
        return 2;
    if (west && south)
        return 3;
    return -1;
}

// Leaves the outputs untouched for an unknown type, and null outputs are skipped. The offsets are
// the position within a cell, so x = 70 gives 6.
void BuildingType_GetSize(int32_t type, int32_t x, int32_t z, int32_t* outXOff, int32_t* outZOff,
                          int32_t* outWidth, int32_t* outHeight)
{
    if (!BuildingType_IsId(type))
        return;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    if (outWidth)
        *outWidth = 32 * BuildingType_CellsWide(t);
    if (outHeight)
        *outHeight = 32 * BuildingType_CellsHigh(t);
    if (outXOff)
        *outXOff = x & 31;
    if (outZOff)
        *outZOff = z & 31;
}

void Building_ProvidePlacementCalls()
{
    BuildingRun.drawPlacement = &DrawBuildingPlacement;
}
