// The plotter family against a slow reference that draws one pixel at a time
// straight from the rules: placement by origin and orientation, the portal clip, and
// each mode's arithmetic. Then the worked examples and malformed images.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/sprites/plot_pixel.h"
#include "tests/engine/sprites/reference.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace spritetest;
using namespace spritetest::reference;
using datawriters::SpriteSpan;
using datawriters::SpriteSpanRow;

// ---- every member against the reference

struct FamilyCase {
    const char* name;
    SpriteColour colour;
    bool st2;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FamilyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }


class PlotFamily : public SpriteFixture, public ::testing::WithParamInterface<FamilyCase> {};

// Where one axis of the image lies: across the low edge, inside, across the high
// edge, or wholly outside.
enum class Axis { Low, Mid, High, Out };

// Returns a coordinate for the image's low edge. With size 5 and bound 40, Low gives -4..-1, Mid
// 0..35, High 36..39, and Out -8..-5 or 40..43. Mid needs size to be no greater than bound.
int32_t PlaceOnAxis(std::mt19937& rng, Axis a, int32_t size, int32_t bound)
{
    // Both ends are inclusive, hence the + 1. An hi one below lo would make the modulus zero, so
    // callers must pass lo <= hi.
    const auto pick = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
    switch (a) {
    case Axis::Low:
        // A one-pixel image cannot straddle an edge, so it goes to -1, just outside. High does the
        // same at bound.
        return size > 1 ? pick(-(size - 1), -1) : -1;
    case Axis::Mid:
        return pick(0, bound - size);
    case Axis::High:
        return size > 1 ? pick(bound - size + 1, bound - 1) : bound;
    case Axis::Out:
        return rng() % 2 ? pick(-size - 3, -size) : pick(bound, bound + 3);
    }
    return 0;
}

