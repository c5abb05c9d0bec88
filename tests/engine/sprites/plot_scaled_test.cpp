// Scaled plots and the special modes (displace, jitter, wave, section) against the
// slow reference, on random sprites placed across every edge of the portal; then the
// worked examples of the 16.16 walks and of each special mode.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "engine/maths/sintable.h"
#include "tests/engine/sprites/reference.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace spritetest;
using namespace spritetest::reference;

// A sprite family is a pixel format together with a storage form, raw rows or ST2 spans. The
// random comparisons run once for each of the four combinations.
struct ScaledFamilyCase {
    const char* name;
    SpriteColour colour;
    bool st2;
};
void PrintTo(const ScaledFamilyCase& c, std::ostream* os) { *os << c.name; }

const auto kFamilies = ::testing::Values(ScaledFamilyCase{"Raw16", SpriteColour::Rgb565, false},
                                         ScaledFamilyCase{"St216", SpriteColour::Rgb565, true},
                                         ScaledFamilyCase{"RawPal", SpriteColour::Pal8, false},
                                         ScaledFamilyCase{"St2Pal", SpriteColour::Pal8, true});

// Shared base of the random comparisons. A test draws the same sprite twice, once with the slow
// reference into a copy of the screen and once with the engine on the portal, and the two pictures
// must agree in every pixel. Both sides have to be given the same palette, shade level, background
// and placement, or they differ for reasons that have nothing to do with the plotter.
class RandomPlots : public SpriteFixture, public ::testing::WithParamInterface<ScaledFamilyCase> {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Gives the four families the seeds 4321 to 4324, so each gets its own random sequence and
        // a failing trial comes back on the next run.
        rng_.seed(4321 + static_cast<uint32_t>(GetParam().colour == SpriteColour::Pal8) * 2 + GetParam().st2);
        pal_.resize(256);
        for (int32_t i = 0; i < 256; ++i) {
            // The same colour goes into pal_ for the reference and into the engine's palette.
            pal_[static_cast<size_t>(i)] = static_cast<uint16_t>(rng_());
            SetPaletteEntry(i, pal_[static_cast<size_t>(i)]);
        }
        SinTable_SetInitial();
    }
    // Both ends are included, and the 64-bit arithmetic keeps the range from overflowing. lo must
    // not exceed hi: with hi one below lo the remainder would be taken by zero.
    int32_t Pick(int64_t lo, int64_t hi) { return static_cast<int32_t>(lo + static_cast<int64_t>(rng_() % uint64_t(hi - lo + 1))); }
    // Puts random pixels on the portal and returns the same pixels, so the reference can draw its
    // picture on an identical background.
    std::vector<uint16_t> RandomScreen()
    {
        std::vector<uint16_t> s(static_cast<size_t>(width_ * height_));
        for (auto& v : s)
            v = static_cast<uint16_t>(rng_());
        SetScreen(s);
        return s;
    }
    int32_t RandomPercent()
    {
        // Sizes from 1 percent to more than triple, with 99 and 101 close to the original size,
        // where rounding matters most, and two negative values.
        static constexpr int32_t kPercents[] = {1, 10, 33, 50, 67, 99, 101, 125, 150, 200, 250, 317, -75, -160};
        return kPercents[rng_() % std::size(kPercents)];
    }
    // A position that puts the rectangle anywhere from wholly off one side to wholly
    // off the other (the reference places it the same way).
    void RandomPosition(const Model& m, int32_t percent, int32_t yHigh, int32_t& x, int32_t& y)
    {
        // A negative percentage counts by its absolute value here. A 10-pixel sprite at 150
        // percent gives w = 16, so x runs from -28 to width_ + 12. yHigh takes the place of the
        // portal height for modes that stop drawing further up.
        const int64_t p = percent < 0 ? -int64_t{percent} : percent;
        const int64_t w = m.w * p / 100 + 1, h = m.h * p / 100 + 1;
        x = Pick(-w - 12, width_ + 12);
        y = Pick(-h - 12, yHigh + 12);
    }

    std::mt19937 rng_;
    std::vector<uint16_t> pal_;
};

using ScaledFamily = RandomPlots;

