#pragma once
// The buttons of every full-screen interface outside the mission view are sprites;
// a button is hit only where its picture is painted, so round buttons react inside
// the disc alone.

#include <cstdint>

// 1 when the pointer lies on an opaque (non-zero) pixel of frame 0 of the sprite drawn
// at (spriteX, spriteY) the way Sprite_Direct draws it, else 0. The first column and
// row of the picture never hit. A sprite whose frame 0 is not a 16-bit RAW picture
// never hits.
int32_t Desk_IconHit(int32_t pointerX, int32_t pointerY, int32_t spriteX, int32_t spriteY, int32_t sprite);

// Colour of a glow disc at level 0..255 (light at 0, dark at 255), RGB565.
constexpr int32_t Desk_DiscShade(int32_t level)
{
    const int32_t r = 31 - ((31 * level / 255) * 3 / 10);
    const int32_t g = 48 - ((63 * level / 255) * 3 / 10);
    const int32_t b = 20 - ((31 * level / 255) * 3 / 10);
    return r << 11 | g << 5 | b;
}
