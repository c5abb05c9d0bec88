/*
 * Stretches a 16-bit portal picture over a trapezium in another portal, line by line. The
 * trapezium calls go through Horizontal or Vertical, which resolve the two portals and pass a
 * copier to Trapezium; that works out each line's ends, source line and sampling step, clips them,
 * and calls the copier. Positions are 16.16 fixed point in 64-bit integers. Vertical has to fill
 * SkewRowOffsets and SkewColumnStride before columns are copied, and as these are globals, two
 * vertical skews must not run at once. Skew_Create keeps the edges in a memory block for Skew_Draw
 * until Skew_Free.
 */
#include "engine/skew/skew.h"

#include <algorithm>
#include <cstring>

#include "engine/error/error.h"
#include "engine/portals/portals.h"

std::array<int32_t, kSkewRowOffsets> SkewRowOffsets{};
int32_t SkewColumnStride = 0;

namespace {

constexpr const char* kModule = "..\\skew\\skew";

inline int64_t Sample(int64_t pos, int32_t size)
{
    // The shift rounds down, also below zero, and the clamp needs a size of at least 1. With size
    // 4, position 2.5 gives 2 and 4.0 gives 3.
    return std::clamp<int64_t>(pos >> 16, 0, size - 1);
}

template <bool Key>
void RowCopy(const uint8_t* source, int32_t sourceWidth, uint8_t* destination, int32_t count, int64_t start,
             int64_t step)
{
    if (sourceWidth <= 0)
        return;
    int64_t pos = start;
    // count is the distance between the end pixels, so the loop includes it: 0 still copies one
    // pixel. The destination moves on past pixels left out by the key.
    for (int32_t k = 0; k <= count; ++k, pos += step, destination += 2) {
        const uint16_t v = Pixel_Load(source + 2 * Sample(pos, sourceWidth));
        if (!Key || v)
            Pixel_Store(destination, v);
    }
}

template <bool Key>
void ColumnCopy(const uint8_t* source, int32_t sourceHeight, uint8_t* destination, int32_t count, int64_t start,
                int64_t step)
{
    const int32_t rows = std::min(sourceHeight, kSkewRowOffsets);
    if (rows <= 0)
        return;
    const int64_t stride = int64_t{SkewColumnStride} * 2;
    int64_t pos = start;
    for (int32_t k = 0; k <= count; ++k, pos += step, destination += stride) {
        // source is the top pixel of the column; the table adds whole rows, counted in pixels,
        // hence the factor 2 for bytes.
        const uint16_t v =
            Pixel_Load(source + 2 * int64_t{SkewRowOffsets[static_cast<size_t>(Sample(pos, rows))]});
        if (!Key || v)
            Pixel_Store(destination, v);
    }
}

// The range of steps i in [0, count) whose line first + i x dir lies in [0, size).
bool Visible(int64_t first, bool forward, int64_t count, int64_t size, int64_t& from, int64_t& to)
{
    if (forward) {
        from = std::max<int64_t>(0, -first);
        to = std::min<int64_t>(count, size - first);
    } else {
        from = std::max<int64_t>(0, first - size + 1);
        to = std::min<int64_t>(count, first + 1);
    }
    return from < to;
}

// Rows (or, exchanged, columns) between two edges: the edge at `first` (centre c1,
// size s1) and the one at `second` (centre c2, size s2). `along` is the source extent
// stepped across the lines, `across` the extent sampled along each line; `lines` and
// `span` the destination's extents in the same sense.
struct Lines {
    int64_t first, c1, s1, second, c2, s2;
};

template <class Copy>
void Trapezium(const Lines& g, int32_t along, int32_t across, int32_t lines, int32_t span, Copy copy)
{
    // Edges on the same line give 0 and draw nothing, which also protects the divisions below.
    const int64_t count = g.second >= g.first ? g.second - g.first : g.first - g.second;
    if (count == 0)
        return;
    const bool forward = g.second >= g.first;
    // Both ends are inclusive: size 7 covers centre - 3 to centre + 3, and size 100 covers 101
    // pixels.
    const int64_t lo0 = g.c1 - (g.s1 >> 1), hi0 = g.c1 + (g.s1 >> 1);
    // Change of the low end per line: sizes 100 and 200 on one centre, 100 lines apart, give
    // -32768, half a pixel.
    const int64_t loStep = ((g.c2 - (g.s2 >> 1) - lo0) << 16) / count;
    const int64_t hiStep = ((g.c2 + (g.s2 >> 1) - hi0) << 16) / count;
    const int64_t lineStep = (int64_t{along} << 16) / count;
    int64_t from = 0, to = 0;
    // The run stops at the destination's edge; the second edge's own line is not drawn.
    if (!Visible(g.first, forward, count, lines, from, to))
        return;
    // Ends and source line are computed from i, not summed up, so starting at a clipped step
    // leaves the shape in place.
    for (int64_t i = from; i < to; ++i) {
        const int64_t line = forward ? g.first + i : g.first - i;
        const int64_t sourceLine = Sample((i + 1) * lineStep, along);
        int64_t lo = ((lo0 << 16) + i * loStep) >> 16;
        int64_t hi = ((hi0 << 16) + i * hiStep) >> 16;
        if (hi < 0 || lo > span - 1)
            continue;
        // Taken from the unclipped ends, so that clipping cuts the picture instead of squeezing
        // it. A one-pixel line would divide by zero and gets a step of its own.
        const int64_t step = hi == lo ? int64_t{across} << 16 : (int64_t{across} << 16) / (hi - lo);
        int64_t start = 0;
        // Skips the samples before the destination's edge: lo = -10 at half a pixel per step
        // starts at 5.0.
        if (lo < 0) {
            start = -lo * step;
            lo = 0;
        }
        hi = std::min<int64_t>(hi, span - 1);
        if (hi >= lo)
            copy(line, sourceLine, lo, static_cast<int32_t>(hi - lo), start, step);
    }
}

template <bool Key>
void Horizontal(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t source, int32_t destination)
{
    PortalPicture src, dst;
    if (!Portal_Picture16(source, src) || !Portal_Picture16(destination, dst))
        return;
    // The line coordinate is y here, so each edge's x and y swap places in Lines.
    Trapezium(Lines{b, a, c, e, d, f}, src.height, src.width, dst.height, dst.width,
              [&](int64_t row, int64_t sourceRow, int64_t x, int32_t n, int64_t start, int64_t step) {
                  RowCopy<Key>(src.base + sourceRow * src.width * 2, src.width, dst.base + (row * dst.width + x) * 2,
                               n, start, step);
              });
}

template <bool Key>
void Vertical(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t source, int32_t destination)
{
    PortalPicture src, dst;
    if (!Portal_Picture16(source, src) || !Portal_Picture16(destination, dst))
        return;
    // Only the first edge is checked; the second may lie outside and is cut by Visible.
    if (Error_CheckRange(a, 0, dst.width - 1, "Trapezium x coordinate", ERROR_PLACE(kModule)))
        return;
    SkewColumnStride = dst.width;
    for (int64_t i = 0; i < kSkewRowOffsets; ++i)
        SkewRowOffsets[static_cast<size_t>(i)] = static_cast<int32_t>(i * src.width);
    // Rows past the offset table could not be reached.
    if (src.height > kSkewRowOffsets)
        return;
    Trapezium(Lines{a, b, c, d, e, f}, src.width, src.height, dst.width, dst.height,
              [&](int64_t column, int64_t sourceColumn, int64_t y, int32_t n, int64_t start, int64_t step) {
                  ColumnCopy<Key>(src.base + sourceColumn * 2, src.height, dst.base + (y * dst.width + column) * 2,
                                  n, start, step);
              });
}

// The record behind a handle; false when the handle holds none.
bool RecordOf(MemHandle handle, SkewRecord& r)
{
    // The range test comes first, as the handle then indexes MemHandles. The block must be in use
    // and exactly the size of a record; the copy in r stays valid if the block moves or is freed.
    if (handle < 0 || handle >= kMemHandles || MemHandles[static_cast<size_t>(handle)].state != MEM_USED ||
        Mem_BlockSize(handle) != static_cast<int32_t>(sizeof(SkewRecord)))
        return false;
    std::memcpy(&r, MemHandles[static_cast<size_t>(handle)].address, sizeof r);
    return true;
}

}  // namespace

