/*
 * Encodes pictures, colours and sound as FLI or FLC style animations in memory. FlicAnimation8 and
 * FlicAnimation16 give each frame its subchunks, calling the byte-run, delta or packing encoders,
 * and FlicImage adds the headers, sizes and offsets. Unless frames are packed whole, the first
 * holds a full picture and the later ones hold changes from the picture before, with one extra
 * frame leading back to the first for looping. The line encoders read width times height pixels
 * without checking the span's length, and delta encoders need both pictures in the same size.
 */
#include "tools/datawriters/flic_writer.h"

#include <algorithm>
#include <cstring>

#include "engine/yrl/rnc.h"
#include "tools/datawriters/wad_writer.h"

namespace datawriters {

namespace {

void PutFlicU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Overwrites two bytes that must already exist; used for counts and sizes known only after the
// data behind them is written.
void SetU16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One-byte pixels go out as they are, two-byte pixels low byte first.
template <class T>
void PutFlicPixel(std::vector<uint8_t>& out, T v)
{
    if constexpr (sizeof(T) == 1)
        out.push_back(v);
    else
        PutFlicU16(out, v);
}

// One line of byte-run packets (repeats of 3 or more, literals otherwise).
template <class T>
void ByteRunLine(std::vector<uint8_t>& out, const T* p, int width)
{
    // Holds the place of the packet count, kept as an index because out may move in memory as it
    // grows.
    const size_t countAt = out.size();
    out.push_back(0);
    int packets = 0;
    int x = 0;
    while (x < width) {
        // A repeat is stored as a positive signed byte, hence the limit of 127; longer runs carry
        // on in the next packet.
        int run = 1;
        while (x + run < width && run < 127 && p[x + run] == p[x])
            ++run;
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run));
            PutFlicPixel(out, p[x]);
            x += run;
        } else {
            // Literals stop where three equal pixels begin, so that the next round can pack those
            // as a repeat. With 5 5 7 7 7 the literal takes 5 5 and the repeat the three 7s. At
            // least one pixel is taken, since the first three were just found not to be all equal.
            int lit = 0;
            while (x + lit < width && lit < 128) {
                if (x + lit + 2 < width && p[x + lit] == p[x + lit + 1] && p[x + lit] == p[x + lit + 2])
                    break;
                ++lit;
            }
            // Literals have a negative count, so 128 of them still fit, as 0x80.
            out.push_back(static_cast<uint8_t>(-lit));
            for (int i = 0; i < lit; ++i)
                PutFlicPixel(out, p[x + i]);
            x += lit;
        }
        ++packets;
    }
    // The count has one byte, so a line of more than 255 packets is marked 255.
    out[countAt] = static_cast<uint8_t>(std::min(packets, 255));
}

// Two neighbouring 8-bit pixels moved as one unit. They are equal only if both match, so one
// changed pixel rewrites the pair.
struct Pair8 {
    uint8_t a = 0, b = 0;
    bool operator==(const Pair8&) const = default;
};
void PutUnit(std::vector<uint8_t>& out, Pair8 u)
{
    out.push_back(u.a);
    out.push_back(u.b);
}
void PutUnit(std::vector<uint8_t>& out, uint16_t u) { PutFlicU16(out, u); }

