#include "engine/draw/draw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/colour/colour.h"
#include "engine/error/error.h"
#include "engine/portals/portals.h"
#include "game/generic/sintable.h"

int32_t Draw_Colour = 0xFFFF;
int32_t Draw_Colour2 = 0;
int32_t Draw_Mode = 1;

namespace {

constexpr const char* kModule = "..\\draw\\draw";

// The current portal as the primitives see it; base null when there is none.
struct Target {
    uint8_t* base = nullptr;
    int32_t bpp = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

Target Current()
{
    Target t;
    const Portal* p = Portal_Active(CurrentPortal);
    if (!p || p->width <= 0 || p->height <= 0 || p->bytesPerPixel < 1 || p->bytesPerPixel > 3)
        return t;
    // Rows are addressed by stride and by width x bytes per pixel; both must stay in the block.
    const int64_t pitch = std::max<int64_t>(p->stride, static_cast<int64_t>(p->width) * p->bytesPerPixel);
    if (p->stride < p->width * p->bytesPerPixel || pitch * p->height > Portal_PixelBytes(*p))
        return t;
    t.base = Portal_PixelBase(*p);
    t.bpp = p->bytesPerPixel;
    t.width = p->width;
    t.height = p->height;
    t.stride = p->stride;
    return t;
}

inline bool Inside(const Target& t, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < t.width && y < t.height; }

void Run(const Target& t, int32_t x, int32_t y, int32_t count, bool vertical)
{
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    const int32_t pitch = t.width * t.bpp;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t px = vertical ? x : x + k;
        const int32_t py = vertical ? y + k : y;
        uint8_t* p = t.base + static_cast<int64_t>(py) * pitch + static_cast<int64_t>(px) * t.bpp;
        if (t.bpp == 1) {
            if (Draw_Mode == DRAW_SOLID)
                *p = static_cast<uint8_t>(colour);
            else if (Draw_Mode == DRAW_XOR)
                *p ^= static_cast<uint8_t>(colour);
        } else if (t.bpp == 2) {
            if (Draw_Mode == DRAW_SOLID) {
                Pixel_Store(p, colour);
            } else if (Draw_Mode == DRAW_XOR) {
                Pixel_Store(p, static_cast<uint16_t>(Pixel_Load(p) ^ colour));
            } else if (Draw_Mode == DRAW_SMOOTH) {
                Pixel_Store(p, colour);
                if (vertical) {
                    Col_AveragePixel(px - 1, py, 228);
                    Col_AveragePixel(px + 1, py, 78);
                } else {
                    Col_AveragePixel(px, py - 1, 147);
                    Col_AveragePixel(px, py + 1, 57);
                }
            }
        }
    }
}

// A horizontal run (vertical: x and y exchanged) clamped into the portal.
void Line(int32_t a1, int32_t b, int32_t a2, bool vertical)
{
    const Target t = Current();
    if (!t.base)
        return;
    const int32_t along = vertical ? t.height : t.width;
    const int32_t across = vertical ? t.width : t.height;
    if ((a1 < 0 && a2 < 0) || (a1 >= along && a2 >= along) || b < 0 || b >= across)
        return;
    a1 = std::clamp(a1, 0, along - 1);
    a2 = std::clamp(a2, 0, along - 1);
    const int32_t from = std::min(a1, a2);
    const int32_t count = std::max(a1, a2) - from + 1;
    if (vertical)
        Run(t, b, from, count, true);
    else
        Run(t, from, b, count, false);
}

inline void Point16(const Target& t, int64_t x, int64_t y, uint16_t colour)
{
    if (t.bpp == 2 && Inside(t, x, y))
        Pixel_Store(t.base + y * t.stride + x * 2, colour);
}

// Point i of `count` on the circle: point 0 below the centre.
void CirclePoint(int32_t x, int32_t y, int32_t radius, int32_t count, int32_t i, int32_t& px, int32_t& py)
{
    const int32_t a = (((268435456 / count) * i) >> 16) & 4095;
    px = static_cast<int32_t>(x + ((static_cast<int64_t>(SinTable[static_cast<size_t>(a)]) * radius) >> 12));
    py = static_cast<int32_t>(y + ((static_cast<int64_t>(SinTable[static_cast<size_t>((a + 1024) & 4095)]) * radius) >> 12));
}

// One pixel of a line or a plot, in the current mode.
void Plot(const Target& t, int64_t x, int64_t y)
{
    if (!t.base || !Inside(t, x, y))
        return;
    uint8_t* p = t.base + y * t.stride + x * t.bpp;
    const bool write = Draw_Mode == DRAW_SOLID || Draw_Mode == DRAW_SMOOTH;
    if (t.bpp == 1) {
        if (write)
            *p = static_cast<uint8_t>(Draw_Colour);
        else if (Draw_Mode == DRAW_XOR)
            *p ^= static_cast<uint8_t>(Draw_Colour);
    } else if (t.bpp == 2) {
        if (write)
            Pixel_Store(p, static_cast<uint16_t>(Draw_Colour));
        else if (Draw_Mode == DRAW_XOR)
            Pixel_Store(p, static_cast<uint16_t>(Pixel_Load(p) ^ Draw_Colour));
    }
}

}  // namespace

