// PREREQ.TXT blocks and the purchase checks of network games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/shared/game.h"
#include "game/prereq/prereq.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/prereq_writer.h"

namespace {

using datawriters::PrereqBlock;

class Prereq : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.Put("PREREQ.TXT",
                    datawriters::PrereqText({
                        PrereqBlock{"BUILDING", "Power plant", "HPower", {"Nothing"}},
                        PrereqBlock{"building", "Factory", "HFactory", {"HPower"}},
                        PrereqBlock{"UNIT", "Tank", "HumanTank", {"HFactory", "HPower"}},
                        PrereqBlock{"ITEM", "Missile", "Missile", {"nothing"}},
                        PrereqBlock{"UNIT", "Jeep", "HumanJeep", {"Missile"}},
                        PrereqBlock{"TRIGGER", "", "", {}},
                        PrereqBlock{"UNIT", "Bike", "HumanBike", {"HPower", "nothing"}},
                        PrereqBlock{"UNIT", "Tank again", "HumanTank", {"HPower"}},
                    }) +
                        "BUILDING \"Odd\"\n{\nname\nNAME\nname\n}\n");
        Prereq_Load("PREREQ.TXT");
        Game.NetworkOn = 1;
        Game.PlayerNo = 0;
        std::strcpy(BuildingTypeTable[4].Name, "HPower");
        BuildingCount = 0;
    }
    void TearDown() override
    {
        Game.NetworkOn = 0;
        BuildingCount = 0;
        BuildingTable[0] = Building{};
        BuildingTypeTable[4].Name[0] = 0;
    }
    void AddPlant(int32_t state)
    {
        Building& b = BuildingTable[0];
        b = Building{};
        b.X = 320;
        b.Z = 320;
        b.Type = 4;
        b.PNO = 0;
        b.State = state;
        BuildingCount = 1;
    }
    test::DataFolder folder_;
};

TEST_F(Prereq, BlocksAreReadWithTheirKindsNamesAndRequirements)
{
    EXPECT_EQ(PrereqCount, 9);   // the TRIGGER line takes an entry
    EXPECT_STREQ(PrereqTable[1].DisplayName, "Factory");
    EXPECT_EQ(PrereqTable[2].RequireCount, 2);
    EXPECT_EQ(Prereq_KindOf("Missile"), PREREQ_ITEM);
    EXPECT_EQ(Prereq_KindOf("hpower"), -1);            // exact case only
    EXPECT_STREQ(PrereqTable[8].Name, "name");          // a lower-case "name" is a value after NAME
}

TEST_F(Prereq, ChecksOfANetworkGame)
{
    struct Case { const char* name; int32_t plant; int32_t expect; };
    // plant: -1 none, else the plant's state (2 under construction).
    for (const Case c : {Case{"Unknown", -1, 1}, Case{"HPower", -1, 1}, Case{"HFactory", -1, 0},
                         Case{"HFactory", 2, 0}, Case{"hfactory", 0, 1}, Case{"HumanTank", 0, 1},
                         Case{"HumanJeep", 0, 0}}) {
        BuildingCount = 0;
        if (c.plant >= 0)
            AddPlant(c.plant);
        EXPECT_EQ(Prereq_Check(c.name), c.expect) << c.name << " " << c.plant;
    }
    Game.NetworkOn = 0;
    BuildingCount = 0;
    EXPECT_EQ(Prereq_Check("HumanJeep"), 1);   // single player: everything
}

TEST_F(Prereq, NothingInSecondPlaceIsLookedUpAndFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddPlant(0);
    EXPECT_DEATH(Prereq_Check("HumanBike"), "req type 'nothing' - unknowntype");
}

}  // namespace
