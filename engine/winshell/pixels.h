#pragma once
// Pixel conversions of the display: the 64K-entry tables built from a surface's
// channel masks, the row copiers of the display switch and the copy modes that
// put a portal's pixels on the screen. Pure functions on caller-owned memory.

#include <array>
#include <cstdint>
#include <span>

constexpr int kConvTableSize = 65536;
using ConvTable16 = std::span<uint16_t, kConvTableSize>;
using ConvTable8 = std::span<uint8_t, kConvTableSize>;

// Zero bits below the mask's lowest one bit (at most 16) and the run of ones from
// there (at most 16); a zero mask gives shift 16, width 0.
void DDraw_MaskShiftWidth(uint32_t mask, int32_t* shift, int32_t* width);
// value >> n for n > 0, value << -n for n < 0.
int32_t DDraw_ShiftComponent(int32_t value, int32_t n);
// RGB565 to 3-3-2 colour bytes.
void DDraw_BuildTable8(ConvTable8 table);
// RGB565 to the 16-bit layout of the three masks.
void DDraw_BuildFormatTable(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, ConvTable16 table);
// RGB555 back to RGB565.
void DDraw_Build555Table(ConvTable16 table);
// `rows` rows of `rowBytes` bytes, each pointer stepping by its pitch.
void DDraw_CopyRows(const uint8_t* source, uint8_t* destination, int32_t sourcePitch, int32_t destinationPitch,
                    int32_t rowBytes, int32_t rows);
// 16-bit pixels through a table.
void DDraw_CopyRowsRemap(const uint8_t* source, uint8_t* destination, int32_t sourcePitch,
                         int32_t destinationPitch, int32_t width, int32_t height, const uint16_t* table);

// The copy modes of the portal display, by source depth and destination format.
enum class CopyMode : int32_t {
    Pal8ToTable8 = 0,   // 8-bit table[palette[s]]
    Pal8ToRemap = 1,    // remap[palette[s]]
    Pal8To565 = 2,      // palette[s]
    Pal8ToBGR24 = 3,    // 24-bit from palette[s]
    To332 = 4,          // 8-bit table[s]
    Remap = 5,          // remap[s]
    Straight = 6,       // s
    ToBGR24 = 7,        // 24-bit from s
};

// Bytes a destination pixel takes in a mode.
int32_t WPortal_DestinationBytes(CopyMode mode);
int32_t WPortal_SourceBytes(CopyMode mode);

// Three bytes blue, green, red from an RGB565 pixel: each channel's top five bits
// at the top of its byte.
inline void WPortal_ToBGR24(uint16_t s, uint8_t* out)
{
    out[0] = static_cast<uint8_t>((s & 0x1F) << 3);
    out[1] = static_cast<uint8_t>(((s >> 6) & 0x1F) << 3);
    out[2] = static_cast<uint8_t>(((s >> 11) & 0x1F) << 3);
}

// The tables a copy may read: the portal's 256-entry RGB565 palette, the 16-bit
// remap and the 8-bit table. Only those its mode names need be given.
struct CopyTables {
    const uint16_t* palette = nullptr;
    const uint16_t* remap = nullptr;
    const uint8_t* table8 = nullptr;
};

// A source area placed on a screen, clipped to it.
struct CopyRect {
    int32_t sourceX = 0, sourceY = 0;        // first pixel and row of the source taken
    int32_t destinationX = 0, destinationY = 0;
    int32_t width = 0, height = 0;
};
// Clips a width x height area placed at (x, y) to a screen of the given size; false
// when nothing of it is on the screen.
bool WPortal_Clip(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight,
                  CopyRect* out);

// Copies width x height pixels by the mode; strides and pitches in bytes.
void WPortal_CopyRows(CopyMode mode, const uint8_t* source, int32_t sourceStride, uint8_t* destination,
                      int32_t destinationPitch, int32_t width, int32_t height, const CopyTables& tables);
// An area of 16-bit pixels (320 x 240 for the doubled screen) shown twice its size:
// each pixel (through the table when given) twice in a row on two rows.
void WPortal_CopyDouble(const uint8_t* source, int32_t sourceStride, uint8_t* destination,
                        int32_t destinationPitch, int32_t width, int32_t height, const uint16_t* table);
