/*
 * Encodes pictures as BMP, PCX and TGA files in memory. A header of fixed size comes first, then
 * the pixel data in the row order, padding and packing the format asks for, and the whole is
 * returned by value. Header fields wider than a byte go through PutLE16, so the byte order does
 * not depend on the host. Pixel data too short for the given size is no error: BMP rows stay zero,
 * while PCX plane lines and TGA rows are left out.
 */
#include "tools/datawriters/image_writer.h"

#include <algorithm>
#include <cstring>

namespace datawriters {

// Writes the low 16 bits and ignores the rest. A field past the end grows the vector with zeros
// instead of failing.
void PutLE16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2);
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    // Low half first: 0x12345678 is stored as 78 56 34 12.
    PutLE16(bytes, offset, value & 0xFFFF);
    PutLE16(bytes, offset + 2, value >> 16);
}

std::vector<uint8_t> BmpImage(int32_t width, int32_t height, int32_t bits, std::span<const uint8_t> pixels,
                              std::span<const Rgb> palette, int64_t coloursUsed)
{
    // Counts whole bytes per pixel, so bits must be a multiple of 8.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bits / 8);
    // BMP rows are padded to four bytes: five pixels of 24 bits take 15 bytes and are stored in
    // 16.
    const size_t stored = (rowBytes + 3) & ~size_t{3};
    const size_t table = palette.size() * 4;
    // The file header takes 14 bytes and the info header 40; the palette follows them directly.
    const size_t offset = 54 + table;
    std::vector<uint8_t> f(offset + stored * static_cast<size_t>(height), 0);
    f[0] = 'B';
    f[1] = 'M';
    PutLE32(f, 2, static_cast<uint32_t>(f.size()));
    PutLE32(f, 10, static_cast<uint32_t>(offset));
    PutLE32(f, 14, 40);
    PutLE32(f, 18, static_cast<uint32_t>(width));
    PutLE32(f, 22, static_cast<uint32_t>(height));
    PutLE16(f, 26, 1);
    PutLE16(f, 28, static_cast<uint32_t>(bits));
    PutLE32(f, 34, static_cast<uint32_t>(stored * static_cast<size_t>(height)));
    // A negative count means the palette's real size. Other values are written as given, even if
    // they disagree with the table.
    PutLE32(f, 46, static_cast<uint32_t>(coloursUsed < 0 ? static_cast<int64_t>(palette.size()) : coloursUsed));
    for (size_t i = 0; i < palette.size(); ++i) {
        // Entries are stored blue first, and their fourth byte keeps the zero from the allocation.
        f[54 + i * 4] = palette[i].b;
        f[54 + i * 4 + 1] = palette[i].g;
        f[54 + i * 4 + 2] = palette[i].r;
    }
    for (int32_t y = 0; y < height; ++y) {
        const size_t from = static_cast<size_t>(y) * rowBytes;
        // A positive height means the bottom row comes first, so row 0 of the input lands at the
        // end of the file.
        const size_t to = offset + static_cast<size_t>(height - 1 - y) * stored;
        if (from + rowBytes <= pixels.size())
            std::memcpy(f.data() + to, pixels.data() + from, rowBytes);
    }
    return f;
}

std::vector<uint8_t> PcxHeader(int32_t width, int32_t height, int32_t planes, int32_t bytesPerLine, int32_t bits)
{
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<uint8_t>(bits);
    // The window's corners are inclusive, hence the minus one; its upper left corner stays 0, 0.
    PutLE16(h, 8, static_cast<uint32_t>(width - 1));
    PutLE16(h, 10, static_cast<uint32_t>(height - 1));
    PutLE16(h, 12, static_cast<uint32_t>(width));
    PutLE16(h, 14, static_cast<uint32_t>(height));
    h[65] = static_cast<uint8_t>(planes);
    PutLE16(h, 66, static_cast<uint32_t>(bytesPerLine));
    PutLE16(h, 68, 1);
    return h;
}

namespace {

void PcxEncodeInto(std::vector<uint8_t>& out, std::span<const uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        size_t run = 1;
        // The count has only six bits below the two marker bits, so longer runs are split at 63.
        while (i + run < bytes.size() && run < 63 && bytes[i + run] == bytes[i])
            ++run;
        // A single byte from 192 up would be read as a count, so it needs a prefix of its own: 5 5
        // 5 200 becomes 195 5 193 200.
        if (run > 1 || bytes[i] >= 192)
            out.push_back(static_cast<uint8_t>(192 + run));
        out.push_back(bytes[i]);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> PcxEncode(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> out;
    PcxEncodeInto(out, bytes);
    return out;
}

std::vector<uint8_t> PcxImage(int32_t width, int32_t height, int32_t planes, std::span<const uint8_t> lines,
                              std::span<const Rgb> palette)
{
    // Rounds the line up to an even length; the caller's lines must already include that padding
    // byte.
    const int32_t bytesPerLine = width + (width & 1);
    std::vector<uint8_t> f = PcxHeader(width, height, planes, bytesPerLine);
    const size_t plane = static_cast<size_t>(bytesPerLine);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t p = 0; p < planes; ++p) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(planes) + static_cast<size_t>(p)) * plane;
            // Leaves the plane loop only, but later rows start further on and fail the same test.
            if (at + plane > lines.size())
                break;
            // Packing one plane line at a time keeps runs from crossing into the next line.
            PcxEncodeInto(f, lines.subspan(at, plane));
        }
    // One plane means indexed pixels: the marker 12 and 256 colours close the file, with default
    // colours where the palette is shorter.
    if (planes == 1) {
        f.push_back(12);
        for (size_t i = 0; i < 256; ++i) {
            const Rgb c = i < palette.size() ? palette[i] : Rgb{};
            f.push_back(c.r);
            f.push_back(c.g);
            f.push_back(c.b);
        }
    }
    return f;
}