TEST_P(ScaledFamily, EveryModeAndOrientationMatchesTheReference)
{
    // Each mode runs in all four orientations with 40 random sprites apiece, so one family makes 5
    // * 4 * 40 = 800 comparisons.
    for (int32_t mode : {1, 2, 3, 4, 9})
        for (uint32_t orientation = 0; orientation < 4; ++orientation)
            for (int32_t trial = 0; trial < 40; ++trial) {
                const Model m = RandomSprite(rng_, GetParam().colour, GetParam().st2);
                // Empties the sprite list so that the sprites of earlier trials do not pile up.
                Sprite_RemoveAll();
                const int32_t sprite = AddSprite(m.file);
                const int32_t percent = RandomPercent();
                // The orientation takes the top two bits of the plot word, above the mode. About
                // one trial in four also ignores the sprite's origin.
                const uint32_t word = static_cast<uint32_t>(mode) | orientation << 30 |
                                      (rng_() % 4 == 0 ? PlotFlag_IgnoreOrigin : 0u);
                int32_t x, y;
                RandomPosition(m, percent, height_, x, y);
                const int32_t level = Pick(0, 255);
                Sprite_SetShade(level);
                // The background has to be on the portal before the engine draws, and the
                // reference works on the returned copy, so neither drawing disturbs the other.
                std::vector<uint16_t> expected = RandomScreen();
                // Where the placement comes out as unscaled, the expected picture is made by the
                // plain reference, which gets x and y and works out the placement itself.
                const Placed p = PlaceImage(m, x, y, percent, true, word);
                if (p.scaled)
                    ReferenceScaled({expected, width_, height_}, m, p, word, level, pal_);
                else
                    ReferencePlot({expected, width_, height_}, m, x, y, word, level, pal_);
                Sprite_DirectScaled(x, y, percent, sprite, word);
                ASSERT_EQ(Screen(), expected) << "mode " << mode << " orientation " << orientation << " percent "
                                              << percent << " at " << x << "," << y << " size " << m.w << "x" << m.h;
                // Looks for writes outside the portal's pixels, which comparing the screen cannot
                // reveal.
                ASSERT_TRUE(GuardsIntact());
            }
}

// The effects' shrunk additive plot takes a run at a time: wide sprites, whose runs
// cross the plotter's gather of 64 pixels and end on every remainder of its vector steps.
TEST_P(ScaledFamily, ShrunkAddOfWideSpritesMatchesTheReference)
{
    // A width of 170 lets one run fill more than two gathers of 64 pixels. A sprite 300 wide still
    // measures 150 at 50 percent.
    MakePortal(170, 12);
    for (int32_t percent : {50, 25, 33, 75})
        for (uint32_t orientation = 0; orientation < 4; ++orientation)
            for (int32_t trial = 0; trial < 8; ++trial) {
                const Model m = RandomSprite(rng_, GetParam().colour, GetParam().st2, 300, 9);
                Sprite_RemoveAll();
                const int32_t sprite = AddSprite(m.file);
                const uint32_t word = PLOT_ADD | orientation << 30 | (trial % 2 ? PlotFlag_IgnoreOrigin : 0u);
                int32_t x, y;
                RandomPosition(m, percent, height_, x, y);
                // The first trial of each group runs at the full level of 255, and the others take
                // a random one.
                const int32_t level = trial == 0 ? 255 : Pick(0, 255);
                Sprite_SetShade(level);
                std::vector<uint16_t> expected = RandomScreen();
                ReferenceScaled({expected, width_, height_}, m, PlaceImage(m, x, y, percent, true, word), word, level,
                                pal_);
                Sprite_DirectScaled(x, y, percent, sprite, word);
                ASSERT_EQ(Screen(), expected) << "orientation " << orientation << " percent " << percent << " at " << x
                                              << "," << y << " size " << m.w << "x" << m.h;
                ASSERT_TRUE(GuardsIntact());
            }
}

// GoogleTest tells suites apart by the name written in the test, so the two aliases of RandomPlots
// count as separate suites and each needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Families, ScaledFamily, kFamilies, test::CaseName());

using SpecialFamily = RandomPlots;

