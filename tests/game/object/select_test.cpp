// Selection by box and click, groups, manual control, the attack order, the toggles and
// the hand-over of a selection to another player.

#include "game/object/select.h"

#include "game/building/create.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/qjnet/qjnet.h"
#include "tests/game/object/objecttest.h"

namespace {

using namespace objecttest;

// Fixture that builds a small world straight in the global tables, lets a case call a selection
// function and reads back status bits, keys and AI fields. SetUp runs Populate once; table cases
// that need fresh rows call ResetObjectState and then Populate themselves, so the row numbers they
// expect start at 0 again. Units belong to player 0 unless a case says otherwise, and the keyboard
// is faked by writing KeyState.
class SelectTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        Populate();
    }
    // The game and the types every case starts from.
    static void Populate()
    {
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        Game.EditMode = 0;
        Game.Players = 2;
        // Players 0 and 1 start on different sides; the hand-over cases put player 1 on side 1
        // when they need an ally.
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Alliance_Init();
        // The order fixes the type numbers: Tank is type 0 and HumanHarrier type 1, which cases
        // rely on when they write TypeTable[0] or TypeTable[1] directly.
        Selectable(AddType("Tank", 10));
        Selectable(AddType("HumanHarrier", 10, SURFACE_AIR));
        Selectable(AddType("RockObject", 10, SURFACE_STATIC));
        Selectable(AddType("Boat", 10, SURFACE_SEA));
        AddType("Barrel", 10);   // not selectable
        // The Tank alone gets an AI_HUNT entry here; the attack case needs a Harrier without one
        // to show that it does not take the hunt order.
        TypeTable[0].AI[AI_HUNT] = 3;
    }
    void TearDown() override
    {
        Game.PlayerSide = {};
        NetPlayers = {};
        ObjectFixture::TearDown();
    }
    static void Selectable(int32_t type) { TypeTable[static_cast<size_t>(type)].SELECTABLE = 1; }
    // The height comes last and defaults to 0, although Object_Create takes it between x and z. A
    // failed creation is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value, and the case then runs on with -1.
    static int32_t Make(const char* type, int32_t x, int32_t z, int32_t player = 0, int32_t y = 0)
    {
        const int32_t row = Object_Create(type, player, 0, x, y, z, 0);
        EXPECT_NE(row, -1);
        return row;
    }
    static bool Selected(int32_t row) { return (Row(row).Status & OBJ_SELECTED) != 0; }
    // Rows come out in ascending order whoever owns them, so a case can compare the whole list,
    // and another player's selected unit shows up in it too.
    static std::vector<int32_t> SelectedRows()
    {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < ObjectCount; ++r)
            if (Selected(r))
                rows.push_back(r);
        return rows;
    }
    // A building of a non-zero type standing at (x, z).
    static int32_t AddBuilding(int32_t x, int32_t z, int32_t player, int32_t type = 1)
    {
        Building& b = BuildingTable[static_cast<size_t>(BuildingCount)];
        b = Building{};
        b.X = x;
        b.Z = z;
        b.Type = static_cast<uint8_t>(type);
        b.PNO = static_cast<uint8_t>(player);
        // The key is made from the new row's number, so this has to come before BuildingCount goes
        // up in the return.
        b.Key = Object_NewKey(BuildingCount, KEY_BUILDING);
        return BuildingCount++;
    }
    // A key stays down until it is released here, so each press needs its own release or the next
    // call still sees it.
    static void Press(int32_t scan, bool down) { KeyState[static_cast<size_t>(scan)] = down ? 1 : 0; }
};