std::vector<uint8_t> PcxImageFrom565(int32_t width, int32_t height, std::span<const uint16_t> pixels)
{
    std::vector<uint8_t> lines;
    const int32_t stride = width + (width & 1);
    lines.reserve(static_cast<size_t>(height) * 3 * static_cast<size_t>(stride));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t plane = 0; plane < 3; ++plane)
            for (int32_t x = 0; x < stride; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                // The check on x gives the padding column 0; otherwise it would take the first
                // pixel of the next row.
                const uint16_t c = x < width && at < pixels.size() ? pixels[at] : 0;
                // Shifts each part up without filling the low bits, so full red gives 248 and full
                // green 252.
                const int v = plane == 0 ? (c >> 11) << 3 : plane == 1 ? ((c >> 5) & 63) << 2 : (c & 31) << 3;
                lines.push_back(static_cast<uint8_t>(v));
            }
    return PcxImage(width, height, 3, lines);
}

namespace {

// Run-length packets of pixels of n bytes: runs of equal pixels repeat, others are raw.
void TgaEncode(std::span<const uint8_t> data, size_t n, std::vector<uint8_t>& out)
{
    const size_t count = data.size() / n;
    auto same = [&](size_t a, size_t b) { return std::memcmp(&data[a * n], &data[b * n], n) == 0; };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            // The top bit marks a run, and the count is stored less one so that 128 fits.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), &data[i * n], &data[i * n] + n);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pair of equal pixels so that the pair can start a run: A B C C becomes 1
        // A B, then 0x81 C.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        out.insert(out.end(), &data[i * n], &data[(i + raw) * n]);
        i += raw;
    }
}

}  // namespace

std::vector<uint8_t> TgaImage(const TgaOptions& o, std::span<const uint8_t> pixels)
{
    const bool mapped = !o.colourMap.empty() || o.legacyMap;
    std::vector<uint8_t> f(18, 0);
    f[0] = static_cast<uint8_t>(o.id.size());
    f[1] = mapped ? 1 : 0;
    const uint8_t kind = mapped ? 1 : (o.depth == 8 && o.greyscale) ? 3 : 2;
    // Adding 8 selects the run-length form of the same kind, so 1, 2 and 3 become 9, 10 and 11.
    f[2] = static_cast<uint8_t>(kind | (o.rle ? 8 : 0));
    if (mapped && !o.legacyMap) {
        PutLE16(f, 5, static_cast<uint32_t>(o.colourMap.size()));
        f[7] = 24;
    }
    PutLE16(f, 12, static_cast<uint32_t>(o.width));
    PutLE16(f, 14, static_cast<uint32_t>(o.height));
    f[16] = static_cast<uint8_t>(o.depth);
    f[17] = o.topLeft ? 0x20 : 0;
    f.insert(f.end(), o.id.begin(), o.id.end());
    if (mapped) {
        // The legacy form leaves the map fields in the header at zero but still writes 256
        // entries, filling up with default colours.
        const size_t entries = o.legacyMap ? 256 : o.colourMap.size();
        for (size_t i = 0; i < entries; ++i) {
            const Rgb c = i < o.colourMap.size() ? o.colourMap[i] : Rgb{};
            f.push_back(c.b);
            f.push_back(c.g);
            f.push_back(c.r);
        }
    }
    const size_t n = static_cast<size_t>((o.depth + 7) / 8);
    const size_t row = static_cast<size_t>(o.width) * n;
    std::vector<uint8_t> stored;
    for (int32_t i = 0; i < o.height; ++i) {
        // The rows are put in file order before any packing, so the branches below need not know
        // the orientation.
        const int32_t y = o.topLeft ? i : o.height - 1 - i;
        const size_t at = static_cast<size_t>(y) * row;
        if (at + row <= pixels.size())
            stored.insert(stored.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                          pixels.begin() + static_cast<std::ptrdiff_t>(at + row));
    }
    if (!o.rle) {
        f.insert(f.end(), stored.begin(), stored.end());
    } else if (o.runsCrossRows) {
        // Packing the picture as one stream lets a packet run over the end of a row.
        TgaEncode(stored, n, f);
    } else {
        // The test for row > 0 is needed for a width of 0, where at would never advance.
        for (size_t at = 0; at + row <= stored.size() && row > 0; at += row)
            TgaEncode(std::span<const uint8_t>(stored).subspan(at, row), n, f);
    }
    return f;
}

}  // namespace datawriters
