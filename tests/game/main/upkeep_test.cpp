// The computer player's repairs: their price and when they happen.

#include "game/main/upkeep.h"

#include <cstdio>

#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/tablerows.h"

namespace {

// Gives player 1 the alien side, 1000 in money, an empty 40 by 40 map and a power plant type with
// a price. The repair code finds that price through the type's name, so the name in the building
// table and the one in the cost row must be the same.
class Upkeep : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Game.PlayerSide[1] = 2;
        Game.Resources[1] = 1000;
        std::snprintf(BuildingTypeTable[kAlienPowerPlant].Name, sizeof BuildingTypeTable[0].Name, "APower");
        Entry("APower", 1000);
    }
    void TearDown() override
    {
        Game.PlayerSide = {};
        Game.Resources = {};
        ObjectFixture::TearDown();
    }
    static void Entry(const char* name, int32_t price)
    {
        test::AddCostRow(name).Price = price;
    }
    // An alien power plant of player 1 at the health, in the given state.
    static int32_t Plant(int32_t health, int32_t state = 0)
    {
        const int32_t row = AddBuilding(kAlienPowerPlant, 320, 320);
        Building& b = BuildingTable[static_cast<size_t>(row)];
        // The key is made from the row the building landed in, so it can only be set after
        // AddBuilding.
        b.Key = Object_NewKey(row, KEY_BUILDING);
        b.PNO = 1;
        b.Health = static_cast<int16_t>(health);
        b.State = state;
        return row;
    }
};

// A step adds 5 health and costs a twentieth of the price, rounded down: 1000 gives 50, and 30
// gives 1. With 49 in hand the price of 50 cannot be met, so the call returns 0 and neither money
// nor health changes.
TEST_F(Upkeep, ARepairStepCostsAboutFivePercent)
{
    const struct {
        const char* name;
        int32_t price, money, paid, health;
    } cases[] = {{"Price1000", 1000, 1000, 50, 55}, {"Price30", 30, 1000, 1, 55}, {"TooPoor", 1000, 49, 0, 50}};
    for (const auto& c : cases) {
        CostTable[0].Price = c.price;
        Game.Resources[1] = c.money;
        // Starts the building table over, so a plant from an earlier case is not left standing.
        BuildingCount = 0;
        const int32_t row = Plant(50);
        EXPECT_EQ(Upkeep_Repair(row, 1), c.paid != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(Game.Resources[1], c.money - c.paid) << c.name;
        EXPECT_EQ(BuildingTable[static_cast<size_t>(row)].Health, c.health) << c.name;
    }
}

// A plant still under construction does not count, so the first call spends nothing. Once its
// state is 0 the same plant both allows repairs and receives one: 50 is paid and its health goes
// from 50 to 55.
TEST_F(Upkeep, OnlyAPlayerWithAFinishedPowerPlantRepairs)
{
    const int32_t building = Plant(50, static_cast<int32_t>(BuildingState::Construction));
    Upkeep_ComputerBuildings(1);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(building)].Health, 50);
    EXPECT_EQ(Game.Resources[1], 1000);
    BuildingTable[static_cast<size_t>(building)].State = 0;
    Upkeep_ComputerBuildings(1);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(building)].Health, 55) << "below 75 the plant is always repaired";
    EXPECT_EQ(Game.Resources[1], 950);
}

}  // namespace