TEST_P(PlotFamily, EveryModeOrientationAndPlacementMatchesTheReference)
{
    // Each image kind gets its own fixed seed, 1234 to 1237, so a failure repeats with the same
    // sprites and placements on the next run.
    std::mt19937 rng(1234 + static_cast<uint32_t>(GetParam().colour == SpriteColour::Pal8) * 2 + GetParam().st2);
    std::vector<uint16_t> pal(256);
    for (int32_t i = 0; i < 256; ++i) {
        // The test keeps its own copy of the palette because the reference looks colours up in pal
        // while the plotter uses the entries set here.
        pal[static_cast<size_t>(i)] = static_cast<uint16_t>(rng());
        SetPaletteEntry(i, pal[static_cast<size_t>(i)]);
    }
    const Axis axes[] = {Axis::Low, Axis::Mid, Axis::High, Axis::Out};
    int32_t trials = 0;
    // The 16 axis pairs give 15 * 3 + 12 = 57 trials, and 7 modes by 4 orientations make 1596 for
    // each image kind. The wholly inside pair gets the extra repeats.
    for (int32_t mode : {1, 2, 3, 4, 5, 9, 12})
        for (uint32_t orientation = 0; orientation < 4; ++orientation)
            for (Axis ax : axes)
                for (Axis ay : axes)
                    for (int32_t repeat = 0; repeat < (ax == Axis::Mid && ay == Axis::Mid ? 12 : 3); ++repeat) {
                        const Model m = RandomSprite(rng, GetParam().colour, GetParam().st2);
                        Sprite_RemoveAll();
                        const int32_t sprite = AddSprite(m.file);
                        ASSERT_GE(sprite, 0);
                        const bool ignore = rng() % 4 == 0;
                        // The shift binds tighter than the ors, so orientation lands in bits 30
                        // and 31, from which the mirror and flip tests below are read. The random
                        // 0x10000 bit reaches plotter and reference alike, in the same word.
                        const uint32_t word = static_cast<uint32_t>(mode) | orientation << 30 |
                                              (ignore ? PlotFlag_IgnoreOrigin : 0u) | (rng() % 2 ? 0x10000u : 0u);
                        const bool mirror = word & PlotFlag_MirrorX, flip = word & PlotFlag_FlipY;
                        const int32_t px = PlaceOnAxis(rng, ax, m.w, width_);
                        const int32_t py = PlaceOnAxis(rng, ay, m.h, height_);
                        const int32_t ox = m.hasOrigin ? m.ox : 0, oy = m.hasOrigin ? m.oy : 0;
                        // Placement solved backwards: px is where the drawn left edge should land,
                        // and x is the point that puts it there. Unmirrored, the left edge is x +
                        // ox; mirrored, it is x - w - ox. With w 32 and ox -16, a left edge of 84
                        // needs x = 100 in both cases.
                        const int32_t x = ignore ? px : mirror ? px + m.w + ox : px - ox;
                        const int32_t y = ignore ? py : flip ? py + m.h + oy : py - oy;
                        const int32_t level = static_cast<int32_t>(rng() % 256);
                        Sprite_SetShade(level);
                        // A random background shows up a stray write of any fixed colour, and
                        // gives the blending modes varied destination values to work on.
                        std::vector<uint16_t> before(static_cast<size_t>(width_ * height_));
                        for (auto& v : before)
                            v = static_cast<uint16_t>(rng());
                        SetScreen(before);
                        std::vector<uint16_t> expected = before;
                        ReferencePlot({expected, width_, height_}, m, x, y, word, level, pal);
                        Sprite_Direct(x, y, sprite, word);
                        // The whole screen is compared, so pixels that should have been left alone
                        // count as much as drawn ones. The message gives the intended edge px, py
                        // rather than the point passed to the plotter.
                        ASSERT_EQ(Screen(), expected) << "mode " << mode << " orientation " << orientation << " at "
                                                      << px << "," << py << " size " << m.w << "x" << m.h;
                        // Screen contents alone cannot show a write that landed outside the
                        // portal, so the guards are checked after every plot.
                        ASSERT_TRUE(GuardsIntact());
                        ++trials;
                    }
    // Keeps the test from passing on loops that ran no trial.
    EXPECT_GT(trials, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, PlotFamily,
                         ::testing::Values(FamilyCase{"Raw16", SpriteColour::Rgb565, false},
                                           FamilyCase{"St216", SpriteColour::Rgb565, true},
                                           FamilyCase{"RawPal", SpriteColour::Pal8, false},
                                           FamilyCase{"St2Pal", SpriteColour::Pal8, true}),
                         test::CaseName());

TEST_F(SpriteFixture, EveryUnscaledMemberOfTheMatrixExists)
{
    const PlotMemberTable& t = Plot_Members();
    int32_t members = 0;
    for (int32_t depth = 0; depth < kPlotDepths; ++depth)
        for (int32_t kind = 0; kind < kPlotKinds; ++kind)
            for (int32_t place = 0; place < kPlotPlaces; ++place)
                for (int32_t mode : {1, 2, 3, 4, 9})
                    for (int32_t o = 0; o < kPlotOrientations; ++o)
                        members += t.unscaled[depth][kind][place][mode][o] != nullptr;
    // 160 works out as 2 depths * 2 kinds * 2 places * 5 modes * 4 orientations, so one null entry
    // among those makes the count fall short.
    EXPECT_EQ(members, 160);
    // The two edge modes are not in the count above. They have members for 16-bit ST2 images lying
    // inside the portal, while the clipped and palettised edge-shade entries are expected to be
    // null.
    EXPECT_NE(t.unscaled[kPlotDepth16][kPlotSt2][kPlotInside][PLOT_EDGESHADE][0], nullptr);
    EXPECT_NE(t.unscaled[kPlotDepth16][kPlotSt2][kPlotInside][PLOT_EDGEAVERAGE][0], nullptr);
    EXPECT_EQ(t.unscaled[kPlotDepth16][kPlotSt2][kPlotClipped][PLOT_EDGESHADE][0], nullptr);
    EXPECT_EQ(t.unscaled[kPlotDepthPal][kPlotSt2][kPlotInside][PLOT_EDGESHADE][0], nullptr);
}

// ---- the worked examples

using PlotExamples = SpriteFixture;

// Wraps one row of spans as a complete ST2 chunk of height 1, so an example can spell out its
// spans in place.
std::vector<uint8_t> St2Row(SpriteColour colour, int32_t width, const SpriteSpanRow& row)
{
    return datawriters::SpriteSt2Chunk(colour, width, 1, {row});
}

TEST_F(PlotExamples, St2CopyWritesBlackIntoSkipsAndKeyLeavesThem)
{
    for (SpriteColour colour : {SpriteColour::Pal8, SpriteColour::Rgb565}) {
        // A palettised sprite stores indices, so 7 and 9 go into the file while the screen must
        // show the palette's colours for them. A 16-bit sprite stores the colour itself, and both
        // pairs are equal.
        const uint16_t a = colour == SpriteColour::Pal8 ? 7 : Rgb(1, 2, 3);
        const uint16_t b = colour == SpriteColour::Pal8 ? 9 : Rgb(4, 5, 6);
        const uint16_t ca = colour == SpriteColour::Pal8 ? PaletteEntry(7) : a;
        const uint16_t cb = colour == SpriteColour::Pal8 ? PaletteEntry(9) : b;
        // skip 3, two pixels, then a final span of two skipped pixels without pixels; one pixel beyond.
        const int32_t s = AddSprite(St2Row(colour, 8, {{3, {a, b}}, {2, {}}}));
        Fill(0xFFFF);
        Sprite_Direct(10, 4, s, PLOT_COPY);
        // The spans cover 3 + 2 + 2 = 7 of the 8 columns. Copy blackens the five skipped ones, but
        // the eighth belongs to no span and keeps the background.
        const std::vector<uint16_t> copy = {0, 0, 0, ca, cb, 0, 0, 0xFFFF};
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(At(10 + i, 4), copy[static_cast<size_t>(i)]) << i;
        Fill(0xFFFF);
        Sprite_Direct(10, 4, s, PLOT_KEY);
        const std::vector<uint16_t> key = {0xFFFF, 0xFFFF, 0xFFFF, ca, cb, 0xFFFF, 0xFFFF, 0xFFFF};
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(At(10 + i, 4), key[static_cast<size_t>(i)]) << i;
        Sprite_Remove(s);
    }
}

// In an ST2 image the skips carry the transparency, so a zero stored inside a span is a real black
// pixel. A raw image has no skips, and there a zero marks the pixel as transparent.
TEST_F(PlotExamples, KeyDrawsAZeroStoredInA16BitSpanButNotInRaw)
{
    const int32_t st2 = AddSprite(St2Row(SpriteColour::Rgb565, 2, {{0, {0, Rgb(1, 1, 1)}}}), "st2");
    const int32_t raw = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 2, 1, {0, Rgb(1, 1, 1)}), "raw");
    Fill(0xFFFF);
    Sprite_Direct(0, 0, st2, PLOT_KEY);
    Sprite_Direct(0, 1, raw, PLOT_KEY);
    EXPECT_EQ(At(0, 0), 0);
    EXPECT_EQ(At(0, 1), 0xFFFF);
    EXPECT_EQ(At(1, 1), Rgb(1, 1, 1));
}

