/*
 * Draws points, lines, runs, boxes, circles and discs straight into the pixel memory of the
 * current portal. The drawing calls share Draw_Colour and Draw_Mode and look the portal up through
 * Current, so the portal has to be selected before the colour is set or anything is drawn.
 * Horizontal and vertical lines are clamped by Line, which picks a run function by depth and mode;
 * sloping lines go pixel by pixel through Plot. Circles are chains of Draw_Line, while box fills,
 * discs and circle points write 16-bit pixels themselves. Parts outside the portal are cut off
 * without an error.
 */
#include "engine/draw/draw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/colour/colour.h"
#include "engine/error/error.h"
#include "engine/maths/sintable.h"
#include "engine/portals/portals.h"

// Plain globals that outlive a change of portal, so the colour can hold more bits than the current
// depth takes; the writers cast it down to their pixel size.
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
    // Bytes from one row to the next, at least width x bpp once base is set.
    int32_t stride = 0;
};

// Looked up afresh by each primitive, so no pixel pointer is kept between calls. A rejected portal
// gives bpp 0 as well as a null base, which is why a test for one depth is enough to catch it.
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

// Takes 64-bit coordinates so that sums such as centre plus offset can be tested before they are
// narrowed.
inline bool Inside(const Target& t, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < t.width && y < t.height; }

// A run of `count` pixels from (x, y), cut to the portal; false when nothing is left.
bool ClipRun(const Target& t, int32_t& x, int32_t& y, int32_t& count, bool vertical)
{
    // Only the far end of a run is cut. A run that starts left of or above the portal is dropped
    // whole, so callers clamp the start first, as Line does.
    if (!t.base || count <= 0 || x < 0 || y < 0 || x >= t.width || y >= t.height)
        return false;
    // In a portal 320 wide, a run of 50 from x = 310 has room for 10 pixels.
    const int32_t room = vertical ? t.height - y : t.width - x;
    count = std::min(count, room);
    return true;
}

// The first pixel of a run: rows are addressed by width x bytes per pixel.
inline uint8_t* RunStart(const Target& t, int32_t x, int32_t y)
{
    return t.base + static_cast<int64_t>(y) * t.width * t.bpp + static_cast<int64_t>(x) * t.bpp;
}

enum class RunKind { Solid, Xor, Smooth };

// Used for Solid and Xor only; the else branch below would treat Smooth as Xor.
template <RunKind Kind>
void Run8(int32_t x, int32_t y, int32_t count, bool vertical)
{
    const Target t = Current();
    if (t.bpp != 1 || !ClipRun(t, x, y, count, vertical))
        return;
    const auto colour = static_cast<uint8_t>(Draw_Colour);
    // One pixel is one byte here, so a step down is the width, the same row size RunStart uses.
    const int64_t step = vertical ? t.width : 1;
    uint8_t* p = RunStart(t, x, y);
    for (int32_t k = 0; k < count; ++k, p += step) {
        if constexpr (Kind == RunKind::Solid)
            *p = colour;
        else
            *p ^= colour;
    }
}

template <RunKind Kind>
void Run16(int32_t x, int32_t y, int32_t count, bool vertical)
{
    const Target t = Current();
    if (t.bpp != 2 || !ClipRun(t, x, y, count, vertical))
        return;
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    const int64_t step = vertical ? static_cast<int64_t>(t.width) * 2 : 2;
    uint8_t* p = RunStart(t, x, y);
    for (int32_t k = 0; k < count; ++k, p += step) {
        if constexpr (Kind == RunKind::Solid) {
            Pixel_Store(p, colour);
        } else if constexpr (Kind == RunKind::Xor) {
            Pixel_Store(p, static_cast<uint16_t>(Pixel_Load(p) ^ colour));
        } else {
            // The run itself is solid; smoothing then blends the pixel on either side of it, with
            // a different weight for each side. Only the run was clipped, so along a portal edge
            // the neighbour's coordinate lies one pixel outside.
            Pixel_Store(p, colour);
            if (vertical) {
                Col_AveragePixel(x - 1, y + k, 228);
                Col_AveragePixel(x + 1, y + k, 78);
            } else {
                Col_AveragePixel(x + k, y - 1, 147);
                Col_AveragePixel(x + k, y + 1, 57);
            }
        }
    }
}

