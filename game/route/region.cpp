/*
 * Answers whether a cell is open to a unit and whether two cells are linked over land. Two shared
 * settings, SearchClass and OccupancyThreshold, are copied into each cell test by Route_CellTest,
 * so they must be set before a test is made. BuildRegions floods the land cells into grids of
 * labels, one for each pair of unit size and threshold, and Route_SameRegion compares two labels
 * from the grid that matches the radius and the current threshold. The grids therefore have to be
 * rebuilt after the ground or its occupancy changes; the builders are reached through RegionMaps.
 */
#include "game/route/region.h"

#include <vector>

#include "engine/maths/bytes.h"
#include "game/object/objtype.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

int32_t SearchClass = 0;
// 0 is strict and 1 lenient. It affects cell tests and also selects which pair of region grids
// Route_SameRegion reads.
int32_t OccupancyThreshold = 0;

namespace {

// Scratch of the region builds, kept between builds so a rebuild allocates nothing.
// The cell flags and labels are held with a border of one closed cell on every side,
// so the flood needs no bounds tests.
struct RegionScratch {
    std::vector<uint8_t> flags;
    std::vector<int16_t> labels;
    // One entry per padded cell is enough, because a cell is labelled before it is pushed and so
    // enters only once.
    std::vector<int32_t> stack;
};
RegionScratch Scratch;

// A kSeed cell may start a region; a kFlood cell may be entered from a neighbour.
enum : uint8_t { kSeed = 1, kFlood = 2 };

enum class RegionSize { Small, Large };

// Labels the connected regions of land cells row by row: a seed cell without a label
// starts a region, which spreads to every neighbour that passes the flood test.
int32_t BuildRegions(MemHandle grid, RegionSize size, int32_t threshold)
{
    // Both settings must be in place before Route_CellTest copies them below. The class stays at
    // land afterwards, while the threshold is put back to strict on both exits.
    SearchClass = static_cast<int32_t>(MoveClass::Land);
    OccupancyThreshold = threshold;
    const int32_t w = TerrainMap.CollisionWidth;
    const int32_t h = TerrainMap.CollisionHeight;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    uint8_t* out = grid >= 0 ? Mem_GetAddress(grid) : nullptr;
    // With any input absent the grid keeps its old contents, and the answer is still 1.
    if (!cells || !occupancy || !out || w <= 0 || h <= 0) {
        OccupancyThreshold = 0;
        return 1;
    }
    // The border adds two to each dimension: a map 64 cells wide has a stride of 66, and its cell
    // (0, 0) sits at index 67.
    const size_t stride = static_cast<size_t>(w) + 2;
    const size_t padded = stride * (static_cast<size_t>(h) + 2);
    Scratch.flags.assign(padded, 0);
    Scratch.labels.assign(padded, 0);
    Scratch.stack.resize(padded);
    uint8_t* const flags = Scratch.flags.data();
    int16_t* const labels = Scratch.labels.data();
    int32_t* const stack = Scratch.stack.data();

    const RouteCellTest test = Route_CellTest(0, SURFACE_LAND);
    for (int32_t z = 0; z < h; ++z) {
        const size_t row = Terrain_CellIndex(0, z);
        uint8_t* f = flags + (static_cast<size_t>(z) + 1) * stride + 1;
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = row + static_cast<size_t>(x);
            const bool open = test.OpenAt(i);
            if (size == RegionSize::Small) {
                f[x] = open ? kSeed | kFlood : 0;
            } else {
                // A clear cell that the search refuses still seeds its own region.
                const bool clear = Terrain_SignedCell(cells, i) > kTerrainClearBit;
                // A clear cell that is not open gets kSeed alone, so it can begin a region but is
                // never entered from another.
                f[x] = static_cast<uint8_t>((clear ? kSeed : 0) | (clear && open ? kFlood : 0));
            }
        }
    }

    const int32_t s = static_cast<int32_t>(stride);
    int32_t counter = 0;
    for (int32_t z = 0; z < h; ++z) {
        const int32_t first = (z + 1) * s + 1;
        for (int32_t start = first; start < first + w; ++start) {
            if (!(flags[start] & kSeed) || labels[start] != 0)
                continue;
            // Labels are 16 bits; a map with more regions than that reuses labels, never 0.
            ++counter;
            // After 65535, stored as -1, the next count would truncate to 0, which means no
            // region; it is skipped and 65537 is stored as 1.
            if (static_cast<int16_t>(counter) == 0)
                ++counter;
            const int16_t label = static_cast<int16_t>(counter);
            labels[start] = label;
            int32_t top = 0;
            stack[top++] = start;
            while (top > 0) {
                const int32_t i = stack[--top];
                // Spreads to the four side neighbours only, so a shared corner does not link two
                // cells.
                for (const int32_t j : {i - s, i - 1, i + s, i + 1}) {
                    if ((flags[j] & kFlood) && labels[j] == 0) {
                        labels[j] = label;
                        stack[top++] = j;
                    }
                }
            }
        }
    }

    // Copies the labels out without the border, two bytes per cell with the low byte first.
    for (int32_t z = 0; z < h; ++z) {
        const int16_t* l = labels + (static_cast<size_t>(z) + 1) * stride + 1;
        uint8_t* o = out + 2 * Terrain_CellIndex(0, z);
        for (int32_t x = 0; x < w; ++x)
            Bytes_PutLe<uint16_t>(o + 2 * x, static_cast<uint16_t>(l[x]));
    }
    OccupancyThreshold = 0;
    return 1;
}

