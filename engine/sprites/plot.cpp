// Plot dispatch: placing a frame by its origin and orientation, the inside test, the
// clip, and the choice of one member of the family.

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"

// These globals carry the arguments of a plot: the entry points set position and scale, LoadTarget
// the target, and the dispatchers the image. The unscaled members take no parameters and the
// scaled ones only their size, so everything here must be set before a member runs, and the next
// plot overwrites it.
int32_t Plot_X = 0, Plot_Y = 0;
const uint8_t* Plot_Image = nullptr;
uint8_t* Plot_Target = nullptr;
int32_t Plot_TargetStride = 0;
int32_t Plot_TargetWidth = 0, Plot_TargetHeight = 0;
int32_t Plot_ScalePercent = 0;
const uint8_t* Plot_Palette = nullptr;
// Set by RowCountAllows for PLOT_DISPLACE and PLOT_JITTER; in other modes it still holds the value
// of an earlier plot.
int32_t Plot_RowCount = 0;
int32_t Plot_ImageWidth = 0, Plot_ImageHeight = 0, Plot_ImageRowBytes = 0;
// Both input and output of the clip: the full size goes in and the visible size comes out, so they
// must be set afresh before each clip.
int32_t Plot_DrawWidth = 0, Plot_DrawHeight = 0;
int32_t Plot_SkipLeft = 0, Plot_SkipRight = 0, Plot_SkipTop = 0, Plot_SkipBottom = 0;
int32_t Plot_DrawX = 0, Plot_DrawY = 0;
int32_t Plot_SpanPos = 0;

namespace {

constexpr const char* kPlotModule = "..\\sprites\\sprites";


// One axis of the clip: start, size, bound -> draw start, skips, visible size.
bool ClipAxis(int32_t start, int32_t size, int32_t bound, int32_t& drawStart, int32_t& skipLow, int32_t& skipHigh,
              int32_t& visible)
{
    // Example: start -5, size 20, bound 10 gives drawStart 0, skipLow 5, skipHigh 5 and 10
    // visible; skips and visible part add up to the size. On false, visible is not written.
    drawStart = start;
    skipLow = skipHigh = 0;
    int64_t w = size;
    if (start < 0) {
        drawStart = 0;
        // Widened before the negation, because the lowest int32 has no positive counterpart in 32
        // bits.
        const int64_t cut = -int64_t{start};
        w -= cut;
        if (w <= 0)
            return false;
        skipLow = static_cast<int32_t>(cut);
    }
    const int64_t excess = int64_t{start} + size - bound;
    if (excess > 0) {
        w -= excess;
        if (w <= 0)
            return false;
        skipHigh = static_cast<int32_t>(excess);
    }
    visible = static_cast<int32_t>(w);
    return true;
}

}  // namespace

// Clips against x rather than Plot_X, so a caller may pass another position. Returns -1 when no
// column is visible, and Plot_DrawWidth then keeps its full value.
int32_t Plot_ClipX(int32_t x)
{
    int32_t visible = 0;
    if (!ClipAxis(x, Plot_DrawWidth, Plot_TargetWidth, Plot_DrawX, Plot_SkipLeft, Plot_SkipRight, visible))
        return -1;
    Plot_DrawWidth = visible;
    return 0;
}

int32_t Plot_ClipY()
{
    int32_t visible = 0;
    if (!ClipAxis(Plot_Y, Plot_DrawHeight, Plot_TargetHeight, Plot_DrawY, Plot_SkipTop, Plot_SkipBottom, visible))
        return -1;
    Plot_DrawHeight = visible;
    return 0;
}

int32_t Plot_ClipRect()
{
    // The vertical results get their unclipped values first, because a failed horizontal clip
    // returns before Plot_ClipY would set them.
    Plot_SkipTop = Plot_SkipBottom = 0;
    Plot_DrawY = Plot_Y;
    if (Plot_ClipX(Plot_X) != 0)
        return -1;
    return Plot_ClipY();
}

