// Orbit curves, the globe's spin, bars and the cross-fade.
#include "game/sats/globe.h"

#include <cstdlib>

#include "engine/draw/draw.h"
#include "engine/maths/sintable.h"
#include "engine/portals/portals.h"

// Draws satellite orbits on the wrapped map picture, finds points on them by reading pixels back,
// turns the globe toward a column, and draws bars and a two-picture fade. Orbit_BuildStretch must
// run before Orbit_Draw, since a zeroed table pulls the points of a quarter onto its peak column.
// Orbit_FindY and Orbit_FindPhase search by colour in what is already drawn. Globe_PlanSpin leaves
// a step and a frame count in the shared Globe, and Globe_Spin uses them up one call at a time.
std::array<uint8_t, 151> OrbitStretch{};
GlobeSpin Globe;

namespace {

int32_t OrbitWrapX(int32_t x)
{
    x %= kSatsMapWidth;
    return x < 0 ? x + kSatsMapWidth : x;
}

int32_t OrbitHeight(int32_t m, int32_t k)
{
    return (m * SinTable[static_cast<size_t>((k * 4095 / 600) & 4095)]) >> 12;
}

// x of a quarter's point: the quarter is squeezed by the stretch of its height.
int32_t OrbitSpan(int32_t distance, int32_t height)
{
    const int32_t h = height < 0 ? 0 : height > 150 ? 150 : height;
    // Height 0 has a stretch of 150, which leaves the distance as it is; smaller values higher up
    // lengthen it, so a stretch of 100 turns 60 into 90. A stretch of 0 must not reach the
    // division.
    const int32_t stretch = OrbitStretch[static_cast<size_t>(h)];
    return stretch > 0 ? distance * 150 / stretch : 0;
}

// Joins successive points but draws no line where x goes back or jumps 300 columns or more, as at
// the wrap from 599 to 0. The new position is taken over either way.
struct OrbitPen {
    bool started = false;
    int32_t x = 0, y = 0;
    void To(int32_t nx, int32_t ny)
    {
        nx = OrbitWrapX(nx);
        if (started && nx >= x && nx < x + 300)
            Draw_Line(x, y, nx, ny);
        started = true;
        x = nx;
        y = ny;
    }
};

}  // namespace

void Orbit_BuildStretch()
{
    for (int32_t i = 0; i <= 150; ++i) {
        int32_t j = 0;
        // j is the first step of a quarter wave whose height reaches i. Testing j < 150 first
        // keeps the table index below 1024.
        while (j < 150 && (SinTable[static_cast<size_t>(static_cast<int32_t>(j / 150.0 * 1024.0))] * 150 >> 12) < i)
            ++j;
        OrbitStretch[static_cast<size_t>(i)] = static_cast<uint8_t>(150 - j);
    }
}

void Orbit_Draw(int32_t portal, int32_t phase, int32_t amplitude, int32_t colour)
{
    if (!Portal_Active(portal))
        return;
    const int32_t keep = CurrentPortal;
    Portal_Select(portal);
    Draw_SetColour(colour, 0, DRAW_SOLID);
    const int32_t m = std::abs(amplitude) > 140 ? 140 : std::abs(amplitude);
    // A positive amplitude puts the first 300 columns above the equator and the rest below; a
    // negative one swaps them.
    const bool up = amplitude >= 0;
    auto upper = [&](int32_t s) { return up ? kSatsEquator - s : kSatsEquator + s; };
    auto lower = [&](int32_t s) { return up ? kSatsEquator + s : kSatsEquator - s; };
    const int32_t p = phase;
    OrbitPen pen;
    for (int32_t k = 0; k <= 150; ++k) {
        const int32_t s = OrbitHeight(m, k);
        pen.To(p + 150 - OrbitSpan(150 - k, s), upper(s));
    }
    pen.To(p + 150, kSatsEquator - amplitude);
    for (int32_t k = 0; k < 150; ++k) {
        const int32_t s = OrbitHeight(m, k + 150);
        pen.To(p + 150 + OrbitSpan(k, s), upper(s));
    }
    pen.To(p + 300, kSatsEquator);
    for (int32_t k = 0; k < 150; ++k) {
        const int32_t s = OrbitHeight(m, k);
        pen.To(p + 450 - OrbitSpan(150 - k, s), lower(s));
    }
    pen.To(p + 449, kSatsEquator + amplitude);
    for (int32_t k = 0; k < 150; ++k) {
        const int32_t s = OrbitHeight(m, k + 150);
        pen.To(p + 449 + OrbitSpan(k, s), lower(s));
    }
    // Closes the loop, as p + 600 wraps to p. With p = 0 the step runs from near 599 back to 0, so
    // the pen draws nothing.
    pen.To(p, kSatsEquator);
    if (keep >= 0 && Portal_Active(keep))
        Portal_Select(keep);
}

