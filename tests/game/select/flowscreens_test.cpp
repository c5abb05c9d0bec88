// The game flow with the real briefing and debriefing screens, the menus and the
// missions scripted, on the generated data set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/gamebeg/gamebeg.h"
#include "game/intro/frontend.h"
#include "game/select/briefing.h"
#include "game/select/score.h"
#include "tests/support/generateddata.h"
#include "tests/support/testsupport.h"

namespace {

struct ScreensFlowLog {
    std::vector<int32_t> missions;   // SeriesLevel as each mission started
    std::vector<std::string> briefed;
    int32_t menus = 0;
};
ScreensFlowLog* screensLog = nullptr;
test::GeneratedData* screensData = nullptr;

TEST(ScreensInTheFlow, BriefingMissionDebriefingAndTheSameLevelAgainAfterALoss)
{
    Game_ProvideCalls();
    // The real clock, but no sleep between frames: the frames wait for nothing checked.
    test::HeadlessPlatform platform(false);
    platform.Backend().SetPacedIdle(false);
    test::GeneratedData data(gendata::StartAt::FrontEnd);
    // Mission 1's files where staging looks for them.
    for (const char* name : {"QJ_DATA/building/human/build_01.txt", "QJ_DATA/olist/human/olist_01.txt",
                             "QJ_DATA/cost/human/cost_01.txt", "QJ_DATA/cost/alien/aacost01.txt",
                             "QJ_DATA/local/local_01.txt", "QJ_DATA/ai/human/ai_01.npl", "QJ_DATA/sliders/slide_01.txt"})
        data.Folder().Put(name, std::string("x\n"));
    ASSERT_TRUE(data.Start());
    ScreensFlowLog log;
    screensLog = &log;
    screensData = &data;
    const GameFlowCalls saved = GameFlow;
    GameFlow.restartEngine = [] {};
    GameFlow.reinit = [] {};
    GameFlow.setScreenMode = [](int32_t) {};
    GameFlow.cdStop = [] {};
    GameFlow.introRun = [] {
        MenuResult = screensLog->menus++ == 0 ? 0 : 1;
        GameActive = 1;
        SeriesLevel = 1;
        Game.Side = 1;
        Game.Difficulty = 2;
        Game.MissionFlag = 255;
    };
    // The first mission is lost with 3 troopers standing; the second quits the game.
    GameFlow.missionRun = [](int32_t) {
        screensLog->missions.push_back(SeriesLevel);
        screensLog->briefed.emplace_back(MissionText.count ? MissionText.lines[0].data() : "");
        Game.MissionResult = screensLog->missions.size() == 1 ? 2 : 4;
        screensData->Folder().Put("workarea/results.txt",
                                  "GENERAL\n{\n\tBATTLE_LENGTH 00:01:02\n}\nPLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n"
                                  "\tRESOURCES_REMAINING 0\n\tOBJECTS_REMAINING\n\t{\n\t\tHumanTrooper 3\n\t}\n}\n");
        // Enter, pressed once the debriefing shows (a key still held from the mission
        // is not a press there), ends it at its first pass.
        PortalDisplayHook = [](int32_t) { KeyState[KEY_RETURN] = 255; };
    };
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
    BattleSummary.missionScore = 5;
    Game_Begin();
    PortalDisplayHook = nullptr;
    KeyState[KEY_RETURN] = 0;
    GameFlow = saved;
    screensLog = nullptr;
    screensData = nullptr;
    EXPECT_EQ(log.missions, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(log.briefed, (std::vector<std::string>{"MISSION 1\n", "MISSION 1\n"}));
    // The lost mission's survivors count: 3 troopers of 100 points, from a fresh score.
    EXPECT_EQ(BattleSummary.missionScore, 300);
    EXPECT_EQ(log.menus, 1);
    data.Stop();
    Game = GameRecord{};
    BattleSummary = BattleSummaryRecord{};
}

}  // namespace
