// The special plot modes: 7 Displace and 8 Jitter use the sprite only as a mask and
// move portal pixels about under it, 11 Wave shifts each row sideways along the sine
// table and blends it, 13 Section draws a sub-rectangle of the image. Unscaled,
// clipped and scaled members, 16-bit and palettised, RAW and ST2; none of them
// mirrors or flips.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/sprites/plot_walk.h"

int32_t Plot_EffectLevel = 0;
PlotSection Plot_Section = {0, 0, 0, 0};

namespace {

using namespace plot_pixel;
using namespace plot_walk;

constexpr uint32_t kPhaseMask = 0x0FFFFFFF;   // the wave phase runs modulo 2^28
constexpr int32_t kDisplaceRows = 8;
constexpr uint16_t kJitterColour = 0xF81F;

bool FitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Jitter's row offset for plots that fix it: where the image lies in memory.
int32_t AddressPhase()
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(Plot_Image) & 3);
}

// ---- pixel operations

// The portal pixel eight rows below, where the sprite is set.
struct DisplaceOp {
    static constexpr bool kGaps = false;
    static constexpr bool kSourceOnly = false;
    std::ptrdiff_t below = std::ptrdiff_t{kDisplaceRows} * Plot_TargetStride;
    void Row(int32_t) {}
    void Pixel(uint8_t* d, int32_t, int32_t, uint16_t v, int32_t, bool) const
    {
        if (v != 0)
            Pixel_Store(d, Pixel_Load(d + below));
    }
};

// The portal pixel (left mod 4) columns right and k rows up, where the sprite is set.
// One that would lie outside the portal is taken from its nearest edge pixel.
struct Jitter16Op {
    static constexpr bool kGaps = false;
    static constexpr bool kSourceOnly = false;
    int32_t k = 0;
    bool perRow = false;   // k counts the drawn rows
    void Row(int32_t i)
    {
        if (perRow)
            k = i & 3;
    }
    void Pixel(uint8_t* d, int32_t x, int32_t y, uint16_t v, int32_t left, bool) const
    {
        if (v == 0)
            return;
        const int32_t fx = std::min(x + left % 4, Plot_TargetWidth - 1);
        const int32_t fy = std::max(y - k, 0);
        Pixel_Store(d, Pixel_Load(TargetAt(fx, fy)));
    }
};

struct JitterPalOp {
    static constexpr bool kGaps = false;
    static constexpr bool kSourceOnly = false;
    void Row(int32_t) {}
    void Pixel(uint8_t* d, int32_t, int32_t, uint16_t v, int32_t, bool) const
    {
        if (v != 0)
            Pixel_Store(d, kJitterColour);
    }
};

// Wave pixels blend as the scaled Blend does; section pixels are drawn as the scaled
// Key draws them (RAW skips 0, ST2 writes every run pixel).
template <class S>
using WaveOp = ScaleBlend<S>;
template <class S>
using SectionOp = ScaleKey<S>;

// The rectangle without clipping: the dispatcher found it inside the portal.
void NoClip()
{
    Plot_DrawX = Plot_X;
    Plot_DrawY = Plot_Y;
    Plot_SkipLeft = Plot_SkipRight = Plot_SkipTop = Plot_SkipBottom = 0;
}

// ---- modes 7 and 8

// Set-up of a displace or jitter plot of the image at tw x th: the clip, then only
// rows above Plot_RowCount (counted from the unclipped top).
template <class S, bool Clip>
bool MaskSetUp(int32_t tw, int32_t th, Walk& k)
{
    Plot_DrawWidth = tw;
    Plot_DrawHeight = th;
    int32_t w, h;
    if (!EnterImage<S>(w, h) || tw <= 0 || th <= 0)
        return false;
    Steps(k, w, h, tw, th);
    if constexpr (Clip) {
        if (Plot_ClipRect() < 0)
            return false;
    } else {
        NoClip();
    }
    Lead<false, false>(k);
    // Displace reads eight rows below every drawn row: never past the portal.
    const int64_t rows = std::min<int64_t>({Plot_DrawHeight, int64_t{Plot_RowCount} - Plot_SkipTop,
                                            int64_t{Plot_TargetHeight} - kDisplaceRows - Plot_DrawY});
    if (rows <= 0)
        return false;
    Plot_DrawHeight = static_cast<int32_t>(rows);
    return true;
}