TEST_P(SpecialFamily, EveryModeUnscaledAndScaledMatchesTheReference)
{
    MakePortal(44, 110);   // displace and jitter only draw above the last 80 rows
    // These four numbers are the displace, jitter, wave and section modes, in that order.
    for (int32_t mode : {7, 8, 11, 13})
        for (bool scaled : {false, true})
            for (int32_t trial = 0; trial < 120; ++trial) {
                const Model m = RandomSprite(rng_, GetParam().colour, GetParam().st2);
                Sprite_RemoveAll();
                const int32_t sprite = AddSprite(m.file);
                // The unscaled half goes through the same scaled entry point, at 100 percent.
                const int32_t percent = scaled ? RandomPercent() : 100;
                // Orientation bits move the placement only.
                const uint32_t word = static_cast<uint32_t>(mode) | static_cast<uint32_t>(rng_() % 4) << 30 |
                                      (rng_() % 4 == 0 ? PlotFlag_IgnoreOrigin : 0u);
                int32_t x, y;
                // On 110 rows displace and jitter stop at row 110 - 80 = 30. With 40 in place of
                // the height y goes up to 52, so many plots still reach the drawn part while some
                // fall wholly below it.
                RandomPosition(m, percent, mode == 7 || mode == 8 ? 40 : height_, x, y);
                const int32_t level = Pick(0, 255);
                Sprite_SetShade(level);
                Special sp;
                // One trial in eight forces level 0, which a random pick between -300 and 300
                // would hardly ever hit.
                sp.effectLevel = rng_() % 8 == 0 ? 0 : Pick(-300, 300);
                sp.section[0] = Pick(-1, m.w);
                sp.section[1] = Pick(-1, m.h);
                // The width may be 0 or one more than fits, so refused rectangles are tried too.
                // With m.w = 10 and a left edge of 4 it is between 0 and 7, and 4 + 7 = 11 is one
                // column too many. The upper end is never below 1, which keeps the range valid for
                // Pick.
                sp.section[2] = Pick(0, m.w + 1 - std::max(sp.section[0], 0));
                sp.section[3] = Pick(0, m.h + 1 - std::max(sp.section[1], 0));
                sp.sine = SinTable.data();
                // Half the plots from a copy of the image at an address of every residue
                // modulo 4, which sets jitter's row offset.
                const std::vector<uint8_t> bytes = Bytes(sprite);
                // Three spare bytes leave room for a start 0 to 3 bytes into the buffer, which
                // reaches each residue modulo 4.
                std::vector<uint8_t> copy(bytes.size() + 3);
                const bool moved = rng_() % 2 == 0;
                uint8_t* image = Mem_GetAddress(SpriteList[static_cast<size_t>(sprite)].block);
                if (moved) {
                    image = copy.data() + rng_() % 4;
                    std::memcpy(image, bytes.data(), bytes.size());
                }
                // Worked out from the address that is really drawn, moved or not, because jitter's
                // pattern depends on it and the reference has to follow the same phase.
                sp.imagePhase = static_cast<int32_t>(reinterpret_cast<uintptr_t>(Sprite_GetImage(image)) & 3);
                // Both globals are set again for each trial just before the plot. The ST2 section
                // mode writes to Plot_Section, so an earlier trial's rectangle cannot be relied
                // on.
                Plot_EffectLevel = sp.effectLevel;
                Plot_Section = {sp.section[0], sp.section[1], sp.section[2], sp.section[3]};
                std::vector<uint16_t> expected = RandomScreen();
                const Placed p = PlaceImage(m, x, y, percent, scaled, word);
                ReferenceSpecial({expected, width_, height_}, m, p, mode, level, pal_, sp);
                // A moved image is not in the sprite list, so it goes in by address and byte
                // count. The others are drawn by their index.
                if (moved)
                    Sprite_PlotFrameScaled(x, y, percent, image, static_cast<int64_t>(bytes.size()), word, false);
                else
                    Sprite_DirectScaled(x, y, percent, sprite, word);
                ASSERT_EQ(Screen(), expected) << "mode " << mode << " percent " << percent << " at " << x << "," << y
                                              << " size " << m.w << "x" << m.h << " level " << sp.effectLevel;
                ASSERT_TRUE(GuardsIntact());
                // ST2 sections cover whole rows, and the plotter reports that by widening
                // Plot_Section. This is expected for each random rectangle, including those that
                // do not fit.
                if (mode == 13 && m.st2) {
                    EXPECT_EQ(Plot_Section.x, 0);
                    EXPECT_EQ(Plot_Section.width, m.w);
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Families, SpecialFamily, kFamilies, test::CaseName());

}  // namespace

namespace {

using datawriters::SpriteSpan;
using datawriters::SpriteSpanRow;

// ---- the 16.16 walks by example

// A 10-pixel row whose pixel values are column + 1.
std::vector<uint8_t> Columns(int32_t w)
{
    // Counting from 1 keeps 0 out of the row, so a drawn column cannot be mistaken for black or
    // for a transparent pixel.
    std::vector<uint16_t> px(static_cast<size_t>(w));
    for (int32_t i = 0; i < w; ++i)
        px[static_cast<size_t>(i)] = static_cast<uint16_t>(i + 1);
    return datawriters::SpriteRawChunk(SpriteColour::Rgb565, w, 1, px);
}

// Background of the examples. It differs from the small values they draw and from 0, so a pixel
// that was left alone can be told from one written black.
constexpr uint16_t kUntouched = 0xFFFF;

struct ColumnCase {
    const char* name;
    int32_t percent;
    uint32_t flags;
    int32_t x;
    int32_t portalWidth;
    std::vector<int32_t> columns;   // source columns shown from portal column max(x, 0)
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ScaledColumns : public SpriteFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ScaledColumns, ShowTheSourceColumns)
{
    const ColumnCase& c = GetParam();
    MakePortal(c.portalWidth, 1);
    Fill(kUntouched);
    // The origin is ignored so that c.x is the left edge of the rectangle itself.
    Sprite_DirectScaled(c.x, 0, c.percent, AddSprite(Columns(10)), PLOT_COPY | PlotFlag_IgnoreOrigin | c.flags);
    std::vector<uint16_t> expected(static_cast<size_t>(c.portalWidth), kUntouched);
    // A cut on the left moves the expected columns to portal column 0. At x = -4 the first four of
    // 15 drawn columns (0, 0, 1, 1) are gone, and the list goes on with 2.
    for (size_t i = 0; i < c.columns.size(); ++i)
        expected[static_cast<size_t>(std::max(c.x, 0)) + i] = static_cast<uint16_t>(c.columns[i] + 1);
    EXPECT_EQ(Screen(), expected);
    EXPECT_TRUE(GuardsIntact());
}

// At 150 percent ten columns become 15, with a step of 10 / 15 rounded down to 43690 in 16.16.
// Drawn column 3 is at 3 * 43690 = 131070, just below 2 * 65536, so it shows source column 1 and
// not 2. The mirrored rows are the plain ones read backwards, and clipping only removes columns
// without shifting the rest. At 1 percent the width would round to 0, yet one column is still
// drawn.
INSTANTIATE_TEST_SUITE_P(
    TenPixelRow, ScaledColumns,
    ::testing::Values(ColumnCase{"Half", 50, 0, 0, 20, {0, 2, 4, 6, 8}},
                      ColumnCase{"OneAndAHalf", 150, 0, 0, 20, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9}},
                      ColumnCase{"OneAndAHalfMirrored", 150, PlotFlag_MirrorX, 0, 20,
                                 {9, 8, 7, 7, 6, 5, 5, 4, 3, 3, 2, 1, 1, 0, 0}},
                      ColumnCase{"OnePercent", 1, 0, 0, 20, {0}},
                      ColumnCase{"AThirdFromTheIntegerSize", 33, 0, 0, 20, {0, 3, 6}},
                      ColumnCase{"CutFourOnTheLeft", 150, 0, -4, 20, {2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9}},
                      ColumnCase{"CutTwoOnTheRight", 150, 0, 3, 16, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}},
                      ColumnCase{"MirroredCutTwoOnTheRight", 150, PlotFlag_MirrorX, 3, 16,
                                 {9, 8, 7, 7, 6, 5, 5, 4, 3, 3, 2, 1, 1}}),
    test::CaseName());

