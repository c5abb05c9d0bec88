/*
 * Links cost entries to building types by name, and answers two questions for other modules:
 * whether an area is clear of units, and which helipad a player has free. Cost_ProvideCalls puts
 * these answers in the CostQuery slots and also sets up building placement, so it must run before
 * those slots are used.
 */
#include "game/cost/cost.h"

#include "game/building/building.h"
#include "game/cost/buy.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/shared/costquery.h"

std::array<TerraformSlot, kTerraformSlots> TerraformSlots;
int32_t TerraformSlotCount = 0;


int32_t Cost_GetObjectType(std::string_view name)
{
    if (Cost_FindEntry(name) < 0)
        return -1;
    for (int32_t t = 0; t < BuildingTypeCount; ++t)
        if (name == BuildingTypeTable[static_cast<size_t>(t)].Name)
            return t;
    return -1;
}

int32_t Cost_BuildingTypeIndex(int32_t index)
{
    if (index < 0 || index > CostLastIndex)
        return -1;
    return Cost_GetObjectType(CostTable[static_cast<size_t>(index)].Name);
}

namespace {

// Objects whose height is above 16 whole units are ignored. Positions keep their whole part in the
// upper 16 bits. The edges are strict: with half 16 and radius 8, an object exactly 24 away does
// not block.
int32_t AreaClearOfUnits(int32_t x, int32_t z, int32_t half)
{
    for (int32_t row = 0; row < ObjectCount; ++row) {
        const Object& o = ObjectTable[static_cast<size_t>(row)];
        if ((o.Y >> 16) > 16)
            continue;
        const int32_t r = o.Type >= 0 && o.Type < TypeCount ? TypeTable[static_cast<size_t>(o.Type)].RADIUS : 0;
        const int32_t ox = o.X >> 16;
        const int32_t oz = o.Z >> 16;
        if (x - half - r < ox && ox < x + half + r && z - half - r < oz && oz < z + half + r)
            return 0;
    }
    return 1;
}

// Returns the building's key, not its row.
int32_t FindFreeHelipadOf(int32_t player)
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X == kBuildingRemoved || b.Type != kHelipad || b.PNO != player || (b.STATUS & kBuildingPadReserved) ||
            b.State == static_cast<int32_t>(BuildingState::Construction))
            continue;
        if (Object_AtPoint3D(b.X, 16, b.Z) == -1)
            return b.Key;
    }
    return -1;
}

}  // namespace

void Cost_ProvideCalls()
{
    CostQuery.areaClear = &AreaClearOfUnits;
    CostQuery.findFreeHelipad = &FindFreeHelipadOf;
    Buy_ProvideCalls();
}
