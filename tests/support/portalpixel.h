#pragma once
// Reading back what was drawn: one pixel word of a 16-bit portal, from its block
// (header only: benchmarks and fuzz targets link no test library).

#include <cstddef>
#include <cstdint>

#include "engine/portals/portals.h"

namespace test {

inline uint16_t PortalPixel(int32_t portal, int32_t x, int32_t y)
{
    const Portal& p = Portals[static_cast<size_t>(portal)];
    return Pixel_Load(Portal_PixelBase(p) + static_cast<ptrdiff_t>(y) * p.stride + 2 * static_cast<ptrdiff_t>(x));
}

}  // namespace test