// Count and selected rows are checked apart because they can differ: a real rock gives a count of
// 1 with no row selected. The flyer at z 340 lies past the box edge at 300 and is still picked, so
// its height of 128 must enter the test. The box edge itself is outside: a tank at x 300 is missed
// by a box ending at 300.
TEST_F(SelectTest, TheBoxTable)
{
    const struct {
        const char* name;
        // Held as a function so that the units are created only after the loop has reset the
        // tables.
        std::function<void()> place;
        // Kind 0 prefers ground over aircraft, 1 takes boats, 2 takes aircraft, and 5 stands for a
        // value that picks nothing.
        int32_t x1, z1, x2, z2, kind;
        int32_t count;
        std::vector<int32_t> selected;
    } cases[] = {
        {"aircraft alone are selected",
         [] { Make("HumanHarrier", 200, 200); Make("HumanHarrier", 220, 220); }, 100, 100, 300, 300, 0, 2, {0, 1}},
        {"a ground unit wins over the aircraft",
         [] { Make("HumanHarrier", 200, 200); Make("Tank", 220, 220); }, 100, 100, 300, 300, 0, 1, {1}},
        {"any player's building counts as ground",
         [] { Make("HumanHarrier", 200, 200); AddBuilding(250, 250, 1); }, 100, 100, 300, 300, 0, 0, {}},
        {"a box drawn backwards",
         [] { Make("Tank", 200, 200); }, 300, 300, 100, 100, 0, 1, {0}},
        {"the edge is outside", [] { Make("Tank", 300, 200); }, 100, 100, 300, 300, 0, 0, {}},
        {"a flyer's point is its ground point",
         [] { Make("HumanHarrier", 200, 340, 0, 128); }, 100, 100, 300, 300, 0, 1, {0}},
        {"a real rock counts but is not picked",
         [] { Make("RockObject", 200, 200); }, 100, 100, 300, 300, 0, 1, {}},
        {"a disguised rock is picked",
         [] { Row(Make("RockObject", 200, 200)).FakeT = 1; }, 100, 100, 300, 300, 0, 1, {0}},
        {"not selectable, not picked", [] { Make("Barrel", 200, 200); }, 100, 100, 300, 300, 0, 0, {}},
        {"another player's unit", [] { Make("Tank", 200, 200, 1); }, 100, 100, 300, 300, 0, 0, {}},
        {"sea kind picks boats only",
         [] { Make("Boat", 200, 200); Make("Tank", 210, 210); }, 100, 100, 300, 300, 1, 1, {0}},
        {"air kind ignores the ground",
         [] { Make("Tank", 200, 200); Make("HumanHarrier", 210, 210); }, 100, 100, 300, 300, 2, 1, {1}},
        {"an unknown kind", [] { Make("Tank", 200, 200); }, 100, 100, 300, 300, 5, 0, {}},
    };
    for (const auto& c : cases) {
        ResetObjectState();
        // The types must be back before place() runs, because Make looks them up by name.
        Populate();
        c.place();
        EXPECT_EQ(Object_SelectInBox(0, c.x1, c.z1, c.x2, c.z2, c.kind), c.count) << c.name;
        EXPECT_EQ(SelectedRows(), c.selected) << c.name;
    }
}

// A picked unit drops its old orders, while one passed over keeps them. The first box holds tank,
// Harrier and both buildings; the tank and the player's own building make the count of 2.
TEST_F(SelectTest, TheBoxSelectsThePlayersBuildingsAndResetsOrders)
{
    const int32_t tank = Make("Tank", 200, 200);
    Row(tank).AI = AI_HUNT;
    Row(tank).hunt = 9;
    Row(tank).hunt2 = 9;
    const int32_t harrier = Make("HumanHarrier", 210, 210);
    Row(harrier).AI = AI_HUNT;
    Row(harrier).Landing = 1;
    Row(harrier).hunt2 = 5;
    const int32_t own = AddBuilding(250, 250, 0), theirs = AddBuilding(260, 260, 1);
    EXPECT_EQ(Object_SelectInBox(0, 100, 100, 300, 300, 0), 2);
    EXPECT_EQ(Row(tank).AI, AI_CONTROL);
    EXPECT_EQ(Row(tank).hunt, -1);
    EXPECT_EQ(Row(tank).hunt2, -1);
    EXPECT_EQ(Row(harrier).AI, AI_HUNT);   // on the ground side of the box: not picked
    EXPECT_NE(BuildingTable[static_cast<size_t>(own)].STATUS & kBuildingSelected, 0);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(theirs)].STATUS & kBuildingSelected, 0);
    // Aircraft alone: the Harrier keeps its mode, its landing keeps its pad.
    Object_DeselectAll(0);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(own)].STATUS & kBuildingSelected, 0);
    // This smaller box, 205 to 215, leaves out the tank at 200 and the buildings at 250 and 260,
    // so nothing on the ground outranks the Harrier at 210.
    EXPECT_EQ(Object_SelectInBox(0, 205, 205, 215, 215, 0), 1);
    EXPECT_EQ(Row(harrier).AI, AI_HUNT);
    EXPECT_EQ(Row(harrier).hunt2, 5);
}

