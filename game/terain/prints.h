#pragma once
// Ground prints and night: footprints, tracks, scorch marks and dirt written into the
// 16-bit ground pixels. A block is shared by every cell that shows it, so the first print
// on a cell gives that cell its own copy of the block and the drawing shows the copy:
// a print shows only where it was made. The level's block map and block set stay as
// loaded. World point (x, z) lies on block pixel (x >> 1, z >> 1). Every print routine
// does nothing in an 8-bit level (Game.SmallCells).

#include <cstdint>

// Drops every cell's copy: the level's block map or block set was loaded or replaced.
void Terrain_ForgetPrints();
// The printed copy shown by block-map cell (x, z) of the running level, numbered from 1
// in copy; null (copy 0) while the cell shows its block.
const uint8_t* Terrain_PrintedPixels(int32_t x, int32_t z, int32_t& copy);
// How many cells have a printed copy.
int32_t Terrain_PrintedCount();
// Counts the changes to the pixels of the block set itself (another level, night); a
// print changes only its cell's copy.
uint32_t Terrain_BlockChanges();
// Counts one such change made outside this module (a block set replaced).
void Terrain_CountBlockChange();

// Halves every pixel of a 16-bit block set and of the printed copies (night), once per
// mission.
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
