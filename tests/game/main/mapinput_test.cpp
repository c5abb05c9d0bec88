// The pointer over the map: right clicks, band boxes, target clicks, the fire request and
// the order markers.

#include "game/main/mapinput.h"

#include <functional>

#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/object/select.h"
#include "game/building/building.h"
#include "game/screen/panelevent.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

// Indexes into KeyState, which PressMapKey writes directly; the tests that hold a key depend on
// the pointer code reading the same two entries.
constexpr int32_t kLeftCtrl = 29, kMapShift = 42;

Object& Row(int32_t row) { return ObjectTable[static_cast<size_t>(row)]; }
// Returns the row in ObjectTable, and the tables of cases rely on rows being handed out from 0 in
// the order of the calls. The default owner is player 0, whom SetUp makes the local player, so an
// enemy has to be asked for with 1.
int32_t Make(const char* type, int32_t x, int32_t z, int32_t player = 0)
{
    const int32_t row = Object_Create(type, player, 0, x, 0, z, 0);
    EXPECT_NE(row, -1);
    return row;
}
// Marks the unit selected without passing through the pointer code, so a test can start from a
// known selection. Both the status bit and SelectedUnitKey are set, since the code under test
// reads and writes both. Units selected earlier stay selected, so a test that loops must clear
// their bit itself.
void Select(int32_t row)
{
    Row(row).Status |= OBJ_SELECTED;
    SelectedUnitKey = Row(row).Key;
}
bool Selected(int32_t row) { return (Row(row).Status & OBJ_SELECTED) != 0; }
void PressMapKey(int32_t scan, bool down) { KeyState[static_cast<size_t>(scan)] = down ? 1 : 0; }

class MapInput : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // A uniform map of 80 by 80 cells, so that no result depends on the ground between a unit
        // and the point clicked.
        LoadAscii(std::vector<std::string>(80, std::string(80, '.')));
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        Game.EditMode = 0;
        Game.DebugMode = 0;
        Game.Players = 2;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Alliance_Init();
        Mission_ResetState();
        // Set by hand because no test here works out the ground under the pointer; the impassable
        // case overrides it with 0 in its scene.
        PointerPassable = 1;
        // The scroll step widens the radius within which a right press still counts as a click, so
        // a value left by another test would change which presses become drags.
        EdgeDX = EdgeDZ = 0;
        ManualControlOn = 0;
        // The order of these three calls matters: the lines below reach the tank as TypeTable[0]
        // and the helicopter as TypeTable[1].
        Selectable(AddType("HumanTank", 10));
        Selectable(AddType("HumanHeli", 10, SURFACE_AIR));
        Selectable(AddType("HumanFuelPak", 6));
        // The tank type needs entries for hunting and guarding, the two orders that the target
        // click test gives it.
        TypeTable[0].AI[AI_HUNT] = 3;
        TypeTable[0].AI[AI_GUARD] = 3;
        TypeTable[1].CLASS = 2;
    }
    void TearDown() override
    {
        Game.PlayerSide = {};
        Mission_ResetState();
        ObjectFixture::TearDown();
    }
    // Takes the index that AddType returns, so the two calls can be nested. The unit tests here
    // click and band units, which calls for types marked selectable.
    static void Selectable(int32_t type) { TypeTable[static_cast<size_t>(type)].SELECTABLE = 1; }
    // One frame of pointer input with the state of the buttons, not their changes: 1 is the left
    // button, 4 the right, 0 none. A press or a release therefore exists only as the difference
    // between two successive calls.
    static void Frame(int32_t x, int32_t z, int32_t buttons, int32_t rightClicks = 0)
    {
        Mouse_MapInput(x, z, buttons, rightClicks, -1);
    }
    // Three frames at one point. The first, with the button up, makes the second a fresh press
    // whatever came before, and the third releases it without movement, so it stays a click and
    // does not turn into a band box.
    static void RightClick(int32_t x, int32_t z)
    {
        Frame(x, z, 0);
        Frame(x, z, 4);
        Frame(x, z, 0);
    }
    // The button goes down at the first corner and is still held when the pointer reaches the
    // second, which turns the press into a band box; the last frame releases it there.
    static void Drag(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
    {
        Frame(x1, z1, 0);
        Frame(x1, z1, 4);
        Frame(x2, z2, 4);
        Frame(x2, z2, 0);
    }
};

