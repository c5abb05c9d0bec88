#include "game/building/building.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/maths/bytes.h"
#include "game/shared/missionstate.h"
#include "game/shared/placebuilding.h"
#include "game/shared/viewstate.h"
#include "game/object/object.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

namespace {

// The world rectangle in which a building answers Building_FindAt, and the corner from
// which its footprint cells count. Walls are anchored at their corner and include their
// left and top edges; every other building is centred and includes no edge.
struct LookupRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool anchored = false;

    bool Holds(int32_t x, int32_t z) const
    {
        if (anchored)
            return x >= left && x < left + width && z >= top && z < top + height;
        return x > left && x < left + width && z > top && z < top + height;
    }
};

LookupRect LookupRectOf(const Building& b, const BuildingType& t)
{
    LookupRect r;
    r.width = 32 * BuildingType_CellsWide(t);
    r.height = 32 * BuildingType_CellsHigh(t);
    r.anchored = b.Type == 0;
    r.left = r.anchored ? b.X : b.X - r.width / 2;
    r.top = r.anchored ? b.Z : b.Z - r.height / 2;
    return r;
}

// True when the row's building answers Building_FindAt at (x, z).
bool StandsAt(int32_t row, int32_t x, int32_t z)
{
    const Building& b = BuildingTable[static_cast<size_t>(row)];
    // A removed row waits for compaction; it stands nowhere.
    if (b.X == kBuildingRemoved || !BuildingType_IsId(b.Type))
        return false;
    const BuildingType& t = BuildingTypeTable[b.Type];
    const LookupRect r = LookupRectOf(b, t);
    if (!r.Holds(x, z))
        return false;
    const int32_t v = BuildingType_FootprintAt(t, (x - r.left) >> 5, (z - r.top) >> 5);
    return v != kFootprintFree && v != kFootprintPlacementOnly;
}

// The grid: each cell lists, in table order, the rows whose lookup rectangle meets it.
constexpr int32_t kGridShift = 8;   // 256-unit cells
constexpr int32_t kGridSide = 64;   // whatever stands beyond falls in the edge cells
constexpr int32_t kGridCells = kGridSide * kGridSide;

// The grid cells a row's lookup rectangle meets; empty (right < left) for a row that
// stands nowhere.
struct CellSpan {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    bool operator==(const CellSpan&) const = default;
};

int32_t GridIndex(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v >> kGridShift, 0, kGridSide - 1)); }

CellSpan SpanOf(int32_t row)
{
    const Building& b = BuildingTable[static_cast<size_t>(row)];
    if (b.X == kBuildingRemoved || !BuildingType_IsId(b.Type))
        return {};
    const LookupRect r = LookupRectOf(b, BuildingTypeTable[b.Type]);
    return {GridIndex(r.left), GridIndex(r.top), GridIndex(int64_t{r.left} + r.width),
            GridIndex(int64_t{r.top} + r.height)};
}

struct BuildingGrid {
    std::array<int32_t, kGridCells + 1> first{};   // the cell's list starts at rows[first[cell]]
    std::vector<int32_t> rows;
    std::array<CellSpan, kBuildingTableSize> spans{};   // as binned
    int32_t count = 0;
    bool stale = true;
};
BuildingGrid Grid;

template <class Visit>
void ForEachCell(const CellSpan& span, Visit visit)
{
    for (int32_t cz = span.top; cz <= span.bottom; ++cz)
        for (int32_t cx = span.left; cx <= span.right; ++cx)
            visit(cz * kGridSide + cx);
}

