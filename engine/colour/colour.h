#pragma once
// RGB565 colour tools: packing and unpacking, blends, smoothing a portal pixel with
// its neighbours, and the cross-fade between two portal pictures.

#include <cstdint>

int32_t Col_RGBTo565(int32_t red, int32_t green, int32_t blue);
void Col_565ToRGB(int32_t pixel, int32_t* red, int32_t* green, int32_t* blue);
// Per channel level x P / 255 + (255 - level) x Q / 255: level 255 gives P, 0 gives Q.
int32_t Col_BlendPixel(uint16_t p, uint16_t q, int32_t level);
// Neighbour mask bits, clockwise from north.
enum ColNeighbour : int32_t {
    COL_N = 1, COL_NE = 2, COL_E = 4, COL_SE = 8, COL_S = 16, COL_SW = 32, COL_W = 64, COL_NW = 128,
};
// Replaces pixel (x, y) of the current portal by the average of itself and the chosen
// neighbours; neighbours outside the portal take no part.
void Col_AveragePixel(int32_t x, int32_t y, int32_t mask);
// Fades picture `first` into picture `last` inside `display` at (x, y), showing each step.
void Col_CrossFade(int32_t first, int32_t last, int32_t display, int32_t x, int32_t y, int32_t speed);
// Address of pixel (x, y) of the current 16-bit portal; null outside it.
uint8_t* Col_PixelAddress(int32_t x, int32_t y);
int32_t Col_RGB24To565(int32_t colour);
int32_t Col_565ToBGR24(int32_t pixel);
int32_t Col_Blend24(int32_t a, int32_t b, int32_t level);
int32_t Col_HalfSum(int32_t a, int32_t b);
