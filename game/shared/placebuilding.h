#pragma once
// The building desktop's placement mode runs the purchase's placement frame, where the
// local player pays.

#include <cstdint>

// One frame of building placement: the footprint under the pointer, placed on a click.
void Cost_PlaceBuilding(int32_t buildingType, int32_t pointerViewX, int32_t pointerViewY, int32_t centreX,
                        int32_t centreZ, int32_t pointerX, int32_t pointerZ, int32_t zoom);
