#pragma once
// Ground prints and night: footprints, tracks, scorch marks and dirt written straight
// into the 16-bit pixels of the loaded block set, so a print shows on every cell that
// uses the same block. World point (x, z) lies on block pixel (x >> 1, z >> 1). Every
// print routine does nothing in an 8-bit level (Game.SmallCells).

#include <cstdint>

// Halves every pixel of a 16-bit block set (night), once per mission.
void Terrain_DarkenBlocks();
// Darkens eight random pixels around (x, z) a little, down to a floor.
void Terrain_Scuff(int32_t unusedMap, int32_t x, int32_t z, int32_t unused);
// A 16-bit sprite averaged into the ground; direction 1 as drawn, 2 mirrored.
void Terrain_PrintFootprint(int32_t unusedMap, int32_t x, int32_t z, int32_t sprite, int32_t direction);
// The same for an 8-bit sprite through the palette slot (index 0 is empty).
void Terrain_PrintTracks(int32_t unusedMap, int32_t x, int32_t z, int32_t sprite, int32_t palette,
                         int32_t direction);
// A 16-bit sprite stamped at two thirds with its border bled a fifth into the ground.
void Terrain_PrintBlend(int32_t unusedMap, int32_t x, int32_t z, int32_t sprite, int32_t direction);
// A 16-bit sprite subtracted from the ground; nothing when x or z is 0.
void Terrain_PrintMark(int32_t unusedMap, int32_t x, int32_t z, int32_t sprite);
// The dirt pattern of a building type blended under a building whose corner is (x, z).
void Terrain_PrintFoundation(int32_t type, int32_t x, int32_t z);
