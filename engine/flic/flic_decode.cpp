/*
 * Turns one flic subchunk at a time into palette entries or pixels. Flic_DecodeChunkData picks a
 * decoder by chunk type, and the picture decoders may choose again by depth, magic and output
 * mode. The work is done by a few templates, whose pixel form says how a source pixel is read,
 * converted and stored. Decoders with data to read stop where it runs out, and what was drawn by
 * then stays. For 8-bit flics in 16-bit output a colour chunk must come before the pictures that
 * need its colours, since pixels are converted as they are drawn.
 */
#include "engine/flic/flic_decode.h"

#include <cstring>

FlicDecodeContext FlicDecode;

namespace {

constexpr size_t kChunkHead = 6;
// Used when the context has no 16-bit table, so 8-bit pixels come out as 0 instead of being looked
// up through a null pointer.
const FlicPalette16 kBlackTable{};

// Reads a chunk's data; every read says whether the bytes were there.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    size_t Left() const { return static_cast<size_t>(end - p); }
    bool U8(uint8_t& v)
    {
        if (p >= end)
            return false;
        v = *p++;
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        return true;
    }
};

// Sets a reader on the data after the chunk's head. A chunk shorter than the head gives an empty
// reader, so the first read fails. The end comes from the span's length, not from the size stored
// in the head.
Reader DataOf(const FlicDecodeContext& c)
{
    if (c.chunk.size() < kChunkHead)
        return {c.chunk.data(), c.chunk.data()};
    return {c.chunk.data() + kChunkHead, c.chunk.data() + c.chunk.size()};
}

inline uint16_t Load16(const uint8_t* s) { return static_cast<uint16_t>(s[0] | s[1] << 8); }
// Copied as bytes because d need not be even: a word delta whose skips count bytes can leave the
// position odd.
inline void Store16(uint8_t* d, uint16_t v) { std::memcpy(d, &v, 2); }

// Pixel forms: source bytes per pixel, destination bytes per pixel, conversion.
struct P8 {
    using V = uint8_t;
    static constexpr int32_t kSrc = 1, kDst = 1;
    static V Value(const uint8_t* s, const uint16_t*) { return *s; }
    static void Store(uint8_t* d, V v) { *d = v; }
};
struct P8To16 {
    using V = uint16_t;
    static constexpr int32_t kSrc = 1, kDst = 2;
    static V Value(const uint8_t* s, const uint16_t* table) { return table[*s]; }
    static void Store(uint8_t* d, V v) { Store16(d, v); }
};
struct P16 {
    using V = uint16_t;
    static constexpr int32_t kSrc = 2, kDst = 2;
    static V Value(const uint8_t* s, const uint16_t*) { return Load16(s); }
    static void Store(uint8_t* d, V v) { Store16(d, v); }
};
struct P15 {
    using V = uint16_t;
    static constexpr int32_t kSrc = 2, kDst = 2;
    // Example: 0x7FFF, white in 5-5-5, becomes 0xFFDF; blue keeps its place and the lowest green
    // bit is 0.
    static V Value(const uint8_t* s, const uint16_t*) { return Flic_Pixel555To565(Load16(s)); }
    static void Store(uint8_t* d, V v) { Store16(d, v); }
};

// The flic's rectangle in the destination; invalid when any of it lies outside.
struct Target {
    uint8_t* origin = nullptr;
    int32_t stride = 0;
    int32_t lineBytes = 0;
    int32_t height = 0;
    const uint16_t* table = nullptr;
};

// Checks the flic's rectangle and works out where its first pixel lies. A rectangle that does not
// fit is refused rather than clipped, so the decoders need only watch the flic's own width and
// height.
bool MakeTarget(const FlicDecodeContext& c, int32_t dstBytes, Target& t)
{
    if (!c.dest || c.x < 0 || c.y < 0 || c.width <= 0 || c.height <= 0 || c.stride <= 0 || c.destBytes <= 0)
        return false;
    // The sums are 64-bit so that large sizes cannot wrap round and pass. A 320 by 200 flic at 0,0
    // with two bytes a pixel and a stride of 640 needs 199 * 640 + 640 = 128000 bytes.
    const int64_t lineEnd = (int64_t{c.x} + c.width) * dstBytes;
    const int64_t lastLine = int64_t{c.y} + c.height - 1;
    if (lineEnd > c.stride || lastLine >= c.destHeight || lastLine * c.stride + lineEnd > c.destBytes)
        return false;
    t.origin = c.dest + int64_t{c.y} * c.stride + int64_t{c.x} * dstBytes;
    t.stride = c.stride;
    t.lineBytes = c.width * dstBytes;
    t.height = c.height;
    t.table = c.palette16 ? c.palette16->data() : kBlackTable.data();
    return true;
}

