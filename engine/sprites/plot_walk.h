#pragma once
// The 16.16 walks of the scaled members, shared by the special modes. A walk visits
// target pixels and hands each one's sample to an operation:
//
//   static constexpr bool kGaps;              ST2 gap pixels are written as 0
//   static constexpr bool kSourceOnly;        a RAW pixel's result depends on the sample alone
//   void Row(int32_t i);                      before drawn row i (0 = first drawn)
//   void Pixel(uint8_t* d, int32_t x, int32_t y, uint16_t stored, int32_t left, bool run);
//
// where (x, y) is the target pixel at d, `stored` the source pixel as stored, `left`
// the pixels still to draw in the current row (RAW) or visible run (ST2), 1 at the
// last, and `run` marks the stored pixels of an ST2 run. A step of exactly 65536 is
// the unscaled walk, so the unscaled special modes use the same code.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/sprites/plot_pixel.h"

namespace plot_walk {

using plot_pixel::AddPixel;
using plot_pixel::BlendPixel;
using plot_pixel::Ctx;
using plot_pixel::Load16;
using plot_pixel::Load32;
using plot_pixel::MakeCtx;
using plot_pixel::SubPixel;

template <class Op>
inline constexpr bool kTakesRuns = requires { requires Op::kRuns; };

// Steps of a scaled walk (64-bit, so no size overflows them) and where it starts.
struct Walk {
    uint64_t stepX = 0, stepY = 0, growX = 0;
    int32_t sx = 0, sy = 0;   // leading cut, in target pixels, in walk order
};

// Image size into the plot state; false for an empty image.
template <class S>
inline bool EnterImage(int32_t& w, int32_t& h)
{
    w = Load32(Plot_Image + kImageWidthAt);
    h = Load32(Plot_Image + kImageHeightAt);
    Plot_ImageWidth = w;
    Plot_ImageHeight = h;
    Plot_ImageRowBytes = w * S::kBytes;
    return w > 0 && h > 0;
}

// The steps for an image of w x h drawn at tw x th, published in the plot state.
inline void Steps(Walk& k, int32_t w, int32_t h, int32_t tw, int32_t th)
{
    k.stepX = (uint64_t(uint32_t(w)) << 16) / uint32_t(tw);
    k.stepY = (uint64_t(uint32_t(h)) << 16) / uint32_t(th);
    k.growX = (uint64_t(uint32_t(tw)) << 16) / uint32_t(w);
    Plot_StepX = static_cast<uint32_t>(k.stepX);
    Plot_StepY = static_cast<uint32_t>(k.stepY);
    Plot_GrowX = static_cast<uint32_t>(k.growX);
}

// The leading cuts after the clip for an orientation.
template <bool Mirror, bool Flip>
inline void Lead(Walk& k)
{
    k.sx = Mirror ? Plot_SkipRight : Plot_SkipLeft;
    k.sy = Flip ? Plot_SkipBottom : Plot_SkipTop;
    Plot_LeadX = static_cast<uint32_t>(uint64_t(uint32_t(k.sx)) * k.stepX);
    Plot_LeadY = static_cast<uint32_t>(uint64_t(uint32_t(k.sy)) * k.stepY);
}

// Passes over one ST2 row.
template <class S>
inline const uint8_t* SkipRow(const uint8_t* p)
{
    const int32_t spans = Load16(p);
    p += 2;
    for (int32_t i = 0; i < spans; ++i)
        p += 4 + Load16(p + 2) * S::kBytes;
    return p;
}

template <class S>
inline const uint8_t* SkipRows(const uint8_t* p, uint64_t rows)
{
    for (uint64_t i = 0; i < rows; ++i)
        p = SkipRow<S>(p);
    return p;
}

// One RAW row: `count` target pixels from (x, y) at d, rightwards (mirrored:
// leftwards), sampling source column acc >> 16 of the row at src, acc += stepX.
template <class S, class Op, bool Mirror>
inline void RawRow(const uint8_t* src, uint8_t* d, int32_t x, int32_t y, uint64_t acc, uint64_t stepX, int32_t count,
                   Op& op)
{
    if constexpr (kTakesRuns<Op>) {
        op.template Run<Mirror>(src, acc, stepX, d, count);
        return;
    }
    constexpr std::ptrdiff_t step = Mirror ? -2 : 2;
    constexpr int32_t dx = Mirror ? -1 : 1;
    for (int32_t k = 0; k < count; ++k, d += step, x += dx, acc += stepX)
        op.Pixel(d, x, y, S::Stored(src + static_cast<std::ptrdiff_t>(acc >> 16) * S::kBytes), count - k, false);
}

// One ST2 row of spans at p, scaled: gaps and runs each become floor(accumulated
// width) target pixels; positions count from -sx (the cut leading part) and those in
// 0..width-1 are drawn from (x, y) at d in the walk direction. A run's target pixel j
// shows its own source pixel (j * stepX) >> 16.
template <class S, class Op, bool Mirror>
inline void St2Row(const uint8_t* p, uint8_t* d, int32_t x, int32_t y, int32_t sx, uint32_t frac, uint64_t growX,
                   uint64_t stepX, int32_t width, Op& op)
{
    constexpr std::ptrdiff_t step = Mirror ? -2 : 2;
    constexpr int32_t dx = Mirror ? -1 : 1;
    const int32_t spans = Load16(p);
    p += 2;
    int64_t pos = -int64_t{sx};
    uint64_t f = frac;
    for (int32_t s = 0; s < spans && pos < width; ++s) {
        const int32_t gap = S::SkipPixels(Load16(p));
        const int32_t count = Load16(p + 2);
        p += 4;
        if (gap > 0) {
            const uint64_t t = f + static_cast<uint64_t>(gap) * growX;
            const int64_t g = static_cast<int64_t>(t >> 16);
            f = t & 0xFFFF;
            if constexpr (Op::kGaps) {
                const int64_t a = pos < 0 ? 0 : pos;
                const int64_t b = pos + g < width ? pos + g : width;
                for (int64_t q = a; q < b; ++q)
                    Pixel_Store(d + q * step, 0);
            }
            pos += g;
            if (pos >= width)
                break;
        }
        if (count > 0) {
            const uint64_t t = f + static_cast<uint64_t>(count) * growX;
            const int64_t n = static_cast<int64_t>(t >> 16);
            f = t & 0xFFFF;
            const int64_t a = pos < 0 ? -pos : 0;
            const int64_t b = pos + n < width ? n : width - pos;
            uint64_t acc = static_cast<uint64_t>(a) * stepX;
            if constexpr (kTakesRuns<Op>) {
                if (a < b)
                    op.template Run<Mirror>(p, acc, stepX, d + (pos + a) * step, static_cast<int32_t>(b - a));
            } else {
                for (int64_t j = a; j < b; ++j, acc += stepX) {
                    const int64_t q = pos + j;
                    op.Pixel(d + q * step, x + static_cast<int32_t>(q) * dx, y,
                             S::Stored(p + static_cast<std::ptrdiff_t>(acc >> 16) * S::kBytes),
                             static_cast<int32_t>(b - j), true);
                }
            }
            pos += n;
        }
        p += count * S::kBytes;
    }
    Plot_SpanPos = static_cast<int32_t>(pos);
    Plot_SpanFrac = static_cast<uint32_t>(f);
}

// First target pixel of the clipped rectangle in an orientation.
template <bool Mirror, bool Flip>
inline void FirstTarget(int32_t& x, int32_t& y)
{
    x = Plot_DrawX + (Mirror ? Plot_DrawWidth - 1 : 0);
    y = Plot_DrawY + (Flip ? Plot_DrawHeight - 1 : 0);
}

// The clipped rectangle (Plot_DrawX, Plot_DrawY, Plot_DrawWidth, Plot_DrawHeight)
// drawn from a RAW image; source row oy + ((sy + i) * stepY >> 16), column
// ox + ((sx + k) * stepX >> 16).
template <class S, class Op, bool Mirror, bool Flip>
void RawRect(const Walk& k, int32_t ox, int32_t oy, Op& op)
{
    int32_t x, y;
    FirstTarget<Mirror, Flip>(x, y);
    const uint8_t* data = Plot_Image + kImageDataAt + static_cast<std::ptrdiff_t>(ox) * S::kBytes;
    const std::ptrdiff_t rowBytes = Plot_ImageRowBytes;
    uint8_t* d = plot_pixel::TargetAt(x, y);
    const std::ptrdiff_t rowStep = Flip ? -std::ptrdiff_t{Plot_TargetStride} : Plot_TargetStride;
    const uint64_t lead = uint64_t(uint32_t(k.sx)) * k.stepX;
    uint64_t rowAcc = uint64_t(uint32_t(k.sy)) * k.stepY;
    const uint8_t* previous = nullptr;
    for (int32_t i = 0; i < Plot_DrawHeight; ++i, d += rowStep, y += Flip ? -1 : 1, rowAcc += k.stepY) {
        op.Row(i);
        const uint8_t* src = data + (static_cast<std::ptrdiff_t>(rowAcc >> 16) + oy) * rowBytes;
        // A row that depends on its source row alone repeats the row drawn before it.
        if constexpr (Op::kSourceOnly) {
            if (src == previous) {
                std::memcpy(plot_pixel::TargetAt(Plot_DrawX, y), plot_pixel::TargetAt(Plot_DrawX, y - (Flip ? -1 : 1)),
                            static_cast<size_t>(Plot_DrawWidth) * 2);
                continue;
            }
            previous = src;
        }
        RawRow<S, Op, Mirror>(src, d, x, y, lead, k.stepX, Plot_DrawWidth, op);
    }
}

// The same from an ST2 image, starting at its row oy.
template <class S, class Op, bool Mirror, bool Flip>
void St2Rect(const Walk& k, int32_t oy, Op& op)
{
    int32_t x, y;
    FirstTarget<Mirror, Flip>(x, y);
    uint8_t* d = plot_pixel::TargetAt(x, y);
    const std::ptrdiff_t rowStep = Flip ? -std::ptrdiff_t{Plot_TargetStride} : Plot_TargetStride;
    const uint64_t leadY = uint64_t(uint32_t(k.sy)) * k.stepY;
    const uint32_t fracX = static_cast<uint32_t>((uint64_t(uint32_t(k.sx)) * k.stepX) & 0xFFFF);
    const uint8_t* p = SkipRows<S>(Plot_Image + kImageDataAt + 2, uint64_t(uint32_t(oy)) + (leadY >> 16));
    uint64_t rowFrac = leadY & 0xFFFF;
    for (int32_t i = 0; i < Plot_DrawHeight; ++i, d += rowStep, y += Flip ? -1 : 1) {
        op.Row(i);
        St2Row<S, Op, Mirror>(p, d, x, y, k.sx, fracX, k.growX, k.stepX, Plot_DrawWidth, op);
        if (i + 1 < Plot_DrawHeight) {
            const uint64_t t = rowFrac + k.stepY;
            rowFrac = t & 0xFFFF;
            p = SkipRows<S>(p, t >> 16);
        }
    }
}

// The clipped rectangle from either image form; ox is a RAW image's first column.
template <class S, class Op, bool St2, bool Mirror = false, bool Flip = false>
void DrawRect(const Walk& k, int32_t ox, int32_t oy, Op& op)
{
    if constexpr (St2)
        St2Rect<S, Op, Mirror, Flip>(k, oy, op);
    else
        RawRect<S, Op, Mirror, Flip>(k, ox, oy, op);
}

// Pixel rules of the scaled members, which the special modes share. For palettised
// images the zero test is on the index.
template <class S>
struct ScaleCopy {
    static constexpr int32_t kMode = PLOT_COPY;
    static constexpr bool kGaps = true;
    static constexpr bool kSourceOnly = true;
    Ctx c = MakeCtx<S>();
    void Row(int32_t) {}
    void Pixel(uint8_t* d, int32_t, int32_t, uint16_t v, int32_t, bool) const { Pixel_Store(d, S::Colour(v, c)); }
};

// RAW: 0 is transparent. ST2: every run sample is written, 0 included.
template <class S>
struct ScaleKey {
    static constexpr int32_t kMode = PLOT_KEY;
    static constexpr bool kGaps = false;
    static constexpr bool kSourceOnly = false;
    Ctx c = MakeCtx<S>();
    void Row(int32_t) {}
    void Pixel(uint8_t* d, int32_t, int32_t, uint16_t v, int32_t, bool run) const
    {
        if (run || v != 0)
            Pixel_Store(d, S::Colour(v, c));
    }
};

template <class S, uint16_t (*Combine)(uint16_t, uint16_t, const Ctx&), int32_t Mode>
struct ScaleCombine {
    static constexpr int32_t kMode = Mode;
    static constexpr bool kGaps = false;
    static constexpr bool kSourceOnly = false;
    Ctx c = MakeCtx<S>();
    void Row(int32_t) {}
    void Pixel(uint8_t* d, int32_t, int32_t, uint16_t v, int32_t, bool) const
    {
        if (v != 0)
            Pixel_Store(d, Combine(Pixel_Load(d), S::Colour(v, c), c));
    }
};
// Add, a run at a time: a run's colours are gathered (a transparent sample as 0, which
// adds nothing) and summed onto the portal row as one straight row.
template <class S>
struct ScaleAdd : ScaleCombine<S, AddPixel, PLOT_ADD> {
    static constexpr bool kRuns = true;
    static constexpr int32_t kChunk = 64;

