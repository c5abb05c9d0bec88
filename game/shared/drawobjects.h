#pragma once
// The terrain's drawing of a view puts the objects over the ground with the objects'
// draw list.

#include <cstdint>

// Draws the view; the first argument plays no part.
void Object_BuildDrawList(int32_t ignored, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom);