template <class S, bool St2, bool Clip>
void DisplaceMember()
{
    Walk k;
    if (!MaskSetUp<S, Clip>(Load32(Plot_Image + kImageWidthAt), Load32(Plot_Image + kImageHeightAt), k))
        return;
    DisplaceOp op;
    DrawRect<S, DisplaceOp, St2>(k, 0, 0, op);
}

template <class S, bool St2>
void ScaleDisplaceMember(int32_t tw, int32_t th)
{
    Walk k;
    if (!MaskSetUp<S, true>(tw, th, k))
        return;
    DisplaceOp op;
    DrawRect<S, DisplaceOp, St2>(k, 0, 0, op);
}

template <class S, bool St2, bool Scaled>
void Jitter(const Walk& k)
{
    if constexpr (S::kDepth16) {
        Jitter16Op op;
        op.perRow = Scaled && !St2;
        op.k = AddressPhase();
        DrawRect<S, Jitter16Op, St2>(k, 0, 0, op);
    } else {
        JitterPalOp op;
        DrawRect<S, JitterPalOp, St2>(k, 0, 0, op);
    }
}

template <class S, bool St2, bool Clip>
void JitterMember()
{
    Walk k;
    if (MaskSetUp<S, Clip>(Load32(Plot_Image + kImageWidthAt), Load32(Plot_Image + kImageHeightAt), k))
        Jitter<S, St2, false>(k);
}

template <class S, bool St2>
void ScaleJitterMember(int32_t tw, int32_t th)
{
    Walk k;
    if (MaskSetUp<S, true>(tw, th, k))
        Jitter<S, St2, true>(k);
}

// ---- mode 11

// Vertical part of the scaled RAW wave: steps, clip, rows cut at the top.
template <class S>
int32_t WaveSetup(Walk& k)
{
    int32_t w, h;
    if (!EnterImage<S>(w, h) || Plot_DrawWidth <= 0 || Plot_DrawHeight <= 0)
        return -1;
    Steps(k, w, h, Plot_DrawWidth, Plot_DrawHeight);
    if (Plot_ClipY() < 0)
        return -1;
    k.sy = Plot_SkipTop;
    Plot_LeadY = static_cast<uint32_t>(uint64_t(uint32_t(k.sy)) * k.stepY);
    return 0;
}

// One row shifted to x: the horizontal clip and the columns cut at the left.
int32_t WaveClipX(int64_t x, Walk& k)
{
    if (!FitsInt32(x) || Plot_ClipX(static_cast<int32_t>(x)) < 0)
        return -1;
    k.sx = Plot_SkipLeft;
    Plot_LeadX = static_cast<uint32_t>(uint64_t(uint32_t(k.sx)) * k.stepX);
    return 0;
}

// The rows of a wave plot after its vertical clip: each shifted by the sine of its
// phase, clipped on its own and blended. `fullWidth` is the unclipped target width.
template <class S, bool St2, bool Scaled>
void WaveRows(Walk& k, int32_t fullWidth, int32_t fullHeight)
{
    if (!Plot_SineTable)
        return;
    WaveOp<S> op;
    const uint32_t step = static_cast<uint32_t>(k.stepY) * static_cast<uint32_t>(Plot_EffectLevel);
    uint32_t phase = (static_cast<uint32_t>(fullHeight - Plot_SkipTop) * step) & kPhaseMask;
    const uint64_t leadY = uint64_t(uint32_t(Plot_SkipTop)) * k.stepY;
    const uint8_t* data = Plot_Image + kImageDataAt;
    const uint8_t* p = St2 ? SkipRows<S>(data + 2, leadY >> 16) : nullptr;
    uint64_t rowAcc = St2 ? (leadY & 0xFFFF) : leadY;
    const int32_t rows = Plot_DrawHeight;
    const int32_t top = Plot_DrawY;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = top + i;
        const int32_t s = static_cast<int16_t>(static_cast<uint16_t>(Plot_SineTable[phase >> 16]));
        int64_t offset;
        if constexpr (Scaled)
            offset = (int64_t{s * 256 / 100} * Plot_ScalePercent) >> 16;
        else
            offset = s >> 8;
        Plot_DrawWidth = fullWidth;
        if (WaveClipX(int64_t{Plot_X} + offset, k) == 0) {
            uint8_t* d = TargetAt(Plot_DrawX, y);
            const uint64_t lead = uint64_t(uint32_t(k.sx)) * k.stepX;
            if constexpr (St2)
                St2Row<S, WaveOp<S>, false>(p, d, Plot_DrawX, y, k.sx, static_cast<uint32_t>(lead & 0xFFFF), k.growX,
                                            k.stepX, Plot_DrawWidth, op);
            else
                RawRow<S, WaveOp<S>, false>(data + static_cast<std::ptrdiff_t>(rowAcc >> 16) * Plot_ImageRowBytes, d,
                                            Plot_DrawX, y, lead, k.stepX, Plot_DrawWidth, op);
        }
        phase = (phase - step) & kPhaseMask;
        if constexpr (St2) {
            if (i + 1 < rows) {
                const uint64_t t = rowAcc + k.stepY;
                rowAcc = t & 0xFFFF;
                p = SkipRows<S>(p, t >> 16);
            }
        } else {
            rowAcc += k.stepY;
        }
    }
}

