// Mission set-up state, the frame loop's end of a mission, latches, pacing and the
// player statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/qjnet/qjnet.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/main/frame.h"
#include "game/main/missionrun.h"
#include "game/main/mission.h"
#include "game/misc/pointers.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/object/object.h"
#include "game/qjnet/framesync.h"
#include "game/shell/shell.h"
#include "game/terain/terrain.h"
#include "platform/stop.h"
#include "tests/game/main/handlestest.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"

namespace {

void Press(int32_t code, bool down) { test::HoldKey(code, down); }

// Empties the counts and also every entry, because tests fill rows by hand and would otherwise
// inherit old fields. CostLastIndex is the last valid index, not a count, so an empty cost table
// has -1.
void ClearTables()
{
    ObjectCount = 0;
    BuildingCount = 0;
    for (auto& b : BuildingTable)
        b = Building{};
    for (auto& o : ObjectTable)
        o = Object{};
    CostLastIndex = -1;
    for (auto& c : CostTable)
        c = CostEntry{};
}

// ---- desktop.txt mission keys

struct DesktopCase {
    const char* name;
    const char* text;
    // The side goes in as a start value because most texts do not name one; the read must then
    // leave it as it was.
    uint32_t side;          // Game.Side before the read
    uint32_t expectSide;
    int32_t expectPlayer;
    int32_t expectZoom;
    int32_t expectBlood;
    int32_t expectNightLevel;   // -1: daylight stays
    int32_t expectPlay, expectRecord;
    const char* expectDemo;
    int32_t expectDifficulty;
};

class DesktopKeys : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopKeys, SecondPassSetsTheMissionSwitches)
{
    const DesktopCase& c = GetParam();
    test::DataFolder folder;
    folder.Put("desktop.txt", c.text);
    QuickStart.state = QUICKSTART_NONE;
    Game.Side = c.side;
    Game.Daylight = 1;
    Game.NightLevel = 0;
    Game.Difficulty = 2;
    Game.DemoFile[0] = 0;
    PlaybackOn = RecordOn = 0;
    // The reset has to come before the read, since the keys override the start values it gives.
    // StartZoom and BloodLevel are not set here by hand: the 0 that most cases expect for them
    // comes from the reset.
    Mission_ResetState();
    Mission_ReadDesktopKeys();
    EXPECT_EQ(Game.Side, c.expectSide);
    EXPECT_EQ(DesktopSide, static_cast<int32_t>(c.expectSide));
    EXPECT_EQ(Game.PlayerNo, c.expectPlayer);
    EXPECT_EQ(StartZoom, c.expectZoom);
    EXPECT_EQ(BloodLevel, c.expectBlood);
    // A negative expectation stands for no NIGHT key. Level 0 cannot serve for that, as it is a
    // real result: NIGHT -4 is clamped to 0 and still turns daylight off.
    if (c.expectNightLevel < 0) {
        EXPECT_EQ(Game.Daylight, 1);
        EXPECT_EQ(NightSet, 0);
    } else {
        EXPECT_EQ(Game.Daylight, 0);
        EXPECT_EQ(NightSet, 1);
        EXPECT_EQ(Game.NightLevel, c.expectNightLevel);
    }
    EXPECT_EQ(PlaybackOn, c.expectPlay);
    EXPECT_EQ(RecordOn, c.expectRecord);
    EXPECT_STREQ(Game.DemoFile, c.expectDemo);
    EXPECT_EQ(Game.Difficulty, c.expectDifficulty);
}

