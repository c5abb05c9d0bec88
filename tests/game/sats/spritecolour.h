#pragma once
// The colour a sprite plots at its origin, read back from a portal of its own: what the
// desk's markers look like on the screen.

#include <cstdint>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"

inline uint16_t SpriteMiddleColour(int32_t sprite)
{
    const int32_t portal = Portal_Create(16, 16, 16, 16, 0, 0, 2, 0);
    const int32_t keep = CurrentPortal;
    Portal_Select(portal);
    Portal_Clear(0);
    Sprite_Direct(8, 8, sprite, 2);
    PortalPicture p;
    uint16_t colour = 0;
    if (Portal_Picture16(portal, p))
        colour = Pixel_Load(p.base + (8 * p.width + 8) * 2);
    Portal_Destroy(portal);
    if (keep >= 0 && Portal_Active(keep))
        Portal_Select(keep);
    return colour;
}
