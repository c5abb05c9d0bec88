/*
 * Checks the 16-bit colour helpers by value, then the two operations that work on portal pixels:
 * averaging a pixel with its neighbours and cross-fading two pictures. The portal tests need
 * Mem_Init before Portal_Init, and the fixture's Make leaves the new portal selected, which is the
 * one Col_AveragePixel changes. The cross-fade is watched through the display hook, which records
 * one pixel at each presentation.
 */
#include "engine/colour/colour.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/portals/portals.h"
#include "tests/support/testsupport.h"

namespace {

struct PackCase {
    const char* name;
    int32_t r, g, b;
    int32_t packed;
};
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class ColourPack : public ::testing::TestWithParam<PackCase> {};

TEST_P(ColourPack, KeepsTheTopBits)
{
    const auto& c = GetParam();
    EXPECT_EQ(Col_RGBTo565(c.r, c.g, c.b), c.packed);
    EXPECT_EQ(Col_RGB24To565(c.r << 16 | c.g << 8 | c.b), c.packed);
}

// A step is 8 for red and blue and 4 for green: (8, 4, 8) packs to 1 << 11 | 1 << 5 | 1 = 0x821,
// while (7, 3, 7) shifts down to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ColourPack,
                         ::testing::Values(PackCase{"white", 255, 255, 255, 0xFFFF},
                                           PackCase{"lowest_step", 8, 4, 8, 0x821},
                                           PackCase{"below_a_step", 7, 3, 7, 0},
                                           PackCase{"red", 255, 0, 0, 0xF800}),
                         test::CaseName());

TEST(Colour, UnpackShiftsTheFieldsBackUp)
{
    int32_t r = -1, g = -1, b = -1;
    Col_565ToRGB(0xFFFF, &r, &g, &b);
    // 31 << 3 is 248 and 63 << 2 is 252: the low bits stay 0, so white does not come back as 255.
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 252);
    EXPECT_EQ(b, 248);
    // Red lands in the lowest byte and blue in the highest, the reverse of what Col_RGB24To565
    // takes.
    EXPECT_EQ(Col_565ToBGR24(0xF800), 0xF8);
    EXPECT_EQ(Col_565ToBGR24(0x001F), 0xF80000);
    EXPECT_EQ(Col_565ToBGR24(0xFFFF), 0xF8FCF8);
}

TEST(Colour, BlendLevelsAndOtherHelpers)
{
    // Level 128 rounds down, 31 to 15 and 63 to 31, whereas levels 255 and 0 give back the first
    // and the second colour exactly.
    EXPECT_EQ(Col_BlendPixel(0xFFFF, 0, 128), 15 << 11 | 31 << 5 | 15);
    EXPECT_EQ(Col_BlendPixel(0xFFFF, 0, 0), 0);
    EXPECT_EQ(Col_BlendPixel(0xFFFF, 0, 255), 0xFFFF);
    EXPECT_EQ(Col_BlendPixel(0x1234, 0xABCD, 255), 0x1234);
    EXPECT_EQ(Col_BlendPixel(0x1234, 0xABCD, 0), 0xABCD);
    // The result's byte order is the reverse of the inputs'.
    EXPECT_EQ(Col_Blend24(0x0000FF, 0, 255), 0xFF0000);
    // Each value is halved towards zero before the sum: -1 + 2 = 1, and 3 + 3 = 6 where halving
    // the sum would give 7.
    EXPECT_EQ(Col_HalfSum(-3, 5), 1);
    EXPECT_EQ(Col_HalfSum(7, 7), 6);
}

class ColourPortal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 20), nullptr);
        Portal_Init();
    }
    void TearDown() override
    {
        // The hook is global and would otherwise still be called by later tests.
        PortalDisplayHook = nullptr;
        Mem_Close();
    }
    static int32_t Make(int32_t w, int32_t h, uint16_t fill)
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal_Select(p);
        Portal_Clear(fill);
        return p;
    }
    static uint16_t Get(int32_t p, int32_t x, int32_t y)
    {
        return Pixel_Load(Mem_GetAddress(Portals[static_cast<size_t>(p)].pixels) +
                          (y * Portals[static_cast<size_t>(p)].width + x) * 2);
    }
    static void Set(int32_t p, int32_t x, int32_t y, uint16_t v)
    {
        Pixel_Store(Mem_GetAddress(Portals[static_cast<size_t>(p)].pixels) + (y * Portals[static_cast<size_t>(p)].width + x) * 2, v);
    }
};

