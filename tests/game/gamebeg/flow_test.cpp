// The game flow driven by a script of what the menus, the debriefing and the missions
// answer, and the values it sets up for campaign missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/fileread/areas.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/gamebeg/gamebeg.h"
#include "game/shared/missionstate.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/select/score.h"
#include "game/shell/shell.h"
#include "tests/support/datafolder.h"
#include "engine/portals/portals.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// What the scripted screens answer, in turn, and what the flow did.
struct Script {
    std::deque<int32_t> menu;      // MenuResult of each Intro_Run; 9 leaves GameActive 0
    std::deque<int32_t> results;   // MissionResult of each mission
    std::deque<int32_t> debrief;   // EndState of each debriefing
    uint32_t side = 1;
    std::vector<int32_t> levels;   // played
    std::vector<int32_t> missions; // Game.Mission as each was played
    int32_t menus = 0;
};
// The handlers put into GameFlow capture nothing, so they reach the running fixture's script
// through this pointer. It is valid only between SetUp and TearDown.
Script* script = nullptr;

// Removes and returns the next answer, or gives the fallback once the queue is empty. The
// fallbacks used below lead the flow out of the program, so a script that runs short ends the test
// instead of looping.
int32_t Take(std::deque<int32_t>& q, int32_t otherwise)
{
    if (q.empty())
        return otherwise;
    const int32_t v = q.front();
    q.pop_front();
    return v;
}

// Runs the real game flow with its screens and missions replaced by handlers that answer from
// script_. Tests change single handlers after SetUp, since SetUp installs the whole set again.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before GameFlow is saved below, so that TearDown puts back the calls provided
        // here and not an earlier state.
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Sprite_Init();
        Text_Init();
        Game = GameRecord{};
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        // Cases that start over within one test keep the folder: its files are
        // already there, and writing them again only waits on the disk.
        if (!sourcesWritten_)
            WriteSources();
        sourcesWritten_ = true;
        QuickStart = QuickStartRecord{};
        IntroFlags = 0;
        MissionLimit = 30;
        // Clears the answers and the records of the previous case, so a test has to fill script_
        // after SetUp, not before.
        script_ = Script{};
        script = &script_;
        saved_ = GameFlow;
        GameFlow = GameFlowCalls{};
        GameFlow.restartEngine = [] {};
        // A screen change frees the fonts.
        GameFlow.reinit = [] {
            Text_FreeAllFonts();
            Text_Init();
        };
        GameFlow.setScreenMode = [](int32_t) {};
        GameFlow.cdStop = [] {};
        // Stands for one visit to the menus. An answer of 0 starts a game, 1 leaves the program
        // and 3 shows the menus again. 9 is the test's own code: it reports a started game,
        // MenuResult 0, but with GameActive 0, the case of a game left before its mission.
        GameFlow.introRun = [] {
            ++script->menus;
            const int32_t r = Take(script->menu, 1);
            MenuResult = r == 9 ? 0 : r;
            GameActive = r == 9 ? 0 : 1;
            // A quick start that has been used brings its own mission and side, which the scripted
            // menus must not overwrite.
            if (QuickStart.state != QUICKSTART_USED)
                SeriesLevel = 1;
            if (QuickStart.state != QUICKSTART_USED)
                Game.Side = script->side;
        };
        GameFlow.frontBriefing = [](int32_t) { MenuResult = 0; };
        // EndState 0 goes on with the series, so the handler also moves SeriesLevel on, and the
        // flow then picks the next level from it. -1 and 2 lead back to the menus and 3 leaves the
        // program.
        GameFlow.frontDebrief = [](int32_t) {
            EndState = static_cast<int16_t>(Take(script->debrief, 3));
            if (EndState == 0)
                ++SeriesLevel;
        };
        // Records the level and the mission number apart, because they differ: the quick start
        // test plays mission 7 on level 19.
        GameFlow.missionRun = [](int32_t level) {
            script->levels.push_back(level);
            script->missions.push_back(Game.Mission);
            Game.MissionResult = static_cast<uint8_t>(Take(script->results, 1));
        };
    }
    // Also called by tests that start over within one test, so it undoes SetUp but leaves folder_
    // and its files. Sprites are removed while the memory they may use is still open.
    void TearDown() override
    {
        GameFlow = saved_;
        script = nullptr;
        Sprite_RemoveAll();
        Mem_Close();
    }
    // Lays down a source for every mission the flow can stage in a single-player game: 2 sides by
    // 30 missions by 4 files, and 30 by 3 shared ones, 330 in all. Their contents do not matter to
    // the flow, only that they can be opened.
    void WriteSources()
    {
        folder_.Put("workarea/.keep", "");
        folder_.Put("fonts/lcd2.fnt", datawriters::SpriteBoxFont(8, 9));
        for (const char* side : {"human", "alien"})
            for (int32_t m = 1; m <= 30; ++m) {
                char name[64];
                for (const char* pattern : {"QJ_DATA/building/%s/build_%02d.txt", "QJ_DATA/olist/%s/olist_%02d.txt",
                                            "QJ_DATA/cost/%s/cost_%02d.txt", "QJ_DATA/ai/%s/ai_%02d.npl"}) {
                    std::snprintf(name, sizeof name, pattern, side, m);
                    folder_.Put(name, "x\n");
                }
                for (const char* pattern : {"QJ_DATA/cost/alien/aacost%02d.txt", "QJ_DATA/local/local_%02d.txt",
                                            "QJ_DATA/sliders/slide_%02d.txt"}) {
                    std::snprintf(name, sizeof name, pattern, m);
                    folder_.Put(name, "x\n");
                }
            }
    }
    // The data path has to be in every desktop.txt written here, since the sources lie under
    // QJ_DATA; a test passes only its extra lines.
    void Desktop(const std::string& extra) { folder_.Put("desktop.txt", "GAME_DATAPATH \\QJ_DATA\n" + extra); }

    test::DataFolder folder_;
    Script script_;
    GameFlowCalls saved_{};
    bool sourcesWritten_ = false;
};

