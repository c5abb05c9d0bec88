/*
 * Draws on small portals and compares the pixels or raw bytes read back with worked-out results,
 * then checks the shared random sequence. Most tests make a portal, which also selects it, and
 * then draw with the global colour and mode that the fixture has reset. The tabled suites send
 * each case struct through one test body, and PrintTo shows a failing case by its name. Results
 * are mostly compared as a set of lit cells, so neither drawing order nor repeated plotting of a
 * cell matters.
 */
#include <thread>

#include "engine/maths/crand.h"
#include "tests/engine/draw/drawtest.h"
#include "tests/support/testsupport.h"

namespace {

using drawtest::DrawTest;
using drawtest::Points;

TEST_F(DrawTest, SetColourMasksToThePixelWidthAndKeepsKnownModes)
{
    // The portal comes before the colour because the mask follows the current portal's pixel
    // width. At one byte 0x1234 becomes 0x34, while the second colour keeps 16 bits: 0x56789
    // becomes 0x6789. Modes 0 and 15 read back as 1, whereas 14 is kept.
    Make(4, 4, 0, 1);
    Draw_SetColour(0x1234, 0x56789, 0);
    int32_t c = 0, c2 = 0, m = 0;
    Draw_GetColour(&c, &c2, &m);
    EXPECT_EQ(c, 0x34);
    EXPECT_EQ(c2, 0x6789);
    EXPECT_EQ(m, 1);
    Make(4, 4, 0, 3);
    Draw_SetColour(0x7123456, 0, 15);
    // An output that is not wanted may be passed as nullptr.
    Draw_GetColour(&c, nullptr, &m);
    EXPECT_EQ(c, 0x123456);
    EXPECT_EQ(m, 1);
    Make(4, 4);
    Draw_SetColour(0x12345, 0, 14);
    Draw_GetColour(&c, nullptr, &m);
    EXPECT_EQ(c, 0x2345);
    EXPECT_EQ(m, 14);
}

TEST_F(DrawTest, PlotAndGetPixelByPixelWidth)
{
    const int32_t p8 = Make(4, 4, 0, 1);
    Draw_SetColour(0xAB, 0, 1);
    Draw_Plot(1, 1);
    Draw_Plot(4, 1);   // outside: nothing
    EXPECT_EQ(Draw_GetPixel(1, 1), 0xAB);
    // Row 1, column 1 of a 4-wide, one-byte portal is byte 1 * 4 + 1 = 5.
    EXPECT_EQ(Base(p8)[5], 0xAB);
    Draw_SetColour(0x0F, 0, 6);
    Draw_Plot(1, 1);
    // Mode 6 combines by exclusive or: 0xAB ^ 0x0F = 0xA4.
    EXPECT_EQ(Draw_GetPixel(1, 1), 0xA4);
    EXPECT_EQ(Draw_GetPixel(-1, 0), 0);

    const int32_t p24 = Make(2, 1, 0, 3);
    // Pixel 1 of a 24-bit row starts at byte 3 and is stored low byte first, so bytes 1, 2, 3 read
    // as 0x030201.
    Base(p24)[3] = 1;
    Base(p24)[4] = 2;
    Base(p24)[5] = 3;
    EXPECT_EQ(Draw_GetPixel(1, 0), 0x030201);

    Make(3, 3);
    Draw_SetColour(0xF0F0, 0, 6);
    Draw_Plot(2, 2);
    // A second exclusive or with the same colour brings back the old value, here 0.
    Draw_Plot(2, 2);
    EXPECT_EQ(Draw_GetPixel(2, 2), 0);
    Draw_SetColour(0xF0F0, 0, 3);   // a mode that plots nothing
    Draw_Plot(2, 2);
    EXPECT_EQ(Draw_GetPixel(2, 2), 0);
}

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    Points want;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DrawLines : public DrawTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DrawLines, PlotTheseCells)
{
    const auto& c = GetParam();
    const int32_t p = Make(8, 8);
    Draw_Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Lit(p), c.want);
}

