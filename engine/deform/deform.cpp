/*
 * Draws pictures through a table that says, for each destination pixel, which source pixel to
 * fetch. A table is a memory block with a header of words followed by its frames; a frame holds
 * the first drawn column of each row, then the count of drawn columns, then one packed offset pair
 * per cell. Deform_CreateLens builds such a table for a quarter of a lens, and Quadrant draws one
 * quarter in any of four orientations. Deform_Draw repeats it as tiles, mirrored and flipped as
 * the header asks, to make up the whole shape.
 */
#include "engine/deform/deform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/error/error.h"
#include "engine/portals/portals.h"

namespace {

constexpr const char* kModule = "..\\deform\\deform";
// Offsets are 16-bit fields: half the lens width must fit.
constexpr int32_t kLensMaxSide = 65534;

// Copied byte by byte, so the block needs no particular alignment.
int32_t Word(const uint8_t* table, int64_t index)
{
    int32_t v;
    std::memcpy(&v, table + index * 4, 4);
    return v;
}

void PutWord(uint8_t* table, int64_t index, int32_t v)
{
    std::memcpy(table + index * 4, &v, 4);
}

// An offset pair as the table stores it; values out of the field's range wrap.
int32_t Pack(double x, double y)
{
    // The clamp comes before the cast because converting a double too large for int32_t is
    // undefined. The pair (100, 50) packs to 0x00320064, x in the low half.
    const auto ix = static_cast<int32_t>(std::clamp(x, -65536.0, 65536.0));
    const auto iy = static_cast<int32_t>(std::clamp(y, -65536.0, 65536.0));
    return static_cast<int32_t>(static_cast<uint32_t>(ix) + (static_cast<uint32_t>(iy) << 16));
}

// The source wraps around its edges (once past the right or bottom edge in practice).
int64_t Wrap(int64_t v, int64_t size)
{
    // One subtraction covers the usual case and the remainder covers the rest: with a size of 640,
    // 700 becomes 60 and -5 becomes 635.
    if (v >= size)
        v -= size;
    if (v < 0 || v >= size)
        v = ((v % size) + size) % size;
    return v;
}

// The table's bytes when the handle names a used block that holds a header; null
// otherwise; no report.
const uint8_t* TableOf(MemHandle handle)
{
    if (handle < 0 || handle >= kMemHandles)
        return nullptr;
    const MemHandleEntry& m = MemHandles[static_cast<size_t>(handle)];
    return m.state == MEM_USED && m.size >= kDeformHeaderWords * 4 ? m.address : nullptr;
}

// Walks the table from its outer corner. mirror and flip turn round both the destination steps and
// the source offsets, so (sx, sy) and (dx, dy) name the corner from which the quarter grows, which
// is the right or bottom one when turned.
void Quadrant(MemHandle handle, int32_t source, int64_t sx, int64_t sy, int32_t destination, int64_t dx, int64_t dy,
              int32_t frame, bool mirror, bool flip)
{
    const uint8_t* table = TableOf(handle);
    if (!table)
        return;
    const int32_t blockSize = MemHandles[static_cast<size_t>(handle)].size;
    const int64_t tw = Word(table, DEFORM_TABLE_WIDTH), th = Word(table, DEFORM_TABLE_HEIGHT);
    const int64_t frames = Word(table, DEFORM_FRAME_COUNT);
    if (tw < 0 || th < 0 || frames <= 0)
        return;
    // A table is a block anyone may fill: the frame must lie inside it.
    const int64_t frameWords = 2 * th + tw * th;
    // Frame numbers wrap both ways, so an animation may count on without limit: with 4 frames, 5
    // is frame 1 and -1 is frame 3.
    const int64_t f = ((int64_t{frame} % frames) + frames) % frames;
    const int64_t at = kDeformHeaderWords + f * frameWords;
    if ((at + frameWords) * 4 > blockSize)
        return;
    PortalPicture src, dst;
    if (!Portal_Picture16(source, src) || !Portal_Picture16(destination, dst))
        return;
    const int64_t xSign = mirror ? -1 : 1, ySign = flip ? -1 : 1;
    for (int64_t k = 0; k < th; ++k) {
        const int64_t ty = dy + ySign * k;
        if (ty < 0 || ty >= dst.height)
            continue;
        // The stored span is cut to the table's width, so the reads of row + j stay within this
        // row whatever the block holds.
        const int64_t first = std::clamp<int64_t>(Word(table, at + k), 0, tw);
        const int64_t count = std::clamp<int64_t>(Word(table, at + th + k), 0, tw - first);
        const int64_t row = at + 2 * th + k * tw;
        uint8_t* out = dst.base + ty * dst.width * 2;
        for (int64_t j = first; j < first + count; ++j) {
            const int64_t tx = dx + xSign * j;
            if (tx < 0 || tx >= dst.width)
                continue;
            // Unsigned, so that the shift below gives the y offset as 0 to 65535 and not as a
            // negative number.
            const auto e = static_cast<uint32_t>(Word(table, row + j));
            const int64_t px = Wrap(sx + xSign * int64_t{e & 0xFFFF}, src.width);
            const int64_t py = Wrap(sy + ySign * int64_t{e >> 16}, src.height);
            Pixel_Store(out + tx * 2, Pixel_Load(src.base + (py * src.width + px) * 2));
        }
    }
}

}  // namespace

