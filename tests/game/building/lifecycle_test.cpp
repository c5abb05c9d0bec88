// Buildings coming into play, their states, demolition and removal, and the record's
// wire form.

#include "game/building/create.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/generic/script.h"
#include "game/main/mission.h"
#include "game/screen/panelevent.h"
#include "game/terain/cloud.h"
#include "game/terain/radar.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wirebytes.h"

namespace {

using namespace objecttest;

// A flat 40 by 40 map with four building types, two object types and one price. Tests call the
// building functions, then read the global tables, so SetUp also clears globals an earlier test
// may have changed.
class Lifecycle : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // A cell is 32 world units wide: the map runs to 1280, and the position 320 used in many
        // tests is the corner of cell 10.
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Name(0, "Wall", {"#"});
        Name(1, "Barracks", {"###", "###"});
        Name(5, "Pad", {"##", "##"});
        Name(6, "Launcher", {"#"});
        BuildingTypeTable[1].CreationTime = 30;
        BuildingTypeCount = 7;
        AddType("HumanRocket", 4);
        heli_ = AddType("HumanHeli", 8);
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        CostTable[0] = CostEntry{};
        std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "Barracks");
        CostTable[0].Price = 500;
        // This is the index of the last price row, not a count, so 0 means one entry. Prices go by
        // name, which leaves Pad without one.
        CostLastIndex = 0;
        RadarRings = {};
        PanelEvent = {};
        Panel_InitEventPriorities();
        DesktopSide = 1;
    }
    static void Name(int32_t type, const char* name, const std::vector<std::string>& rows)
    {
        DefineType(type, rows);
        std::snprintf(BuildingTypeTable[static_cast<size_t>(type)].Name, 80, "%s", name);
    }
    static Building& B(int32_t row) { return BuildingTable[static_cast<size_t>(row)]; }
    int32_t heli_ = 0;
};

TEST_F(Lifecycle, CreateBindsAFreshKeyAndLinksTheLaunchersRocket)
{
    // The position is cut down to the corner of its cell: 1000 lies in cell 31, which starts at
    // 992, and 500 in cell 15, which starts at 480.
    const int32_t row = Building_Create("Launcher", 2, 1000, 0, 500);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(Object_KeyKind(B(row).Key), KEY_BUILDING);
    EXPECT_EQ(Object_FromKey(B(row).Key), row);
    EXPECT_EQ(B(row).X, 992);
    EXPECT_EQ(B(row).Z, 480);
    ASSERT_EQ(ObjectCount, 1);
    // The link runs both ways and by key, not by table row: CHILD names the rocket, and the
    // rocket's hunt names the launcher.
    EXPECT_EQ(B(row).CHILD, Row(0).Key);
    EXPECT_EQ(Row(0).hunt, B(row).Key);
    EXPECT_EQ(Row(0).Y >> 16, 16);
    // Occupancy holds the type id plus one, so that 0 can mean a free cell. Type 6 shows as 7; the
    // wall, type 0, shows as 1 in a later test.
    EXPECT_EQ(Occupancy(31, 15), 7);
}

TEST_F(Lifecycle, TheSixHundredAndFirstBuildingIsRefusedByEveryCreatorAndCostsNothing)
{
    Game.Resources[1] = 1000;
    // The count is raised without filling rows, so the creators have to refuse on the count alone,
    // and before they take the price or mark the cells.
    BuildingCount = kBuildingTableSize;
    EXPECT_EQ(Building_Create("Barracks", 1, 320, 0, 320), -1);
    EXPECT_EQ(Building_CreateWithId("Barracks", 5, 1, 320, 0, 320), -1);
    EXPECT_EQ(Building_Construct(1, 1, 320, 0, 320), -1);
    EXPECT_EQ(Game.Resources[1], 1000);
    EXPECT_EQ(BuildingCount, kBuildingTableSize);
    EXPECT_EQ(Occupancy(10, 10), 0);
}

TEST_F(Lifecycle, TheComputerPlayerPaysForWhatItConstructs)
{
    Game.Resources[1] = 700;
    // 700 less the price of 500 leaves 200. The site starts in state 2 with the type's creation
    // time on its timer, and its cells are taken at once, unlike a wall's.
    const int32_t row = Building_Construct(1, 1, 320, 0, 320);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(Game.Resources[1], 200);
    EXPECT_EQ(B(row).State, 2);
    EXPECT_EQ(B(row).Tm, 30);
    EXPECT_NE(Occupancy(10, 10), 0);
    EXPECT_EQ(Building_Construct(1, 1, 640, 0, 640), -1);   // 200 left: too little
    EXPECT_EQ(Building_Construct(5, 1, 640, 0, 640), -1);   // no price
    EXPECT_EQ(Game.Resources[1], 200);
    EXPECT_EQ(BuildingCount, 1);
    // Another player is charged by the desktop, not here.
    EXPECT_EQ(Building_Construct(5, 0, 640, 0, 640), 1);
}