// 0 covers a cell off the map, an absent grid and a cell without a region, so callers must not
// take two zeros as a match.
int32_t LabelAt(MemHandle grid, int32_t cx, int32_t cz)
{
    if (!Terrain_InCollisionGrid(cx, cz) || grid < 0)
        return 0;
    const uint8_t* p = Mem_GetAddress(grid);
    return p ? Terrain_SignedCell(p, Terrain_CellIndex(cx, cz)) : 0;
}

}  // namespace

void Route_SetSearchClass(int32_t moveClass)
{
    SearchClass = moveClass;
}

void Route_OccupancyStrict()
{
    OccupancyThreshold = 0;
}

void Route_OccupancyLenient()
{
    OccupancyThreshold = 1;
}

RouteCellTest Route_CellTest(int32_t radius, int32_t surface)
{
    RouteCellTest t;
    t.cells = Terrain_CollisionCells();
    t.occupancy = Terrain_OccupancyCells();
    // Clearing cells when either array is absent lets that one pointer tell whether the test has
    // any data.
    if (!t.cells || !t.occupancy)
        t.cells = nullptr;
    t.width = TerrainMap.CollisionWidth;
    t.height = TerrainMap.CollisionHeight;
    t.moveClass = SearchClass;
    t.threshold = OccupancyThreshold;
    t.radius = radius;
    t.surface = surface;
    return t;
}

bool RouteCellTest::SeaAreaClear(int32_t x, int32_t z) const
{
    return Route_SeaAreaClear(x, z, radius) != 0;
}

int32_t Route_CellOpen(int32_t cellX, int32_t cellZ)
{
    return Route_CellTest(0, 0).Open(cellX, cellZ) ? 1 : 0;
}

int32_t Route_SeaAreaClear(int32_t cellX, int32_t cellZ, int32_t radius)
{
    const uint8_t* cells = Terrain_CollisionCells();
    if (!cells)
        return 0;
    // A radius of 64 gives 2 and a square of 5 by 5 cells. The 64-bit loops keep cell plus or
    // minus r from overflowing, and a square that leaves the map fails.
    const int64_t r = radius >> 5;
    for (int64_t z = int64_t{cellZ} - r; z <= int64_t{cellZ} + r; ++z) {
        for (int64_t x = int64_t{cellX} - r; x <= int64_t{cellX} + r; ++x) {
            if (x < 0 || z < 0 || x >= TerrainMap.CollisionWidth || z >= TerrainMap.CollisionHeight)
                return 0;
            const int32_t c = cells[2 * Terrain_CellIndex(static_cast<int32_t>(x), static_cast<int32_t>(z))] & 7;
            // Ground class 0 is refused here whatever Terrain_Passable would say of it.
            if (c == 0 || !Terrain_Passable(static_cast<int32_t>(MoveClass::Sea), c))
                return 0;
        }
    }
    return 1;
}

int32_t Route_CellOpenForSize(int32_t cellX, int32_t cellZ, int32_t radius, int32_t surface)
{
    return Route_CellTest(radius, surface).OpenForSize(cellX, cellZ) ? 1 : 0;
}

int32_t Route_ClearFlag(int32_t cellX, int32_t cellZ)
{
    const uint8_t* cells = Terrain_CollisionCells();
    if (!cells || !Terrain_InCollisionGrid(cellX, cellZ))
        return 0;
    return Terrain_SignedCell(cells, Terrain_CellIndex(cellX, cellZ)) >= kTerrainClearBit ? 1 : 0;
}

int32_t Route_CellOpenForUnit(int32_t cellX, int32_t cellZ, int32_t row)
{
    const ObjectType* type = Object_TypeOf(row);
    // A row without a type counts every cell as closed.
    return type ? Route_CellOpenForSize(cellX, cellZ, type->RADIUS, type->SURFACE) : 0;
}

namespace {

int32_t BuildSmallRegions()
{
    return BuildRegions(TerrainMap.RegionSmall, RegionSize::Small, 0);
}

int32_t BuildLargeRegions()
{
    return BuildRegions(TerrainMap.RegionLarge, RegionSize::Large, 0);
}

int32_t BuildSmallRegionsLenient()
{
    // Fills the grid that Route_SameRegion reads for small units while the lenient setting is in
    // force.
    return BuildRegions(TerrainMap.RegionSmallAlt, RegionSize::Small, 1);
}

int32_t BuildLargeRegionsLenient()
{
    return BuildRegions(TerrainMap.RegionLargeAlt, RegionSize::Large, 1);
}

}  // namespace

int32_t Route_SameRegion(int32_t cellX1, int32_t cellZ1, int32_t cellX2, int32_t cellZ2, int32_t radius,
                         int32_t moveClass)
{
    // Regions are built for land only, so air and sea units pass without a lookup, and a 1 for
    // them says nothing about an actual path.
    if (moveClass == static_cast<int32_t>(MoveClass::Air) || moveClass == static_cast<int32_t>(MoveClass::Sea))
        return 1;
    const bool large = radius >= kRouteLargeRadius;
    const MemHandle grid = OccupancyThreshold == 0 ? (large ? TerrainMap.RegionLarge : TerrainMap.RegionSmall)
                                                   : (large ? TerrainMap.RegionLargeAlt : TerrainMap.RegionSmallAlt);
    const int32_t a = LabelAt(grid, cellX1, cellZ1);
    // Labels 5 and 5 match, but 0 and 0 do not: two cells outside any region are not linked.
    return a != 0 && a == LabelAt(grid, cellX2, cellZ2) ? 1 : 0;
}

void Route_ProvideRegionCalls()
{
    RegionMaps.buildSmall = &BuildSmallRegions;
    RegionMaps.buildLarge = &BuildLargeRegions;
    RegionMaps.buildSmallLenient = &BuildSmallRegionsLenient;
    RegionMaps.buildLargeLenient = &BuildLargeRegionsLenient;
}