// The scene runs before the click and the check after it, both with the row of the same tank. That
// tank is made first, so a unit made by the scene has row 1.
struct ClickCase {
    const char* name;
    // Builds the scene and returns the point to right-click.
    std::function<std::pair<int32_t, int32_t>(int32_t tank)> scene;
    std::function<void(int32_t tank)> check;
};

class RightClicks : public MapInput, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(RightClicks, ActOnWhatLiesUnderThePointer)
{
    const int32_t tank = Make("HumanTank", 400, 400);
    // Guard, a hunt key of 7, docking and landing are starting values that differ from what a move
    // order leaves (control, -1, 0, 0). A case can thus tell fields that were reset from fields
    // that were left alone.
    Row(tank).AI = AI_GUARD;
    Row(tank).hunt = 7;
    Row(tank).Docking = 1;   // on its way into a building
    Row(tank).Landing = 1;
    const auto [x, z] = GetParam().scene(tank);
    RightClick(x, z);
    GetParam().check(tank);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RightClicks,
    ::testing::Values(
        ClickCase{"OpenGroundGivesSelectedUnitsTheMoveRequest",
                  [](int32_t tank) {
                      Select(tank);
                      return std::pair{1200, 1200};
                  },
                  [](int32_t tank) {
                      EXPECT_EQ(ObjectInput.MoveRequest, 1);
                      EXPECT_EQ(Row(tank).Move, 1);
                      EXPECT_EQ(Row(tank).AI, AI_CONTROL);
                      EXPECT_EQ(Row(tank).hunt, -1);
                      EXPECT_EQ(Row(tank).Docking, 0);
                      EXPECT_EQ(Row(tank).Landing, 0);
                      EXPECT_EQ(GroupCentre.Count, 1) << "the group centre is measured";
                      EXPECT_EQ(PointerState.ackOn, 1);
                  }},
        ClickCase{"ImpassableGroundDoesNothing",
                  [](int32_t tank) {
                      Select(tank);
                      // The click lands on the same open point as in the case before, so the flag
                      // alone accounts for the missing move request.
                      PointerPassable = 0;
                      return std::pair{1200, 1200};
                  },
                  [](int32_t tank) {
                      EXPECT_EQ(ObjectInput.MoveRequest, 0);
                      EXPECT_EQ(Row(tank).Move, 0);
                  }},
        ClickCase{"AnEnemyUnitChangesNothing",
                  [](int32_t tank) {
                      Select(tank);
                      Make("HumanTank", 1200, 1200, 1);
                      return std::pair{1200, 1200};
                  },
                  [](int32_t tank) {
                      EXPECT_EQ(ObjectInput.MoveRequest, 0);
                      EXPECT_TRUE(Selected(tank));
                      EXPECT_EQ(Row(tank).AI, AI_GUARD);
                  }},
        ClickCase{"AnOwnUnselectedUnitIsSelectedAlone",
                  [](int32_t) {
                      // The other tank, row 1, holds the selection, and the click goes to the
                      // unselected tank at (400, 400). The check then sees the selection move
                      // over: bit set on one, cleared on the other, key updated.
                      Select(Make("HumanTank", 1200, 1200));
                      return std::pair{400, 400};
                  },
                  [](int32_t tank) {
                      EXPECT_TRUE(Selected(tank));
                      EXPECT_FALSE(Selected(1));
                      EXPECT_EQ(SelectedUnitKey, Row(tank).Key);
                  }},
        ClickCase{"AnOwnSelectedUnitIsTakenUnderControl",
                  [](int32_t tank) {
                      Select(tank);
                      return std::pair{400, 400};
                  },
                  [](int32_t tank) {
                      EXPECT_EQ(Row(tank).Status & (OBJ_SELECTED | OBJ_MANUAL), OBJ_SELECTED | OBJ_MANUAL);
                      EXPECT_EQ(ManualControlOn, 1);
                  }},
        ClickCase{"AControlledUnitIsReleasedAndDeselected",
                  [](int32_t tank) {
                      // The control bit is set directly, without the click that would normally
                      // give it. The check compares the whole status with OBJ_INUSE, so neither of
                      // the two bits may survive.
                      Row(tank).Status |= OBJ_SELECTED | OBJ_MANUAL;
                      return std::pair{400, 400};
                  },
                  [](int32_t tank) { EXPECT_EQ(Row(tank).Status, OBJ_INUSE); }},
        ClickCase{"APickUpSendsTheShownUnit",
                  [](int32_t tank) {
                      Select(tank);
                      // Owner 255 is neither of the two players, so the pack counts as something
                      // to fetch, not as an own or enemy unit.
                      Make("HumanFuelPak", 1200, 1200, 255);
                      return std::pair{1200, 1200};
                  },
                  [](int32_t tank) {
                      EXPECT_EQ(ObjectInput.MoveRequest, 1);
                      EXPECT_EQ(Row(tank).Move, 1);
                      EXPECT_EQ(Row(tank).hunt, -1);
                      EXPECT_EQ(Row(tank).Docking, 0);
                      EXPECT_EQ(Row(tank).Landing, 0);
                  }}),
    test::CaseName());

