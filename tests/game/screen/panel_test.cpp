/*
 * Checks the state behind the information panels: the position a window follows, the bars and
 * figures it reads, which window a unit gets, where the layout puts the panels and when the radar
 * works. The tests fill the global object, building, type and key tables, call one panel function
 * and then read its result, InfoPanel or SideWindow. Those tables outlive a test, so the fixtures
 * reset them in SetUp, and a test that fills the cost table or building type names empties them
 * again itself. PanelState runs without a desktop, while PanelStarted builds one for the tests
 * that need loaded art or portals.
 */
#include "game/screen/panel.h"

#include <gtest/gtest.h>

#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/object/object.h"
#include "tests/support/testsupport.h"

namespace {

// One row of the tracking table. The panel record is given in the order unit key, open, active,
// building key, kind of tracking.
struct TrackCase {
    const char* name;
    InfoPanelRecord panel;
    // The mouse button handed to the call: 1 leaves the panel open, 4 closes it, though the
    // position is still written on that call.
    int32_t button;
    int32_t x, z;        // written, or the start value 7
    int32_t openAfter;
};

// Sets up one live unit under key 5, one standing building under key 6 and one removed building
// under key 8. Key 9 is left free for the case of a unit that is gone.
class TrackedPosition : public ::testing::TestWithParam<TrackCase> {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectTable = {};
        ObjectCount = 1;
        BuildingCount = 2;
        // The keys must be cleared before the entries below are written, or the clearing would
        // wipe them too.
        Object_ClearKeys();
        // Object positions carry 16 fraction bits. The fraction here is the largest possible, so
        // the expected 300 shows that it is cut off and not rounded up to 301.
        ObjectTable[0].X = 300 << 16 | 0xFFFF;
        ObjectTable[0].Z = 400 << 16;
        KeyMap[5] = 0;
        KeyKind[5] = KEY_OBJECT;
        // Building positions are whole numbers without fraction bits, so they come back unshifted.
        BuildingTable[1].X = 640;
        BuildingTable[1].Z = 992;
        KeyMap[6] = 1;
        KeyKind[6] = KEY_BUILDING;
        // Key 8 still leads to this row, so the removal has to be noticed from X and not from the
        // key.
        BuildingTable[0].X = kBuildingRemoved;
        KeyMap[8] = 0;
        KeyKind[8] = KEY_BUILDING;
        PanelLastUsed = 0;
    }
};

