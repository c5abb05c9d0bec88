#pragma once
// The terrain rebuilds the route's region maps whenever building occupancy changes.

#include <cstdint>

// Rebuild one region map each by flood fill; 1.
int32_t Region_BuildSmall();
int32_t Region_BuildLarge();
int32_t Region_BuildSmallLenient();
int32_t Region_BuildLargeLenient();