// Both end points are drawn, and the shallow line lights the same cells from either end. Clipping
// works per point, not by moving the ends: from x = -2 to 1 the points at -2 and -1 are dropped
// and 0 and 1 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLines,
    ::testing::Values(LineCase{"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                      LineCase{"shallow_reversed", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
                      LineCase{"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
                      LineCase{"single_point", 5, 5, 5, 5, {{5, 5}}},
                      LineCase{"clipped_per_pixel", -2, 7, 1, 7, {{0, 7}, {1, 7}}},
                      LineCase{"diagonal", 7, 0, 5, 2, {{7, 0}, {6, 1}, {5, 2}}}),
    test::CaseName());

// The run goes from a1 to a2 along its own axis; b is the fixed row, or the fixed column when
// vertical is set.
struct RunCase {
    const char* name;
    bool vertical;
    int32_t a1, b, a2;
    Points want;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class DrawRuns : public DrawTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DrawRuns, AreClampedIntoThePortal)
{
    const auto& c = GetParam();
    const int32_t p = Make(6, 4);
    if (c.vertical)
        Draw_VLine(c.b, c.a1, c.a2);
    else
        Draw_HLine(c.a1, c.b, c.a2);
    EXPECT_EQ(Lit(p), c.want);
}

// Ends are inclusive and may come in either order: 5 to 4 lights columns 4 and 5. A run wholly
// outside must be rejected before its ends are clamped, or 6 to 9 on a portal 6 wide would shrink
// to a false pixel in column 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawRuns,
    ::testing::Values(RunCase{"h_left_clamped", false, -5, 1, 3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
                      RunCase{"h_reversed", false, 5, 0, 4, {{4, 0}, {5, 0}}},
                      RunCase{"h_both_beyond", false, 6, 1, 9, {}},
                      RunCase{"h_both_before", false, -1, 1, -9, {}},
                      RunCase{"h_row_outside", false, 0, 4, 3, {}},
                      RunCase{"h_across", false, -100, 3, 100, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
                      RunCase{"v_clamped", true, -1, 5, 9, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
                      RunCase{"v_column_outside", true, 0, -1, 3, {}}),
    test::CaseName());

// The run operations called directly: each draws only at its own depth and cuts
// where the run leaves the portal (4 x 3, 8-bit or 16-bit, cleared to 0x11 bytes).
struct NamedRunCase {
    const char* name;
    void (*run)(int32_t, int32_t, int32_t);
    int32_t bpp;
    // Unlike Draw_HLine and Draw_VLine, these functions take a pixel count as their third
    // argument, not an end coordinate.
    int32_t x, y, count;
    std::vector<uint8_t> bytes;   // the whole block afterwards, colour 0x0F0F
};
void PrintTo(const NamedRunCase& c, std::ostream* os) { *os << c.name; }

class DrawNamedRuns : public DrawTest, public ::testing::WithParamInterface<NamedRunCase> {};

TEST_P(DrawNamedRuns, DrawAtTheirDepthAndStayInThePortal)
{
    const auto& c = GetParam();
    const int32_t p = Make(4, 3, 0x1111, c.bpp);
    // Stored directly, without the masking of Draw_SetColour. Both bytes are alike, so a drawn
    // byte is 0x0F at either depth, or 0x11 ^ 0x0F = 0x1E in the exclusive-or runs.
    Draw_Colour = 0x0F0F;
    c.run(c.x, c.y, c.count);
    const uint8_t* b = Base(p);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4 * 3 * c.bpp), c.bytes);
}

constexpr uint8_t k = 0x11;
// The changed bytes follow from (y * 4 + x) * bpp. HSolid8CutAtTheRight starts at 1 * 4 + 2 = 6
// and has room for two of its nine pixels, bytes 6 and 7. VXor16 starts at (4 + 1) * 2 = 10 and
// goes on one row of 8 bytes later, at 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawNamedRuns,
    ::testing::Values(
        NamedRunCase{"HSolid8CutAtTheRight", Draw_HLineSolid8, 1, 2, 1, 9, {k, k, k, k, k, k, 0x0F, 0x0F, k, k, k, k}},
        NamedRunCase{"HXor8", Draw_HLineXor8, 1, 0, 0, 2, {0x1E, 0x1E, k, k, k, k, k, k, k, k, k, k}},
        NamedRunCase{"VSolid8CutAtTheBottom", Draw_VLineSolid8, 1, 3, 1, 5, {k, k, k, k, k, k, k, 0x0F, k, k, k, 0x0F}},
        NamedRunCase{"VXor8", Draw_VLineXor8, 1, 0, 0, 3, {0x1E, k, k, k, 0x1E, k, k, k, 0x1E, k, k, k}},
        NamedRunCase{"Solid16On8DrawsNothing", Draw_HLineSolid16, 1, 0, 0, 4, std::vector<uint8_t>(12, k)},
        NamedRunCase{"NegativeStartDrawsNothing", Draw_HLineSolid8, 1, -1, 0, 4, std::vector<uint8_t>(12, k)},
        NamedRunCase{"NoPixelsDrawNothing", Draw_VLineSolid8, 1, 0, 0, 0, std::vector<uint8_t>(12, k)},
        NamedRunCase{"HSolid16", Draw_HLineSolid16, 2, 3, 2, 2,
                     {k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, 0x0F, 0x0F}},
        NamedRunCase{"VXor16", Draw_VLineXor16, 2, 1, 1, 9,
                     {k, k, k, k, k, k, k, k, k, k, 0x1E, 0x1E, k, k, k, k, k, k, 0x1E, 0x1E, k, k, k, k}},
        NamedRunCase{"Xor8On16DrawsNothing", Draw_VLineXor8, 2, 0, 0, 3, std::vector<uint8_t>(24, k)}),
    test::CaseName());

