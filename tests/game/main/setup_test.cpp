// The order of the mission's set-up, the view clamp, the mission clock and the laser
// satellite's sweep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/desktoppointer.h"
#include "game/shared/sweep.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/terain/terrain.h"
#include "tests/support/datafolder.h"
#include "tests/support/discfault.h"
#include "tests/support/filerights.h"
#include "tests/support/playerinput.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"

namespace {

// One run of the set-up plan: the game state it is built from and the full list of step names
// expected in order. An alien mission is side 2 and a night mission has daylight 0.
struct PlanCase {
    const char* name;
    uint32_t side;
    int32_t daylight;
    int32_t mapClear;
    int32_t network;
    std::vector<std::string> expect;
};

// The plan depends on globals alone, so each case differs only in the fields copied into Game and
// DesktopSide.
class SetupPlan : public ::testing::TestWithParam<PlanCase> {};

// Only the names of the steps are compared; no step is run here. The comparison is EXPECT_EQ and
// not ASSERT_EQ, so the globals are put back to a human day mission even after a mismatch, and
// later tests do not inherit a night, alien or network game.
TEST_P(SetupPlan, StepsInOrder)
{
    const PlanCase& c = GetParam();
    Game.Side = c.side;
    DesktopSide = static_cast<int32_t>(c.side);
    Game.Daylight = c.daylight;
    Game.MapClear = c.mapClear;
    Game.NetworkOn = c.network;
    EXPECT_EQ(Mission_SetupPlan(), c.expect);
    Game.Side = 1;
    DesktopSide = 1;
    Game.Daylight = 1;
    Game.MapClear = 0;
    Game.NetworkOn = 0;
}

// The base list for a human mission by day, outside a network game. The network case is derived
// from it through With, so a step added here reaches that case too, while the night list below is
// written out in full and must be changed by hand.
const std::vector<std::string> kDayHuman = {
    "work folder",
    "guard loading",
    "mission clock",
    "Mission_ResetState",
    "Desktop_CreatePortals",
    "Route_Init",
    "Mission_Init",
    "Mission_Init: fonts",
    "Mission_Init: hDesktop",
    "Mission_Init: desktop.txt",
    "Mission_Init: desktop picture",
    "Mission_Init: desktop art",
    "Mission_Init: sweep sprites",
    "Mission_Init: loading flic",
    "Mission_Init: cut desktop",
    "Mission_Init: Terrain_LoadMap",
    "Bind_Load",
    "show BackScreen",
    "Brief_Init",
    "Cost_Load",
    "AbilityCosts_Load",
    "clouds and rings",
    "Object_InitLevel",
    "shade and latches",
    "palettes",
    "Mission_ComputeWorth",
    "start view",
    "release guard",
    "panels and pointers",
    "dialog sprites",
    "Brief_LaunchScreen",
    "input recording",
    "CD",
    "Power_UpdateAll",
    "Mission_PlayStartFlic",
};

// At night the desktop art comes after the darkening, the alien desktop prints the
// demo's name, and a clear map uncovers the clouds.
const std::vector<std::string> kNightAlienClear = {
    "work folder",
    "guard loading",
    "mission clock",
    "Mission_ResetState",
    "Desktop_CreatePortals",
    "Route_Init",
    "Mission_Init",
    "Mission_Init: fonts",
    "Mission_Init: hDesktop",
    "Mission_Init: desktop.txt",
    "Mission_Init: desktop picture",
    "Mission_Init: sweep sprites",
    "Mission_Init: demo text",
    "Mission_Init: loading flic",
    "Mission_Init: cut desktop",
    "Mission_Init: Terrain_LoadMap",
    "Bind_Load",
    "show BackScreen",
    "Brief_Init",
    "Game.Virtual 0 at night",
    "Cost_Load",
    "AbilityCosts_Load",
    "clouds and rings",
    "Object_InitLevel",
    "Cloud_Reveal",
    "shade and latches",
    "palettes",
    "Mission_ComputeWorth",
    "start view",
    "release guard",
    "night",
    "panels and pointers",
    "dialog sprites",
    "Brief_LaunchScreen",
    "input recording",
    "CD",
    "Power_UpdateAll",
};

// Returns a copy of the plan with one step put right behind the first step named by after. If no
// step has that name the plan comes back unchanged, so a misspelt name shows up as a mismatch in
// the test and not as an error here.
std::vector<std::string> With(std::vector<std::string> plan, const std::string& after, const std::string& step)
{
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i] == after) {
            // The insertion invalidates positions in the vector and moves the later steps up by
            // one, which is harmless because the loop ends right after it.
            plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(i) + 1, step);
            break;
        }
    return plan;
}

