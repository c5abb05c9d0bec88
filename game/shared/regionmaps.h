#pragma once
// The terrain rebuilds the route's region maps whenever building occupancy changes.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Route_ProvideCalls.
struct RegionMapsCalls {
    int32_t (*buildSmall)() = nullptr;
    int32_t (*buildLarge)() = nullptr;
    int32_t (*buildSmallLenient)() = nullptr;
    int32_t (*buildLargeLenient)() = nullptr;
};
extern RegionMapsCalls RegionMaps;

// Rebuild one region map each by flood fill; 1.
inline int32_t Region_BuildSmall()
{
    return Seam_Call(RegionMaps.buildSmall, "Region_BuildSmall")();
}
inline int32_t Region_BuildLarge()
{
    return Seam_Call(RegionMaps.buildLarge, "Region_BuildLarge")();
}
inline int32_t Region_BuildSmallLenient()
{
    return Seam_Call(RegionMaps.buildSmallLenient, "Region_BuildSmallLenient")();
}
inline int32_t Region_BuildLargeLenient()
{
    return Seam_Call(RegionMaps.buildLargeLenient, "Region_BuildLargeLenient")();
}