TEST_P(TrackedPosition, WritesWhatTheWindowFollows)
{
    const TrackCase& c = GetParam();
    InfoPanel[1] = c.panel;
    // 7 is no position in the tables, so finding it afterwards proves that the call wrote nothing.
    int32_t x = 7, z = 7;
    Panel_GetTrackedPos(1, &x, &z, c.button);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(InfoPanel[1].open, c.openAfter);
    // The panel counts as last used when it is open and active, even if the thing it follows is
    // gone: UnitGone expects 1 here although x and z stay 7.
    EXPECT_EQ(PanelLastUsed, c.panel.open && c.panel.active ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackedPosition,
    ::testing::Values(TrackCase{"Unit", {5, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 300, 400, 1},
                      TrackCase{"Building", {-1, 1, 1, 6, PANEL_TRACKS_BUILDING}, 1, 640, 992, 1},
                      TrackCase{"RightButtonResets", {5, 1, 1, -1, PANEL_TRACKS_UNIT}, 4, 300, 400, 0},
                      TrackCase{"UnitGone", {9, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 7, 7, 1},
                      TrackCase{"KeyOfABuildingAsUnit", {6, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 7, 7, 1},
                      TrackCase{"BuildingRemoved", {-1, 1, 1, 8, PANEL_TRACKS_BUILDING}, 1, 7, 7, 1},
                      TrackCase{"NotActive", {5, 1, 0, -1, PANEL_TRACKS_UNIT}, 4, 7, 7, 1}),
    test::CaseName{});

}  // namespace

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/building/buildtype.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/shared/missionstate.h"
#include "game/main/slider.h"
#include "game/object/objtype.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "tests/support/datafolder.h"
#include "tests/game/main/desktoptest.h"
#include "tools/datawriters/screende_writer.h"

namespace {

// A live unit of a type with the given maxima, under the key.
void PutUnit(int32_t row, int32_t key, const char* type)
{
    // The last byte of the name is never written; the terminator of a long name comes from the
    // type table having been zeroed by ClearTables.
    std::strncpy(TypeTable[0].name, type, sizeof TypeTable[0].name - 1);
    // Every unit shares type row 0, so a later call with another type name renames the type of the
    // earlier units as well.
    TypeTable[0].MAX_SPEED = 6;
    TypeTable[0].MAX_AMMO = 50;
    TypeTable[0].MAX_FUEL = 80;
    TypeCount = 1;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.Key = key;
    o.Status = 1;
    o.Type = 0;
    o.Speed = 3;
    o.Health = 70;
    o.Ammo = 25;
    o.Fuel = 20;
    // The count only grows, so rows can be filled in any order without hiding a higher one.
    ObjectCount = std::max(ObjectCount, row + 1);
    KeyMap[static_cast<size_t>(key)] = row;
    KeyKind[static_cast<size_t>(key)] = KEY_OBJECT;
}

// No units, buildings or unit types.
void ClearTables()
{
    ObjectTable = {};
    ObjectCount = 0;
    BuildingCount = 0;
    // Keys go together with the rows they point at; a key left behind would lead into an empty
    // table.
    Object_ClearKeys();
    TypeTable = {};
    TypeCount = 0;
}

// Panels without portals: what they hold and read, not what they draw.
class PanelState : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        for (InfoPanelRecord& p : InfoPanel)
            p = InfoPanelRecord{};
        ClearTables();
        SideWindow = {};
        DesktopSide = 1;
        Game.Side = 1;
        Game.PlayerNo = 0;
    }
    static void Unit(int32_t row, int32_t key, const char* type) { PutUnit(row, key, type); }
};

// The panel as a mission starts it, with the pictures of the generated set: its art
// loaded and neither viewport window taken yet.
class PanelStarted : public desktoptest::DesktopFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        DesktopFixture::SetUp();
        Build(1);
        // Cleared after Build, so the tests begin with empty tables whatever the desktop put
        // there.
        ClearTables();
    }
    void TearDown() override
    {
        ClearTables();
        DesktopFixture::TearDown();
        // Reset after the desktop has gone, so that no portal number of it stays behind for the
        // next test.
        for (InfoPanelRecord& p : InfoPanel)
            p = InfoPanelRecord{};
    }
};

// The frame draws its map into whatever portal is current after the status panel.
TEST_F(PanelStarted, StatusDrawingLeavesTheCurrentPortalCurrent)
{
    const int32_t back = Portal_Create(64, 64, 64, 64, 0, 0, 2, 0);
    ASSERT_GE(back, 0);
    InfoPanel[2].active = 1;
    // Without a live portal on panel 2 the drawing would have nothing to switch to, and the check
    // at the end would prove nothing.
    ASSERT_TRUE(Portal_Active(InfoPanel[2].portal));
    Portal_Select(back);
    ++Game.FrameCount;
    Panel_DrawStatus();
    EXPECT_EQ(CurrentPortal, back);
}

TEST_F(PanelState, UnitBarsScaleAgainstTheTypesMaxima)
{
    Unit(0, 5, "HumanTank");
    std::array<int32_t, 4> bars{};
    ASSERT_TRUE(Panel_UnitBars(5, bars));
    // Speed 3 of 6 gives 50, health 70 is taken as it is, ammunition 25 of 50 gives 50 and fuel 20
    // of 80 gives 25.
    EXPECT_EQ(bars, (std::array<int32_t, 4>{50, 70, 50, 25}));
    // A type without a fuel maximum reads as an empty bar instead of dividing by zero.
    TypeTable[0].MAX_FUEL = 0;
    ASSERT_TRUE(Panel_UnitBars(5, bars));
    EXPECT_EQ(bars[3], 0);
    // No unit has key 6, so the call reports failure.
    EXPECT_FALSE(Panel_UnitBars(6, bars));
}

// A third unit replaces window 0, the fourth window 1, the fifth window 0 again; each
// opens its side window.
TEST_F(PanelStarted, ViewportsFillFreeWindowsFirstThenTakeTurns)
{
    for (int32_t i = 0; i < 5; ++i)
        PutUnit(i, 10 + i, "HumanTank");
    std::vector<int32_t> chosen;
    for (int32_t i = 0; i < 5; ++i) {
        Panel_AssignUnit(i);
        // Panel_AssignUnit takes a table row, but the window keeps the unit's key, so row i is
        // looked for as 10 + i. The window is noted straight after each call, before a later unit
        // can replace it; -1 would mean that neither took it.
        chosen.push_back(InfoPanel[0].unitKey == 10 + i ? 0 : InfoPanel[1].unitKey == 10 + i ? 1 : -1);
    }
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(InfoPanel[0].open, 1);
    EXPECT_EQ(InfoPanel[0].active, 1);
    EXPECT_EQ(SideWindow[2].state, 1);
}