TEST_F(PlotExamples, EdgeAverageOnOneAndTwoPixelSpans)
{
    // The expected values are channel averages with d: s1 gives (10+20)/2, (20+40)/2, (30+0)/2 =
    // 15, 30, 15, and s2 gives 5, 10, 16.
    const uint16_t d = Rgb(10, 20, 30), s1 = Rgb(20, 40, 0), s2 = Rgb(0, 0, 2);
    const int32_t sprite = AddSprite(St2Row(SpriteColour::Rgb565, 6, {{0, {s1}}, {1, {s1, s2}}}));
    Fill(d);
    Sprite_Direct(0, 0, sprite, PLOT_EDGEAVERAGE);
    // This pixel is both the first and the last of its span, and must be averaged once, not twice.
    EXPECT_EQ(At(0, 0), Rgb(15, 30, 15));
    EXPECT_EQ(At(1, 0), d);
    // In a two-pixel span both pixels are edges, so each is averaged with the background and
    // nothing is copied unchanged.
    EXPECT_EQ(At(2, 0), Rgb(15, 30, 15));
    EXPECT_EQ(At(3, 0), Rgb(5, 10, 16));
}

TEST_F(PlotExamples, EdgeShadeBlendsOnlyTheNeighboursAndStaysInThePortalRow)
{
    // At level 255 a neighbour takes the end pixel's colour in full, which lets the checks below
    // use exact colours.
    Sprite_SetShade(255);
    const uint16_t a = Rgb(31, 0, 0), b = Rgb(0, 0, 31), c = Rgb(0, 63, 0);
    // A span touching the image's left edge, at the portal's left edge.
    const int32_t sprite = AddSprite(St2Row(SpriteColour::Rgb565, 3, {{0, {a, c, b}}}));
    Fill(0x1234);
    Sprite_Direct(0, 1, sprite, PLOT_EDGESHADE);
    // The span's left neighbour would be column -1. In memory that is the last pixel of the row
    // above, so a missing edge check would show up here.
    EXPECT_EQ(At(width_ - 1, 0), 0x1234);   // the pixel before the row start in memory
    EXPECT_EQ(At(0, 1), a);
    EXPECT_EQ(At(1, 1), c);
    EXPECT_EQ(At(2, 1), b);
    // Column 3 lies beyond the three-pixel image: this mode writes next to the span, not just
    // within the image's own width.
    EXPECT_EQ(At(3, 1), b);   // level 255: the right neighbour takes the last pixel
    // The same span ending at the portal's right edge.
    Fill(0x1234);
    // The image covers the last three columns, so its left neighbour at width_ - 4 is drawn, while
    // the right one would wrap round to column 0 of the next row.
    Sprite_Direct(width_ - 3, 2, sprite, PLOT_EDGESHADE | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(At(width_ - 4, 2), a);
    EXPECT_EQ(At(0, 3), 0x1234);   // the pixel after the row end in memory
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(PlotExamples, PalettisedFourByOne)
{
    const int32_t s = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Pal8, 4, 1, {0, 1, 2, 0}), "a");
    Fill(0xFFFF);
    Sprite_Direct(10, 0, s, PLOT_COPY);
    // Copy draws index 0 as an ordinary palette colour. Key leaves the background at the same two
    // columns, whatever colour entry 0 holds.
    EXPECT_EQ(Screen()[10], PaletteEntry(0));
    EXPECT_EQ(Screen()[11], PaletteEntry(1));
    EXPECT_EQ(Screen()[12], PaletteEntry(2));
    EXPECT_EQ(Screen()[13], PaletteEntry(0));
    Fill(0xFFFF);
    Sprite_Direct(10, 0, s, PLOT_KEY);
    EXPECT_EQ(Screen()[10], 0xFFFF);
    EXPECT_EQ(Screen()[11], PaletteEntry(1));
    EXPECT_EQ(Screen()[13], 0xFFFF);

    const int32_t t = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Pal8, 4, 1, {1, 2, 3, 4}), "b");
    // With the origin ignored, mirroring reverses the pixels but leaves the left edge at 10.
    // Without that flag the image would lie to the left of the point, on columns 6 to 9.
    Sprite_Direct(10, 1, t, PLOT_COPY | PlotFlag_IgnoreOrigin | PlotFlag_MirrorX);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(At(10 + i, 1), PaletteEntry(4 - i));
}