TEST_F(FlowTest, OutcomesOfTheMenusDebriefingsAndMissions)
{
    struct Case {
        const char* name;
        std::vector<int32_t> menu, results, debrief;
        std::vector<int32_t> levels;
        int32_t menus;
    };
    // In the series row the first debriefing answers 0, so level 22 follows 17 with no second
    // visit to the menus; the second answers 3 and ends the program. Mission result 4 leaves
    // without asking for a debriefing.
    const Case cases[] = {
        {"leave from the menu", {1}, {}, {}, {}, 1},
        {"menus again, then leave", {3, 1}, {}, {}, {}, 2},
        {"debriefing back to the menus", {0, 1}, {1}, {-1}, {17}, 2},
        {"campaign over: back to the menus", {0, 1}, {1}, {2}, {17}, 2},
        {"debriefing leaves the program", {0}, {1}, {3}, {17}, 1},
        {"next mission of the series", {0}, {1, 2}, {0, 3}, {17, 22}, 1},
        {"quit the game in the mission", {0}, {4}, {}, {17}, 1},
        {"game left before the mission", {9}, {}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once, so each case first tears that down and then
        // builds a clean state.
        TearDown();
        SetUp();
        Desktop("");
        script_.menu.assign(c.menu.begin(), c.menu.end());
        script_.results.assign(c.results.begin(), c.results.end());
        script_.debrief.assign(c.debrief.begin(), c.debrief.end());
        Game_Begin();
        EXPECT_EQ(script_.levels, c.levels) << c.name;
        EXPECT_EQ(script_.menus, c.menus) << c.name;
    }
}

TEST_F(FlowTest, AnAlienQuickStartPlaysItsMissionsLevelAndEndsInsteadOfReturningToTheMenus)
{
    Desktop("");
    QuickStart = {QUICKSTART_REQUESTED, 1, 7};
    // The second 0 would start another game if the debriefing's -1 led back to the menus. One menu
    // visit and one level played show that a quick start ends there.
    script_.menu = {0, 0};
    script_.debrief = {-1};
    Game_Begin();
    EXPECT_EQ(script_.levels, std::vector<int32_t>{19});
    EXPECT_EQ(script_.missions, std::vector<int32_t>{7});
    EXPECT_EQ(script_.menus, 1);
}

TEST_F(FlowTest, IntroOffPlaysTheWorkFolderAsItStands)
{
    Desktop("INTRO OFF 4\n");
    // The second number becomes the difficulty and the third the first resource, which shows that
    // local.txt was read from the work folder and not replaced by a staged one.
    folder_.Put("workarea/local.txt", "HRESOURCE 1 2 3000 4000 5 6\n");
    Game_Begin();
    EXPECT_EQ(script_.levels, std::vector<int32_t>{4});
    EXPECT_EQ(script_.menus, 0);
    EXPECT_EQ(Game.Difficulty, 2);
    EXPECT_EQ(Game.Resources[0], 3000);
    EXPECT_EQ(ChosenSide, 99);
    // Nothing was staged.
    EXPECT_TRUE(folder_.Get("workarea/olist.txt").empty());
}

// A mission started by INTRO OFF shows its verdict on the debriefing before the
// program ends; a mission the player left, or a switched-off debriefing, ends at once.
TEST_F(FlowTest, IntroOffDebriefsAWonOrLostMission)
{
    struct Case {
        const char* name;
        int32_t result;
        const char* desktop;
        int32_t playback;
        bool debriefed;
    };
    // Results 1 and 2 are a won and a lost mission, 3 and 4 the two ways of quitting. Only the
    // first two rows expect a debriefing; the last two take it away by desktop.txt and by a
    // running replay.
    static constexpr Case kCases[] = {
        {"Won", 1, "", 0, true},
        {"Lost", 2, "", 0, true},
        {"QuitToTheMenu", 3, "", 0, false},
        {"QuitTheGame", 4, "", 0, false},
        {"DebriefingOff", 1, "MISSION_DEBRIEF OFF\n", 0, false},
        {"ReplayEndsWithItsMission", 2, "", 1, false},
    };
    // Static because the handler below captures nothing; it therefore outlives a case and is
    // cleared for each one.
    static std::vector<int32_t> debriefed;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        debriefed.clear();
        Desktop(std::string("INTRO OFF 4\n") + c.desktop);
        script_.results = {c.result};
        GameFlow.frontDebrief = [](int32_t level) {
            debriefed.push_back(level);
            // 0 would go on to the next mission in a game from the menus. Here the levels must
            // still be just 4, so the program ends whatever the debriefing says.
            EndState = 0;
        };
        // SetUp does not reset this, so it is set after SetUp and put back to 0 right after the
        // run.
        PlaybackOn = c.playback;
        Game_Begin();
        PlaybackOn = 0;
        EXPECT_EQ(script_.levels, std::vector<int32_t>{4});
        EXPECT_EQ(script_.menus, 0);
        EXPECT_EQ(debriefed, c.debriefed ? std::vector<int32_t>{4} : std::vector<int32_t>{});
    }
}