template <class Px>
void CopyPixels(uint8_t* d, const uint8_t* s, int32_t n, const uint16_t* table)
{
    if constexpr (Px::kSrc == Px::kDst && sizeof(typename Px::V) == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
    } else {
        for (int32_t i = 0; i < n; ++i)
            Px::Store(d + i * Px::kDst, Px::Value(s + i * Px::kSrc, table));
    }
}

template <class Px>
void FillPixels(uint8_t* d, typename Px::V v, int32_t n)
{
    if constexpr (sizeof(typename Px::V) == 1) {
        std::memset(d, v, static_cast<size_t>(n));
    } else {
        for (int32_t i = 0; i < n; ++i)
            Px::Store(d + i * Px::kDst, v);
    }
}

// Whole pixels left on the line from byte position pos.
template <class Px>
int32_t Room(int32_t pos, int32_t lineBytes)
{
    // Rounds down, so no half pixel is written: with 640 bytes a line and pos 637, one 16-bit
    // pixel fits. A skip may take pos past the end, which gives 0.
    return pos >= lineBytes ? 0 : (lineBytes - pos) / Px::kDst;
}

// ---------------------------------------------------------------- word delta

// The FLC line-packet delta and its 16-bit forms. A unit of a packet is two source
// bytes: a pair of 8-bit pixels, or one 16-bit pixel.
template <class Px, bool kSkipBytes, bool kSignedOps>
void WordDelta(const FlicDecodeContext& c)
{
    Target t;
    if (!MakeTarget(c, Px::kDst, t))
        return;
    // A count is in units of two source bytes, so a count of 3 is six 8-bit pixels or three 16-bit
    // ones.
    constexpr int32_t kPixelsPerUnit = 2 / Px::kSrc;
    Reader r = DataOf(c);
    uint16_t lines = 0;
    if (!r.U16(lines))
        return;
    int32_t y = 0;
    // Counts only the lines that carry a packet count; words that skip lines do not use it up.
    for (; lines > 0; --lines) {
        uint16_t packets = 0;
        int32_t lastPixel = -1;
        for (;;) {
            uint16_t op = 0;
            if (!r.U16(op))
                return;
            if constexpr (kSignedOps) {
                // Here a set top bit alone marks a skip, the word being a negative number of
                // lines: 0xFFFE gives 0x10000 - 0xFFFE = 2 lines down.
                if (op & 0x8000) {
                    y += 0x10000 - op;
                    if (y >= t.height)
                        return;
                    continue;
                }
                packets = op;
                break;
            } else {
                // The top two bits choose: 3 skips lines, 2 holds the line's last pixel in its low
                // byte, 1 ends the chunk, and 0 makes the word the packet count.
                const int kind = op >> 14;
                if (kind == 3) {
                    y += 0x10000 - op;
                    if (y >= t.height)
                        return;
                    continue;
                }
                if (kind == 2) {
                    lastPixel = op & 0xFF;
                    continue;
                }
                if (kind == 1)
                    return;
                packets = op;
                break;
            }
        }
        if (y >= t.height)
            return;
        uint8_t* line = t.origin + int64_t{y} * t.stride;
        int32_t pos = 0;
        for (; packets > 0; --packets) {
            uint8_t skip = 0;
            uint8_t countByte = 0;
            if (!r.U8(skip) || !r.U8(countByte))
                return;
            // Skips count destination bytes with kSkipBytes and pixels without it. In P8To16 a
            // skip of 4 followed by a count of 3 moves pos to 8, writes six pixels and leaves pos
            // at 20.
            pos += kSkipBytes ? skip : skip * Px::kDst;
            const int32_t count = static_cast<int8_t>(countByte);
            const int32_t room = Room<Px>(pos, t.lineBytes);
            if (count >= 0) {
                if (r.Left() < static_cast<size_t>(count) * 2)
                    return;
                const int32_t n = count * kPixelsPerUnit;
                CopyPixels<Px>(line + pos, r.p, n <= room ? n : room, t.table);
                // A packet wider than the line fills the room there is and then ends the whole
                // chunk, so the lines below keep their old pixels.
                if (n > room)
                    return;
                r.p += count * 2;
                pos += n * Px::kDst;
            } else {
                if (r.Left() < 2)
                    return;
                const int32_t n = -count * kPixelsPerUnit;
                const int32_t m = n <= room ? n : room;
                if constexpr (kPixelsPerUnit == 2) {
                    // Two 8-bit pixels repeat as a pair: a count of -2 with the bytes 5 and 9
                    // gives 5 9 5 9.
                    const typename Px::V v[2] = {Px::Value(r.p, t.table), Px::Value(r.p + 1, t.table)};
                    for (int32_t i = 0; i < m; ++i)
                        Px::Store(line + pos + i * Px::kDst, v[i & 1]);
                } else {
                    FillPixels<Px>(line + pos, Px::Value(r.p, t.table), m);
                }
                if (n > room)
                    return;
                r.p += 2;
                pos += n * Px::kDst;
            }
        }
        // Done after the packets, because for 16-bit sources the value goes, as a single byte, at
        // the position they left.
        if (lastPixel >= 0) {
            if constexpr (Px::kSrc == 1) {
                // 8-bit flics keep the odd pixel of an odd-width line for the end of
                // the line, as the published form has it.
                const uint8_t b = static_cast<uint8_t>(lastPixel);
                Px::Store(line + t.lineBytes - Px::kDst, Px::Value(&b, t.table));
            } else if (pos < t.lineBytes) {
                line[pos] = static_cast<uint8_t>(lastPixel);
            }
        }
        ++y;
    }
}