void Draw_SetColour(int32_t colour, int32_t colour2, int32_t mode)
{
    const Portal* p = Portal_Active(CurrentPortal);
    const int32_t bpp = p ? p->bytesPerPixel : 0;
    if (bpp == 1) {
        Draw_Colour = colour & 0xFF;
        Draw_Colour2 = colour2 & 0xFFFF;
    } else if (bpp == 2) {
        Draw_Colour = colour & 0xFFFF;
        Draw_Colour2 = colour2 & 0xFFFF;
    } else if (bpp == 3) {
        Draw_Colour = colour & 0xFFFFFF;
        Draw_Colour2 = colour2 & 0xFFFFFF;
    }
    Draw_Mode = (mode >= 1 && mode <= 14) ? mode : 1;
}

void Draw_GetColour(int32_t* colour, int32_t* colour2, int32_t* mode)
{
    if (colour)
        *colour = Draw_Colour;
    if (colour2)
        *colour2 = Draw_Colour2;
    if (mode)
        *mode = Draw_Mode;
}

void Draw_Plot(int32_t x, int32_t y)
{
    Plot(Current(), x, y);
}

int32_t Draw_GetPixel(int32_t x, int32_t y)
{
    const Target t = Current();
    if (!t.base || !Inside(t, x, y))
        return 0;
    const uint8_t* p = t.base + static_cast<int64_t>(y) * t.stride + static_cast<int64_t>(x) * t.bpp;
    switch (t.bpp) {
    case 1:
        return p[0];
    case 2:
        return Pixel_Load(p);
    case 3:
        return p[2] << 16 | p[1] << 8 | p[0];
    default:
        return -1;
    }
}

void Draw_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int64_t dx = std::abs(static_cast<int64_t>(x2) - x1);
    const int64_t dy = std::abs(static_cast<int64_t>(y2) - y1);
    const int32_t sx = x1 > x2 ? -1 : 1;
    const int32_t sy = y1 > y2 ? -1 : 1;
    const bool smooth = Draw_Mode == DRAW_SMOOTH;
    const Target t = Current();
    if (!t.base)
        return;
    int64_t x = x1, y = y1;
    auto point = [&] {
        Plot(t, x, y);
        if (smooth) {
            const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
            Col_AveragePixel(px + 1, py, 68);
            if (Draw_GetPixel(px - 1, py) != Draw_Colour)
                Col_AveragePixel(px - 1, py, 68);
        }
    };
    if (dx >= dy) {
        int64_t d = 2 * dy - dx;
        for (int64_t n = 0; n <= dx; ++n) {
            point();
            if (d < 0) {
                d += 2 * dy;
            } else {
                d += 2 * (dy - dx);
                y += sy;
            }
            x += sx;
        }
    } else {
        int64_t d = 2 * dx - dy;
        for (int64_t n = 0; n <= dy; ++n) {
            point();
            if (d < 0) {
                d += 2 * dx;
            } else {
                d += 2 * (dx - dy);
                x += sx;
            }
            y += sy;
        }
    }
}