TEST_F(PlotExamples, AddSaturatesAndLevelZeroChangesNothing)
{
    SetPaletteEntry(1, Rgb(31, 0, 0));
    const int32_t s = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Pal8, 1, 1, {1}));
    Fill(Rgb(20, 5, 5));
    Sprite_SetShade(255);
    Sprite_Direct(0, 0, s, PLOT_ADD);
    // Red would be 20 + 31 = 51 and is held at 31, with no carry into the other channels, which
    // stay at 5.
    EXPECT_EQ(At(0, 0), Rgb(31, 5, 5));
    Sprite_SetShade(0);
    Fill(Rgb(20, 5, 5));
    // The three modes plot over the same pixel in turn, and the colour is checked once after the
    // last.
    for (int32_t mode : {PLOT_ADD, PLOT_SUB, PLOT_BLEND})
        Sprite_Direct(0, 0, s, static_cast<uint32_t>(mode));
    EXPECT_EQ(At(0, 0), Rgb(20, 5, 5));
    Fill(0);
    Sprite_SetShade(255);
    Sprite_Direct(0, 0, s, PLOT_SUB);
    // Subtracting red 31 from black stops at 0 and does not wrap round to a large value.
    EXPECT_EQ(At(0, 0), 0);
}

// The additive row's vector steps (eight, four and two pixels) against the one-pixel
// sum, at every shade level, for rows of every length up to a few steps, at odd
// addresses; the pixels past the row stay as they were.
TEST(AddRow, StepsGiveThePixelSumAtEveryLevel)
{
    std::mt19937 rng(55);
    constexpr int32_t kMost = 37;
    // The longest row takes 74 bytes. Starting at offset 1 in from and offset 3 in the targets, it
    // leaves 3 bytes before and 2 after it in each target, where an overrun would show.
    std::vector<uint8_t> from(2 * kMost + 3), fast(2 * kMost + 5), slow(2 * kMost + 5);
    for (int32_t level = 0; level < 256; ++level)
        for (int32_t n = 0; n <= kMost; ++n) {
            for (auto& b : from)
                b = static_cast<uint8_t>(rng());
            // Both targets start with the same bytes. About a third are forced to 0xFF so that
            // channels near their maximum, where the sum has to saturate, come up often.
            for (size_t i = 0; i < fast.size(); ++i)
                fast[i] = slow[i] = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
            plot_pixel::AddRow16(from.data() + 1, fast.data() + 3, n, static_cast<uint16_t>(level));
            plot_pixel::AddRow16Scalar(from.data() + 1, slow.data() + 3, n, static_cast<uint16_t>(level));
            // Comparing the whole buffers covers the bytes around the row as well as the row
            // itself. With n at 0, neither version may change anything in a way the other does
            // not.
            ASSERT_EQ(fast, slow) << "level " << level << ", " << n << " pixels";
        }
}

