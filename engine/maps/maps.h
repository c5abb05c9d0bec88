#pragma once
// Tile maps: a grid of 16-bit cells, each naming one frame of a tile sprite, of which
// a rectangular window is drawn into the current portal.
//
// A map is a memory block, little-endian: 8 header bytes not used here, u32 width and
// u32 height in cells, then width x height cells row after row. A cell holds frame + 1
// in bits 0..13 (0: empty), bit 14 mirrors the tile, bit 15 flips it.

#include <cstdint>

#include "engine/memory/memory.h"

constexpr int32_t kMapCellsAt = 16;
constexpr uint16_t kMapFrameMask = 0x3FFF;
constexpr uint16_t kMapMirror = 0x4000;
constexpr uint16_t kMapFlip = 0x8000;

extern uint32_t MapPlotMode;   // plot-mode word added to every tile (1 at start)
extern int32_t MapNoClear;     // non-zero: empty cells leave the portal as it is

// 0 with the map's width and height; -1 (with a warning, outputs untouched) when the
// handle is not a map block.
int32_t Map_GetSpecs(MemHandle map, int32_t* width, int32_t* height);
// Draws `rows` x `columns` cells from (firstColumn, firstRow) with their top-left
// tile at (x, y); tiles are the size of the tile sprite's frame 0. Cells past the end
// of the map are empty; a window past the right edge runs on into the next row.
void Map_Draw(int32_t x, int32_t y, int32_t columns, int32_t rows, MemHandle map, int32_t tileSprite,
              int32_t firstColumn, int32_t firstRow);
void Map_SetPlotMode(uint32_t mode);
void Map_SetNoClear(int32_t flag);
void Map_Stub(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