using ScaledExamples = SpriteFixture;

TEST_F(ScaledExamples, StepsComeFromTheIntegerSizes)
{
    // The width is 10 * 33 / 100 = 3, and 10 * 65536 / 3 gives 218453 once the remainder is
    // dropped. A step taken from the percentage would be 198593 and pick other columns.
    Sprite_DirectScaled(0, 0, 33, AddSprite(Columns(10)), PLOT_COPY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Plot_StepX, 218453u);   // 10 / 3 columns, not 100 / 33
    EXPECT_EQ(Plot_DrawWidth, 3);
}

struct FlipCase {
    const char* name;
    bool st2;
    int32_t y;
    int32_t portalHeight;
    std::vector<int32_t> rows;   // source rows shown, from the lowest drawn portal row up
};
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

// Checks the vertical walk of flipped sprites for raw and ST2 storage alike. Clipping at either
// edge must start the walk further along and must not begin it afresh.
class ScaledFlip : public SpriteFixture, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(ScaledFlip, DrawsTheSamePixelsAsUnclipped)
{
    const FlipCase& c = GetParam();
    MakePortal(1, c.portalHeight);
    Fill(kUntouched);
    // Each row holds its own number plus 1, and the scan below takes the 1 off again.
    const std::vector<uint16_t> px = {1, 2, 3, 4};
    const std::vector<uint8_t> chunk =
        c.st2 ? datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 1, 4, datawriters::SpritePackRows(1, 4, px))
              : datawriters::SpriteRawChunk(SpriteColour::Rgb565, 1, 4, px);
    Sprite_DirectScaled(0, c.y, 150, AddSprite(chunk), PLOT_COPY | PlotFlag_IgnoreOrigin | PlotFlag_FlipY);
    std::vector<int32_t> shown;
    // Reads from the bottom up, because a flipped picture has source row 0 in its lowest drawn
    // row. Untouched rows are skipped, so the list begins with the first row that was drawn.
    for (int32_t y = c.portalHeight - 1; y >= 0; --y)
        if (At(0, y) != kUntouched)
            shown.push_back(At(0, y) - 1);
    EXPECT_EQ(shown, c.rows);
}

// Four rows at 150 percent make six, showing 0, 0, 1, 1, 2, 3 from the bottom up. With y = -2 the
// upper two are cut, which loses source rows 2 and 3. A portal of four rows cuts the lower two,
// which loses both copies of row 0.
INSTANTIATE_TEST_SUITE_P(FourRowsAtSix, ScaledFlip,
                         ::testing::Values(FlipCase{"Raw", false, 0, 10, {0, 0, 1, 1, 2, 3}},
                                           FlipCase{"RawTopCut", false, -2, 10, {0, 0, 1, 1}},
                                           FlipCase{"RawBottomCut", false, 0, 4, {1, 1, 2, 3}},
                                           FlipCase{"St2", true, 0, 10, {0, 0, 1, 1, 2, 3}},
                                           FlipCase{"St2TopCut", true, -2, 10, {0, 0, 1, 1}},
                                           FlipCase{"St2BottomCut", true, 0, 4, {1, 1, 2, 3}}),
                         test::CaseName());