TEST_F(PlotExamples, ClippedSpanAtTheLeftEdgeDrawsItsVisibleTail)
{
    std::vector<uint16_t> span(15);
    // Each pixel's value tells its position in the span, so a clip that starts at the wrong pixel
    // gives a wrong number and not just a shifted edge.
    for (int32_t i = 0; i < 15; ++i)
        span[static_cast<size_t>(i)] = static_cast<uint16_t>(100 + i);
    const int32_t s = AddSprite(St2Row(SpriteColour::Rgb565, 20, {{5, span}}));
    Fill(1);
    Sprite_Direct(-10, 0, s, PLOT_KEY);
    // The span covers image columns 5 to 19, which at x = -10 are screen columns -5 to 9. Its
    // first five pixels are cut off, so column 0 shows pixel 5, value 105, and column 9 shows 114.
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(At(x, 0), 105 + x);
    EXPECT_EQ(At(10, 0), 1);
}

struct PlaceCase {
    const char* name;
    bool origin;
    uint32_t flags;
    // Both ends are inclusive, so a 32-pixel image starting at 84 ends at 115.
    int32_t first, last;   // columns covered
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }


class Placement : public SpriteFixture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Placement, CoversTheColumns)
{
    // The portal is wide enough for the examples' full range, columns 68 to 131, so no clipping
    // disturbs the measured edges.
    MakePortal(200, 4);
    datawriters::SpriteFrame f;
    f.width = 32;
    f.height = 1;
    f.pixels.assign(32, 0x0F0F);
    if (GetParam().origin)
        f.points.push_back({"ORGN", -16, -16});
    const int32_t s = AddSprite(datawriters::SpriteFile({f}));
    // The drawn row has to be 1 in each case, since that is the row scanned below. An origin of
    // -16 that is honoured needs y = 17, and otherwise y is 1.
    Sprite_Direct(100, GetParam().origin && !(GetParam().flags & PlotFlag_IgnoreOrigin) ? 17 : 1, s, PLOT_COPY | GetParam().flags);
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < 200; ++x)
        if (At(x, 1) == 0x0F0F) {
            first = first < 0 ? x : first;
            last = x;
        }
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(last, GetParam().last);
}

// The point is 100. With the origin at -16, half the width, normal (100 - 16) and mirrored (100 +
// 16 - 32) both start at 84. Without an origin, mirroring moves the start to 100 - 32 = 68, and
// ignoring the origin keeps it at 100.
INSTANTIATE_TEST_SUITE_P(Examples, Placement,
                         ::testing::Values(PlaceCase{"OriginNormal", true, 0, 84, 115},
                                           PlaceCase{"OriginMirrored", true, PlotFlag_MirrorX, 84, 115},
                                           PlaceCase{"NoOriginNormal", false, 0, 100, 131},
                                           PlaceCase{"NoOriginMirrored", false, PlotFlag_MirrorX, 68, 99},
                                           PlaceCase{"IgnoreOriginMirrored", true,
                                                     PlotFlag_MirrorX | PlotFlag_IgnoreOrigin, 100, 131}),
                         test::CaseName());