// Out of range values are treated in two ways: SCALE 3 falls back to 0, while BLOOD 9 becomes 5
// and NIGHT 300 becomes 255. Of PLAY and RECORD the later line wins, taking both the switch and
// the file name. The player number follows the side, 0 for side 1 and 1 for side 2, whatever
// ACTIVE_PLAYER and PLAYER_NO say.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopKeys,
    ::testing::Values(
        DesktopCase{"Empty", "# nothing\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"ScaleOutOfRangeIsZero", "SCALE 3\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"ScaleTwo", "SCALE 2\n", 1, 1, 0, 2, 0, -1, 0, 0, "", 2},
        DesktopCase{"BloodClamped", "BLOOD 9\n", 1, 1, 0, 0, 5, -1, 0, 0, "", 2},
        DesktopCase{"NightClampedHigh", "NIGHT 300\n", 1, 1, 0, 0, 0, 255, 0, 0, "", 2},
        DesktopCase{"NightClampedLow", "NIGHT -4\n", 1, 1, 0, 0, 0, 0, 0, 0, "", 2},
        DesktopCase{"RecordAfterPlayWins", "PLAY a.rec\nRECORD b.rec\n", 1, 1, 0, 0, 0, -1, 0, 1, "b.rec", 2},
        DesktopCase{"PlayAfterRecordWins", "RECORD b.rec\nPLAY a.rec\n", 1, 1, 0, 0, 0, -1, 1, 0, "a.rec", 2},
        DesktopCase{"RecordStaysInTheWorkFolder", "RECORD ../../etc/x.rec\n", 1, 1, 0, 0, 0, -1, 0, 1, "x.rec", 2},
        DesktopCase{"RecordOfNoFileRecordsNothing", "RECORD ..\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"ActivePlayerOverriddenBySide", "ACTIVE_PLAYER 5\nPLAYER_NO 6\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"DesktopNeedsIntroOff", "DESKTOP ALIEN\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"DesktopWithIntroOff", "DESKTOP ALIEN\nINTRO OFF 3\n", 1, 2, 1, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"DifficultyHard", "DIFFICULTY HARD\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 3},
        DesktopCase{"UnknownDifficultyLeavesIt", "DIFFICULTY VERYHARD\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2},
        DesktopCase{"KeysAreCaseSensitive", "scale 2\nblood 3\n", 1, 1, 0, 0, 0, -1, 0, 0, "", 2}),
    test::CaseName{});

TEST(DesktopKeysSwitches, LogoOffAndDebugKeysOverrideTheStartValues)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", "LOGO OFF\nDEBUG_ON\nNO_CLOUDS\nCLEAR_MAP\nSHOW_PROGRESS_BARS\n");
    QuickStart.state = QUICKSTART_NONE;
    // Clouds and MapClear start at the opposite of what the keys should give, so the checks below
    // cannot pass on values that were there already.
    Game.Clouds = 1;
    Game.MapClear = 0;
    Mission_ResetState();
    EXPECT_EQ(LogoOn, 1);
    Mission_ReadDesktopKeys();
    EXPECT_EQ(LogoOn, 0);
    EXPECT_EQ(Game.DebugMode, 1);
    EXPECT_EQ(Game.Clouds, 0);
    EXPECT_EQ(Game.MapClear, 1);
    EXPECT_EQ(ShowProgressBars, 1);
}

// ---- worth

TEST(MissionWorth, StartMoneyAndSellValuesMakeTheGauge)
{
    ClearTables();
    // A building type and its cost entry are matched by name, so the same string must stand in
    // both tables for the sell value to be found.
    std::strcpy(BuildingTypeTable[3].Name, "HPLANT");
    std::strcpy(CostTable[0].Name, "HPLANT");
    CostTable[0].SellValue = 500;
    CostLastIndex = 0;
    BuildingTable[0].Type = 3;
    BuildingTable[0].PNO = 1;
    BuildingTable[1].Type = 3;
    BuildingTable[1].PNO = 1;
    BuildingTable[2].Type = 3;   // owned by nobody
    BuildingCount = 3;
    Game.StartResources.fill(0);
    Game.Resources.fill(0);
    Game.StartResources[1] = 1000;
    Game.Resources[1] = 700;
    Mission_ComputeWorth();
    // Worth is built from the start money, not the 700 left now: 1000 plus two plants at 500 make
    // 2000. The third plant has no owner and adds to nobody.
    EXPECT_EQ(Game.Worth[1], 2000);
    EXPECT_EQ(MoneyGaugeValue[1], 700);
    EXPECT_EQ(MoneyGaugeStep[1], 100);
    // A fixed-point factor with 16 fraction bits that maps the whole worth to 50; the integer
    // division gives 3276800 / 2000 = 1638.
    EXPECT_EQ(MoneyGaugeScale[1], 50 * 65536 / 2000);
    // Nothing at all: worth 0 and no gauge steps, no division by zero.
    EXPECT_EQ(Game.Worth[0], 0);
    EXPECT_EQ(MoneyGaugeStep[0], 0);
    EXPECT_EQ(MoneyGaugeScale[0], 0);
    ClearTables();
}

