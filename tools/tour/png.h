#pragma once
// A PNG of 24-bit pixels, its image data in stored (uncompressed) deflate blocks:
// any viewer reads it, and it needs no compression library.

#include <cstdint>
#include <span>
#include <vector>

namespace tour {

// rgb holds width * height pixels of three bytes, rows top-down.
std::vector<uint8_t> PngImage(int32_t width, int32_t height, std::span<const uint8_t> rgb);

}  // namespace tour
