#pragma once
// Tile-map blocks for tests: 8 header bytes, u32 width, u32 height, then the 16-bit
// cells row after row.

#include <cstdint>
#include <vector>

namespace datawriters {

std::vector<uint8_t> TileMap(uint32_t width, uint32_t height, const std::vector<uint16_t>& cells);

}  // namespace datawriters