// The nested calls work from the inside out, and a later one may anchor on a step an earlier one
// added: "Game.Virtual 0" goes behind "guard loading", then "GameNet_ExchangeSetup" behind that,
// so both stand before "mission clock". Swapping these two calls would lose the exchange step,
// since its anchor would not exist yet.
INSTANTIATE_TEST_SUITE_P(
    Golden, SetupPlan,
    ::testing::Values(PlanCase{"DayHuman", 1, 1, 0, 0, kDayHuman},
                      PlanCase{"NightAlienClearMap", 2, 0, 1, 0, kNightAlienClear},
                      PlanCase{"NetworkTakesTheLocalSlot", 1, 1, 0, 1,
                               With(With(With(With(With(kDayHuman, "guard loading", "Game.Virtual 0"),
                                                        "Game.Virtual 0", "GameNet_ExchangeSetup"),
                                                   "Bind_Load", "local slot"),
                                              "start view", "wait for other players"),
                                    "Power_UpdateAll", "Power_CentreOnPlant")}),
    test::CaseName{});

// ---- clamp

struct CentreClampCase {
    const char* name;
    // A cell is 64 units wide in the expected values, so 100 cells make a map of 6400 units.
    int32_t cells;      // map width and height in cells
    // When 1, the same cell count covers half the distance: 100 cells make 3200 units.
    int32_t smallCells;
    int32_t zoom;
    // Used for both x and z, as the map in these cases is square.
    int32_t in;
    int32_t expect;
};

// The centre of the view has to stay a margin away from the map's edges, and the margin grows with
// the zoom: 288 units at zoom 0 and 960 at zoom 2.
class ViewCentreClamp : public ::testing::TestWithParam<CentreClampCase> {};

TEST_P(ViewCentreClamp, CentreKeepsItsMargin)
{
    const CentreClampCase& c = GetParam();
    TerrainMap.BlockMapWidth = TerrainMap.BlockMapHeight = c.cells;
    Game.SmallCells = c.smallCells;
    int32_t x = c.in, z = c.in;
    // Both coordinates are changed in place, so the inputs are copied into locals first and the
    // case itself stays as it was.
    View_ClampCentre(&x, &z, c.zoom);
    EXPECT_EQ(x, c.expect);
    EXPECT_EQ(z, c.expect);
    Game.SmallCells = 0;
}

// At zoom 2 a centre at 0 is moved to 960, and one at 99999 to 6400 - 960 = 5440. With 8 cells at
// zoom 0 the near limit is 288 but the far one is 512 - 288 = 224; the answer 224 shows that the
// far limit is applied last.
INSTANTIATE_TEST_SUITE_P(Table, ViewCentreClamp,
                         ::testing::Values(CentreClampCase{"ZoomTwoWestEdge", 100, 0, 2, 0, 960},
                                           CentreClampCase{"ZoomTwoEastEdge", 100, 0, 2, 99999, 6400 - 960},
                                           CentreClampCase{"ZoomZeroInside", 100, 0, 0, 1000, 1000},
                                           CentreClampCase{"SmallCellsHalveTheMap", 100, 1, 0, 99999, 3200 - 288},
                                           // Smaller than the view: the far edge wins.
                                           CentreClampCase{"MapSmallerThanTheView", 8, 0, 0, 0, 512 - 288},
                                           CentreClampCase{"MapSmallerAtZoomTwo", 20, 0, 2, 5000, 1280 - 960}),
                         test::CaseName{});

// ---- set-up helpers

TEST(MissionSetup, ClearMapUncoversAroundTheMiddle)
{
    // The sizes are in cells, and the rectangle is a centre with half its width and height. With
    // small cells the centre fits (w / 2 - 1) / 2 in whole numbers: 64 gives 31 / 2 = 15 and 66
    // gives 32 / 2 = 16, while the half width is w / 4 = 16 for both. The 66 by 42 case is there
    // to catch a plain w / 4 used for the centre.
    struct Case { int32_t w, h; bool small; CloudRect expect; };
    for (const Case& c : {Case{64, 40, false, {32, 20, 32, 20}}, Case{64, 40, true, {15, 9, 16, 10}},
                          Case{66, 42, true, {16, 10, 16, 10}}}) {
        const CloudRect r = Mission_ClearMapRect(c.w, c.h, c.small);
        EXPECT_EQ(r.cx, c.expect.cx) << c.w;
        EXPECT_EQ(r.cz, c.expect.cz) << c.h;
        EXPECT_EQ(r.hw, c.expect.hw);
        EXPECT_EQ(r.hh, c.expect.hh);
    }
}