// ---- statistics

TEST(PlayerStatistics, HealthIsTheAverageInPercentAndAssetsCount)
{
    ClearTables();
    Game.Players = 2;
    // 150 units and the 600 buildings below make 750 assets with a health sum of 75000, more than
    // 16 bits can hold, so the average comes out at 100 only if the sum is kept in a wider type.
    for (int32_t i = 0; i < 150; ++i) {
        ObjectTable[static_cast<size_t>(i)].PlayerNo = 0;
        ObjectTable[static_cast<size_t>(i)].Health = 100;
    }
    // This row is within ObjectCount but belongs to no player, so it must be passed over: it adds
    // to no count, and 255 must not be used as an index into the player figures.
    ObjectTable[150].PlayerNo = 255;
    ObjectCount = 151;
    for (int32_t i = 0; i < 600; ++i) {
        BuildingTable[static_cast<size_t>(i)].PNO = 0;
        BuildingTable[static_cast<size_t>(i)].Health = 100;
    }
    BuildingCount = 600;
    Player_UpdateHealth();
    EXPECT_EQ(Game.PlayerHealth[0], 100);
    EXPECT_EQ(Game.PlayerAssetCount[0], 750);
    EXPECT_EQ(Game.PlayerHealth[1], 0);
    EXPECT_EQ(Game.PlayerAssetCount[1], 0);
    EXPECT_EQ(Game.PlayerAssetCount[15], 0);

    // Halved health halves the figure.
    ObjectTable[0].Health = 0;
    ObjectTable[1].Health = 50;
    ObjectCount = 2;
    BuildingCount = 0;
    Player_UpdateHealth();
    EXPECT_EQ(Game.PlayerHealth[0], 25);
    ClearTables();
}

TEST(PlayerStatistics, WorkingBuildingNeedsHealthAndEfficiencyAbove75)
{
    struct Case { int16_t health; int32_t eff; int32_t state; int32_t expect; };
    // The limits are strict: 76 in both figures counts as working, while 75 in either one does
    // not. The last case shows that state 2 rules a building out even at full health and
    // efficiency.
    for (const Case c : {Case{76, 76, 0, 1}, Case{75, 100, 0, 0}, Case{100, 75, 0, 0}, Case{100, 100, 2, 0}}) {
        ClearTables();
        BuildingTable[0].Type = 2;
        BuildingTable[0].PNO = 1;
        BuildingTable[0].Health = c.health;
        BuildingTable[0].EFF = c.eff;
        BuildingTable[0].State = c.state;
        BuildingCount = 1;
        EXPECT_EQ(Build_HasWorking(2, 1), c.expect) << c.health << " " << c.eff << " " << c.state;
        EXPECT_EQ(Build_HasWorking(2, 0), 0);
    }
    ClearTables();
}

TEST(AlienPanelItems, CyclesOverOfferedAlienEntriesAndEndsWithoutOne)
{
    ClearTables();
    CostLastIndex = 4;
    for (int32_t i = 0; i <= 4; ++i)
        CostTable[static_cast<size_t>(i)].SideCode = 1;
    // With no entry to offer, the search must stop after one round of the table and give back the
    // index it started from.
    EXPECT_EQ(AlienPanel_NextItem(0), 0);   // no alien item: the search ends
    EXPECT_EQ(AlienPanel_PrevItem(2), 2);
    CostTable[1].SideCode = 2;
    CostTable[1].Offered = 1;
    CostTable[3].SideCode = 2;                // not offered by the level
    CostTable[4].SideCode = 2;
    CostTable[4].Offered = 1;
    // Entries 1 and 4 are on offer; entry 3 has the right side but is not offered, so the step
    // from 1 passes over it to 4.
    EXPECT_EQ(AlienPanel_NextItem(0), 1);
    EXPECT_EQ(AlienPanel_NextItem(1), 4);
    EXPECT_EQ(AlienPanel_NextItem(4), 1);   // the last wraps to the first
    EXPECT_EQ(AlienPanel_PrevItem(1), 4);
    // -1 means that no item is current; going back from there lands on the last one offered.
    EXPECT_EQ(AlienPanel_PrevItem(-1), 4);
    ClearTables();
    EXPECT_EQ(AlienPanel_NextItem(0), -1);  // empty table
}

