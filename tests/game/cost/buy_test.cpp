// Buying at the pointer and placing buildings: what is charged, what is placed, when
// the mode ends.

#include "game/cost/buy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/generic/script.h"
#include "game/shared/buildingrun.h"
#include "game/shared/desktopstate.h"
#include "game/main/desktop.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/power/power.h"
#include "game/cost/costorder.h"
#include "game/screen/panelevent.h"
#include "game/shared/art.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/generatedset.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"

namespace {

using namespace objecttest;

constexpr int32_t kPlantX = 1600, kPlantZ = 1600;

void Entry(const char* name, const char* type, int32_t price)
{
    test::AddCostRow(name, type).Price = price;
}

void Power(const char* name, int32_t range, int32_t linkRange, int32_t falloff)
{
    test::AddPowerRow(name, range, linkRange, falloff);
}

// A 2 x 2 cell building type of the human side.
void HumanType(int32_t type, const char* name)
{
    BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    t = BuildingType{};
    std::snprintf(t.Name, sizeof t.Name, "%s", name);
    t.Width = 64;
    t.Height = 64;
    t.Race = 1;
    t.Loaded = 1;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            t.Collision[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1;
}

int32_t& Money() { return Game.Resources[0]; }

class Buying : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(80, std::string(80, '.')));
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        Game.NetworkOn = 0;
        Game.EditMode = 0;
        Game.Players = 2;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Money() = 1000;
        Mission_ResetState();
        PanelEvent = {};
        Panel_InitEventPriorities();
        CurrentPurchase = -1;
        PowerEntryCount = 0;
        BuildingTypeCount = kPowerExtension + 1;
        HumanType(kHumanPowerPlant, "HPower");
        HumanType(kBarracks, "HBarrack");
        Entry("HumanSAM", "ARTLR", 300);
        Entry("HumanTank", "MUNIT", 500);
        Entry("HBarrack", "BUILD", 400);
        Entry("HPower", "BUILD", 600);
        Power("HumanSAM", 5, 5, 0);
        Power("HBarrack", 5, -1, 100);
        AddType("HumanSAM", 8, SURFACE_STATIC);
        AddType("HumanTank", 10);
        const int32_t plant = AddBuilding(kHumanPowerPlant, kPlantX, kPlantZ);
        BuildingTable[static_cast<size_t>(plant)].Health = 100;
        Game.PowerRating[0] = 50;
    }
    void TearDown() override
    {
        InputState.buttons = 0;
        MouseButtons = 0;
        Mission_ResetState();
        CurrentPurchase = -1;
        PowerEntryCount = 0;
        Game.PlayerSide = {};
        ObjectFixture::TearDown();
    }
    static void Point(int32_t x, int32_t z)
    {
        ViewState.pointerX = x;
        ViewState.pointerZ = z;
    }
    static void StartPurchase(const char* name)
    {
        MissionModes.UnitPlacementMode = 1;
        ASSERT_EQ(Cost_SelectItem(Cost_FindEntry(name)), Cost_FindEntry(name));
    }
    static int32_t CountOf(const char* type)
    {
        int32_t n = 0;
        for (int32_t r = 0; r < ObjectCount; ++r)
            n += std::string_view(TypeTable[static_cast<size_t>(ObjectTable[static_cast<size_t>(r)].Type)].name) == type;
        return n;
    }
};

struct BuyCase {
    const char* name;
    const char* item;
    int32_t x, z, buttons;
    std::function<void()> prepare;
    int32_t placed;     // objects of the item afterwards
    int32_t money;
    bool modeStays;
    int32_t refusal;    // shown in the information panel, -1 none
};

// The refusal the information panel shows, -1 none.
int32_t ShownRefusal() { return PanelEvent.kind == PANEL_EVENT_REFUSED ? PanelEvent.argument : -1; }