// The names come in a fixed order, as the loader relies on the index: abort, sell, build, yes, no,
// quit. The first argument is the side, the second the language number.
TEST(MissionSetup, DialogSpritesFollowSideAndLanguage)
{
    const auto english = Mission_DialogSpriteNames(1, 0);
    EXPECT_EQ(english[0], "desktop\\human\\habort");
    EXPECT_EQ(english[2], "desktop\\human\\hbuild");
    EXPECT_EQ(english[3], "sats\\sprites\\hdiabuty");
    const auto spanish = Mission_DialogSpriteNames(1, 3);
    // For Spanish the build button has a different ending as well as the extra letter, so its name
    // cannot be made by adding the language letter alone. The yes and no names carry no language
    // letter.
    EXPECT_EQ(spanish[2], "desktop\\human\\hsbuildu");
    EXPECT_EQ(spanish[4], "sats\\sprites\\hdiabutn");
    const auto german = Mission_DialogSpriteNames(2, 2);
    EXPECT_EQ(german[1], "desktop\\alien\\agsell");
    // An empty name stands for a sprite this side does not have; the array keeps its length, so
    // the quit button stays at index 5 for both sides.
    EXPECT_EQ(german[2], "");   // the alien desktop has no build, yes or no
    EXPECT_EQ(german[4], "");
    EXPECT_EQ(Mission_DialogSpriteNames(2, 4)[5], "desktop\\alien\\aiquit");
}

// The clock holds seconds, minutes and hours in that order and moves on only when the frame count
// is a multiple of six.
TEST(MissionClock, SecondEverySixFramesWrappingAtAHundredHours)
{
    MissionClock = {};
    // 360 frames make 60 seconds, which carry into one minute and leave the seconds at 0. The loop
    // starts at frame 1, so exactly 60 multiples of six are met.
    for (int32_t f = 1; f <= 6 * 60; ++f) {
        Game.FrameCount = f;
        MissionClock_Tick();
    }
    EXPECT_EQ(MissionClock, (std::array<int32_t, 3>{0, 1, 0}));
    // The last second before the wrap: one more tick carries through all three fields, and the
    // hours go from 99 to 0.
    MissionClock = {59, 59, 99};
    Game.FrameCount = 6;
    MissionClock_Tick();
    EXPECT_EQ(MissionClock, (std::array<int32_t, 3>{0, 0, 0}));
    // Frame 7 is no multiple of six, so the seconds must stay where they are.
    Game.FrameCount = 7;
    MissionClock_Tick();
    EXPECT_EQ(MissionClock[0], 0);
    Game.FrameCount = 0;
}

// ---- sweep

class Sweep : public ::testing::Test {
protected:
    // Sweep state lives in globals shared with the rest of the game, so each test starts from
    // fresh records. The map width matters because the satellite's pass ends at the east edge: 64
    // cells of 64 units put it at 4096.
    void SetUp() override
    {
        Game_ProvideCalls();
        MissionModes = MissionModesRecord{};
        Game.Side = 1;
        TerrainMap.BlockMapWidth = 64;
        ViewState = ViewStateRecord{};
        MouseButtons = 0;
        PointerState = PointerStateRecord{};
    }
    void TearDown() override { MissionModes = MissionModesRecord{}; }
};

// Requests beyond ten are dropped, and a waiting sweep is taken from the queue only when the side
// is human and no sweep is active.
TEST_F(Sweep, QueueHoldsTenAndStartsOnlyWhenIdleOnTheHumanSide)
{
    // The eleventh request finds the queue full and changes nothing, so the count stays at 10.
    for (int32_t i = 0; i < 11; ++i)
        SatsQ_Add();
    EXPECT_EQ(MissionModes.SatsQueue, 10);
    Game.Side = 2;
    Sweep_StartFromQueue();
    EXPECT_EQ(MissionModes.SatSweepActive, 0);
    Game.Side = 1;
    Sweep_StartFromQueue();
    EXPECT_EQ(MissionModes.SatSweepActive, 1);
    EXPECT_EQ(ViewState.zoom, 2);
    Sweep_StartFromQueue();   // one runs: nothing more is taken
    // Ten waiting less the one that started. A second start that took from the queue while the
    // first still ran would leave 8.
    EXPECT_EQ(MissionModes.SatsQueue, 9);
}

// The limit is compared for equality, so a sweep starts on frame 100 alone and neither before nor
// after it. A limit of -1 means there is none, and it must not fire even when the frame count is
// -1 too.
TEST_F(Sweep, TimeLimitFiresOnItsFrameOnly)
{
    struct Case { int32_t limit, frame, expect; };
    for (const Case c : {Case{100, 99, 0}, Case{100, 100, 1}, Case{100, 101, 0}, Case{-1, -1, 0}}) {
        // Cleared for each case, or the sweep started by the frame 100 case would still be active
        // in the ones after it.
        MissionModes.SatSweepActive = 0;
        Game.TimeLimit = c.limit;
        Game.FrameCount = c.frame;
        Mission_CheckTimeLimit();
        EXPECT_EQ(MissionModes.SatSweepActive, c.expect) << c.limit << " " << c.frame;
    }
    // Puts the limit back to none, so that no later test starts a sweep by reaching frame 100.
    Game.TimeLimit = -1;
    Game.FrameCount = 0;
}