TEST_F(Lifecycle, AWallWaitsForABuilderAndForItsCellToClear)
{
    const int32_t row = Building_Construct(0, 0, 320, 0, 320);
    ASSERT_EQ(row, 0);
    // A timer of -1 marks a wall site that no builder has started. Its cell stays unmarked until
    // the wall is finished.
    EXPECT_EQ(B(row).Tm, -1);
    EXPECT_EQ(Occupancy(10, 10), 0);
    const int32_t key = B(row).Key;
    EXPECT_EQ(Building_BeginState(key, -2), -1);
    ASSERT_EQ(Building_BeginState(key, 6), 0);
    EXPECT_EQ(Building_BeginState(key, 6), -1);   // already under way

    const int32_t unit = Object_Create("HumanHeli", 0, 0, 330, 0, 330, 0);
    ASSERT_NE(unit, -1);
    // A tick takes 4 off the timer: 6 becomes 2 and the answer is 0. The next tick runs it out and
    // answers 1, but completion still waits for a clear cell, so an answer of 1 does not mean that
    // the wall stands.
    EXPECT_EQ(Building_WallTick(row), 0);
    EXPECT_EQ(B(row).Tm, 2);
    EXPECT_EQ(Building_WallTick(row), 1);
    EXPECT_EQ(B(row).State, 1);   // a unit stands on the cell
    EXPECT_EQ(Occupancy(10, 10), 0);
    Row(unit).X = 600 << 16;
    EXPECT_EQ(Building_WallTick(row), 1);
    EXPECT_EQ(B(row).State, 0);
    EXPECT_EQ(Occupancy(10, 10), 1);
    EXPECT_EQ(Building_BeginState(key, 6), -1);   // complete
}

// One call made on a building put into a chosen state. For a refusal, answer is -1 and after
// equals state. Success differs by call: Building_SetStatus answers 1, Building_BeginState 0.
struct StateCase {
    const char* name;
    int32_t type;
    int32_t state;
    int32_t op;      // 0 SetStatus(key, arg), 1 BeginState(key, arg)
    int32_t arg;
    int32_t answer;
    int32_t after;
};

class StateMachine : public Lifecycle, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateMachine, MovesOnlyAlongItsEdges)
{
    const StateCase& c = GetParam();
    const int32_t row = Building_Create(c.type == 0 ? "Wall" : "Barracks", 0, 320, 0, 320);
    ASSERT_NE(row, -1);
    B(row).State = c.state;
    const int32_t key = B(row).Key;
    EXPECT_EQ(c.op == 0 ? Building_SetStatus(key, c.arg) : Building_BeginState(key, c.arg), c.answer);
    EXPECT_EQ(B(row).State, c.after);
}

// State 4 is a real state, entered through Building_Demolish, yet Building_SetStatus refuses it.
// Building_BeginState takes a wall from a site (2) or from demolition (4) into state 1; a complete
// wall (0), one under way (1) or another type stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Edges, StateMachine,
    ::testing::Values(StateCase{"ConstructionCompletes", 1, 2, 0, 0, 1, 0},
                      StateCase{"InvalidStateRefused", 1, 2, 0, 4, -1, 2},
                      StateCase{"NegativeStateRefused", 1, 0, 0, -1, -1, 0},
                      StateCase{"WallSiteBegins", 0, 2, 1, 8, 0, 1},
                      StateCase{"WallBeingDemolishedBegins", 0, 4, 1, 8, 0, 1},
                      StateCase{"CompleteWallRefused", 0, 0, 1, 8, -1, 0},
                      StateCase{"WallUnderWayRefused", 0, 1, 1, 8, -1, 1},
                      StateCase{"OtherTypeRefused", 1, 2, 1, 8, -1, 2},
                      StateCase{"TimerBelowMinusOneRefused", 0, 2, 1, -2, -1, 2}),
    test::CaseName());

TEST_F(Lifecycle, SetStatusAndBeginStateRefuseUnknownKeys)
{
    EXPECT_EQ(Building_SetStatus(900, 0), -1);
    EXPECT_EQ(Building_BeginState(900, 0), -1);
}