TEST_F(ColourPortal, AveragePixelWithTheChosenNeighbours)
{
    const int32_t p = Make(3, 3, 0);
    Set(p, 0, 1, 0xFFFF);
    Set(p, 2, 1, 0xFFFF);
    Col_AveragePixel(1, 1, 0);
    EXPECT_EQ(Get(p, 1, 1), 0);
    Col_AveragePixel(1, 1, COL_E | COL_W);   // mask 68
    // The black centre counts too: 2 x 31 / 3 = 20 and 2 x 63 / 3 = 42.
    EXPECT_EQ(Get(p, 1, 1), 20 << 11 | 42 << 5 | 20);
}

TEST_F(ColourPortal, AveragePixelAtTheEdgeLeavesOutsideNeighboursOut)
{
    const int32_t p = Make(2, 2, 0xFFFF);
    Set(p, 0, 0, 0);
    // Every neighbour asked for; only east, south-east and south lie inside.
    Col_AveragePixel(0, 0, 255);
    // Three white neighbours and the black pixel are divided by 4, not by 9: 93 / 4 = 23 and 189 /
    // 4 = 47.
    EXPECT_EQ(Get(p, 0, 0), 23 << 11 | 47 << 5 | 23);
    // A pixel outside the portal is left alone.
    Col_AveragePixel(2, 0, 255);
    Col_AveragePixel(-1, -1, 255);
    EXPECT_EQ(Get(p, 1, 0), 0xFFFF);
    EXPECT_EQ(Col_PixelAddress(2, 0), nullptr);
    EXPECT_NE(Col_PixelAddress(1, 1), nullptr);
}

struct FadeCase {
    const char* name;
    int32_t speed;
    int32_t shows;   // presentations of the display portal
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class ColourCrossFade : public ColourPortal, public ::testing::WithParamInterface<FadeCase> {};

// At namespace scope because the hook captures nothing; cleared by each case before it fades.
std::vector<uint16_t> shown;   // the display portal's pixel (1, 1) at each presentation

TEST_P(ColourCrossFade, StepsAndEndsOnTheLastPicture)
{
    const int32_t a = Make(2, 2, 0xFFFF);
    const int32_t b = Make(2, 2, 0);
    const int32_t c = Make(4, 4, 0x1234);
    shown.clear();
    PortalDisplayHook = [](int32_t index) { shown.push_back(Get(index, 1, 1)); };
    Col_CrossFade(a, b, c, 1, 1, GetParam().speed);
    ASSERT_EQ(static_cast<int32_t>(shown.size()), GetParam().shows);
    EXPECT_EQ(shown.front(), 0xFFFF);
    EXPECT_EQ(shown[1], 0xFFFF);          // level 0: all of the first picture
    EXPECT_EQ(shown.back(), 0);
    EXPECT_EQ(Get(c, 2, 2), 0);
    // The 2 x 2 pictures are placed at (1, 1) and cover (1, 1) to (2, 2), so the corners keep
    // their fill.
    EXPECT_EQ(Get(c, 0, 0), 0x1234);
    EXPECT_EQ(Get(c, 3, 3), 0x1234);
}

// The middle term is 22 - speed for speeds 0, 10 and 20, between one showing before and one after;
// 25 and -1 fall back to 10.
INSTANTIATE_TEST_SUITE_P(Cases, ColourCrossFade,
                         ::testing::Values(FadeCase{"speed_10", 10, 1 + 12 + 1},
                                           FadeCase{"speed_25_runs_as_10", 25, 1 + 12 + 1},
                                           FadeCase{"speed_minus_1_runs_as_10", -1, 1 + 12 + 1},
                                           FadeCase{"speed_0", 0, 1 + 22 + 1},
                                           FadeCase{"speed_20", 20, 1 + 2 + 1}),
                         test::CaseName());

TEST_F(ColourPortal, CrossFadeStaysInsideASmallDisplayPortal)
{
    const int32_t a = Make(4, 4, 0xFFFF);
    const int32_t b = Make(4, 4, 0);
    const int32_t c = Make(2, 2, 0x1234);
    // At (1, -1) the 4 x 4 picture overlaps only column 1 of the 2 x 2 display, so column 0 must
    // keep its fill.
    Col_CrossFade(a, b, c, 1, -1, 20);
    EXPECT_EQ(Get(c, 0, 0), 0x1234);
    EXPECT_EQ(Get(c, 1, 0), 0);
    EXPECT_EQ(Get(c, 1, 1), 0);
}

}  // namespace