// One run-length packet: n pixels copied from the data, or one value repeated n times,
// cut at the line's end. False when the data or the line runs out.
template <class Px>
bool RunPacket(Reader& r, const Target& t, uint8_t* line, int32_t& pos, int32_t n, bool copy)
{
    // On a 320-byte line of 8-bit pixels, pos 318 and n 5 leave room for 2, so two pixels are
    // written and the answer is false.
    const int32_t room = Room<Px>(pos, t.lineBytes);
    const size_t need = copy ? static_cast<size_t>(n) * Px::kSrc : static_cast<size_t>(Px::kSrc);
    if (r.Left() < need)
        return false;
    if (copy)
        CopyPixels<Px>(line + pos, r.p, n <= room ? n : room, t.table);
    else
        FillPixels<Px>(line + pos, Px::Value(r.p, t.table), n <= room ? n : room);
    if (n > room)
        return false;
    r.p += need;
    pos += n * Px::kDst;
    return true;
}

// ---------------------------------------------------------------- line delta (FLI)

template <class Px>
void LineDelta(const FlicDecodeContext& c)
{
    Target t;
    if (!MakeTarget(c, Px::kDst, t))
        return;
    Reader r = DataOf(c);
    uint16_t first = 0;
    uint16_t lines = 0;
    if (!r.U16(first) || !r.U16(lines))
        return;
    for (int32_t y = first; lines > 0; --lines, ++y) {
        if (y >= t.height)
            return;
        uint8_t* line = t.origin + int64_t{y} * t.stride;
        uint8_t packets = 0;
        if (!r.U8(packets))
            return;
        int32_t pos = 0;
        for (; packets > 0; --packets) {
            uint8_t skip = 0;
            uint8_t countByte = 0;
            if (!r.U8(skip) || !r.U8(countByte))
                return;
            pos += skip * Px::kDst;
            const int32_t count = static_cast<int8_t>(countByte);
            // Line delta: a positive count copies, a negative one repeats.
            if (!RunPacket<Px>(r, t, line, pos, count >= 0 ? count : -count, count >= 0))
                return;
        }
    }
}

// ---------------------------------------------------------------- byte run

template <class Px>
void ByteRun(const FlicDecodeContext& c)
{
    Target t;
    if (!MakeTarget(c, Px::kDst, t))
        return;
    Reader r = DataOf(c);
    for (int32_t y = 0; y < t.height; ++y) {
        uint8_t* line = t.origin + int64_t{y} * t.stride;
        uint8_t unused = 0;
        // Each line starts with a byte that is read only to step over it; the line's end is found
        // by its width.
        if (!r.U8(unused))
            return;
        int32_t pos = 0;
        // A count of 0 draws nothing but still uses up bytes, so the loop cannot stand still on
        // it.
        while (pos < t.lineBytes) {
            uint8_t countByte = 0;
            if (!r.U8(countByte))
                return;
            const int32_t count = static_cast<int8_t>(countByte);
            // Byte run: a positive count repeats, a negative one copies.
            if (!RunPacket<Px>(r, t, line, pos, count >= 0 ? count : -count, count < 0))
                return;
        }
    }
}