TEST_F(Lifecycle, DemolitionKillsAnAircraftOnThePadAndReleasesOneHovering)
{
    const int32_t pad = Building_Create("Pad", 0, 320, 0, 320);
    const int32_t other = Building_Create("Pad", 0, 640, 0, 640);
    // The aircraft differ in height and in Landing. The one at 16 dies with its pad; the one at
    // 100 survives, and its Landing flag is cleared as its pad goes.
    const int32_t onPad = Object_Create("HumanHeli", 0, 0, 320, 16, 320, 0);
    const int32_t hovering = Object_Create("HumanHeli", 0, 0, 640, 100, 640, 0);
    Row(hovering).Landing = 1;
    B(pad).CHILD = Row(onPad).Key;
    B(other).CHILD = Row(hovering).Key;
    EXPECT_EQ(Building_Demolish(pad), 0);
    EXPECT_EQ(Building_Demolish(other), 0);
    EXPECT_EQ(Row(onPad).Status, OBJ_DEAD);
    EXPECT_NE(Row(hovering).Status, OBJ_DEAD);
    EXPECT_EQ(Row(hovering).Landing, 0);
    EXPECT_EQ(B(pad).CHILD, -1);
    EXPECT_EQ(B(other).State, 4);
    EXPECT_EQ(B(other).Tm, 100);
}

TEST_F(Lifecycle, LinkedBuildingsAreDemolishedAndRemovedOnce)
{
    const int32_t a = Building_Create("Barracks", 3, 320, 0, 320);
    const int32_t b = Building_Create("Barracks", 3, 640, 0, 640);
    // The links form a ring, so following CHILD has to stop at a building that is already being
    // demolished or already removed, or it would never end.
    B(a).CHILD = B(b).Key;
    B(b).CHILD = B(a).Key;
    EXPECT_EQ(Building_Demolish(a), 0);
    EXPECT_EQ(B(a).State, 4);
    EXPECT_EQ(B(b).State, 4);
    EXPECT_EQ(Building_Demolish(a), 0);   // already going
    // The timer starts at 100 and the demolition lasts 25 ticks, 4 a tick: after 24 ticks 4
    // remain, and the 25th removes the building. Only a is ticked; b goes with it through the
    // link.
    for (int32_t tick = 1; tick < 25; ++tick)
        ASSERT_EQ(Building_DemolishTick(a), 0) << tick;
    EXPECT_EQ(Building_DemolishTick(a), 1);
    EXPECT_EQ(B(a).X, kBuildingRemoved);
    EXPECT_EQ(B(b).X, kBuildingRemoved);
    EXPECT_EQ(BuildingTypeTable[1].LostBySide[3], 2);
    EXPECT_EQ(Occupancy(10, 10), 0);
    EXPECT_EQ(Occupancy(20, 20), 0);
    EXPECT_EQ(Building_Remove(b), 0);
}

TEST_F(Lifecycle, DemolitionAndRemovalEndTheBuildingsEffects)
{
    const int32_t a = Building_Create("Barracks", 0, 320, 0, 320);
    const int32_t b = Building_Create("Barracks", 0, 640, 0, 640);
    // The key passed second ties an effect to its building. Demolishing a must leave b's effect
    // running; that one ends when b is removed without a demolition.
    Fx_Create(8, B(a).Key, 320, 32, 320, 0, 0, 0, 0);
    Fx_Create(8, B(b).Key, 640, 32, 640, 0, 0, 0, 0);
    Building_Demolish(a);
    EXPECT_EQ(FxTable[0].X, kFxEnded);
    EXPECT_NE(FxTable[1].X, kFxEnded);
    Building_Remove(b);
    EXPECT_EQ(FxTable[1].X, kFxEnded);
}

TEST_F(Lifecycle, RemovingALauncherTakesItsRocket)
{
    const int32_t row = Building_Create("Launcher", 0, 320, 0, 320);
    ASSERT_EQ(ObjectCount, 1);
    // Removal without a demolition first still has to end the rocket, whose hunt key would
    // otherwise name a building that is gone.
    Building_Remove(row);
    EXPECT_EQ(Row(0).Status, OBJ_DEAD);
}

