// Truevision TGA: uncompressed and run-length pictures of 8 (with a colour map or
// grey), 15, 16, 24 and 32 bits, with a top-left or a bottom-left origin.
#include <algorithm>
#include <cstring>

#include "engine/file/image_internal.h"
#include "engine/maths/bytes.h"

using namespace image_detail;

namespace {

// Fixed part of the file; the ID field, the colour map and the pixels follow it in that order.
constexpr int32_t kTgaHeader = 18;
constexpr int32_t kTgaMapBytes = 768;   // 256 entries of blue, green, red

// The header fields in use, widened to int32_t so that later sums and products do not wrap at 16
// bits.
struct TgaHeader {
    int32_t idLength = 0;
    int32_t mapType = 0;
    int32_t imageType = 0;
    int32_t mapFirst = 0;
    int32_t mapLength = 0;
    int32_t mapEntryBits = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    bool topLeft = false;
    int64_t pixelOffset = 0;   // after the ID field and the colour map
};

// A colour map with no size in its fields is the 256 blue, green, red entries that
// older writers put there.
int32_t MapEntryBytes(const TgaHeader& t) { return t.mapLength == 0 ? 3 : (t.mapEntryBits + 7) / 8; }
int32_t MapEntries(const TgaHeader& t) { return t.mapLength == 0 ? 256 : t.mapLength; }

// Fills t from the fixed header and works out where the pixels start. An ID field of 10 bytes and
// a map with no size give 18 + 10 + 768 = 796.
bool ReadTgaHeader(const PictureFile& f, TgaHeader& t)
{
    uint8_t h[kTgaHeader];
    if (!f.ReadHeader(h, kTgaHeader)) {
        ImageError = kImageTruncated;
        return false;
    }
    t.idLength = h[0];
    t.mapType = h[1];
    t.imageType = h[2];
    t.mapFirst = Bytes_GetLe<uint16_t>(h + 3);
    t.mapLength = Bytes_GetLe<uint16_t>(h + 5);
    t.mapEntryBits = h[7];
    t.width = Bytes_GetLe<uint16_t>(h + 12);
    t.height = Bytes_GetLe<uint16_t>(h + 14);
    t.depth = h[16];
    // Bit 5 of the descriptor byte tells that the first stored row is the top one; when clear,
    // rows run from the bottom up.
    t.topLeft = (h[17] & 0x20) != 0;
    t.pixelOffset = kTgaHeader + t.idLength;
    // The map's bytes lie before the pixels even when the depth makes no use of them, so they
    // count for each picture that has a map.
    if (t.mapType != 0)
        t.pixelOffset += int64_t{MapEntries(t)} * MapEntryBytes(t);
    return true;
}

// The colour map as 256 blue, green, red entries in a new block (entries it does not
// give are 0); -1 on failure.
MemHandle ReadMap(const PictureFile& f, const TgaHeader& t)
{
    // Entry bits are rounded up to whole bytes: 15 and 16 bits take 2 bytes, 24 take 3.
    const int32_t entryBytes = MapEntryBytes(t);
    const int32_t entries = MapEntries(t);
    const MemHandle map = AllocBlock(kTgaMapBytes);
    if (map < 0)
        return -1;
    // Cleared first, so that the early return below and the entries outside the file's range give
    // 0 and not old memory.
    std::memset(Mem_GetAddress(map), 0, kTgaMapBytes);
    // Other entry sizes give an all-zero map, not a failure. The limit of 4 also keeps the read
    // below within raw.
    if (entryBytes < 2 || entryBytes > 4)
        return map;
    uint8_t raw[256 * 4] = {};
    // Entries that would land past 255 are cut off. With mapFirst 16 and 256 entries, 240 are
    // used; with mapFirst 300, none.
    const int32_t used = std::min(entries, 256 - std::min(t.mapFirst, 256));
    f.ReadAt(kTgaHeader + t.idLength, raw, used * entryBytes);
    uint8_t* out = Mem_GetAddress(map);
    for (int32_t e = 0; e < used; ++e) {
        const uint8_t* s = raw + e * entryBytes;
        uint8_t* d = out + (t.mapFirst + e) * 3;
        // Two-byte entries hold 5 bits a channel with blue lowest. The shift by 3 brings them to 8
        // bits, so 31 becomes 248.
        if (entryBytes == 2) {
            const uint16_t p = Bytes_GetLe<uint16_t>(s);
            d[0] = static_cast<uint8_t>((p & 0x1F) << 3);
            d[1] = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
            d[2] = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
        } else {
            // Three-byte entries are already in blue, green, red order; of four-byte entries the
            // last byte is dropped.
            std::memcpy(d, s, 3);
        }
    }
    return map;
}

// The pixel bytes after the header, through a buffer refilled as it runs dry.
class PixelStream {
public:
    // Keeps only a reference and a pointer, so the file must outlive the stream and the buffer's
    // block must not move while it is in use.
    PixelStream(const PictureFile& f, uint8_t* buffer, int32_t size) : file_(f), buffer_(buffer), size_(size) {}
    // Copies in pieces, so count may be larger than the buffer. False means the file ran out, and
    // out may then be partly filled.
    bool Take(uint8_t* out, int32_t count)
    {
        while (count > 0) {
            if (position_ >= filled_) {
                // Reads on from the file's current position; the caller has to seek to the pixels
                // before the first Take.
                filled_ = file_.Read(buffer_, size_);
                position_ = 0;
                if (filled_ <= 0)
                    return false;
            }
            const int32_t n = std::min(count, filled_ - position_);
            std::memcpy(out, buffer_ + position_, static_cast<size_t>(n));
            position_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

private:
    const PictureFile& file_;
    uint8_t* buffer_;
    int32_t size_;
    int32_t filled_ = 0;
    int32_t position_ = 0;
};

// Run-length packets; a packet may carry on into the next row.
struct TgaRuns {
    int32_t left = 0;       // pixels the current packet still gives
    bool repeat = false;
    // Kept between calls, because a repeat packet that crosses a row end needs its pixel again.
    uint8_t pixel[4] = {};
};

// Gives one stored row of t.width pixels. runs must be the same object for each row of a picture,
// since it holds the rest of an open packet.
bool FillLine(PixelStream& in, const TgaHeader& t, TgaRuns& runs, uint8_t* line, int32_t pixelBytes)
{
    // Bit 3 of the image type marks the run-length kinds (9, 10 and 11); without it the row is
    // plain bytes.
    if ((t.imageType & 8) == 0)
        return in.Take(line, t.width * pixelBytes);
    for (int32_t x = 0; x < t.width;) {
        if (runs.left == 0) {
            uint8_t header = 0;
            if (!in.Take(&header, 1))
                return false;
            // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
            // followed by 4 separate pixels.
            runs.left = (header & 0x7F) + 1;
            runs.repeat = (header & 0x80) != 0;
            if (runs.repeat && !in.Take(runs.pixel, pixelBytes))
                return false;
        }
        // Stops at the row end. At x 8 of a width of 10 with 5 pixels left, 2 are written and 3
        // wait for the next row.
        const int32_t n = std::min(runs.left, t.width - x);
        if (runs.repeat) {
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(line + (x + i) * pixelBytes, runs.pixel, static_cast<size_t>(pixelBytes));
        } else if (!in.Take(line + x * pixelBytes, n * pixelBytes)) {
            return false;
        }
        x += n;
        runs.left -= n;
    }
    return true;
}

// Turns count stored pixels into little-endian 5-6-5 words. An 8-bit pixel is an index when there
// is a map, else a grey level.
void Tga_ConvertRow(const uint8_t* line, int32_t depth, int32_t count, const uint8_t* map, uint8_t* out)
{
    for (int32_t i = 0; i < count; ++i) {
        uint16_t v;
        if (depth == 8) {
            const uint8_t index = line[i];
            v = map ? Pack565(map[index * 3 + 2], map[index * 3 + 1], map[index * 3]) : Pack565(index, index, index);
        } else if (depth == 15 || depth == 16) {
            const uint16_t p = Bytes_GetLe<uint16_t>(line + i * 2);
            // Five bits of green go to the top of a six-bit field, leaving its lowest bit 0, and
            // the top bit of p is dropped: 0x7FFF becomes 0xFFDF.
            v = static_cast<uint16_t>(((p >> 10) & 0x1F) << 11 | ((p >> 5) & 0x1F) << 6 | (p & 0x1F));
        } else {
            const uint8_t* s = line + i * (depth / 8);
            v = Pack565(s[2], s[1], s[0]);
        }
        Bytes_PutLe<uint16_t>(out + i * 2, v);
    }
}

bool SupportedDepth(int32_t depth) { return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32; }

}  // namespace

namespace image_detail {

LoadResult Tga_Read(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                    MemHandle destination)
{
    LoadResult result;
    const PictureFile f(name);
    if (!OpenPicture(f))
        return result;
    TgaHeader t;
    if (!ReadTgaHeader(f, t) || !SupportedDepth(t.depth))
        return result;
    const bool keep = (flags & kImageKeepStored) != 0;
    const int32_t pixelBytes = (t.depth + 7) / 8;
    // Stored bytes go out unchanged when the caller keeps the stored form or wants 8 bits from an
    // 8-bit picture; otherwise each pixel becomes two bytes.
    const bool copy = keep || (format == kImageFormat8 && t.depth == 8);
    const int64_t rowBytes = copy ? int64_t{width} * pixelBytes : int64_t{width} * 2;
    // Checked before anything is allocated, so this return has nothing to free.
    if (!DestinationOf(destination, rowBytes, height).base)
        return result;

    MemHandle map = -1;
    if (t.mapType != 0) {
        map = ReadMap(f, t);
        if (map < 0)
            return result;
    }
    const int64_t remaining = int64_t{f.Length()} - t.pixelOffset;
    if (t.width > 0 && t.height > 0) {
        int64_t bufferSize = readSize > 0 ? readSize : remaining;
        // At least 1, since a file shorter than its pixel offset makes remaining negative; the
        // upper limit keeps the buffer from claiming all free memory before the row block is
        // allocated.
        bufferSize = std::clamp<int64_t>(bufferSize, 1, int64_t{Mem_GetFree()} / 2 + 4);
        MemHandle buffer = AllocBlock(bufferSize);
        // The row is as wide as the file's picture, not the destination's, because stored rows are
        // read whole and cropped afterwards.
        MemHandle line = buffer >= 0 ? AllocBlock(int64_t{t.width} * pixelBytes) : -1;
        if (line < 0) {
            FreeBlock(buffer);
            FreeBlock(map);
            return result;
        }
        // Addresses only now: the allocations may have moved blocks.
        const Destination dest = DestinationOf(destination, rowBytes, height);
        const uint8_t* colours = map >= 0 ? Mem_GetAddress(map) : nullptr;
        uint8_t* row = Mem_GetAddress(line);
        PixelStream in(f, Mem_GetAddress(buffer), static_cast<int32_t>(bufferSize));
        TgaRuns runs;
        const int32_t count = std::min(t.width, width);
        bool ok = remaining >= 0 && f.Seek(t.pixelOffset) == 0;
        for (int32_t i = 0; ok && i < t.height; ++i) {
            // With a bottom-left origin and a height of 100, the first stored row goes to y 99.
            const int32_t y = t.topLeft ? i : t.height - 1 - i;
            // Rows only go further down from here, so reading can stop. A bottom-left picture must
            // read on, as its top rows come last.
            if (t.topLeft && y >= dest.rows)
                break;
            if (!FillLine(in, t, runs, row, pixelBytes)) {
                ok = false;
                break;
            }
            // A row outside the destination is still read first, which keeps the stream and its
            // packets in step.
            if (y >= dest.rows || count <= 0)
                continue;
            uint8_t* out = dest.base + int64_t{y} * dest.rowBytes;
            if (copy)
                std::memcpy(out, row, static_cast<size_t>(count) * static_cast<size_t>(pixelBytes));
            else
                Tga_ConvertRow(row, t.depth, count, colours, out);
        }
        FreeBlock(line);
        FreeBlock(buffer);
        if (!ok) {
            ImageError = kImageTruncated;
            FreeBlock(map);
            return result;
        }
    }
    return Succeeded(map, keep);
}

}  // namespace image_detail

// Returns the map as a new block, which the caller then owns, or -1 when the file has no map or
// cannot be read.
MemHandle Tga_LoadPalette(const char* name)
{
    const PictureFile f(name);
    if (!OpenPicture(f))
        return -1;
    TgaHeader t;
    if (!ReadTgaHeader(f, t) || t.mapType == 0)
        return -1;
    return ReadMap(f, t);
}
