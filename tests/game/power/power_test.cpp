// The power grid: each side's supply shared out in table order, reach and falloff.

#include "game/power/power.h"

#include <string>

#include "game/main/mission.h"
#include "tests/game/object/objecttest.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

class Power : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Game.Players = 2;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Game.PlayerNo = 0;
        DesktopSide = 1;
        Type(3, "APower", 2);
        Type(4, "HPower", 1);
        Type(1, "Lab", 1);
        Type(2, "Far", 1);
        Put("power.txt", datawriters::PowerText({{"Lab", 40, 6, 30, 0, 9}, {"Far", 40, 6, 30, 0, 9}}));
        Power_Load();
    }
    static void Type(int32_t id, const char* name, int32_t race)
    {
        DefineType(id, {"#"});
        std::snprintf(BuildingTypeTable[static_cast<size_t>(id)].Name, 80, "%s", name);
        BuildingTypeTable[static_cast<size_t>(id)].Race = race;
    }
    static int32_t Add(int32_t type, int32_t player, int32_t cellX, int32_t health = 100)
    {
        const int32_t row = AddBuilding(type, cellX * 32, 0);
        BuildingTable[static_cast<size_t>(row)].PNO = static_cast<uint8_t>(player);
        BuildingTable[static_cast<size_t>(row)].Health = static_cast<int16_t>(health);
        return row;
    }
    static int32_t Eff(int32_t row) { return BuildingTable[static_cast<size_t>(row)].EFF; }
};

TEST_F(Power, ConsumersAreServedInTableOrderUntilTheSupplyRunsOut)
{
    const int32_t plant = Add(4, 0, 0);
    const int32_t a = Add(1, 0, 1);
    const int32_t b = Add(1, 0, 2);
    const int32_t c = Add(1, 0, 3);
    Power_UpdateAll(0);
    EXPECT_EQ(Game.GlobalPowerRating[0], 100);
    EXPECT_EQ(Eff(a), 100);
    EXPECT_EQ(Eff(b), 100);
    EXPECT_EQ(Eff(c), 0);
    EXPECT_EQ(Game.PowerRating[0], 20);
    EXPECT_EQ(Eff(plant), 20);   // the plant shows what is left
}

TEST_F(Power, ReachFallsOffBeyondTheRangeAndAnOutOfReachConsumerDrawsNothing)
{
    Add(4, 0, 0);
    const int32_t out = Add(2, 0, 10);    // loss 4 x 30 = 120, held at 100
    const int32_t weak = Add(1, 0, 7);    // loss 30
    const int32_t next = Add(1, 0, 1);
    Power_UpdateAll(0);
    EXPECT_EQ(Eff(out), 0);
    EXPECT_EQ(Eff(weak), 70);
    EXPECT_EQ(Eff(next), 100);
    EXPECT_EQ(Game.PowerRating[0], 20);
}

TEST_F(Power, OnlyPlantsAboveThreeQuartersHealthSupply)
{
    Add(4, 0, 0, 75);
    Power_UpdateAll(0);
    EXPECT_EQ(Game.GlobalPowerRating[0], 0);
    BuildingTable[0].Health = 76;
    BuildingTable[0].ExtensionStage = 1;
    Power_UpdateAll(0);
    EXPECT_EQ(Game.GlobalPowerRating[0], 200);
    for (int32_t i = 0; i < 3; ++i)
        Add(3, 1, 20 + i);
    Power_UpdateAll(0);
    EXPECT_EQ(Game.GlobalPowerRating[1], 300);
}

TEST_F(Power, PlantLevelFollowsTheLastFinishedPlantOfThePlayer)
{
    EXPECT_EQ(Power_PlantLevel(0), 0);
    const int32_t first = Add(4, 0, 0);
    EXPECT_EQ(Power_PlantLevel(0), 1);
    const int32_t second = Add(4, 0, 4);
    BuildingTable[static_cast<size_t>(second)].ExtensionStage = 2;
    EXPECT_EQ(Power_PlantLevel(0), 3);
    // One under construction does not count: the earlier one decides.
    BuildingTable[static_cast<size_t>(second)].State = static_cast<int32_t>(BuildingState::Construction);
    BuildingTable[static_cast<size_t>(first)].ExtensionStage = 1;
    EXPECT_EQ(Power_PlantLevel(0), 2);
    EXPECT_EQ(Power_PlantLevel(1), 0);   // another player's plants are not its own
}

