/*
 * Runs the screen effects on small portals and checks both the pixels they leave and the windows
 * they display on the way. An effect reports each display through PortalDisplayHook; Record copies
 * the portal's window and position into the global list shown, which SetUp empties before each
 * test. Tests that wait install a headless platform themselves and remove it at the end.
 */
#include <chrono>
#include <thread>

#include "engine/maths/crand.h"
#include "platform/platform.h"
#include "platform/stop.h"
#include "tests/engine/draw/drawtest.h"
#include "tests/support/testsupport.h"

namespace {

using drawtest::DrawTest;

// The values are copied because an effect changes the same portal again for its next step.
struct Shown {
    int32_t visibleWidth, visibleHeight, visibleStart, screenX, screenY;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> shown;

void Record(int32_t index)
{
    const Portal& p = Portals[static_cast<size_t>(index)];
    shown.push_back({p.visibleWidth, p.visibleHeight, p.visibleStart, p.screenX, p.screenY});
}

class FxTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        shown.clear();
        PortalDisplayHook = Record;
    }
    // A picture with a distinct non-zero value in every pixel.
    static int32_t Picture(int32_t w, int32_t h)
    {
        const int32_t p = Make(w, h);
        // Values start at 1 so that no pixel looks like cleared background. They stay distinct
        // while w * h is below 65536; the largest picture here has 1200 pixels.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Set(p, x, y, static_cast<uint16_t>(1 + y * w + x));
        return p;
    }
};

TEST_F(FxTest, DissolveCopiesEveryVisiblePixelOnce)
{
    const int32_t p = Picture(20, 20);
    const int32_t t = Make(20, 20);
    Portal_Select(t);
    Portal_SetVisible(0, 0, 15, 15);
    Portal_Select(p);
    Portal_SetVisible(0, 0, 15, 15);
    CRand_Seed(1);
    std::vector<int32_t> copied;
    // The lambda below captures nothing, so it reaches the picture and the list through statics.
    static int32_t picture = 0;
    static std::vector<int32_t>* counts = nullptr;
    picture = p;
    counts = &copied;
    PortalDisplayHook = [](int32_t index) {
        int32_t n = 0;
        // The target starts at 0 and the picture holds no 0, so an equal pixel is one that has
        // been copied.
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                n += Get(index, x, y) == Get(picture, x, y);
        counts->push_back(n);
    };
    FX_Dissolve(p, t);
    ASSERT_EQ(copied.size(), 100u);
    // 2 x 2 blocks cover 15 x 15; each step copies at most one pixel per block.
    for (size_t s = 1; s < copied.size(); ++s) {
        EXPECT_GE(copied[s], copied[s - 1]);
        EXPECT_LE(copied[s] - copied[s - 1], 4);
    }
    // The windows are 15 x 15, so 225 pixels match at the end and the rest of the 20 x 20 target
    // stays 0.
    EXPECT_EQ(copied.back(), 15 * 15);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(Get(t, x, y), (x < 15 && y < 15) ? Get(p, x, y) : 0) << x << "," << y;
}

TEST_F(FxTest, WaveRevealOpensEveryRowFully)
{
    const int32_t p = Picture(200, 6);
    const int32_t t = Make(200, 6);
    FX_WaveReveal(p, t);
    EXPECT_EQ(shown.size(), static_cast<size_t>(1 + 6 + 256));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 200; ++x)
            ASSERT_EQ(Get(t, x, y), Get(p, x, y)) << x << "," << y;
}

TEST_F(FxTest, WaveRevealIntoASmallerPictureStaysInside)
{
    const int32_t p = Picture(10, 2);
    // The picture is 10 x 2 and holds 1 to 20, so 0x1111 marks target pixels that were never
    // written: (20, 1) lies to its right and (5, 4) below it.
    const int32_t t = Make(40, 8, 0x1111);
    FX_WaveReveal(p, t);
    EXPECT_EQ(Get(t, 5, 1), Get(p, 5, 1));
    EXPECT_EQ(Get(t, 20, 1), 0x1111);
    EXPECT_EQ(Get(t, 5, 4), 0x1111);
}

TEST_F(FxTest, VerticalStripWipeSlidesEachStripAndRestoresTheWindow)
{
    const int32_t a = Make(40, 10);
    Portal_Select(a);
    Portal_SetPosition(100, 50);
    const int32_t p = Picture(40, 10);
    Portal_Select(p);
    Portal_SetVisible(2, 1, 36, 8);
    // A copy, not a reference, because the effect moves and resizes this window while it runs.
    const Portal before = Portals[static_cast<size_t>(p)];
    FX_StripWipe(a, p, 0);
    // Three strips (40 wide), 16 steps each; the third starts beyond the area's right
    // edge in the first 8 steps.
    ASSERT_EQ(shown.size(), 16u + 16u + 8u);
    const int32_t start = before.visibleStart;
    // Step 0 shows one column at the right end of a 16-wide strip: 100 + 15 = 115. Later steps
    // widen it leftwards, so step 1 is 2 wide at 114. The next strip begins 16 columns on, which
    // is 32 bytes in the picture.
    EXPECT_EQ(shown[0], (Shown{1, 9, start, 115, 50}));          // rows cut to the picture's portal
    EXPECT_EQ(shown[1], (Shown{1, 9, start + 32, 131, 50}));     // strip 1 starts at column 16
    EXPECT_EQ(shown[2], (Shown{2, 9, start, 114, 50}));          // step 1
    EXPECT_EQ(shown.back(), (Shown{6, 9, start + 64, 132, 50})); // strip 2 cut at the portal's edge
    const Portal& after = Portals[static_cast<size_t>(p)];
    EXPECT_EQ(after.visibleWidth, before.visibleWidth);
    EXPECT_EQ(after.visibleHeight, before.visibleHeight);
    EXPECT_EQ(after.visibleStart, before.visibleStart);
    EXPECT_EQ(after.visibleRowBytes, before.visibleRowBytes);
    EXPECT_EQ(after.screenX, before.screenX);
    EXPECT_EQ(after.screenY, before.screenY);
}