// The warmth moves by one for each drawn frame, up while the button is held and down once it is
// let go, and stays within 0 and 2.
TEST_F(Sweep, BeamWarmsUpAndCoolsDownOverTwoFrames)
{
    MissionModes.SatSweepActive = 1;
    MouseButtons = 1;
    std::vector<int32_t> warm;
    for (int32_t i = 0; i < 4; ++i) {
        Sweep_DrawAndMove();
        warm.push_back(MissionModes.LaserWarm);
    }
    // The first frame reaches 1 and the second 2; the third and fourth show that holding the
    // button longer does not go past 2.
    EXPECT_EQ(warm, (std::vector<int32_t>{1, 2, 2, 2}));
    EXPECT_EQ(MissionModes.BeamFrame, 2);
    EXPECT_EQ(PointerState.beamFrame, 4) << "the pointer's beam moved on with each beam frame";
    EXPECT_EQ(MissionModes.LaserFireMode, 1) << "the pointer shows the beam while the satellite passes";
    MouseButtons = 0;
    Sweep_DrawAndMove();
    EXPECT_EQ(MissionModes.LaserWarm, 1);
    // The beam's own animation goes back to 0 on the first frame after the button is let go,
    // although the warmth still stands at 1.
    EXPECT_EQ(MissionModes.BeamFrame, 0);
    Sweep_DrawAndMove();
    EXPECT_EQ(MissionModes.LaserWarm, 0);
    // Six calls were made in all, four with the button down and two with it up. Each moves the
    // satellite ten units from 90, so it ends at 150 whether it fires or not.
    EXPECT_EQ(MissionModes.SweepX, 90 + 6 * 10);
}

TEST_F(Sweep, PassingTheEastEdgeEndsAtZoomZero)
{
    MissionModes.SatSweepActive = 1;
    ViewState.zoom = 2;
    // Five units short of the edge at 4096, so a single move of ten carries the satellite to 4101
    // and past it.
    MissionModes.SweepX = 64 * 64 - 5;
    Sweep_DrawAndMove();
    EXPECT_EQ(MissionModes.SatSweepActive, 0);
    // The end of a pass puts the position back to 200, so the satellite does not stay beyond the
    // edge. The zoom and the pointer's beam mode are put back as well.
    EXPECT_EQ(MissionModes.SweepX, 200);
    EXPECT_EQ(ViewState.zoom, 0);
    EXPECT_EQ(MissionModes.LaserFireMode, 0);
}

}  // namespace

#include "game/main/bind.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"

namespace {

// Covers what a bind line may look like: case does not matter, a line starting with # is skipped,
// and a line of another kind such as SCALE is passed over. A refused line leaves its slot on its
// default key.
TEST(KeyBindings, BindLinesRebindAndOthersAreIgnored)
{
    test::DataFolder folder;
    folder.Put("desktop.txt",
               "# bind HUNT key 1\n"
               "BIND hunt KEY 30\n"
               "bind REPAIR key 50\n"
               "bind REPAIR key 51\n"          // the later line wins
               "bind LEVEL_UP key 5\n"         // not bindable
               "bind SELL key 999\n"           // no such scan code
               "SCALE 2\n");
    Bind_Load();
    EXPECT_EQ(KeyBindings[BIND_HUNT], 30);
    // PATROL was not rebound; 30 is its default. Binding a key that another slot already uses is
    // allowed and does not clear that other slot.
    EXPECT_EQ(KeyBindings[BIND_PATROL], 30);   // both now act on A
    EXPECT_EQ(KeyBindings[BIND_REPAIR], 51);
    EXPECT_EQ(KeyBindings[BIND_LEVEL_UP], 78);
    EXPECT_EQ(KeyBindings[BIND_SELL], 31);
    EXPECT_EQ(KeyBindings[BIND_REPEAT_COMMAND], 38);
    EXPECT_EQ(Bind_CommandIndex("repeat_command"), BIND_REPEAT_COMMAND);
    // LEVEL_UP has a slot and a default key but no word that can be bound, so the lookup gives -1
    // and the bind line above leaves its key at 78.
    EXPECT_EQ(Bind_CommandIndex("level_up"), -1);
}

// With nothing rebound, every slot has its own key, and its word names that slot.
TEST(KeyBindings, EachSlotStartsOnItsOwnKey)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", "# nothing rebound\n");
    // The table is global, and the test above leaves HUNT on 30 when both run in one process. The
    // 35 expected here thus also shows that each load starts again from the defaults.
    Bind_Load();
    struct Slot {
        const char* word;   // "" not bindable
        int32_t scan;
    };
    // The rows stand in the order of the slots, as the row number is compared with the index found
    // for its word. The last two have keys but no word.
    const Slot slots[kKeyBindings] = {
        {"HUNT", 35},       {"SEEK", 32},     {"RAMPAGE", 19},     {"GUARD", 34},    {"ESCORT", 18},
        {"PATROL", 30},     {"INFORMATION", 23}, {"REPAIR", 48},   {"SELL", 31},     {"DESELECT", 211},
        {"VIEWPORT1", 201}, {"VIEWPORT2", 209}, {"REPEAT_COMMAND", 38}, {"", 78},    {"", 74},
    };
    for (int32_t i = 0; i < kKeyBindings; ++i) {
        const Slot& s = slots[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(KeyBindings[static_cast<size_t>(i)], s.scan);
        if (s.word[0] != '\0') {
            EXPECT_EQ(Bind_CommandIndex(s.word), i);
        }
    }
}

// A joypad line is not skipped like other unusable lines: it ends the program. The number in the
// message counts every line of the file, comments included, so the third line is named as 3.
TEST(KeyBindingsDeathTest, AJoypadLineIsFatalAndNamesItsLine)
{
    // In this style the child process runs the test again from its start, so it writes its own
    // desktop.txt before it reaches Bind_Load.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::DataFolder folder;
    folder.Put("desktop.txt", "SCALE 1\n# x\nbind HUNT joy 3\n");
    EXPECT_DEATH(Bind_Load(), "line 3 .*Joypad assignment 'bind HUNT joy 3' is illegal");
}

}  // namespace