// ---- the frame loop's end

// One headless mission: B held so that no frame waits.
class MissionFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();   // the frame steps through the slots of the exchange and the simulation
        ClearTables();
        test::ReleaseKeys();
        // A fresh game record, and none of the art, fonts or portals that other tests of
        // the program loaded and that went with their memory.
        Game = GameRecord{};
        // Comes after the new game record and before any frame is run, so that no frame draws
        // through handles whose memory is gone.
        handlestest::ForgetClosedSystems();
        TerrainMap.BlockMapWidth = 64;
        TerrainMap.BlockMapHeight = 64;
        Game.SmallCells = 0;
        Game.NetworkOn = 0;
        // A campaign mission: its end sequence needs no disc prompts.
        Game.GameMode = 1;
        Game.MissionResult = 0;
        Game.FrameCount = 0;
        Game.Players = 2;
        MissionEnd = 0;
        Mission_ResetState();
        PlaybackOn = RecordOn = 0;
        // The middle of the map: 64 blocks at 32 units per half block make 2048, leaving room to
        // scroll either way.
        ViewState.centreX = ViewState.centreZ = 2048;
        ViewState.zoom = 0;
        Press(MKEY_B, true);
    }
    // Key states outlive the fixture, so the held B has to be released or later tests would run
    // without frame waits.
    void TearDown() override { test::ReleaseKeys(); }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the platform is
    // there for both.
    test::HeadlessPlatform platform_;
};

struct EndCase {
    const char* name;
    uint8_t presetResult;   // result already set before frame 1
    int32_t actFrame;       // frame on whose start the action happens, 0 none
    int32_t action;         // 1 Left Shift + Esc, 2 win, 3 yes to quit, 4 win then Left Shift + Esc
    int32_t expectFrames;   // up to the result's first frame, when shown
    bool shown;
    uint8_t expectResult;
};

class MissionEnds : public MissionFrames, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MissionEnds, KeyScriptEndsTheMissionOnTheRightFrame)
{
    const EndCase& c = GetParam();
    Game.MissionResult = c.presetResult;
    int32_t frames = 0;
    // The cap of 1000 frames turns a mission that does not end into a failed count instead of a
    // hanging test.
    while (MissionEnd == 0 && frames < 1000) {
        ++frames;
        // Both keys are let go at the start of each frame, so the quit combination is held for the
        // action frame alone.
        Press(MKEY_LSHIFT, false);
        Press(MKEY_ESC, false);
        if (frames == c.actFrame) {
            if (c.action == 1) {
                Press(MKEY_LSHIFT, true);
                Press(MKEY_ESC, true);
            } else if (c.action == 2) {
                Game_SetMissionResult(1);
            } else if (c.action == 3) {
                // The result is written directly because Game_SetMissionResult does not take a 3;
                // together with the two lines below, this puts the game in the state that a yes to
                // the quit question leaves.
                Game.MissionResult = 3;
                MissionModes.QuitMode = 1;
                LeaveRequest = 1;
            } else if (c.action == 4) {
                Game_SetMissionResult(1);
                Press(MKEY_LSHIFT, true);
                Press(MKEY_ESC, true);
            }
        }
        Mission_Frame();
    }
    // A result shown: its picture's frames, the panels' frame, the end sequence, then the leave.
    const int32_t want = c.expectFrames + (c.shown ? Mission_ResultFrames() + 2 : 0);
    EXPECT_EQ(frames, want);
    EXPECT_EQ(Game.FrameCount, want);
    EXPECT_EQ(Game.MissionResult, c.expectResult);
}

// Action 4 wins and quits in the same frame: the mission ends at once with no picture, and the
// result stays 1 because the quit does not overwrite a result already set.
INSTANTIATE_TEST_SUITE_P(
    Table, MissionEnds,
    ::testing::Values(EndCase{"LeftShiftEscQuitsAtOnce", 0, 5, 1, 5, false, 3},
                      EndCase{"WinShowsItsPictureThenLeaves", 0, 3, 2, 3, true, 1},
                      EndCase{"ResultAlreadySet", 2, 0, 0, 1, true, 2},
                      EndCase{"YesToQuitEndsNextFrameWithoutDisplay", 0, 4, 3, 4, false, 3},
                      EndCase{"LeftShiftEscAfterWinKeepsTheWin", 0, 6, 4, 6, false, 1}),
    test::CaseName{});