// Packets of one line over `units` units (a unit is what one copy count moves),
// skips measured in skipScale per unit. Returns the packet count.
template <class Unit>
int DeltaPackets(std::vector<uint8_t>& out, std::span<const Unit> prev, std::span<const Unit> cur, int skipScale)
{
    const int units = static_cast<int>(cur.size());
    // The skip byte counts in skipScale steps: at 2 a packet can pass 127 units (byte 254), at 1
    // it can pass 255.
    const int maxSkip = 255 / skipScale;
    int packets = 0;
    int x = 0;
    while (x < units) {
        int skip = 0;
        while (x + skip < units && prev[static_cast<size_t>(x + skip)] == cur[static_cast<size_t>(x + skip)])
            ++skip;
        // Units unchanged up to the end of the line need no packet.
        if (x + skip >= units)
            break;
        // A skip too long for one byte is split over packets that copy nothing. At scale 2, 300
        // units become 254 0, 254 0 and a last skip byte of 92 for the remaining 46.
        while (skip > maxSkip) {
            out.push_back(static_cast<uint8_t>(maxSkip * skipScale));
            out.push_back(0);
            ++packets;
            skip -= maxSkip;
            x += maxSkip;
        }
        x += skip;
        // Literal units end at the first unchanged one and at 127, which keeps their count
        // positive.
        int changed = 0;
        while (x + changed < units && changed < 127 &&
               prev[static_cast<size_t>(x + changed)] != cur[static_cast<size_t>(x + changed)])
            ++changed;
        // Only the new line is looked at here, so a repeat may run over units that did not change;
        // they are rewritten with the value they already have.
        int same = 1;
        while (x + same < units && same < 128 && cur[static_cast<size_t>(x + same)] == cur[static_cast<size_t>(x)])
            ++same;
        out.push_back(static_cast<uint8_t>(skip * skipScale));
        // With 1 1 9 1 before and 9 9 9 9 now, changed is 2 but same is 4, so one repeat with
        // count byte FC covers all four. Here repeats are negative and literals positive, the
        // reverse of the byte-run lines.
        if (same >= 3) {
            out.push_back(static_cast<uint8_t>(-same));
            PutUnit(out, cur[static_cast<size_t>(x)]);
            x += same;
        } else {
            out.push_back(static_cast<uint8_t>(changed));
            for (int i = 0; i < changed; ++i)
                PutUnit(out, cur[static_cast<size_t>(x + i)]);
            x += changed;
        }
        ++packets;
    }
    return packets;
}


// Writes a line skip as a negative word: 5 lines give 0xFFFB. The limit of 0x3FFF keeps the top
// two bits set (0xC001 at the lowest), and longer skips take several words. Zero lines write
// nothing.
void PutSkipOp(std::vector<uint8_t>& out, int lines)
{
    while (lines > 0) {
        const int n = std::min(lines, 0x3FFF);
        PutFlicU16(out, static_cast<uint16_t>(0x10000 - n));
        lines -= n;
    }
}

// Four bytes of size, two of type, the data and a pad byte if its length is odd: 3 data bytes make
// 10. PutSubchunk must write exactly this much, as the frame sizes are summed from it.
size_t SubchunkSize(const FlicSubchunk& c) { return 6 + c.data.size() + (c.data.size() & 1); }

void PutSubchunk(std::vector<uint8_t>& out, const FlicSubchunk& c)
{
    // A declaredSize of zero or more replaces the size field only; the data is written in full
    // either way.
    PutU32(out, c.declaredSize >= 0 ? static_cast<uint32_t>(c.declaredSize) : static_cast<uint32_t>(SubchunkSize(c)));
    PutFlicU16(out, c.type);
    out.insert(out.end(), c.data.begin(), c.data.end());
    if (c.data.size() & 1)
        out.push_back(0);
}

// Picks the piece of sound for one frame and starts again from the beginning when the sound runs
// out.
FlicSubchunk SoundChunk(const FlicHeaderFields& header, std::span<const uint8_t> sound, size_t frame)
{
    FlicSubchunk c{0x5344, {}, -1};
    const size_t size = header.track.chunkSize;
    // Only whole pieces count, so a shorter tail is left out; a size of zero is caught before the
    // division.
    const size_t chunks = size ? sound.size() / size : 0;
    // Starts as zeros, which remain when the sound is shorter than one piece.
    c.data.assign(size, 0);
    if (chunks > 0) {
        // With 1000 bytes and a size of 400 there are two pieces, so frame 5 takes piece 1 at
        // offset 400.
        const size_t at = (frame % chunks) * size;
        std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(at), size, c.data.begin());
    }
    return c;
}

}  // namespace

std::vector<uint8_t> FlicColourAll(std::span<const uint8_t> rgb768)
{
    // One packet: u16 count 1, skip 0, count 0 (all 256 colours), then the colours. Byte
    // by byte: GCC's bounds checks misread the bulk copies here.
    std::vector<uint8_t> out = {1, 0, 0, 0};
    out.reserve(4 + rgb768.size());
    for (const uint8_t b : rgb768)
        out.push_back(b);
    return out;
}

// Lines are coded on their own, one after another from the top, so no packet crosses a line end.
std::vector<uint8_t> FlicByteRun8(std::span<const uint8_t> pixels, int width, int height)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        ByteRunLine(out, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width);
    return out;
}