namespace {

// The orbit picture is read along its memory: a column past the right edge is the
// start of the next row down.
bool OrbitPixelIs(const PortalPicture& pic, int32_t x, int32_t y, int32_t colour)
{
    const int64_t index = int64_t{y} * pic.width + x;
    if (y < 0 || x < 0 || index >= int64_t{pic.width} * pic.height)
        return false;
    return Pixel_Load(pic.base + index * 2) == static_cast<uint16_t>(colour);
}

}  // namespace

int32_t Orbit_FindY(int32_t portal, int32_t x, int32_t amplitude, int32_t colour)
{
    PortalPicture pic;
    if (!Portal_Picture16(portal, pic))
        return kSatsEquator;
    // Rows are tried outward from the equator, up first and then down. The result is one row
    // nearer the equator than the match: a pixel on row 120 returns 121.
    const int32_t n = std::abs(amplitude);
    for (int32_t i = 0; i < n; ++i)
        if (OrbitPixelIs(pic, x, kSatsEquator - 1 - i, colour))
            return kSatsEquator - i;
    for (int32_t i = 0; i < n; ++i)
        if (OrbitPixelIs(pic, x, kSatsEquator + 1 + i, colour))
            return kSatsEquator + i;
    return kSatsEquator;
}

int32_t Orbit_FindPhase(int32_t portal, int32_t x, int32_t y, int32_t colour)
{
    PortalPicture pic;
    if (!Portal_Picture16(portal, pic))
        return 0;
    const int64_t start = int64_t{y} * pic.width + x;
    if (start < 0 || start >= int64_t{pic.width} * pic.height)
        return 0;
    // Walks back through memory, so past column 0 it goes on at the right end of the row above. A
    // match on the start pixel also gives 0.
    for (int64_t i = start; i >= 0; --i)
        if (Pixel_Load(pic.base + i * 2) == static_cast<uint16_t>(colour))
            return static_cast<int32_t>(start - i);
    return 0;
}

void Orbit_Ease(int32_t& amplitude, int32_t targetAmplitude, int32_t& phase, int32_t targetPhase)
{
    if (amplitude < targetAmplitude)
        amplitude += 2;
    else if (amplitude > targetAmplitude)
        amplitude -= 2;
    // Snapping stops the value from swinging about its target: 10 toward 15 goes to 12, then to
    // 14, which becomes 15.
    if (std::abs(targetAmplitude - amplitude) < 3)
        amplitude = targetAmplitude;
    if (phase < targetPhase)
        phase += 10;
    else if (phase > targetPhase)
        phase -= 10;
    if (std::abs(targetPhase - phase) < 11)
        phase = targetPhase;
}

int32_t Globe_CentreOf(int32_t turn)
{
    int32_t c = turn + 150;
    while (c > kSatsMapWidth)
        c -= kSatsMapWidth;
    while (c < 1)
        c += kSatsMapWidth;
    return c;
}

