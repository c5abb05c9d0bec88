// The scaled members of the plotter family: nearest-neighbour scaling by 16.16 steps
// in modes Copy, Key, Add, Sub and Blend, four orientations, 16-bit and palettised,
// RAW and ST2. Every member clips; the source is always walked forwards and the
// orientation lies wholly in where the target walk starts and which way it moves.
//
// ST2 rows scale each gap and run to the floor of the accumulated width and sample
// each run from its own first pixel, so they are not pixel-identical to the RAW form
// of the same picture: a row can end one target pixel short, which is left as it was.

#include "engine/sprites/plot_walk.h"

uint32_t Plot_StepX = 0, Plot_StepY = 0, Plot_GrowX = 0, Plot_LeadX = 0, Plot_LeadY = 0;
uint32_t Plot_SpanFrac = 0;

namespace {

using namespace plot_pixel;
using namespace plot_walk;

// Pixel rules. For palettised images the zero test is on the index.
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
template <class S>
using ScaleAdd = ScaleCombine<S, AddPixel, PLOT_ADD>;
template <class S>
using ScaleSub = ScaleCombine<S, SubPixel, PLOT_SUB>;
template <class S>
using ScaleBlend = ScaleCombine<S, BlendPixel, PLOT_BLEND>;

// Set-up of every scaled member: sizes, steps (from the unclipped size), clip and
// leading cuts. False when nothing is to be drawn.
template <class S, bool Mirror, bool Flip>
bool ScaleSetUp(int32_t sw, int32_t sh, Walk& k)
{
    Plot_DrawWidth = sw;
    Plot_DrawHeight = sh;
    int32_t w, h;
    if (!EnterImage<S>(w, h) || sw <= 0 || sh <= 0)
        return false;
    Steps(k, w, h, sw, sh);
    if (Plot_ClipRect() < 0)
        return false;
    Lead<Mirror, Flip>(k);
    return true;
}

template <class S, template <class> class Rule, bool Mirror, bool Flip>
void ScaleRawMember(int32_t sw, int32_t sh)
{
    Walk k;
    if (!ScaleSetUp<S, Mirror, Flip>(sw, sh, k))
        return;
    Rule<S> op;
    RawRect<S, Rule<S>, Mirror, Flip>(k, 0, 0, op);
}

template <class S, template <class> class Rule, bool Mirror, bool Flip>
void ScaleSt2Member(int32_t sw, int32_t sh)
{
    Walk k;
    if (!ScaleSetUp<S, Mirror, Flip>(sw, sh, k))
        return;
    Rule<S> op;
    St2Rect<S, Rule<S>, Mirror, Flip>(k, 0, op);
}

template <class S, template <class> class Rule>
void AddScaledMode(PlotMemberTable& t, int32_t depth)
{
    constexpr int32_t mode = Rule<S>::kMode;
    auto& raw = t.scaled[static_cast<size_t>(depth)][kPlotRaw][mode];
    raw[kPlotNormal] = ScaleRawMember<S, Rule, false, false>;
    raw[kPlotMirrorX] = ScaleRawMember<S, Rule, true, false>;
    raw[kPlotFlipY] = ScaleRawMember<S, Rule, false, true>;
    raw[kPlotMirrorXFlipY] = ScaleRawMember<S, Rule, true, true>;
    auto& st2 = t.scaled[static_cast<size_t>(depth)][kPlotSt2][mode];
    st2[kPlotNormal] = ScaleSt2Member<S, Rule, false, false>;
    st2[kPlotMirrorX] = ScaleSt2Member<S, Rule, true, false>;
    st2[kPlotFlipY] = ScaleSt2Member<S, Rule, false, true>;
    st2[kPlotMirrorXFlipY] = ScaleSt2Member<S, Rule, true, true>;
}

template <class S>
void AddScaledDepth(PlotMemberTable& t, int32_t depth)
{
    AddScaledMode<S, ScaleCopy>(t, depth);
    AddScaledMode<S, ScaleKey>(t, depth);
    AddScaledMode<S, ScaleAdd>(t, depth);
    AddScaledMode<S, ScaleSub>(t, depth);
    AddScaledMode<S, ScaleBlend>(t, depth);
}

}  // namespace

void Plot_AddScaledMembers(PlotMemberTable& table)
{
    AddScaledDepth<Src16>(table, kPlotDepth16);
    AddScaledDepth<SrcPal>(table, kPlotDepthPal);
}