// Group is a bit mask with one bit for each number key: key 2 stores 1 << 2 = 4 and key 3 stores
// 8. A unit can therefore be in several groups, as row 1 is with 4 | 8 = 12.
TEST_F(SelectTest, GroupsAreStoredAndRecalled)
{
    for (int32_t i = 0; i < 5; ++i)
        Make("Tank", 100 + 30 * i, 100);
    Make("Tank", 400, 100, 1);
    for (int32_t r : {0, 1, 2})
        Row(r).Status |= OBJ_SELECTED;
    // Shift stays down across both stores and is released before the recalls, since the same
    // number key without it recalls the group.
    Press(42, true);   // Left Shift with key 2 stores
    Press(3, true);
    Object_GroupKeys();
    Press(3, false);
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(Row(r).Group, r < 3 ? 4 : 0) << r;

    Object_DeselectAll(0);
    Row(1).Status |= OBJ_SELECTED;
    Row(3).Status |= OBJ_SELECTED;
    Press(4, true);    // key 3
    Object_GroupKeys();
    Press(4, false);
    Press(42, false);
    EXPECT_EQ(Row(1).Group, 4 | 8);
    EXPECT_EQ(Row(3).Group, 8);

    // Row 4 is in no group, so the recall has to drop both its selection and its manual control.
    Row(4).Status |= OBJ_SELECTED | OBJ_MANUAL;
    Row(5).Status |= OBJ_SELECTED;     // another player's: untouched
    Press(3, true);                    // key 2 recalls
    Object_GroupKeys();
    Press(3, false);
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(Row(4).Status & OBJ_MANUAL, 0);
    Press(4, true);                    // unit 1 is in both groups
    Object_GroupKeys();
    Press(4, false);
    // The recall replaces the selection instead of adding to it: rows 0 and 2 are only in the
    // group of key 2 and drop out.
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1, 3, 5}));
}

// The three globals answer different questions. With a tank and a disguised rock, two things are
// selected, so SelectedUnitKey is -1, yet BandSingleKey still names the tank as the one unit to
// show.
TEST_F(SelectTest, RecallingAGroupSetsTheSelectionKeys)
{
    TypeTable[1].CLASS = 2;   // the Harrier
    const int32_t tank = Make("Tank", 100, 100), tank2 = Make("Tank", 130, 100), harrier = Make("HumanHarrier", 160, 100);
    const int32_t rock = Make("RockObject", 190, 100);
    Row(rock).FakeT = 1;
    // The globals hold object keys and not row numbers, so the expected rows are translated before
    // comparing.
    const auto key = [](int32_t row) { return Row(row).Key; };
    const struct {
        const char* name;
        std::vector<int32_t> group;
        int32_t unit, shown, aircraft;   // rows, -1 none
    } cases[] = {
        {"OneUnit", {tank}, tank, tank, -1},
        {"OneAircraft", {harrier}, harrier, harrier, harrier},
        {"TwoUnits", {tank, tank2}, -1, -1, -1},
        {"AUnitAndSceneryShowTheUnit", {tank, rock}, -1, tank, -1},
        {"Empty", {}, -1, -1, -1},
    };
    for (const auto& c : cases) {
        // The units live on through all cases here, so the group of the previous case has to be
        // wiped first.
        for (int32_t r = 0; r < ObjectCount; ++r)
            Row(r).Group = 0;
        for (int32_t r : c.group)
            Row(r).Group = 1 << 2;
        // A leftover value in all three shows that the recall writes each of them, even when the
        // group is empty and the answer is -1.
        SelectedUnitKey = SelectedAircraftKey = BandSingleKey = 99;
        Press(3, true);   // key 2 recalls
        Object_GroupKeys();
        Press(3, false);
        EXPECT_EQ(SelectedUnitKey, c.unit == -1 ? -1 : key(c.unit)) << c.name;
        EXPECT_EQ(BandSingleKey, c.shown == -1 ? -1 : key(c.shown)) << c.name;
        EXPECT_EQ(SelectedAircraftKey, c.aircraft == -1 ? -1 : key(c.aircraft)) << c.name;
    }
}