// Bins the rows again when any has come, gone or moved since they were binned.
void Refresh()
{
    Grid.stale = false;
    const int32_t count = std::clamp(BuildingCount, 0, kBuildingTableSize);
    bool same = count == Grid.count;
    for (int32_t row = 0; row < count; ++row) {
        const CellSpan span = SpanOf(row);
        same = same && span == Grid.spans[static_cast<size_t>(row)];
        Grid.spans[static_cast<size_t>(row)] = span;
    }
    if (same)
        return;
    Grid.count = count;
    std::array<int32_t, kGridCells + 1>& first = Grid.first;
    first.fill(0);
    for (int32_t row = 0; row < count; ++row)
        ForEachCell(Grid.spans[static_cast<size_t>(row)], [&](int32_t cell) { ++first[static_cast<size_t>(cell) + 1]; });
    for (size_t c = 1; c <= kGridCells; ++c)
        first[c] += first[c - 1];
    Grid.rows.resize(static_cast<size_t>(first[kGridCells]));
    std::array<int32_t, kGridCells> fill{};
    for (int32_t row = 0; row < count; ++row)
        ForEachCell(Grid.spans[static_cast<size_t>(row)], [&](int32_t cell) {
            const auto c = static_cast<size_t>(cell);
            Grid.rows[static_cast<size_t>(first[c] + fill[c]++)] = row;
        });
}

}  // namespace

int32_t Building_FindAt(int32_t x, int32_t z)
{
    for (int32_t row = 0; row < BuildingCount; ++row)
        if (StandsAt(row, x, z))
            return row;
    return -1;
}

void BuildingGrid_Stale() { Grid.stale = true; }

int32_t BuildingGrid_FindAt(int32_t x, int32_t z)
{
    if (Grid.stale)
        Refresh();
    const auto cell = static_cast<size_t>(GridIndex(z) * kGridSide + GridIndex(x));
    for (int32_t i = Grid.first[cell]; i < Grid.first[cell + 1]; ++i)
        if (const int32_t row = Grid.rows[static_cast<size_t>(i)]; StandsAt(row, x, z))
            return row;
    return -1;
}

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
    static constexpr int32_t kProbes[9][2] = {{16, 16}, {2, 2},   {30, 2},  {2, 30}, {30, 30},
                                              {8, 8},   {24, 8}, {8, 24}, {24, 24}};
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            const int32_t i = cellZ + r;
            const int32_t j = cellX + c;
            if (!Terrain_InCollisionGrid(j, i) || BuildingType_FootprintAt(t, c, r) != kFootprintPlacementOnly)
                continue;
            const size_t at = Terrain_CellIndex(j, i);
            if (occupancy[at] == 1)
                return 0;
            for (const auto& p : kProbes)
                if (Object_AtPoint2D(32 * j + p[0], 32 * i + p[1]) != -1)
                    return 0;
            if (!Terrain_Passable(static_cast<int32_t>(MoveClass::Land), Bytes_GetLe<uint16_t>(cells + 2 * at)))
                return 0;
        }
    }
    return 1;
}

void Build_DrawPlacement()
{
    const MissionModesRecord& m = MissionModes;
    if (!m.BuildingMode || ViewState.pointerViewY >= m.StripY - 64 || m.SliderPress || m.UnitPlacementMode)
        return;
    Cost_PlaceBuilding(m.PlaceBuildingType, ViewState.pointerViewX, ViewState.pointerViewY, ViewState.centreX,
                       ViewState.centreZ, ViewState.pointerX, ViewState.pointerZ, ViewState.frameZoom);
}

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
    const int32_t cx = (x & ~31) + 16;
    const int32_t cz = (z & ~31) + 16;
    static constexpr int32_t kSides[4][3] = {{0, -32, 1}, {32, 0, 2}, {0, 32, 4}, {-32, 0, 8}};
    int32_t mask = 0;
    for (const auto& side : kSides) {
        const int32_t row = Building_FindAt(cx + side[0], cz + side[1]);
        if (row != -1 && BuildingTable[static_cast<size_t>(row)].Type == kWall)
            mask |= side[2];
    }
    return kWallPieces[mask];
}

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
    const int32_t left = b.X - w / 2;
    const int32_t top = b.Z - h / 2;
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
