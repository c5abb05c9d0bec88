#pragma once
// Which collision cells a unit may cross, and which cells are connected at all: the
// cell tests of the route search and the four region maps of land units (small and
// large units, each with strict and lenient occupancy), rebuilt whenever building
// occupancy changes. A leg into another region is refused without a search.

#include <cstddef>
#include <cstdint>

#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/shared/regionmaps.h"

constexpr int32_t kRouteLargeRadius = 16;   // units of this RADIUS or more need 2 x 2 clear cells

// The movement class whose PassabilityTable row Route_CellOpen reads.
extern int32_t SearchClass;
// 0 strict: any building closes a cell; 1 lenient: walls (occupancy 1) count as free.
extern int32_t OccupancyThreshold;

void Route_SetSearchClass(int32_t moveClass);
void Route_OccupancyStrict();
void Route_OccupancyLenient();

// The cell tests with the grids, the search class and the threshold looked up once, for
// scans over many cells. Valid until the map or the selection changes.
struct RouteCellTest {
    const uint8_t* cells = nullptr;       // collision values, two bytes a cell
    const uint8_t* occupancy = nullptr;
    int32_t width = 0, height = 0;
    int32_t moveClass = 0, threshold = 0;
    int32_t radius = 0, surface = 0;

    // Route_CellOpen of a cell known to lie on the map.
    bool OpenAt(size_t i) const
    {
        if (occupancy[i] > threshold)
            return false;
        const int32_t c = cells[2 * i] & 7;
        return c != 0 && Terrain_Passable(moveClass, c);
    }
    bool Open(int32_t x, int32_t z) const
    {
        if (!cells || x < 0 || z < 0 || x >= width || z >= height)
            return false;
        return OpenAt(Index(x, z));
    }
    // Route_CellOpenForSize for the radius and surface.
    bool OpenForSize(int32_t x, int32_t z) const
    {
        if (!Open(x, z))
            return false;
        if (surface == static_cast<int32_t>(MoveClass::Sea))
            return SeaAreaClear(x, z);
        if (radius >= kRouteLargeRadius)
            return Terrain_SignedCell(cells, Index(x, z)) >= kTerrainClearBit;
        return true;
    }

private:
    size_t Index(int32_t x, int32_t z) const
    {
        return static_cast<size_t>(z) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    bool SeaAreaClear(int32_t x, int32_t z) const;
};
// The test for the current search class and threshold and a unit of that size.
RouteCellTest Route_CellTest(int32_t radius, int32_t surface);

// 1 when the cell lies on the map, its occupancy is within the threshold and its
// terrain class (0 never) passes the search class; else 0.
int32_t Route_CellOpen(int32_t cellX, int32_t cellZ);
// 1 when every cell of the square of radius >> 5 cells around the cell is water.
int32_t Route_SeaAreaClear(int32_t cellX, int32_t cellZ, int32_t radius);
// Route_CellOpen, then the size test of a unit of that RADIUS and SURFACE: sea units
// need open water around them, other units of RADIUS 16 or more the ground-clear bit.
int32_t Route_CellOpenForSize(int32_t cellX, int32_t cellZ, int32_t radius, int32_t surface);
// The same for the object in that row, by its type's RADIUS and SURFACE; 0 for a row
// that holds no typed object.
int32_t Route_CellOpenForUnit(int32_t cellX, int32_t cellZ, int32_t row);

// 1 when the cell lies on the map and carries the ground-clear flag (value 256 or more).
int32_t Route_ClearFlag(int32_t cellX, int32_t cellZ);

// 1 when the two cells carry the same non-zero label in the map of the current
// threshold and the unit's size; air and sea units always 1.
int32_t Route_SameRegion(int32_t cellX1, int32_t cellZ1, int32_t cellX2, int32_t cellZ2, int32_t radius,
                         int32_t moveClass);

// Fills the region maps' slots; Route_ProvideCalls calls it.
void Route_ProvideRegionCalls();