#include "game/shared/brief.h"

namespace {

// Only a mission with neither the network flag nor game mode 1 is left waiting for its briefing.
// The portal is stored in all three cases, even when the briefing is already marked as done.
TEST(Briefing, NetworkAndCampaignMissionsHaveNone)
{
    struct Case { int32_t network; uint8_t mode; uint8_t done; };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}}) {
        Game.NetworkOn = c.network;
        Game.GameMode = c.mode;
        Brief_Init(7);
        // The mode is turned into an int for the message, as a uint8_t would be printed as a
        // character.
        EXPECT_EQ(BriefingDone, c.done) << c.network << " " << int{c.mode};
        EXPECT_EQ(BriefingPortal, 7);
        // The launch screen is called only for the cases where it must return at once; the first
        // case would show the briefing.
        if (c.done) {
            EXPECT_EQ(Brief_LaunchScreen(), 0);   // nothing shown, nothing waited for
        }
    }
    Game.NetworkOn = 0;
    Game.GameMode = 0;
}

// The shade falls by 2 a step from 128 to 0 at step 64, then rises again, and repeats every 128
// steps: step 127 gives (127 - 64) * 2 = 126 and step 128 is back at 128.
TEST(Briefing, ButtonPulsesBetween128AndZero)
{
    EXPECT_EQ(Brief_PulseShade(0), 128);
    EXPECT_EQ(Brief_PulseShade(1), 126);
    EXPECT_EQ(Brief_PulseShade(64), 0);
    EXPECT_EQ(Brief_PulseShade(127), 126);
    EXPECT_EQ(Brief_PulseShade(128), 128);
}

}  // namespace

#include <filesystem>

#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "engine/file/file.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/art.h"
#include "game/misc/pointers.h"
#include "game/object/level.h"
#include "game/terain/terrain.h"
#include "tools/gendata/dataset.h"
#include "tests/game/main/desktoptest.h"
#include "tests/game/main/handlestest.h"

namespace {

// The set-up's own files come from the generated data set.
class GeneratedData : public ::testing::Test {
protected:
    // Opens the engine on a freshly written data set. The library and the memory must be there
    // before the steps load anything. An ASSERT that fails here keeps the test body from running.
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_TRUE(test::WriteGeneratedSet(folder_.Root()));
        ASSERT_EQ(YRL_OpenLibrary((folder_.Root() / "QJ_DATA.WAD").c_str(), 1) != nullptr, true);
        ASSERT_NE(Mem_Init(1 << 24), nullptr);
        System_Init(0);
        // The whole record is cleared first and the flic path set after it; the other way round
        // the path would be lost.
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
    }
    void TearDown() override
    {
        // Closes in the reverse order of SetUp, the system before the memory. The handles kept in
        // globals outlive both, so they are forgotten afterwards and the next test cannot take an
        // old handle for a loaded one.
        System_Close(0);
        Mem_Close();
        handlestest::ForgetClosedSystems();
        Game.Side = 1;
    }
    // Runs one step found by its name, so a test can load a single part without going through the
    // whole set-up.
    static void Run(std::span<const MissionStep> steps, const std::string& name) { desktoptest::RunStep(steps, name); }
    test::DataFolder folder_;
};

