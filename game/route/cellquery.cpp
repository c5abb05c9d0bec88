/*
 * Answers whether cells, lines and areas are free, by scanning the object table or by reading the
 * route search's grids. The object tests that care about height share NextLowObject, which walks
 * the live, low objects and hands out position and radius in whole world units. The line test is
 * built on the cell test. Route_NeighbourDistance depends on state left by the last search
 * (SearchSurface, SearchRadius and the distances), so it means something only after one has run.
 */
#include "game/route/cellquery.h"

#include <utility>

#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/region.h"
#include "game/route/search.h"
#include "game/terain/terrain.h"

namespace {

constexpr int32_t kLowObject = 64;   // objects at or above this height fly over
constexpr int32_t kHalfCell = 16;

struct Body {
    int32_t x = 0, z = 0, radius = 0;
};

// The live objects lower than 64 units, one after another; false when there are no more.
bool NextLowObject(int32_t& row, Body& body)
{
    for (++row; row < ObjectCount; ++row) {
        const Object& o = ObjectTable[static_cast<size_t>(row)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if ((o.Status & OBJ_INUSE) == 0 || (o.Status & OBJ_DEAD) != 0 || t == nullptr || (o.Y >> 16) >= kLowObject)
            continue;
        body = {o.X >> 16, o.Z >> 16, t->RADIUS};
        return true;
    }
    return false;
}

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

int32_t Step(int32_t from, int32_t to) { return from < to ? 1 : from > to ? -1 : 0; }

}  // namespace

int32_t Route_CellHasObject(int32_t cellX, int32_t cellZ)
{
    // A position inside the cell settles the answer before the 256 point queries below are needed.
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.X >> 16) >> 5 == cellX && (o.Z >> 16) >> 5 == cellZ)
            return 1;
    }
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 16; ++j)
            if (Object_AtPoint2D(cellX * 32 - 16 + 2 * i, cellZ * 32 - 16 + 2 * j) != -1)
                return 1;
    return 0;
}

int32_t Route_CellClearOfObjects(int32_t x, int32_t z)
{
    // Any point of a cell gives the same centre: x 70 is in cell 2, whose centre is 80. An object
    // at x 100 with radius 10 has a corner at 90, which is within 16 on this axis.
    const int32_t cx = (x >> 5) * 32 + kHalfCell;
    const int32_t cz = (z >> 5) * 32 + kHalfCell;
    int32_t row = -1;
    Body b;
    while (NextLowObject(row, b))
        for (const int32_t dx : {-b.radius, b.radius})
            for (const int32_t dz : {-b.radius, b.radius})
                if (Abs(b.x + dx - cx) < kHalfCell && Abs(b.z + dz - cz) < kHalfCell)
                    return 0;
    return 1;
}

int32_t Route_LineClearOfObjects(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    int32_t cx = x1 >> 5, cz = z1 >> 5;
    const int32_t ex = x2 >> 5, ez = z2 >> 5;
    const int32_t steps = Abs(ex - cx) > Abs(ez - cz) ? Abs(ex - cx) : Abs(ez - cz);
    // Each step moves one cell on every axis that still differs, so the diagonal part comes first:
    // from (0, 0) to (3, 1) the cells tested are (1, 1) and (2, 1). The two end cells are not
    // tested, and neighbouring cells give 1 at once.
    for (int32_t s = 1; s < steps; ++s) {
        cx += Step(cx, ex);
        cz += Step(cz, ez);
        if (Route_CellClearOfObjects(cx * 32, cz * 32) == 0)
            return 0;
    }
    return 1;
}

int32_t Route_AreaFreeOfObjects(int32_t x, int32_t z, int32_t exceptRow)
{
    int32_t row = -1;
    Body b;
    while (NextLowObject(row, b)) {
        // The comparison is strict: with radius 12 the half-width is 20, so a distance of 19 on
        // both axes blocks and 20 on either does not.
        const int32_t half = b.radius + 8;
        if (row != exceptRow && Abs(x - b.x) < half && Abs(z - b.z) < half)
            return 0;
    }
    return 1;
}

int32_t Route_NeighbourDistance(int32_t cellX, int32_t cellZ)
{
    // Sea units need a clear area of their radius, large others the clear flag; small ones pass
    // untested.
    const bool fits = SearchSurface == SURFACE_SEA ? Route_SeaAreaClear(cellX, cellZ, SearchRadius) != 0
                      : SearchRadius >= kRouteLargeRadius ? Route_ClearFlag(cellX, cellZ) != 0
                                                          : true;
    if (!fits)
        return 0;
    int32_t best = 0;
    for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int32_t d = Route_DistanceAt(cellX + dx, cellZ + dz);
        // Zero in best means none found yet, and distances of 0 or less are passed over:
        // neighbours 0, 7, 5 and -1 give 6.
        if (d > 0 && (best == 0 || d < best))
            best = d;
    }
    return best == 0 ? 0 : best + 1;
}

int32_t Route_CellOpenLoose(int32_t cellX, int32_t cellZ)
{
    const uint8_t* occupancy = Terrain_OccupancyCells();
    // Both checks must come before the index is formed, as it is valid only for a cell inside the
    // grid.
    if (occupancy == nullptr || !Terrain_InCollisionGrid(cellX, cellZ))
        return 0;
    const bool held = occupancy[Terrain_CellIndex(cellX, cellZ)] == 1;
    return (held || Route_ClearFlag(cellX, cellZ) != 0) && Route_CellOpen(cellX, cellZ) != 0 ? 1 : 0;
}
