#pragma once
// The colour a sprite plots at a point from its origin, read back from a portal of its
// own: what the desk's markers and icons look like on the screen.

#include <cstdint>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"

// dx and dy lie within -32..31.
inline uint16_t SpriteColourAt(int32_t sprite, int32_t dx, int32_t dy)
{
    const int32_t portal = Portal_Create(64, 64, 64, 64, 0, 0, 2, 0);
    const int32_t keep = CurrentPortal;
    Portal_Select(portal);
    Portal_Clear(0);
    Sprite_Direct(32, 32, sprite, 2);
    PortalPicture p;
    uint16_t colour = 0;
    if (Portal_Picture16(portal, p))
        colour = Pixel_Load(p.base + ((32 + dy) * p.width + 32 + dx) * 2);
    Portal_Destroy(portal);
    if (keep >= 0 && Portal_Active(keep))
        Portal_Select(keep);
    return colour;
}

inline uint16_t SpriteMiddleColour(int32_t sprite) { return SpriteColourAt(sprite, 0, 0); }
