#pragma once
// New rows of the cost and power tables for a test: cleared, named and counted in; the
// test sets what else its case needs on the row returned.

#include <cstdio>

#include "game/shared/costtable.h"
#include "game/shared/powerlist.h"

namespace test {

inline CostEntry& AddCostRow(const char* name, const char* type = "")
{
    CostEntry& e = CostTable[static_cast<size_t>(++CostLastIndex)];
    e = CostEntry{};
    std::snprintf(e.Name, sizeof e.Name, "%s", name);
    std::snprintf(e.Type, sizeof e.Type, "%s", type);
    return e;
}

inline PowerEntry& AddPowerRow(const char* name, int32_t range, int32_t linkRange, int32_t falloff)
{
    PowerEntry& e = PowerTable[static_cast<size_t>(PowerEntryCount++)];
    e = PowerEntry{};
    std::snprintf(e.Name, sizeof e.Name, "%s", name);
    e.Range = range;
    e.LinkRange = linkRange;
    e.Falloff = falloff;
    return e;
}

}  // namespace test