struct ClipBoxCase {
    const char* name;
    DrawBox in;
    bool kept;
    DrawBox out;
};
void PrintTo(const ClipBoxCase& c, std::ostream* os) { *os << c.name; }

class DrawClipBoxes : public DrawTest, public ::testing::WithParamInterface<ClipBoxCase> {};

TEST_P(DrawClipBoxes, CutLikeASpriteRectangle)
{
    const auto& c = GetParam();
    Make(10, 6);
    DrawBox box = c.in;
    // The box is cut in place, so a copy is passed. After a rejection its fields are not looked
    // at, which is why those cases leave out empty.
    ASSERT_EQ(Draw_ClipBox(&box), c.kept);
    if (c.kept) {
        EXPECT_EQ(box.x, c.out.x);
        EXPECT_EQ(box.y, c.out.y);
        EXPECT_EQ(box.width, c.out.width);
        EXPECT_EQ(box.height, c.out.height);
    }
}

// Cutting at the left or top also shortens the box: x = -2 with width 5 covers -2 to 2, which
// leaves x = 0 and width 3. AllLeft and Huge both end exactly at 0, and an end that only touches
// the edge leaves nothing to draw.
INSTANTIATE_TEST_SUITE_P(Cases, DrawClipBoxes,
                         ::testing::Values(ClipBoxCase{"Inside", {1, 2, 3, 4}, true, {1, 2, 3, 4}},
                                           ClipBoxCase{"NegativeCorner", {-2, -1, 5, 3}, true, {0, 0, 3, 2}},
                                           ClipBoxCase{"PastTheEdges", {8, 4, 9, 9}, true, {8, 4, 2, 2}},
                                           ClipBoxCase{"AllLeft", {-5, 0, 5, 3}, false, {}},
                                           ClipBoxCase{"AllBelow", {0, 6, 5, 3}, false, {}},
                                           ClipBoxCase{"Huge", {-2147483647, -2147483647, 2147483647, 2147483647},
                                                       false, {}}),
                         test::CaseName());

TEST_F(DrawTest, BoxDrawsFourRuns)
{
    const int32_t p = Make(8, 8);
    // Both corners belong to the outline, so the sides lie on rows and columns 2 and 5.
    Draw_Box(2, 2, 5, 5);
    Points want;
    for (int32_t i = 2; i <= 5; ++i) {
        want.insert({i, 2});
        want.insert({i, 5});
        want.insert({2, i});
        want.insert({5, i});
    }
    EXPECT_EQ(Lit(p), want);
}

