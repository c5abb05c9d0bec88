/*
 * Fills a box by blending in two directions. One ramp runs along the top edge and one along the
 * bottom, and for each column a third ramp runs from the current top colour down to the current
 * bottom colour. The caller's drawing colour is saved first and restored at the end.
 */
#include "game/shared/gradient.h"

#include <algorithm>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"

namespace {

constexpr int32_t kMaxColumns = 200;

// A colour in 8.8 fixed point and its step per pixel toward another over n pixels.
struct Ramp {
    int32_t r, g, b;
    int32_t dr, dg, db;

    // n must not be 0. Steps are truncated and the last pixel lies n - 1 steps in, so the end
    // colour is approached, not reached: 0 to 255 over 200 pixels steps by 326 and ends at 199 *
    // 326 = 64874, which is 253.
    Ramp(GradientRgb from, GradientRgb to, int32_t n)
        : r(from.r * 256), g(from.g * 256), b(from.b * 256), dr((to.r - from.r) * 256 / n),
          dg((to.g - from.g) * 256 / n), db((to.b - from.b) * 256 / n)
    {
    }
    GradientRgb Now() const { return {r >> 8, g >> 8, b >> 8}; }
    void Step()
    {
        r += dr;
        g += dg;
        b += db;
    }
};

}  // namespace

void Draw_GradientBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, GradientRgb topLeft, GradientRgb bottomLeft,
                      GradientRgb topRight, GradientRgb bottomRight)
{
    // The cap also sets the ramp length, so a box 300 wide reaches its right-hand colours near
    // column 200 and leaves the rest undrawn.
    const int32_t width = std::min(x1 - x0, kMaxColumns);
    const int32_t height = y1 - y0;
    // This also keeps the ramps from dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    // The caller's drawing colour comes back afterwards.
    int32_t colour = 0, colour2 = 0, mode = 0;
    Draw_GetColour(&colour, &colour2, &mode);
    Ramp top(topLeft, topRight, width), bottom(bottomLeft, bottomRight, width);
    for (int32_t x = x0; x < x0 + width; ++x) {
        Ramp column(top.Now(), bottom.Now(), height);
        for (int32_t y = y0; y < y1; ++y) {
            const GradientRgb c = column.Now();
            Draw_SetColour(Col_RGBTo565(c.r, c.g, c.b), 0, 1);
            Draw_Plot(x, y);
            column.Step();
        }
        top.Step();
        bottom.Step();
    }
    Draw_SetColour(colour, colour2, mode);
}
