/*
 * Converts world positions to view pixels, measures distances, picks turn directions, makes ids
 * and keeps the view centre on the map. The functions do not depend on each other's results.
 * MiscIdCounter is the one value kept between calls, and View_ClampCentre also reads the map size
 * and cell size from shared state.
 */
#include "game/misc/geometry.h"

#include <algorithm>

#include "engine/maths/maths.h"
#include "game/shared/game.h"
#include "game/terain/terrain.h"

namespace {

constexpr const char* kModule = "misc";

int32_t ToView(int32_t world, int32_t origin, int32_t zoom)
{
    // The shift rounds down, not toward zero: at zoom 1 a difference of -3 gives -2.
    return static_cast<int32_t>((int64_t{world} - origin) >> zoom);
}

uint32_t MiscIdCounter = 0;

}  // namespace

int32_t View_WorldToScreenX(int32_t worldX, int32_t originX, int32_t zoom)
{
    return ToView(worldX, originX, zoom) + kViewCentre + kViewMargin;
}

int32_t View_WorldToScreenZ(int32_t worldZ, int32_t originZ, int32_t zoom)
{
    return ToView(worldZ, originZ, zoom) + kViewCentre + kViewMargin;
}

int32_t Misc_Distance(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2)
{
    // Summed in 64 bits, so points far apart keep their distance instead of wrapping.
    const int64_t dx = int64_t{x1} - x2;
    const int64_t dy = int64_t{y1} - y2;
    const int64_t dz = int64_t{z1} - z2;
    const double squared = static_cast<double>(dx * dx) + static_cast<double>(dy * dy) + static_cast<double>(dz * dz);
    if (squared <= 0)
        return 0;
    const double root = Maths_Sqrt(squared, kModule, __LINE__);
    // Capped first, because converting a double beyond the int32_t range is undefined.
    return root >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(root);
}

int32_t Angle_TurnDirectionExact(int32_t current, int32_t wanted)
{
    const int32_t c = current & 4095;
    const int32_t w = wanted & 4095;
    if (c == w)
        return 0;
    // The forward way round the circle, 0 to 4095: from 4000 to 100 it is 196, so the answer is 1;
    // from 100 to 4000 it is 3900, past the half turn of 2048, so -1.
    const int32_t d = (4096 - c + w) & 4095;
    return d > 2048 ? -1 : (d < 2048 ? 1 : 0);
}

int32_t Misc_UniqueId(int32_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(n) * 65535u + MiscIdCounter++);
}

void View_ClampCentre(int32_t* x, int32_t* z, int32_t zoom)
{
    const int32_t cell = Game.SmallCells ? 32 : 64;
    // At zoom 1 this is 448 + 64 = 512 world units; clamping the zoom keeps the shift in range.
    const int32_t margin = (224 << std::clamp(zoom, 0, 2)) + 64;
    *x = std::min(std::max(*x, margin), TerrainMap.BlockMapWidth * cell - margin);
    *z = std::min(std::max(*z, margin), TerrainMap.BlockMapHeight * cell - margin);
}

