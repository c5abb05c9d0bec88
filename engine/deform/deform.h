#pragma once
// Deform: one portal's picture drawn into another through a table of per-pixel source
// offsets, without blending. The table built here is a lens that bulges the middle of
// a circle; the source wraps around at its right and bottom edges.
//
// A table is one memory block of i32 values: a header of kDeformHeaderWords, then per
// frame th first-drawn columns, th drawn counts and th rows of tw entries. An entry is
// the source x offset in bits 0-15 and the y offset in bits 16-31, from the quadrant's
// source corner. The stored quadrant is the top-left one: row 0 the top edge, column
// tw - 1 the centre column; the other tiles are drawn mirrored and flipped.

#include <cstdint>

#include "engine/memory/memory.h"

enum DeformHeader : int32_t {
    DEFORM_QUADRANT_WIDTH = 0,    // qw: source width of a quadrant
    DEFORM_QUADRANT_HEIGHT = 1,   // qh
    DEFORM_TABLE_WIDTH = 2,       // tw: entries per row
    DEFORM_TABLE_HEIGHT = 3,      // th: rows
    DEFORM_TILES_ACROSS = 4,
    DEFORM_MIRROR_ODD_COLUMNS = 5,
    DEFORM_TILES_DOWN = 6,
    DEFORM_FLIP_ODD_ROWS = 7,
    DEFORM_FRAME_COUNT = 8,
    DEFORM_FULL_SIZE = 9,         // 2 x th; not read when drawing
    kDeformHeaderWords = 10,
};

// A lens table for a picture of width x height (raised to even) at a strength (0: no
// bulge, 8: the projection of a sphere). -1 when the size is out of range.
MemHandle Deform_CreateLens(int32_t width, int32_t height, int32_t strength);
// Draws every tile of the table from the source portal at (sx, sy) into the
// destination portal at (dx, dy). Frames at or beyond the count wrap around.
void Deform_Draw(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination, int32_t dx, int32_t dy,
                 int32_t frame);
// One tile, the origins already moved for its orientation.
void Deform_PlotQuadrant(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination, int32_t dx,
                         int32_t dy, int32_t frame);
void Deform_PlotQuadrantMirrorX(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                                int32_t dx, int32_t dy, int32_t frame);
void Deform_PlotQuadrantFlipY(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                              int32_t dx, int32_t dy, int32_t frame);
void Deform_PlotQuadrantMirrorXFlipY(MemHandle table, int32_t source, int32_t sx, int32_t sy, int32_t destination,
                                     int32_t dx, int32_t dy, int32_t frame);
