/*
 * Decides whether an item can be used from its extras entry and, for some items, a named
 * prerequisite. Item_Value looks at the extras entry alone, so an item can show a value while its
 * prerequisite is still unmet.
 */
#include "game/cost/items.h"

#include "game/cost/costload.h"
#include "game/prereq/prereq.h"

namespace {

// The prerequisite name of an item, null where it has none.
const char* PrerequisiteOf(int32_t index)
{
    // Items 0, 8 and 10 upward have no name here, so Item_IsAvailable rests on their extras entry.
    switch (index) {
    case 1: return "Heatseeker";
    case 2: return "ParaBomb";
    case 3: return "Bomb";
    case 4: return "HumanMedicalPak";
    case 5: return "HumanAmmoPak";
    case 6: return "HumanFuelPak";
    case 7: return "CommSat";
    case 9: return "LaserSat";
    default: return nullptr;
    }
}

const CostExtra* Extra(int32_t index)
{
    return index >= 0 && index < kCostExtras ? &ExtrasTable[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

int32_t Item_IsAvailable(int32_t index)
{
    const CostExtra* e = Extra(index);
    if (!e || e->Available != 1)
        return 0;
    const char* name = PrerequisiteOf(index);
    return name ? Prereq_Check(name) : 1;
}

int32_t Item_Value(int32_t index)
{
    const CostExtra* e = Extra(index);
    return e && e->Available == 1 ? e->Value : -1;
}