TEST_F(MapInput, EditModeRoutesTheSelectionAtOnce)
{
    Game.EditMode = 1;
    const int32_t tank = Make("HumanTank", 400, 400);
    Select(tank);
    // The two coordinates differ so that a mix-up of x and z would show: 1200 >> 5 is 37 and 1216
    // >> 5 is 38.
    RightClick(1200, 1216);
    EXPECT_EQ(Row(tank).g, 1);
    EXPECT_EQ(Row(tank).EndX, 1200 >> 5);
    EXPECT_EQ(Row(tank).EndZ, 1216 >> 5);
}

// The numbers in selected are rows, which follow from the order in which place creates the units.
// They must be listed in ascending order, because the test collects the selected rows that way and
// compares the two lists whole.
struct BoxCase {
    const char* name;
    bool shift;
    std::function<void()> place;   // rows 0.. in order
    std::vector<int32_t> selected;
    bool shown;                    // the one unit caught is shown
};

class BandBoxes : public MapInput, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BandBoxes, SelectOnlyThePlayersUnits)
{
    const BoxCase& c = GetParam();
    c.place();
    // All three keys start at 99, a value no case expects, so a -1 afterwards proves that the key
    // was cleared and a unit's key proves that it was written.
    SelectedUnitKey = SelectedAircraftKey = BandSingleKey = 99;
    PressMapKey(kMapShift, c.shift);
    // The box runs from 300 to 700 on both axes: units at 400, 500 and 600 lie inside it, those at
    // 900 outside.
    Drag(300, 300, 700, 700);
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (Selected(r))
            rows.push_back(r);
    EXPECT_EQ(rows, c.selected);
    // One shown unit must be in both keys, and an empty box must clear all three. With several
    // units and no Shift, just BandSingleKey has to be -1. With Shift and something caught, the
    // keys are not checked, only the rows.
    if (c.shown) {
        EXPECT_EQ(BandSingleKey, Row(c.selected[0]).Key);
        EXPECT_EQ(SelectedUnitKey, Row(c.selected[0]).Key);
    } else if (c.selected.empty()) {
        EXPECT_EQ(BandSingleKey, -1);
        EXPECT_EQ(SelectedUnitKey, -1);
        EXPECT_EQ(SelectedAircraftKey, -1);
    } else if (!c.shift) {
        EXPECT_EQ(BandSingleKey, -1);
    }
    EXPECT_EQ(DesktopModes.BandBoxDrag, 0) << "the release ends the drag";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BandBoxes,
    ::testing::Values(BoxCase{"OwnAndEnemyUnits", false,
                              [] {
                                  Make("HumanTank", 400, 400);
                                  Make("HumanTank", 500, 500, 1);
                                  Make("HumanTank", 600, 600);
                              },
                              {0, 2}, false},
                      BoxCase{"OneUnitIsShown", false,
                              [] {
                                  Make("HumanTank", 400, 400);
                                  Make("HumanTank", 900, 900);
                              },
                              {0}, true},
                      BoxCase{"NothingClearsTheKeys", false, [] { Make("HumanTank", 900, 900); }, {}, false},
                      BoxCase{"ShiftTakesOnlyAircraft", true,
                              [] {
                                  Make("HumanTank", 400, 400);
                                  Make("HumanHeli", 500, 500);
                              },
                              {1}, false}),
    test::CaseName());