TEST_F(ScaledExamples, St2GapsAndRunsGrowEachToTheirOwnFloor)
{
    MakePortal(20, 1);
    const SpriteSpanRow row = {{2, {11, 12, 13, 14, 15}}, {3, {}}};
    const int32_t s = AddSprite(datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 10, 1, {row}));
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 150, s, PLOT_COPY | PlotFlag_IgnoreOrigin);
    const uint16_t u = kUntouched;
    // At 150 percent the gap of 2 becomes 3 columns and the run of 5 becomes 7, since 7.5 is
    // rounded down, so the value 15 is never reached. The remaining 5 of the 15 columns are black,
    // because copy writes gaps as 0 instead of leaving them.
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{0, 0, 0, 11, 11, 12, 12, 13, 14, 14, 0, 0, 0, 0, 0, u, u, u, u, u}));
    // Unlike copy, these modes leave the screen alone in both gaps, columns 0 to 2 and 10 to 14.
    for (uint32_t mode : {2u, 3u, 4u, 9u}) {
        Fill(kUntouched);
        Sprite_SetShade(255);
        Sprite_DirectScaled(0, 0, 150, s, mode | PlotFlag_IgnoreOrigin);
        const std::vector<uint16_t> screen = Screen();
        for (int32_t x : {0, 1, 2, 10, 11, 12, 13, 14})
            EXPECT_EQ(screen[static_cast<size_t>(x)], kUntouched) << "mode " << mode << " x " << x;
    }
}

// Raw and ST2 round differently, so the same three pixels fill ten columns in one form and nine in
// the other. The ST2 result agrees with a scale of 10 / 3 rounded down to 218453: three times that
// is 655359, one short of the 655360 that ten whole columns need.
TEST_F(ScaledExamples, ThreePixelsAtTenDifferBetweenRawAndSt2)
{
    MakePortal(12, 1);
    const std::vector<uint16_t> px = {1, 2, 3};
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 334, AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 3, 1, px), "raw"),
                        PLOT_COPY | PlotFlag_IgnoreOrigin);
    const uint16_t u = kUntouched;
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{1, 1, 1, 1, 2, 2, 2, 3, 3, 3, u, u}));
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 334, AddSprite(datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 3, 1, {{{0, px}}}), "st2"),
                        PLOT_COPY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{1, 1, 1, 1, 2, 2, 2, 3, 3, u, u, u}));
}

// In a raw sprite a 0 pixel is transparent to the key mode. ST2 marks transparency by its gaps, so
// a 0 stored inside a run is an ordinary colour and is written as black.
TEST_F(ScaledExamples, KeyDrawsZerosInsideSt2RunsOnly)
{
    MakePortal(4, 1);
    const std::vector<uint16_t> px = {5, 0};
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 200, AddSprite(datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 2, 1, {{{0, px}}}), "st2"),
                        PLOT_KEY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{5, 5, 0, 0}));
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 200, AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 2, 1, px), "raw"),
                        PLOT_KEY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{5, 5, kUntouched, kUntouched}));
}

TEST_F(ScaledExamples, PalettisedSt2CopyWritesGapsBlack)
{
    MakePortal(4, 1);
    // Palette colour 0 is deliberately not black, so the zeros expected below show that a gap is
    // written as plain 0 and not looked up in the palette.
    SetPaletteEntry(0, 0x1234);
    SetPaletteEntry(3, 0x4321);
    Fill(kUntouched);
    Sprite_DirectScaled(0, 0, 200, AddSprite(datawriters::SpriteSt2Chunk(SpriteColour::Pal8, 2, 1, {{{1, {3}}}})),
                        PLOT_COPY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Screen(), (std::vector<uint16_t>{0, 0, 0x4321, 0x4321}));
}

TEST_F(ScaledExamples, ARectangleOverEveryEdgeDrawsExactlyThePortal)
{
    Fill(kUntouched);
    // The 4 x 3 sprite grows to 60 x 45 and reaches from (-7, -9) to column 52 and row 35, past
    // all four edges. Every portal pixel has to become 1 and nothing around it may change.
    Sprite_DirectScaled(-7, -9, 1500, AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 4, 3,
                                                                              std::vector<uint16_t>(12, 1))),
                        PLOT_COPY | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), 1));
    EXPECT_TRUE(GuardsIntact());
}

// ---- the special modes by example

using SpecialExamples = SpriteFixture;

// Builds a sprite of one value in either storage form. For Pal8 v is a palette index. A v of 0
// would make the whole shape transparent in the examples below.
std::vector<uint8_t> Solid(SpriteColour colour, bool st2, int32_t w, int32_t h, uint16_t v = 1)
{
    const std::vector<uint16_t> px(static_cast<size_t>(w * h), v);
    return st2 ? datawriters::SpriteSt2Chunk(colour, w, h, datawriters::SpritePackRows(w, h, px))
               : datawriters::SpriteRawChunk(colour, w, h, px);
}