TEST_F(MissionFrames, ResultDisplayDrawsFromFrameZeroAndEndsAfterTheEndSequence)
{
    // An arcade mission's picture shows 39 frames; a campaign one's, with no debriefing
    // after it, four seconds.
    for (const uint8_t mode : {0, 1}) {
        Game.GameMode = mode;
        Mission_ResetState();
        const int32_t shown = Mission_ResultFrames();
        EXPECT_EQ(shown, mode == 0 ? 39 : 280);
        Game.MissionResult = 1;
        std::vector<ResultStep> steps;
        std::vector<int32_t> leave;
        for (int32_t i = 0; i < shown + 4; ++i) {
            steps.push_back(Mission_ResultDisplay());
            // Sampled right after each step, so the two lists share their indexes and show in
            // which step the request to leave first appears.
            leave.push_back(LeaveRequest);
        }
        const auto at = [](int32_t d) { return static_cast<size_t>(d); };
        for (int32_t d = 0; d < shown; ++d)
            EXPECT_EQ(steps[at(d)], ResultStep::Picture) << d;
        // For the arcade mission, calls 0 to 38 draw the picture, 39 resets the panels, 40 runs
        // the end sequence and 41 leaves. The leave request must still be 0 at 39 and already be 1
        // at 40, one step ahead of Leave.
        EXPECT_EQ(steps[at(shown)], ResultStep::ResetPanels);
        EXPECT_EQ(leave[at(shown)], 0);
        EXPECT_EQ(steps[at(shown + 1)], ResultStep::EndSequence);
        EXPECT_EQ(steps[at(shown + 2)], ResultStep::Leave);
        EXPECT_EQ(leave[at(shown + 1)], 1);
    }
}

// In an arcade mission the end sequence asks for the disc prompts; with none in the data
// it ends the program, which shows the frame on which it runs.
TEST_F(MissionFrames, TheEndSequenceRunsOnTheDisplaysFortiethFrame)
{
    Game.GameMode = 0;
    Game.Side = 1;
    Game_SetMissionResult(1);
    for (int32_t frame = 0; frame < 40; ++frame)
        Mission_Frame();
    EXPECT_EQ(ResultCounter, 40);
    // The 40 frames above cover 39 of picture and one for the panels, so the next is the end
    // sequence. The exit happens in a child process, so this test program goes on; the pattern is
    // matched against what the child writes to its error output.
    EXPECT_EXIT(Mission_Frame(), ::testing::ExitedWithCode(1), "hcd1");
}

TEST_F(MissionFrames, SetMissionResultKeepsTheFirst)
{
    Game_SetMissionResult(1);
    Game_SetMissionResult(2);
    EXPECT_EQ(Game.MissionResult, 1);
    Game.MissionResult = 0;
    Game_SetMissionResult(3);
    // A result of 3, which stands for quitting, is ignored by this function, so nothing is
    // recorded even though the field is free.
    EXPECT_EQ(Game.MissionResult, 0);
}

TEST_F(MissionFrames, SoundKeyActsOncePerPress)
{
    SoundOn = 1;
    Press(MKEY_LSHIFT, true);
    Press(MKEY_S, true);
    for (int32_t i = 0; i < 3; ++i)
        Mission_Frame();
    EXPECT_EQ(SoundOn, 0);
    // S released but Left Shift still down: the latch holds.
    Press(MKEY_S, false);
    Mission_Frame();
    Press(MKEY_S, true);
    Mission_Frame();
    EXPECT_EQ(SoundOn, 0);
    Press(MKEY_S, false);
    Press(MKEY_LSHIFT, false);
    // One frame with both keys up frees the latch, and the press after it can then switch the
    // sound back on.
    Mission_Frame();
    Press(MKEY_LSHIFT, true);
    Press(MKEY_S, true);
    Mission_Frame();
    EXPECT_EQ(SoundOn, 1);
    SoundOn = 1;
}

