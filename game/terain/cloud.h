#pragma once
// The cloud overlay's pieces: each clear overlay cell shows the piece that its covered
// neighbours choose, so the cloud's border looks soft.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kCloudBorderMask = 256;
constexpr size_t kCloudPieceByte = 2;   // of the 4 bytes per cell of CloudPieces

// Piece number by neighbour mask; entry 256 (a border cell) is the full cloud.
extern const std::array<int16_t, 257> CloudAutotileTable;

// Bits of the covered neighbours of an overlay cell (1 above, 2 right, 4 below, 8 left,
// 16 above left, 32 above right, 64 below right, 128 below left), the map's border
// counted as covered; 256 for a border cell.
int32_t Cloud_NeighbourMask(int32_t cellX, int32_t cellZ);
// Recomputes the piece of every overlay cell from the cloud grid.
void Cloud_RetileAll();

// Sets the rectangle of (2 halfWidth - 1) x (2 halfHeight - 1) overlay cells around
// (cellX, cellZ) covered (value 1) or clear (any other value) within the cloud rows,
// and recomputes the pieces around it.
void Cloud_SetRect(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight, int32_t value);
void Cloud_Reveal(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight);
void Cloud_Cover(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight);
// One cell and the pieces of its 3 x 3 neighbourhood; nothing outside the grid.
void Cloud_SetCell(int32_t cellX, int32_t cellZ, int32_t value);
// The whole grid covered (1) or clear (any other value), every piece recomputed.
void Cloud_Fill(int32_t value);
// 1 when the overlay cell of world point (x, z) is covered; 0 when clear or outside.
int32_t Cloud_IsCovered(int32_t x, int32_t z);

// Draws a window of overlay cells into the current portal (the two handles are not
// used): covered cells and cells off the grid with the fill, clear cells with their
// edge piece.
void Cloud_Draw(int32_t px, int32_t py, int32_t columns, int32_t rows, int32_t unusedMap, int32_t unusedSet,
                int32_t cellX, int32_t cellZ, int32_t zoom);
// Advances the drift and draws the overlay over the main view into the current portal.
void View_DrawClouds(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom);
// Fetches the piece images again and, every second call, flickers one animation slot
// to its next fill variant. The flicker draws from a generator of its own, so the
// game's random sequence (and with it a replay) does not depend on drawing.
void Cloud_Animate();
// Reseeds the flicker's generator (tests).
void Cloud_SeedAnimation(uint32_t seed);
