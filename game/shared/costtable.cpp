/*
 * Keeps the price table and looks entries up by name with a linear search; the price lookup goes
 * through the same search.
 */
#include "game/shared/costtable.h"

#include "game/shared/costquery.h"

std::array<CostEntry, kCostEntries> CostTable;
int32_t CostLastIndex = -1;

int32_t Cost_FindEntry(std::string_view name)
{
    for (int32_t i = 0; i <= CostLastIndex && i < kCostEntries; ++i)
        if (name == CostTable[static_cast<size_t>(i)].Name)
            return i;
    return -1;
}

int32_t Cost_GetPrice(std::string_view name, int32_t* price)
{
    const int32_t i = Cost_FindEntry(name);
    if (i < 0)
        return -1;
    // A null price turns the call into an existence test; an unknown name leaves *price untouched.
    if (price)
        *price = CostTable[static_cast<size_t>(i)].Price;
    return 0;
}