// ---------------------------------------------------------------- copy and black

template <class Px>
void Copy(const FlicDecodeContext& c)
{
    Target t;
    if (!MakeTarget(c, Px::kDst, t))
        return;
    Reader r = DataOf(c);
    const int32_t width = t.lineBytes / Px::kDst;
    for (int32_t y = 0; y < t.height; ++y) {
        // Cut to the whole pixels the data still holds, so a short chunk draws part of its last
        // line and stops there.
        const int32_t n = static_cast<int32_t>(r.Left() / Px::kSrc) < width ? static_cast<int32_t>(r.Left() / Px::kSrc) : width;
        CopyPixels<Px>(t.origin + int64_t{y} * t.stride, r.p, n, t.table);
        if (n < width)
            return;
        r.p += static_cast<size_t>(width) * Px::kSrc;
    }
}

// Writes zero bytes, which is black in 16-bit output but palette colour 0 in 8-bit output,
// whatever colour that is.
void Black(const FlicDecodeContext& c, int32_t dstBytes)
{
    Target t;
    if (!MakeTarget(c, dstBytes, t))
        return;
    for (int32_t y = 0; y < t.height; ++y)
        std::memset(t.origin + int64_t{y} * t.stride, 0, static_cast<size_t>(t.lineBytes));
}

// ---------------------------------------------------------------- colour

void Colour(const FlicDecodeContext& c, int shift)
{
    if (!c.palette)
        return;
    FlicPalette& pal = *c.palette;
    Reader r = DataOf(c);
    uint16_t packets = 0;
    if (!r.U16(packets))
        return;
    // Skips add up over the packets: a skip of 2 with 3 colours sets colours 2 to 4, and a
    // following skip of 1 goes on at colour 6.
    int32_t colour = 0;
    for (; packets > 0; --packets) {
        uint8_t skip = 0;
        uint8_t countByte = 0;
        // Leaves the loop and not the function, as the colours read so far must still reach the
        // 16-bit table below.
        if (!r.U8(skip) || !r.U8(countByte))
            break;
        colour += skip;
        const bool all = countByte == 0;
        int32_t count = all ? 256 : countByte;
        if (colour + count > 256)
            count = colour >= 256 ? 0 : 256 - colour;
        if (r.Left() < static_cast<size_t>(count) * 3)
            count = static_cast<int32_t>(r.Left() / 3);
        // A shift of 2 brings 0..255 down to 0..63 (255 >> 2 = 63); a shift of 0 takes the bytes
        // as they are.
        for (int32_t i = 0; i < count * 3; ++i)
            pal[static_cast<size_t>(colour * 3 + i)] = static_cast<uint8_t>(r.p[i] >> shift);
        r.p += count * 3;
        colour += count;
        if (all || colour >= 256)
            break;
    }
    // The 16-bit forms look colours up in this table and not in the palette, so it must follow
    // each palette change.
    if (c.outputMode == kFlicOutput16 && c.palette16)
        Flic_BuildPalette16(pal, *c.palette16);
}

}  // namespace

void Flic_BuildPalette16(const FlicPalette& palette, FlicPalette16& table)
{
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t r = palette[i * 3], g = palette[i * 3 + 1], b = palette[i * 3 + 2];
        // Red and blue lose their lowest bit and green keeps all six: 63, 63, 63 gives 31 << 11 |
        // 63 << 5 | 31 = 0xFFFF.
        table[i] = static_cast<uint16_t>((r >> 1) << 11 | g << 5 | b >> 1);
    }
}

void Flic_ColourChunk256(const FlicDecodeContext& c) { Colour(c, 2); }
void Flic_ColourChunk64(const FlicDecodeContext& c) { Colour(c, 0); }

