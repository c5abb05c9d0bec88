#pragma once
// Drawing primitives into the current portal (pixels, lines, runs, boxes, circles,
// discs) with one current colour and draw mode, and the screen transitions.

#include <cstdint>

enum DrawMode : int32_t { DRAW_SOLID = 1, DRAW_SMOOTH = 5, DRAW_XOR = 6, DRAW_HALVE = 14 };

extern int32_t Draw_Colour;    // initially 0xFFFF
extern int32_t Draw_Colour2;   // kept and returned, drawn by nothing
extern int32_t Draw_Mode;      // initially 1

void Draw_SetColour(int32_t colour, int32_t colour2, int32_t mode);
void Draw_GetColour(int32_t* colour, int32_t* colour2, int32_t* mode);
void Draw_Plot(int32_t x, int32_t y);
int32_t Draw_GetPixel(int32_t x, int32_t y);
void Draw_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Draw_HLine(int32_t x1, int32_t y, int32_t x2);
void Draw_VLine(int32_t x, int32_t y1, int32_t y2);
void Draw_Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The larger coordinates are not included.
void Draw_BoxFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Draw_Circle(int32_t x, int32_t y, int32_t radius, int32_t count);
void Draw_CirclePoints(int32_t x, int32_t y, int32_t radius, int32_t count);
void Draw_Disc(int32_t x, int32_t y, int32_t radius);

// The run operations behind Draw_HLine and Draw_VLine, one per depth and mode:
// `count` pixels from (x, y) in the current portal, cut where they leave it.
void Draw_HLineSolid8(int32_t x, int32_t y, int32_t count);
void Draw_HLineXor8(int32_t x, int32_t y, int32_t count);
void Draw_HLineSolid16(int32_t x, int32_t y, int32_t count);
void Draw_HLineSmooth16(int32_t x, int32_t y, int32_t count);
void Draw_HLineXor16(int32_t x, int32_t y, int32_t count);
void Draw_VLineSolid8(int32_t x, int32_t y, int32_t count);
void Draw_VLineXor8(int32_t x, int32_t y, int32_t count);
void Draw_VLineSolid16(int32_t x, int32_t y, int32_t count);
void Draw_VLineSmooth16(int32_t x, int32_t y, int32_t count);
void Draw_VLineXor16(int32_t x, int32_t y, int32_t count);

// A box of the current portal: top-left corner and size.
struct DrawBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// Cuts the box to the current portal like a sprite rectangle; false when nothing is left.
bool Draw_ClipBox(DrawBox* box);
// The box fills of 16-bit portals, on the box as Draw_ClipBox leaves it.
void Draw_BoxFillSolid16(const DrawBox& box);
void Draw_BoxFillXor16(const DrawBox& box);
void Draw_BoxFillShade16(const DrawBox& box);

// ---- transitions and rectangle effects
void FX_WaveReveal(int32_t picture, int32_t target);
void FX_StripWipe(int32_t area, int32_t picture, int32_t direction);
void FX_SlideIn(int32_t area, int32_t picture, int32_t edge);
void FX_Dissolve(int32_t picture, int32_t target);
void FX_AddColour(int32_t portal, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
// The 16-bit rectangle add behind FX_AddColour, cut to the portal.
void FX_AddColourRect16(int32_t portal, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void FX_Delay(int32_t milliseconds);