// Unscaled wave. RectTest: nothing at all when the unshifted rectangle lies wholly
// outside the portal; else only the vertical clip, so rows may wave into view.
template <class S, bool St2, bool RectTest>
void WaveMember()
{
    int32_t w, h;
    if (!EnterImage<S>(w, h))
        return;
    Plot_DrawWidth = w;
    Plot_DrawHeight = h;
    if ((RectTest ? Plot_ClipRect() : Plot_ClipY()) < 0)
        return;
    Walk k;
    Steps(k, w, h, w, h);
    WaveRows<S, St2, false>(k, w, h);
}

template <class S, bool St2>
void ScaleWaveMember(int32_t tw, int32_t th)
{
    Plot_DrawWidth = tw;
    Plot_DrawHeight = th;
    Walk k;
    if constexpr (St2) {
        int32_t w, h;
        if (!EnterImage<S>(w, h) || tw <= 0 || th <= 0)
            return;
        Steps(k, w, h, tw, th);
        if (Plot_ClipRect() < 0)
            return;
        Plot_LeadY = static_cast<uint32_t>(uint64_t(uint32_t(Plot_SkipTop)) * k.stepY);
    } else {
        if (WaveSetup<S>(k) < 0)
            return;
    }
    WaveRows<S, St2, true>(k, tw, th);
}

// ---- mode 13

// The section as the member draws it; false when it is refused. ST2 members draw
// whole rows and say so in Plot_Section.
template <bool St2>
bool TakeSection(int32_t w, int32_t h, PlotSection& s)
{
    if constexpr (St2) {
        Plot_Section.x = 0;
        Plot_Section.width = w;
    }
    s = Plot_Section;
    return s.width > 0 && s.height > 0 && s.x >= 0 && int64_t{s.x} + s.width <= w && s.y >= 0 &&
           int64_t{s.y} + s.height <= h;
}

// Moves the plot to the section's target rectangle; false when it lies beyond the
// coordinate range.
bool MoveTo(int64_t dx, int64_t dy, int64_t width, int64_t height)
{
    const int64_t x = int64_t{Plot_X} + dx, y = int64_t{Plot_Y} + dy;
    if (!FitsInt32(x) || !FitsInt32(y) || !FitsInt32(width) || !FitsInt32(height))
        return false;
    Plot_X = static_cast<int32_t>(x);
    Plot_Y = static_cast<int32_t>(y);
    Plot_DrawWidth = static_cast<int32_t>(width);
    Plot_DrawHeight = static_cast<int32_t>(height);
    return true;
}

template <class S, bool St2, bool Clip>
void SectionMember()
{
    int32_t w, h;
    if (!EnterImage<S>(w, h))
        return;
    PlotSection s;
    if (!TakeSection<St2>(w, h, s) || !MoveTo(s.x, s.y, s.width, s.height))
        return;
    if constexpr (Clip) {
        if (Plot_ClipRect() < 0)
            return;
    } else {
        NoClip();
    }
    Walk k;
    Steps(k, w, h, w, h);
    Lead<false, false>(k);
    SectionOp<S> op;
    DrawRect<S, SectionOp<S>, St2>(k, s.x, s.y, op);
}