TEST_F(PlotExamples, AnImageFillingThePortalIsInsideAndOnePixelRightLosesItsLastColumn)
{
    MakePortal(4, 2);
    const int32_t s = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    Sprite_Direct(0, 0, s, PLOT_COPY);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    Fill(0);
    Sprite_Direct(1, 0, s, PLOT_COPY);
    // One source pixel per row is cut off on the right and has to be stepped over. Otherwise the
    // second row would begin with 4 instead of 5.
    EXPECT_EQ(Plot_SkipRight, 1);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{0, 1, 2, 3, 0, 5, 6, 7}));
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(PlotExamples, FramesOutsideTheIndexDrawNothing)
{
    datawriters::SpriteFrame f;
    f.width = f.height = 1;
    f.pixels = {5};
    const int32_t s = AddSprite(datawriters::SpriteFile({f, f}));
    // Two frames make 0 and 1 the valid indices, so 2 and -1 are the nearest ones outside. The
    // plot of frame 1 afterwards shows that the sprite itself can be drawn.
    Sprite_DirectFrame(0, 0, s, 2, PLOT_COPY);
    Sprite_DirectFrame(0, 0, s, -1, PLOT_COPY);
    EXPECT_EQ(At(0, 0), 0);
    Sprite_DirectFrame(0, 0, s, 1, PLOT_COPY);
    EXPECT_EQ(At(0, 0), 5);
}

// ---- refusals

using PlotDeath = SpriteFixture;

TEST_F(PlotDeath, UnknownModesAreFatalWithTheWholeWord)
{
    const int32_t s = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 1, 1, {1}));
    // The message prints the whole word as a signed number: 6 with bit 31 set is -2147483648 + 6 =
    // -2147483642. EXPECT_EXIT runs the plot in a child process, so the test carries on after the
    // exit.
    EXPECT_EXIT(Sprite_Direct(0, 0, s, 6u | PlotFlag_FlipY), ::testing::ExitedWithCode(1),
                "Plot Mode -2147483642 Not Supported");
    EXPECT_EXIT(Sprite_Direct(0, 0, s, 0), ::testing::ExitedWithCode(1), "Plot Mode 0 Not Supported");
}

TEST_F(PlotDeath, FreeHandlesAreFatalAndBadOnesWarn)
{
    test::ErrorCapture errors;
    // A handle outside the list is reported and the call returns. Handle 5 is a valid number with
    // no sprite behind it, and that ends the program.
    Sprite_Direct(0, 0, 3000, PLOT_COPY);
    EXPECT_TRUE(errors.Contains("Sprite handle in Sprite Direct"));
    EXPECT_EXIT(Sprite_Direct(0, 0, 5, PLOT_COPY), ::testing::ExitedWithCode(1),
                "Sprite handle not initalised in Sprite Direct");
}

TEST_F(PlotDeath, PalettisedImagesNeedAPalette)
{
    const int32_t s = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Pal8, 1, 1, {1}));
    // Selecting the bad palette handle does not fail by itself. The error comes when a palettised
    // image is plotted.
    Sprite_SetPalette(7);
    EXPECT_EXIT(Sprite_Direct(0, 0, s, PLOT_COPY), ::testing::ExitedWithCode(1), "Palette Handle is Invalid");
}

// Writes v at byte offset at, lowest byte first. The vector is taken by value and returned, so
// calls can be nested to patch several fields. The offset is not checked: at + 4 must not pass the
// end.
std::vector<uint8_t> Patch32(std::vector<uint8_t> b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}
std::vector<uint8_t> Patch16(std::vector<uint8_t> b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
}

struct MalformedCase {
    const char* name;
    std::vector<uint8_t> file;
    bool warns;   // refused with a report (else simply absent)
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }


class Malformed : public SpriteFixture, public ::testing::WithParamInterface<MalformedCase> {};