// Proves that the pixel data fits the chunk and the stated width, which lets the plot entry points
// skip this walk when told the image is checked. Returns 0 when it fits and -1 otherwise.
int32_t Plot_CheckImage(const uint8_t* chunk, int64_t available)
{
    if (!chunk || available < 8)
        return -1;
    // The chunk's own length, plus its 8-byte header, bounds the reads below; it must fit the
    // record and reach at least to the start of the pixel data.
    const int64_t end = 8 + int64_t{Bytes_GetLe<uint32_t>(chunk + 4)};
    if (end > available || end < kImageDataAt)
        return -1;
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + kImageColourAt);
    int32_t bytes = 0;
    if (colour == Sprite_Tag("256 "))
        bytes = 1;
    else if (colour == Sprite_Tag("64K "))
        bytes = 2;
    else
        return 0;   // not plottable; the dispatcher refuses its colour format
    const uint32_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const uint32_t h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    if (w > kImageMaxSide || h > kImageMaxSide)
        return -1;
    const uint32_t tag = Bytes_GetLe<uint32_t>(chunk);
    // RAW rows are packed without padding: 10 by 4 pixels in 64K need 80 bytes. Spare bytes after
    // them are allowed.
    if (tag == Sprite_Tag("RAW "))
        return kImageDataAt + int64_t{w} * h * bytes <= end ? 0 : -1;
    if (tag != Sprite_Tag("ST2 "))
        return -1;
    // ST2 data starts with a u16 row count that must equal the height. A row is a u16 span count,
    // then spans of u16 skip, u16 pixel count and the pixels themselves.
    int64_t at = kImageDataAt;
    if (at + 2 > end || Bytes_GetLe<uint16_t>(chunk + at) != h)
        return -1;
    at += 2;
    for (uint32_t row = 0; row < h; ++row) {
        if (at + 2 > end)
            return -1;
        const uint32_t spans = Bytes_GetLe<uint16_t>(chunk + at);
        at += 2;
        int64_t covered = 0;
        for (uint32_t s = 0; s < spans; ++s) {
            if (at + 4 > end)
                return -1;
            const uint32_t skip = Bytes_GetLe<uint16_t>(chunk + at);
            const uint32_t n = Bytes_GetLe<uint16_t>(chunk + at + 2);
            at += 4 + int64_t{n} * bytes;
            // The skip is in bytes of the target row, so 64K halves it to get pixels. A 64K span
            // with skip 6 and 4 pixels covers 3 + 4 = 7 columns and takes 4 + 8 = 12 bytes.
            covered += (bytes == 2 ? skip >> 1 : skip) + n;
            // Tested after each span, so the next one starts inside the chunk and no row goes past
            // the width. A row may cover less than the width.
            if (at > end || covered > w)
                return -1;
        }
    }
    return 0;
}

const PlotMemberTable& Plot_Members()
{
    // Built on the first call and kept from then on, so later plots only index it.
    static const PlotMemberTable table = [] {
        PlotMemberTable t;
        Plot_AddUnscaledMembers(t);
        Plot_AddScaledMembers(t);
        Plot_AddSpecialMembers(t);
        return t;
    }();
    return table;
}

