/*
 * Fills a box by blending twice: the top and bottom edge colours of a column come from the
 * corners, and the pixels between from those two. It plots into the current portal and leaves the
 * drawing colour as it found it.
 */
#include "game/screen/gradient.h"

#include <algorithm>
#include <array>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"

namespace {

constexpr int32_t kMaxColumns = 200;

using Rgb = std::array<int32_t, 3>;

// Component c of the blend from a to b at step i of n, in 8.8 fixed point.
int32_t Blend(int32_t a, int32_t b, int32_t i, int32_t n) { return (a * 256 + (b - a) * 256 / n * i) / 256; }

}  // namespace

void Draw_GradientBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t topLeftR, int32_t topLeftG,
                      int32_t topLeftB, int32_t bottomLeftR, int32_t bottomLeftG, int32_t bottomLeftB,
                      int32_t topRightR, int32_t topRightG, int32_t topRightB, int32_t bottomRightR,
                      int32_t bottomRightG, int32_t bottomRightB)
{
    const int32_t columns = std::min(x1 - x0, kMaxColumns), rows = y1 - y0;
    if (columns <= 0 || rows <= 0)
        return;
    const Rgb tl{topLeftR, topLeftG, topLeftB}, bl{bottomLeftR, bottomLeftG, bottomLeftB};
    const Rgb tr{topRightR, topRightG, topRightB}, br{bottomRightR, bottomRightG, bottomRightB};
    int32_t colour = 0, colour2 = 0, mode = 0;
    Draw_GetColour(&colour, &colour2, &mode);
    for (int32_t c = 0; c < columns; ++c) {
        Rgb top{}, bottom{};
        for (size_t k = 0; k < 3; ++k) {
            // With 100 columns from 0 to 255 the step is 65280 / 100 = 652, so column 50 gets 652
            // * 50 / 256 = 127. The right and bottom corner colours are approached but not
            // reached, as c stays below columns.
            top[k] = Blend(tl[k], tr[k], c, columns);
            bottom[k] = Blend(bl[k], br[k], c, columns);
        }
        for (int32_t r = 0; r < rows; ++r) {
            Draw_SetColour(Col_RGBTo565(Blend(top[0], bottom[0], r, rows), Blend(top[1], bottom[1], r, rows),
                                        Blend(top[2], bottom[2], r, rows)),
                           colour2, DRAW_SOLID);
            Draw_Plot(x0 + c, y0 + r);
        }
    }
    Draw_SetColour(colour, colour2, mode);
}
