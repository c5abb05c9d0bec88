#pragma once
// Pixel arithmetic of the plotter family for the scaled and special-mode members: the
// two pixel sources (RGB565 words, palette indices) and the table-driven Add, Sub and
// Blend of two RGB565 pixels at the current shade level.

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    int32_t level;        // the shade level of src when it is a row of ShadeTable; -1 not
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

// A channel of v (at most 63) at the shade level: ShadeTable's entry, computed. The
// product is below 65536, where the multiply and shift divide by 255 exactly.
inline uint16_t ShadeOf(uint16_t v, uint16_t level)
{
    const auto product = static_cast<uint16_t>(v * level);
    return static_cast<uint16_t>((static_cast<uint32_t>(product) * 0x8081u) >> 23);
}

// The sum of two pixels with each channel held at its top, the sprite's pixel shaded.
// The arithmetic gives ShadeTable's and the saturation tables' values exactly, without
// a load per channel, and in 16 bits, so that a row of these vectorises.
inline uint16_t AddPixelAt(uint16_t d, uint16_t s, uint16_t level)
{
    const auto r = static_cast<uint16_t>((d >> 11) + ShadeOf(static_cast<uint16_t>(2 * (s >> 11)), level) / 2);
    const auto g = static_cast<uint16_t>(((d >> 5) & 63) + ShadeOf(static_cast<uint16_t>((s >> 5) & 63), level));
    const auto b = static_cast<uint16_t>((d & 31) + ShadeOf(static_cast<uint16_t>(2 * (s & 31)), level) / 2);
    return static_cast<uint16_t>((r < 31 ? r : 31) << 11 | (g < 63 ? g : 63) << 5 | (b < 31 ? b : 31));
}

#if defined(__SSE2__)
// AddPixelAt on eight pixels in 16-bit lanes. A channel v at level L shades to
// v * L / 255 rounded down, which for v < 64 and L < 256 is the high half of 2v times
// ceil(L * 32768 / 255) (the error stays below 1/255 of a step); halving the shaded
// doubled red and blue gives the same. Each sum saturates at the top of its lane, with
// the channel moved to the lane's top.
inline uint16_t AddMultiplier(uint16_t level)
{
    return static_cast<uint16_t>((uint32_t{level} * 32768u + 254u) / 255u);
}

inline __m128i AddPixels8(__m128i d, __m128i s, __m128i multiplier)
{
    const __m128i m62 = _mm_set1_epi16(62), m126 = _mm_set1_epi16(126);
    const __m128i sr = _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(s, 10), m62), multiplier);
    const __m128i sg = _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(s, 4), m126), multiplier);
    const __m128i sb = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(s, 1), m62), multiplier);
    const __m128i r = _mm_and_si128(_mm_adds_epu16(d, _mm_slli_epi16(sr, 11)), _mm_set1_epi16(static_cast<int16_t>(0xF800)));
    const __m128i g = _mm_and_si128(_mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(d, 5), _mm_slli_epi16(sg, 10)), 5),
                                    _mm_set1_epi16(0x07E0));
    const __m128i b = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(sb, 11)), 11);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}
#endif

// A row of n 16-bit sprite pixels added onto the portal row at d, left to right, one
// pixel at a time.
inline void AddRow16Scalar(const uint8_t* s, uint8_t* d, int32_t n, uint16_t level)
{
    for (int32_t i = 0; i < n; ++i)
        Pixel_Store(d + 2 * i, AddPixelAt(Pixel_Load(d + 2 * i), Load16(s + 2 * i), level));
}

// The same row, eight pixels a step where the target has SSE2, then four and two, so
// that the short runs of effect sprites go through the vector sum too.
inline void AddRow16(const uint8_t* s, uint8_t* d, int32_t n, uint16_t level)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i lv = _mm_set1_epi16(static_cast<int16_t>(AddMultiplier(level)));
    const int32_t wide = level <= 255 ? n : 0;   // beyond the shade table: one at a time
    for (; i + 8 <= wide; i += 8) {
        auto* to = reinterpret_cast<__m128i*>(d + 2 * i);
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        _mm_storeu_si128(to, AddPixels8(_mm_loadu_si128(to), from, lv));
    }
    if (i + 4 <= wide) {
        auto* to = reinterpret_cast<__m128i*>(d + 2 * i);
        const __m128i from = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * i));
        _mm_storel_epi64(to, AddPixels8(_mm_loadl_epi64(to), from, lv));
        i += 4;
    }
    if (i + 2 <= wide) {
        const __m128i from = _mm_cvtsi32_si128(Load32(s + 2 * i));
        const int32_t sum = _mm_cvtsi128_si32(AddPixels8(_mm_cvtsi32_si128(Load32(d + 2 * i)), from, lv));
        std::memcpy(d + 2 * i, &sum, 4);
        i += 2;
    }
#endif
    AddRow16Scalar(s + 2 * i, d + 2 * i, n - i, level);
}

inline uint16_t AddPixel(uint16_t d, uint16_t s, const Ctx& c)
{
    if (c.level >= 0)
        return AddPixelAt(d, s, static_cast<uint16_t>(c.level));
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
    // The level is known when the source row is one of the made table's rows.
    const auto at = reinterpret_cast<uintptr_t>(Plot_ShadeSource);
    const auto first = reinterpret_cast<uintptr_t>(ShadeTable.front().data());
    const uintptr_t rowBytes = sizeof ShadeTable.front();
    const bool made = ShadeTable.back().back() == 63;
    c.level = made && at >= first && at < first + sizeof ShadeTable && (at - first) % rowBytes == 0
                  ? static_cast<int32_t>((at - first) / rowBytes)
                  : -1;
    S::Prepare(c);
    return c;
}

// Address of portal pixel (x, y).
inline uint8_t* TargetAt(int64_t x, int64_t y)
{
    return Plot_Target + y * Plot_TargetStride + x * 2;
}

}  // namespace plot_pixel
