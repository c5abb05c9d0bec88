#pragma once
// Aircraft fly their legs straight: steering toward the leg's heading, the end of a
// leg, the landing on the pad they were sent to, and the spots they reserved.

#include <cstdint>

constexpr int32_t kPadHeading = 512;

// One tick of an aircraft: turn (-1, 0, 1) and thrust (0, 1); 0 when it landed in this
// tick, else 1. Null outputs are allowed.
int32_t Route_AirMove(int32_t row, int32_t* turn, int32_t* thrust);
// Writes the turn toward the pad heading, leaving turn as it is when the aircraft
// already points there; 1.
int32_t Route_AlignHeading(int32_t row, int32_t* turn, int32_t unused);
// Releases every spot the aircraft holds in the air route cache.
void Route_FreeAirSpot(int32_t row);
