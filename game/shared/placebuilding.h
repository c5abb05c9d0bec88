#pragma once
// The building desktop's placement mode runs the purchase's placement frame, where the
// local player pays.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Cost_ProvideCalls.
struct PlaceBuildingCalls {
    void (*place)(int32_t buildingType, int32_t pointerViewX, int32_t pointerViewY, int32_t centreX, int32_t centreZ,
                  int32_t pointerX, int32_t pointerZ, int32_t zoom) = nullptr;
};
extern PlaceBuildingCalls BuildingPlacement;

// One frame of building placement: the footprint under the pointer, placed on a click.
inline void Cost_PlaceBuilding(int32_t buildingType, int32_t pointerViewX, int32_t pointerViewY, int32_t centreX,
                               int32_t centreZ, int32_t pointerX, int32_t pointerZ, int32_t zoom)
{
    Seam_Call(BuildingPlacement.place, "Cost_PlaceBuilding")(buildingType, pointerViewX, pointerViewY, centreX, centreZ,
                                                             pointerX, pointerZ, zoom);
}
