#pragma once
// The sprite plotter family: the plot state every plot rebuilds, the clip helpers and
// the table of members the dispatchers choose from. Members read everything from the
// plot state; the image they are handed has been checked (check below), so the
// members inside the portal walk it without bounds tests.

#include <array>
#include <cstdint>

#include "engine/sprites/sprites.h"

// ---- plot state (meaningless between plots)

extern int32_t Plot_X, Plot_Y;
extern const uint8_t* Plot_Image;   // the image chunk: tag, length, colour, width, height, data
extern uint8_t* Plot_Target;
extern int32_t Plot_TargetStride;
extern int32_t Plot_TargetWidth, Plot_TargetHeight;
extern int32_t Plot_ScalePercent;
extern const uint8_t* Plot_Palette;   // 256 little-endian RGB565 words
extern int32_t Plot_RowCount;
extern int32_t Plot_ImageWidth, Plot_ImageHeight, Plot_ImageRowBytes;
extern int32_t Plot_DrawWidth, Plot_DrawHeight;
extern int32_t Plot_SkipLeft, Plot_SkipRight, Plot_SkipTop, Plot_SkipBottom;
extern int32_t Plot_DrawX, Plot_DrawY;
extern int32_t Plot_SpanPos;

// Working values of the last scaled walk (16.16): source columns and rows per target
// pixel, target columns per source column (ST2), the leading cuts times the steps, and
// the fraction an ST2 row has accumulated.
extern uint32_t Plot_StepX, Plot_StepY, Plot_GrowX, Plot_LeadX, Plot_LeadY;
extern uint32_t Plot_SpanFrac;

// Settings of the special modes, written by game code right before a plot: the wave
// factor of mode 11 and the image rectangle that mode 13 draws.
struct PlotSection {
    int32_t x, y, width, height;
};
extern int32_t Plot_EffectLevel;
extern PlotSection Plot_Section;

// Clip Plot_X, Plot_Y, Plot_DrawWidth, Plot_DrawHeight against the target; 0 when
// something is visible, -1 when nothing is.
int32_t Plot_ClipRect();
int32_t Plot_ClipX(int32_t x);
int32_t Plot_ClipY();

// ---- image checks

// Layout of an image chunk.
constexpr int32_t kImageColourAt = 8;
constexpr int32_t kImageWidthAt = 12;
constexpr int32_t kImageHeightAt = 16;
constexpr int32_t kImageDataAt = 20;
constexpr int32_t kImageMaxSide = 65535;

// 0 when the image chunk at `chunk`, of which `available` bytes may be read, lies whole
// inside them and (for "256 " and "64K " images) its pixels, ST2 rows and spans are
// consistent: rows = height, every span inside the chunk, every row no wider than the
// image, width and height at most 65535. -1 otherwise.
int32_t Plot_CheckImage(const uint8_t* chunk, int64_t available);

// ---- the member table

using PlotMember = void (*)();

enum PlotDepth : int32_t { kPlotDepth16 = 0, kPlotDepthPal = 1, kPlotDepths = 2 };
enum PlotKind : int32_t { kPlotRaw = 0, kPlotSt2 = 1, kPlotKinds = 2 };
enum PlotPlace : int32_t { kPlotInside = 0, kPlotClipped = 1, kPlotPlaces = 2 };
// Orientation index: bit 0 mirror in x, bit 1 flip in y.
enum PlotOrientation : int32_t { kPlotNormal = 0, kPlotMirrorX = 1, kPlotFlipY = 2, kPlotMirrorXFlipY = 3, kPlotOrientations = 4 };
constexpr int32_t kPlotModes = 14;   // modes 0..13; 0, 6 and 10 never have members