// Runs the loading steps for both sides in turn. The handles start at 0, so a check for 0 or more
// tells that something was loaded, and the last index of a group is looked at where there are
// several.
TEST_F(GeneratedData, FontsSweepSpritesAndLoadingFlicLoadForBothSides)
{
    for (uint32_t side : {1u, 2u}) {
        Game.Side = side;
        DesktopSide = static_cast<int32_t>(side);
        Run(Mission_InitSteps(), "fonts");
        EXPECT_EQ(Text_CurrentFont, MissionFonts.system);
        EXPECT_GE(MissionFonts.lcd2, 0);
        // Two characters measure 16, which depends on the system font being the current one, as
        // checked above.
        EXPECT_EQ(Text_StringWidth("AB"), 16);
        Run(Mission_InitSteps(), "sweep sprites");
        EXPECT_GE(MissionSprites.satellite[15], 0);
        EXPECT_GE(MissionSprites.beam[4], 0);
        Run(Mission_InitSteps(), "loading flic");
        EXPECT_GE(LoadFlic, 0);
        EXPECT_EQ(Portal_GetInfo(LoadFlicPortal)->width, Mission_LoadFlicPlace(static_cast<int32_t>(side)).width);
        Run(Mission_SetupSteps(), "palettes");
        EXPECT_GE(MissionSprites.palettes[2], 0);
        Run(Mission_SetupSteps(), "dialog sprites");
        EXPECT_GE(MissionSprites.quit, 0);
        // Only the human desktop has a build button, so for side 2 the handle must stay negative.
        // Human runs first, which also shows that its handle does not linger into the alien round.
        EXPECT_EQ(MissionSprites.build >= 0, side == 1);
        // Each round opens its own flic and portal, so they are closed here before the next round
        // overwrites the handles.
        Flic_Close(LoadFlic);
        Portal_Destroy(LoadFlicPortal);
    }
    Run(Mission_SetupSteps(), "Desktop_CreatePortals");
    EXPECT_GE(BackScreen, 0);
    EXPECT_EQ(CurrentPortal, BackScreen);
}

// A file the set-up asks for and the set lacks is a fatal end, so each loader running
// through is the check; the handles show that what it loaded is there.
TEST_F(GeneratedData, DesktopArtPointersStatusAndLevelFilesAreAllThereForBothSides)
{
    for (uint32_t side : {1u, 2u}) {
        Game.Side = side;
        DesktopSide = static_cast<int32_t>(side);
        Game.Daylight = 1;
        Run(Mission_InitSteps(), "desktop art");
        // The two sides keep their pictures in different slots: human in 1 and alien in 0.
        EXPECT_GE(StatusPictures[side == 1 ? 1 : 0], 0);
        EXPECT_GE(DesktopArt.viewButton, 0);
        Object_LoadStatusGraphics(DesktopSide);
        EXPECT_GE(StatusGraphics.SelectSprites[9], 0);
        EXPECT_GE(StatusGraphics.FuelSprites[9], 0);
        EXPECT_GE(StatusGraphics.StatusPalettes[7], 0);
        if (side == 1)
            Pointer_LoadHuman();
        else
            Pointer_LoadAlien();
        for (const auto& kind : PointerSprites)
            for (int32_t frame : kind)
                EXPECT_GE(frame, 0);
    }
    // These files are opened directly, since no step above loads them. A null result is reported
    // with the name and the loop goes on, so one run lists every file that is absent.
    for (const char* name : {"gfx\\al_morph.tab", GameSound_ListName(32, 0), GameSound_ListName(16, 0)}) {
        YRL_File* file = File_Open(name, "rt");
        EXPECT_NE(file, nullptr) << name;
        if (file)
            File_Close(file);
    }
    // The map loader finds its file through the data path and the level number, so both have to be
    // set before the call.
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    Game.Level = 1;
    Terrain_LoadMap();
    EXPECT_EQ(TerrainMap.BlockMapWidth, 32);
}

}  // namespace

#include "engine/keys/keys.h"

namespace {

// Steps the moving parts of the desktop by calling them directly, one call for one frame, with the
// keys set by hand in KeyState.
class DesktopSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        MissionModes = MissionModesRecord{};
        DesktopModes = DesktopModesRecord{};
        test::ReleaseKeys();
    }
    // Mission_ResetState keeps the close-up zoom on purpose, so the zoom and its reach have to be
    // put back by hand or the next test would start from the ones left here.
    void TearDown() override
    {
        test::ReleaseKeys();
        DesktopSide = 1;
        PanelCloseUpZoom = 3;
        PanelCloseUpReach = {600, 400};
    }
};

