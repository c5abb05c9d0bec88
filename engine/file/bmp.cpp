// Windows BMP: bottom-up uncompressed 8-, 16- and 24-bit pictures with a 40-byte
// information header.
#include <algorithm>
#include <cstring>

#include "engine/file/image_internal.h"
#include "engine/maths/bytes.h"

using namespace image_detail;

namespace {

constexpr int32_t kBmpHeader = 54;
constexpr int32_t kBmpTableBytes = 1024;   // 256 entries of blue, green, red, spare

struct BmpHeader {
    bool valid = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    int32_t compression = 0;
    uint32_t dataOffset = 0;
    uint32_t coloursUsed = 0;
};

// False (ImageError set when the file is cut) unless the header is a BMP's.
bool ReadBmpHeader(const PictureFile& f, BmpHeader& b)
{
    uint8_t h[kBmpHeader];
    if (!f.ReadHeader(h, kBmpHeader)) {
        ImageError = kImageTruncated;
        return false;
    }
    if (h[0] != 'B' || h[1] != 'M')
        return false;
    b.width = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 18));
    b.height = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 22));
    b.bits = Bytes_GetLe<uint16_t>(h + 28);
    b.compression = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 30));
    b.dataOffset = Bytes_GetLe<uint32_t>(h + 10);
    b.coloursUsed = Bytes_GetLe<uint32_t>(h + 46);
    b.valid = true;
    return true;
}

// Entries of the colour table: the colours-used field, all 256 when it is 0 for an
// 8-bit picture, never more than 256.
int32_t TableEntries(const BmpHeader& b)
{
    if (b.coloursUsed == 0)
        return b.bits == 8 ? 256 : 0;
    return static_cast<int32_t>(std::min<uint32_t>(b.coloursUsed, 256));
}

// A 1024-byte block holding the file's entries, the rest 0; -1 on failure.
MemHandle ReadTable(const PictureFile& f, int32_t entries)
{
    const MemHandle table = AllocBlock(kBmpTableBytes);
    if (table < 0)
        return -1;
    uint8_t* p = Mem_GetAddress(table);
    std::memset(p, 0, kBmpTableBytes);
    f.ReadAt(kBmpHeader, p, entries * 4);
    return table;
}

// One stored row into a destination row of at most count pixels.
void ConvertRow(const uint8_t* row, int32_t bytesPerPixel, int32_t count, const uint8_t* table, uint8_t* out)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* s = row + i * bytesPerPixel;
        uint16_t v = 0;
        if (bytesPerPixel == 1) {
            const uint8_t* e = table + s[0] * 4;
            v = Pack565(e[2], e[1], e[0]);
        } else if (bytesPerPixel == 3) {
            v = Pack565(s[2], s[1], s[0]);
        } else {
            // 5-5-5 little-endian words, repacked as the TGA reader does.
            const uint16_t p = Bytes_GetLe<uint16_t>(s);
            v = static_cast<uint16_t>(((p >> 10) & 0x1F) << 11 | ((p >> 5) & 0x1F) << 6 | (p & 0x1F));
        }
        Bytes_PutLe<uint16_t>(out + i * 2, v);
    }
}


// Reads the stored rows into the destination. False on failure (ImageError set when
// the file or the workspace gave out).
bool ReadRows(const PictureFile& f, const BmpHeader& b, int32_t width, int32_t height, bool keep, int32_t readSize,
              MemHandle destination, MemHandle table)
{
    const int32_t bytesPerPixel = b.bits / 8;
    const int64_t rowBytes = keep ? int64_t{width} * bytesPerPixel : int64_t{width} * 2;
    const Destination probe = DestinationOf(destination, rowBytes, height);
    if (!probe.base)
        return false;
    if (b.width == 0 || b.height == 0 || width <= 0 || probe.rows <= 0)
        return true;
    // The stored row length comes from the data size, so any row padding is honoured.
    const int64_t rowLength = (int64_t{f.Length()} - b.dataOffset) / b.height;
    if (rowLength < bytesPerPixel) {
        ImageError = kImageTruncated;
        return false;
    }
    const int32_t rows = std::min(b.height, probe.rows);
    const int32_t pixels = static_cast<int32_t>(std::min<int64_t>({b.width, width, rowLength / bytesPerPixel}));
    int64_t chunkRows = readSize > 0 ? readSize / rowLength + 1 : rows;
    chunkRows = std::clamp<int64_t>(chunkRows, 1, rows);
    MemHandle buffer = AllocBlock(chunkRows * rowLength);
    if (buffer < 0)
        return false;
    // Addresses only now: the allocation may have moved blocks.
    const Destination dest = DestinationOf(destination, rowBytes, height);
    const uint8_t* colours = table >= 0 ? Mem_GetAddress(table) : nullptr;
    uint8_t* rowData = Mem_GetAddress(buffer);
    bool ok = true;
    // Rows are stored bottom up: the file's first rows are the ones that fit, file row
    // j going to destination row rows - 1 - j.
    int32_t fileRow = 0;
    while (ok && fileRow < rows) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(chunkRows, rows - fileRow));
        const int32_t bytes = static_cast<int32_t>(n * rowLength);
        if (f.ReadAt(int64_t{b.dataOffset} + int64_t{fileRow} * rowLength, rowData, bytes) != bytes) {
            ImageError = kImageTruncated;
            ok = false;
            break;
        }
        for (int32_t k = 0; k < n; ++k, ++fileRow) {
            const uint8_t* row = rowData + k * rowLength;
            uint8_t* out = dest.base + int64_t{rows - 1 - fileRow} * dest.rowBytes;
            if (keep)
                std::memcpy(out, row, static_cast<size_t>(pixels) * static_cast<size_t>(bytesPerPixel));
            else if (bytesPerPixel != 1 || colours)
                ConvertRow(row, bytesPerPixel, pixels, colours, out);
        }
    }
    FreeBlock(buffer);
    return ok;
}

}  // namespace

namespace image_detail {

LoadResult BMP_Read(const char* name, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                    MemHandle destination)
{
    LoadResult result;
    const PictureFile f(name);
    if (!OpenPicture(f))
        return result;
    BmpHeader b;
    if (!ReadBmpHeader(f, b))
        return result;
    if (b.bits != 8 && b.bits != 16 && b.bits != 24) {
        ImageError = kImageUnsupported;
        return result;
    }
    // Run-length and bit-field pixels are not decoded; loading them would show black.
    if (b.compression != 0) {
        ImageError = kImageUnsupported;
        return result;
    }
    if (b.width < 0 || b.height < 0)
        return result;
    const bool keep = (flags & kImageKeepStored) != 0;

    MemHandle table = -1;
    if (const int32_t entries = TableEntries(b); entries > 0) {
        table = ReadTable(f, entries);
        if (table < 0)
            return result;
    }

    if (!ReadRows(f, b, width, height, keep, readSize, destination, table)) {
        FreeBlock(table);
        return result;
    }

    return Succeeded(table, keep);
}

}  // namespace image_detail

MemHandle BMP_LoadPalette(const char* name)
{
    const PictureFile f(name);
    if (!OpenPicture(f))
        return -1;
    BmpHeader b;
    if (!ReadBmpHeader(f, b) || b.bits < 8)
        return -1;
    const int32_t entries = TableEntries(b);
    if (entries <= 0)
        return -1;
    return ReadTable(f, entries);
}
