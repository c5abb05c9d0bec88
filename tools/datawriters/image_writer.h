#pragma once
// BMP, PCX and TGA pictures for tests and tools, built byte by byte so that a test can
// also lay out what a careless writer would (padded or cut rows, runs that cross a
// line, origins either way up).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace datawriters {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

void PutLE16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void PutLE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// A bottom-up BMP with a 40-byte information header. pixels: the picture's rows top
// first, width × bits / 8 bytes each; rows are padded to 4 bytes. palette: the colour
// table (8-bit pictures), stored blue, green, red, 0; coloursUsed -1 writes its size.
std::vector<uint8_t> BmpImage(int32_t width, int32_t height, int32_t bits, std::span<const uint8_t> pixels,
                              std::span<const Rgb> palette = {}, int64_t coloursUsed = -1);

// The 128-byte PCX header of a width × height picture.
std::vector<uint8_t> PcxHeader(int32_t width, int32_t height, int32_t planes, int32_t bytesPerLine, int32_t bits = 8);
// The standard run-length encoding of bytes (runs of at most 63, lone bytes below 192
// stored as they are), one call per plane of a scan line.
std::vector<uint8_t> PcxEncode(std::span<const uint8_t> bytes);
// A whole PCX: the header, each scan line (planes × bytesPerLine bytes, bytesPerLine =
// width rounded up to even) encoded plane by plane, then for one plane the byte 12 and
// the 256-entry palette. lines: the scan lines as stored, top first.
std::vector<uint8_t> PcxImage(int32_t width, int32_t height, int32_t planes, std::span<const uint8_t> lines,
                              std::span<const Rgb> palette = {});
// A 24-bit (three-plane) PCX of RGB565 pixels, rows from the top: the form in which
// pictures drawn in code are stored.
std::vector<uint8_t> PcxImageFrom565(int32_t width, int32_t height, std::span<const uint16_t> pixels);

struct TgaOptions {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 24;            // 8, 15, 16, 24 or 32
    bool topLeft = false;
    bool rle = false;
    bool greyscale = false;        // image type 3 / 11 for an 8-bit picture without a map
    std::vector<uint8_t> id;       // the ID field
    std::vector<Rgb> colourMap;    // written as 24-bit blue, green, red entries
    bool legacyMap = false;        // the map's size fields left 0 (256 entries follow)
    bool runsCrossRows = false;    // encode the picture as one stream instead of row by row
};
// pixels: the picture's rows top first, width × pixel bytes each.
std::vector<uint8_t> TgaImage(const TgaOptions& options, std::span<const uint8_t> pixels);

}  // namespace datawriters