// The score runs over the missions of a series and starts afresh with the next game.
TEST_F(FlowTest, EachGameFromTheMenusStartsItsScoreAfresh)
{
    Desktop("");
    // Left over from an earlier game: the first debriefing must see 0, not 999. It then adds 100
    // and goes on, so the second mission sees 100; after the return to the menus the new game sees
    // 0 again.
    BattleSummary.missionScore = 999;
    script_.menu = {0, 0, 1};
    script_.results = {1, 1, 1};
    static std::vector<int32_t> seen;
    seen.clear();
    GameFlow.frontDebrief = [](int32_t) {
        seen.push_back(BattleSummary.missionScore);
        BattleSummary.missionScore += 100;
        // The first game goes on once, then each game goes back to the menus.
        EndState = seen.size() == 1 ? 0 : -1;
        if (EndState == 0)
            ++SeriesLevel;
    };
    Game_Begin();
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 100, 0}));
    BattleSummary = BattleSummaryRecord{};
}

// A mission save loaded in the menus brings its score into the game.
TEST_F(FlowTest, ALoadedSaveKeepsItsScore)
{
    Desktop("");
    script_.menu = {0, 1};
    script_.results = {1};
    // Replaces the scripted menus to act as a loaded save: the first visit sets the loading mark
    // and a score and starts the game, the second leaves. The flow must see the mark and skip its
    // clearing of the score.
    GameFlow.introRun = [] {
        MenuResult = script->menus++ ? 1 : 0;
        GameActive = 1;
        MenuState.loading = true;
        BattleSummary.missionScore = 2500;
    };
    static int32_t debriefed = -1;
    GameFlow.frontDebrief = [](int32_t) {
        debriefed = BattleSummary.missionScore;
        EndState = -1;
    };
    Game_Begin();
    EXPECT_EQ(debriefed, 2500);
    // Neither SetUp nor TearDown touches these two, so the test clears them for those that follow.
    MenuState.loading = false;
    BattleSummary = BattleSummaryRecord{};
}