// With no amplitude the sine shifts nothing, so wave has to give the picture of a blend at the
// same shade level. Both plots start from the same fill, as each mixes with what is already on the
// screen.
TEST_F(SpecialExamples, WaveAtEffectLevelZeroIsABlendInPlace)
{
    SinTable_SetInitial();
    Plot_EffectLevel = 0;
    Sprite_SetShade(100);
    std::mt19937 rng(3);
    for (SpriteColour colour : {SpriteColour::Rgb565, SpriteColour::Pal8})
        for (bool st2 : {false, true}) {
            Sprite_RemoveAll();
            // The generator has a fixed seed and carries on through the loops, so each family gets
            // a different sprite but the same one on every run.
            const Model m = RandomSprite(rng, colour, st2);
            const int32_t s = AddSprite(m.file);
            for (int32_t percent : {100, 150}) {
                Fill(0x5A5A);
                Sprite_DirectScaled(5, 4, percent, s, PLOT_BLEND | PlotFlag_IgnoreOrigin);
                const std::vector<uint16_t> blended = Screen();
                Fill(0x5A5A);
                Sprite_DirectScaled(5, 4, percent, s, PLOT_WAVE | PlotFlag_IgnoreOrigin);
                EXPECT_EQ(Screen(), blended) << st2 << " " << percent;
            }
        }
}

TEST_F(SpecialExamples, An16BitSt2WaveJustLeftOfThePortalWavesIntoView)
{
    SinTable_SetInitial();
    Plot_EffectLevel = 100;
    Sprite_SetShade(255);
    for (bool st2 : {true, false}) {
        Sprite_RemoveAll();
        const int32_t s = AddSprite(Solid(SpriteColour::Rgb565, st2, 8, 30, 0x07E0));
        Fill(0);
        // At x = -8 an 8-pixel sprite ends in column -1, just outside. Only a row pushed to the
        // right by the sine can reach column 0. The 16-bit ST2 plotter draws such rows, while the
        // raw one leaves out the whole sprite.
        Sprite_Direct(-8, 0, s, PLOT_WAVE | PlotFlag_IgnoreOrigin);
        // Counts the rows in which the sprite's colour has reached the leftmost column.
        int32_t shown = 0;
        for (int32_t y = 0; y < height_; ++y)
            shown += At(0, y) == 0x07E0;
        if (st2)
            EXPECT_GT(shown, 0);
        else
            EXPECT_EQ(shown, 0);
    }
}

TEST_F(SpecialExamples, DisplaceAndJitterStopEightyRowsAboveTheBottom)
{
    MakePortal(8, 100);   // the limit is row 20
    for (uint32_t mode : {PLOT_DISPLACE, PLOT_JITTER}) {
        const int32_t s = AddSprite(Solid(SpriteColour::Pal8, false, 4, 10));
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                Pixels()[y * width_ + x] = static_cast<uint16_t>(y * 16 + x + 1);
        const std::vector<uint16_t> before = Screen();
        // A sprite that starts on the limit row itself draws nothing at all.
        Sprite_Direct(0, 20, s, mode | PlotFlag_IgnoreOrigin);
        EXPECT_EQ(Screen(), before);
        // Ten rows from 15 on would reach row 24, but only the five rows 15 to 19 lie above the
        // limit.
        Sprite_Direct(0, 15, s, mode | PlotFlag_IgnoreOrigin);
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                // Displace shows the pixel eight rows further down, so rows 15 to 19 take theirs
                // from 23 to 27. Those rows are not drawn on, so comparing with the earlier screen
                // is exact. Jitter paints a palettised shape in the fixed colour 0xF81F.
                const bool drawn = x < 4 && y >= 15 && y < 20;
                const uint16_t want = !drawn ? before[static_cast<size_t>(y * width_ + x)]
                                      : mode == PLOT_JITTER ? 0xF81F
                                                            : before[static_cast<size_t>((y + 8) * width_ + x)];
                EXPECT_EQ(At(x, y), want) << mode << " at " << x << "," << y;
            }
        Sprite_RemoveAll();
    }
}

TEST_F(SpecialExamples, DisplaceShowsAStripeEightRowsHigherInsideTheShape)
{
    MakePortal(10, 100);
    const uint16_t a = 0x1111, b = 0x2222;
    // A ring: the middle pixel of each row is transparent.
    std::vector<uint16_t> px(30, 1);
    // Clears the middle one of the three columns in each row, so the shape has a hole that
    // displace must leave alone.
    for (int32_t y = 0; y < 10; ++y)
        px[static_cast<size_t>(y * 3 + 1)] = 0;
    for (bool st2 : {false, true}) {
        Sprite_RemoveAll();
        const int32_t s = AddSprite(st2 ? datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, 3, 10,
                                                                      datawriters::SpritePackRows(3, 10, px))
                                        : datawriters::SpriteRawChunk(SpriteColour::Rgb565, 3, 10, px));
        Fill(a);
        // On a background of one colour the pixel eight rows down is the same as the one it
        // replaces, so the first plot must change nothing.
        Sprite_Direct(2, 0, s, PLOT_DISPLACE | PlotFlag_IgnoreOrigin);
        EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), a));
        for (int32_t x = 0; x < width_; ++x)
            Pixels()[12 * width_ + x] = b;
        // The stripe in row 12 now shows up in row 12 - 8 = 4, but only at columns 2 and 4: the
        // sprite starts at 2 and its middle column is transparent. The stripe itself stays where
        // it is.
        Sprite_Direct(2, 0, s, PLOT_DISPLACE | PlotFlag_IgnoreOrigin);
        for (int32_t y = 0; y < 14; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                const bool stripe = y == 12 || (y == 4 && (x == 2 || x == 4));
                EXPECT_EQ(At(x, y), stripe ? b : a) << st2 << " at " << x << "," << y;
            }
    }
}

