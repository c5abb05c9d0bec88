#pragma once
// Terrain drawing: one 32 x 32 block per block-map cell copied into the current portal
// by a table of fixed-size block plotters, one per source kind, orientation and tile
// size, so that the drawing loop only picks a routine per cell.

#include <array>
#include <cstdint>

#include "engine/memory/memory.h"

// A plotter maps its square source onto a tile of its size whose top-left pixel is at
// `destination`, rows PlotStride bytes apart; black-tile plotters ignore the source.
using BlockPlotter = void (*)(const uint8_t* source, uint8_t* destination);

constexpr int32_t kBlockPlotterRows = 32;
constexpr int32_t kBlockPlotterSlots = 10;   // slot s draws tiles of 64 >> s pixels

// Rows of the table by source and orientation (as stored, left to right, top to
// bottom, both: +0, +2, +4, +6 for 8-bit blocks, +0, +4, +8, +12 for 16-bit ones).
enum BlockPlotterRow : int32_t {
    kPlot8Bit = 0,
    kPlot8BitBlack = 1,
    kPlot16Bit = 16,
    kPlot16BitBlack = 17,
    kPlotCloudFill = 18,
    kPlotCloudEdge = 19,
};

extern const std::array<std::array<BlockPlotter, kBlockPlotterSlots>, kBlockPlotterRows> BlockPlotterTable;

// Row stride in bytes of the portal being drawn; set before any plotter runs.
extern int32_t PlotStride;

// Draws columns x rows block-map cells from cell (cellX, cellZ) (64-unit cells) into the
// current portal, the first tile's top-left corner on pixel (px, py). Cells off the map
// or without a block are black. Tiles are clipped to the portal's pixel block.
void Terrain_Draw(int32_t px, int32_t py, int32_t columns, int32_t rows, MemHandle blockMap, MemHandle blockSet,
                  int32_t cellX, int32_t cellZ, int32_t zoom);

// The window of the main view around a world centre: the arguments of Terrain_Draw and
// of Cloud_Draw.
struct TerrainWindow {
    int32_t px, py, columns, rows, cellX, cellZ;
};
TerrainWindow View_MapWindow(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom);

// The ground of the main view (width x height pixels around the world centre) into the
// current portal, which the caller selects (the main view portal).
void View_DrawMap(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom);

// The ground of a viewport window into the given portal around a centre that the
// caller has already clamped to the map.
void Viewport_DrawTerrain(int32_t portal, int32_t x, int32_t z, int32_t width, int32_t height, int32_t zoom);
// The same with the centre clamped for a panel window, one row more, and the objects of
// the 160 x 100 window around the clamped centre drawn over it.
void Viewport_DrawMap(int32_t portal, int32_t x, int32_t z, int32_t width, int32_t height, int32_t zoom);
// Clamps the centre of a 160 by 100 panel window to the map at the zoom: margins
// (80 << zoom) + 64 across and (50 << zoom) + 64 down.
void Viewport_ClampCentre(int32_t* x, int32_t* z, int32_t zoom);

// ---- shared with the cloud overlay

// The current portal's pixel block as tiles are drawn into it.
struct TileTarget {
    uint8_t* base = nullptr;
    int64_t bytes = 0;
    int32_t stride = 0;
};
// The current portal when it is a 16-bit portal with pixels; false otherwise.
bool Terrain_TileTarget(TileTarget& target);
// Runs the plotter for a tile of tile x tile pixels whose top-left pixel is `offset`
// bytes into the block: straight when the tile lies whole inside it, else through a
// scratch tile of which only the pixels inside the block are copied back. PlotStride
// must hold target.stride.
void Terrain_PlotTile(const TileTarget& target, BlockPlotter plotter, const uint8_t* source, int64_t offset,
                      int32_t tile);
