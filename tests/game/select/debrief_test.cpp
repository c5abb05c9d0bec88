// The debriefing screen driven pass by pass with scripted keys and clicks on the
// generated data set.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "game/sgselect/missionsave.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/switches.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/sgselect/slots.h"
#include "platform/stop.h"
#include "tests/support/generateddata.h"
#include "tests/support/manualaudio.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"

namespace {

// A results file of one counted player with the given remaining and lost lists.
std::string DebriefResultsText(bool human, const std::string& remaining, const std::string& lost, int32_t money)
{
    std::string out = "GENERAL\n{\n\tLEVEL 4\n\tSILICON_LEFT 9\n\tBATTLE_LENGTH 00:12:34\n}\n";
    out += human ? "PLAYER 0 HUMANS\n{\n" : "PLAYER 0 ALIENS\n{\n";
    out += "\tCURRENT_PLAYER\n\tRESOURCES_REMAINING " + std::to_string(money) + "\n\tHIT_POINT_AVERAGE 55\n";
    out += "\tOBJECTS_REMAINING\n\t{\n" + remaining + "\t}\n\tOBJECTS_LOST\n\t{\n" + lost + "\t}\n}\n";
    return out;
}

// Human: 10 troopers (100 points each), 2 tanks (500) of which 1 lost, a jeep lost.
const std::string kDebriefHumanRemaining = "\t\tHumanTrooper 10\n\t\tHumanTank 2\n";
const std::string kDebriefHumanLost = "\t\tHumanTank 1\n\t\tHumanJeep 1\n";
constexpr int32_t kDebriefHumanAll = 10 * 100 + 2 * 500 + 1234;

// Points on the three human buttons, which share a place and differ by their bands.
constexpr int32_t kContinueX = 85, kContinueY = 194, kSaveY = 234, kQuitY = 274;

class Debriefing : public ::testing::Test {
protected:
    // Written once for each group of cases. The set that starts at the menus, as the
    // program's whole-flow test needs: one set is made, not two that differ only in
    // desktop.txt.
    static void SetUpTestSuite() { debriefData_ = std::make_unique<test::GeneratedData>(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { debriefData_.reset(); }

    void SetUp() override
    {
        SgSelect_ProvideCalls();   // the debriefing saves through the slot screens' slot
        // The real clock, but no sleep between frames: the frames wait for nothing checked.
        platform_.Backend().SetPacedIdle(false);
        ASSERT_TRUE(debriefData_->Start());
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        Game.Difficulty = 2;
        Game.MissionFlag = 255;
        Game.MissionResult = 1;
        SeriesLevel = 4;
        MissionCount = 30;
        BattleSummary = BattleSummaryRecord{};
        MenuKeyLatch = 0;
        EndState = 0;
        Menu_ClearPointer();
        Release();
        Results(true, kDebriefHumanRemaining, kDebriefHumanLost, 1234);
    }
    void TearDown() override
    {
        Release();
        PortalDisplayHook = nullptr;
        platform::ResetGameStop();
        debriefData_->Stop();
        Game = GameRecord{};
        BattleSummary = BattleSummaryRecord{};
        EndState = 0;
        MenuKeyLatch = 0;
        CountType = kDebriefNone;
    }

    void Results(bool human, const std::string& remaining, const std::string& lost, int32_t money)
    {
        debriefData_->Folder().Put("workarea/results.txt", DebriefResultsText(human, remaining, lost, money));
    }
    static void Release()
    {
        test::ReleaseKeys();
        if (InputState.buttons.load() & 1)
            Win_LeftUp();
    }
    // One pass with only the key held (0 none) and, when asked, a click at (x, y).
    static bool Pass(int32_t key = 0, int32_t x = 320, int32_t y = 240, bool click = false)
    {
        test::ReleaseKeys();
        if (key)
            KeyState[static_cast<size_t>(key)] = 255;
        Mouse_SetPos(x, y);
        if (click)
            Win_LeftDown(0);
        else if (InputState.buttons.load() & 1)
            Win_LeftUp();
        return Debrief_Pass();
    }

    static inline std::unique_ptr<test::GeneratedData> debriefData_;
    test::HeadlessPlatform platform_{false};
};

struct DebriefStep {
    int32_t key;
    int32_t x, y;
    bool click;
};
constexpr DebriefStep kIdle{0, 320, 240, false};
constexpr DebriefStep Key(int32_t k) { return {k, 320, 240, false}; }
constexpr DebriefStep Click(int32_t x, int32_t y) { return {0, x, y, true}; }

struct DebriefCase {
    const char* name;
    uint8_t result, flag;
    std::vector<DebriefStep> steps;
    int32_t endsAfter;   // the step on which the screen ends (1-based), 0 never
    int16_t wantState;
    int32_t wantLevel;
};

class DebriefScripts : public Debriefing, public ::testing::WithParamInterface<DebriefCase> {};

TEST_P(DebriefScripts, EndAsScripted)
{
    const DebriefCase& c = GetParam();
    Game.MissionResult = c.result;
    Game.MissionFlag = c.flag;
    Debrief_Setup();
    int32_t ended = 0;
    for (size_t i = 0; i < c.steps.size() && ended == 0; ++i) {
        const DebriefStep& s = c.steps[i];
        if (Pass(s.key, s.x, s.y, s.click))
            ended = static_cast<int32_t>(i) + 1;
    }
    EXPECT_EQ(ended, c.endsAfter);
    EXPECT_EQ(EndState, c.wantState);
    EXPECT_EQ(SeriesLevel, c.wantLevel);
    Debrief_Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebriefScripts,
    ::testing::Values(
        DebriefCase{"EnterContinuesToTheNextLevel", 1, 255, {Key(KEY_RETURN)}, 1, 0, 5},
        DebriefCase{"ContinueButton", 1, 255, {kIdle, Click(kContinueX, kContinueY)}, 2, 0, 5},
        DebriefCase{"LostReplaysTheLevel", 2, 255, {Key(KEY_RETURN)}, 1, 0, 4},
        DebriefCase{"LostWithoutRetriesIsOver", 2, 0, {Key(KEY_RETURN)}, 1, -1, 4},
        DebriefCase{"EscapeThenYesGivesUp", 1, 255, {Key(KEY_ESC), kIdle, Key(DEBRIEF_KEY_Y)}, 3, -1, 4},
        DebriefCase{"QuitButtonThenYesGivesUp", 1, 255, {kIdle, Click(kContinueX, kQuitY), kIdle, Key(DEBRIEF_KEY_Y)},
                    4, -1, 4},
        DebriefCase{"HeldEscapeTogglesOnce", 1, 255, {Key(KEY_ESC), Key(KEY_ESC), Key(KEY_ESC)}, 0, -1, 4},
        DebriefCase{"EscapeTwiceClosesTheQuestion", 1, 255, {Key(KEY_ESC), kIdle, Key(KEY_ESC), kIdle, Key(KEY_RETURN)},
                    5, 0, 5},
        DebriefCase{"NoClosesTheQuestion", 1, 255, {Key(KEY_ESC), kIdle, Key(DEBRIEF_KEY_N), kIdle, Key(KEY_RETURN)}, 5,
                    0, 5},
        // Enter with the pointer on neither answer says no.
        DebriefCase{"EnterInTheQuestionSaysNo", 1, 255, {Key(KEY_ESC), kIdle, Key(KEY_RETURN), kIdle}, 0, 0, 4},
        DebriefCase{"LeftArrowThenEnterGivesUp", 1, 255, {Key(KEY_ESC), kIdle, Key(KEY_LEFT), Key(KEY_RETURN)}, 4, -1,
                    4},
        DebriefCase{"ContinueIsIgnoredWhileTheQuestionIsOpen", 1, 255,
                    {Key(KEY_ESC), kIdle, Click(kContinueX, kContinueY), kIdle}, 0, -1, 4}),
    [](const ::testing::TestParamInfo<DebriefCase>& p) { return std::string(p.param.name); });

// A network game this machine was put out of wrote no results: the file there (the last
// mission's, or none at all) is not read, and nothing is counted.
TEST_F(Debriefing, AMachinePutOutOfANetworkGameCountsNothing)
{
    Game.NetworkOn = 1;
    Net_State().lost = 1;
    Debrief_Setup();
    Net_State().lost = 0;
    EXPECT_EQ(ScorePlayer, kDebriefNone);
    EXPECT_EQ(DebriefScreen.remainingTarget, 0);
    Debrief_Finish();
}

// Put out of a network game, the debriefing says why in place of the verdict, and the
// time this machine played (the mission's clock where it stopped), never a time with no
// value.
TEST_F(Debriefing, AMachinePutOutOfANetworkGameIsToldWhyAndForHowLong)
{
    const struct {
        platform::net::Reason why;
        const char* heading;
    } cases[] = {
        {platform::net::Reason::Lost, "CONNECTION LOST"},
        {platform::net::Reason::Silent, "PUT OUT: SILENT TOO LONG"},
        {platform::net::Reason::Pace, "PUT OUT: HELD THE GAME UP"},
        {platform::net::Reason::Budget, "PUT OUT: SENT TOO MUCH"},
        {platform::net::Reason::Refused, "PUT OUT: MESSAGE REFUSED"},
    };
    Game.NetworkOn = 1;
    MissionClock = {7, 3, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        Net_State().lost = 1;
        Net_State().lostWhy = c.why;
        Debrief_Setup();
        EXPECT_EQ(Debrief_Heading(Debrief_Texts(0, false)), c.heading);
        EXPECT_EQ(DebriefScreen.entryTime, "00:03:07");
        EXPECT_FALSE(Pass());
        Debrief_Finish();
    }
    Net_State().lost = 0;
    Net_State().lostWhy = platform::net::Reason::None;
    MissionClock = {};
    // A game played to its end: the verdict, and the results' time.
    Debrief_Setup();
    EXPECT_EQ(Debrief_Heading(Debrief_Texts(0, false)), Debrief_Verdict(Debrief_Texts(0, false), 1));
    EXPECT_EQ(DebriefScreen.entryTime, "00:12:34");
    Debrief_Finish();
}

TEST_F(Debriefing, ContinueAddsEverythingNotYetCounted)
{
    Debrief_Setup();
    EXPECT_EQ(CountType, 3) << "the troopers are counted first";
    EXPECT_EQ(DebriefScreen.remainingTarget, 10);
    EXPECT_TRUE(Pass(KEY_RETURN));
    EXPECT_EQ(BattleSummary.missionScore, kDebriefHumanAll);
    EXPECT_EQ(BattleSummary.resourcesLeft, 0);
    Debrief_Finish();
}

TEST_F(Debriefing, CountsOneUnitEveryThirdPassAndSpaceCutsTheTypeShort)
{
    Debrief_Setup();
    int32_t passes = 0;
    while (CountDone < 3 && passes < 100) {
        EXPECT_FALSE(Pass());
        ++passes;
    }
    EXPECT_EQ(passes, 9);
    const int32_t scoreBefore = BattleSummary.missionScore, moneyBefore = BattleSummary.resourcesLeft;
    EXPECT_FALSE(Pass(KEY_SPACE));
    const int32_t moved = moneyBefore - BattleSummary.resourcesLeft;
    EXPECT_EQ(BattleSummary.missionScore - scoreBefore - moved, 7 * 100);
    // The tanks follow at once, their count from nothing.
    EXPECT_EQ(CountType, 8);
    EXPECT_EQ(CountDone, 0);
    EXPECT_EQ(DebriefScreen.remainingTarget, 2);
    EXPECT_EQ(DebriefScreen.lostTarget, 1);
    // Continue now adds the tanks and the money left, nothing twice.
    EXPECT_FALSE(Pass());
    EXPECT_TRUE(Pass(KEY_RETURN));
    EXPECT_EQ(BattleSummary.missionScore, kDebriefHumanAll);
    Debrief_Finish();
}

// The count from the highest score a save holds, or just under it, by every way the
// screen adds (a unit a pass, Space cutting a type short, the money, continue): it stops
// at the highest score and goes no further; nor does a debt take it below 0.
TEST_F(Debriefing, TheCountStopsAtTheHighestScore)
{
    struct Case {
        const char* name;
        int32_t start, money, want;
        bool units = true;
    };
    const Case cases[] = {
        {"at the highest score", kMissionScoreMax, 1234, kMissionScoreMax},
        {"1500 under it", kMissionScoreMax - 1500, 1234, kMissionScoreMax},
        {"a debt larger than the score", 100, -50000, 0, false},
    };
    for (const Case& c : cases) {
        Results(true, c.units ? kDebriefHumanRemaining : "", c.units ? kDebriefHumanLost : "", c.money);
        BattleSummary = BattleSummaryRecord{};
        BattleSummary.missionScore = c.start;
        Debrief_Setup();
        for (int32_t pass = 0; pass < 12; ++pass)
            EXPECT_FALSE(Pass()) << c.name;
        if (c.units) {
            EXPECT_FALSE(Pass(KEY_SPACE)) << c.name;
            EXPECT_FALSE(Pass()) << c.name;
        }
        EXPECT_TRUE(Pass(KEY_RETURN)) << c.name;
        EXPECT_EQ(BattleSummary.missionScore, c.want) << c.name;
        Debrief_Finish();
        Release();
    }
}

TEST_F(Debriefing, ACountedRowWithoutTalliesIsFinishedFromTheStart)
{
    Results(true, "", "", 0);
    Debrief_Setup();
    EXPECT_EQ(CountType, kDebriefNone);
    EXPECT_EQ(DebriefScreen.countState, 2);
    EXPECT_FALSE(DebriefScreen.typeFlicOpened);
    // Space continues once the count is finished.
    EXPECT_FALSE(Pass());
    EXPECT_TRUE(Pass(KEY_SPACE));
    Debrief_Finish();
}

TEST_F(Debriefing, PauseStopsTheCountAndEveryKeyButP)
{
    Debrief_Setup();
    EXPECT_FALSE(Pass(DEBRIEF_KEY_P));
    const int32_t score = BattleSummary.missionScore;
    const uint8_t done = CountDone;
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_FALSE(Pass(i % 2 ? KEY_RETURN : 0));
    EXPECT_EQ(BattleSummary.missionScore, score);
    EXPECT_EQ(CountDone, done);
    EXPECT_FALSE(Pass(DEBRIEF_KEY_P));
    EXPECT_FALSE(DebriefScreen.paused);
    Debrief_Finish();
}

struct DebriefSaveCase {
    const char* name;
    int32_t network, level;
    uint8_t difficulty, flag, result;
    bool settles;
    int32_t missions = 30;   // of the series, as the game flow counts them
};

class DebriefSaves : public Debriefing, public ::testing::WithParamInterface<DebriefSaveCase> {};

// The button's rules and the settling of the score; the slot screen it opens is left
// with Escape, which leaves the button active.
TEST_P(DebriefSaves, SaveSettlesOnceWhereItIsAllowed)
{
    const DebriefSaveCase& c = GetParam();
    Game.NetworkOn = c.network;
    Game.Difficulty = c.difficulty;
    Game.MissionFlag = c.flag;
    Game.MissionResult = c.result;
    SeriesLevel = c.level;
    MissionCount = c.missions;
    Debrief_Setup();
    EXPECT_FALSE(Pass());
    // Each slot screen that comes up is counted and left with Escape.
    static int32_t screens = 0;
    static bool counted = false;
    screens = 0;
    counted = false;
    PortalDisplayHook = [](int32_t) {
        if (SaveSlotScreen.screen < 0)
            return;
        screens += counted ? 0 : 1;
        counted = true;
        KeyState[KEY_ESC] = 255;
    };
    EXPECT_FALSE(Pass(0, kContinueX, kSaveY, true));
    EXPECT_EQ(DebriefSaved, 0);
    EXPECT_EQ(EndState, 0) << "the Escape that closed the slot screen opens no question";
    EXPECT_EQ(DebriefScreen.settled, c.settles);
    EXPECT_EQ(DebriefScreen.countState == 2, c.settles || CountType == kDebriefNone);
    const int32_t afterSave = SeriesLevel;
    // A save backed out of is offered again, the level not moved on twice.
    EXPECT_FALSE(Pass());
    counted = false;
    EXPECT_FALSE(Pass(0, kContinueX, kSaveY, true));
    PortalDisplayHook = nullptr;
    EXPECT_EQ(screens, c.settles ? 2 : 0);
    EXPECT_EQ(SeriesLevel, afterSave);
    EXPECT_FALSE(Pass());
    EXPECT_TRUE(Pass(KEY_RETURN));
    // The level moves on once, by the save or by continue.
    EXPECT_EQ(SeriesLevel, c.result == 1 ? c.level + 1 : c.level);
    if (c.settles) {
        EXPECT_EQ(SeriesLevel, afterSave);
    }
    Debrief_Finish();
}

INSTANTIATE_TEST_SUITE_P(Table, DebriefSaves,
                         ::testing::Values(DebriefSaveCase{"Won", 0, 4, 2, 255, 1, true},
                                           DebriefSaveCase{"LostWithRetries", 0, 4, 2, 255, 2, true},
                                           DebriefSaveCase{"LostLastStand", 0, 4, 2, 1, 2, false},
                                           DebriefSaveCase{"WonLastStand", 0, 4, 2, 1, 1, true},
                                           DebriefSaveCase{"FlagZero", 0, 4, 2, 0, 1, false},
                                           DebriefSaveCase{"NetworkGame", 1, 4, 2, 255, 1, false},
                                           DebriefSaveCase{"LastEasyLevel", 0, 15, 1, 255, 1, false, 15},
                                           DebriefSaveCase{"LastHardLevel", 0, 30, 3, 255, 1, false},
                                           DebriefSaveCase{"Level15OfAHardSeries", 0, 15, 3, 255, 1, true},
                                           DebriefSaveCase{"LastLevelOfAShortSeries", 0, 3, 2, 255, 1, false, 3},
                                           DebriefSaveCase{"EarlierLevelOfAShortSeries", 0, 2, 1, 255, 1, true, 3}),
                         [](const ::testing::TestParamInfo<DebriefSaveCase>& p) { return std::string(p.param.name); });

// The save button looks like one that works only where it saves: under the pointer it
// lights, and elsewhere it stays as it is, faded, whatever the pointer does.
struct DebriefSaveLookCase {
    const char* name;
    int32_t network, level, missions;
    uint8_t flag, result;
    bool offered;
};

class DebriefSaveLooks : public Debriefing, public ::testing::WithParamInterface<DebriefSaveLookCase> {};

TEST_P(DebriefSaveLooks, LitUnderThePointerOnlyWhereItSaves)
{
    const DebriefSaveLookCase& c = GetParam();
    // The save button's left end, which the pointer resting on the button leaves free,
    // as the pass shows it (it puts the buttons' area back afterwards).
    static std::vector<uint16_t> shown;
    const auto patch = [](int32_t x, int32_t y) {
        shown.clear();
        PortalDisplayHook = [](int32_t portal) {
            shown.clear();
            for (int32_t py = 221; py < 247; ++py)
                for (int32_t px = 47; px < 77; ++px)
                    shown.push_back(test::PortalPixel(portal, px, py));
        };
        EXPECT_FALSE(Pass(0, x, y));
        PortalDisplayHook = nullptr;
        EXPECT_FALSE(shown.empty());
        return shown;
    };
    // The same patch with the button as it looks where it saves.
    std::vector<uint16_t> working;
    {
        Debrief_Setup();
        working = patch(320, 240);
        Debrief_Finish();
    }
    Game.NetworkOn = c.network;
    Game.MissionFlag = c.flag;
    Game.MissionResult = c.result;
    SeriesLevel = c.level;
    MissionCount = c.missions;
    Debrief_Setup();
    const std::vector<uint16_t> idle = patch(320, 240);
    bool lit = false;
    for (int32_t pass = 0; pass < 8; ++pass)
        lit = lit || patch(kContinueX, kSaveY) != idle;
    EXPECT_EQ(lit, c.offered);
    EXPECT_EQ(idle == working, c.offered) << "a button that does nothing looks different";
    Debrief_Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebriefSaveLooks,
    ::testing::Values(DebriefSaveLookCase{"Saves", 0, 2, 3, 255, 1, true},
                      DebriefSaveLookCase{"LastLevelOfTheSeries", 0, 3, 3, 255, 1, false},
                      DebriefSaveLookCase{"NetworkGame", 1, 2, 26, 255, 1, false},
                      DebriefSaveLookCase{"LostWithoutRetries", 0, 2, 3, 0, 2, false}),
    [](const ::testing::TestParamInfo<DebriefSaveLookCase>& p) { return std::string(p.param.name); });

TEST_F(Debriefing, AlienSideContinuesAndGivesUpByItsZones)
{
    Game.Side = 2;
    Results(false, "\t\tAlienLaserMan 4\n", "", 50);
    Debrief_Setup();
    EXPECT_EQ(CountType, 0);
    EXPECT_FALSE(Pass(KEY_ESC));
    EXPECT_EQ(EndState, -1);
    EXPECT_FALSE(Pass());
    // A click in the no zone closes the question, one in the yes zone gives up.
    EXPECT_FALSE(Pass(0, 240, 260, true));
    EXPECT_EQ(EndState, 0);
    EXPECT_FALSE(Pass(KEY_ESC));
    EXPECT_FALSE(Pass());
    EXPECT_TRUE(Pass(0, 200, 260, true));
    EXPECT_EQ(EndState, -1);
    EXPECT_EQ(SeriesLevel, 4);
    Debrief_Finish();
}

// Once no type is counted any more, the unit box shows its empty frame pass after pass:
// the frame drawn over it must not pile up, whether the count ran out or a save ended it.
TEST_F(Debriefing, TheUnitBoxStaysAsItIsOnceTheCountIsOver)
{
    // The screen portal, as the pass shows it.
    static int32_t shown = -1;
    const auto boxPixels = [] {
        shown = -1;
        PortalDisplayHook = [](int32_t portal) { shown = portal; };
        EXPECT_FALSE(Pass());
        PortalDisplayHook = nullptr;
        const Portal& p = Portals[static_cast<size_t>(shown)];
        const uint8_t* base = Mem_GetAddress(p.pixels);
        std::vector<uint16_t> out;
        for (int32_t y = 180; y < 275; y += 7)
            for (int32_t x = 147; x < 302; x += 5)
                out.push_back(Pixel_Load(base + y * p.stride + 2 * x));
        return out;
    };
    enum class Save { Never, AfterTheCount, DuringTheCount };
    for (const Save save : {Save::Never, Save::AfterTheCount, Save::DuringTheCount}) {
        Debrief_Setup();
        const auto saveNow = [] {
            PortalDisplayHook = [](int32_t) {
                if (SaveSlotScreen.screen >= 0)
                    KeyState[KEY_ESC] = 255;
            };
            EXPECT_FALSE(Pass(0, kContinueX, kSaveY, true));
            PortalDisplayHook = nullptr;
        };
        if (save == Save::DuringTheCount) {
            EXPECT_FALSE(Pass());
            saveNow();
        }
        // Space cuts each type short; once the count is over it would continue.
        for (int32_t pass = 0; pass < 400 && DebriefScreen.countState != 2; ++pass)
            EXPECT_FALSE(Pass(pass % 2 == 0 ? KEY_SPACE : 0));
        if (save == Save::AfterTheCount)
            saveNow();
        for (int32_t pass = 0; pass < 30; ++pass)
            EXPECT_FALSE(Pass());
        const std::vector<uint16_t> before = boxPixels();
        for (int32_t pass = 0; pass < 30; ++pass)
            EXPECT_FALSE(Pass());
        EXPECT_EQ(boxPixels(), before) << static_cast<int>(save);
        Debrief_Finish();
    }
}

TEST_F(Debriefing, ACloseRequestEndsTheScreen)
{
    Debrief_Setup();
    platform::RequestGameStop();
    EXPECT_THROW(Pass(), platform::GameStop);
    platform::ResetGameStop();
    Debrief_Finish();
}

// While the units are counted the survey and loss texts take turns, each from its
// first frame again: the turn must not ask the flic for a frame it does not have.
TEST_F(Debriefing, TheTwoTextsTakeTurnsWithoutAFlicError)
{
    Game.Side = 1;
    Debrief_Setup();
    FlicState.lastError = 0;
    for (int32_t i = 0; i < 200; ++i)
        Pass();
    EXPECT_EQ(FlicState.lastError, 0);
    Debrief_Finish();
}

// The whole screen with its opening and closing animations, Enter pressed on the
// tenth presentation after set-up.
TEST_F(Debriefing, TheWholeScreenRunsForBothSides)
{
    static int32_t presented = 0;
    PortalDisplayHook = [](int32_t) {
        if (++presented == 40)
            KeyState[KEY_RETURN] = 255;
    };
    for (const uint32_t side : {1u, 2u}) {
        Game.Side = side;
        SeriesLevel = 4;
        presented = 0;
        KeyState[KEY_RETURN] = 0;
        if (side == 2)
            Results(false, "\t\tAlienLaserMan 4\n", "", 50);
        Front_Debrief(0);
        EXPECT_EQ(EndState, 0) << side;
        EXPECT_EQ(SeriesLevel, 5) << side;
        EXPECT_EQ(FrontDebriefAnimation, -1) << side;
    }
}

// The screen with sound on, on a device that never pulls: a voice started plays on
// until it is stopped, so each sound the screen starts can be counted.
class DebriefSound : public Debriefing {
protected:
    void SetUp() override
    {
        platform_.Backend().SetAudio(std::make_unique<test::ManualAudio>());
        Debriefing::SetUp();
        ASSERT_EQ(Sound_InitSystem(""), 0);
        ASSERT_EQ(Sound_OpenDigital(""), 1);
        savedSoundOn_ = SoundOn;
        SoundOn = 1;
    }
    void TearDown() override
    {
        SoundOn = savedSoundOn_;
        Sound_CloseDigital();
        Sound_CloseSystem();
        Debriefing::TearDown();
    }
    static int32_t VoicesPlaying()
    {
        int32_t n = 0;
        for (int32_t v = 0; v < kSoundVoices; ++v)
            n += SoundVoiceTable[static_cast<size_t>(v)] != -1 && Sound_VoiceDone(v) == 0;
        return n;
    }
    int32_t savedSoundOn_ = 0;
};

// The window opens with its sound, and every click of the screen is heard: the question
// opened and closed by Escape, the save (its own sound and the click), continue.
TEST_F(DebriefSound, EveryClickStartsAVoice)
{
    for (const uint32_t side : {1u, 2u}) {
        Game.Side = side;
        Game.Language = 0;
        if (side == 2)
            Results(false, "\t\tAlienLaserMan 4\n", "", 50);
        Debrief_Setup();
        EXPECT_GE(VoicesPlaying(), 1) << "the window's sound, side " << side;
        struct Step {
            const char* name;
            DebriefStep input;
            int32_t voices;   // new voices at least
        };
        std::vector<Step> steps{{"escape opens the question", Key(KEY_ESC), 1},
                                {"a pass", kIdle, 0},
                                {"escape closes it", Key(KEY_ESC), 1},
                                {"a pass", kIdle, 0}};
        if (side == 1)
            steps.push_back({"save", Click(kContinueX, kSaveY), 2});
        PortalDisplayHook = [](int32_t) {
            if (SaveSlotScreen.screen >= 0)
                KeyState[KEY_ESC] = 255;
        };
        for (const Step& step : steps) {
            const int32_t before = VoicesPlaying();
            EXPECT_FALSE(Pass(step.input.key, step.input.x, step.input.y, step.input.click)) << step.name;
            EXPECT_GE(VoicesPlaying() - before, step.voices) << step.name << ", side " << side;
        }
        PortalDisplayHook = nullptr;
        EXPECT_FALSE(Pass());
        const int32_t before = VoicesPlaying();
        EXPECT_TRUE(Pass(KEY_RETURN));
        EXPECT_GE(VoicesPlaying() - before, 1) << "continue, side " << side;
        Debrief_Finish();
        Sound_StopAll();
    }
}

// Return cuts the opening animation short, held as a person holds it (8 presentations or
// passes of a wait): the key is used up there, and the debriefing stays up rather than
// going on as if CONTINUE were pressed. The alien side's animation comes first in its
// set-up (the human one follows an intro of its own that takes no key).
TEST_F(Debriefing, TheReturnThatCutsTheOpeningAnimationIsNotAlsoContinue)
{
    static int32_t animationFrames = 0, heldFor = 0;
    const auto age = [](int32_t) {
        if (heldFor > 0 && --heldFor == 0)
            Keys_ScanCodeIn(KEY_RETURN | 0x80);
    };
    PortalDisplayHook = [](int32_t) {
        if (FrontDebriefAnimation >= 0 && ++animationFrames == 3) {
            Keys_ScanCodeIn(KEY_RETURN);
            heldFor = 8;
        } else if (heldFor > 0 && --heldFor == 0) {
            Keys_ScanCodeIn(KEY_RETURN | 0x80);
        }
    };
    KeysWaitHook = age;
    Game.Side = 2;
    Results(false, "\t\tAlienLaserMan 4\n", "", 50);
    Debrief_Setup();
    EXPECT_GE(animationFrames, 3);
    bool ended = false;
    for (int32_t i = 0; i < 20 && !ended; ++i)
        ended = Debrief_Pass();
    EXPECT_FALSE(ended) << "the Return that cut the animation also went on";
    EXPECT_EQ(SeriesLevel, 4);
    Debrief_Finish();
    KeysWaitHook = nullptr;
}

}  // namespace

namespace {

// A screen whose animation cannot be opened ends the program naming it, with the flic
// error's text.
TEST_F(Debriefing, AMissingAnimationIsFatalWithTheFlicError)
{
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\nowhere");
    EXPECT_EXIT(Debrief_Setup(), ::testing::ExitedWithCode(1),
                "nowhere.hwin\\.flh failed to work\nFLIC FILE NOT FOUND");
    Game.Side = 2;
    EXPECT_EXIT(Debrief_Setup(), ::testing::ExitedWithCode(1), "nowhere.conf\\.flh has failed\nFLIC FILE NOT FOUND");
}

}  // namespace

namespace {

// The mission line names the verdict in every language: won, lost, or left (a quit
// or an ended game), three different words.
TEST(DebriefVerdict, EveryLanguageNamesTheThreeEnds)
{
    for (int32_t language = 0; language < 5; ++language) {
        const DebriefTexts t = Debrief_Texts(language, false);
        const std::string won = Debrief_Verdict(t, 1), lost = Debrief_Verdict(t, 2), left = Debrief_Verdict(t, 3);
        EXPECT_FALSE(won.empty() || lost.empty() || left.empty()) << language;
        EXPECT_NE(won, lost) << language;
        EXPECT_NE(lost, left) << language;
        EXPECT_EQ(Debrief_Verdict(t, 4), left) << language;
    }
}

}  // namespace