TEST_F(MissionFrames, FrameDelayKeysClampAndSurviveTheNextMission)
{
    FrameDelay = 1;
    // The full stop key lowers the delay; at 1 it has reached the bottom and stays there.
    Press(MKEY_PERIOD, true);
    Mission_FrameDelayKeys();
    EXPECT_EQ(FrameDelay, 1);
    Press(MKEY_PERIOD, false);
    Press(MKEY_COMMA, true);
    // The delay rises while the key is simply held, without releases between the calls, so these
    // keys are not latched. From 1 it takes 47 steps to reach 48, and the rest of the 60 calls
    // show that it stops there.
    for (int32_t i = 0; i < 60; ++i)
        Mission_FrameDelayKeys();
    EXPECT_EQ(FrameDelay, 48);
    Mission_ResetState();
    EXPECT_EQ(FrameDelay, 48);
    // The mission reset leaves this value alone, as just checked, so the test has to put it back
    // itself.
    FrameDelay = 1;
}

TEST_F(MissionFrames, PacingWaitsOnTheClockForTheCounter)
{
    // The fixture holds B to skip waits, and here the wait itself is tested, so the key must be up
    // first.
    Press(MKEY_B, false);
    FrameDelay = 3;
    LastFrameTick = FlicTicks.load();
    const int32_t start = LastFrameTick;
    // A frame is due once at least FrameDelay ticks have passed since the last: with a delay of 3,
    // two ticks are too few and the third is enough.
    EXPECT_FALSE(Mission_FrameDue(LastFrameTick + 2));
    EXPECT_TRUE(Mission_FrameDue(LastFrameTick + 3));
    std::atomic<bool> done{false};
    // The wait blocks its caller, so it runs in a thread of its own while this one moves the clock
    // and the counter. The flag is atomic because both threads use it.
    std::thread game([&] {
        Mission_PaceFrame();
        done = true;
    });
    // The counter moves as the sound timer would move it; the wait ends once it has
    // moved FrameDelay ticks.
    for (int32_t i = 0; i < 1000 && !done; ++i) {
        // One tick for every ten steps of the clock. The wait needs 3 ticks and the loop can give
        // up to 100, so its limit leaves ample room while still ending.
        if (i % 10 == 0)
            Flic_TimerTick();
        platform_.Clock().AdvanceMillis(3);
        std::this_thread::yield();
    }
    platform_.Clock().AdvanceMillis(100);
    game.join();
    EXPECT_TRUE(done);
    // The driver may tick once more before it sees the wait end.
    EXPECT_GE(LastFrameTick - start, 3);
    EXPECT_LE(LastFrameTick, FlicTicks.load());
}

TEST_F(MissionFrames, AStopRequestEndsThePause)
{
    Press(MKEY_B, false);
    std::atomic<bool> stopped{false};
    std::thread game([&] {
        // The stop arrives as an exception and must be caught inside the thread: one that leaves a
        // thread's function ends the whole program.
        try {
            Mission_PauseWait();
        } catch (const platform::GameStop&) {
            stopped = true;
        }
    });
    platform::RequestGameStop();
    game.join();
    // The request is a global switch, so it is cleared for later tests, but only after the join,
    // or the waiting thread could miss it.
    platform::ResetGameStop();
    EXPECT_TRUE(stopped);
}

// ---- zoom

struct ZoomCase {
    const char* name;
    int32_t side;           // 1 human, 2 alien
    int32_t satellite;      // a zoom satellite in orbit
    int32_t humanBuilding;  // a ready type-6 building
    int32_t alienBuilding;  // a ready type-9 building
    int32_t editMode;
    int32_t expect;
};

class ZoomPermit : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomPermit, Matrix)
{
    const ZoomCase& c = GetParam();
    ClearTables();
    DesktopSide = c.side;
    Game.PlayerNo = 0;
    Game.GameMode = 0;
    Game.EditMode = c.editMode;
    MissionModes = MissionModesRecord{};
    Game.SatelliteCount.fill(0);
    if (c.satellite) {
        Game.Satellites[0][0] = 3;
        Game.SatelliteCount[0] = 1;
    }
    // Health and efficiency are both 100 because a building counts as working only with each of
    // them above 75; a row added without them would not permit the zoom.
    auto add = [](uint8_t type) {
        Building& b = BuildingTable[static_cast<size_t>(BuildingCount++)];
        b.Type = type;
        b.PNO = 0;
        b.Health = 100;
        b.EFF = 100;
    };
    if (c.humanBuilding)
        add(6);
    if (c.alienBuilding)
        add(9);
    EXPECT_EQ(View_ZoomPermitted(), c.expect);
    Game.EditMode = 0;
    Game.SatelliteCount.fill(0);
    ClearTables();
}

