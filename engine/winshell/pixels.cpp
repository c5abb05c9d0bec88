/*
 * Builds lookup tables for 16-bit pixel formats and copies rows of pixels through them, so the
 * channel arithmetic of a remap is done once per table and not per pixel. The raw source pixel is
 * the index into a table, which is why each one has 65536 entries. The copy by mode pairs a small
 * per-pixel operation with one shared row walker, and hands plain and remapped 16-bit copies to
 * the DDraw copiers. No copier checks bounds: the caller clips first and offsets its pointers by
 * the resulting rectangle.
 */
#include "engine/winshell/pixels.h"

#include <cstring>

namespace {

inline uint16_t Load16(const uint8_t* p)
{
    // Going through memcpy keeps the access defined at odd addresses and on plain byte buffers.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// One loop per mode, so the inner loops carry no mode test.
template <class Pixel>
void Rows(const uint8_t* source, int32_t sourceStride, uint8_t* destination, int32_t destinationPitch, int32_t width,
          int32_t height, int32_t sourceBytes, int32_t destinationBytes, Pixel pixel)
{
    for (int32_t row = 0; row < height; ++row) {
        // Each row starts afresh from the base, so padding between the pixels and the pitch is
        // skipped. The product is taken in pointer width, where a large row times pitch does not
        // overflow 32 bits.
        const uint8_t* s = source + static_cast<intptr_t>(row) * sourceStride;
        uint8_t* d = destination + static_cast<intptr_t>(row) * destinationPitch;
        for (int32_t i = 0; i < width; ++i) {
            pixel(s, d);
            s += sourceBytes;
            d += destinationBytes;
        }
    }
}

}  // namespace

// Counts up to the lowest set bit, then along the run of ones: 0x07E0 gives shift 5, width 6. The
// search stops at bit 16, so a mask starting above that reads like an empty one. Either output may
// be null.
void DDraw_MaskShiftWidth(uint32_t mask, int32_t* shift, int32_t* width)
{
    int32_t s = 0;
    while (s < 16 && !(mask & (1u << s)))
        ++s;
    int32_t w = 0;
    while (w < 16 && s + w < 32 && (mask & (1u << (s + w))))
        ++w;
    if (shift) *shift = s;
    if (width) *width = w;
}

int32_t DDraw_ShiftComponent(int32_t value, int32_t n)
{
    if (n > 0)
        return value >> n;
    // The shift goes through unsigned, so bits reaching the sign position stay defined.
    if (n < 0)
        return static_cast<int32_t>(static_cast<uint32_t>(value) << -n);
    return value;
}

void DDraw_BuildTable8(ConvTable8 table)
{
    // Keeps the top three bits of red and green and the top two of blue: pure green 0x07E0 becomes
    // 0x1C.
    for (uint32_t i = 0; i < kConvTableSize; ++i)
        table[i] = static_cast<uint8_t>((((i >> 13) & 7) << 5) | (((i >> 8) & 7) << 2) | ((i >> 3) & 3));
}

void DDraw_BuildFormatTable(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, ConvTable16 table)
{
    int32_t rs, rw, gs, gw, bs, bw;
    DDraw_MaskShiftWidth(redMask, &rs, &rw);
    DDraw_MaskShiftWidth(greenMask, &gs, &gw);
    DDraw_MaskShiftWidth(blueMask, &bs, &bw);
    // Each channel is narrowed or widened from its 565 width to its mask's width, then moved into
    // place. With masks 0x7C00, 0x03E0 and 0x001F green loses its lowest bit, so 0x07E0 becomes
    // 0x03E0. Widened channels get zeros in their low bits.
    for (uint32_t i = 0; i < kConvTableSize; ++i) {
        const auto r = static_cast<int32_t>((i >> 11) & 0x1F);
        const auto g = static_cast<int32_t>((i >> 5) & 0x3F);
        const auto b = static_cast<int32_t>(i & 0x1F);
        // A shift of 16 (empty mask) puts the channel out of the 16-bit entry.
        const uint32_t v = (static_cast<uint32_t>(DDraw_ShiftComponent(r, 5 - rw)) << rs) |
                           (static_cast<uint32_t>(DDraw_ShiftComponent(g, 6 - gw)) << gs) |
                           (static_cast<uint32_t>(DDraw_ShiftComponent(b, 5 - bw)) << bs);
        table[i] = static_cast<uint16_t>(v);
    }
}

void DDraw_Build555Table(ConvTable16 table)
{
    // Red and green move up one bit and the new lowest green bit stays 0, so 0x7FFF becomes
    // 0xFFDF. The mask drops the index's unused top bit.
    for (uint32_t i = 0; i < kConvTableSize; ++i)
        table[i] = static_cast<uint16_t>((((i >> 5) << 6) & 0xFFFF) | (i & 0x1F));
}

void DDraw_CopyRows(const uint8_t* source, uint8_t* destination, int32_t sourcePitch, int32_t destinationPitch,
                    int32_t rowBytes, int32_t rows)
{
    // The two areas must not overlap, as memcpy requires, and rowBytes must not be negative, as it
    // is converted to size_t.
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(destination + static_cast<intptr_t>(r) * destinationPitch,
                    source + static_cast<intptr_t>(r) * sourcePitch, static_cast<size_t>(rowBytes));
}

void DDraw_CopyRowsRemap(const uint8_t* source, uint8_t* destination, int32_t sourcePitch,
                         int32_t destinationPitch, int32_t width, int32_t height, const uint16_t* table)
{
    Rows(source, sourcePitch, destination, destinationPitch, width, height, 2, 2,
         [table](const uint8_t* s, uint8_t* d) { Store16(d, table[Load16(s)]); });
}

int32_t WPortal_DestinationBytes(CopyMode mode)
{
    switch (mode) {
    case CopyMode::Pal8ToTable8:
    case CopyMode::To332: return 1;
    case CopyMode::Pal8ToBGR24:
    case CopyMode::ToBGR24: return 3;
    default: return 2;
    }
}

int32_t WPortal_SourceBytes(CopyMode mode)
{
    // Relies on the enum's order: the palette modes hold the values 0 to 3, so a new one must not
    // be added after them.
    return static_cast<int32_t>(mode) < 4 ? 1 : 2;
}

bool WPortal_Clip(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight,
                  CopyRect* out)
{
    CopyRect r;
    r.width = width;
    r.height = height;
    r.destinationX = x;
    r.destinationY = y;
    // An area hanging off the left or top loses that part: x = -10 with width 100 gives sourceX
    // 10, width 90, destinationX 0.
    if (x < 0) {
        r.sourceX = -x;
        r.width += x;
        r.destinationX = 0;
    }
    if (y < 0) {
        r.sourceY = -y;
        r.height += y;
        r.destinationY = 0;
    }
    // Runs after the left and top cuts because it needs the final destination position: at 600 on
    // a 640 screen, a width of 100 becomes 40.
    if (r.destinationX + r.width > screenWidth)
        r.width = screenWidth - r.destinationX;
    if (r.destinationY + r.height > screenHeight)
        r.height = screenHeight - r.destinationY;
    // An area wholly outside ends with a zero or negative size here, and out is left untouched.
    if (r.width <= 0 || r.height <= 0)
        return false;
    if (out)
        *out = r;
    return true;
}

void WPortal_CopyRows(CopyMode mode, const uint8_t* source, int32_t sourceStride, uint8_t* destination,
                      int32_t destinationPitch, int32_t width, int32_t height, const CopyTables& t)
{
    const int32_t sb = WPortal_SourceBytes(mode);
    const int32_t db = WPortal_DestinationBytes(mode);
    const uint16_t* pal = t.palette;
    const uint16_t* remap = t.remap;
    const uint8_t* table8 = t.table8;
    // Only the tables the chosen mode reads are dereferenced, so the others may stay null.
    switch (mode) {
    case CopyMode::Pal8ToTable8:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [=](const uint8_t* s, uint8_t* d) { *d = table8[pal[*s]]; });
        break;
    case CopyMode::Pal8ToRemap:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [=](const uint8_t* s, uint8_t* d) { Store16(d, remap[pal[*s]]); });
        break;
    case CopyMode::Pal8To565:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [=](const uint8_t* s, uint8_t* d) { Store16(d, pal[*s]); });
        break;
    case CopyMode::Pal8ToBGR24:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [=](const uint8_t* s, uint8_t* d) { WPortal_ToBGR24(pal[*s], d); });
        break;
    case CopyMode::To332:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [=](const uint8_t* s, uint8_t* d) { *d = table8[Load16(s)]; });
        break;
    case CopyMode::Remap:
        DDraw_CopyRowsRemap(source, destination, sourceStride, destinationPitch, width, height, remap);
        break;
    case CopyMode::Straight:
        // This copier counts bytes, not pixels, hence the doubled width.
        DDraw_CopyRows(source, destination, sourceStride, destinationPitch, width * 2, height);
        break;
    case CopyMode::ToBGR24:
        Rows(source, sourceStride, destination, destinationPitch, width, height, sb, db,
             [](const uint8_t* s, uint8_t* d) { WPortal_ToBGR24(Load16(s), d); });
        break;
    }
}

void WPortal_CopyDouble(const uint8_t* source, int32_t sourceStride, uint8_t* destination,
                        int32_t destinationPitch, int32_t width, int32_t height, const uint16_t* table)
{
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = source + static_cast<intptr_t>(row) * sourceStride;
        // Source row n fills destination rows 2n and 2n + 1, so the destination needs twice the
        // height and four bytes per source pixel in each row.
        uint8_t* d0 = destination + static_cast<intptr_t>(row) * 2 * destinationPitch;
        uint8_t* d1 = d0 + destinationPitch;
        for (int32_t i = 0; i < width; ++i) {
            uint16_t v = Load16(s + 2 * i);
            if (table)
                v = table[v];
            // Both halves hold the same pixel, so one 4-byte write stores it twice whatever the
            // byte order.
            const uint32_t pair = static_cast<uint32_t>(v) | (static_cast<uint32_t>(v) << 16);
            std::memcpy(d0 + 4 * i, &pair, 4);
            std::memcpy(d1 + 4 * i, &pair, 4);
        }
    }
}