TEST_F(SpecialExamples, PalettisedJitterFillsTheShapeWithMagenta)
{
    MakePortal(10, 100);
    // Only two opposite corners are set, so filling the whole rectangle or swapping the axes would
    // show.
    const std::vector<uint16_t> px = {0, 3, 3, 0};
    for (bool st2 : {false, true}) {
        Sprite_RemoveAll();
        const int32_t s = AddSprite(st2 ? datawriters::SpriteSt2Chunk(SpriteColour::Pal8, 2, 2,
                                                                      datawriters::SpritePackRows(2, 2, px))
                                        : datawriters::SpriteRawChunk(SpriteColour::Pal8, 2, 2, px));
        Fill(0x0101);
        // ST2 is drawn at its own size and raw at double size, and k below is the matching factor
        // from sprite to screen pixels.
        Sprite_DirectScaled(1, 1, st2 ? 100 : 200, s, PLOT_JITTER | PlotFlag_IgnoreOrigin);
        const int32_t k = st2 ? 1 : 2;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const int32_t ix = (x - 1) / k, iy = (y - 1) / k;
                // Both lower bounds are needed because integer division rounds towards zero: with
                // k = 2, x = 0 gives (0 - 1) / 2 = 0 and would pass for the first column. The
                // range tests also have to come before px is indexed.
                const bool set = x >= 1 && y >= 1 && ix < 2 && iy < 2 && px[static_cast<size_t>(iy * 2 + ix)] != 0;
                EXPECT_EQ(At(x, y), set ? 0xF81F : 0x0101) << st2 << " at " << x << "," << y;
            }
    }
}

struct SectionCase {
    const char* name;
    PlotSection section;
    int32_t percent;
    bool drawn;
};
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class Sections : public SpriteFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(Sections, AreDrawnOnlyWhenTheyFit)
{
    const int32_t s = AddSprite(Solid(SpriteColour::Rgb565, false, 10, 10, 7));
    Fill(0);
    // The rectangle is given in the sprite's own pixels as left, top, width and height, and must
    // be set before the plot.
    Plot_Section = GetParam().section;
    Sprite_DirectScaled(0, 0, GetParam().percent, s, PLOT_SECTION | PlotFlag_IgnoreOrigin);
    int32_t drawn = 0;
    for (uint16_t v : Screen())
        drawn += v == 7;
    EXPECT_EQ(drawn > 0, GetParam().drawn);
    // Only at 100 percent does the number of pixels equal width times height, and with the sprite
    // at (0, 0) the section appears at its own offset.
    if (GetParam().drawn && GetParam().percent == 100) {
        EXPECT_EQ(drawn, GetParam().section.width * GetParam().section.height);
        EXPECT_EQ(At(GetParam().section.x, GetParam().section.y), 7);
    }
}

// The sprite is 10 x 10, so a left edge of 2 with a width of 9 ends at 11, one too far. Scaled
// sizes are rounded down: widths 1 and 5 at 10 percent both come to 0 and draw nothing, while 10
// at 50 percent leaves 5 columns.
INSTANTIATE_TEST_SUITE_P(Rectangles, Sections,
                         ::testing::Values(SectionCase{"Inside", {2, 3, 4, 5}, 100, true},
                                           SectionCase{"WidthZero", {2, 3, 0, 5}, 100, false},
                                           SectionCase{"OnePastTheRight", {2, 3, 9, 5}, 100, false},
                                           SectionCase{"NegativeY", {2, -1, 4, 5}, 100, false},
                                           SectionCase{"ScaledWidthComesOutZero", {0, 0, 1, 10}, 10, false},
                                           SectionCase{"Scaled", {0, 0, 5, 10}, 10, false},
                                           SectionCase{"ScaledWide", {0, 0, 10, 10}, 50, true}),
                         test::CaseName());

TEST_F(SpecialExamples, St2SectionsDrawWholeRowsAndSaySo)
{
    const int32_t s = AddSprite(Solid(SpriteColour::Rgb565, true, 10, 6, 7));
    Fill(0);
    // Asks for columns 4 to 6 of rows 2 and 3. The rows are respected, but all ten columns are
    // drawn, and Plot_Section is changed to x = 0 and width = 10 to tell the caller.
    Plot_Section = {4, 2, 3, 2};
    Sprite_Direct(0, 0, s, PLOT_SECTION | PlotFlag_IgnoreOrigin);
    EXPECT_EQ(Plot_Section.x, 0);
    EXPECT_EQ(Plot_Section.width, 10);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(At(x, y), y == 2 || y == 3 ? 7 : 0) << x << "," << y;
}

