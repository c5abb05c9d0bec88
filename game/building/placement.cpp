#include "game/building/building.h"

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

}  // namespace

int32_t Building_FindAt(int32_t x, int32_t z)
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // A removed row waits for compaction; it stands nowhere.
        if (b.X == kBuildingRemoved || !BuildingType_IsId(b.Type))
            continue;
        const BuildingType& t = BuildingTypeTable[b.Type];
        const LookupRect r = LookupRectOf(b, t);
        if (!r.Holds(x, z))
            continue;
        const int32_t v = BuildingType_FootprintAt(t, (x - r.left) >> 5, (z - r.top) >> 5);
        if (v != kFootprintFree && v != kFootprintPlacementOnly)
            return row;
    }
    return -1;
}
