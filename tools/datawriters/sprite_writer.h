#pragma once
// Sprite files for tests and tools: RAW and ST2 frames of palettised ("256 ") or
// RGB565 ("64K ") pixels, point chunks, multi-frame files with an index, and the
// in-memory image form (length word + file bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

enum class SpriteColour { Pal8, Rgb565 };

// One span of an ST2 row: transparent pixels in front, then stored pixels.
struct SpriteSpan {
    uint32_t skipPixels = 0;
    std::vector<uint16_t> pixels;   // indices (Pal8) or RGB565 words
};
using SpriteSpanRow = std::vector<SpriteSpan>;

struct SpritePoint {
    std::string tag;   // "ORGN", "FIRE", "ANIM", ...
    int32_t x = 0;
    int32_t y = 0;
};

struct SpriteFrame {
    SpriteColour colour = SpriteColour::Rgb565;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;    // width x height, rows from the top
    bool st2 = false;                // pack into spans (the engine packer's rule, key 0)
    std::vector<SpritePoint> points;   // written after the image chunk
    std::vector<SpritePoint> pointsBefore;   // written before it
};

// A "RAW " chunk of the pixels.
std::vector<uint8_t> SpriteRawChunk(SpriteColour colour, int32_t width, int32_t height,
                                    const std::vector<uint16_t>& pixels);
// An "ST2 " chunk of the given rows (skips written in the colour's unit).
std::vector<uint8_t> SpriteSt2Chunk(SpriteColour colour, int32_t width, int32_t height,
                                    const std::vector<SpriteSpanRow>& rows);
// The rows the engine's packer makes of the pixels with the key colour.
std::vector<SpriteSpanRow> SpritePackRows(int32_t width, int32_t height, const std::vector<uint16_t>& pixels,
                                          uint16_t key = 0);
std::vector<uint8_t> SpritePointChunk(const SpritePoint& point);
// The chunks of one frame (no length word).
std::vector<uint8_t> SpriteFrameChunks(const SpriteFrame& frame);
// A file: one frame as its bare chunks, several behind an "INDX" chunk.
std::vector<uint8_t> SpriteFile(const std::vector<SpriteFrame>& frames);
// A file of frames given as their chunk bytes (one: bare, several: indexed).
std::vector<uint8_t> SpriteFileOfChunks(const std::vector<std::vector<uint8_t>>& frames);
// A font: frame c is a width x height box of RGB565 pixels of the value c, packed into
// spans when st2 (frame 0 then holds no pixel).
std::vector<uint8_t> SpriteBoxFont(int32_t width, int32_t height, int32_t frames = 128, bool st2 = false);
// The in-memory image: u32 file length, then the file.
std::vector<uint8_t> SpriteImage(const std::vector<uint8_t>& file);

}  // namespace datawriters