    template <bool Mirror>
    void Run(const uint8_t* src, uint64_t acc, uint64_t stepX, uint8_t* d, int32_t count) const
    {
        const Ctx& ctx = this->c;
        if (ctx.level < 0) {
            for (int32_t k = 0; k < count; ++k, d += Mirror ? -2 : 2, acc += stepX)
                this->Pixel(d, 0, 0, S::Stored(src + static_cast<std::ptrdiff_t>(acc >> 16) * S::kBytes), 0, true);
            return;
        }
        const auto level = static_cast<uint16_t>(ctx.level);
#if defined(__SSE2__)
        // Half size, as the small map draws effects: every other source pixel, eight
        // a step, reading no further than the last pixel sampled.
        if constexpr (S::kDepth16 && !Mirror) {
            if (stepX == 0x20000 && level <= 255) {
                const __m128i lv = _mm_set1_epi16(static_cast<int16_t>(plot_pixel::AddMultiplier(level)));
                const uint8_t* from = src + static_cast<std::ptrdiff_t>(acc >> 16) * 2;
                for (; count >= 8; count -= 8, from += 32, d += 16, acc += 8 * stepX) {
                    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));       // 0..7
                    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 14));  // 7..14
                    // The even pixels, sign-extended so that the saturating pack keeps them.
                    const __m128i even = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(first, 16), 16),
                                                         _mm_srai_epi32(second, 16));
                    auto* to = reinterpret_cast<__m128i*>(d);
                    _mm_storeu_si128(to, plot_pixel::AddPixels8(_mm_loadu_si128(to), even, lv));
                }
            }
        }
#endif
        uint8_t colours[2 * kChunk];
        while (count > 0) {
            const int32_t n = count < kChunk ? count : kChunk;
            for (int32_t k = 0; k < n; ++k, acc += stepX) {
                const uint16_t v = S::Stored(src + static_cast<std::ptrdiff_t>(acc >> 16) * S::kBytes);
                Pixel_Store(colours + 2 * (Mirror ? n - 1 - k : k), v != 0 ? S::Colour(v, ctx) : 0);
            }
            plot_pixel::AddRow16(colours, Mirror ? d - 2 * (n - 1) : d, n, level);
            d += Mirror ? -2 * n : 2 * n;
            count -= n;
        }
    }
};
template <class S>
using ScaleSub = ScaleCombine<S, SubPixel, PLOT_SUB>;
template <class S>
using ScaleBlend = ScaleCombine<S, BlendPixel, PLOT_BLEND>;

}  // namespace plot_walk