namespace {

// The mode of a word and its orientation slot; fatal for modes that do not exist.
bool ModeOf(uint32_t word, int32_t& mode, int32_t& orientation)
{
    // The low 16 bits are the mode. The flags are tested on the whole word and choose the
    // orientation slot, where mirror and flip combine; a mode without orientations stays in the
    // normal slot.
    mode = static_cast<int32_t>(word & 0xFFFF);
    if (!Plot_ModeKnown(mode)) {
        char text[64];
        std::snprintf(text, sizeof text, "Plot Mode %d Not Supported", static_cast<int32_t>(word));
        Error_Handler(text, 1, ERROR_PLACE(kPlotModule));
        return false;
    }
    orientation = kPlotNormal;
    if (Plot_ModeOriented(mode))
        orientation = ((word & PlotFlag_MirrorX) ? kPlotMirrorX : 0) | ((word & PlotFlag_FlipY) ? kPlotFlipY : 0);
    return true;
}

// Modes 7 and 8 plot only the rows above the bottom 80 of the portal.
bool RowCountAllows(int32_t mode, int32_t h)
{
    if (mode != PLOT_DISPLACE && mode != PLOT_JITTER)
        return true;
    // In a portal 480 high the limit is row 400: a 40-row image at 390 gets 10 rows, and one at
    // 400 gets none and is not plotted.
    const int32_t limit = Plot_TargetHeight - 80;
    Plot_RowCount = int64_t{Plot_Y} + h < limit ? h : limit - Plot_Y;
    return Plot_RowCount > 0;
}

void Dispatch(int32_t depth, const uint8_t* chunk, uint32_t word)
{
    const int32_t w = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageWidthAt));
    const int32_t h = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageHeightAt));
    // True only when the whole image lies in the target, which selects the member that need not
    // clip. The sums are 64-bit because a position near the top of the int32 range would overflow.
    const bool inside = Plot_X >= 0 && Plot_Y >= 0 && int64_t{Plot_X} + w <= Plot_TargetWidth &&
                        int64_t{Plot_Y} + h <= Plot_TargetHeight;
    const uint32_t tag = Bytes_GetLe<uint32_t>(chunk);
    int32_t kind;
    if (tag == Sprite_Tag("ST2 "))
        kind = kPlotSt2;
    else if (tag == Sprite_Tag("RAW "))
        kind = kPlotRaw;
    else {
        Error_Handler("Sprite Format Not Supported", 1, ERROR_PLACE(kPlotModule));
        return;
    }
    int32_t mode, orientation;
    // ModeOf comes first, so an unknown mode is reported even for an empty image, and
    // RowCountAllows needs the mode it gives.
    if (!ModeOf(word, mode, orientation) || w <= 0 || h <= 0 || !RowCountAllows(mode, h))
        return;
    const PlotMember member =
        Plot_Members().unscaled[static_cast<size_t>(depth)][static_cast<size_t>(kind)]
                               [static_cast<size_t>(inside ? kPlotInside : kPlotClipped)][static_cast<size_t>(mode)]
                               [static_cast<size_t>(orientation)];
    // An empty slot means this combination has no member, and nothing is drawn or reported.
    if (!member)
        return;
    Plot_Image = chunk;
    member();
}

// Like Dispatch, but the scaled table has no inside or clipped choice, and the row limit uses the
// scaled height. An unknown chunk tag draws nothing here without a report.
void ScaleDispatch(int32_t depth, const uint8_t* chunk, uint32_t word, int32_t sw, int32_t sh)
{
    const uint32_t tag = Bytes_GetLe<uint32_t>(chunk);
    const int32_t kind = tag == Sprite_Tag("ST2 ") ? kPlotSt2 : tag == Sprite_Tag("RAW ") ? kPlotRaw : -1;
    int32_t mode, orientation;
    if (!ModeOf(word, mode, orientation) || kind < 0 || sw <= 0 || sh <= 0 || !RowCountAllows(mode, sh))
        return;
    const ScalePlotMember member =
        Plot_Members().scaled[static_cast<size_t>(depth)][static_cast<size_t>(kind)][static_cast<size_t>(mode)]
                             [static_cast<size_t>(orientation)];
    if (!member)
        return;
    Plot_Image = chunk;
    member(sw, sh);
}

bool LoadPalette()
{
    // Looked up again for each palette plot, so a change of SpritePaletteSlot takes effect with
    // the next one.
    Plot_Palette = Palette_GetAddress(SpritePaletteSlot);
    if (!Plot_Palette) {
        Error_Handler("Palette Handle is Invalid", 1, ERROR_PLACE(kPlotModule));
        return false;
    }
    return true;
}

}  // namespace

