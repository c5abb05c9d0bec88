// The four-corner gradient box.

#include "game/shared/gradient.h"

#include "engine/colour/colour.h"
#include "game/object/activity.h"
#include "tests/engine/draw/drawtest.h"

namespace {

using drawtest::DrawTest;

uint16_t Rgb(int32_t r, int32_t g, int32_t b) { return static_cast<uint16_t>(Col_RGBTo565(r, g, b)); }

TEST_F(DrawTest, AGradientBoxBlendsFromItsCorners)
{
    const int32_t p = Make(12, 12);
    // The colours go top-left, bottom-left, top-right, bottom-right. The box covers pixels 1 to
    // 10, ten steps an axis, so pixel 10 lies nine tenths along: 200 * 1/10 = 20 of the near
    // corner and 200 * 9/10 = 180 of the far one.
    Draw_GradientBox(1, 1, 11, 11, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 200});
    EXPECT_EQ(Get(p, 1, 1), Rgb(200, 0, 0)) << "top-left";
    EXPECT_EQ(Get(p, 1, 10), Rgb(20, 180, 0)) << "the last row stops one step short of bottom-left";
    EXPECT_EQ(Get(p, 10, 1), Rgb(20, 0, 180)) << "the last column one step short of top-right";
    EXPECT_EQ(Get(p, 6, 1), Rgb(100, 0, 100)) << "half way along the top";
    EXPECT_EQ(Get(p, 0, 0), 0) << "the box's edges are exclusive";
    EXPECT_EQ(Get(p, 11, 11), 0);
}

TEST_F(DrawTest, AnEmptyOrReversedGradientBoxDrawsNothingAndAWideOneStopsAt200)
{
    const int32_t p = Make(260, 4);
    Draw_GradientBox(5, 1, 5, 3, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255});
    // Left 9 lies past right 2 and top 3 past bottom 1; the check below covers this box and the
    // zero-width one together.
    Draw_GradientBox(9, 3, 2, 1, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255});
    EXPECT_TRUE(Lit(p).empty());
    Draw_GradientBox(0, 0, 260, 1, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255});
    EXPECT_NE(Get(p, 199, 0), 0);
    EXPECT_EQ(Get(p, 200, 0), 0);
}

TEST_F(DrawTest, TheLoadingBarPulsesWithTheLoadCount)
{
    const int32_t p = Make(160, 100);
    // Count 8: a = 2|64 - 64| + 50 = 50, b = 2|32 - 64| + 50 = 114, c = 2|16 - 64| + 50 = 146.
    Activity_DrawLoadingBar(8);
    // The leftmost column takes c as its red. The bar is lit from x = 10 to x = 149, and 150 is
    // already outside.
    EXPECT_EQ(Get(p, 10, 86), Rgb(146, 0, 0));
    EXPECT_EQ(Get(p, 9, 86), 0);
    EXPECT_EQ(Get(p, 150, 86), 0);
    EXPECT_NE(Get(p, 149, 91), 0);
}

}  // namespace
