/*
 * Converts colours between RGB565 and 24-bit words, blends them, and smooths or fades pixels
 * inside portals. The conversions and blends are plain arithmetic without state; the pixel
 * functions ask Portal_Picture16 for the picture's base and size, and quit when there is none.
 * Pixels take two bytes and rows follow each other without a gap, so pixel (x, y) is at base + (y
 * * width + x) * 2. Col_CrossFade mixes two pictures through Col_BlendPixel and shows each step.
 */
#include "engine/colour/colour.h"

#include "engine/portals/portals.h"

namespace {

// Entry n belongs to mask bit 1 << n, in the order of ColNeighbour: entry 2, one to the right, is
// COL_E. Up is negative y.
constexpr int32_t kOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

}  // namespace

// 255, 128, 0 gives 0xFC00. Nothing is masked, so each channel must be 0 to 255 or it spills into
// its neighbour.
int32_t Col_RGBTo565(int32_t red, int32_t green, int32_t blue)
{
    return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
}

// The dropped low bits come back as zeros: white, 0xFFFF, gives 248, 252, 248.
void Col_565ToRGB(int32_t pixel, int32_t* red, int32_t* green, int32_t* blue)
{
    *red = ((pixel & 0xF800) >> 11) << 3;
    *green = ((pixel & 0x07E0) >> 5) << 2;
    *blue = (pixel & 0x1F) << 3;
}

// Each product is rounded down by itself: mixing red 31 with red 31 at level 128 gives 15 + 15 =
// 30. Levels outside 0 to 255 would carry between the channels.
int32_t Col_BlendPixel(uint16_t p, uint16_t q, int32_t level)
{
    const int32_t inv = 255 - level;
    const int32_t r = level * (p >> 11) / 255 + inv * (q >> 11) / 255;
    const int32_t g = level * ((p >> 5) & 63) / 255 + inv * ((q >> 5) & 63) / 255;
    const int32_t b = level * (p & 31) / 255 + inv * (q & 31) / 255;
    return b + (g << 5) + (r << 11);
}

void Col_AveragePixel(int32_t x, int32_t y, int32_t mask)
{
    PortalPicture pic;
    if (!Portal_Picture16(CurrentPortal, pic) || x < 0 || y < 0 || x >= pic.width || y >= pic.height)
        return;
    int32_t r = 0, g = 0, b = 0, n = 0;
    auto add = [&](int32_t px, int32_t py) {
        const uint16_t v = Pixel_Load(pic.base + (static_cast<int64_t>(py) * pic.width + px) * 2);
        r += (v & 0xF800) >> 11;
        g += (v & 0x07E0) >> 5;
        b += v & 0x1F;
        ++n;
    };
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        const int32_t nx = x + kOffsets[bit][0];
        const int32_t ny = y + kOffsets[bit][1];
        if (nx >= 0 && ny >= 0 && nx < pic.width && ny < pic.height)
            add(nx, ny);
    }
    // The pixel itself is counted whatever the mask, so n is at least 1 and the divisions below
    // are defined.
    add(x, y);
    Pixel_Store(pic.base + (static_cast<int64_t>(y) * pic.width + x) * 2,
                static_cast<uint16_t>(((g / n) << 5) + (b / n) + ((r / n) << 11)));
}

void Col_CrossFade(int32_t first, int32_t last, int32_t display, int32_t x, int32_t y, int32_t speed)
{
    if (speed < 0 || speed > 20)
        speed = 10;
    // Speed 20 gives a step of 255, just the two ends; speed 0 gives 12, which is 22 levels.
    const int32_t step = 255 / (21 - speed);
    Portal_Copy(first, x, y, display, 1);
    Portal_Display(display);
    for (int32_t level = 0; level <= 255; level += step) {
        PortalPicture a, b, c;
        if (!Portal_Picture16(first, a) || !Portal_Picture16(last, b) || !Portal_Picture16(display, c))
            break;
        // Only pixels inside both pictures and the display portal take part.
        const int32_t rows = b.height < a.height ? b.height : a.height;
        const int32_t cols = a.width < b.width ? a.width : b.width;
        for (int32_t row = 0; row < rows; ++row) {
            const int64_t cy = static_cast<int64_t>(y) + row;
            if (cy < 0 || cy >= c.height)
                continue;
            for (int32_t col = 0; col < cols; ++col) {
                const int64_t cx = static_cast<int64_t>(x) + col;
                if (cx < 0 || cx >= c.width)
                    continue;
                const uint16_t pa = Pixel_Load(a.base + (static_cast<int64_t>(row) * a.width + col) * 2);
                const uint16_t pb = Pixel_Load(b.base + (static_cast<int64_t>(row) * b.width + col) * 2);
                // The last picture comes first, so its share grows with level. Both sources are
                // read afresh, not the display, so rounding does not build up.
                Pixel_Store(c.base + (cy * c.width + cx) * 2, static_cast<uint16_t>(Col_BlendPixel(pb, pa, level)));
            }
        }
        Portal_Display(display);
    }
    // Most steps miss 255 (speed 10 ends at 253), so the exact last picture is copied at the end.
    Portal_Copy(last, x, y, display, 1);
    Portal_Display(display);
}

uint8_t* Col_PixelAddress(int32_t x, int32_t y)
{
    PortalPicture pic;
    if (!Portal_Picture16(CurrentPortal, pic) || x < 0 || y < 0 || x >= pic.width || y >= pic.height)
        return nullptr;
    return pic.base + (static_cast<int64_t>(y) * pic.width + x) * 2;
}

int32_t Col_RGB24To565(int32_t colour)
{
    return ((((colour >> 16) & 255) >> 3) << 11) | ((((colour >> 8) & 255) >> 2) << 5) | ((colour & 255) >> 3);
}

// Red lands in the low byte, so this does not undo Col_RGB24To565: 0xF800 gives 0x0000F8.
int32_t Col_565ToBGR24(int32_t pixel)
{
    return (((pixel & 0xF800) >> 11) << 3) | ((((pixel & 0x07E0) >> 5) << 2) << 8) | (((pixel & 0x1F) << 3) << 16);
}

int32_t Col_Blend24(int32_t a, int32_t b, int32_t level)
{
    int32_t m[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t ak = (a >> (8 * k)) & 255;
        const int32_t bk = (b >> (8 * k)) & 255;
        m[k] = ((level * ak / 255) & 255) + (((255 - level) * bk / 255) & 255);
    }
    // The bytes come out in reverse order: at level 255, 0x0000FF gives 0xFF0000.
    return (m[0] << 16) + (m[1] << 8) + m[2];
}

int32_t Col_HalfSum(int32_t a, int32_t b)
{
    // Halving first keeps the sum from overflowing, at the cost of the odd halves: 3 and 3 give 2.
    return a / 2 + b / 2;
}