template <class S, bool St2>
void ScaleSectionMember(int32_t tw, int32_t th)
{
    int32_t w, h;
    if (!EnterImage<S>(w, h) || tw <= 0 || th <= 0)
        return;
    PlotSection s;
    if (!TakeSection<St2>(w, h, s))
        return;
    Walk k;
    Steps(k, w, h, tw, th);
    const int64_t gx = static_cast<int64_t>(k.growX);
    const int64_t gy = (int64_t{th} << 16) / h;
    const int64_t dw = (gx * s.width) >> 16, dh = (gy * s.height) >> 16;
    if (dw == 0 || dh == 0 || !MoveTo((gx * s.x) >> 16, (gy * s.y) >> 16, dw, dh) || Plot_ClipRect() < 0)
        return;
    Lead<false, false>(k);
    SectionOp<S> op;
    DrawRect<S, SectionOp<S>, St2>(k, s.x, s.y, op);
}

// ---- the table

template <class S>
void AddSpecialDepth(PlotMemberTable& t, int32_t depth)
{
    constexpr bool kRectTestRaw = true;   // both RAW waves test the unshifted rectangle
    constexpr bool kRectTestSt2 = !S::kDepth16;   // the 16-bit ST2 wave clips only vertically
    for (int32_t place : {kPlotInside, kPlotClipped}) {
        const bool clip = place == kPlotClipped;
        t.At(depth, kPlotRaw, place, PLOT_DISPLACE, kPlotNormal) =
            clip ? DisplaceMember<S, false, true> : DisplaceMember<S, false, false>;
        t.At(depth, kPlotSt2, place, PLOT_DISPLACE, kPlotNormal) =
            clip ? DisplaceMember<S, true, true> : DisplaceMember<S, true, false>;
        t.At(depth, kPlotRaw, place, PLOT_JITTER, kPlotNormal) =
            clip ? JitterMember<S, false, true> : JitterMember<S, false, false>;
        t.At(depth, kPlotSt2, place, PLOT_JITTER, kPlotNormal) =
            clip ? JitterMember<S, true, true> : JitterMember<S, true, false>;
        t.At(depth, kPlotRaw, place, PLOT_WAVE, kPlotNormal) = WaveMember<S, false, kRectTestRaw>;
        t.At(depth, kPlotSt2, place, PLOT_WAVE, kPlotNormal) = WaveMember<S, true, kRectTestSt2>;
        t.At(depth, kPlotRaw, place, PLOT_SECTION, kPlotNormal) =
            clip ? SectionMember<S, false, true> : SectionMember<S, false, false>;
        t.At(depth, kPlotSt2, place, PLOT_SECTION, kPlotNormal) = SectionMember<S, true, true>;
    }
    auto& raw = t.scaled[static_cast<size_t>(depth)][kPlotRaw];
    auto& st2 = t.scaled[static_cast<size_t>(depth)][kPlotSt2];
    raw[PLOT_DISPLACE][kPlotNormal] = ScaleDisplaceMember<S, false>;
    st2[PLOT_DISPLACE][kPlotNormal] = ScaleDisplaceMember<S, true>;
    raw[PLOT_JITTER][kPlotNormal] = ScaleJitterMember<S, false>;
    st2[PLOT_JITTER][kPlotNormal] = ScaleJitterMember<S, true>;
    raw[PLOT_WAVE][kPlotNormal] = ScaleWaveMember<S, false>;
    st2[PLOT_WAVE][kPlotNormal] = ScaleWaveMember<S, true>;
    raw[PLOT_SECTION][kPlotNormal] = ScaleSectionMember<S, false>;
    st2[PLOT_SECTION][kPlotNormal] = ScaleSectionMember<S, true>;
}

}  // namespace

int32_t ScalePlot16Raw_WaveSetup()
{
    Walk k;
    return WaveSetup<Src16>(k);
}

int32_t ScalePlotPalRaw_WaveSetup()
{
    Walk k;
    return WaveSetup<SrcPal>(k);
}

int32_t ScalePlot16Raw_WaveClipX(int32_t x)
{
    Walk k;
    k.stepX = Plot_StepX;
    return WaveClipX(x, k);
}

int32_t ScalePlotPalRaw_WaveClipX(int32_t x)
{
    return ScalePlot16Raw_WaveClipX(x);
}

void Plot_AddSpecialMembers(PlotMemberTable& table)
{
    AddSpecialDepth<Src16>(table, kPlotDepth16);
    AddSpecialDepth<SrcPal>(table, kPlotDepthPal);
}
