#pragma once
// Pixel arithmetic of the plotter family for the scaled and special-mode members: the
// two pixel sources (RGB565 words, palette indices) and the table-driven Add, Sub and
// Blend of two RGB565 pixels at the current shade level.

#include <cstdint>
#include <cstring>

#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"

namespace plot_pixel {

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline int32_t Load32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// What a member holds for the whole plot.
struct Ctx {
    const int32_t* src;   // shade row of the sprite pixel
    const int32_t* bkg;   // shade row of the portal pixel
    const int32_t* redSat;
    const int32_t* greenSat;
    const int32_t* blueSat;
    uint16_t pal[256];
};

// Pixel sources: what one stored pixel is, and its colour.
struct Src16 {
    static constexpr int32_t kBytes = 2;
    static constexpr bool kDepth16 = true;
    static uint16_t Stored(const uint8_t* p) { return Load16(p); }
    static uint16_t Colour(uint16_t v, const Ctx&) { return v; }
    static int32_t SkipPixels(uint16_t skip) { return skip >> 1; }   // skips count bytes
    static void Prepare(Ctx&) {}
};

struct SrcPal {
    static constexpr int32_t kBytes = 1;
    static constexpr bool kDepth16 = false;
    static uint16_t Stored(const uint8_t* p) { return *p; }
    static uint16_t Colour(uint16_t v, const Ctx& c) { return c.pal[v & 255]; }
    static int32_t SkipPixels(uint16_t skip) { return skip; }
    static void Prepare(Ctx& c)
    {
        for (int32_t i = 0; i < 256; ++i)
            c.pal[i] = Load16(Plot_Palette + 2 * i);
    }
};

inline uint16_t AddPixel(uint16_t d, uint16_t s, const Ctx& c)
{
    return static_cast<uint16_t>(c.redSat[c.src[2 * (s >> 11)] / 2 + (d >> 11)] |
                                 c.greenSat[c.src[(s >> 5) & 63] + ((d >> 5) & 63)] |
                                 c.blueSat[c.src[2 * (s & 31)] / 2 + (d & 31)]);
}

inline uint16_t SubPixel(uint16_t d, uint16_t s, const Ctx& c)
{
    int32_t r = (d >> 11) - c.src[s >> 11];
    int32_t g = ((d >> 5) & 63) - c.src[(s >> 5) & 63];
    int32_t b = (d & 31) - c.src[s & 31];
    r = r < 0 ? 0 : r;
    g = g < 0 ? 0 : g;
    b = b < 0 ? 0 : b;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

inline uint16_t BlendPixel(uint16_t d, uint16_t s, const Ctx& c)
{
    return static_cast<uint16_t>(c.redSat[c.src[2 * (s >> 11)] / 2 + c.bkg[2 * (d >> 11)] / 2] |
                                 c.greenSat[c.src[(s >> 5) & 63] + c.bkg[(d >> 5) & 63]] |
                                 c.blueSat[c.src[2 * (s & 31)] / 2 + c.bkg[2 * (d & 31)] / 2]);
}

template <class S>
Ctx MakeCtx()
{
    Ctx c;
    c.src = Plot_ShadeSource;
    c.bkg = Plot_ShadeBackground;
    c.redSat = Plot_RedSaturate.data();
    c.greenSat = Plot_GreenSaturate.data();
    c.blueSat = Plot_BlueSaturate.data();
    S::Prepare(c);
    return c;
}

// Address of portal pixel (x, y).
inline uint8_t* TargetAt(int64_t x, int64_t y)
{
    return Plot_Target + y * Plot_TargetStride + x * 2;
}

}  // namespace plot_pixel
