#pragma once
// Palette files for tests and tools: "PAL ", the colour bytes' size, the bits per
// colour (16: 256 RGB565 words, 24: 256 red, green, blue triples), then the colours.

#include <cstdint>
#include <vector>

namespace datawriters {

std::vector<uint8_t> PalFile(uint32_t bits, const std::vector<uint8_t>& colours, const char* magic = "PAL ");
// A 16-bit palette of 256 colours (missing ones black).
std::vector<uint8_t> PaletteFile16(const std::vector<uint16_t>& colours);

}  // namespace datawriters