// In a network game the target must be present and on the same side. Without a network neither
// matters, and a non-zero DebugShowCycle decides. The local player's own key, 59, does nothing in
// either mode.
TEST_F(SelectTest, TheHandOverMatrix)
{
    const struct {
        const char* name;
        int32_t network, fkey, present, targetSide, debugView;
        bool handed;
    } cases[] = {
        {"network ally present", 1, 60, 1, 1, 0, true},
        {"network slot absent", 1, 60, 0, 1, 0, false},
        {"network enemy side", 1, 60, 1, 2, 0, false},
        {"the local player's own key", 1, 59, 1, 1, 0, false},
        {"single player without the debug view", 0, 60, 1, 1, 0, false},
        {"single player with the debug view, any side", 0, 60, 0, 2, 2, true},
        {"single player, the own key with the debug view", 0, 59, 0, 2, 1, false},
    };
    for (const auto& c : cases) {
        ResetObjectState();
        Populate();
        Game.NetworkOn = c.network;
        DebugShowCycle = c.debugView;
        NetPlayers[1].present = c.present;
        Game.PlayerSide[1] = c.targetSide;
        const int32_t row = Make("Tank", 100, 100);
        Row(row).Status |= OBJ_SELECTED;
        // A non-zero group makes it visible that a handed-over unit leaves its old owner's groups.
        Row(row).Group = 4;
        const int32_t b = AddBuilding(300, 300, 0);
        BuildingTable[static_cast<size_t>(b)].STATUS = kBuildingSelected;
        Press(c.fkey, true);
        Object_GroupKeys();
        Press(c.fkey, false);
        EXPECT_EQ(Row(row).PlayerNo, c.handed ? 1 : 0) << c.name;
        EXPECT_EQ(Selected(row), !c.handed) << c.name;
        EXPECT_EQ(Row(row).Group, c.handed ? 0 : 4) << c.name;
        EXPECT_EQ(BuildingTable[static_cast<size_t>(b)].PNO, c.handed ? 1 : 0) << c.name;
    }
    // TearDown does not restore this global, so the case does it itself.
    DebugShowCycle = 0;
    // Left Shift holds the F keys back.
    Press(42, true);
    Press(60, true);
    EXPECT_EQ(Object_PlayerKeyPressed(), 0);
    Press(42, false);
    // The result counts players from 1, leaving 0 free for no key: code 60, which hands over to
    // player 1, gives 2.
    EXPECT_EQ(Object_PlayerKeyPressed(), 2);
    Press(60, false);
}

// Taking a unit by hand ends manual control of the others either way. Only the tank's turn also
// sends the other unit from AI_GUARD back to AI_CONTROL; the Harrier's turn leaves that mode
// alone.
TEST_F(SelectTest, ManualControlOfAHarrierLeavesTheOthersModes)
{
    const int32_t tank = Make("Tank", 100, 100), other = Make("Tank", 150, 100), harrier = Make("HumanHarrier", 200, 100);
    Row(other).AI = AI_GUARD;
    Row(other).Status |= OBJ_MANUAL;
    Object_TakeManual(harrier);
    EXPECT_EQ(Row(other).AI, AI_GUARD);
    EXPECT_EQ(Row(other).Status & OBJ_MANUAL, 0);
    EXPECT_EQ(Row(harrier).Status & (OBJ_SELECTED | OBJ_MANUAL), OBJ_SELECTED | OBJ_MANUAL);
    Object_TakeManual(tank);
    EXPECT_EQ(Row(other).AI, AI_CONTROL);
    EXPECT_EQ(Row(harrier).Status & OBJ_MANUAL, 0);
    EXPECT_NE(Object_IsManual(tank), 0);
    Object_ReleaseManual(tank);
    EXPECT_EQ(Object_IsManual(tank), 0);
}