TEST_F(FxTest, HorizontalStripWipeWaitsBetweenSteps)
{
    platform::Install(platform::CreateHeadless(false));
    const int32_t a = Make(8, 20);
    const int32_t p = Picture(8, 20);
    const uint64_t t0 = platform::Get().GetClock().NowMicros();
    FX_StripWipe(a, p, 1);
    // This platform's clock really runs, so 16 waits of 20 ms take at least 320 ms. There is no
    // upper bound, as a busy machine may take longer.
    EXPECT_GE(platform::Get().GetClock().NowMicros() - t0, 16u * 20000u);
    // The second strip begins at row 16 and opens from its row 31 upwards, so it enters the 20-row
    // area at step 12.
    ASSERT_EQ(shown.size(), 16u * 2u - 12u);   // the second strip starts past the bottom in the first 12 steps
    EXPECT_EQ(shown[0], (Shown{8, 1, 0, 0, 15}));
    EXPECT_EQ(Portals[static_cast<size_t>(p)].visibleHeight, 20);
    platform::Install(nullptr);
}

TEST_F(FxTest, DelaySeesTheStopRequest)
{
    // A virtual clock that nobody moves: only the stop request can end the wait.
    platform::Install(platform::CreateHeadless(true));
    // A request made before the call must end the wait too.
    platform::RequestGameStop();
    EXPECT_THROW(FX_Delay(20), platform::GameStop);
    // Without this the old request would end the next wait, and the one from the other thread
    // would not be tested.
    platform::ResetGameStop();
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::RequestGameStop();
    });
    EXPECT_THROW(FX_Delay(1000), platform::GameStop);
    // Joined before the reset, so that the request cannot arrive after it.
    stopper.join();
    platform::ResetGameStop();
    platform::Install(nullptr);
}

struct SlideCase {
    const char* name;
    int32_t edge;
    size_t steps;
    Shown first;
    Shown last;
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class FxSlideIn : public FxTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(FxSlideIn, GrowsTheWindowOneStepAtATime)
{
    const auto& c = GetParam();
    const int32_t a = Make(6, 4);
    Portal_Select(a);
    Portal_SetPosition(10, 20);
    const int32_t p = Picture(6, 4);
    FX_SlideIn(a, p, c.edge);
    ASSERT_EQ(shown.size(), c.steps);
    EXPECT_EQ(shown.front(), c.first);
    EXPECT_EQ(shown.back(), c.last);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].visibleWidth, 6);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].visibleStart, 0);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].screenX, 0);
}

// The window grows from one line to one short of the full size: 5 steps for width 6, 3 for height
// 4. From the left or top the picture's far end shows first, so the start is column 5 at byte 10,
// or row 3 at byte 36. From the right or bottom the start stays 0 and the screen position moves
// instead: 10 + 5 = 15, 20 + 3 = 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, FxSlideIn,
    ::testing::Values(SlideCase{"from_left", 0, 5, {1, 4, 10, 10, 20}, {5, 4, 2, 10, 20}},
                      SlideCase{"from_right", 1, 5, {1, 4, 0, 15, 20}, {5, 4, 0, 11, 20}},
                      SlideCase{"from_top", 2, 3, {6, 1, 36, 10, 20}, {6, 3, 12, 10, 20}},
                      SlideCase{"from_bottom", 3, 3, {6, 1, 0, 10, 23}, {6, 3, 0, 10, 21}}),
    test::CaseName());

TEST_F(FxTest, AddColourSaturatesAndKeepsTheMaskedColour)
{
    const int32_t p = Make(4, 4, 0xFFFF);
    Set(p, 1, 1, 0x0841);
    Set(p, 2, 2, 0x0400);
    FX_AddColour(p, 1, 1, 10, 10, 0x0861);   // masked: 0x0841; the rectangle runs past the portal
    // This pixel already equals the masked colour and is left as it is; adding would have given
    // 0x1082.
    EXPECT_EQ(Get(p, 1, 1), 0x0841);
    // 0x0400 + 0x0841 = 0x0C41.
    EXPECT_EQ(Get(p, 2, 2), 0x0C41);
    EXPECT_EQ(Get(p, 3, 3), 0xFFDF);         // white saturates, the lowest green bit ends up 0
    EXPECT_EQ(Get(p, 0, 0), 0xFFFF);         // outside the rectangle
    // The rectangle covers -3 to 0, so it reaches just the corner pixel. The colour masks to 0,
    // yet the pixel still loses its lowest green bit.
    FX_AddColour(p, -3, -3, 4, 4, 0x0020);
    EXPECT_EQ(Get(p, 0, 0), 0xFFDF);
    EXPECT_EQ(Get(p, 1, 0), 0xFFFF);
}

}  // namespace