// The human side needs the satellite and its building together, while the alien side needs just
// its own building. A satellite with a type-6 building, enough for the human, gives the alien
// nothing. Edit mode permits the zoom to either side with neither.
INSTANTIATE_TEST_SUITE_P(Table, ZoomPermit,
                         ::testing::Values(ZoomCase{"HumanNothing", 1, 0, 0, 0, 0, 0},
                                           ZoomCase{"HumanSatelliteOnly", 1, 1, 0, 0, 0, 0},
                                           ZoomCase{"HumanBuildingOnly", 1, 0, 1, 0, 0, 0},
                                           ZoomCase{"HumanBoth", 1, 1, 1, 0, 0, 1},
                                           ZoomCase{"HumanEditMode", 1, 0, 0, 0, 1, 1},
                                           ZoomCase{"AlienBuildingIsEnough", 2, 0, 0, 1, 0, 1},
                                           ZoomCase{"AlienSatelliteIsNot", 2, 1, 1, 0, 0, 0},
                                           ZoomCase{"AlienEditMode", 2, 0, 0, 0, 1, 1}),
                         test::CaseName{});

TEST_F(MissionFrames, ZoomKeysTakeEqualsFirstAndCentreOnThePointer)
{
    // Edit mode permits the zoom without any building or satellite, so only the keys decide here.
    Game.EditMode = 1;
    ViewState.zoom = 1;
    ViewState.pointerX = 1500;
    ViewState.pointerZ = 1700;
    Press(MKEY_EQUALS, true);
    Press(MKEY_MINUS, true);
    View_ZoomKeys();
    EXPECT_EQ(ViewState.zoom, 0);
    EXPECT_EQ(ViewState.centreX, 1500);
    EXPECT_EQ(ViewState.centreZ, 1700);
    // With both keys down only '=' acts, and '-' must not be latched by a frame in which it did
    // nothing, or its own press later would be lost.
    EXPECT_EQ(MissionLatches.key[MKEY_MINUS], 0);
    Press(MKEY_MINUS, false);
    View_ZoomKeys();   // '=' still held: latched
    EXPECT_EQ(ViewState.zoom, 0);
    Input_ReleaseLatches();
    Press(MKEY_EQUALS, false);
    Press(MKEY_MINUS, true);
    View_ZoomKeys();
    EXPECT_EQ(ViewState.zoom, 1);
    Game.EditMode = 0;
}

TEST_F(MissionFrames, ArrowsStep32AndEdgesStepWithTheZoom)
{
    ViewState.zoom = 2;
    ViewState.centreX = ViewState.centreZ = 2048;
    // The middle of a view 448 pixels across, away from every edge, so that the arrow key is the
    // only thing that scrolls.
    MouseX = 224;
    MouseY = 224;
    Press(KEY_RIGHT, true);
    View_Scroll();
    EXPECT_EQ(ViewState.centreX, 2048 + 32);
    Press(KEY_RIGHT, false);
    // 447 is the last pixel on both axes, so the right and the bottom edge are touched at once. At
    // zoom 2 the edge step is 128, against 32 for the arrow key at the same zoom; Tab holds back
    // the bottom edge, so Z does not move.
    MouseX = 447;
    MouseY = 447;
    Press(MKEY_TAB, true);   // no bottom edge scroll with Tab
    View_Scroll();
    EXPECT_EQ(ViewState.centreX, 2048 + 32 + 128);
    EXPECT_EQ(ViewState.centreZ, 2048);
}

}  // namespace

