#pragma once
// Skew: a portal's picture copied onto a trapezium of another portal, so that a flat
// picture looks tilted in perspective. Each row (or column) of the trapezium samples
// one row (column) of the source at a fixed 16.16 step; no blending. Samples are kept
// inside the source: the last row and column are read where a step would reach one
// past them.

#include <array>
#include <cstdint>

#include "engine/memory/memory.h"

constexpr int32_t kSkewRowOffsets = 512;   // source rows the vertical skews can reach

// Row offsets (row x source width) of the last vertical skew, and its destination
// width: the step of the column copiers.
extern std::array<int32_t, kSkewRowOffsets> SkewRowOffsets;
extern int32_t SkewColumnStride;

// Between a top and a bottom edge, given by centre x, row and width; source pixels of
// value 0 are left out. Row bottomY itself is not drawn.
void Skew_Trapezium(int32_t topX, int32_t topY, int32_t topWidth, int32_t bottomX, int32_t bottomY,
                    int32_t bottomWidth, int32_t source, int32_t destination);
// The same, every pixel written.
void Skew_TrapeziumOpaque(int32_t topX, int32_t topY, int32_t topWidth, int32_t bottomX, int32_t bottomY,
                          int32_t bottomWidth, int32_t source, int32_t destination);
// Between a left and a right edge, given by column, centre y and height; the left
// column must lie in the destination ("Trapezium x coordinate"). Sources of more than
// kSkewRowOffsets rows are not drawn.
void Skew_TrapeziumVertical(int32_t leftX, int32_t leftY, int32_t leftHeight, int32_t rightX, int32_t rightY,
                            int32_t rightHeight, int32_t source, int32_t destination);
void Skew_TrapeziumVerticalOpaque(int32_t leftX, int32_t leftY, int32_t leftHeight, int32_t rightX, int32_t rightY,
                                  int32_t rightHeight, int32_t source, int32_t destination);

// Copy count + 1 pixels along a destination row; pixel k takes source column
// (start + k x step) >> 16, held inside 0 .. sourceWidth - 1. The Key forms leave the
// destination where the source pixel is 0.
void Skew_RowKey(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* destination, int32_t count, int64_t start,
                 int64_t step);
void Skew_Row(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* destination, int32_t count, int64_t start,
              int64_t step);
// Copy count + 1 pixels down a destination column (SkewColumnStride pixels apart);
// pixel k takes source row (start + k x step) >> 16 through SkewRowOffsets, held
// inside 0 .. sourceHeight - 1 (at most kSkewRowOffsets).
void Skew_ColumnKey(const uint8_t* sourceColumn, int32_t sourceHeight, uint8_t* destination, int32_t count,
                    int64_t start, int64_t step);
void Skew_Column(const uint8_t* sourceColumn, int32_t sourceHeight, uint8_t* destination, int32_t count,
                 int64_t start, int64_t step);

// A prepared skew. The portals are named by index and their pixels looked up at each
// draw, since workspace blocks move.
struct SkewRecord {
    uint8_t vertical = 0;         // 0: rows between horizontal edges; else columns
    MemHandle rowOffsets = -1;    // source height + 8 slots of row x source width
    int32_t source = -1;
    int32_t firstSize = 0;
    int32_t secondSize = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t firstX = 0;
    int32_t firstY = 0;
    int32_t secondX = 0;
    int32_t secondY = 0;
    int32_t firstOffset = 0;      // first x + first y x destination width
    int32_t reserved[2] = {0, 0};
    int32_t destination = -1;
    int32_t destinationWidth = 0;
    int32_t destinationHeight = 0;
};

// A record of the edges and portals; -1 when a portal is not a 16-bit picture.
MemHandle Skew_Create(int32_t vertical, int32_t firstX, int32_t firstY, int32_t firstSize, int32_t source,
                      int32_t destination, int32_t secondX, int32_t secondY, int32_t secondSize);
// Draws the record like the opaque copy of its orientation, the first edge moved by dy
// along y and the second edge by dx along x.
void Skew_Draw(MemHandle record, int32_t dx, int32_t dy);
// Releases the record's row-offset table, then the record.
void Skew_Free(MemHandle record);