std::vector<uint8_t> FlicByteRun16(std::span<const uint16_t> pixels, int width, int height)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        ByteRunLine(out, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width);
    return out;
}

// Codes the changed lines of an 8-bit picture: a word with their number, then for each one any
// line skip, the odd last pixel if it changed, a packet count and the packets.
std::vector<uint8_t> FlicDeltaFlc8(std::span<const uint8_t> prev, std::span<const uint8_t> cur, int width, int height)
{
    std::vector<uint8_t> out;
    PutFlicU16(out, 0);
    int lines = 0;
    int pending = 0;
    const size_t w = static_cast<size_t>(width);
    std::vector<Pair8> a, b;
    a.reserve(w / 2);
    b.reserve(w / 2);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = prev.data() + static_cast<size_t>(y) * w;
        const uint8_t* c = cur.data() + static_cast<size_t>(y) * w;
        // Unchanged lines are only counted here. The skip is written once a changed line follows,
        // so unchanged lines at the bottom leave no trace.
        if (std::memcmp(p, c, w) == 0) {
            ++pending;
            continue;
        }
        PutSkipOp(out, pending);
        pending = 0;
        // Pairs cannot reach the last pixel of an odd width, so a change there gets its own word
        // with the top bit set and the pixel in the low byte.
        if ((width & 1) && p[w - 1] != c[w - 1])
            PutFlicU16(out, static_cast<uint16_t>(0x8000 | c[w - 1]));
        a.clear();
        b.clear();
        for (size_t x = 0; x + 1 < w; x += 2) {
            a.push_back({p[x], p[x + 1]});
            b.push_back({c[x], c[x + 1]});
        }
        // The count word is written even if only the odd last pixel changed; it is then 0 and no
        // packets follow, but the line still counts.
        const size_t countAt = out.size();
        PutFlicU16(out, 0);
        SetU16(out, countAt, static_cast<uint16_t>(DeltaPackets<Pair8>(out, a, b, 2)));
        ++lines;
    }
    // Counts coded lines only; skipped lines are not included, and equal pictures give a lone 0.
    SetU16(out, 0, static_cast<uint16_t>(lines));
    return out;
}

std::vector<uint8_t> FlicDeltaFlc16(std::span<const uint16_t> prev, std::span<const uint16_t> cur, int width,
                                    int height, uint16_t magic)
{
    std::vector<uint8_t> out;
    PutFlicU16(out, 0);
    int lines = 0;
    int pending = 0;
    const size_t w = static_cast<size_t>(width);
    // A unit is one pixel here. Two of the formats measure skips in pixels, the rest in bytes, two
    // to a pixel: passing 10 pixels writes 10 or 20.
    const int skipScale = magic == kFlicMagicFlh15 || magic == kFlicMagicOwn ? 1 : 2;
    for (int y = 0; y < height; ++y) {
        const uint16_t* p = prev.data() + static_cast<size_t>(y) * w;
        const uint16_t* c = cur.data() + static_cast<size_t>(y) * w;
        if (std::equal(p, p + w, c)) {
            ++pending;
            continue;
        }
        // This format gets longer skips per word: up to 0x7FFF lines, which leaves 0x8001 as the
        // lowest value, so only the top bit is sure to be set.
        if (magic == kFlicMagicOwn) {
            while (pending > 0) {
                const int n = std::min(pending, 0x7FFF);
                PutFlicU16(out, static_cast<uint16_t>(0x10000 - n));
                pending -= n;
            }
        } else {
            PutSkipOp(out, pending);
        }
        pending = 0;
        const size_t countAt = out.size();
        PutFlicU16(out, 0);
        // DeltaPackets appends behind the count word and returns the number that SetU16 then
        // stores at countAt.
        SetU16(out, countAt,
               static_cast<uint16_t>(DeltaPackets<uint16_t>(out, {p, w}, {c, w}, skipScale)));
        ++lines;
    }
    SetU16(out, 0, static_cast<uint16_t>(lines));
    return out;
}

