#pragma once
// A box filled with colours blended between its four corners, for bevelled buttons and
// the loading bar.

#include <cstdint>

struct GradientRgb {
    int32_t r = 0, g = 0, b = 0;
};

// Fills columns x0..x1-1 and rows y0..y1-1 of the current portal: each column runs from
// its top colour (top-left to top-right) to its bottom colour (bottom-left to
// bottom-right). Nothing for an empty box; at most 200 columns are drawn.
void Draw_GradientBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, GradientRgb topLeft, GradientRgb bottomLeft,
                      GradientRgb topRight, GradientRgb bottomRight);