void Skew_RowKey(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* destination, int32_t count, int64_t start,
                 int64_t step)
{
    RowCopy<true>(sourceRow, sourceWidth, destination, count, start, step);
}

void Skew_Row(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* destination, int32_t count, int64_t start,
              int64_t step)
{
    RowCopy<false>(sourceRow, sourceWidth, destination, count, start, step);
}

void Skew_ColumnKey(const uint8_t* sourceColumn, int32_t sourceHeight, uint8_t* destination, int32_t count,
                    int64_t start, int64_t step)
{
    ColumnCopy<true>(sourceColumn, sourceHeight, destination, count, start, step);
}

void Skew_Column(const uint8_t* sourceColumn, int32_t sourceHeight, uint8_t* destination, int32_t count,
                 int64_t start, int64_t step)
{
    ColumnCopy<false>(sourceColumn, sourceHeight, destination, count, start, step);
}

void Skew_Trapezium(int32_t topX, int32_t topY, int32_t topWidth, int32_t bottomX, int32_t bottomY,
                    int32_t bottomWidth, int32_t source, int32_t destination)
{
    Horizontal<true>(topX, topY, topWidth, bottomX, bottomY, bottomWidth, source, destination);
}

void Skew_TrapeziumOpaque(int32_t topX, int32_t topY, int32_t topWidth, int32_t bottomX, int32_t bottomY,
                          int32_t bottomWidth, int32_t source, int32_t destination)
{
    Horizontal<false>(topX, topY, topWidth, bottomX, bottomY, bottomWidth, source, destination);
}