void Globe_PlanSpin(int32_t focusX)
{
    GlobeSpin& g = Globe;
    const int32_t o = g.origin, f = focusX, c = g.centre, v = g.speed;
    // d1 is the direct way and d2 the way over the seam, which also wins a tie. From origin and
    // centre 550 to focus 50 at speed 5, d1 is 500 and d2 is 100, so the step is +5 for 20 frames.
    // The speed must not be 0, as it divides.
    const int32_t d1 = std::abs(o - f);
    int32_t d2;
    g.step = 0;
    g.frames = 0;
    if (o < f) {
        d2 = std::abs(o + 600 - f);
        if (d1 < d2) {
            g.step = v;
            g.frames = std::abs(c - f) / v;
        } else {
            g.step = -v;
            g.frames = std::abs(f - c - 600) / v;
        }
    } else {
        d2 = std::abs(f + 600 - o);
        if (d1 < d2) {
            g.step = -v;
            g.frames = std::abs(c - f) / v;
        } else {
            g.step = v;
            g.frames = std::abs(f + 600 - c) / v;
        }
    }
    // Columns 600 apart are the same place on the map, so d2 = 0 needs no spin either.
    if (d1 == 0 || d2 == 0) {
        g.step = 0;
        g.frames = 0;
    }
    g.set = 1;
}

void Globe_Spin()
{
    GlobeSpin& g = Globe;
    if (g.frames > 0) {
        g.turn += g.step;
        if (g.turn > kSatsMapWidth)
            g.turn -= kSatsMapWidth;
        if (g.turn < 1)
            g.turn += kSatsMapWidth;
        --g.frames;
    } else {
        g.set = 1;
        g.frames = 0;
    }
    g.centre = Globe_CentreOf(g.turn);
}

void Sats_DrawBar(int32_t barPortal, int32_t x, int32_t y, int32_t percent, int32_t destination)
{
    // Truncated: 50 percent gives 31 columns, and 1 percent gives 0 and draws nothing.
    const auto width = static_cast<int32_t>(percent / 100.0 * 62.0);
    if (width > 0 && Portal_Active(barPortal) && Portal_Active(destination))
        Portal_BlockCopy(barPortal, 0, 0, width, 15, destination, x, y, 1);
}

void Sats_CrossFade(int32_t destination, int32_t first, int32_t second, int32_t level)
{
    PortalPicture d, a, b;
    if (!Portal_Picture16(destination, d) || !Portal_Picture16(first, a) || !Portal_Picture16(second, b))
        return;
    // The pictures are read as flat runs of pixels, so a source needs enough pixels but not the
    // same width.
    const int64_t pixels = int64_t{d.width} * d.height / 2 * 2;
    if (pixels > int64_t{a.width} * a.height || pixels > int64_t{b.width} * b.height)
        return;
    const int32_t lv = level < 0 ? 0 : level > 32 ? 32 : level;
    // Both terms are truncated, so equal values can darken by one: 31 and 31 at level 16 give 15 +
    // 15 = 30.
    std::array<std::array<uint8_t, 32>, 32> mix{};
    for (int32_t f = 0; f < 32; ++f)
        for (int32_t s = 0; s < 32; ++s)
            mix[static_cast<size_t>(f)][static_cast<size_t>(s)] =
                static_cast<uint8_t>(((s * lv) >> 5) + ((f * (32 - lv)) >> 5));
    for (int64_t i = 0; i < pixels; ++i) {
        const uint16_t p = Pixel_Load(a.base + i * 2), q = Pixel_Load(b.base + i * 2);
        const uint8_t r = mix[p >> 11][q >> 11];
        const uint8_t g = mix[(p >> 6) & 31][(q >> 6) & 31];
        const uint8_t bl = mix[p & 31][q & 31];
        Pixel_Store(d.base + i * 2, static_cast<uint16_t>((r << 11) | (g << 6) | bl));
    }
}

int32_t Sats_Percent(float value, float full)
{
    const auto p = static_cast<int32_t>(static_cast<double>(value) / static_cast<double>(full) * 100.0);
    return p >= 100 ? 99 : p;
}

int32_t Sats_StepOf(int32_t speed)
{
    // Speeds 1 to 9 divide down to 0 but must still move, so they give 1.
    const int32_t step = speed / 10;
    return step == 0 && speed > 0 ? 1 : step;
}
