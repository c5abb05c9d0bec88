#pragma once
// A box filled with colours blended between its four corners (RGB components 0..255),
// plotted pixel by pixel into the current portal; the desktop's gradient buttons.

#include <cstdint>

// Columns x0..x1-1 (at most 200) and rows y0..y1-1; nothing when either is empty.
void Draw_GradientBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t topLeftR, int32_t topLeftG,
                      int32_t topLeftB, int32_t bottomLeftR, int32_t bottomLeftG, int32_t bottomLeftB,
                      int32_t topRightR, int32_t topRightG, int32_t topRightB, int32_t bottomRightR,
                      int32_t bottomRightG, int32_t bottomRightB);