// The run operation of the current portal's depth and the draw mode; null for none.
using RunFn = void (*)(int32_t, int32_t, int32_t);
// Null covers 24-bit portals, smooth lines on 8-bit ones and every mode without a run of its own;
// Line then draws nothing.
RunFn RunFor(int32_t bpp, int32_t mode, bool vertical)
{
    if (bpp == 1) {
        if (mode == DRAW_SOLID) return vertical ? Draw_VLineSolid8 : Draw_HLineSolid8;
        if (mode == DRAW_XOR) return vertical ? Draw_VLineXor8 : Draw_HLineXor8;
    } else if (bpp == 2) {
        if (mode == DRAW_SOLID) return vertical ? Draw_VLineSolid16 : Draw_HLineSolid16;
        if (mode == DRAW_SMOOTH) return vertical ? Draw_VLineSmooth16 : Draw_HLineSmooth16;
        if (mode == DRAW_XOR) return vertical ? Draw_VLineXor16 : Draw_HLineXor16;
    }
    return nullptr;
}

// A horizontal run (vertical: x and y exchanged) clamped into the portal.
void Line(int32_t a1, int32_t b, int32_t a2, bool vertical)
{
    const Target t = Current();
    if (!t.base)
        return;
    // The length is measured along the run and the fixed coordinate b across it, so one set of
    // tests serves both directions.
    const int32_t along = vertical ? t.height : t.width;
    const int32_t across = vertical ? t.width : t.height;
    // This must come before the clamp, which would turn a run wholly off one side into a single
    // pixel on the edge. Ends off opposite sides are kept, because the run crosses the portal.
    if ((a1 < 0 && a2 < 0) || (a1 >= along && a2 >= along) || b < 0 || b >= across)
        return;
    // With a width of 320, ends -5 and 400 become 0 and 319. Both ends are drawn, so the count is
    // 319 - 0 + 1 = 320, and the order of the ends does not matter.
    a1 = std::clamp(a1, 0, along - 1);
    a2 = std::clamp(a2, 0, along - 1);
    const int32_t from = std::min(a1, a2);
    const int32_t count = std::max(a1, a2) - from + 1;
    const RunFn run = RunFor(t.bpp, Draw_Mode, vertical);
    if (!run)
        return;
    if (vertical)
        run(b, from, count);
    else
        run(from, b, count);
}

// Ignores the draw mode and does nothing unless the portal is 16-bit.
inline void Point16(const Target& t, int64_t x, int64_t y, uint16_t colour)
{
    if (t.bpp == 2 && Inside(t, x, y))
        Pixel_Store(t.base + y * t.stride + x * 2, colour);
}

// Point i of `count` on the circle: point 0 below the centre.
void CirclePoint(int32_t x, int32_t y, int32_t radius, int32_t count, int32_t i, int32_t& px, int32_t& py)
{
    // A full turn is 4096 table steps, held with 16 fraction bits as 268435456. With count 4 and i
    // = 1 the angle is 67108864 >> 16 = 1024, a quarter turn. Keeping i below count keeps the
    // product within 32 bits.
    const int32_t a = (((268435456 / count) * i) >> 16) & 4095;
    px = static_cast<int32_t>(x + ((static_cast<int64_t>(SinTable[static_cast<size_t>(a)]) * radius) >> 12));
    // The same table read a quarter turn (1024 entries) ahead gives the other axis; the mask wraps
    // the index, and the shift by 12 takes 4096 as one.
    py = static_cast<int32_t>(y + ((static_cast<int64_t>(SinTable[static_cast<size_t>((a + 1024) & 4095)]) * radius) >> 12));
}

