// The mission-start briefing flic: played once, while loading on a key or from the
// launch screen, never in campaign and network missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/timer/timer.h"
#include "engine/yrl/yrl.h"
#include "game/shared/game.h"
#include "game/shared/brief.h"
#include "tests/support/generateddata.h"
#include "tests/support/testsupport.h"

namespace {

class StartBriefing : public ::testing::Test {
protected:
    // The set that starts at the menus, as the program's whole-flow tests need: the
    // program then makes one set, not two that differ only in desktop.txt.
    static void SetUpTestSuite() { briefData_ = std::make_unique<test::GeneratedData>(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { briefData_.reset(); }

    void SetUp() override
    {
        // No sleep between frames: the frames wait for nothing checked.
        platform_.Backend().SetPacedIdle(false);
        ASSERT_TRUE(briefData_->Start());
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        // The mission's back screen, into which the flic plays at (64, 64).
        portal_ = Portal_Create(512, 584, 512, 584, 0, 0, 2, 0);
        shown_ = 0;
        keysAt_[0] = keysAt_[1] = -1;
        PortalDisplayHook = [](int32_t) {
            ++shown_;
            for (const int32_t at : keysAt_)
                if (shown_ == at) {
                    Keys_ScanCodeIn(KEY_SPACE);
                    Keys_ScanCodeIn(KEY_SPACE | 0x80);
                }
        };
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        briefData_->Stop();
        Game = GameRecord{};
        BriefingDone = 0;
    }
    static void PressKey()
    {
        Keys_ScanCodeIn(KEY_SPACE);
        Keys_ScanCodeIn(KEY_SPACE | 0x80);
    }

    static inline int32_t shown_ = 0;
    static inline int32_t keysAt_[2] = {-1, -1};
    static inline std::unique_ptr<test::GeneratedData> briefData_;
    // The clock moves only as a test moves it: a flic's timer ticks when the test says.
    test::HeadlessPlatform platform_;
    int32_t portal_ = -1;
};

TEST_F(StartBriefing, CampaignAndNetworkMissionsHaveNone)
{
    for (const auto& [mode, network] : {std::pair<uint8_t, int32_t>{1, 0}, std::pair<uint8_t, int32_t>{0, 1}}) {
        Game.GameMode = mode;
        Game.NetworkOn = network;
        Brief_Init(portal_);
        EXPECT_EQ(BriefingDone, 1);
        PressKey();
        Brief_Play();
        EXPECT_EQ(Brief_LaunchScreen(), 0);
        EXPECT_EQ(shown_, 0);
        Keys_Flush();
    }
}

TEST_F(StartBriefing, AKeyWhileLoadingPlaysTheFlicAndSkipsTheLaunchScreen)
{
    Brief_Init(portal_);
    Brief_Play();
    EXPECT_EQ(shown_, 0) << "no key, no flic";
    EXPECT_EQ(BriefingDone, 0);
    PressKey();
    Brief_Play();
    EXPECT_EQ(BriefingDone, 1);
    EXPECT_EQ(shown_, BriefingFrames) << "every frame shown";
    const int32_t afterFlic = shown_;
    EXPECT_EQ(Brief_LaunchScreen(), 0);
    PressKey();
    Brief_Play();
    EXPECT_EQ(shown_, afterFlic) << "played once";
}

TEST_F(StartBriefing, TheLaunchScreenWaitsForAKeyAndASecondKeyCutsTheFlic)
{
    for (const uint32_t side : {1u, 2u}) {
        Game.Side = side;
        // The button pulses three times, then the whole flic plays.
        Brief_Init(portal_);
        shown_ = 0;
        keysAt_[0] = 3;
        keysAt_[1] = -1;
        EXPECT_EQ(Brief_LaunchScreen(), 0) << side;
        EXPECT_EQ(shown_, 3 + BriefingFrames) << side;
        // A second key two frames into the flic stops it.
        Brief_Init(portal_);
        shown_ = 0;
        keysAt_[1] = 5;
        EXPECT_EQ(Brief_LaunchScreen(), 1) << side;
        EXPECT_EQ(shown_, 5) << side;
        EXPECT_EQ(BriefingFlic, -1) << side;
    }
}

// The frames the flic showed, and whether the game has fallen behind it yet.
std::vector<int32_t> briefFrames;
bool briefLate = false;

// The flic's clock moves on a frame a presentation (70 ticks a second, 25 frames: a
// frame is 2.8 ticks) until the frame before the last; there the game falls three
// frames behind, as on a busy machine.
void PresentLate(int32_t)
{
    const FlicRecord& f = FlicHandles[static_cast<size_t>(BriefingFlic)].record;
    briefFrames.push_back(f.frame);
    const bool late = !briefLate && f.frame == f.info.frames - 1;
    briefLate = briefLate || late;
    FlicTicks.fetch_add(late ? 9 : 3);
}

// A game that falls behind the flic near its end catches up on the frames it missed,
// but the briefing still plays once: it never starts again from its first frames.
TEST_F(StartBriefing, ALateFlicEndsInsteadOfStartingAgain)
{
    ASSERT_EQ(Timer_Open(), 0);   // the flic keeps time by its timer's ticks
    briefFrames.clear();
    briefLate = false;
    PortalDisplayHook = PresentLate;
    Brief_Init(portal_);
    PressKey();
    Brief_Play();
    Timer_Close();
    EXPECT_TRUE(briefLate);
    EXPECT_TRUE(std::is_sorted(briefFrames.begin(), briefFrames.end())) << ::testing::PrintToString(briefFrames);
    EXPECT_EQ(BriefingFlic, -1);
}

}  // namespace