// The series is as long as desktop.txt says (QJ_LEVELS), 26 missions in a network game,
// and 15 at most on easy.
TEST_F(FlowTest, TheSeriesLengthFollowsTheSetTheDifficultyAndTheNetwork)
{
    struct Case {
        uint8_t difficulty, mode;
        int32_t network, count;
        int32_t limit = 30;
    };
    // Easy, difficulty 1, takes the smaller of 15 and the limit: 15 of 30, but 3 of 3. Above easy
    // a network game has 26 missions even when the limit is 3, while an easy one stays at 15.
    for (const Case c : {Case{1, 0, 0, 15}, Case{2, 0, 0, 30}, Case{1, 0, 1, 15}, Case{3, 0, 1, 26},
                         Case{1, 0, 0, 3, 3}, Case{2, 0, 0, 3, 3}, Case{3, 0, 1, 26, 3}}) {
        TearDown();
        SetUp();
        Desktop("MISSION_BRIEF OFF\n");
        MissionLimit = c.limit;   // as start-up reads it from QJ_LEVELS
        // A copy the handler can reach without capturing anything.
        static Case now;
        now = c;
        // One game of the difficulty, then leave.
        GameFlow.introRun = [] {
            MenuResult = script->menus++ ? 1 : 0;
            GameActive = 1;
            Game.Difficulty = now.difficulty;
            Game.NetworkOn = now.network;
        };
        GameFlow.frontDebrief = [](int32_t) { EndState = 3; };
        // A network game stages from files of its own, which WriteSources does not lay down.
        for (const char* p : {"QJ_DATA/building/netbuild/netbuild.txt", "QJ_DATA/olist/network/olist_01.txt",
                              "QJ_DATA/cost/netcost/cost_01.txt", "QJ_DATA/cost/netcost/aacost01.txt",
                              "QJ_DATA/netlocal/local_01.txt", "QJ_DATA/ai/network/nethuman.npl",
                              "QJ_DATA/sliders/netslide.txt"})
            folder_.Put(p, "x\n");
        Game_Begin();
        EXPECT_EQ(MissionCount, c.count) << int{c.difficulty} << " network " << c.network << " of " << c.limit;
        EXPECT_EQ(script_.levels.size(), 1u);
    }
}