enum PlotModeNumber : int32_t {
    PLOT_COPY = 1,
    PLOT_KEY = 2,
    PLOT_ADD = 3,
    PLOT_SUB = 4,
    PLOT_EDGESHADE = 5,
    PLOT_DISPLACE = 7,
    PLOT_JITTER = 8,
    PLOT_BLEND = 9,
    PLOT_WAVE = 11,
    PLOT_EDGEAVERAGE = 12,
    PLOT_SECTION = 13,
};

// Modes that exist; only some have orientation members.
constexpr bool Plot_ModeKnown(int32_t mode)
{
    return mode >= 1 && mode <= 13 && mode != 6 && mode != 10;
}
constexpr bool Plot_ModeOriented(int32_t mode)
{
    return mode == PLOT_COPY || mode == PLOT_KEY || mode == PLOT_ADD || mode == PLOT_SUB || mode == PLOT_BLEND;
}

// Scaled members take the scaled width and height and always clip.
using ScalePlotMember = void (*)(int32_t scaledWidth, int32_t scaledHeight);

// One slot per combination; null where no member exists (nothing is drawn). Modes
// without orientation members use the normal slot only.
struct PlotMemberTable {
    std::array<std::array<std::array<std::array<std::array<PlotMember, kPlotOrientations>, kPlotModes>, kPlotPlaces>,
                          kPlotKinds>,
               kPlotDepths>
        unscaled{};
    std::array<std::array<std::array<std::array<ScalePlotMember, kPlotOrientations>, kPlotModes>, kPlotKinds>,
               kPlotDepths>
        scaled{};
    PlotMember& At(int32_t depth, int32_t kind, int32_t place, int32_t mode, int32_t orientation)
    {
        return unscaled[static_cast<size_t>(depth)][static_cast<size_t>(kind)][static_cast<size_t>(place)]
                       [static_cast<size_t>(mode)][static_cast<size_t>(orientation)];
    }
};

// Each group of members enters itself here (plot.cpp builds the table once).
void Plot_AddUnscaledMembers(PlotMemberTable& table);
void Plot_AddScaledMembers(PlotMemberTable& table);
void Plot_AddSpecialMembers(PlotMemberTable& table);

// Scaled RAW wave helpers: the steps, row size and vertical clip of the target
// rectangle (Plot_DrawWidth x Plot_DrawHeight at Plot_X, Plot_Y), rows cut at the top
// turned into Plot_LeadY; and the clip of one row shifted to x, the columns cut at the
// left turned into Plot_LeadX (Plot_X is kept). -1 when nothing is left, else 0.
int32_t ScalePlot16Raw_WaveSetup();
int32_t ScalePlotPalRaw_WaveSetup();
int32_t ScalePlot16Raw_WaveClipX(int32_t x);
int32_t ScalePlotPalRaw_WaveClipX(int32_t x);

const PlotMemberTable& Plot_Members();

// The unscaled dispatchers: the image chunk must have passed Plot_CheckImage and the
// target, Plot_X and Plot_Y must be loaded.
void Plot_Dispatch16(const uint8_t* chunk, uint32_t mode);
void Plot_DispatchPal(const uint8_t* chunk, uint32_t mode);
// The scaled dispatchers: as above, with the scaled size in place of the image's.
void ScalePlot_Dispatch16(const uint8_t* chunk, uint32_t mode, int32_t scaledWidth, int32_t scaledHeight);
void ScalePlot_DispatchPal(const uint8_t* chunk, uint32_t mode, int32_t scaledWidth, int32_t scaledHeight);

// Places and plots a frame record of which `available` bytes may be read. `checked`:
// its image chunk has passed Plot_CheckImage within those bytes (else it is checked
// here, and a malformed one is refused with a warning).
void Sprite_PlotFrame(int32_t x, int32_t y, const uint8_t* frame, int64_t available, uint32_t mode, bool checked);
// The same, scaled by percent (taken as its absolute value; 100 plots unscaled).
void Sprite_PlotFrameScaled(int32_t x, int32_t y, int32_t percent, const uint8_t* frame, int64_t available,
                            uint32_t mode, bool checked);