TEST_F(DrawTest, SmoothRunsSoftenTheirNeighboursInsideThePortal)
{
    const int32_t p = Make(3, 3);
    Draw_SetColour(0xFFFF, 0, 5);
    Draw_HLine(0, 0, 2);   // the row above lies outside and is left alone
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(Get(p, x, 0), 0xFFFF);
    // Row 1 averages each pixel with its north, south-east, south and south-west
    // neighbours that lie inside: north is the run, the rest are black.
    EXPECT_EQ(Get(p, 0, 1), 31 / 4 << 11 | 63 / 4 << 5 | 31 / 4);   // no south-west
    // A channel is the sum over the samples divided by their number. One white pixel among five
    // gives 31 / 5 = 6, 63 / 5 = 12 and 6, packed as 0x3186.
    EXPECT_EQ(Get(p, 1, 1), 31 / 5 << 11 | 63 / 5 << 5 | 31 / 5);
    // Softening reaches one row from the run and no further.
    EXPECT_EQ(Get(p, 0, 2), 0);

    const int32_t q = Make(3, 1);
    Draw_SetColour(0xFFFF, 0, 5);
    Draw_VLine(0, 0, 0);
    EXPECT_EQ(Get(q, 0, 0), 0xFFFF);
    // Right of the run: itself, its east and its west neighbour (north-east and south-east lie outside).
    EXPECT_EQ(Get(q, 1, 0), 31 / 3 << 11 | 63 / 3 << 5 | 31 / 3);
}

TEST_F(DrawTest, SmoothLineSoftensBesideEachPoint)
{
    const int32_t p = Make(5, 1);
    Draw_SetColour(0xFFFF, 0, 5);
    Draw_Line(0, 0, 0, 0);
    EXPECT_EQ(Get(p, 0, 0), 0xFFFF);
    // Of the three pixels averaged only the plotted one is white, so the channels are 10, 21 and
    // 10, packed as 0x52AA.
    EXPECT_EQ(Get(p, 1, 0), 31 / 3 << 11 | 63 / 3 << 5 | 31 / 3);
    // At the right edge the pixel beyond does not exist; the left one is smoothed.
    Draw_Line(4, 0, 4, 0);
    EXPECT_EQ(Get(p, 4, 0), 0xFFFF);
    EXPECT_EQ(Get(p, 3, 0), 31 / 3 << 11 | 63 / 3 << 5 | 31 / 3);
}

struct FillCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    int32_t left, top, right, bottom;   // the filled cells, right and bottom excluded
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class DrawBoxFills : public DrawTest, public ::testing::WithParamInterface<FillCase> {};

// The far edges are left out here, unlike in Draw_Box: 10 to 20 fills cells 10 to 19.
TEST_P(DrawBoxFills, FillTheHalfOpenBox)
{
    const auto& c = GetParam();
    const int32_t p = Make(32, 24);
    Draw_BoxFill(c.x1, c.y1, c.x2, c.y2);
    Points want;
    for (int32_t y = c.top; y < c.bottom; ++y)
        for (int32_t x = c.left; x < c.right; ++x)
            want.insert({x, y});
    EXPECT_EQ(Lit(p), want);
}

// Reversed corners are put in order before the far edge is dropped, so 20 to 10 also fills 10 to
// 19, not 11 to 20. Rows whose expected cells are four zeros stand for an empty set.
INSTANTIATE_TEST_SUITE_P(Cases, DrawBoxFills,
                         ::testing::Values(FillCase{"forward", 10, 10, 20, 20, 10, 10, 20, 20},
                                           FillCase{"reversed", 20, 20, 10, 10, 10, 10, 20, 20},
                                           FillCase{"empty_width", 5, 5, 5, 9, 0, 0, 0, 0},
                                           FillCase{"clipped_start", -5, -3, 2, 2, 0, 0, 2, 2},
                                           FillCase{"clipped_end", 30, 20, 40, 40, 30, 20, 32, 24},
                                           FillCase{"outside", 40, 0, 50, 5, 0, 0, 0, 0}),
                         test::CaseName());