// State 1 raises the strip and state 2 lowers it. Ten calls must cover the 32 units between 514
// and 482, and on arrival at the top the state goes to 0, so further calls leave the strip in
// place.
TEST_F(DesktopSteps, HumanStripRisesToItsPlaceAndSinksBack)
{
    DesktopSide = 1;
    MissionModes.StripState = 1;
    MissionModes.StripY = 514;
    for (int32_t i = 0; i < 10; ++i)
        Desktop_StripAndSlide();
    EXPECT_EQ(MissionModes.StripY, 482);
    EXPECT_EQ(MissionModes.StripState, 0);
    MissionModes.StripState = 2;
    for (int32_t i = 0; i < 10; ++i)
        Desktop_StripAndSlide();
    EXPECT_EQ(MissionModes.StripY, 514);   // stops once past 512
}

// The key only opens the page and starts the slide; Desktop_StripAndSlide then moves the panel a
// position per call. Out means position 10 with offset 0, and in means position 0 with offset 140.
TEST_F(DesktopSteps, AlienPanelSlidesOutOnMAndBackWithItsPagesShut)
{
    DesktopSide = 2;
    KeyState[50].store(255);   // M
    Desktop_AlienPanelKey();
    KeyState[50].store(0);
    EXPECT_EQ(DesktopModes.AlienPageFlags[0], 1);
    // Two calls more than the ten positions, so the test also shows that the panel stops at 10.
    for (int32_t i = 0; i < 12; ++i)
        Desktop_StripAndSlide();
    EXPECT_EQ(DesktopModes.AlienSlidePos, 10);
    EXPECT_EQ(DesktopModes.AlienSlideOffset, 0);
    EXPECT_EQ(DesktopModes.AlienSlideState, 0);
    DesktopModes.AlienSlideState = 1;
    for (int32_t i = 0; i < 10; ++i)
        Desktop_StripAndSlide();
    EXPECT_EQ(DesktopModes.AlienSlidePos, 0);
    EXPECT_EQ(DesktopModes.AlienSlideOffset, 140);
    // The page flag set by the key is cleared once the panel is back in, so no page stays open
    // behind a hidden panel.
    EXPECT_EQ(DesktopModes.AlienPageFlags[0], 0);
}

TEST_F(DesktopSteps, CloseUpZoomKeysStopAtTheirEnds)
{
    KeyState[27].store(255);   // ']' at 3: nothing changes
    Desktop_CloseUpKeys();
    EXPECT_EQ(PanelCloseUpZoom, 3);
    EXPECT_EQ(PanelCloseUpReach[0], 600);
    KeyState[27].store(0);
    // The key stays down over three calls and acts on each: 3 goes to 2, then to 1, and the third
    // call finds the lower end and leaves it at 1.
    KeyState[26].store(255);
    Desktop_CloseUpKeys();
    Desktop_CloseUpKeys();
    Desktop_CloseUpKeys();
    EXPECT_EQ(PanelCloseUpZoom, 1);
    EXPECT_EQ(PanelCloseUpReach, (std::array<int32_t, 2>{1200, 1200}));
    Mission_ResetState();
    EXPECT_EQ(PanelCloseUpZoom, 1);   // kept into the next mission
}

// A logo that is switched on but has no picture must return before it selects BackScreen, so the
// current portal is the same before and after.
TEST_F(DesktopSteps, LogoWithoutItsPictureDrawsNothing)
{
    LogoOn = 1;
    LogoSprite = -1;
    BackScreen = 3;   // never selected: the step returns first
    const int32_t before = CurrentPortal;
    Desktop_DrawLogo();
    EXPECT_EQ(CurrentPortal, before);
    BackScreen = -1;
}

}  // namespace

#include "game/main/slider.h"
#include "tools/datawriters/slider_writer.h"