// One pixel of a line or a plot, in the current mode.
void Plot(const Target& t, int64_t x, int64_t y)
{
    if (!t.base || !Inside(t, x, y))
        return;
    uint8_t* p = t.base + y * t.stride + x * t.bpp;
    // Smooth writes like solid here, since Draw_Line does the blending. Modes other than these two
    // and XOR leave the pixel alone, as does a 24-bit portal.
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

// The masks depend on the depth of the current portal. Without a usable depth both colours keep
// their old values, but the mode is still replaced.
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
    // A mode outside 1 to 14 falls back to DRAW_SOLID. Numbers in between that DrawMode does not
    // name are stored too, and the primitives then decide whether they draw.
    Draw_Mode = (mode >= 1 && mode <= 14) ? mode : 1;
}

// A null pointer skips that value, so callers may ask for just one.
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

// Returns 0 outside the portal or without one, which looks the same as a pixel of value 0.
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
        // Bytes are stored lowest first: 0x11, 0x22, 0x33 read back as 0x332211.
        return p[2] << 16 | p[1] << 8 | p[0];
    default:
        return -1;
    }
}

// Steps along the longer axis and lets an error term decide when the shorter one moves. The line
// is not clipped beforehand: Plot rejects the points outside, so a long line costs its full length
// even when little of it shows.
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
            // On a shallow line drawn rightwards the left neighbour is often the pixel just
            // plotted; blending it would spoil the line, so a pixel already in the drawing colour
            // is skipped.
            if (Draw_GetPixel(px - 1, py) != Draw_Colour)
                Col_AveragePixel(px - 1, py, 68);
        }
    };
    if (dx >= dy) {
        // From (0,0) to (4,2), d starts at 0 and then alternates between -4 and 0, giving (0,0),
        // (1,1), (2,1), (3,2), (4,2). Both ends are plotted, and a line of no length gives one
        // pixel.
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
        // The same walk with the axes exchanged, for lines steeper than 45 degrees.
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

// Line takes the running coordinate first and the fixed one second, hence the changed order.
void Draw_VLine(int32_t x, int32_t y1, int32_t y2) { Line(y1, x, y2, true); }

void Draw_Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Draw_HLine(x1, y1, x2);
    Draw_HLine(x1, y2, x2);
    // The sides begin and end one row inside, given y2 of at least y1 + 2, because the horizontal
    // lines already cover the corners and a second XOR would restore them.
    Draw_VLine(x1, y1 + 1, y2 - 1);
    Draw_VLine(x2, y1 + 1, y2 - 1);
}

// These fix the operation whatever Draw_Mode says, and do nothing on a portal of another depth.
void Draw_HLineSolid8(int32_t x, int32_t y, int32_t count) { Run8<RunKind::Solid>(x, y, count, false); }
void Draw_HLineXor8(int32_t x, int32_t y, int32_t count) { Run8<RunKind::Xor>(x, y, count, false); }
void Draw_HLineSolid16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Solid>(x, y, count, false); }
void Draw_HLineSmooth16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Smooth>(x, y, count, false); }
void Draw_HLineXor16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Xor>(x, y, count, false); }
void Draw_VLineSolid8(int32_t x, int32_t y, int32_t count) { Run8<RunKind::Solid>(x, y, count, true); }
void Draw_VLineXor8(int32_t x, int32_t y, int32_t count) { Run8<RunKind::Xor>(x, y, count, true); }
void Draw_VLineSolid16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Solid>(x, y, count, true); }
void Draw_VLineSmooth16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Smooth>(x, y, count, true); }
void Draw_VLineXor16(int32_t x, int32_t y, int32_t count) { Run16<RunKind::Xor>(x, y, count, true); }