// A click on one of the player's buildings, and a band box around one, show the building's read-out in the information panel; another player's does not.
TEST_F(MapInput, BuildingsPickedOutShowTheirReadOut)
{
    DefineType(7, {"##", "##"});
    const struct {
        const char* name;
        int32_t owner;
        bool band;
        int32_t shown;
    } cases[] = {
        {"ClickOnOwn", 0, false, PANEL_EVENT_FIGURES},
        {"ClickOnAnotherPlayers", 1, false, PANEL_EVENT_NONE},
        {"BandBoxOverOwn", 0, true, PANEL_EVENT_FIGURES},
        {"BandBoxOverAnotherPlayers", 1, true, PANEL_EVENT_NONE},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty building table and no panel event, so the event checked
        // below can come only from the click or box of this case.
        BuildingCount = 0;
        PanelEvent = {};
        Panel_InitEventPriorities();
        const int32_t row = AddBuilding(7, 640, 640);
        Building& b = BuildingTable[static_cast<size_t>(row)];
        b.PNO = static_cast<uint8_t>(c.owner);
        b.Key = Object_NewKey(row, KEY_BUILDING);
        // Checks that the point 8 units in from the building's position really hits it. Without
        // this, the cases that expect no event would also pass on a click that missed.
        ASSERT_EQ(Building_FindAt(b.X + 8, b.Z + 8), row) << c.name;
        if (c.band) {
            Drag(b.X - 100, b.Z - 100, b.X + 100, b.Z + 100);
        } else {
            RightClick(b.X + 8, b.Z + 8);
        }
        EXPECT_EQ(PanelEvent.kind, c.shown) << c.name;
        EXPECT_EQ(PanelEvent.argument, c.shown != PANEL_EVENT_NONE ? b.Key : 0) << c.name;
    }
    BuildingCount = 0;
    PanelEvent = {};
}

// A laser man sent to serve an alien power plant keeps the plant's key in its 8-bit
// Carry field; a key that the field cannot hold is kept as none (255), never cut down
// to the key of another building.
TEST_F(MapInput, AServantCarriesThePlantsKeyOnlyWhereItFits)
{
    DefineType(3, {"##", "##"});
    Selectable(AddType("AlienLaserMan", 6));
    // 254 is the largest key the field can carry, as 255 means none. Cut down to 8 bits, 300 would
    // become 44, which could be another building's key; that is the mistake the third value would
    // expose.
    for (const int32_t key : {40, 254, 300, 1023}) {
        BuildingCount = 0;
        const int32_t row = AddBuilding(3, 640, 640);
        Building& b = BuildingTable[static_cast<size_t>(row)];
        // Object_NewKey is made to hand out the wanted key by setting the last one used to the
        // number before it; the assertion below confirms that it did.
        LastKey = key - 1;
        b.Key = Object_NewKey(row, KEY_BUILDING);
        ASSERT_EQ(b.Key, key);
        b.Tg = '@';
        b.Sb = -1;
        const int32_t man = Make("AlienLaserMan", 1200, 1200);
        Select(man);
        RightClick(b.X + 8, b.Z + 8);
        EXPECT_EQ(b.Sb, Row(man).Key) << key;
        EXPECT_EQ(Row(man).Carry, key < 255 ? key : 255) << key;
        // The men of earlier rounds still stand in the table, so each is deselected here.
        // Otherwise the next click would give its order to them as well.
        Row(man).Status &= ~OBJ_SELECTED;
    }
    BuildingCount = 0;
}

