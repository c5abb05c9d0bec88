// ZSoft PCX: 8-bit one-plane pictures with a 256-colour palette at the end of the file
// and 8-bit three-plane (24-bit) pictures, run-length encoded; and the writer.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/file/image_internal.h"
#include "engine/maths/bytes.h"

using namespace image_detail;

namespace {

constexpr int32_t kPcxHeader = 128;
// 256 colours of three bytes each.
constexpr int32_t kPcxPalette = 768;
constexpr int32_t kPcxReadBuffer = 32768;

// The decoder reads through one buffer, refilled as it runs dry; a run may carry on
// into the next scan line.
struct PcxDecoderRecord {
    std::array<uint8_t, kPcxReadBuffer> buffer{};
    int32_t filled = 0;
    int32_t position = 0;
    int32_t runLeft = 0;
    uint8_t runValue = 0;
};
// The one decoder state for all PCX reads, so two pictures cannot be decoded in turns. PCX_Read
// resets its counters before the first line; runValue needs no reset because it is used only while
// runLeft is above 0.
PcxDecoderRecord PcxDecoder;

struct PcxHeader {
    int32_t bits = 0;
    int32_t planes = 0;
    // Of one plane; it can be larger than width when the lines are padded.
    int32_t bytesPerLine = 0;
    int32_t width = 0;
    int32_t height = 0;
};

bool ReadPcxHeader(const PictureFile& f, PcxHeader& p)
{
    uint8_t h[kPcxHeader];
    if (!f.ReadHeader(h, kPcxHeader)) {
        ImageError = kImageTruncated;
        return false;
    }
    p.bits = h[3];
    p.planes = h[65];
    p.bytesPerLine = Bytes_GetLe<uint16_t>(h + 66);
    p.width = Bytes_GetLe<uint16_t>(h + 8) - Bytes_GetLe<uint16_t>(h + 4) + 1;
    p.height = Bytes_GetLe<uint16_t>(h + 10) - Bytes_GetLe<uint16_t>(h + 6) + 1;
    return true;
}

bool NextByte(const PictureFile& file, uint8_t& byte)
{
    PcxDecoderRecord& d = PcxDecoder;
    // Refills once every buffered byte is used. At the end of the file filled is 0 or less, so a
    // further call tries to read again and does not hand out old bytes.
    if (d.position >= d.filled) {
        d.filled = file.Read(d.buffer.data(), kPcxReadBuffer);
        d.position = 0;
        if (d.filled <= 0)
            return false;
    }
    byte = d.buffer[static_cast<size_t>(d.position++)];
    return true;
}

// Fills one scan line of length bytes; false when the data ends first.
bool PCX_DecodeLine(const PictureFile& file, uint8_t* line, int32_t length)
{
    PcxDecoderRecord& d = PcxDecoder;
    int32_t filled = 0;
    while (filled < length) {
        if (d.runLeft > 0) {
            // A run is cut at the end of the line and the rest kept: with 4 bytes left to fill, a
            // run of 10 puts 4 here and leaves 6 to open the next line.
            const int32_t n = std::min(d.runLeft, length - filled);
            std::memset(line + filled, d.runValue, static_cast<size_t>(n));
            filled += n;
            d.runLeft -= n;
            continue;
        }
        uint8_t b = 0;
        if (!NextByte(file, b))
            return false;
        // The two top bits mark a count, held in the low six: 197 means the next byte repeated 197
        // - 192 = 5 times. A count of 0 stores nothing and the loop goes on.
        if (b >= 192) {
            if (!NextByte(file, d.runValue))
                return false;
            d.runLeft = b & 0x3F;
        } else {
            line[filled++] = b;
        }
    }
    return true;
}

// A decoded line into a destination row of at most count RGB565 pixels. Planes are
// bytesPerLine apart in the line.
void PCX_ConvertLine(const uint8_t* line, const PcxHeader& p, int32_t count, const uint8_t* palette, uint8_t* out)
{
    for (int32_t i = 0; i < count; ++i) {
        uint16_t v;
        if (p.planes == 3) {
            // With 320 bytes per line, pixel 10 takes its red from byte 10, green from 330 and
            // blue from 650.
            v = Pack565(line[i], line[i + p.bytesPerLine], line[i + 2 * p.bytesPerLine]);
        } else {
            // Three bytes a colour, so index 7 starts at byte 21. The palette must be present for
            // one-plane pictures; PCX_Read sees to that.
            const uint8_t* e = palette + line[i] * 3;
            v = Pack565(e[0], e[1], e[2]);
        }
        Bytes_PutLe<uint16_t>(out + i * 2, v);
    }
}

int64_t FormatRowBytes(int32_t format, int32_t width, const PcxHeader& p)
{
    switch (format) {
    case kImageFormat8: return width;
    case kImageFormat24: return int64_t{width} * 3;
    case kImageFormat565: return int64_t{width} * 2;
    // A 24-bit file has 8 × 3 / 8 = 3 bytes a pixel, an 8-bit one 1.
    case kImageFormatAsFile: return int64_t{width} * (p.bits * p.planes / 8);
    default: return -1;
    }
}

}  // namespace

