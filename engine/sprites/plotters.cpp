// The unscaled members of the plotter family for 16-bit and palettised images, RAW
// and ST2, modes Copy, Key, Add, Sub and Blend in four orientations, inside the
// portal and clipped; and the two span-edge members of 16-bit ST2 images. They are
// generated from two walks (RAW rows, ST2 spans), a pixel source per depth and a
// pixel operation per mode, so that each member is one straight loop nest.

#include <cstddef>
#include <cstring>

#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/plot_pixel.h"
#include "engine/sprites/plot_walk.h"

namespace {

using namespace plot_pixel;

inline uint16_t AveragePixel(uint16_t d, uint16_t s)
{
    return static_cast<uint16_t>((((d >> 11) + (s >> 11)) >> 1) << 11 | ((((d >> 5) & 63) + ((s >> 5) & 63)) >> 1) << 5 |
                                 (((d & 31) + (s & 31)) >> 1));
}

// Pixel operations. Span is true for the stored pixels of an ST2 span: a 16-bit Key
// draws a 0 stored there, a palettised one never draws index 0.
struct OpCopy {
    static constexpr int32_t kMode = PLOT_COPY;
    static constexpr bool kWritesSkips = true;
    template <class S, bool Span>
    static void Apply(uint8_t* d, uint16_t v, const Ctx& c)
    {
        Pixel_Store(d, S::Colour(v, c));
    }
    template <class S>
    static constexpr bool kStraightCopy = S::kDepth16;
};

struct OpKey {
    static constexpr int32_t kMode = PLOT_KEY;
    static constexpr bool kWritesSkips = false;
    template <class S, bool Span>
    static void Apply(uint8_t* d, uint16_t v, const Ctx& c)
    {
        // A select rather than a branch: the loop then vectorises.
        const uint16_t old = Pixel_Load(d);
        Pixel_Store(d, v != 0 || (Span && S::kDepth16) ? S::Colour(v, c) : old);
    }
    template <class S>
    static constexpr bool kStraightCopy = false;   // spans only, below
};

template <uint16_t (*Combine)(uint16_t, uint16_t, const Ctx&), int32_t Mode>
struct OpCombine {
    static constexpr int32_t kMode = Mode;
    static constexpr bool kWritesSkips = false;
    template <class S, bool Span>
    static void Apply(uint8_t* d, uint16_t v, const Ctx& c)
    {
        if (v != 0)
            Pixel_Store(d, Combine(Pixel_Load(d), S::Colour(v, c), c));
    }
    template <class S>
    static constexpr bool kStraightCopy = false;
};
// Adding a 16-bit 0 leaves the portal pixel as it is: every pixel goes through the
// sum, so that a row is one straight loop.
struct OpAdd {
    static constexpr int32_t kMode = PLOT_ADD;
    static constexpr bool kWritesSkips = false;
    template <class S, bool Span>
    static void Apply(uint8_t* d, uint16_t v, const Ctx& c)
    {
        if ((S::kDepth16 && c.level >= 0) || v != 0)
            Pixel_Store(d, AddPixel(Pixel_Load(d), S::Colour(v, c), c));
    }
    template <class S>
    static constexpr bool kStraightCopy = false;
};
using OpSub = OpCombine<SubPixel, PLOT_SUB>;
using OpBlend = OpCombine<BlendPixel, PLOT_BLEND>;

// 16-bit rows added left to right in one straight loop.
template <class S, class Op, bool Mirror>
constexpr bool kStraightAdd = S::kDepth16 && Op::kMode == PLOT_ADD && !Mirror;

// Span pixels that are stored bytes copied as they are.
template <class S, class Op>
constexpr bool kSpanCopy = S::kDepth16 && (Op::kMode == PLOT_COPY || Op::kMode == PLOT_KEY);

// Common entry of every member: image size into the plot state.
template <class S>
void Enter(int32_t& w, int32_t& h)
{
    plot_walk::EnterImage<S>(w, h);
    Plot_DrawWidth = w;
    Plot_DrawHeight = h;
}

// Where a member starts: the first target pixel and the image rows/columns it passes
// over. Inside the portal nothing is cut.
struct Start {
    int32_t x, y, width, height, firstRow, firstColumn;
};

template <bool Mirror, bool Flip, bool Clip>
bool Place(Start& s)
{
    if constexpr (Clip) {
        if (Plot_ClipRect() < 0)
            return false;
        s = {Plot_DrawX, Plot_DrawY, Plot_DrawWidth, Plot_DrawHeight, Flip ? Plot_SkipBottom : Plot_SkipTop,
             Mirror ? Plot_SkipRight : Plot_SkipLeft};
    } else {
        s = {Plot_X, Plot_Y, Plot_DrawWidth, Plot_DrawHeight, 0, 0};
    }
    return s.width > 0 && s.height > 0;
}

template <bool Mirror, bool Flip>
uint8_t* PlainFirstTarget(const Start& s)
{
    return TargetAt(s.x + (Mirror ? s.width - 1 : 0), s.y + (Flip ? s.height - 1 : 0));
}

// ---- RAW

template <class S, class Op, bool Mirror>
inline void PlainRawRow(const uint8_t* s, uint8_t* d, int32_t n, const Ctx& c)
{
    if constexpr (Op::template kStraightCopy<S> && !Mirror) {
        std::memcpy(d, s, static_cast<size_t>(n) * 2);
    } else if (kStraightAdd<S, Op, Mirror> && c.level >= 0) {
        AddRow16(s, d, n, static_cast<uint16_t>(c.level));
    } else {
        constexpr std::ptrdiff_t step = Mirror ? -2 : 2;
        for (int32_t i = 0; i < n; ++i, s += S::kBytes, d += step)
            Op::template Apply<S, false>(d, S::Stored(s), c);
    }
}

template <class S, class Op, bool Mirror, bool Flip, bool Clip>
void RawMember()
{
    int32_t w, h;
    Enter<S>(w, h);
    Start st;
    if (!Place<Mirror, Flip, Clip>(st))
        return;
    const Ctx c = MakeCtx<S>();
    const uint8_t* src = Plot_Image + kImageDataAt +
                         (static_cast<int64_t>(st.firstRow) * w + st.firstColumn) * S::kBytes;
    uint8_t* dst = PlainFirstTarget<Mirror, Flip>(st);
    const std::ptrdiff_t rowStep = Flip ? -static_cast<std::ptrdiff_t>(Plot_TargetStride) : Plot_TargetStride;
    for (int32_t row = 0; row < st.height; ++row, src += Plot_ImageRowBytes, dst += rowStep)
        PlainRawRow<S, Op, Mirror>(src, dst, st.width, c);
}

// ---- ST2

template <class S, class Op, bool Mirror>
inline const uint8_t* PlainSt2Row(const uint8_t* p, uint8_t* d, const Ctx& c)
{
    constexpr std::ptrdiff_t step = Mirror ? -2 : 2;
    const int32_t spans = Load16(p);
    p += 2;
    for (int32_t i = 0; i < spans; ++i) {
        const int32_t skip = S::SkipPixels(Load16(p));
        const int32_t n = Load16(p + 2);
        p += 4;
        if constexpr (Op::kWritesSkips)
            for (int32_t k = 0; k < skip; ++k)
                Pixel_Store(d + k * step, 0);
        d += skip * step;
        if constexpr (kSpanCopy<S, Op> && !Mirror) {
            std::memcpy(d, p, static_cast<size_t>(n) * 2);
            d += n * 2;
            p += n * 2;
        } else if (kStraightAdd<S, Op, Mirror> && c.level >= 0) {
            AddRow16(p, d, n, static_cast<uint16_t>(c.level));
            d += n * 2;
            p += n * 2;
        } else {
            for (int32_t k = 0; k < n; ++k, p += S::kBytes, d += step)
                Op::template Apply<S, true>(d, S::Stored(p), c);
        }
    }
    return p;
}

// One clipped row: image columns are counted from -hidden; those in 0..visible-1
// are drawn, each at the next target pixel in the walking direction.
template <class S, class Op, bool Mirror>
inline const uint8_t* St2ClipRow(const uint8_t* p, uint8_t* d, int32_t hidden, int32_t visible, const Ctx& c)
{
    constexpr std::ptrdiff_t step = Mirror ? -2 : 2;
    const int32_t spans = Load16(p);
    p += 2;
    Plot_SpanPos = -hidden;
    int32_t pos = -hidden;
    for (int32_t i = 0; i < spans; ++i) {
        const int32_t skip = S::SkipPixels(Load16(p));
        const int32_t n = Load16(p + 2);
        p += 4;
        if (pos < visible) {
            if constexpr (Op::kWritesSkips) {
                const int32_t a = pos < 0 ? 0 : pos;
                const int32_t b = pos + skip < visible ? pos + skip : visible;
                for (int32_t q = a; q < b; ++q)
                    Pixel_Store(d + q * step, 0);
            }
            pos += skip;
            const int32_t a = pos < 0 ? 0 : pos;
            const int32_t b = pos + n < visible ? pos + n : visible;
            for (int32_t q = a; q < b; ++q)
                Op::template Apply<S, true>(d + q * step, S::Stored(p + (q - pos) * S::kBytes), c);
            pos += n;
        }
        p += n * S::kBytes;
    }
    Plot_SpanPos = pos;
    return p;
}

template <class S, class Op, bool Mirror, bool Flip, bool Clip>
void St2Member()
{
    int32_t w, h;
    Enter<S>(w, h);
    Start st;
    if (!Place<Mirror, Flip, Clip>(st))
        return;
    const Ctx c = MakeCtx<S>();
    const uint8_t* p = Plot_Image + kImageDataAt + 2;
    for (int32_t row = 0; row < st.firstRow; ++row)
        p = plot_walk::SkipRow<S>(p);
    uint8_t* dst = PlainFirstTarget<Mirror, Flip>(st);
    const std::ptrdiff_t rowStep = Flip ? -static_cast<std::ptrdiff_t>(Plot_TargetStride) : Plot_TargetStride;
    for (int32_t row = 0; row < st.height; ++row, dst += rowStep) {
        if constexpr (Clip)
            p = St2ClipRow<S, Op, Mirror>(p, dst, st.firstColumn, st.width, c);
        else
            p = PlainSt2Row<S, Op, Mirror>(p, dst, c);
    }
}

// Mode 5: each span copied, its first and last pixel blended into the portal pixels
// just outside it. Those two may lie outside the image and the portal: they are
// written only when they are inside the portal row.
void Plot16St2_EdgeShade()
{
    int32_t w, h;
    Enter<Src16>(w, h);
    if (w <= 0 || h <= 0)
        return;
    const Ctx c = MakeCtx<Src16>();
    const uint8_t* p = Plot_Image + kImageDataAt + 2;
    uint8_t* row = Plot_Target + static_cast<int64_t>(Plot_Y) * Plot_TargetStride + static_cast<int64_t>(Plot_X) * 2;
    for (int32_t y = 0; y < h; ++y, row += Plot_TargetStride) {
        const int32_t spans = Load16(p);
        p += 2;
        int32_t x = Plot_X;
        for (int32_t i = 0; i < spans; ++i) {
            x += Src16::SkipPixels(Load16(p));
            const int32_t n = Load16(p + 2);
            p += 4;
            if (n > 0) {
                uint8_t* d = row + (x - Plot_X) * 2;
                const uint16_t first = Load16(p);
                const uint16_t last = Load16(p + (n - 1) * 2);
                if (first != 0 && x - 1 >= 0)
                    Pixel_Store(d - 2, BlendPixel(Pixel_Load(d - 2), first, c));
                std::memcpy(d, p, static_cast<size_t>(n) * 2);
                if (last != 0 && x + n < Plot_TargetWidth)
                    Pixel_Store(d + n * 2, BlendPixel(Pixel_Load(d + n * 2), last, c));
            }
            p += n * 2;
            x += n;
        }
    }
}

// Mode 12: the first and last pixel of each span averaged with the portal, the pixels
// between copied.
void Plot16St2_EdgeAverage()
{
    int32_t w, h;
    Enter<Src16>(w, h);
    if (w <= 0 || h <= 0)
        return;
    const uint8_t* p = Plot_Image + kImageDataAt + 2;
    uint8_t* row = Plot_Target + static_cast<int64_t>(Plot_Y) * Plot_TargetStride + static_cast<int64_t>(Plot_X) * 2;
    for (int32_t y = 0; y < h; ++y, row += Plot_TargetStride) {
        const int32_t spans = Load16(p);
        p += 2;
        uint8_t* d = row;
        for (int32_t i = 0; i < spans; ++i) {
            d += Src16::SkipPixels(Load16(p)) * 2;
            const int32_t n = Load16(p + 2);
            p += 4;
            if (n > 0) {
                Pixel_Store(d, AveragePixel(Pixel_Load(d), Load16(p)));
                if (n > 1) {
                    std::memcpy(d + 2, p + 2, static_cast<size_t>(n - 2) * 2);
                    uint8_t* e = d + (n - 1) * 2;
                    Pixel_Store(e, AveragePixel(Pixel_Load(e), Load16(p + (n - 1) * 2)));
                }
            }
            p += n * 2;
            d += n * 2;
        }
    }
}

// ---- the table

template <class S, class Op, bool Clip>
void AddOrientations(PlotMemberTable& t, int32_t depth, int32_t kind)
{
    const int32_t place = Clip ? kPlotClipped : kPlotInside;
    if (kind == kPlotRaw) {
        t.At(depth, kind, place, Op::kMode, kPlotNormal) = RawMember<S, Op, false, false, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotMirrorX) = RawMember<S, Op, true, false, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotFlipY) = RawMember<S, Op, false, true, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotMirrorXFlipY) = RawMember<S, Op, true, true, Clip>;
    } else {
        t.At(depth, kind, place, Op::kMode, kPlotNormal) = St2Member<S, Op, false, false, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotMirrorX) = St2Member<S, Op, true, false, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotFlipY) = St2Member<S, Op, false, true, Clip>;
        t.At(depth, kind, place, Op::kMode, kPlotMirrorXFlipY) = St2Member<S, Op, true, true, Clip>;
    }
}

template <class S, class Op>
void AddMode(PlotMemberTable& t, int32_t depth)
{
    for (int32_t kind : {kPlotRaw, kPlotSt2}) {
        AddOrientations<S, Op, false>(t, depth, kind);
        AddOrientations<S, Op, true>(t, depth, kind);
    }
}

template <class S>
void AddDepth(PlotMemberTable& t, int32_t depth)
{
    AddMode<S, OpCopy>(t, depth);
    AddMode<S, OpKey>(t, depth);
    AddMode<S, OpAdd>(t, depth);
    AddMode<S, OpSub>(t, depth);
    AddMode<S, OpBlend>(t, depth);
}

}  // namespace

void Plot_AddUnscaledMembers(PlotMemberTable& table)
{
    AddDepth<Src16>(table, kPlotDepth16);
    AddDepth<SrcPal>(table, kPlotDepthPal);
    table.At(kPlotDepth16, kPlotSt2, kPlotInside, PLOT_EDGESHADE, kPlotNormal) = Plot16St2_EdgeShade;
    table.At(kPlotDepth16, kPlotSt2, kPlotInside, PLOT_EDGEAVERAGE, kPlotNormal) = Plot16St2_EdgeAverage;
}