// Codes one band of lines from the first changed to the last changed, with literal packets only.
// Unchanged lines inside the band are kept, with a packet count of 0.
std::vector<uint8_t> FlicDeltaFli(std::span<const uint8_t> prev, std::span<const uint8_t> cur, int width, int height)
{
    const size_t w = static_cast<size_t>(width);
    int first = 0;
    int last = height - 1;
    auto same = [&](int y) {
        return std::memcmp(prev.data() + static_cast<size_t>(y) * w, cur.data() + static_cast<size_t>(y) * w, w) == 0;
    };
    while (first < height && same(first))
        ++first;
    // Stopping at first matters for equal pictures: first is then height and last stays height -
    // 1, so the header becomes 0 0 and the loop below does not run.
    while (last >= first && same(last))
        --last;
    std::vector<uint8_t> out;
    PutFlicU16(out, static_cast<uint16_t>(first < height ? first : 0));
    PutFlicU16(out, static_cast<uint16_t>(first < height ? last - first + 1 : 0));
    for (int y = first; y <= last; ++y) {
        const uint8_t* p = prev.data() + static_cast<size_t>(y) * w;
        const uint8_t* c = cur.data() + static_cast<size_t>(y) * w;
        const size_t countAt = out.size();
        out.push_back(0);
        int packets = 0;
        int x = 0;
        while (x < width) {
            int skip = 0;
            while (x + skip < width && p[x + skip] == c[x + skip])
                ++skip;
            if (x + skip >= width)
                break;
            // The skip byte counts single pixels here: 600 unchanged ones become 255 0, 255 0 and
            // a last skip of 90.
            while (skip > 255) {
                out.push_back(255);
                out.push_back(0);
                ++packets;
                skip -= 255;
                x += 255;
            }
            x += skip;
            int changed = 0;
            while (x + changed < width && changed < 127 && p[x + changed] != c[x + changed])
                ++changed;
            out.push_back(static_cast<uint8_t>(skip));
            out.push_back(static_cast<uint8_t>(changed));
            out.insert(out.end(), c + x, c + x + changed);
            x += changed;
            ++packets;
        }
        out[countAt] = static_cast<uint8_t>(packets);
    }
    return out;
}

std::vector<uint8_t> FlicCopy8(std::span<const uint8_t> pixels) { return {pixels.begin(), pixels.end()}; }

std::vector<uint8_t> FlicCopy16(std::span<const uint16_t> pixels)
{
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 2);
    for (uint16_t p : pixels)
        PutFlicU16(out, p);
    return out;
}