namespace image_detail {

LoadResult PCX_Read(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags,
                    MemHandle destination)
{
    LoadResult result;
    const PictureFile f(name);
    if (!OpenPicture(f))
        return result;
    PcxHeader p;
    if (!ReadPcxHeader(f, p))
        return result;
    if (p.bits != 8 || (p.planes != 1 && p.planes != 3))
        return result;
    const bool keep = (flags & kImageKeepStored) != 0;
    const int64_t rowBytes = FormatRowBytes(format, width, p);
    if (rowBytes < 0)
        return result;

    MemHandle palette = -1;
    if (p.planes == 1) {
        // Below 128 + 768 = 896 bytes the palette, counted back from the end of the file, would
        // overlap the header.
        if (f.Length() < kPcxHeader + kPcxPalette) {
            ImageError = kImageTruncated;
            return result;
        }
        palette = AllocBlock(kPcxPalette);
        if (palette < 0)
            return result;
        f.ReadAt(f.Length() - kPcxPalette, Mem_GetAddress(palette), kPcxPalette);
    }
    const int32_t lineBytes = p.planes * p.bytesPerLine;
    // The extra four bytes a plane also keep the request above 0 when the header gives 0 bytes per
    // line, a size AllocBlock would refuse.
    MemHandle line = AllocBlock(int64_t{p.planes} * (p.bytesPerLine + 4));
    if (line < 0) {
        FreeBlock(palette);
        return result;
    }

    // The addresses used for decoding are taken only now that both blocks exist, so none is held
    // across an AllocBlock call. Both blocks must be freed on the way out from here on.
    const Destination dest = DestinationOf(destination, rowBytes, height);
    if (!dest.base) {
        FreeBlock(line);
        FreeBlock(palette);
        return result;
    }
    const uint8_t* colours = palette >= 0 ? Mem_GetAddress(palette) : nullptr;
    uint8_t* scan = Mem_GetAddress(line);
    PcxDecoder.filled = PcxDecoder.position = PcxDecoder.runLeft = 0;
    // Reading the palette moved the position to the end of the file, so it has to go back to the
    // first coded byte.
    f.Seek(kPcxHeader);
    // Corners in the wrong order give a width of 0 or less, and then no row is decoded.
    const int32_t rows = p.width > 0 ? std::min(p.height, dest.rows) : 0;
    const int32_t pixels = std::min({p.width, p.bytesPerLine, width});
    for (int32_t y = 0; y < rows; ++y) {
        // Rows decoded before the data ran out stay in the destination, but the call as a whole
        // fails.
        if (!PCX_DecodeLine(f, scan, lineBytes)) {
            ImageError = kImageTruncated;
            break;
        }
        uint8_t* out = dest.base + int64_t{y} * dest.rowBytes;
        if (keep) {
            // The smallest limit wins: a one-plane picture 300 wide with 300 bytes per line,
            // copied into rows of 320 bytes, moves 300 bytes and leaves the last 20 as they were.
            const int64_t n = std::min<int64_t>({int64_t{p.planes} * std::min(p.width, width), lineBytes, dest.rowBytes});
            std::memcpy(out, scan, static_cast<size_t>(n));
        } else if (pixels > 0) {
            // Each converted pixel takes two bytes, so a row of 320 bytes gets at most 160 pixels
            // whichever format was asked for.
            PCX_ConvertLine(scan, p, static_cast<int32_t>(std::min<int64_t>(pixels, dest.rowBytes / 2)), colours, out);
        }
    }
    FreeBlock(line);
    // OpenPicture cleared ImageError, so a non-zero value here comes from a line cut short, and
    // the palette must not reach the caller.
    if (ImageError != 0) {
        FreeBlock(palette);
        return result;
    }
    return Succeeded(palette, keep);
}

}  // namespace image_detail