TEST_F(Lifecycle, PowerPlantsOfTheDesktopsSideUncoverTheCloud)
{
    Name(4, "HPower", {"##", "##"});
    BuildingTypeCount = 14;
    Cloud_Fill(1);
    DesktopSide = 2;
    Building_Create("HPower", 0, 320, 0, 320);
    EXPECT_EQ(Cloud_IsCovered(320, 320), 1);   // the alien desktop sees nothing of it
    DesktopSide = 1;
    // The clearing reaches three steps of 64 units but not four: 960 + 192 = 1152 is open, 960 +
    // 256 = 1216 is still covered, and both lie inside the map.
    Building_Create("HPower", 0, 960, 0, 960);
    EXPECT_EQ(Cloud_IsCovered(960, 960), 0);
    EXPECT_EQ(Cloud_IsCovered(960 + 3 * 64, 960), 0);
    EXPECT_EQ(Cloud_IsCovered(960 + 4 * 64, 960), 1);
}

TEST_F(Lifecycle, RadarRingsRunFromCompletionToRemoval)
{
    Name(13, "Radar", {"#"});
    BuildingTypeCount = 14;
    const int32_t built = Building_Create("Radar", 0, 320, 0, 320);
    // For a radar, CHILD holds a ring's index instead of a key, and -1 means no ring. Index 0 is
    // therefore a real ring.
    EXPECT_EQ(B(built).CHILD, 0);
    EXPECT_EQ(RadarRings[0].InUse, 1);
    EXPECT_EQ(RadarRings[0].UpdateRate, RadarRate13);

    const int32_t site = Building_Construct(13, 0, 640, 0, 640);
    EXPECT_EQ(B(site).CHILD, -1);   // no ring before it stands
    EXPECT_EQ(Building_SetStatus(B(site).Key, 0), 1);
    EXPECT_EQ(B(site).CHILD, 1);
    // The ring already in CHILD has to be kept: a second one would leave ring 1 in use with no
    // building to release it.
    EXPECT_EQ(Building_SetStatus(B(site).Key, 0), 1);   // completed again: one ring still
    EXPECT_EQ(B(site).CHILD, 1);
    EXPECT_EQ(RadarRings[2].InUse, 0);

    Building_Remove(built);
    EXPECT_EQ(RadarRings[0].InUse, 0);
    EXPECT_EQ(B(built).CHILD, -1);
}