MemHandle Deform_CreateLens(int32_t width, int32_t height, int32_t strength)
{
    if (Error_CheckRange(width, 0, kLensMaxSide, "Lens width", ERROR_PLACE(kModule)) ||
        Error_CheckRange(height, 0, kLensMaxSide, "Lens height", ERROR_PLACE(kModule)))
        return -1;
    // Odd sizes are rounded up, 101 to 102, so that both halves are equal.
    width += width & 1;
    height += height & 1;
    // The height alone sets the radius and the size of the table; the width just scales the source
    // offsets.
    const int32_t hw = width / 2, radius = height / 2;
    const int64_t side = radius + 1;
    // Header, two words per row and one word per cell: a height of 100 gives radius 50, side 51
    // and 10852 bytes.
    const int64_t bytes = 48 + 8 * int64_t{radius} + 4 * side * side;
    // The largest permitted heights need more bytes than an int32_t can hold, so the size is
    // tested before it is narrowed.
    const MemHandle handle = bytes <= INT32_MAX ? Mem_Alloc(static_cast<int32_t>(bytes)) : -1;
    uint8_t* table = handle >= 0 ? Mem_GetAddress(handle) : nullptr;
    if (!table) {
        Error_Handler("Unable to allocate memory for deform table", 1, ERROR_PLACE(kModule));
        return -1;
    }
    std::memset(table, 0, static_cast<size_t>(bytes));
    // The values must stand in the order of the DEFORM_ word indexes by which Quadrant and
    // Deform_Draw read them.
    const std::array<int32_t, kDeformHeaderWords> header = {hw, hw, radius + 1, radius + 1, 2, 1, 2, 1, 1, 2 * radius + 2};
    for (int32_t i = 0; i < kDeformHeaderWords; ++i)
        PutWord(table, i, header[static_cast<size_t>(i)]);

    const int64_t firsts = kDeformHeaderWords, counts = firsts + side, rows = counts + side;
    // Strength counts in eighths: 0 leaves distances in proportion and 8 gives the full effect.
    const double r0 = radius, half = hw, s = strength * 0.125;
    for (int64_t k = 0; k <= radius; ++k) {
        // Rows and columns count from the outer corner towards the centre, so n and m fall to 0 in
        // the last row and column.
        const double n = static_cast<double>(radius - k);
        int32_t first = 0, drawn = 0;
        for (int64_t j = 0; j <= radius; ++j) {
            const double m = static_cast<double>(radius - j);
            const double d = std::sqrt(n * n + m * m);
            int32_t entry = 0;
            // Outside the circle. The distance shrinks along a row, so these cells all come before
            // the drawn ones, and one first and one count describe the row.
            if (d > r0) {
                ++first;
            } else {
                if (d == 0) {
                    // The centre is set directly, since the formula below divides by d.
                    entry = Pack(half, half);
                } else {
                    // r is the height of a sphere above this point. With r0 and half at 50, d at
                    // 30 and s at 1, r is 40 and t is 10: a pixel 30 from the centre shows the
                    // source 10 from it, which magnifies the middle. At the rim t equals r0 for
                    // any strength, so the edge stays in place.
                    const double r = std::sqrt(r0 * r0 - d * d);
                    const double t = d - (d - (r0 - r)) * s;
                    const double q = half * t / r0;
                    entry = Pack(half - m * q / d, half - n * q / d);
                }
                ++drawn;
            }
            PutWord(table, rows + k * side + j, entry);
        }
        PutWord(table, firsts + k, first);
        PutWord(table, counts + k, drawn);
    }
    return handle;
}

void Deform_PlotQuadrant(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination, int32_t dx,
                         int32_t dy, int32_t frame)
{
    Quadrant(table, source, sx, sy, destination, dx, dy, frame, false, false);
}

// sx and dx are right-hand ends here; both picture and table are walked to the left from them.
void Deform_PlotQuadrantMirrorX(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                                int32_t dx, int32_t dy, int32_t frame)
{
    Quadrant(table, source, sx, sy, destination, dx, dy, frame, true, false);
}

void Deform_PlotQuadrantFlipY(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                              int32_t dx, int32_t dy, int32_t frame)
{
    Quadrant(table, source, sx, sy, destination, dx, dy, frame, false, true);
}

void Deform_PlotQuadrantMirrorXFlipY(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                                     int32_t dx, int32_t dy, int32_t frame)
{
    Quadrant(table, source, sx, sy, destination, dx, dy, frame, true, true);
}

void Deform_Draw(MemHandle handle, int32_t source, int32_t sx, int32_t sy, int32_t destination, int32_t dx, int32_t dy,
                 int32_t frame)
{
    const uint8_t* table = TableOf(handle);
    if (!table)
        return;
    std::array<int32_t, kDeformHeaderWords> h{};
    for (int32_t i = 0; i < kDeformHeaderWords; ++i)
        h[static_cast<size_t>(i)] = Word(table, i);
    // A mirrored tile starts at its far edge: with a table width of 51 it runs from dx + 101 down
    // to dx + 51, right beside the plain tile at dx to dx + 50.
    const int64_t qw = h[DEFORM_QUADRANT_WIDTH], qh = h[DEFORM_QUADRANT_HEIGHT];
    const int64_t tw = h[DEFORM_TABLE_WIDTH], th = h[DEFORM_TABLE_HEIGHT];
    for (int32_t i = 0; i < h[DEFORM_TILES_DOWN]; ++i)
        for (int32_t j = 0; j < h[DEFORM_TILES_ACROSS]; ++j) {
            const bool mirror = (j & 1) && h[DEFORM_MIRROR_ODD_COLUMNS];
            const bool flip = (i & 1) && h[DEFORM_FLIP_ODD_ROWS];
            // Every tile starts from the same origins, moved for its orientation.
            Quadrant(handle, source, sx + (mirror ? 2 * qw : 0), sy + (flip ? 2 * qh : 0), destination,
                     dx + (mirror ? 2 * tw - 1 : 0), dy + (flip ? 2 * th - 1 : 0), frame, mirror, flip);
        }
}