MemHandle PCX_LoadPalette(const char* name)
{
    const PictureFile f(name);
    if (!OpenPicture(f))
        return -1;
    PcxHeader p;
    if (!ReadPcxHeader(f, p) || p.planes != 1 || p.bits != 8)
        return -1;
    if (f.Length() < kPcxHeader + kPcxPalette) {
        ImageError = kImageTruncated;
        return -1;
    }
    const MemHandle palette = AllocBlock(kPcxPalette);
    if (palette < 0)
        return -1;
    // The length check above keeps this offset at or past the end of the header.
    f.ReadAt(f.Length() - kPcxPalette, Mem_GetAddress(palette), kPcxPalette);
    return palette;
}

// ---------------------------------------------------------------- writer

int32_t PCX_EncodeLine(const uint8_t* line, int32_t length, uint8_t* out)
{
    int32_t written = 0;
    int32_t i = 0;
    while (i < length) {
        const uint8_t value = line[i];
        int32_t run = 1;
        // A run stops at 63 because the count has six bits and 192 + 63 = 255 fills the byte. 100
        // equal bytes become runs of 63 and 37.
        while (i + run < length && run < 63 && line[i + run] == value)
            ++run;
        // A single byte of 192 or more still needs a count, or the decoder would take it for one.
        // The bytes 5, 5, 5, 200 become 195, 5, 193, 200.
        if (run == 1 && value < 192) {
            out[written++] = value;
        } else {
            out[written++] = static_cast<uint8_t>(192 + run);
            out[written++] = value;
        }
        i += run;
    }
    return written;
}

int32_t PCX_PutRunCount(int32_t count, int32_t value, YRL_File* file)
{
    // A count of 3 with value 7 writes 195, 7; a count of 0 writes 193, 200 for value 200 but just
    // 50 for value 50. The count must not exceed 63 to fit its byte.
    if (count != 0)
        File_PutChar(192 + count, file);
    else if ((value & 0xFF) >= 192)
        File_PutChar(193, file);
    return File_PutChar(value, file);
}

namespace {

// A source row of RGB565 pixels into three planes of evenWidth bytes; an odd width's
// last byte of each plane is 0.
void PCX_SplitRow(const uint8_t* row, int32_t width, int32_t evenWidth, uint8_t* planes)
{
    // Clearing all three planes first gives the padding byte of an odd width its 0.
    std::memset(planes, 0, static_cast<size_t>(evenWidth) * 3);
    for (int32_t i = 0; i < width; ++i) {
        const uint16_t pixel = Bytes_GetLe<uint16_t>(row + i * 2);
        // The colour bits move to the top of each byte, so full red becomes 31 × 8 = 248. Pack565
        // drops the empty low bits again, and a saved pixel reads back unchanged.
        planes[i] = static_cast<uint8_t>((pixel >> 11) << 3);
        planes[evenWidth + i] = static_cast<uint8_t>((pixel & 0x7E0) >> 3);
        planes[2 * evenWidth + i] = static_cast<uint8_t>((pixel & 0x1F) << 3);
    }
}

}  // namespace

