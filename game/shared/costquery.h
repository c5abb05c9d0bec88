#pragma once
// What objects, buildings and routes ask of the cost module: a price, whether a
// building's square is free of units, and a helipad to land on.

#include <cstdint>
#include <string_view>

#include "game/shared/seam.h"

// Filled by Cost_ProvideCalls.
struct CostQueryCalls {
    int32_t (*areaClear)(int32_t x, int32_t z, int32_t half) = nullptr;
    int32_t (*findFreeHelipad)(int32_t player) = nullptr;
};
extern CostQueryCalls CostQuery;

// 0 and the entry's price, or -1 with price untouched.
int32_t Cost_GetPrice(std::string_view name, int32_t* price);

// 1 unless a unit at or below height 16 has its body, widened by its radius, strictly
// inside the square of half size half around (x, z).
inline int32_t Cost_AreaClear(int32_t x, int32_t z, int32_t half)
{
    return Seam_Call(CostQuery.areaClear, "Cost_AreaClear")(x, z, half);
}

// Key of the first helipad (table order) of the player that is not reserved, not under
// construction and has nothing standing on it; -1 none.
inline int32_t Cost_FindFreeHelipad(int32_t player)
{
    return Seam_Call(CostQuery.findFreeHelipad, "Cost_FindFreeHelipad")(player);
}