TEST_F(DrawTest, BoxFillXorAndHalve)
{
    const int32_t p = Make(4, 4, 0xFFFF);
    Draw_SetColour(0, 0, 14);
    Draw_BoxFill(0, 0, 2, 1);
    // Mode 14 halves what is already there: red and blue go from 31 to 15, and green goes from 63
    // to 30 because its lowest bit ends up 0.
    EXPECT_EQ(Get(p, 0, 0), 0x7BCF);
    EXPECT_EQ(Get(p, 2, 0), 0xFFFF);
    Draw_SetColour(0x00FF, 0, 6);
    Draw_BoxFill(0, 1, 4, 2);
    // 0xFFFF ^ 0x00FF = 0xFF00. The halving box stopped before row 1, so this row was still white.
    EXPECT_EQ(Get(p, 3, 1), 0xFF00);
}

TEST_F(DrawTest, BoxFillInAnUnknownModeIsFatal)
{
    Make(4, 4);
    Draw_SetColour(1, 0, 5);
    // The statement runs in a child process, so the exit does not end the test program. The text
    // is matched against what the child writes to stderr.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Draw_BoxFill(0, 0, 2, 2);
        },
        ::testing::ExitedWithCode(1), "Box Fill Mode Not Supported");
}

TEST_F(DrawTest, CircleWithFourPointsIsADiamond)
{
    const int32_t p = Make(21, 21);
    Draw_CirclePoints(10, 10, 8, 4);
    // Rounding is uneven: with radius 8 around 10 the right and bottom points land at 17, the left
    // and top ones at 2.
    EXPECT_EQ(Lit(p), (Points{{10, 17}, {17, 10}, {10, 2}, {2, 10}}));
    Portal_Clear(0);
    Draw_Circle(10, 10, 8, 4);
    const Points lit = Lit(p);
    for (const auto& corner : Points{{10, 17}, {17, 10}, {10, 2}, {2, 10}})
        EXPECT_TRUE(lit.count(corner));
    EXPECT_TRUE(lit.count({6, 6}));        // on the edge from top to left
    EXPECT_FALSE(lit.count({10, 10}));
    Draw_Circle(10, 10, 8, 0);             // no points: nothing
}

TEST_F(DrawTest, DiscCoversTheCellsWithinTheRadius)
{
    const int32_t p = Make(8, 8);
    Draw_Disc(3, 3, 0);
    EXPECT_EQ(Lit(p), (Points{{3, 3}}));
    Portal_Clear(0);
    Draw_Disc(3, 3, 2);
    // With radius 2 a cell is lit when dx * dx + dy * dy is at most 4: the centre, four cells at
    // distance 1, four diagonal ones and four at distance 2 make 13.
    EXPECT_EQ(Lit(p).size(), 13u);
    Portal_Clear(0);
    Draw_Disc(0, 0, 2);
    EXPECT_EQ(Lit(p), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
    Draw_Disc(1000000, -1000000, 1 << 30);   // far away and huge: the walk stays on the portal
}

TEST(CRand, FollowsTheCLibrarySequence)
{
    CRand_Seed(1);
    // These are the first values of the sample rand() in the C standard when it is seeded with 1.
    const int32_t want[5] = {16838, 5758, 10113, 17515, 31051};
    for (int32_t v : want)
        EXPECT_EQ(CRand_Next(), v);
}

TEST(CRand, ThreadsShareOneSequenceWithoutLosingSteps)
{
    // One thread first records 40000 steps as the reference. After the same seed two threads take
    // 20000 each; a step lost between them would repeat one value and leave out the end of the
    // sequence.
    constexpr int kEach = 20000;
    CRand_Seed(1);
    std::vector<int32_t> expected;
    for (int i = 0; i < 2 * kEach; ++i)
        expected.push_back(CRand_Next());
    CRand_Seed(1);
    std::vector<int32_t> a, b;
    std::thread t([&] {
        for (int i = 0; i < kEach; ++i)
            a.push_back(CRand_Next());
    });
    for (int i = 0; i < kEach; ++i)
        b.push_back(CRand_Next());
    // Must come before a is read, since the other thread fills it.
    t.join();
    a.insert(a.end(), b.begin(), b.end());
    // How the threads interleave is not known, so order is removed from both sides. Sorted
    // vectors, unlike sets, still count repeated values.
    std::sort(a.begin(), a.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(a, expected);
}

}  // namespace