class BuyAtCursor : public Buying, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyAtCursor, ChargesAndPlaces)
{
    const BuyCase& c = GetParam();
    c.prepare();
    StartPurchase(c.item);
    Point(c.x, c.z);
    MouseButtons = c.buttons;
    Cost_BuyAtCursor(0);
    EXPECT_EQ(CountOf(c.item), c.placed);
    EXPECT_EQ(Money(), c.money);
    EXPECT_EQ(MissionModes.UnitPlacementMode != 0, c.modeStays);
    EXPECT_EQ(CurrentPurchase != -1, c.modeStays);
    EXPECT_EQ(ShownRefusal(), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuyAtCursor,
    ::testing::Values(
        BuyCase{"DefenceInRangeIsChargedAndPlaced", "HumanSAM", kPlantX + 96, kPlantZ, 1, [] {}, 1, 700, false, -1},
        BuyCase{"DefenceOutOfRangeStaysInTheMode", "HumanSAM", kPlantX + 600, kPlantZ, 1, [] {}, 0, 1000, true,
                REFUSED_RANGE},
        BuyCase{"NoClickNoPurchase", "HumanSAM", kPlantX + 96, kPlantZ, 0, [] {}, 0, 1000, true, -1},
        BuyCase{"AFreeUnitCostsNothing", "HumanSAM", kPlantX + 96, kPlantZ, 1,
                [] {
                    CostTable[0].Offered = 1;
                    CostTable[0].FreeCount = 1;
                },
                1, 1000, false, -1},
        BuyCase{"TooLittleMoneyBuysNothing", "HumanSAM", kPlantX + 96, kPlantZ, 1, [] { Money() = 299; }, 0, 299, true,
                REFUSED_MONEY},
        BuyCase{"ATakenSpotBuysNothing", "HumanSAM", kPlantX + 96, kPlantZ, 1,
                [] { Object_Create("HumanTank", 1, 0, kPlantX + 96, 0, kPlantZ, 0); }, 0, 1000, true, REFUSED_PLACE},
        BuyCase{"NoFactoryEndsTheOrder", "HumanTank", kPlantX + 96, kPlantZ, 0, [] {}, 0, 1000, false,
                REFUSED_PRODUCER},
        BuyCase{"TheRightButtonCancels", "HumanSAM", kPlantX + 96, kPlantZ, 4, [] {}, 0, 1000, false, -1}),
    test::CaseName());

// An order that no producer can take (the repeat key's as much as the menu's) says so
// for the local player; the computer's is refused quietly.
TEST_F(Buying, AnOrderWithoutAFreeProducerIsRefusedInWords)
{
    EXPECT_NE(Cost_CreateBarrackUnit(0, 1), 1);
    EXPECT_EQ(ShownRefusal(), -1);
    EXPECT_EQ(Cost_CreateBarrackUnit(0, 0), 0);
    EXPECT_EQ(ShownRefusal(), REFUSED_PRODUCER);
}

// A placed purchase keeps the map deaf for a few frames, as a mission frame runs them
// (the purchase, the map, the end of the frame): the button let go and pressed again
// inside them is no click on the map; pressed after them, it is.
TEST_F(Buying, APlacementKeepsTheNextClicksOffTheMapForAFewFrames)
{
    const int32_t x = kPlantX + 96, z = kPlantZ;
    ViewState.pointerViewY = 224;
    StartPurchase("HumanSAM");
    Point(x, z);
    const auto frame = [&](int32_t buttons) {
        MouseButtons = buttons;
        ObjectInput.FireRequest = 0;
        Cost_BuyAtCursor(0);
        Mouse_MapInput(x, z, buttons, 0, 0);
        Desktop_EndOfFrameFlags();
        if (buttons == 0)
            MissionModes.DesktopActionFlag = 0;   // as the mission loop, no mode left and no button down
        return ObjectInput.FireRequest;
    };
    EXPECT_EQ(frame(1), 0);
    ASSERT_EQ(CountOf("HumanSAM"), 1);
    ASSERT_EQ(MissionModes.UnitPlacementMode, 0);
    const int32_t guarded[] = {0, 1, 0};
    for (size_t f = 0; f < std::size(guarded); ++f)
        EXPECT_EQ(frame(guarded[f]), 0) << "frame " << f + 1 << " after the placement";
    EXPECT_EQ(frame(1), 1) << "the guard never ends";
    EXPECT_EQ(CountOf("HumanSAM"), 1);
}

// The footprint sits under a pointer at view pixel (224, 224) of a view centred there.
class PlaceBuilding : public Buying {
protected:
    void Click(int32_t type, int32_t x, int32_t z)
    {
        MissionModes.BuildingMode = 1;
        InputState.buttons = 0;   // the button is up between presses
        Cost_PlaceBuilding(type, 224, 224, x, z, x, z, 0);
        InputState.buttons = 1;
        Cost_PlaceBuilding(type, 224, 224, x, z, x, z, 0);
    }
};

TEST_F(PlaceBuilding, AClickChargesAndPlacesOnce)
{
    Click(kBarracks, kPlantX + 160, kPlantZ);
    EXPECT_EQ(BuildingCount, 2);
    EXPECT_EQ(BuildingTable[1].Type, kBarracks);
    EXPECT_EQ(BuildingTable[1].PNO, 0);
    EXPECT_EQ(Money(), 600);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
}

TEST_F(PlaceBuilding, OutOfRangeIsPlacedAloneButRefusedInANetworkGame)
{
    Click(kBarracks, kPlantX + 640, kPlantZ);
    EXPECT_EQ(BuildingCount, 2) << "a single-player click out of range still builds";
    Game.NetworkOn = 1;
    Click(kBarracks, kPlantX + 640, kPlantZ + 320);
    EXPECT_EQ(BuildingCount, 2);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(Money(), 600);
    EXPECT_EQ(ShownRefusal(), REFUSED_RANGE);
}

TEST_F(PlaceBuilding, TooLittleMoneyIsRefusedInWords)
{
    Money() = 399;
    Click(kBarracks, kPlantX + 160, kPlantZ);
    EXPECT_EQ(BuildingCount, 1);
    EXPECT_EQ(Money(), 399);
    EXPECT_EQ(ShownRefusal(), REFUSED_MONEY);
}

TEST_F(PlaceBuilding, ASecondPowerPlantIsRefusedAtOnce)
{
    MissionModes.BuildingMode = 1;
    InputState.buttons = 0;
    Cost_PlaceBuilding(kHumanPowerPlant, 224, 224, 800, 800, 800, 800, 0);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(BuildingCount, 1);
}

TEST_F(PlaceBuilding, ATakenCellPlacesNothing)
{
    Object_Create("HumanTank", 0, 0, kPlantX + 160, 0, kPlantZ, 0);
    Click(kBarracks, kPlantX + 160, kPlantZ);
    EXPECT_EQ(BuildingCount, 1);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(Money(), 1000);
    EXPECT_EQ(ShownRefusal(), REFUSED_PLACE);
}

// The footprint under the pointer, with the generated set's cell marks: each cell's mark
// fills the cell outlined in white, and the outline is where a click puts the building.
TEST_F(PlaceBuilding, TheCellMarksFillTheOutlinedCellsWhereTheBuildingLands)
{
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    const auto art = DesktopArt;
    DesktopArt.placeBox1 = Sprite_Load("desktop\\human\\box1");
    DesktopArt.placeBox2 = Sprite_Load("desktop\\human\\box2");
    ASSERT_GE(DesktopArt.placeBox1, 0);
    const int32_t portal = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
    ASSERT_GE(portal, 0);
    Portal_Select(portal);
    Portal_Clear(0);
    Draw_SetColour(0xFFFF, 0, 1);
    // A pointer off the cells' corners, so that its cell is not the one it points at.
    const int32_t x = kPlantX + 170, z = kPlantZ + 10;
    MissionModes.BuildingMode = 1;
    InputState.buttons = 0;
    Cost_PlaceBuilding(kBarracks, 224, 224, x, z, x, z, 0);
    int32_t outline[4] = {1 << 30, 1 << 30, -1, -1}, marks[4] = {1 << 30, 1 << 30, -1, -1};
    const auto add = [](int32_t* box, int32_t px, int32_t py) {
        box[0] = std::min(box[0], px);
        box[1] = std::min(box[1], py);
        box[2] = std::max(box[2], px);
        box[3] = std::max(box[3], py);
    };
    for (int32_t py = 0; py < 584; ++py)
        for (int32_t px = 0; px < 512; ++px) {
            const uint16_t c = test::PortalPixel(portal, px, py);
            if (c == 0xFFFF)
                add(outline, px, py);
            else if (((c >> 5) & 63) / 2 > (c >> 11) && ((c >> 5) & 63) / 2 > (c & 31))
                add(marks, px, py);
        }
    Portal_Destroy(portal);
    DesktopArt = art;
    ASSERT_GE(outline[2], 0);
    ASSERT_GE(marks[2], 0);
    // The marks' green lies inside the outline, within their grey rims of its lines.
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_LE(std::abs(marks[side] - outline[side]), 2) << "side " << side << ": marks " << marks[side]
                                                              << ", outline " << outline[side];
    // The click there builds on the outlined cells: the footprint's first cell is the
    // outline's corner (the view's left edge is its centre less 224, drawn at 64).
    Click(kBarracks, x, z);
    ASSERT_EQ(BuildingCount, 2);
    const Building& b = BuildingTable[1];
    const int32_t firstX = ((b.X >> 5) - 1) * 32, firstZ = ((b.Z >> 5) - 1) * 32;
    EXPECT_EQ(firstX - (x - 224) + 64, outline[0]);
    EXPECT_EQ(firstZ - (z - 224) + 64, outline[1]);
}

// The click that puts a purchase down is the purchase's alone for as long as the button
// stays down: the map takes no fire order from it for the selected unit, and the desktop
// is not idle, so units that fire while the button is held hold their fire.
struct PlacingClickCase {
    const char* name;
    bool building;   // a barracks in building mode, else a SAM at the pointer
};

class PlacingClick : public Buying, public ::testing::WithParamInterface<PlacingClickCase> {
protected:
    // One frame of the local player's input in the mission's order: the purchase at the
    // pointer, the map, the building placement of the objects' update, the frame's end.
    static void InputFrame(int32_t buttons)
    {
        InputState.buttons = buttons;
        MouseButtons = buttons;
        Cost_BuyAtCursor(0);
        Mouse_MapInput(ViewState.pointerX, ViewState.pointerZ, buttons, 0, 0);
        Build_DrawPlacement();
        Desktop_EndOfFrameFlags();
    }
};

TEST_P(PlacingClick, DoesNotReachTheMap)
{
    const PlacingClickCase& c = GetParam();
    const int32_t tank = Object_Create("HumanTank", 0, 0, kPlantX - 160, 0, kPlantZ, 0);
    ObjectTable[static_cast<size_t>(tank)].Status |= OBJ_SELECTED;
    const int32_t x = kPlantX + (c.building ? 160 : 96), z = kPlantZ;
    ViewState.centreX = ViewState.pointerX = x;
    ViewState.centreZ = ViewState.pointerZ = z;
    ViewState.pointerViewX = ViewState.pointerViewY = 224;
    if (c.building) {
        MissionModes.BuildingMode = 1;
        MissionModes.PlaceBuildingType = kBarracks;
    } else {
        StartPurchase("HumanSAM");
    }
    ObjectInput.FireRequest = 0;
    InputFrame(0);
    for (int32_t frame = 0; frame < 6; ++frame) {   // pressed, then held
        InputFrame(1);
        EXPECT_EQ(ObjectInput.FireRequest, 0) << "frame " << frame;
        EXPECT_EQ(Desktop_Idle(), 0) << "frame " << frame;
    }
    EXPECT_EQ(c.building ? BuildingCount - 1 : CountOf("HumanSAM"), 1);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(tank)].Status & OBJ_SELECTED, OBJ_SELECTED);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(tank)].Move, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PlacingClick,
                         ::testing::Values(PlacingClickCase{"DefenceAtThePointer", false},
                                           PlacingClickCase{"Building", true}),
                         test::CaseName());

}  // namespace
