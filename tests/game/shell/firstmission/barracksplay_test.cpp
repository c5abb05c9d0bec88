// A barracks placed by the player against the power plant, on each of the plant's four
// sides, then troopers ordered from the unit menu one after another as a player orders
// them: every trooper comes out and leaves the doorway to the next, every order the
// barracks takes brings its trooper, and the money spent is the price of the troopers
// made. A barracks whose every way out ends on a building takes no order and no money.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/screen/panelevent.h"
#include "game/shared/game.h"
#include "tests/game/shell/firstmission/baseplay.h"
#include "tests/support/testsupport.h"

namespace {

using namespace baseplay;

enum class PlantSide { PlantLeft, PlantRight, PlantAbove, PlantBelow };

struct BarracksSideCase {
    const char* name;
    PlantSide side;
};

// The side the running mission places its barracks on.
PlantSide placing = PlantSide::PlantLeft;

constexpr int32_t kBarracksTroopers = 5;

// A building bought from the building menu's tile and put down with the pointer on its
// first cell, then built.
void PlaceOnCell(int32_t tile, int32_t type, int32_t cellX, int32_t cellZ)
{
    const int32_t px = cellX * 32 + 8, pz = cellZ * 32 + 8;
    ViewTo(px, pz);
    FromMenu(kBuildMenu, tile);
    ASSERT_EQ(MissionModes.PlaceBuildingType, type);
    Point(ViewX(px), ViewY(pz));
    // Put right by what the pointer reads on the map, should the view sit off its centre.
    Point(ViewX(px) + px - ViewState.pointerX, ViewY(pz) + pz - ViewState.pointerZ);
    Left(true);
    Left(false);
    const Building* placed = nullptr;
    for (int32_t nth = 0; const Building* b = OwnBuilding(type, nth); ++nth)
        placed = b;
    ASSERT_NE(placed, nullptr);
    const BuildingFootprint f = Building_FootprintOf(type, placed->X, placed->Z);
    ASSERT_EQ(f.CellX, cellX);
    ASSERT_EQ(f.CellZ, cellZ);
    ASSERT_TRUE(Until([placed] { return Working(placed); }, 4000));
}

void PlaceBarracks(int32_t cellX, int32_t cellZ)
{
    PlaceOnCell(1, kBarracks, cellX, cellZ);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(Until([] { return Free(OwnBuilding(kBarracks)); }, 4000));
}

// The mission started with the control panel raised; the footprint of the player's plant.
void PanelUpBesideThePlant(int32_t level, BuildingFootprint& p)
{
    SetUp(level);
    Point(224, 240);
    Key(kKeySpace, true);
    ASSERT_TRUE(Until([] { return MissionModes.StripY == 482; }, 10));
    const Building* plant = OwnBuilding(kHumanPowerPlant);
    ASSERT_NE(plant, nullptr);
    p = Building_FootprintOf(kHumanPowerPlant, plant->X, plant->Z);
}

void TroopersOneAfterAnother(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    // The barracks' footprint (3 x 2 cells) touching the plant's (2 x 2 cells). Right
    // over the plant, their left edges in line, its soldiers' diagonal way out ends on the
    // plant: they walk out along -X instead.
    BuildingFootprint p{};
    PanelUpBesideThePlant(level, p);
    if (::testing::Test::HasFatalFailure())
        return;
    int32_t cellX = p.CellX, cellZ = p.CellZ;
    switch (placing) {
    case PlantSide::PlantLeft: cellX += 2; break;
    case PlantSide::PlantRight: cellX -= 3; cellZ += 1; break;   // rock beside the plant's top row
    case PlantSide::PlantAbove: cellX -= 1; cellZ += 2; break;
    case PlantSide::PlantBelow: cellZ -= 2; break;
    }
    PlaceBarracks(cellX, cellZ);
    if (::testing::Test::HasFatalFailure())
        return;

    int32_t price = 0;
    ASSERT_EQ(Cost_GetPrice("HumanTrooper", &price), 0);
    const int32_t troopers = Units(Game.PlayerNo, "HumanTrooper");
    const int32_t money = Money();

    // Each order as soon as the barracks reads free; an order it refuses costs nothing.
    int32_t ordered = 0;
    for (int32_t i = 0; i < 6000 && ordered < kBarracksTroopers; ++i) {
        if (Free(OwnBuilding(kBarracks))) {
            const int32_t before = Money();
            const bool taken = BuyUnit(0);
            ordered += taken;
            EXPECT_EQ(Money(), taken ? before - price : before);
        }
        Frame();
    }
    EXPECT_EQ(ordered, kBarracksTroopers) << "the barracks stopped taking orders";
    EXPECT_TRUE(Until([&] { return Units(Game.PlayerNo, "HumanTrooper") == troopers + ordered; }, 2000));
    EXPECT_EQ(Units(Game.PlayerNo, "HumanTrooper"), troopers + ordered);
    EXPECT_EQ(money - Money(), ordered * price);

    // Each stands where he can be seen and picked: none on another.
    const auto settled = [] {
        for (int32_t r = 0; r < ObjectCount; ++r)
            if (ObjectTable[static_cast<size_t>(r)].PlayerNo == Game.PlayerNo && ObjectTable[static_cast<size_t>(r)].g != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(Until(settled, 1000));
    for (int32_t a = 0; a < ObjectCount; ++a)
        for (int32_t b = a + 1; b < ObjectCount; ++b) {
            const Object& oa = ObjectTable[static_cast<size_t>(a)];
            const Object& ob = ObjectTable[static_cast<size_t>(b)];
            if (oa.PlayerNo != Game.PlayerNo || ob.PlayerNo != Game.PlayerNo)
                continue;
            const int32_t dx = (oa.X >> 16) - (ob.X >> 16), dz = (oa.Z >> 16) - (ob.Z >> 16);
            EXPECT_GE(dx * dx + dz * dz, 12 * 12) << "units " << a << " and " << b << " stand on each other";
        }

    // And the barracks is free for the next order.
    EXPECT_TRUE(Until([] { return Free(OwnBuilding(kBarracks)); }, 600));
    Key(kKeySpace, false);
}

// A barracks boxed in: right over the mission's plant a cell past its left edge, and a
// launcher flush on its left, over the plant. Every way its soldiers could walk out ends
// on the plant or the launcher. The player may build it so, but every trooper ordered
// there is refused in the information panel before any money goes.
void OrdersAtABoxedInDoor(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    BuildingFootprint p{};
    PanelUpBesideThePlant(level, p);
    if (::testing::Test::HasFatalFailure())
        return;
    PlaceOnCell(4, kRocketLauncher, p.CellX - 1, p.CellZ - 2);
    if (::testing::Test::HasFatalFailure())
        return;
    PlaceBarracks(p.CellX + 1, p.CellZ - 2);
    if (::testing::Test::HasFatalFailure())
        return;

    const int32_t troopers = Units(Game.PlayerNo, "HumanTrooper");
    const int32_t money = Money();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(BuyUnit(0));
        EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_REFUSED);
        EXPECT_EQ(PanelEvent.argument, REFUSED_PRODUCER);
        // Until the refusal has left the panel.
        EXPECT_TRUE(Until([] { return PanelEvent.kind != PANEL_EVENT_REFUSED; }, 400));
    }
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(Units(Game.PlayerNo, "HumanTrooper"), troopers);
    EXPECT_TRUE(Free(OwnBuilding(kBarracks)));
    Key(kKeySpace, false);
}

TEST(BarracksDoor, BoxedInRefusesOrdersBeforePaying)
{
    missionplay::RunPlayInOwnProcess([] { missionplay::Run(OrdersAtABoxedInDoor); });
}

class BarracksPlay : public ::testing::TestWithParam<BarracksSideCase> {};

TEST_P(BarracksPlay, AgainstThePlantMakesFiveTroopersInARow)
{
    placing = GetParam().side;
    missionplay::RunPlayInOwnProcess([] { missionplay::Run(TroopersOneAfterAnother); });
}

INSTANTIATE_TEST_SUITE_P(Table, BarracksPlay,
                         ::testing::Values(BarracksSideCase{"PlantOnItsLeft", PlantSide::PlantLeft},
                                           BarracksSideCase{"PlantOnItsRight", PlantSide::PlantRight},
                                           BarracksSideCase{"PlantAbove", PlantSide::PlantAbove},
                                           BarracksSideCase{"PlantBelow", PlantSide::PlantBelow}),
                         test::CaseName());

}  // namespace
