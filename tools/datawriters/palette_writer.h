#pragma once
// Palette files ("PAL "): the tag, the table's byte count, the kind (16: RGB565), then
// the 256 colours as little-endian words.

#include <cstdint>
#include <vector>

namespace datawriters {

std::vector<uint8_t> PaletteFile16(const std::vector<uint16_t>& colours);

}  // namespace datawriters