TEST_F(Lifecycle, CompletionIsAnnouncedForTheLocalPlayerOnly)
{
    // The other player's building is completed first, while no event is pending, so that an event
    // raised for it would show.
    const int32_t theirs = Building_Construct(1, 2, 320, 0, 320);
    ASSERT_NE(theirs, -1);
    Building_SetStatus(B(theirs).Key, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    const int32_t mine = Building_Construct(5, 0, 640, 0, 640);
    ASSERT_NE(mine, -1);
    Building_SetStatus(B(mine).Key, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_BUILT);
    EXPECT_EQ(PanelEvent.argument, B(mine).Key);
}

TEST_F(Lifecycle, MarksSkipWallsAndClearBySide)
{
    const int32_t wall = Building_Create("Wall", 0, 320, 0, 320);
    const int32_t mine = Building_Create("Barracks", 0, 640, 0, 640);
    const int32_t theirs = Building_Create("Barracks", 1, 960, 0, 960);
    for (int32_t row : {wall, mine, theirs})
        Building_SetMark(B(row).Key);
    EXPECT_FALSE(B(wall).STATUS & kBuildingSelected);
    // The argument is a player number as given to Building_Create; -1 clears the marks whoever the
    // owner is.
    Building_ClearMarks(0);
    EXPECT_FALSE(B(mine).STATUS & kBuildingSelected);
    EXPECT_TRUE(B(theirs).STATUS & kBuildingSelected);
    Building_ClearMarks(-1);
    EXPECT_FALSE(B(theirs).STATUS & kBuildingSelected);
}

TEST_F(Lifecycle, PlacementRefusesAUnitOnAPlacementCell)
{
    DefineType(3, {"p"});
    EXPECT_EQ(Building_CanPlace(3, 10, 10, 1, 1), 1);
    Object_Create("HumanHeli", 0, 0, 320 + 30, 0, 320 + 30, 0);   // radius 8 reaches (30, 30)
    EXPECT_EQ(Building_CanPlace(3, 10, 10, 1, 1), 0);
}

TEST(BuildingWire, EveryFieldAtItsOffsetAndBack)
{
    Building b;
    b.Key = 0x01020304;
    b.X = -1;
    b.Y = 7;
    b.Z = 0x11223344;
    b.Reserved16 = {1, 2, 3, 4};
    b.Type = 21;
    b.ExtensionStage = 9;
    b.PNO = 255;
    b.STATUS = 0x15;
    b.EFF = 75;
    b.Frame = -2;
    b.Health = 0x1234;
    b.Reserved32 = 5;
    b.DamageStep = 6;
    b.Tg = '@';
    b.EventFrame = 8;
    b.State = 4;
    b.FireStarted = 1;
    b.DM = 3;
    b.RepairShow = 5;
    b.Reserved52 = 255;
    b.HeldTimer = 56;
    b.Reserved60 = 60;
    b.CHILD = -1;
    b.Sb = -300;
    b.Reserved70 = 1;
    b.Aux = 3;
    b.Tm = 100;
    b.Order = 0x7F000001;
    std::array<uint8_t, kBuildingWireSize> wire{};
    Building_WriteWire(b, wire);
    // Multi-byte fields are stored low byte first: 0x01020304 begins with 0x04 and ends with 0x01.
    EXPECT_EQ(wire[0], 0x04);
    EXPECT_EQ(wire[3], 0x01);
    EXPECT_EQ(wire[4], 0xFF);
    EXPECT_EQ(wire[16], 1);
    EXPECT_EQ(wire[20], 21);
    EXPECT_EQ(wire[22], 255);
    EXPECT_EQ(wire[23], 0x15);
    EXPECT_EQ(wire[28], 0xFE);
    EXPECT_EQ(wire[30], 0x34);
    EXPECT_EQ(wire[34], '@');
    EXPECT_EQ(wire[36], 4);
    EXPECT_EQ(wire[52], 255);
    EXPECT_EQ(wire[64], 0xFF);
    // In 16 bits -300 is 0xFED4, so its low byte 0xD4 comes first, at offset 68.
    EXPECT_EQ(wire[68], static_cast<uint8_t>(-300 & 0xFF));
    EXPECT_EQ(wire[70], 1);
    EXPECT_EQ(wire[71], 3);
    EXPECT_EQ(wire[72], 100);
    EXPECT_EQ(wire[79], 0x7F);
    Building back;
    Building_ReadWire(wire, back);
    // Writing the row read back and comparing bytes covers fields without a check of their own.
    // The direct checks show that negative 16-bit values come back negative.
    std::array<uint8_t, kBuildingWireSize> again{};
    Building_WriteWire(back, again);
    EXPECT_EQ(again, wire);
    EXPECT_EQ(back.Sb, -300);
    EXPECT_EQ(back.Frame, -2);
    EXPECT_EQ(back.Order, 0x7F000001);
}

// Each field holds the numbers of its own bytes, so the row must come out as 0, 1, 2, ...
TEST(BuildingWire, EveryFieldFillsItsOwnBytes)
{
    // Health, for example, starts at byte 30 and fills bytes 30 and 31, so it holds 0x1F1E.
    // Designated initializers have to follow the order of declaration; Order ends the row at byte
    // 79.
    const Building record{
        .Key = WireBytes_At<int32_t>(0), .X = WireBytes_At<int32_t>(4), .Y = WireBytes_At<int32_t>(8),
        .Z = WireBytes_At<int32_t>(12), .Reserved16 = WireBytes_ArrayAt<uint8_t, 4>(16),
        .Type = WireBytes_At<uint8_t>(20), .ExtensionStage = WireBytes_At<uint8_t>(21),
        .PNO = WireBytes_At<uint8_t>(22), .STATUS = WireBytes_At<uint8_t>(23),
        .EFF = WireBytes_At<int32_t>(24), .Frame = WireBytes_At<int16_t>(28),
        .Health = WireBytes_At<int16_t>(30), .Reserved32 = WireBytes_At<uint8_t>(32),
        .DamageStep = WireBytes_At<uint8_t>(33), .Tg = WireBytes_At<uint8_t>(34),
        .EventFrame = WireBytes_At<uint8_t>(35), .State = WireBytes_At<int32_t>(36),
        .FireStarted = WireBytes_At<int32_t>(40), .DM = WireBytes_At<int32_t>(44),
        .RepairShow = WireBytes_At<int32_t>(48), .Reserved52 = WireBytes_At<int32_t>(52),
        .HeldTimer = WireBytes_At<int32_t>(56), .Reserved60 = WireBytes_At<int32_t>(60),
        .CHILD = WireBytes_At<int32_t>(64), .Sb = WireBytes_At<int16_t>(68),
        .Reserved70 = WireBytes_At<uint8_t>(70), .Aux = WireBytes_At<uint8_t>(71),
        .Tm = WireBytes_At<int32_t>(72), .Order = WireBytes_At<int32_t>(76)};
    WireBytes_ExpectAscending<kBuildingWireSize>(record, Building_WriteWire, Building_ReadWire);
}

}  // namespace