void Flic_DeltaFlcTo8(const FlicDecodeContext& c) { WordDelta<P8, false, false>(c); }
void Flic_DeltaFlcTo16(const FlicDecodeContext& c) { WordDelta<P8To16, false, false>(c); }
// The one form whose skips count bytes instead of pixels.
void Flic_DeltaFlc16(const FlicDecodeContext& c) { WordDelta<P16, true, false>(c); }
void Flic_DeltaFlc15(const FlicDecodeContext& c) { WordDelta<P15, false, false>(c); }
void Flic_DeltaFlc16Signed(const FlicDecodeContext& c) { WordDelta<P16, false, true>(c); }
void Flic_DeltaFliTo8(const FlicDecodeContext& c) { LineDelta<P8>(c); }
void Flic_DeltaFliTo16(const FlicDecodeContext& c) { LineDelta<P8To16>(c); }
void Flic_ByteRunTo8(const FlicDecodeContext& c) { ByteRun<P8>(c); }
void Flic_ByteRunTo16(const FlicDecodeContext& c) { ByteRun<P8To16>(c); }
void Flic_ByteRun16(const FlicDecodeContext& c) { ByteRun<P16>(c); }
void Flic_ByteRun15(const FlicDecodeContext& c) { ByteRun<P15>(c); }
void Flic_CopyTo8(const FlicDecodeContext& c) { Copy<P8>(c); }
void Flic_CopyTo16(const FlicDecodeContext& c) { Copy<P8To16>(c); }
void Flic_Copy16(const FlicDecodeContext& c) { Copy<P16>(c); }
void Flic_BlackTo8(const FlicDecodeContext& c) { Black(c, 1); }
void Flic_BlackTo16(const FlicDecodeContext& c) { Black(c, 2); }

void Flic_DeltaFlcChunk(const FlicDecodeContext& c)
{
    // The output mode matters only for 8-bit flics; a 16-bit flic goes by its magic. Other depths
    // draw nothing.
    if (c.depth == 8) {
        if (c.outputMode == kFlicOutput8)
            Flic_DeltaFlcTo8(c);
        else if (c.outputMode == kFlicOutput16)
            Flic_DeltaFlcTo16(c);
    } else if (c.depth == 16) {
        if (c.magic == kFlicMagicSigned)
            Flic_DeltaFlc16Signed(c);
        else if (c.magic == kFlicMagic15)
            Flic_DeltaFlc15(c);
        else
            Flic_DeltaFlc16(c);
    }
}

void Flic_DeltaFliChunk(const FlicDecodeContext& c)
{
    if (c.outputMode == kFlicOutput8)
        Flic_DeltaFliTo8(c);
    else if (c.outputMode == kFlicOutput16)
        Flic_DeltaFliTo16(c);
}

void Flic_ByteRunChunk(const FlicDecodeContext& c)
{
    if (c.depth == 8) {
        if (c.outputMode == kFlicOutput8)
            Flic_ByteRunTo8(c);
        else if (c.outputMode == kFlicOutput16)
            Flic_ByteRunTo16(c);
    } else if (c.depth == 16) {
        if (c.magic == kFlicMagic15)
            Flic_ByteRun15(c);
        else
            Flic_ByteRun16(c);
    }
}

void Flic_CopyChunk(const FlicDecodeContext& c)
{
    if (c.depth == 8) {
        if (c.outputMode == kFlicOutput8)
            Flic_CopyTo8(c);
        else if (c.outputMode == kFlicOutput16)
            Flic_CopyTo16(c);
    } else if (c.depth == 16) {
        Flic_Copy16(c);
    }
}

void Flic_BlackChunk(const FlicDecodeContext& c)
{
    if (c.outputMode == kFlicOutput8)
        Flic_BlackTo8(c);
    else if (c.outputMode == kFlicOutput16)
        Flic_BlackTo16(c);
}

void Flic_DecodeChunkData(const FlicDecodeContext& c, uint16_t type)
{
    switch (type) {
    case FLIC_COLOUR_256: Flic_ColourChunk256(c); break;
    case FLIC_COLOUR_64: Flic_ColourChunk64(c); break;
    // The separate 16-bit types share a decoder with the 8-bit ones, which goes by the context's
    // depth and not by the type.
    case FLIC_DELTA_FLC:
    case FLIC_DELTA_FLC_16: Flic_DeltaFlcChunk(c); break;
    case FLIC_DELTA_FLI: Flic_DeltaFliChunk(c); break;
    case FLIC_BYTE_RUN:
    case FLIC_BYTE_RUN_16: Flic_ByteRunChunk(c); break;
    case FLIC_COPY: Flic_CopyChunk(c); break;
    case FLIC_BLACK: Flic_BlackChunk(c); break;
    default: break;
    }
}