std::vector<uint8_t> FlicPackedPicture(std::span<const uint16_t> pixels)
{
    const std::vector<uint8_t> raw = FlicCopy16(pixels);
    // The packed length is not known beforehand, so the buffer gets the size RNC_PackBound names
    // and is cut to the returned length afterwards.
    std::vector<uint8_t> out(static_cast<size_t>(RNC_PackBound(static_cast<int32_t>(raw.size()))));
    const int32_t n = RNC_Pack(raw.data(), out.data(), static_cast<int32_t>(raw.size()), 2,
                               static_cast<int32_t>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Puts the file together: a 128-byte header, then each frame as a 16-byte header and its
// subchunks. Declared sizes and counts of zero or more go into their fields in place of the real
// ones, without changing what is written.
std::vector<uint8_t> FlicImage(const FlicHeaderFields& header, const std::vector<FlicFrameChunks>& frames)
{
    // This sum only serves the reserve below; the sizes in the file are worked out separately.
    size_t total = 128;
    for (const FlicFrameChunks& f : frames) {
        total += 16;
        for (const FlicSubchunk& c : f.chunks)
            total += SubchunkSize(c);
    }
    std::vector<uint8_t> out(128, 0);
    out.reserve(total);
    SetU16(out, 4, header.magic);
    // The closing loop frame is not counted: four frames give 3. The maximum keeps an empty list
    // at 0 instead of -1.
    const int32_t count = header.frames >= 0 ? header.frames : std::max<int32_t>(0, static_cast<int32_t>(frames.size()) - 1);
    SetU16(out, 6, static_cast<uint16_t>(count));
    SetU16(out, 8, header.width);
    SetU16(out, 10, header.height);
    SetU16(out, 12, header.depth);
    SetU16(out, 16, header.fps);
    if (header.packedFrames)
        std::memcpy(out.data() + 108, "RNCF", 4);
    if (header.sound) {
        std::memcpy(out.data() + 112, "FSDD", 4);
        SetU32(out, 116, header.track.rate);
        out[120] = header.track.channels;
        out[121] = header.track.bits;
        SetU32(out, 122, header.track.chunkSize);
        SetU16(out, 126, header.track.preRead);
    }
    // Offsets of the first and second frames, as FLC readers expect them.
    SetU32(out, 80, 128);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FlicFrameChunks& f = frames[i];
        // The start of the second frame is known only once the first is written; with a single
        // frame the field stays 0.
        if (i == 1)
            SetU32(out, 84, static_cast<uint32_t>(out.size()));
        size_t body = 0;
        for (const FlicSubchunk& c : f.chunks)
            body += SubchunkSize(c);
        PutU32(out, f.declaredSize >= 0 ? static_cast<uint32_t>(f.declaredSize) : static_cast<uint32_t>(16 + body));
        PutFlicU16(out, 0xF1FA);
        PutFlicU16(out, static_cast<uint16_t>(f.declaredCount >= 0 ? f.declaredCount : static_cast<int32_t>(f.chunks.size())));
        out.insert(out.end(), 8, 0);
        for (const FlicSubchunk& c : f.chunks)
            PutSubchunk(out, c);
    }
    // Comes last because only now does out have its full length.
    SetU32(out, 0, header.fileSize >= 0 ? static_cast<uint32_t>(header.fileSize) : static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> FlicAnimation8(const FlicHeaderFields& header, const std::vector<std::vector<uint8_t>>& pictures,
                                    std::span<const uint8_t> rgb768, std::span<const uint8_t> sound)
{
    const int w = header.width, h = header.height;
    const bool fli = header.magic == kFlicMagicFli;
    std::vector<FlicFrameChunks> frames;
    // Runs one round more than there are pictures, for the loop frame. The test for empty keeps
    // pictures[0] and the remainder by size from being reached without a picture.
    for (size_t i = 0; i <= pictures.size() && !pictures.empty(); ++i) {
        FlicFrameChunks f;
        if (header.sound)
            f.chunks.push_back(SoundChunk(header, sound, i));
        if (i == 0) {
            if (fli) {
                // FLI colours have 6 bits per part, so a copy is scaled down: 255 becomes 63. The
                // other formats keep the full 8 bits.
                std::vector<uint8_t> six(rgb768.begin(), rgb768.end());
                for (uint8_t& v : six)
                    v = static_cast<uint8_t>(v >> 2);
                f.chunks.push_back({11, FlicColourAll(six), -1});
            } else {
                f.chunks.push_back({4, FlicColourAll(rgb768), -1});
            }
            f.chunks.push_back({15, FlicByteRun8(pictures[0], w, h), -1});
        } else {
            const auto& prev = pictures[i - 1];
            // The remainder leads the extra frame back to the start: with three pictures, round 3
            // codes the change from picture 2 to picture 0.
            const auto& cur = pictures[i % pictures.size()];
            if (fli)
                f.chunks.push_back({12, FlicDeltaFli(prev, cur, w, h), -1});
            else
                f.chunks.push_back({7, FlicDeltaFlc8(prev, cur, w, h), -1});
        }
        frames.push_back(std::move(f));
    }
    return FlicImage(header, frames);
}

std::vector<uint8_t> FlicAnimation16(const FlicHeaderFields& header,
                                     const std::vector<std::vector<uint16_t>>& pictures,
                                     std::span<const uint8_t> sound)
{
    const int w = header.width, h = header.height;
    std::vector<FlicFrameChunks> frames;
    for (size_t i = 0; i <= pictures.size() && !pictures.empty(); ++i) {
        FlicFrameChunks f;
        if (header.sound)
            f.chunks.push_back(SoundChunk(header, sound, i));
        const auto& cur = pictures[i % pictures.size()];
        // Packed frames hold a whole picture each time, the loop frame included, so they do not
        // depend on the frame before.
        if (header.packedFrames)
            f.chunks.push_back({0x5555, FlicPackedPicture(cur), -1});
        else if (i == 0)
            f.chunks.push_back({25, FlicByteRun16(cur, w, h), -1});
        else
            f.chunks.push_back({27, FlicDeltaFlc16(pictures[i - 1], cur, w, h, header.magic), -1});
        frames.push_back(std::move(f));
    }
    return FlicImage(header, frames);
}

}  // namespace datawriters
