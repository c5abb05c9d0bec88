#pragma once
// Where a unit let out of a building or an effect can stand: the AI's search for a
// reachable spot near a point.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by AI_ProvideCalls.
struct FreeSpotCalls {
    int32_t (*find)(int32_t row, int32_t* x, int32_t* z) = nullptr;
};
extern FreeSpotCalls FreeSpot;

// Searches out from (x, z), whole units, along four arms in 16-unit steps (out to 112)
// for a point in the unit's own region: 1 with the point written back, else 0 with
// x and z unchanged.
inline int32_t Object_FindFreeSpot(int32_t row, int32_t* x, int32_t* z)
{
    return Seam_Call(FreeSpot.find, "Object_FindFreeSpot")(row, x, z);
}