TEST_F(FlowTest, TheHumanTransitionNeedsTheGlobePictureAndTheDesktopFlic)
{
    Portal_Init();
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
    // Each check runs in a child process and stops at the first missing file. The picture is put
    // down between the two, so the second run gets past it and fails on the flic. The dots in the
    // patterns stand for whatever separates the folders.
    EXPECT_EXIT(Intro_HumanDesktop(), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( sats.bitmaps.scre001.pcx \\) FILE");
    folder_.Put("sats/bitmaps/scre001.pcx", datawriters::PcxImage(4, 4, 3, std::vector<uint8_t>(4 * 3 * 4, 100)));
    EXPECT_EXIT(Intro_HumanDesktop(), ::testing::ExitedWithCode(1), "qj_flic.huscreen.flh has not been found");
    Portal_DestroyAll();
}

TEST(AreaOrder, AreasOneToTwentyEightGetEverySlotOnceAndTheLastTwoAreFixed)
{
    for (int32_t seed = 0; seed < 20; ++seed) {
        Rand_SetIndex(seed, 0);
        Game_ShuffleAreaOrder();
        // Sorting a copy of the first 28 entries must give 0 to 27, which proves that each slot
        // occurs exactly once. The fixed last two are 1 and 2, so those slots occur a second time
        // in the full list.
        std::vector<int32_t> first(AreaOrder.begin(), AreaOrder.begin() + 28);
        std::sort(first.begin(), first.end());
        for (int32_t i = 0; i < 28; ++i)
            ASSERT_EQ(first[static_cast<size_t>(i)], i) << "seed " << seed;
        EXPECT_EQ(AreaOrder[28], 1);
        EXPECT_EQ(AreaOrder[29], 2);
    }
}

TEST(CampaignMission, SatellitesHourSulphurAndMoney)
{
    struct Sat {
        uint8_t kind;
        int32_t speed;
        int16_t area;
    };
    struct Case {
        const char* name;
        std::vector<Sat> satellites;
        int32_t hour;
        uint8_t sulphur;
        uint32_t side;
        int32_t silicon;
        int32_t zoom, timeLimit, daylight, night, mapClear, money;
    };
    // Only satellites over area index 4 count. A weather satellite permits zoom; a laser sets the
    // time limit, 1800 at speed 15 and 360 at 95, with -1 for no limit at 100. Hours 0, 3 and 5
    // are night with levels 70, 90 and 110, and 6 is day. Sulphur 69 leaves the map clear, 70 does
    // not. A human gets the area's funds, an alien money by silicon: 130 gives 30000 and 65 half
    // of it.
    const Case cases[] = {
        {"no satellites", {}, 6, 80, 1, 0, 0, -1, 1, 0, 0, 12345},
        {"weather zoom and laser speed 95", {{SAT_WEATHER, 20, 4}, {SAT_LASER, 95, 4}, {SAT_LASER, 10, 4}}, 0, 69, 1, 0,
         1, 360, 0, 70, 1, 12345},
        {"geological satellite: nothing", {{SAT_GEOLOGICAL, 20, 4}}, 8, 69, 1, 0, 0, -1, 1, 0, 1, 12345},
        {"laser speed 100: no limit", {{SAT_LASER, 100, 4}}, 3, 70, 1, 0, 0, -1, 0, 90, 0, 12345},
        {"laser 15; another area's zoom", {{SAT_WEATHER, 20, 3}, {SAT_LASER, 15, 4}}, 5, 0, 1, 0, 0, 1800, 0, 110, 1,
         12345},
        {"alien silicon", {}, 12, 80, 2, 65, 0, -1, 1, 0, 0, 15000},
        {"full silicon", {}, 23, 80, 2, 130, 0, -1, 1, 0, 0, 30000},
    };
    for (const Case& c : cases) {
        Game = GameRecord{};
        Game.Side = c.side;
        // CurrentArea counts from 1 while the arrays and a satellite's Area count from 0, so area
        // 5 is index 4 everywhere below.
        CurrentArea = 5;
        CampaignAreas[4].Funds = 12345;
        AreaGlobeX[4] = 260;   // sulphur cell row 4, column 10
        AreaGlobeY[4] = 110;
        SulphurGrid = {};
        SulphurGrid.Cells[4][10].Level = c.sulphur;
        CampaignSatelliteCount = static_cast<int32_t>(c.satellites.size());
        for (size_t i = 0; i < c.satellites.size(); ++i) {
            CampaignSatellites[i] = {};
            CampaignSatellites[i].Kind = c.satellites[i].kind;
            CampaignSatellites[i].Speed = c.satellites[i].speed;
            CampaignSatellites[i].Area = c.satellites[i].area;
        }
        CampaignClock.Hours = c.hour;
        AlienSiliconStock = c.silicon;
        Game_CampaignMissionSetup();
        EXPECT_EQ(Game.ZoomPermit, c.zoom) << c.name;
        EXPECT_EQ(Game.TimeLimit, c.timeLimit) << c.name;
        EXPECT_EQ(Game.Daylight, c.daylight) << c.name;
        // By day the table's night level is only a filler and is not compared.
        if (!c.daylight) {
            EXPECT_EQ(Game.NightLevel, c.night) << c.name;
        }
        EXPECT_EQ(Game.MapClear, c.mapClear) << c.name;
        EXPECT_EQ(Game.Resources[1], c.money) << c.name;
        EXPECT_EQ(Game.StartResources[0], c.money) << c.name;
    }
    // These globals outlive the test, so the clock and the satellite count are cleared for later
    // ones.
    CampaignClock = {};
    CampaignSatelliteCount = 0;
}

TEST(CampaignMission, SideBuildingsAreTheClassThreeObjectsOfTheSide)
{
    CampaignAvail.fill(0);
    CampaignPrices.kind.fill(0);
    // One object for each reason: Barracks is class 3 and human, so it is marked; HPower is human
    // but class 2; AGen is class 3 but belongs to the other side.
    CampaignPrices.kind[static_cast<size_t>(Campaign_FindObject("Barracks", 1))] = 3;
    CampaignPrices.kind[static_cast<size_t>(Campaign_FindObject("HPower", 1))] = 2;
    CampaignPrices.kind[static_cast<size_t>(Campaign_FindObject("AGen", 2))] = 3;
    Campaign_MarkSideBuildings(1);
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("Barracks", 1))], 1);
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("HPower", 1))], 0);
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("AGen", 2))], 0);
}

}  // namespace