TEST_F(PanelState, ResetEndsWhatThePanelShowsAndClosesItsWindow)
{
    Unit(0, 5, "HumanTank");
    Panel_ShowObject(5);
    EXPECT_EQ(InfoPanel[2].unitDisplay, 1);
    EXPECT_EQ(SideWindow[3].state, 1);
    Panel_Reset(2);
    // 255 stands for no unit shown. Panel 2 goes with side window 3, whose state moves from 1
    // after showing to 3 after the reset.
    EXPECT_EQ(InfoPanel[2].unitDisplay, 255);
    EXPECT_EQ(InfoPanel[2].open, 0);
    EXPECT_EQ(SideWindow[3].state, 3);
}

TEST_F(PanelState, PropertiesPreviewABuildingOrAUnitAndIgnoreUnknownNames)
{
    CostTable = {};
    // This is the index of the last row, not a count: 1 means two rows, and the empty table at the
    // end has -1.
    CostLastIndex = 1;
    std::strcpy(CostTable[0].Name, "Factory");
    std::strcpy(CostTable[0].Type, "BUILD");
    std::strcpy(CostTable[0].Description, "Builds vehicles");
    std::strcpy(CostTable[1].Name, "HumanTank");
    std::strcpy(CostTable[1].Type, "MUNIT");
    std::strcpy(BuildingTypeTable[7].Name, "Factory");
    Panel_ShowProperties("Factory");
    EXPECT_EQ(InfoPanel[2].previewMode, 1);
    // For a building the item is its row in the building type table, found by the name both tables
    // share. For the unit below it is 1, which matches its cost row.
    EXPECT_EQ(InfoPanel[2].previewItem, 7);
    EXPECT_STREQ(InfoPanel[2].description, "Builds vehicles");
    EXPECT_EQ(InfoPanel[2].active, 1);
    Panel_ShowProperties("HumanTank");
    EXPECT_EQ(InfoPanel[2].previewMode, 2);
    EXPECT_EQ(InfoPanel[2].previewItem, 1);
    Panel_ShowProperties("Nothing");
    // An unknown name leaves the previous preview standing.
    EXPECT_EQ(InfoPanel[2].previewItem, 1);
    BuildingTypeTable[7].Name[0] = 0;
    CostTable = {};
    CostLastIndex = -1;
}

// A human power plant and its extension are valued by the level the owner's plant has
// reached: the plant, plus one extension at level 2, plus two at level 3.
TEST_F(PanelState, BuildingFiguresValueAPowerPlantByItsLevel)
{
    CostTable = {};
    CostLastIndex = 2;
    const struct {
        const char* name;
        int32_t type, price, sell;
    } entries[] = {{"HumanPowerPlant", 4, 500, 250}, {"PowerExtension", 24, 300, 100}, {"Factory", 7, 800, 400}};
    for (size_t i = 0; i < 3; ++i) {
        std::strcpy(CostTable[i].Name, entries[i].name);
        CostTable[i].Price = entries[i].price;
        CostTable[i].SellValue = entries[i].sell;
        std::strcpy(BuildingTypeTable[static_cast<size_t>(entries[i].type)].Name, entries[i].name);
    }
    const struct {
        const char* name;
        int32_t stage;    // the plant's extensions
        int32_t state;    // the plant's building state
        int32_t read;     // the building read out: 0 the plant, 1 its extension, 2 a factory
        int32_t sell, repair;
    } cases[] = {
        {"Level1", 0, 0, 0, 125, 25},
        {"Level2", 1, 0, 0, 175, 25},
        {"Level3", 2, 0, 0, 225, 25},
        {"ExtensionAtLevel3", 2, 0, 1, 225, 15},
        {"PlantUnfinishedCountsAlone", 2, 2, 0, 125, 25},
        {"OtherTypesByTheirOwnValue", 2, 0, 2, 400, 40},
    };
    for (const auto& c : cases) {
        BuildingCount = 3;
        const int32_t types[] = {4, 24, 7};
        const int32_t health[] = {50, 50, 100};
        for (size_t i = 0; i < 3; ++i) {
            BuildingTable[i] = Building{};
            BuildingTable[i].X = 64 + 64 * static_cast<int32_t>(i);
            BuildingTable[i].Type = types[i];
            BuildingTable[i].Health = health[i];
            BuildingTable[i].EFF = 90;
        }
        BuildingTable[0].ExtensionStage = static_cast<uint8_t>(c.stage);
        BuildingTable[0].State = c.state;
        const BuildingFigures f = Panel_ReadBuildingFigures(c.read);
        EXPECT_EQ(f.sellValue, c.sell) << c.name;
        EXPECT_EQ(Panel_BuildingSellValue(c.read), c.sell) << c.name;
        EXPECT_EQ(f.repairCost, c.repair) << c.name;
        EXPECT_EQ(f.efficiency, 90) << c.name;
    }
    for (const auto& e : entries)
        BuildingTypeTable[static_cast<size_t>(e.type)].Name[0] = 0;
    CostTable = {};
    CostLastIndex = -1;
    BuildingCount = 0;
}

