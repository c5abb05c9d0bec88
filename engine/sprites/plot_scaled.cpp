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

template <class S, template <class> class Rule, bool St2, bool Mirror, bool Flip>
void ScaleMember(int32_t sw, int32_t sh)
{
    Walk k;
    if (!ScaleSetUp<S, Mirror, Flip>(sw, sh, k))
        return;
    Rule<S> op;
    DrawRect<S, Rule<S>, St2, Mirror, Flip>(k, 0, 0, op);
}

template <class S, template <class> class Rule, bool St2>
void AddScaledForm(PlotMemberTable& t, int32_t depth)
{
    auto& m = t.scaled[static_cast<size_t>(depth)][St2 ? kPlotSt2 : kPlotRaw][Rule<S>::kMode];
    m[kPlotNormal] = ScaleMember<S, Rule, St2, false, false>;
    m[kPlotMirrorX] = ScaleMember<S, Rule, St2, true, false>;
    m[kPlotFlipY] = ScaleMember<S, Rule, St2, false, true>;
    m[kPlotMirrorXFlipY] = ScaleMember<S, Rule, St2, true, true>;
}

template <class S, template <class> class Rule>
void AddScaledMode(PlotMemberTable& t, int32_t depth)
{
    AddScaledForm<S, Rule, false>(t, depth);
    AddScaledForm<S, Rule, true>(t, depth);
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
