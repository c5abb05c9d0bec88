#pragma once
// The terrain's drawing of a view puts the objects over the ground with the objects'
// draw list.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Object_ProvideCalls.
struct DrawObjectsCalls {
    void (*buildDrawList)(int32_t ignored, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom) = nullptr;
};
extern DrawObjectsCalls DrawObjects;

// Draws the view; the first argument plays no part.
inline void Object_BuildDrawList(int32_t ignored, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom)
{
    Seam_Call(DrawObjects.buildDrawList, "Object_BuildDrawList")(ignored, viewX, viewZ, width, height, zoom);
}