int32_t PCX_Save(const char* name, int32_t format, int32_t width, int32_t height, MemHandle source)
{
    ImageError = 0;
    // The header stores both sizes in 16-bit fields.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return -1;
    // Lines are padded to an even length: 321 becomes 322, while 320 stays.
    const int32_t evenWidth = width + (width & 1);
    // The plane buffer, then room for one encoded plane (at most two bytes a byte).
    MemHandle planes = AllocBlock(int64_t{evenWidth} * 4 + int64_t{evenWidth} * 2);
    if (planes < 0) {
        // Replaces the general kImageNoMemory that AllocBlock has just set.
        ImageError = kImageNoPlaneBuffer;
        return -1;
    }
    // Checked before File_Open creates the file, so an unusable source leaves no file behind. A
    // 320 × 200 picture needs 128000 bytes; the product is taken in 64 bits.
    if (format == 3 && (source < 0 || Mem_BlockSize(source) < int64_t{width} * height * 2 || !Mem_GetAddress(source))) {
        FreeBlock(planes);
        return -1;
    }
    YRL_File* file = name ? File_Open(name, "wb") : nullptr;
    if (!file) {
        ImageError = kImageCannotCreate;
        FreeBlock(planes);
        return -1;
    }
    uint8_t h[kPcxHeader] = {};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // The corner is inclusive, so 320 is stored as 319; the first corner stays 0, 0 from the
    // cleared header.
    Bytes_PutLe<uint16_t>(h + 8, static_cast<uint32_t>(width - 1));
    Bytes_PutLe<uint16_t>(h + 10, static_cast<uint32_t>(height - 1));
    Bytes_PutLe<uint16_t>(h + 12, static_cast<uint32_t>(width));
    Bytes_PutLe<uint16_t>(h + 14, static_cast<uint32_t>(height));
    if (format == 0) {
        h[65] = 1;
        Bytes_PutLe<uint16_t>(h + 66, static_cast<uint32_t>(evenWidth));
    } else if (format == 1) {
        h[65] = 4;
        Bytes_PutLe<uint16_t>(h + 66, static_cast<uint32_t>(width / 4));
    } else if (format == 3) {
        h[65] = 3;
        Bytes_PutLe<uint16_t>(h + 66, static_cast<uint32_t>(evenWidth));
    }
    Bytes_PutLe<uint16_t>(h + 68, 1);
    Bytes_PutLe<uint16_t>(h + 70, 1024);
    Bytes_PutLe<uint16_t>(h + 72, 768);
    File_Write(h, 1, kPcxHeader, file);
    if (format == 3) {
        uint8_t* split = Mem_GetAddress(planes);
        // At an even width of 320 the planes use bytes 0 to 959, and the coded bytes start at 1280
        // with room for 640, the most one plane can grow to.
        uint8_t* encoded = split + int64_t{evenWidth} * 4;
        const uint8_t* pixels = Mem_GetAddress(source);
        for (int32_t y = 0; y < height; ++y) {
            PCX_SplitRow(pixels + int64_t{y} * width * 2, width, evenWidth, split);
            for (int32_t plane = 0; plane < 3; ++plane) {
                // Each plane is encoded by itself, red, then green, then blue, so no run crosses
                // from one plane or line into the next.
                const int32_t n = PCX_EncodeLine(split + plane * evenWidth, evenWidth, encoded);
                File_Write(encoded, 1, n, file);
            }
        }
    }
    File_Close(file);
    FreeBlock(planes);
    return 0;
}
