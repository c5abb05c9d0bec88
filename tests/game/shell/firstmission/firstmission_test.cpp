// The generated first mission on the easy difficulty, played through the program's own
// start-up, game flow, mission frames and debriefing with the input a window feeds, as a
// newcomer plays it after reading the briefing (baseplay.h); and the same mission left
// alone, which the computer wins. Each play runs in a process of its own, as the program
// does: nothing a case before it left in memory changes its course.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/cost/cost.h"
#include "game/gamebeg/flow.h"
#include "game/gamework/campaign.h"
#include "game/main/humanpanel.h"
#include "game/main/missionrun.h"
#include "game/main/view.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/qjnet/framesync.h"
#include "game/select/debrief.h"
#include "game/shared/desktopstate.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/game/shell/firstmission/baseplay.h"
#include "tests/game/shell/missionplay.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/processes.h"
#include "tools/gendata/dataset.h"

namespace {

using namespace missionplay;
using namespace baseplay;

// The verdict the debriefing shows, once it has run, the reason under it, and how many
// pixels of the reason's line stood out from the screen's ground.
int32_t debriefVerdict = -1;
std::string debriefReason;
int32_t debriefReasonInk = 0;

// The pixels of the reason's line (the human screen's lines stand at x 150, the
// reason's at y 421) that differ from the ground beside it, as a pass presents them.
void CountReasonInk(int32_t portal)
{
    int32_t ink = 0;
    const uint16_t ground = test::PortalPixel(portal, 430, 425);
    for (int32_t y = 421; y < 430; ++y)
        for (int32_t x = 150; x < 430; ++x)
            ink += test::PortalPixel(portal, x, y) != ground;
    debriefReasonInk = std::max(debriefReasonInk, ink);
}

// The debriefing as the program runs it, its passes driven here: the count runs a
// while, then Enter continues. Its animations play by the clock, which nothing else
// moves here: the screen's idle waits for input and its own waits move it on, and each
// pass takes a 70 Hz display frame's time, so that every run draws the same random
// numbers (the lights) and leaves the next play the same, whatever the machine's load.
void Debrief(int32_t)
{
    auto* backend = dynamic_cast<platform::HeadlessBackend*>(&platform::Get());
    ASSERT_NE(backend, nullptr);
    platform::VirtualClock* clock = backend->Virtual();
    ASSERT_NE(clock, nullptr);
    constexpr uint64_t kFrame = 1000000 / 70;
    backend->SetIdleStep(kFrame);
    backend->SetPacedIdle(false);
    clock->SetAdvanceOnWait(true);
    Debrief_Setup();
    debriefVerdict = DebriefScreen.entryResult;
    debriefReason = DebriefScreen.entryReason;
    void (*hook)(int32_t) = PortalDisplayHook;
    PortalDisplayHook = CountReasonInk;
    bool ended = false;
    for (int32_t i = 0; i < 400 && !ended; ++i) {
        clock->Advance(kFrame);
        test::ReleaseKeys();
        if (i >= 20)
            KeyState[kKeyEnter] = 255;
        ended = Debrief_Pass();
    }
    PortalDisplayHook = hook;
    EXPECT_TRUE(ended);
    test::ReleaseKeys();
    Debrief_Finish();
    clock->SetAdvanceOnWait(false);
    backend->SetPacedIdle(true);
    backend->SetIdleStep(0);
}

// The quick start plays the middle difficulty; the menus' easy one is chosen here, and
// the level's options read again for it, as the front end does before a mission.
void ChooseEasy(int32_t level)
{
    Game.Difficulty = 1;
    Level_ReadLocal("local.txt", level);
}

void PlayToWin(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    ChooseEasy(level);
    SetUp(level);
    BuildBaseHoldAndAttack();
}

void StayIdle(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    ChooseEasy(level);
    SetUp(level);
    outcome.playerUnitsBuilt = Units(Game.PlayerNo);
    End();
}

// The computer keeps the money the level gives it.
void LevelMoney(const test::DataFolder& folder, bool humanSide)
{
    folder.Put("workarea/local.txt", gendata::StagedWorkFiles(humanSide).at("local.txt"));
}

void PlayAndDebrief(void (*play)(int32_t))
{
    outcome = {};
    debriefVerdict = -1;
    debriefReason.clear();
    debriefReasonInk = 0;
    const GameFlowCalls saved = GameFlow;
    GameFlow.frontDebrief = Debrief;
    missionplay::Run(play, gendata::StartAt::Mission, [](const test::DataFolder& f) { LevelMoney(f, true); });
    GameFlow = saved;
    std::printf("[ outcome  ] result %d at frame %d (the attack came at %d): player %d units, %d after the "
                "attack, %d at the end; computer %d at the end\n",
                outcome.result, outcome.endFrame, outcome.attackFrame, outcome.playerUnitsBuilt,
                outcome.playerUnitsAfterAttack, outcome.playerUnitsAtEnd, outcome.enemyUnitsAtEnd);
}

// A play's process hands its failures to the case, and a process that dies fails it:
// nothing is lost by playing apart.
TEST(PlayProcess, FailuresAndDeathsReachTheCase)
{
    EXPECT_NONFATAL_FAILURE(test::RunInOwnProcess([] { ADD_FAILURE() << "lost in the play"; }), "lost in the play");
    EXPECT_NONFATAL_FAILURE(test::RunInOwnProcess([] { ::_exit(3); }), "ended with status 3");
    EXPECT_NONFATAL_FAILURE(test::RunInOwnProcess([] { ::raise(SIGKILL); }), "ended by signal 9");
}

TEST(FirstMissionWon, ByANewcomerWhoBuildsABaseHoldsTheAttackAndAttacks)
{
    missionplay::RunPlayInOwnProcess([] {
        PlayAndDebrief(PlayToWin);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(debriefVerdict, 1);
        // The attack held: most of the army still stands.
        EXPECT_GE(outcome.playerUnitsAfterAttack * 4, outcome.playerUnitsBuilt * 3);
    });
}

TEST(FirstMissionWon, NotByAPlayerWhoDoesNothing)
{
    missionplay::RunPlayInOwnProcess([] {
        PlayAndDebrief(StayIdle);
        EXPECT_EQ(outcome.result, 2);
        EXPECT_EQ(debriefVerdict, 2);
        // The debriefing says why, as a campaign mission's result does.
        EXPECT_EQ(debriefReason, "ALL YOUR FIGHTING UNITS ARE LOST");
        EXPECT_GT(debriefReasonInk, 0) << "the reason's line is drawn";
    });
}

// A factory placed by the player: a tank bought, then a second at once; the first
// drives off the exit and leaves the way free for the second.
void TwoTanks(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    SetUp(level);
    Point(224, 240);
    Key(kKeySpace, true);
    ASSERT_TRUE(Until([] { return MissionModes.StripY == 482; }, 10));
    PlaceBuilding(2, kFactory, 320, 800);
    ASSERT_TRUE(Until([] { return Free(OwnBuilding(kFactory)); }, 4000));
    const int32_t tanks = Units(Game.PlayerNo, "HumanTank");
    EXPECT_TRUE(BuyUnit(3));
    ASSERT_TRUE(Until([&] { return Units(Game.PlayerNo, "HumanTank") == tanks + 1; }, 3000));
    const Building* factory = OwnBuilding(kFactory);
    const int32_t exitX = factory->X - 65, exitZ = factory->Z + 65;
    EXPECT_TRUE(Until([&] { return Object_CheckMove(-29, exitX, 0, exitZ, 0) == -1; }, 300));
    ASSERT_TRUE(Until([] { return Free(OwnBuilding(kFactory)); }, 300));
    EXPECT_TRUE(BuyUnit(3));
    EXPECT_TRUE(Until([&] { return Units(Game.PlayerNo, "HumanTank") == tanks + 2; }, 3000));
    Key(kKeySpace, false);
}

TEST(FactoryPlay, ATankIsBoughtTwiceInARowFromAPlacedFactory)
{
    missionplay::RunPlayInOwnProcess([] { missionplay::Run(TwoTanks); });
}

// On the alien side the computer is human: its script builds a factory and buys tanks.
void ComputerTanks(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    SetUp(level);
    ASSERT_EQ(DesktopSide, 2);
    EXPECT_TRUE(Until([] { return Units(Enemy(), "HumanTank") >= 2; }, 12000));
}

TEST(FactoryPlay, TheComputersFactoryMakesTanks)
{
    missionplay::RunPlayInOwnProcess([] {
        missionplay::Run(ComputerTanks, gendata::StartAt::AlienMission,
                         [](const test::DataFolder& f) { LevelMoney(f, false); });
    });
}

}  // namespace
