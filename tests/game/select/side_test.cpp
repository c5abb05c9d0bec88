// The side hit test of the side screens and the fade of the palettes toward red.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/select/side.h"
#include "game/shared/frontstate.h"
#include "game/shared/startstate.h"
#include "tests/support/testsupport.h"

namespace {

struct PickCase {
    const char* name;
    int32_t x, pressed;
    uint8_t language;
    int32_t result;
    uint32_t side;   // Side after (0: unchanged)
};

class FrontPickSide : public ::testing::TestWithParam<PickCase> {
protected:
    void SetUp() override
    {
        Select_ProvideCalls();
        saved_ = Game;
        savedSound_ = SoundOn;
        SoundOn = 0;
    }
    void TearDown() override
    {
        Game = saved_;
        SoundOn = savedSound_;
        Menu_ClearPointer();
        MenuSide = 99;
    }
    GameRecord saved_;
    int32_t savedSound_ = 0;
};

TEST_P(FrontPickSide, LeftIsHumanRightIsAlienTheBorderNothing)
{
    const PickCase& c = GetParam();
    Game.Language = c.language;
    Game.Side = 0;
    MenuSide = 99;
    MenuPointer.x = c.x;
    MenuPointer.y = 240;
    MenuClick = c.pressed;
    EXPECT_EQ(Front_PickSide(0), c.result);
    EXPECT_EQ(Game.Side, c.side);
    EXPECT_EQ(MenuSide, c.result ? static_cast<int32_t>(c.side) : 99);
}

INSTANTIATE_TEST_SUITE_P(Columns, FrontPickSide,
                         ::testing::Values(PickCase{"Human", 229, 1, 0, 1, 1}, PickCase{"Border", 245, 1, 0, 0, 0},
                                           PickCase{"Alien", 265, 1, 0, 1, 2},
                                           PickCase{"GermanBorderIsWider", 265, 1, 2, 0, 0},
                                           PickCase{"GermanAlien", 411, 1, 2, 1, 2},
                                           PickCase{"NoNewPress", 100, 0, 0, 0, 0},
                                           PickCase{"RightButtonCounts", 500, 4, 0, 1, 2}),
                         test::CaseName{});

// A start level typed on the difficulty panel is taken when the series at the chosen
// difficulty reaches it: 15 missions at most on easy, and never beyond what the data set
// holds (QJ_LEVELS), whose staging would not find the level's files.
struct StartLevelCase {
    const char* name;
    int32_t limit, difficulty, typed, seriesLevel;   // SeriesLevel after (1: unchanged)
};

class FrontStartLevel : public ::testing::TestWithParam<StartLevelCase> {
protected:
    void SetUp() override { saved_ = Game; }
    void TearDown() override
    {
        Game = saved_;
        MissionLimit = 30;
        SeriesLevel = 1;
    }
    GameRecord saved_;
};

TEST_P(FrontStartLevel, IsTakenWhenTheSeriesReachesIt)
{
    const StartLevelCase& c = GetParam();
    MissionLimit = c.limit;
    Game.Difficulty = static_cast<uint8_t>(c.difficulty);
    SeriesLevel = 1;
    Front_TakeStartLevel(c.typed);
    EXPECT_EQ(SeriesLevel, c.seriesLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontStartLevel,
                         ::testing::Values(StartLevelCase{"NoneTyped", 30, 2, 0, 1},
                                           StartLevelCase{"FifteenOnEasy", 30, 1, 15, 15},
                                           StartLevelCase{"TwentyNotOnEasy", 30, 1, 20, 1},
                                           StartLevelCase{"TwentyOnMedium", 30, 2, 20, 20},
                                           StartLevelCase{"ThirtyOnHard", 30, 3, 30, 30},
                                           StartLevelCase{"TenOfTwelveHeld", 12, 2, 10, 10},
                                           StartLevelCase{"FifteenOfTwelveNot", 12, 3, 15, 1},
                                           StartLevelCase{"FiveOfThreeNotOnEasy", 3, 1, 5, 1},
                                           StartLevelCase{"ThirtyOfThreeNotOnHard", 3, 3, 30, 1}),
                         test::CaseName{});

// Brightness 255 keeps a colour within a step of each channel; 0 makes every entry
// (247, 0, 0); above 255 counts as 255.
TEST(FrontFade, KeepsAtFullBrightnessAndTurnsRedAtZero)
{
    for (const uint16_t entry : {0xFFFF, 0x001F, 0x1234, 0x8410, 0x0000}) {
        const uint16_t kept = Front_FadeEntry(entry, 255);
        EXPECT_EQ(Front_FadeEntry(entry, 300), kept);
        const int r = entry >> 11, g = (entry >> 6) & 0x1F, b = entry & 0x1F;
        const int r2 = kept >> 11, g2 = (kept >> 6) & 0x1F, b2 = kept & 0x1F;
        EXPECT_LE(r - r2, 1) << std::hex << entry;
        EXPECT_LE(g - g2, 1) << std::hex << entry;
        EXPECT_LE(b - b2, 1) << std::hex << entry;
        EXPECT_GE(std::min({r2 - r, g2 - g, b2 - b}), -1) << std::hex << entry;
        EXPECT_EQ(Front_FadeEntry(entry, 0), 0xF000) << std::hex << entry;
    }
    // Halfway black is half the way to red, and green and blue stay dark.
    const uint16_t half = Front_FadeEntry(0x0000, 128);
    EXPECT_GT(half >> 11, 10);
    EXPECT_LT(half >> 11, 20);
    EXPECT_EQ(half & 0x07FF, 0);
}

}  // namespace