TEST_F(Power, TheTableKeepsThirtyLinesAndForgetsTheLastMission)
{
    std::vector<datawriters::PowerLine> lines;
    for (int32_t i = 0; i < 31; ++i)
        lines.push_back({"T" + std::to_string(i), 1, i, 0, 0, 0});
    Put("power.txt", datawriters::PowerText(lines));
    Power_Load();
    EXPECT_EQ(PowerEntryCount, kPowerEntries);
    EXPECT_EQ(Power_GetRange("T29"), 29);
    EXPECT_EQ(Power_GetRange("T30"), -1);
    EXPECT_EQ(Power_GetRange("Lab"), -1);
    EXPECT_EQ(Power_IsListed("T0"), 1);
}

// A consumer whose use equals the power left stays on and leaves nothing; one unit more
// and it gets nothing. Buildings and units share the rule, and so does the network's
// per-player update.
TEST_F(Power, AConsumerUsingExactlyWhatIsLeftStaysOn)
{
    struct Case {
        int32_t use, eff, left;
    };
    const Case cases[] = {{99, 100, 1}, {100, 100, 0}, {101, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        Put("power.txt", datawriters::PowerText({{"Lab", c.use, 6, 30, 0, 9}, {"Rover", c.use, 6, 30, 0, 9}}));
        Power_Load();
        BuildingCount = 0;
        ObjectCount = 0;
        TypeCount = 0;
        Add(4, 0, 0);
        const int32_t lab = Add(1, 0, 1);
        Power_UpdateAll(0);
        EXPECT_EQ(Eff(lab), c.eff);
        EXPECT_EQ(Game.PowerRating[0], c.left);

        PowerPlantType = 4;
        Power_UpdateSide(0);
        EXPECT_EQ(Eff(lab), c.eff) << "the per-player update";
        EXPECT_EQ(Game.PowerRating[0], c.left) << "the per-player update";

        // The same use drawn by a unit beside the plant instead of the building.
        BuildingTable[static_cast<size_t>(lab)].X = kBuildingRemoved;
        const int32_t rover = AddType("Rover");
        TypeTable[static_cast<size_t>(rover)].side = 1;
        Object& o = Row(ObjectCount++);
        o = Object{};
        o.Type = rover;
        o.X = 40 << 16;
        o.Status = OBJ_INUSE;
        Power_UpdateAll(0);
        EXPECT_EQ(o.Efficiency, c.eff) << "a unit";
        EXPECT_EQ(Game.PowerRating[0], c.left) << "a unit";
    }
}

// A unit draws power up to its range from the side's first plant, in whole cells; a cell
// further on it is cut off.
TEST_F(Power, AUnitIsPoweredUpToItsRangeInCells)
{
    Put("power.txt", datawriters::PowerText({{"Rover", 10, 6, 30, 0, 9}}));
    Power_Load();
    Add(4, 0, 0);
    const int32_t rover = AddType("Rover");
    TypeTable[static_cast<size_t>(rover)].side = 1;
    struct Case {
        int32_t x, z, eff;
    };
    // Range 6: 6 cells east, or 4 and 4 (5.6 cells), is in; 7 east, or 5 and 5, is out.
    const Case cases[] = {{6 * 32, 0, 100}, {7 * 32, 0, 0}, {4 * 32, 4 * 32, 100}, {5 * 32, 5 * 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        ObjectCount = 0;
        Object& o = Row(ObjectCount++);
        o = Object{};
        o.Type = rover;
        o.X = c.x << 16;
        o.Z = c.z << 16;
        o.Status = OBJ_INUSE;
        Power_UpdateAll(0);
        EXPECT_EQ(o.Efficiency, c.eff);
        EXPECT_EQ(Game.PowerRating[0], c.eff == 0 ? 100 : 90);
    }
}

}  // namespace
