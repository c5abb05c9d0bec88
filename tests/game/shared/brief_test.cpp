// The mission-start briefing flic: played once, while loading on a key or from the
// launch screen, never in campaign and network missions.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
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
        // The real clock, but no sleep between frames: the frames wait for nothing checked.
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
    test::HeadlessPlatform platform_{false};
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

}  // namespace
