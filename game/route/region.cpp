#include "game/route/region.h"

#include <vector>

#include "game/terain/grids.h"
#include "game/terain/terrain.h"

int32_t SearchClass = 0;
int32_t OccupancyThreshold = 0;

namespace {

size_t CellIndex(int32_t cx, int32_t cz)
{
    return static_cast<size_t>(cz) * static_cast<size_t>(TerrainMap.CollisionWidth) + static_cast<size_t>(cx);
}

// Route_CellOpen on cells known to lie on the map.
bool OpenCell(const uint8_t* cells, const uint8_t* occupancy, size_t i, int32_t moveClass, int32_t threshold)
{
    if (occupancy[i] > threshold)
        return false;
    const int32_t c = cells[2 * i] & 7;
    return c != 0 && Terrain_Passable(moveClass, c);
}

int32_t SignedValue(const uint8_t* cells, size_t i)
{
    return static_cast<int16_t>(Terrain_ReadU16(cells + 2 * i));
}

// Scratch of the region builds, kept between builds so a rebuild allocates nothing.
struct RegionScratch {
    std::vector<uint8_t> seed;
    std::vector<uint8_t> flood;
    std::vector<int16_t> labels;
    std::vector<int32_t> stack;
};
RegionScratch Scratch;

enum class RegionSize { Small, Large };

// Labels the connected regions of land cells row by row: a seed cell without a label
// starts a region, which spreads to every neighbour that passes the flood test.
int32_t BuildRegions(MemHandle grid, RegionSize size, int32_t threshold)
{
    SearchClass = static_cast<int32_t>(MoveClass::Land);
    OccupancyThreshold = threshold;
    const int32_t w = TerrainMap.CollisionWidth;
    const int32_t h = TerrainMap.CollisionHeight;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    uint8_t* out = grid >= 0 ? Mem_GetAddress(grid) : nullptr;
    if (!cells || !occupancy || !out || w <= 0 || h <= 0) {
        OccupancyThreshold = 0;
        return 1;
    }
    const size_t n = CellIndex(0, h);
    Scratch.seed.assign(n, 0);
    Scratch.flood.assign(n, 0);
    Scratch.labels.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const bool open = OpenCell(cells, occupancy, i, SearchClass, threshold);
        if (size == RegionSize::Small) {
            Scratch.seed[i] = Scratch.flood[i] = open;
        } else {
            // A clear cell that the search refuses still seeds its own region.
            const bool clear = SignedValue(cells, i) > kTerrainClearBit;
            Scratch.seed[i] = clear;
            Scratch.flood[i] = clear && open;
        }
    }

    int32_t counter = 0;
    for (size_t start = 0; start < n; ++start) {
        if (!Scratch.seed[start] || Scratch.labels[start] != 0)
            continue;
        // Labels are 16 bits; a map with more regions than that reuses labels, never 0.
        ++counter;
        if (static_cast<int16_t>(counter) == 0)
            ++counter;
        const int16_t label = static_cast<int16_t>(counter);
        Scratch.labels[start] = label;
        Scratch.stack.assign(1, static_cast<int32_t>(start));
        while (!Scratch.stack.empty()) {
            const int32_t i = Scratch.stack.back();
            Scratch.stack.pop_back();
            const int32_t cx = i % w;
            const int32_t cz = i / w;
            const auto visit = [&](bool inside, int32_t j) {
                if (inside && Scratch.flood[static_cast<size_t>(j)] && Scratch.labels[static_cast<size_t>(j)] == 0) {
                    Scratch.labels[static_cast<size_t>(j)] = label;
                    Scratch.stack.push_back(j);
                }
            };
            visit(cz > 0, i - w);
            visit(cx > 0, i - 1);
            visit(cz < h - 1, i + w);
            visit(cx < w - 1, i + 1);
        }
    }
    for (size_t i = 0; i < n; ++i)
        Terrain_WriteU16(out + 2 * i, static_cast<uint16_t>(Scratch.labels[i]));
    OccupancyThreshold = 0;
    return 1;
}

int32_t LabelAt(MemHandle grid, int32_t cx, int32_t cz)
{
    if (!Terrain_InCollisionGrid(cx, cz) || grid < 0)
        return 0;
    const uint8_t* p = Mem_GetAddress(grid);
    return p ? static_cast<int16_t>(Terrain_ReadU16(p + 2 * CellIndex(cx, cz))) : 0;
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

int32_t Route_CellOpen(int32_t cellX, int32_t cellZ)
{
    if (!Terrain_InCollisionGrid(cellX, cellZ))
        return 0;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return 0;
    return OpenCell(cells, occupancy, CellIndex(cellX, cellZ), SearchClass, OccupancyThreshold) ? 1 : 0;
}

int32_t Route_SeaAreaClear(int32_t cellX, int32_t cellZ, int32_t radius)
{
    const uint8_t* cells = Terrain_CollisionCells();
    if (!cells)
        return 0;
    const int64_t r = radius >> 5;
    for (int64_t z = int64_t{cellZ} - r; z <= int64_t{cellZ} + r; ++z) {
        for (int64_t x = int64_t{cellX} - r; x <= int64_t{cellX} + r; ++x) {
            if (x < 0 || z < 0 || x >= TerrainMap.CollisionWidth || z >= TerrainMap.CollisionHeight)
                return 0;
            const int32_t c = cells[2 * CellIndex(static_cast<int32_t>(x), static_cast<int32_t>(z))] & 7;
            if (c == 0 || !Terrain_Passable(static_cast<int32_t>(MoveClass::Sea), c))
                return 0;
        }
    }
    return 1;
}

int32_t Route_CellOpenForSize(int32_t cellX, int32_t cellZ, int32_t radius, int32_t surface)
{
    if (!Route_CellOpen(cellX, cellZ))
        return 0;
    if (surface == static_cast<int32_t>(MoveClass::Sea))
        return Route_SeaAreaClear(cellX, cellZ, radius);
    if (radius >= kRouteLargeRadius) {
        const uint8_t* cells = Terrain_CollisionCells();
        return SignedValue(cells, CellIndex(cellX, cellZ)) >= kTerrainClearBit ? 1 : 0;
    }
    return 1;
}

int32_t Region_BuildSmall()
{
    return BuildRegions(TerrainMap.RegionSmall, RegionSize::Small, 0);
}

int32_t Region_BuildLarge()
{
    return BuildRegions(TerrainMap.RegionLarge, RegionSize::Large, 0);
}

int32_t Region_BuildSmallLenient()
{
    return BuildRegions(TerrainMap.RegionSmallAlt, RegionSize::Small, 1);
}

int32_t Region_BuildLargeLenient()
{
    return BuildRegions(TerrainMap.RegionLargeAlt, RegionSize::Large, 1);
}

int32_t Route_SameRegion(int32_t cellX1, int32_t cellZ1, int32_t cellX2, int32_t cellZ2, int32_t radius,
                         int32_t moveClass)
{
    if (moveClass == static_cast<int32_t>(MoveClass::Air) || moveClass == static_cast<int32_t>(MoveClass::Sea))
        return 1;
    const bool large = radius >= kRouteLargeRadius;
    const MemHandle grid = OccupancyThreshold == 0 ? (large ? TerrainMap.RegionLarge : TerrainMap.RegionSmall)
                                                   : (large ? TerrainMap.RegionLargeAlt : TerrainMap.RegionSmallAlt);
    const int32_t a = LabelAt(grid, cellX1, cellZ1);
    return a != 0 && a == LabelAt(grid, cellX2, cellZ2) ? 1 : 0;
}