// The caller's box is written only on success; on false it keeps its old values.
bool Draw_ClipBox(DrawBox* box)
{
    const Target t = Current();
    if (!box || !t.base)
        return false;
    int64_t x = box->x, y = box->y, w = box->width, h = box->height;
    if (x < 0) {
        // x is negative, so adding it shortens the width: x = -10 with width 30 becomes x = 0 with
        // width 20.
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min<int64_t>(w, t.width - x);
    h = std::min<int64_t>(h, t.height - y);
    // Tested after both cuts, so it also catches boxes wholly outside and sizes that were zero or
    // negative to begin with.
    if (w <= 0 || h <= 0)
        return false;
    *box = DrawBox{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

namespace {

enum class FillKind { Solid, Xor, Shade };

// Takes the box by value, so clipping does not reach the caller's copy. Rows are found by stride
// here, not by width as in the runs.
template <FillKind Kind>
void BoxFill16(DrawBox box)
{
    const Target t = Current();
    if (t.bpp != 2 || !Draw_ClipBox(&box))
        return;
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    for (int32_t row = 0; row < box.height; ++row) {
        uint8_t* p = t.base + static_cast<int64_t>(box.y + row) * t.stride + static_cast<int64_t>(box.x) * 2;
        for (int32_t i = 0; i < box.width; ++i, p += 2) {
            // Shade ignores the colour. The shift halves the pixel's fields together, and the mask
            // drops the bits that slide into the field below: 0xFFFF becomes 0x7FFF, then 0x7BCF.
            if constexpr (Kind == FillKind::Solid)
                Pixel_Store(p, colour);
            else if constexpr (Kind == FillKind::Xor)
                Pixel_Store(p, static_cast<uint16_t>(Pixel_Load(p) ^ colour));
            else
                Pixel_Store(p, static_cast<uint16_t>((Pixel_Load(p) >> 1) & 0x7BCF));
        }
    }
}

}  // namespace

void Draw_BoxFillSolid16(const DrawBox& box) { BoxFill16<FillKind::Solid>(box); }
void Draw_BoxFillXor16(const DrawBox& box) { BoxFill16<FillKind::Xor>(box); }
void Draw_BoxFillShade16(const DrawBox& box) { BoxFill16<FillKind::Shade>(box); }

void Draw_BoxFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // An empty box returns before the mode check, so it never raises the mode error.
    if (x1 == x2 || y1 == y2)
        return;
    if (Draw_Mode != DRAW_SOLID && Draw_Mode != DRAW_XOR && Draw_Mode != DRAW_HALVE) {
        Error_Handler("Box Fill Mode Not Supported", 1, kModule, 115, __TIME__, __DATE__);
        return;
    }
    // The box as a sprite rectangle; its size in wide arithmetic, then cut to fit.
    const int64_t w = std::abs(static_cast<int64_t>(x2) - x1), h = std::abs(static_cast<int64_t>(y2) - y1);
    // Corners may come in either order: (10,20) and (4,25) give x = 4, y = 20, width 6, height 5,
    // leaving out column 10 and row 25.
    const DrawBox box{std::min(x1, x2), std::min(y1, y2), static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)),
                      static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX))};
    if (Draw_Mode == DRAW_SOLID)
        Draw_BoxFillSolid16(box);
    else if (Draw_Mode == DRAW_XOR)
        Draw_BoxFillXor16(box);
    else
        Draw_BoxFillShade16(box);
}

// Joins count points with straight lines, so a small count gives a polygon: 4 makes a diamond.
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
    // Closes the outline from the last point to the first; with count 1 it draws the only pixel.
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

// Fills in the solid colour whatever the draw mode, on 16-bit portals only. Radius 0 gives one
// pixel.
void Draw_Disc(int32_t x, int32_t y, int32_t radius)
{
    const Target t = Current();
    if (!t.base || t.bpp != 2 || radius < 0)
        return;
    const int64_t r = radius;
    // Only the rows and columns that can meet the portal are walked.
    const int64_t iFrom = std::max<int64_t>(-r, -static_cast<int64_t>(y));
    // With y = 5, height 100 and radius 10, the rows run from -5 to 10 around the centre.
    const int64_t iTo = std::min<int64_t>(r, static_cast<int64_t>(t.height) - 1 - y);
    const int64_t jFrom = std::max<int64_t>(-r, -static_cast<int64_t>(x));
    const int64_t jTo = std::min<int64_t>(r, static_cast<int64_t>(t.width) - 1 - x);
    const auto colour = static_cast<uint16_t>(Draw_Colour);
    for (int64_t i = iFrom; i <= iTo; ++i)
        for (int64_t j = jFrom; j <= jTo; ++j)
            if (i * i + j * j <= r * r)
                Point16(t, x + j, y + i, colour);
}