// Hover vehicles standing still, sent to their power plant, set off for its vehicle dock:
// they get the route and their drive switched on, or would never leave.
TEST_F(MapInput, AlienVehiclesSentToTheirPlantSetOffForItsDock)
{
    DefineType(3, {"##", "##"});
    const int32_t row = AddBuilding(3, 640, 640);
    Building& plant = BuildingTable[static_cast<size_t>(row)];
    plant.Key = Object_NewKey(row, KEY_BUILDING);
    plant.Tg = '@';
    plant.Sb = -1;
    // The dock is asked of the game's own function, so the expected route end follows the plant's
    // position; the shift by 5 below turns its units into the cells that EndX and EndZ hold.
    const BuildingSpot dock = Building_PlantVehicleDock(plant);
    for (const char* name : {"AlienTank", "AlienTank2", "AlienMineLayer"}) {
        SCOPED_TRACE(name);
        Selectable(AddType(name, 10));
        const int32_t vehicle = Make(name, 1200, 1200);
        Row(vehicle).Move = 0;
        Select(vehicle);
        RightClick(plant.X + 8, plant.Z + 8);
        EXPECT_EQ(Row(vehicle).g, 1);
        EXPECT_EQ(Row(vehicle).EndX, dock.x >> 5);
        EXPECT_EQ(Row(vehicle).EndZ, dock.z >> 5);
        EXPECT_EQ(Row(vehicle).Move, 1);
        EXPECT_EQ(Row(vehicle).Docking, 1);
        Row(vehicle).Status &= ~OBJ_SELECTED;
    }
    BuildingCount = 0;
}

TEST_F(MapInput, ARightPressBecomesADragOnlyBeyondItsRadius)
{
    struct {
        const char* name;
        int32_t edge;      // scroll step across
        int32_t moved;     // units along x
        bool drag;
    } cases[] = {{"ExactlyTheRadius", 0, 16, false}, {"OneMore", 0, 17, true}, {"ScrollingWidensIt", 32, 40, false}};
    for (const auto& c : cases) {
        // Each case ends with the right button still down, so the state must be reset before the
        // next one. The scroll step is set after the reset.
        Mission_ResetState();
        EdgeDX = c.edge;
        Frame(400, 400, 0);
        Frame(400, 400, 4);
        Frame(400 + c.moved, 400, 4);
        EXPECT_EQ(DesktopModes.BandBoxDrag != 0, c.drag) << c.name;
        // The press and the drag exclude each other: at 16 units the press is still pending, at 17
        // it has given way to the box. With a scroll step of 32, even 40 units leave it a press.
        EXPECT_EQ(MapDrag.ButtonPress != 0, !c.drag) << c.name;
    }
}