namespace {

TEST(MissionStart, ViewStartsAtTheLevelPointElseTheMapCentre)
{
    TerrainMap.BlockMapWidth = 80;
    TerrainMap.BlockMapHeight = 40;
    StartZoom = 2;
    // -1 marks a coordinate that the level does not give. Each axis is decided on its own: X falls
    // back to the centre, 80 * 32 = 2560, while Z keeps the 1234 given.
    StartCentreX = -1;
    StartCentreZ = 1234;
    Mission_StartView();
    EXPECT_EQ(ViewState.centreX, 80 * 32);
    EXPECT_EQ(ViewState.centreZ, 1234);
    EXPECT_EQ(ViewState.zoom, 2);
    StartZoom = 0;
}

TEST(MissionStart, CdTrackCyclesThreeToFive)
{
    EXPECT_EQ(Mission_CdTrackOf(1), 3);
    EXPECT_EQ(Mission_CdTrackOf(2), 4);
    EXPECT_EQ(Mission_CdTrackOf(3), 5);
    EXPECT_EQ(Mission_CdTrackOf(4), 3);
    // The track repeats every three missions from 3: for mission 30, (30 - 1) % 3 is 2, which
    // gives 5.
    EXPECT_EQ(Mission_CdTrackOf(30), 5);
}

TEST(MissionStart, RecordingIsWrittenInTheWorkFolder)
{
    std::strcpy(Game.WorkPath, "work");
    std::strcpy(Game.DemoFile, "x.rec");
    // The two parts are joined with a backslash; only the text of the path is checked and no file
    // is written.
    EXPECT_EQ(Mission_RecordPath(), "work\\x.rec");
    Game.DemoFile[0] = 0;
}

}  // namespace

namespace {

TEST(MissionStart, GameInfHasFourLinesWithTheFrameCount)
{
    Game.FrameCount = 77;
    const std::string text = Mission_GameInfText();
    // The line breaks on both sides make sure that the count stands alone on its line, so 770 or a
    // longer key would not match.
    EXPECT_NE(text.find("\nF 77\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    // A search backwards from position 0 can match only at the very start of the text, so this
    // line and the next test how the text begins: with M, not with SC.
    EXPECT_EQ(text.rfind("SC ", 0), std::string::npos);
    EXPECT_EQ(text.rfind("M ", 0), 0u);
}

}  // namespace

#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "game/shared/art.h"
#include "game/main/desktop.h"
#include "tests/support/portalpixel.h"
#include "tests/support/spritefile.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

class ResultPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // The memory has to exist before the system is set up and the portal created; the teardown
        // closes the two in reverse order.
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        System_Init(0);
        BackScreen = Portal_Create(512, 584, 448, 448, 64, 64, 2, 1);
        Portal_Select(BackScreen);
        Portal_Clear(0);
        // -1 means that a picture is not loaded. The handles are cleared again in the teardown, as
        // the sprites registered by a test go away with its memory.
        StatusPictures.fill(-1);
        DesktopSide = 1;
        ResultCounter = 1;   // past the snapshot
        LeaveRequest = 0;
    }
    void TearDown() override
    {
        StatusPictures.fill(-1);
        Game.MissionResult = 0;
        BackScreen = -1;
        System_Close(0);
        Mem_Close();
    }
    // Builds a sprite of a single pixel in the given colour and returns its handle, ready to be
    // put in StatusPictures. One pixel is enough, since the test looks at one point of the screen.
    static int32_t Pixel(const char* name, uint16_t colour)
    {
        datawriters::SpriteFrame f;
        f.width = f.height = 1;
        f.pixels = {colour};
        return test::RegisterSpriteFile(datawriters::SpriteFile({f}), name);
    }
    static uint16_t At(int32_t x, int32_t y) { return test::PortalPixel(BackScreen, x, y); }
};

TEST_F(ResultPictures, WonAndLostDrawTheirPictureAndMissingOnesNothing)
{
    Game.MissionResult = 1;
    EXPECT_EQ(Mission_ResultDisplay(), ResultStep::Picture);   // nothing loaded: nothing drawn
    EXPECT_EQ(At(288, 256), 0);
    StatusPictures[STATUS_COMPLETE2] = Pixel("complete2", 0x1234);
    StatusPictures[STATUS_FAILED2] = Pixel("failed2", 0x4321);
    Mission_ResultDisplay();
    // Checks that something was drawn there, not which colour, so this cannot tell the won picture
    // from the lost one.
    EXPECT_NE(At(288, 256), 0);
    // The back screen keeps the won picture until it is cleared, so without this the check that
    // quitting draws nothing would see the old pixel.
    Portal_Select(BackScreen);
    Portal_Clear(0);
    Game.MissionResult = 3;   // quit: no picture
    Mission_ResultDisplay();
    EXPECT_EQ(At(288, 256), 0);
}

}  // namespace