// Expects Plot_X, Plot_Y and the target to be loaded already, as do the other three dispatchers.
void Plot_Dispatch16(const uint8_t* chunk, uint32_t mode)
{
    Dispatch(kPlotDepth16, chunk, mode);
}

void Plot_DispatchPal(const uint8_t* chunk, uint32_t mode)
{
    if (LoadPalette())
        Dispatch(kPlotDepthPal, chunk, mode);
}

void ScalePlot_Dispatch16(const uint8_t* chunk, uint32_t mode, int32_t scaledWidth, int32_t scaledHeight)
{
    ScaleDispatch(kPlotDepth16, chunk, mode, scaledWidth, scaledHeight);
}

void ScalePlot_DispatchPal(const uint8_t* chunk, uint32_t mode, int32_t scaledWidth, int32_t scaledHeight)
{
    if (LoadPalette())
        ScaleDispatch(kPlotDepthPal, chunk, mode, scaledWidth, scaledHeight);
}

namespace {

// Loads the target from the current portal; false when it has no usable 16-bit pixels.
bool LoadTarget()
{
    Portal* p = Portal_GetInfo(CurrentPortal);
    // The stride must hold a full row of 16-bit pixels and be even, so that rows start on whole
    // pixels.
    if (!p || !Portal_Active(CurrentPortal) || p->bytesPerPixel != 2 || p->width <= 0 || p->height <= 0 ||
        p->stride < p->width * 2 || (p->stride & 1) != 0)
        return false;
    // The last row needs only its pixels, not a full stride: stride 1300, width 640 and height 480
    // need 1300 * 479 + 1280 = 623980 bytes.
    if (int64_t{p->stride} * (p->height - 1) + int64_t{p->width} * 2 > Portal_PixelBytes(*p))
        return false;
    // The globals change only after the tests pass, so a refused portal leaves the former target
    // in place.
    Plot_Target = Portal_PixelBase(*p);
    Plot_TargetStride = p->stride;
    Plot_TargetWidth = p->width;
    Plot_TargetHeight = p->height;
    return true;
}

}  // namespace

namespace {

// The frame's image chunk ready to plot (checked here unless it already was, and a
// target portal loaded); null when there is nothing to plot.
const uint8_t* PlotChunk(const uint8_t* frame, int64_t available, bool checked)
{
    int64_t chunkSize = 0;
    const uint8_t* chunk = sprite_image::ImageChunk(frame, available, chunkSize);
    if (!chunk)
        return nullptr;
    if (!checked && Plot_CheckImage(chunk, chunkSize) != 0) {
        Error_Handler("Sprite image is malformed", 0, ERROR_PLACE(kPlotModule));
        return nullptr;
    }
    // The target is loaded last, so a non-null result means both the image and the target globals
    // are ready.
    return LoadTarget() ? chunk : nullptr;
}

}  // namespace

// Plots a frame record of `available` readable bytes whose image chunk is known good
// (checked) or is checked here.
void Sprite_PlotFrame(int32_t x, int32_t y, const uint8_t* frame, int64_t available, uint32_t mode, bool checked)
{
    const uint8_t* chunk = PlotChunk(frame, available, checked);
    if (!chunk)
        return;
    const int64_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const int64_t h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    int64_t px = x, py = y;
    if (!(mode & PlotFlag_IgnoreOrigin)) {
        int32_t ox = 0, oy = 0;
        // The result can be ignored: without an ORGN chunk both offsets stay 0 and the position is
        // the image's corner.
        sprite_image::Point(frame, available, Sprite_Tag("ORGN"), ox, oy);
        // Mirroring turns the image about x. With x 100, width 30 and origin -10 it covers 90 to
        // 119 normally and 80 to 109 mirrored. The 64-bit sums keep a large origin from wrapping.
        px = (mode & PlotFlag_MirrorX) ? x - (w + ox) : int64_t{x} + ox;
        py = (mode & PlotFlag_FlipY) ? y - (h + oy) : int64_t{y} + oy;
    }
    // Origins come from files: a placement beyond the coordinate range is off every portal.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (px < lo || px > hi || py < lo || py > hi)
        return;
    Plot_X = static_cast<int32_t>(px);
    Plot_Y = static_cast<int32_t>(py);
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + kImageColourAt);
    if (colour == Sprite_Tag("256 "))
        Plot_DispatchPal(chunk, mode);
    else if (colour == Sprite_Tag("64K "))
        Plot_Dispatch16(chunk, mode);
    else
        Error_Handler("Sprite Colour Format Not Supported", 1, ERROR_PLACE(kPlotModule));
}