TEST_F(SelectTest, AnAttackOnAUnitStandingOnABuildingHuntsTheUnit)
{
    const int32_t tank = Make("Tank", 100, 100), harrier = Make("HumanHarrier", 120, 100),
                  friendTank = Make("Tank", 140, 100);
    for (int32_t r : {tank, harrier, friendTank})
        Row(r).Status |= OBJ_SELECTED;
    Row(tank).Status |= OBJ_MANUAL;
    const int32_t enemy = Make("Tank", 500, 500, 1);
    AddBuilding(500, 500, 1);
    // The click is 5 units beside the enemy and still finds it. The result is -1 although an order
    // went out, so here it does not mean that nothing happened.
    EXPECT_EQ(Object_OrderAttack(505, 500), -1);
    EXPECT_EQ(Row(tank).AI, AI_HUNT);
    EXPECT_EQ(Row(tank).hunt, Row(enemy).Key);
    EXPECT_EQ(Row(tank).Status & OBJ_MANUAL, 0);
    EXPECT_EQ(Row(harrier).AI, AI_CONTROL);   // no HUNT handler
    // A point with nothing on it changes nothing.
    Row(friendTank).AI = AI_GUARD;
    // The friendly tank was selected during the first order, so it is put on guard beforehand to
    // make an unwanted change visible.
    Object_OrderAttack(900, 900);
    EXPECT_EQ(Row(friendTank).AI, AI_GUARD);
}

// Shield and invisibility exclude each other: switching one on clears the other. After the shield
// has gone on and off, the old hunt order is gone as well.
TEST_F(SelectTest, TogglesAndClicks)
{
    const int32_t tank = Make("Tank", 100, 100);
    Row(tank).AI = AI_HUNT;
    Row(tank).hunt = 3;
    Row(tank).Invis = 1;
    Object_ToggleShield(tank);
    EXPECT_EQ(Row(tank).Shield, 255);
    EXPECT_EQ(Row(tank).Invis, 0);
    Object_ToggleShield(tank);
    EXPECT_EQ(Row(tank).Shield, 0);
    EXPECT_EQ(Row(tank).AI, AI_CONTROL);
    EXPECT_EQ(Row(tank).hunt, -1);
    // The shield goes back on so that the invisibility toggle has something to clear.
    Object_ToggleShield(tank);
    Object_ToggleInvis(tank);
    EXPECT_EQ(Row(tank).Shield, 0);
    EXPECT_EQ(Row(tank).Invis, 1);

    const int32_t rock = Make("RockObject", 300, 300), barrel = Make("Barrel", 400, 400);
    // A mode other than AI_CONTROL is set first, so the later check proves that the successful
    // click reset it.
    Row(rock).AI = AI_GUARD;
    Object_SelectOne(rock);
    Object_SelectOne(barrel);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t>{});
    Row(rock).FakeT = 1;
    Object_SelectOne(rock);
    EXPECT_TRUE(Selected(rock));
    EXPECT_EQ(Row(rock).AI, AI_CONTROL);
    EXPECT_EQ(Object_SetMoveFlag(), 1);
    EXPECT_EQ(Row(rock).Move, 1);
}

// A unit 30 away blocks the spot; moved 300 away, it no longer does.
TEST_F(SelectTest, TerraformWaitsForAFreeSpot)
{
    LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
    const int32_t man = Make("Tank", 600, 600);
    Object_StartTerraform(man, 3);
    EXPECT_EQ(Row(man).Act, 13);
    EXPECT_EQ(Row(man).T_Target, 3);
    // Act is cleared so that a refused second start can be told from the first one still running.
    Row(man).Act = 0;
    Make("Tank", 630, 600);   // within 40 and its radius
    Object_StartTerraform(man, 4);
    EXPECT_EQ(Row(man).Act, 0);
    Object_StartTerraform(man, -1);
    // Target 3 from the first call is still there, so neither the blocked request for 4 nor the
    // one for -1 was stored.
    EXPECT_EQ(Row(man).T_Target, 3);
    // The morph asks the procedure only where the spot is free.
    TypeTable[0].proc = RecordingProc;
    Object_Morph(man, 2);
    EXPECT_EQ(CountMessages(ObjMsg_Morph), 0);
    // Positions are 16.16 fixed point, hence the shift by 16.
    Row(1).X = 900 << 16;
    Object_Morph(man, 2);
    ASSERT_EQ(CountMessages(ObjMsg_Morph), 1);
    EXPECT_EQ(Received.back().data, 2);
}

}  // namespace
