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