void Draw_HLine(int32_t x1, int32_t y, int32_t x2) { Line(x1, y, x2, false); }

void Draw_VLine(int32_t x, int32_t y1, int32_t y2) { Line(y1, x, y2, true); }

void Draw_Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Draw_HLine(x1, y1, x2);
    Draw_HLine(x1, y2, x2);
    Draw_VLine(x1, y1 + 1, y2 - 1);
    Draw_VLine(x2, y1 + 1, y2 - 1);
}

void Draw_BoxFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 == x2 || y1 == y2)
        return;
    if (Draw_Mode != DRAW_SOLID && Draw_Mode != DRAW_XOR && Draw_Mode != DRAW_HALVE) {
        Error_Handler("Box Fill Mode Not Supported", 1, kModule, 115, __TIME__, __DATE__);
        return;
    }
    const Target t = Current();
    if (!t.base || t.bpp != 2)
        return;
    // The box as a sprite rectangle, clipped to the portal.
    int64_t x = std::min(x1, x2), y = std::min(y1, y2);
    int64_t w = std::abs(static_cast<int64_t>(x2) - x1), h = std::abs(static_cast<int64_t>(y2) - y1);
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min<int64_t>(w, t.width - x);
    h = std::min<int64_t>(h, t.height - y);
    if (w <= 0 || h <= 0)
        return;
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    for (int64_t row = 0; row < h; ++row) {
        uint8_t* p = t.base + (y + row) * t.stride + x * 2;
        if (Draw_Mode == DRAW_SOLID) {
            for (int64_t i = 0; i < w; ++i)
                Pixel_Store(p + i * 2, colour);
        } else if (Draw_Mode == DRAW_XOR) {
            for (int64_t i = 0; i < w; ++i)
                Pixel_Store(p + i * 2, static_cast<uint16_t>(Pixel_Load(p + i * 2) ^ colour));
        } else {
            for (int64_t i = 0; i < w; ++i)
                Pixel_Store(p + i * 2, static_cast<uint16_t>((Pixel_Load(p + i * 2) >> 1) & 0x7BCF));
        }
    }
}

void Draw_Circle(int32_t x, int32_t y, int32_t radius, int32_t count)
{
    if (count <= 0)
        return;
    int32_t firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    CirclePoint(x, y, radius, count, 0, firstX, firstY);
    lastX = firstX;
    lastY = firstY;
    for (int32_t i = 1; i < count; ++i) {
        int32_t px = 0, py = 0;
        CirclePoint(x, y, radius, count, i, px, py);
        Draw_Line(lastX, lastY, px, py);
        lastX = px;
        lastY = py;
    }
    Draw_Line(lastX, lastY, firstX, firstY);
}

void Draw_CirclePoints(int32_t x, int32_t y, int32_t radius, int32_t count)
{
    const Target t = Current();
    if (!t.base || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t px = 0, py = 0;
        CirclePoint(x, y, radius, count, i, px, py);
        Point16(t, px, py, static_cast<uint16_t>(Draw_Colour));
    }
}

void Draw_Disc(int32_t x, int32_t y, int32_t radius)
{
    const Target t = Current();
    if (!t.base || t.bpp != 2 || radius < 0)
        return;
    const int64_t r = radius;
    // Only the rows and columns that can meet the portal are walked.
    const int64_t iFrom = std::max<int64_t>(-r, -static_cast<int64_t>(y));
    const int64_t iTo = std::min<int64_t>(r, static_cast<int64_t>(t.height) - 1 - y);
    const int64_t jFrom = std::max<int64_t>(-r, -static_cast<int64_t>(x));
    const int64_t jTo = std::min<int64_t>(r, static_cast<int64_t>(t.width) - 1 - x);
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    for (int64_t i = iFrom; i <= iTo; ++i)
        for (int64_t j = jFrom; j <= jTo; ++j)
            if (i * i + j * j <= r * r)
                Point16(t, x + j, y + i, colour);
}
