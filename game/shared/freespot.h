#pragma once
// Where a unit let out of a building or an effect can stand: the AI's search for a
// reachable spot near a point.

#include <cstdint>

// Searches out from (x, z), whole units, along four arms in 16-unit steps (out to 112)
// for a point in the unit's own region: 1 with the point written back, else 0 with
// x and z unchanged.
int32_t Object_FindFreeSpot(int32_t row, int32_t* x, int32_t* z);