TEST_F(MapInput, TargetClicksOrderOnlyOnAValidTarget)
{
    const int32_t tank = Make("HumanTank", 400, 400);
    const int32_t ally = Make("HumanTank", 800, 800);
    const int32_t enemy = Make("HumanTank", 1200, 1200, 1);
    Select(tank);
    TargetModes.Hunt = 1;
    Frame(800, 800, 1);
    EXPECT_EQ(TargetModes.Hunt, 1) << "an ally is no hunt target";
    EXPECT_NE(Row(tank).AI, AI_HUNT);
    ObjectInput.FireRequest = 0;
    // The left button has not been up since the refused click on the ally, yet the order is taken
    // here: a refused target leaves the mode on, and the next frame over a valid one completes it.
    Frame(1200, 1200, 1);
    EXPECT_EQ(TargetModes.Hunt, 0);
    EXPECT_EQ(Row(tank).AI, AI_HUNT);
    EXPECT_EQ(Row(tank).hunt, Row(enemy).Key);
    EXPECT_EQ(ObjectInput.FireRequest, 0) << "the order's click does not fire";

    TargetModes.Patrol = 1;
    // The point that was refused as a hunt target is accepted for a patrol, and the tank drops its
    // hunt key along with the old order.
    Frame(800, 800, 1);
    EXPECT_EQ(Row(tank).AI, AI_GUARD);
    EXPECT_EQ(Row(tank).hunt, -1);
    (void)ally;
}

TEST_F(MapInput, OneFireRequestPerPressAndNoneWhileAModeHasThePointer)
{
    Frame(400, 400, 1);
    EXPECT_EQ(ObjectInput.FireRequest, 1);
    ObjectInput.FireRequest = 0;
    Frame(400, 400, 1);
    EXPECT_EQ(ObjectInput.FireRequest, 0);
    // The button has to be seen up before the next press counts as new. Without this frame, the
    // missing request below could be put down to the button still being held, not to the building
    // mode.
    Frame(400, 400, 0);
    MissionModes.BuildingMode = 1;
    Frame(400, 400, 1);
    EXPECT_EQ(ObjectInput.FireRequest, 0);
    Frame(400, 400, 0);
    MissionModes.BuildingMode = 0;

    // A press in the frame the pointer reaches the raised human panel, before the panel
    // has taken the pointer, fires at nothing either.
    DesktopSide = 1;
    MissionModes.StripY = 482;
    MissionModes.MouseOnControlPanel = 0;
    ViewState.pointerViewY = 430;
    Frame(400, 400, 1);
    EXPECT_EQ(ObjectInput.FireRequest, 0);
    Frame(400, 400, 0);
    ViewState.pointerViewY = 200;   // the same press over the map fires
    Frame(400, 400, 1);
    EXPECT_EQ(ObjectInput.FireRequest, 1);
    // The view record is shared with other tests, so the pointer heights set above are wiped.
    ViewState = ViewStateRecord{};
}

TEST_F(MapInput, LeftCtrlKeepsSixOrderMarkers)
{
    Select(Make("HumanTank", 400, 400));
    PressMapKey(kLeftCtrl, true);
    // Seven clicks 64 units apart, from 1200 to 1584. The sixth, at 1520, must still be in the
    // last slot afterwards, so the seventh is dropped and does not push out an older marker.
    for (int32_t i = 0; i < 7; ++i)
        RightClick(1200 + 64 * i, 1200);
    EXPECT_EQ(OrderMarkers.count, kOrderMarkers);
    EXPECT_EQ(OrderMarkers.x[5], 1200 + 64 * 5);
    PressMapKey(kLeftCtrl, false);
    // Letting go of the key is noticed on the next frame of pointer input, so one has to run
    // before the markers are gone.
    Frame(1200, 1200, 0);
    EXPECT_EQ(OrderMarkers.count, 0);
}

TEST_F(MapInput, ThreeRightTransitionsDeselectThePlayer)
{
    const int32_t mine = Make("HumanTank", 400, 400);
    const int32_t theirs = Make("HumanTank", 800, 800, 1);
    Row(mine).Status |= OBJ_SELECTED;
    Row(theirs).Status |= OBJ_SELECTED;
    // Calls the input directly because the count of right transitions is what matters here, with
    // no button down. Both tanks are selected beforehand, which shows that the deselection is
    // limited to the local player's units.
    Mouse_MapInput(1200, 1200, 0, 3, 0);
    EXPECT_FALSE(Selected(mine));
    EXPECT_TRUE(Selected(theirs));
}

}  // namespace