void Skew_TrapeziumVertical(int32_t leftX, int32_t leftY, int32_t leftHeight, int32_t rightX, int32_t rightY,
                            int32_t rightHeight, int32_t source, int32_t destination)
{
    Vertical<true>(leftX, leftY, leftHeight, rightX, rightY, rightHeight, source, destination);
}

void Skew_TrapeziumVerticalOpaque(int32_t leftX, int32_t leftY, int32_t leftHeight, int32_t rightX, int32_t rightY,
                                  int32_t rightHeight, int32_t source, int32_t destination)
{
    Vertical<false>(leftX, leftY, leftHeight, rightX, rightY, rightHeight, source, destination);
}

MemHandle Skew_Create(int32_t vertical, int32_t firstX, int32_t firstY, int32_t firstSize, int32_t source,
                      int32_t destination, int32_t secondX, int32_t secondY, int32_t secondSize)
{
    PortalPicture src, dst;
    if (!Portal_Picture16(source, src) || !Portal_Picture16(destination, dst))
        return -1;
    const int64_t slots = int64_t{src.height} + 8;
    // Mem_Alloc is given a 32-bit size, so a larger table counts as a failure instead of wrapping.
    const MemHandle table = slots * 4 <= INT32_MAX ? Mem_Alloc(static_cast<int32_t>(slots * 4)) : -1;
    if (table < 0)
        return -1;
    const MemHandle handle = Mem_Alloc(static_cast<int32_t>(sizeof(SkewRecord)));
    if (handle < 0) {
        Mem_Free(table);
        return -1;
    }
    // Every source row, then six more repeating the last row's offset.
    uint8_t* t = Mem_GetAddress(table);
    // For 3 rows of width 10 the slots hold 0, 10, 20 and then 20 eight more times.
    for (int64_t i = 0; i < slots; ++i) {
        const auto offset = static_cast<int32_t>(std::min<int64_t>(i, src.height - 1) * src.width);
        std::memcpy(t + i * 4, &offset, 4);
    }
    SkewRecord r;
    r.vertical = vertical != 0 ? 1 : 0;
    r.rowOffsets = table;
    r.source = source;
    r.firstSize = firstSize;
    r.secondSize = secondSize;
    r.sourceWidth = src.width;
    r.sourceHeight = src.height;
    r.firstX = firstX;
    r.firstY = firstY;
    r.secondX = secondX;
    r.secondY = secondY;
    r.firstOffset = static_cast<int32_t>(firstX + int64_t{firstY} * dst.width);
    r.destination = destination;
    r.destinationWidth = dst.width;
    r.destinationHeight = dst.height;
    std::memcpy(Mem_GetAddress(handle), &r, sizeof r);
    return handle;
}

void Skew_Draw(MemHandle record, int32_t dx, int32_t dy)
{
    SkewRecord r;
    if (!RecordOf(record, r))
        return;
    // Added in 64 bits and held to the 32-bit range: 2147483000 + 1000 gives 2147483647 instead of
    // a wrapped negative row.
    const auto firstY = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{r.firstY} + dy, INT32_MIN, INT32_MAX));
    const auto secondX = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{r.secondX} + dx, INT32_MIN, INT32_MAX));
    // The portals are resolved again inside these calls, so a draw does nothing when one is no
    // longer a 16-bit picture.
    if (r.vertical)
        Skew_TrapeziumVerticalOpaque(r.firstX, firstY, r.firstSize, secondX, r.secondY, r.secondSize, r.source,
                                     r.destination);
    else
        Skew_TrapeziumOpaque(r.firstX, firstY, r.firstSize, secondX, r.secondY, r.secondSize, r.source,
                             r.destination);
}

void Skew_Free(MemHandle record)
{
    SkewRecord r;
    if (!RecordOf(record, r))
        return;
    // The table goes first, and only if its handle is still in use, so one already released is not
    // freed again.
    if (r.rowOffsets >= 0 && r.rowOffsets < kMemHandles &&
        MemHandles[static_cast<size_t>(r.rowOffsets)].state == MEM_USED)
        Mem_Free(r.rowOffsets);
    Mem_Free(record);
}
