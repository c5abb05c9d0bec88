#include "game/shared/buildingquery.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "game/shared/buildingtype.h"

BuildingQueryCalls BuildingQuery;

int32_t BuildingType_CellsWide(const BuildingType& t)
{
    return (t.Width + 31) / 32;
}

int32_t BuildingType_CellsHigh(const BuildingType& t)
{
    return (t.Height + 31) / 32;
}

BuildingFootprint Building_FootprintOf(int32_t type, int32_t x, int32_t z)
{
    BuildingFootprint f;
    if (!BuildingType_IsId(type))
        return f;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    f.Width = BuildingType_CellsWide(t);
    f.Height = BuildingType_CellsHigh(t);
    f.CellX = (x >> 5) - f.Width / 2;
    f.CellZ = (z >> 5) - f.Height / 2;
    return f;
}

BuildingCentre Building_Centre(const Building& b)
{
    if (b.Type == kWall || !BuildingType_IsId(b.Type))
        return {b.X, b.Z};
    const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
    return {32 * f.CellX + 16 * f.Width, 32 * f.CellZ + 16 * f.Height};
}

Building* Building_Row(int32_t row)
{
    if (row < 0 || row >= BuildingCount || row >= kBuildingTableSize)
        return nullptr;
    return &BuildingTable[static_cast<size_t>(row)];
}

namespace {

// The world rectangle in which a building answers Building_FindAt, and the corner from
// which its footprint cells count: the cells it occupies. Walls are anchored at their
// corner and include their left and top edges; every other building is centred on its
// footprint and includes no edge.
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
    r.anchored = b.Type == kWall;
    const BuildingCentre c = Building_Centre(b);
    r.left = r.anchored ? c.x : c.x - r.width / 2;
    r.top = r.anchored ? c.z : c.z - r.height / 2;
    return r;
}

// True when the row's building answers Building_FindAt at (x, z), or with `picked` the
// pointer's pick, which its placement-only cells answer too.
bool StandsAt(int32_t row, int32_t x, int32_t z, bool picked = false)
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
    return v != kFootprintFree && (picked || v != kFootprintPlacementOnly);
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

// Row of the first building, in table order, that stands at (x, z); -1 none.
int32_t FirstAt(int32_t x, int32_t z, bool picked)
{
    for (int32_t row = 0; row < BuildingCount; ++row)
        if (StandsAt(row, x, z, picked))
            return row;
    return -1;
}

}  // namespace

int32_t Building_FindAt(int32_t x, int32_t z) { return FirstAt(x, z, false); }

int32_t Building_PickAt(int32_t x, int32_t z) { return FirstAt(x, z, true); }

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