// A 4 x 2 16-bit ST2 image: rows {skip 1, 2 pixels, then skip 1, 0 pixels}.
std::vector<uint8_t> GoodSt2()
{
    // Each row adds up to the full width, 1 + 2 + 1 = 4, so raising a skip or pixel count pushes
    // it past the image. The last span holds no pixels, which is valid.
    const SpriteSpanRow row = {{1, {7, 8}}, {1, {}}};
    return datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 4, 2, {row, row});
}
// Offsets in GoodSt2: 20 row count; 22 first row's span count; 24 first skip; 26 first pixel count.

TEST_P(Malformed, IsRefusedWithoutTouchingMemory)
{
    test::ErrorCapture errors;
    // The fill is a value that appears in none of the test images, so any pixel drawn from a
    // refused file would show.
    Fill(0x5555);
    // A malformed file still gets a handle here: refusal is expected at plotting, and the handle
    // is used as an index further down.
    const int32_t s = AddSprite(GetParam().file);
    // Refusal must not depend on the path taken, so the modes include a mirrored and flipped plot,
    // and x = -2 cuts into the left side of a four-pixel image.
    for (uint32_t mode : {1u, 2u, 5u, 12u, 1u | PlotFlag_MirrorX | PlotFlag_FlipY})
        for (int32_t x : {-2, 0, 3, 38})
            Sprite_Direct(x, 0, s, mode);
    EXPECT_TRUE(GuardsIntact());
    EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), 0x5555));
    EXPECT_EQ(errors.Contains("malformed"), GetParam().warns);
    // The frame form is checked on every call.
    errors.Clear();
    const uint8_t* image = Mem_GetAddress(SpriteList[static_cast<size_t>(s)].block);
    Sprite_PlotImage(0, 0, image, PLOT_COPY);
    EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), 0x5555));
    // Queries stay inside the block too.
    int32_t x = 0, y = 0;
    // The results are not compared with anything. On a malformed image these calls just have to
    // return.
    Sprite_GetOrigin(s, &x, &y);
    Sprite_GetWidth(s);
    Sprite_CheckImage(image);
}

std::vector<uint8_t> Indexed()
{
    datawriters::SpriteFrame f;
    f.width = f.height = 2;
    f.pixels = {1, 2, 3, 4};
    return datawriters::SpriteFile({f, f});
}

// Each case breaks one rule of a valid file. Row counts 3 and 1 sit either side of the true height
// 2. Raising a 4 x 4 raw image to 40 rows asks for 160 pixels where 16 are stored. 65535 * 65535
// pixels still fit in 32 unsigned bits, but their size at two bytes each does not.
INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    ::testing::Values(
        MalformedCase{"SpanPastTheChunk", Patch16(GoodSt2(), 26, 200), true},
        MalformedCase{"RowWiderThanTheImage", Patch16(GoodSt2(), 24, 2 * 3), true},
        MalformedCase{"RowCountAboveTheHeight", Patch16(GoodSt2(), 20, 3), true},
        MalformedCase{"RowCountBelowTheHeight", Patch16(GoodSt2(), 20, 1), true},
        MalformedCase{"TooManySpans", Patch16(GoodSt2(), 22, 9), true},
        MalformedCase{"HugeSide", Patch32(GoodSt2(), 12, 70000), true},
        MalformedCase{"RawShorterThanItsPixels", Patch32(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 4, 4,
                                                                                      std::vector<uint16_t>(16, 1)),
                                                         16, 40),
                      true},
        MalformedCase{"RawPixelCountOverflowing", Patch32(Patch32(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 1, 1, {1}),
                                                                  12, 65535),
                                                          16, 65535),
                      true},
        MalformedCase{"ChunkLengthPastTheFile", Patch32(GoodSt2(), 4, 5000), true},
        MalformedCase{"FrameOffsetPastTheFile", Patch32(Indexed(), 12, 4000), true},
        MalformedCase{"FrameCountPastTheFile", Patch32(Indexed(), 8, 1000000), true}),
    test::CaseName());

}  // namespace

