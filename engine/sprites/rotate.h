#pragma once
// Rotated and scaled drawing: one scan converter turns the rotated, scaled rectangle
// of a picture into spans of target rows with affine source stepping; sprite frames,
// whole portals and portal rectangles are drawn through it. Also the nearest-neighbour
// scaled portal copy.
//
// Angles are 12-bit (4096 to a turn, only the low 12 bits count); with y pointing down,
// growing angles turn the picture clockwise. Scales are percentages (100: own size).

#include <array>
#include <cstdint>

constexpr int32_t kRotateMaxSide = 256;     // larger pictures are not drawn
constexpr int32_t kRotateSpanRows = 1024;   // target rows held at once

// Where the span of each target row starts and ends (x exclusive at the end), with the
// source column u and row v there. Rows are stored relative to the first row of the
// band being drawn (row 0 for targets of up to kRotateSpanRows rows); taller targets
// are drawn band by band.
struct RotateSpanTable {
    std::array<int64_t, kRotateSpanRows> x{};
    std::array<int32_t, kRotateSpanRows> u{};
    std::array<int32_t, kRotateSpanRows> v{};
};
extern RotateSpanTable RotateSpanStart;
extern RotateSpanTable RotateSpanEnd;
// Pixel index of each source row; the extra entry repeats the last row's start.
extern std::array<int32_t, kRotateMaxSide + 1> RotateRowStart;

// Step one edge in 16.16 fixed point from firstRow and store the integer x, u and v of
// the rows in [lowRow, highRow) (at index row - lowRow; at most kRotateSpanRows rows).
// Ends store n rows, starts n + 1.
void Sprite_TraceSpanEnds(int64_t firstRow, int64_t n, int64_t x, int64_t xStep, int64_t u, int64_t uStep, int64_t v,
                          int64_t vStep, int64_t lowRow, int64_t highRow);
void Sprite_TraceSpanStarts(int64_t firstRow, int64_t n, int64_t x, int64_t xStep, int64_t u, int64_t uStep,
                            int64_t v, int64_t vStep, int64_t lowRow, int64_t highRow);

// Frame 0 of a sprite, rotated and scaled about its origin so that the origin lands on
// (x, y) of the current portal. RAW frames are drawn directly, ST2 frames through a
// converted copy; other frames draw nothing. Plot-mode word: low 8 bits the pixel
// rule (2 key, 3 add, 4 subtract at the shade level, anything else copies every
// pixel), bit 30 mirrors about the origin's column.
void Sprite_DirectRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, uint32_t mode);
void Sprite_DirectRotatedFrame(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t frame,
                               uint32_t mode);
// A RAW RGB565 frame rotated and scaled; anything else (and handle -1) draws nothing.
void Sprite_PlotRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t frame,
                        uint32_t mode);
// Small pictures drawn rotated are kept turned, per angle and scale, and drawn again by
// shifting; this drops what is kept (Sprite_RemoveAll does too).
void Sprite_ForgetRotations();
// Drawn so that the unrotated picture is `width` pixels wide, placed by its top-left.
void Sprite_DirectRotatedToWidth(int32_t x, int32_t y, int32_t angle, int32_t width, int32_t sprite, uint32_t mode);

// The whole 16-bit source portal rotated and scaled about its point (centreX, centreY)
// so that the point lands on (x, y) of the target portal. Kind 0 plain, 1 mirrored,
// 2 mirrored and turned by half a turn; other kinds draw nothing.
void Sprite_RotatePortal(int32_t source, int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t target,
                         uint32_t mode, int32_t centreX, int32_t centreY, int32_t kind);

// Rotated, scaled copy of the whole source portal pasted into the target with colour 0
// transparent; mode word bit 30 mirrors, bit 31 flips. Scale below 1: nothing.
void Portal_RotatedCopy(int32_t source, int32_t target, int32_t x, int32_t y, uint32_t mode, int32_t scale,
                        int32_t angle, int32_t centreX, int32_t centreY);
// The same for a rectangle of the source (clipped to the source first).
void Portal_RotatedBlockCopy(int32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t target,
                             int32_t x, int32_t y, uint32_t mode, int32_t scale, int32_t angle, int32_t centreX,
                             int32_t centreY);
// Nearest-neighbour copy of a source rectangle onto a target rectangle; mode 1 opaque,
// 2 colour 0 transparent, other modes and empty targets nothing.
void Portal_ScaledCopy(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t target, int32_t tx,
                       int32_t ty, int32_t tw, int32_t th, int32_t mode);