namespace {

class Slider : public ::testing::Test {
protected:
    // Slider_Load reads slider.txt from the work path, so the path points at the test's own
    // folder.
    void SetUp() override { std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s", folder_.Root().c_str()); }
    void Put(const std::string& text) const { folder_.Put("slider.txt", std::vector<uint8_t>(text.begin(), text.end())); }
    test::DataFolder folder_;
};

// The entries are numbered through the three bands in order: artillery is 0, the mobile units are
// 1 and 2, the buildings 3 to 5. SliderLast is the last index and not the count.
TEST_F(Slider, BandsPlaceTheirEntriesAndTheNearestIsFound)
{
    Put(datawriters::SliderText({"HumanSAM"}, {"HumanTrooper", "HumanTank"}, {"HumanPowerPlant", "Barracks", "Factory"}));
    Slider_Load();
    EXPECT_EQ(SliderLast, 5);
    EXPECT_EQ(SliderEntry[0].position, 393);   // the only artillery entry
    // Two mobile entries stand 17 apart from 429, and three buildings 9 apart from 463, so the
    // spacing depends on how many entries share a band.
    EXPECT_EQ(SliderEntry[2].position, 429 + 17);
    EXPECT_EQ(SliderEntry[5].position, 463 + 2 * 9);
    EXPECT_EQ(SliderEntry[5].buildings, 1);
    EXPECT_EQ(SliderEntry[2].buildings, 0);
    EXPECT_STREQ(SliderEntry[3].item, "HumanPowerPlant");
    // Entries 1 and 2 stand at 429 and 446. 435 is 6 from the first and 11 from the second, while
    // 440 is 11 and 6, so the answer changes between them. A position past the last entry gives
    // the last one.
    EXPECT_EQ(Slider_NearestEntry(435), 1);
    EXPECT_EQ(Slider_NearestEntry(440), 2);
    EXPECT_EQ(Slider_NearestEntry(1000), 5);
    Put(datawriters::SliderText({}, {}, {}));
    Slider_Load();
    // With no entries the last index is 0 and not -1, so it cannot be used to tell an empty slider
    // from one with a single entry.
    EXPECT_EQ(SliderLast, 0);
}

// The table holds 40 entries, so the last valid index is 39. One more has to end the program with
// a message instead of being written past the table.
TEST_F(Slider, FortyEntriesLoadAndAFortyFirstIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<std::string> units(40, "HumanTank");
    Put(datawriters::SliderText({}, units, {}));
    Slider_Load();
    EXPECT_EQ(SliderLast, 39);
    units.push_back("HumanTank");
    Put(datawriters::SliderText({}, units, {}));
    EXPECT_DEATH(Slider_Load(), "More entries in Slider file than allowed, MAX 40");
    // Counts whose sum passes the largest number are too many as well.
    Put("ARTILLERY 2147483647\nMOBILE 2\nBUILDINGS 0\n");
    // Added up in 32 bits, 2147483647 + 2 would wrap to a negative number and pass a simple test
    // against 40.
    EXPECT_DEATH(Slider_Load(), "More entries in Slider file than allowed, MAX 40");
}

TEST(SideWindows, ResetEmptiesAllFour)
{
    // None of the values put in is -1 or 0, so the ones expected below can only come from the
    // reset.
    SideWindow[2] = SideWindowRecord{7, 3, 1, 1, 5};
    Panel_ResetWindows();
    EXPECT_EQ(SideWindow[2].key, -1);
    EXPECT_EQ(SideWindow[2].spare2, -1);
    EXPECT_EQ(SideWindow[2].state, 0);
}

}  // namespace

namespace {

// Runs the one step by its name and leaves the rest of the set-up alone. Should the name be absent
// nothing would run, which is why the test first asserts that the plan begins with it.
void RunWorkFolderStep()
{
    for (const MissionStep& s : Mission_SetupSteps())
        if (std::string(s.name) == "work folder")
            s.run();
}

// The mission's results are written to the work folder at its end, where a failure ends
// the program: a folder they cannot be written to ends it before the mission is set up,
// saying so, instead of after the whole mission was played. The check leaves the last
// results and nothing else in the folder.
TEST(WorkFolder, OneThatCannotBeWrittenEndsTheProgramBeforeTheMission)
{
    namespace fs = std::filesystem;
    test::DataFolder folder;
    folder.Put("work/results.txt", std::string("# the last mission's results\n"));
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
    ASSERT_EQ(Mission_SetupPlan().front(), "work folder");
    RunWorkFolderStep();
    EXPECT_EQ(test::ReadText(folder.Root() / "work/results.txt"), "# the last mission's results\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.Root() / "work"))
        names.push_back(e.path().filename().string());
    // The list must hold the old results file alone, so whatever the check writes to try the
    // folder has to be gone again.
    EXPECT_EQ(names, std::vector<std::string>{"results.txt"});

    // The message is matched as a regular expression, so its brackets need the backslashes.
    const char* const kStart = "CANNOT WRITE \\( results.txt \\) FILE: ";
    // Reading and entering the folder stay allowed and only writing is taken away, so the failure
    // comes from the write itself.
    fs::permissions(folder.Root() / "work", fs::perms::owner_read | fs::perms::owner_exec);
    // The child gives up its file rights first, because a privileged user could write in spite of
    // the folder's mode. Exit code 3 means that this was not possible and 0 that the step came
    // back; neither is the expected 1, so both fail the test.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            if (!test::DropFileRights())
                std::_Exit(3);
            RunWorkFolderStep();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        std::string(kStart) + "the work folder cannot be written; the mission is not started");
    // The folder must be writable again before the next case, or its failure would be the missing
    // right and not the full disc.
    fs::permissions(folder.Root() / "work", fs::perms::owner_all);
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            discfault::Run(1, RunWorkFolderStep);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), std::string(kStart) + "the disc is full");
    // A work folder that does not exist must be reported with the system's own reason and must not
    // be created by the check.
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "nowhere");
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            RunWorkFolderStep();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), std::string(kStart) + "No such file or directory");
    // The work path still names a folder that is not there, so the record is cleared for the tests
    // that follow.
    Game = GameRecord{};
}

}  // namespace
