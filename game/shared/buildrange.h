#pragma once
// Where new buildings and static defences may stand: within reach of the side's power
// plant, with spare power, and (for defences) near a building of their own race.

#include <cstdint>

// 1 when the named thing may stand at world point (x, z) for the player, else 0.
int32_t Build_InRange(const char* name, int32_t x, int32_t z, int32_t player);
// The same, for the computer player's script.
int32_t Build_InRangeAt(const char* name, int32_t x, int32_t z, int32_t player);
// 1 when a building of the player's race lies within the cost entry's link range of
// (x, z). The player is passed twice, as callers do.
int32_t Build_LinkInRange(int32_t player, int32_t entry, int32_t x, int32_t z, int32_t samePlayer);
// The desktop's test of the defence or unit being placed at the pointer (cost entry):
// 1 in range or for anything but a static defence; 0 out of range, and on odd frames the
// out-of-range warning blinks at the pointer.
int32_t Build_PlacementInRange(int32_t entry);
