/*
 * Converts between view pixels and world units by shifting distances from the view centre by the
 * zoom, and looks up turn directions by sector. X and Z share one helper each way, so both axes
 * round and clip alike.
 */
#include "game/shared/viewmath.h"

#include <cstddef>

namespace {

// Shifts in 64 bits: far points and large zooms never overflow.
int32_t ToWorld(int32_t view, int32_t origin, int32_t zoom)
{
    // At zoom 2 with origin 1000, view pixel 234 is 10 right of the centre and gives 1000 + 40 =
    // 1040.
    return static_cast<int32_t>(origin + (static_cast<int64_t>(view - kViewCentre) << zoom));
}

int32_t ToPortalClipped(int32_t world, int32_t origin, int32_t zoom)
{
    // The shift rounds down, not toward zero: at zoom 2, 1 unit below the origin gives pixel 223,
    // while 0 to 3 units above give 224.
    int64_t v = ((int64_t{world} - origin) >> zoom) + kViewCentre;
    if (v > kViewSize)
        v = kViewSize;
    // Clipping to -1 and 448 before the margin is added keeps a point outside the view distinct
    // from one on its edge pixels 0 and 447.
    if (v < -1)
        v = -1;
    return static_cast<int32_t>(v) + kViewMargin;
}

}  // namespace

// clang-format off
const std::array<std::array<int32_t, 16>, 16> AngleTurnTable{{
    { 0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  1},
    { 1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1},
    { 1,  1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1},
    { 1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1},
    { 1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1},
    { 1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1},
    { 1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1,  1,  1},
    { 1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1,  1,  1,  1,  1,  1,  1,  1,  0},
}};
// clang-format on

int32_t View_ScreenToWorldX(int32_t viewX, int32_t originX, int32_t zoom)
{
    return ToWorld(viewX, originX, zoom);
}

int32_t View_ScreenToWorldZ(int32_t viewY, int32_t originZ, int32_t zoom)
{
    return ToWorld(viewY, originZ, zoom);
}

int32_t View_WorldToScreenXClip(int32_t worldX, int32_t originX, int32_t zoom)
{
    return ToPortalClipped(worldX, originX, zoom);
}

int32_t View_WorldToScreenZClip(int32_t worldZ, int32_t originZ, int32_t zoom)
{
    return ToPortalClipped(worldZ, originZ, zoom);
}

int32_t Angle_TurnDirection(int32_t current, int32_t wanted)
{
    // The mask drops whole turns and also brings negative headings into 0..15. From 0xF00 to 0x000
    // the lookup is row 0, column 15, which gives +1, the short way through zero.
    return AngleTurnTable[static_cast<size_t>((wanted >> 8) & 15)][static_cast<size_t>((current >> 8) & 15)];
}
