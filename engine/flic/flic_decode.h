#pragma once
// Flic chunk decoders: colour chunks into the flic's palette, picture chunks (word
// delta, line delta, byte run, copy, black) into a destination pixel block. They
// follow the published FLI/FLC chunk forms and the game's 16-bit (FLH) variants.
// No decoder reads past its chunk or writes outside the flic's rectangle.

#include <array>
#include <cstdint>
#include <span>

// Chunk types.
enum FlicChunkType : uint16_t {
    FLIC_COLOUR_256 = 4,
    FLIC_DELTA_FLC = 7,
    FLIC_COLOUR_64 = 11,
    FLIC_DELTA_FLI = 12,
    FLIC_BLACK = 13,
    FLIC_BYTE_RUN = 15,
    FLIC_COPY = 16,
    FLIC_BYTE_RUN_16 = 25,
    FLIC_DELTA_FLC_16 = 27,
    FLIC_SOUND = 0x5344,
    FLIC_RNC_FRAME = 0x5555,
    FLIC_FRAME = 0xF1FA,
};

constexpr uint16_t kFlicMagicSigned = 0x1234;
constexpr uint16_t kFlicMagic15 = 0xAF43;

// Output modes: 8-bit pixels unchanged into an 8-bit destination, or through the
// RGB565 table into a 16-bit one. 16-bit flics always write 16-bit pixels.
constexpr int16_t kFlicOutput8 = 0;
constexpr int16_t kFlicOutput16 = 4;

using FlicPalette = std::array<uint8_t, 768>;      // RGB triples, 0..63
using FlicPalette16 = std::array<uint16_t, 256>;   // RGB565 of each colour

// What the player hands the decoders for one frame.
struct FlicDecodeContext {
    int16_t depth = 8;
    uint16_t magic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t stride = 0;          // destination bytes per line
    int32_t destHeight = 0;
    int32_t width = 0;           // flic size in pixels
    int32_t height = 0;
    std::span<const uint8_t> chunk;   // the whole subchunk: u32 size, u16 type, data
    uint8_t* dest = nullptr;     // destination base; null: nothing is drawn
    int32_t destBytes = 0;       // bytes of the destination block
    int16_t outputMode = kFlicOutput16;
    FlicPalette* palette = nullptr;
    FlicPalette16* palette16 = nullptr;
};

extern FlicDecodeContext FlicDecode;

// 5-5-5 to RGB565: blue stays, green and red move up one bit.
constexpr uint16_t Flic_Pixel555To565(uint16_t p)
{
    return static_cast<uint16_t>((p & 0x1F) | ((p & 0xFFE0) << 1));
}

void Flic_BuildPalette16(const FlicPalette& palette, FlicPalette16& table);

// Hands the context's chunk to its decoder by type, depth and magic or mode; types
// the decoders do not know are ignored.
void Flic_DecodeChunkData(const FlicDecodeContext& c, uint16_t type);

void Flic_ColourChunk256(const FlicDecodeContext& c);
void Flic_ColourChunk64(const FlicDecodeContext& c);

void Flic_DeltaFlcChunk(const FlicDecodeContext& c);
void Flic_DeltaFliChunk(const FlicDecodeContext& c);
void Flic_ByteRunChunk(const FlicDecodeContext& c);
void Flic_CopyChunk(const FlicDecodeContext& c);
void Flic_BlackChunk(const FlicDecodeContext& c);

void Flic_DeltaFlcTo8(const FlicDecodeContext& c);
void Flic_DeltaFlcTo16(const FlicDecodeContext& c);
void Flic_DeltaFlc16(const FlicDecodeContext& c);
void Flic_DeltaFlc15(const FlicDecodeContext& c);
void Flic_DeltaFlc16Signed(const FlicDecodeContext& c);
void Flic_DeltaFliTo8(const FlicDecodeContext& c);
void Flic_DeltaFliTo16(const FlicDecodeContext& c);
void Flic_ByteRunTo8(const FlicDecodeContext& c);
void Flic_ByteRunTo16(const FlicDecodeContext& c);
void Flic_ByteRun16(const FlicDecodeContext& c);
void Flic_ByteRun15(const FlicDecodeContext& c);
void Flic_CopyTo8(const FlicDecodeContext& c);
void Flic_CopyTo16(const FlicDecodeContext& c);
void Flic_Copy16(const FlicDecodeContext& c);
void Flic_BlackTo8(const FlicDecodeContext& c);
void Flic_BlackTo16(const FlicDecodeContext& c);