// Each desktop takes the lines of its own section; other '#' lines are skipped.
TEST_F(PanelState, LayoutReadsTheSectionOfTheDesktopSide)
{
    test::DataFolder folder;
    const datawriters::PanelPlace human[] = {{1, 18, 0}, {3, 18, 380}};
    const datawriters::PanelPlace alien[] = {{1, 16, 60}, {2, 16, 183}};
    // The file numbers panels from 1, so PANEL 1 fills InfoPanel[0]. The stray line after the last
    // section must reach neither desktop, and a panel its section leaves out stands at 10, 10.
    const std::string text = "# comment\n#define X\n" + datawriters::ScreendeText(human, alien) + "PANEL 2 99 99\n";
    std::ofstream(folder.Root() / "screende.txt") << text;
    for (int32_t side : {1, 2}) {
        for (InfoPanelRecord& p : InfoPanel)
            p = InfoPanelRecord{};
        Panel_ReadLayout("screende.txt", side);
        const std::array<int32_t, 6> got = {InfoPanel[0].x, InfoPanel[0].y, InfoPanel[1].x,
                                            InfoPanel[1].y, InfoPanel[2].x, InfoPanel[2].y};
        if (side == 1)
            EXPECT_EQ(got, (std::array<int32_t, 6>{18, 0, 10, 10, 18, 380}));
        else
            EXPECT_EQ(got, (std::array<int32_t, 6>{16, 60, 16, 183, 10, 10}));
    }
}

// A radar works when the local player (anyone's while no player is local) owns one that is
// finished and above half efficiency (the human desktop's radar, type 8); the developer's display value 1 lets every radar work.
TEST_F(PanelState, RadarWorksByItsOwnerStateAndEfficiencyOrTheDebugDisplay)
{
    const struct {
        const char* name;
        int32_t owner, status, eff, playerNo, debugShow, works;
    } cases[] = {
        {"OwnFinishedRadar", 0, 0, 80, 0, 0, 1},   {"OtherPlayersRadar", 1, 0, 80, 0, 0, 0},
        {"NoPlayerTakesAnyone", 1, 0, 80, -1, 0, 1}, {"HalfEfficiencyIsNotEnough", 0, 0, 50, 0, 0, 0},
        {"StatusNotZero", 0, 2, 80, 0, 0, 0},       {"DebugDisplayOneWithoutRadar", 1, 0, 0, 0, 1, 1},
        {"DebugDisplayTwoDoesNot", 1, 0, 0, 0, 2, 0},
    };
    // The fixture does not reset this global, so it is put back after the loop. The checks are
    // EXPECTs, which do not leave the test, so the line is reached even when a case fails.
    const int32_t kept = DebugShowCycle;
    for (const auto& c : cases) {
        BuildingCount = 1;
        BuildingTable[0] = Building{};
        BuildingTable[0].X = 320;
        BuildingTable[0].Type = 8;
        BuildingTable[0].PNO = c.owner;
        BuildingTable[0].STATUS = c.status;
        BuildingTable[0].EFF = c.eff;
        Game.PlayerNo = c.playerNo;
        DebugShowCycle = c.debugShow;
        EXPECT_EQ(Panel_RadarWorks(), c.works) << c.name;
    }
    DebugShowCycle = kept;
    BuildingCount = 0;
}

}  // namespace