namespace {

// ---- the scaled entry points (their members join later; placement is already theirs)

using ScaledPlot = SpriteFixture;

TEST_F(ScaledPlot, AHundredPercentEitherSignIsTheUnscaledPlot)
{
    std::mt19937 rng(99);
    for (int32_t trial = 0; trial < 40; ++trial) {
        // Colour depth changes every trial and ST2 or raw every second one, so four trials cover
        // the four kinds. With seven modes in rotation, 28 trials meet each pairing, and 40 go
        // past that.
        const Model m = RandomSprite(rng, trial % 2 ? SpriteColour::Pal8 : SpriteColour::Rgb565, trial % 4 < 2);
        Sprite_RemoveAll();
        const int32_t s = AddSprite(m.file);
        const uint32_t modes[] = {1, 2, 3, 4, 5, 9, 12};
        const uint32_t word = modes[trial % 7] | static_cast<uint32_t>(rng() % 4) << 30;
        const int32_t x = static_cast<int32_t>(rng() % 50) - 5, y = static_cast<int32_t>(rng() % 40) - 5;
        Fill(0x3333);
        Sprite_Direct(x, y, s, word);
        // The expected screen comes from Sprite_Direct itself, so this test shows that the two
        // entry points agree. Whether the picture is right is left to the reference test.
        const std::vector<uint16_t> expected = Screen();
        for (int32_t percent : {100, -100}) {
            Fill(0x3333);
            Sprite_DirectScaled(x, y, percent, s, word);
            EXPECT_EQ(Screen(), expected) << trial;
        }
    }
}

struct ScaledPlace {
    const char* name;
    bool origin;
    uint32_t flags;
    int32_t percent;
    int32_t x, y;   // Plot_X, Plot_Y
};
void PrintTo(const ScaledPlace& c, std::ostream* os) { *os << c.name; }

class ScaledPlacement : public SpriteFixture, public ::testing::WithParamInterface<ScaledPlace> {};

TEST_P(ScaledPlacement, PlacesTheScaledImage)
{
    datawriters::SpriteFrame f;
    f.width = 50;
    f.height = 20;
    f.pixels.assign(1000, 1);
    if (GetParam().origin)
        f.points.push_back({"ORGN", -16, -7});
    const int32_t s = AddSprite(datawriters::SpriteFile({f}));
    // The sentinel shows whether placement ran at all. Zero percent must return before setting
    // either variable, so that case expects -12345 in both.
    Plot_X = Plot_Y = -12345;
    Sprite_DirectScaled(100, 50, GetParam().percent, s, PLOT_COPY | GetParam().flags);
    EXPECT_EQ(Plot_X, GetParam().x);
    EXPECT_EQ(Plot_Y, GetParam().y);
}

// At 50 percent the 50 x 20 image becomes 25 x 10. Without an origin it is centred, less 12 and 5
// with the halves dropped. The origin (-16, -7) scales to (-8, -3), the -3.5 losing its fraction
// towards zero. Mirrored and flipped, the start is 100 + 8 - 25 = 83 and 50 + 3 - 10 = 43.
INSTANTIATE_TEST_SUITE_P(
    Examples, ScaledPlacement,
    ::testing::Values(ScaledPlace{"CentredWithoutOrigin", false, 0, 50, 100 - 12, 50 - 5},
                      ScaledPlace{"CentredWhateverTheOrientation", false, PlotFlag_MirrorX | PlotFlag_FlipY, -50, 88, 45},
                      ScaledPlace{"ByTheScaledOrigin", true, 0, 50, 100 - 8, 50 - 3},
                      ScaledPlace{"MirroredAndFlippedAboutThePoint", true, PlotFlag_MirrorX | PlotFlag_FlipY, 50,
                                  100 + 8 - 25, 50 + 3 - 10},
                      ScaledPlace{"IgnoringTheOrigin", true, PlotFlag_IgnoreOrigin | PlotFlag_MirrorX, 50, 100, 50},
                      ScaledPlace{"ZeroPercentDrawsNothing", true, 0, 0, -12345, -12345}),
    test::CaseName());

TEST_F(ScaledPlot, BadHandlesWarnAndDrawNothing)
{
    test::ErrorCapture errors;
    Sprite_DirectScaled(0, 0, 50, -1, PLOT_COPY);
    EXPECT_TRUE(errors.Contains("Sprite Handle In Direct Scaled"));
    // Handle 17 has no sprite. Here that is a warning and the call returns, whereas Sprite_Direct
    // exits on a free handle.
    Sprite_DirectScaled(0, 0, 50, 17, PLOT_COPY);
    EXPECT_TRUE(errors.Contains("Sprite handle not initalised in Direct Scaled"));
    EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), 0));
}

}  // namespace