TEST_F(SpecialExamples, TheScaledWaveHelpersClipAndTurnCutsIntoLeads)
{
    const int32_t s = AddSprite(Solid(SpriteColour::Rgb565, false, 10, 8));
    // The helpers take their input from the plotter's globals and leave their results there, so
    // the test fills in by hand what a plot call would have set up.
    Plot_Image = Sprite_GetImage(Mem_GetAddress(SpriteList[static_cast<size_t>(s)].block));
    Plot_TargetWidth = 40;
    Plot_TargetHeight = 30;
    Plot_X = -5;
    Plot_Y = -3;
    Plot_DrawWidth = 20;
    Plot_DrawHeight = 16;
    // Setup has to run while the draw sizes are still uncut, because the steps come from them: 8
    // source rows over 16 drawn ones is half a row, or 32768. Cutting the top 3 rows then leaves
    // 16 - 3 = 13 and starts the walk 3 half rows into the sprite.
    ASSERT_EQ(ScalePlot16Raw_WaveSetup(), 0);
    EXPECT_EQ(Plot_StepY, 32768u);
    EXPECT_EQ(Plot_SkipTop, 3);
    EXPECT_EQ(Plot_DrawHeight, 13);
    EXPECT_EQ(Plot_LeadY, 3u * 32768u);
    // The horizontal clip takes the position as an argument and leaves Plot_X alone. Five columns
    // cut on the left leave 20 - 5 = 15 and a lead of five half columns.
    ASSERT_EQ(ScalePlot16Raw_WaveClipX(-5), 0);
    EXPECT_EQ(Plot_SkipLeft, 5);
    EXPECT_EQ(Plot_DrawWidth, 15);
    EXPECT_EQ(Plot_LeadX, 5u * 32768u);
    EXPECT_EQ(Plot_X, -5);
    // The previous call shortened the width, so it is restored before the next clip. Column 40 is
    // the first one past the target, which makes the result -1.
    Plot_DrawWidth = 20;
    EXPECT_EQ(ScalePlotPalRaw_WaveClipX(40), -1);
    // The same limit for rows: a top edge at 30 on a target 30 rows high leaves nothing to draw.
    Plot_Y = 30;
    Plot_DrawHeight = 16;
    EXPECT_EQ(ScalePlot16Raw_WaveSetup(), -1);
}

}  // namespace

namespace {

TEST_F(SpriteFixture, EveryScaledAndSpecialMemberOfTheMatrixExists)
{
    const PlotMemberTable& t = Plot_Members();
    int32_t scaled = 0;
    // Unscaled and scaled members have different function types, so both are kept as plain
    // addresses. A set counts a function that fills several places of the table only once.
    std::set<const void*> special;
    for (int32_t depth = 0; depth < kPlotDepths; ++depth)
        for (int32_t kind = 0; kind < kPlotKinds; ++kind) {
            for (int32_t mode : {1, 2, 3, 4, 9})
                for (int32_t o = 0; o < kPlotOrientations; ++o)
                    scaled += t.scaled[depth][kind][mode][o] != nullptr;
            for (int32_t mode : {5, 7, 8, 11, 12, 13}) {
                for (int32_t place = 0; place < kPlotPlaces; ++place)
                    if (PlotMember m = t.unscaled[depth][kind][place][mode][0])
                        special.insert(reinterpret_cast<const void*>(m));
                if (ScalePlotMember m = t.scaled[depth][kind][mode][0])
                    special.insert(reinterpret_cast<const void*>(m));
                // The special modes are entered under orientation 0 only, so the other
                // orientations must stay null.
                for (int32_t o = 1; o < kPlotOrientations; ++o)
                    EXPECT_EQ(t.scaled[depth][kind][mode][o], nullptr);
            }
        }
    // Two depths, two storage kinds, five modes and four orientations make 2 * 2 * 5 * 4 = 80.
    EXPECT_EQ(scaled, 80);
    EXPECT_EQ(special.size(), 44u);
    // The wave and ST2 section members serve both placements.
    EXPECT_EQ(t.unscaled[kPlotDepth16][kPlotRaw][kPlotInside][PLOT_WAVE][0],
              t.unscaled[kPlotDepth16][kPlotRaw][kPlotClipped][PLOT_WAVE][0]);
    EXPECT_EQ(t.unscaled[kPlotDepthPal][kPlotSt2][kPlotInside][PLOT_SECTION][0],
              t.unscaled[kPlotDepthPal][kPlotSt2][kPlotClipped][PLOT_SECTION][0]);
    // By contrast, 16-bit raw sections have one member for sprites wholly inside and another for
    // clipped ones.
    EXPECT_NE(t.unscaled[kPlotDepth16][kPlotRaw][kPlotInside][PLOT_SECTION][0],
              t.unscaled[kPlotDepth16][kPlotRaw][kPlotClipped][PLOT_SECTION][0]);
}

}  // namespace