void Sprite_PlotFrameScaled(int32_t x, int32_t y, int32_t percent, const uint8_t* frame, int64_t available,
                            uint32_t mode, bool checked)
{
    // Only the size of the percentage counts, so -50 scales like 50.
    const int64_t p = percent < 0 ? -int64_t{percent} : percent;
    if (p == 0)
        return;
    // Full size takes the unscaled path and its placing: a frame without ORGN then has its corner
    // at x, y instead of being centred as below.
    if (p == 100) {
        Sprite_PlotFrame(x, y, frame, available, mode, checked);
        return;
    }
    const uint8_t* chunk = PlotChunk(frame, available, checked);
    if (!chunk)
        return;
    const int64_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const int64_t h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    // Must come before the minimum of 1 below, which would turn an empty image into one pixel.
    if (w == 0 || h == 0)
        return;
    // Rounds down but keeps at least one pixel: width 30 at 2 percent gives 0 and becomes 1.
    const int64_t sw = std::max<int64_t>(1, w * p / 100);
    const int64_t sh = std::max<int64_t>(1, h * p / 100);
    int64_t px = x, py = y;
    int32_t ox = 0, oy = 0;
    if (mode & PlotFlag_IgnoreOrigin) {
    } else if (sprite_image::Point(frame, available, Sprite_Tag("ORGN"), ox, oy)) {
        // Division truncates toward zero, as the origin's scaling wants.
        px = (mode & PlotFlag_MirrorX) ? x - ox * p / 100 - sw : x + ox * p / 100;
        // The origin is scaled with the image. With y 200, height 40 and origin -10 at 50 percent,
        // the top is 195 normally and 200 + 5 - 20 = 185 flipped.
        py = (mode & PlotFlag_FlipY) ? y - oy * p / 100 - sh : y + oy * p / 100;
    } else {
        // Without an origin the image is centred on x, y: width 40 at 50 percent starts at x - 10
        // and is 20 wide.
        px = x - p * (w / 2) / 100;
        py = y - p * (h / 2) / 100;
    }
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (px < lo || px > hi || py < lo || py > hi || sw > hi || sh > hi)
        return;
    Plot_X = static_cast<int32_t>(px);
    Plot_Y = static_cast<int32_t>(py);
    // The lowest int32 as a percentage has a magnitude one above the int32 range, hence the cap.
    Plot_ScalePercent = static_cast<int32_t>(std::min<int64_t>(p, hi));
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + kImageColourAt);
    if (colour == Sprite_Tag("256 "))
        ScalePlot_DispatchPal(chunk, mode, static_cast<int32_t>(sw), static_cast<int32_t>(sh));
    else if (colour == Sprite_Tag("64K "))
        ScalePlot_Dispatch16(chunk, mode, static_cast<int32_t>(sw), static_cast<int32_t>(sh));
    else
        Error_Handler("Sprite Colour Format Not Supported", 1, ERROR_PLACE(kPlotModule));
}

void Sprite_PlotImage(int32_t x, int32_t y, const uint8_t* frame, uint32_t mode)
{
    if (!frame)
        return;
    // No block size is known here, so the frame's own length word is the only bound and must be
    // right. The image is checked on every call. An INDX image must first be resolved to one of
    // its frames, since nothing on this path follows the index.
    Sprite_PlotFrame(x, y, frame, sprite_image::RecordSize(frame, std::numeric_limits<int64_t>::max()), mode, false);
}
