// PREREQ.TXT blocks and the purchase checks of network games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/prereq/prereq.h"
#include "game/shared/game.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/prereq_writer.h"

namespace {

using datawriters::PrereqBlock;

// Each test runs on a freshly loaded prerequisite table and at most one building or unit, kept in
// slot 0 of its table. The helpers overwrite that slot and set the count to 1, so a second call
// replaces the first building or unit instead of adding another.
class Prereq : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist before Prereq_Load runs. The writer supplies entries 0 to 10. The
        // block appended as raw text becomes entry 11, where the first lower-case name is no
        // keyword and the line after NAME is the value.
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
                        PrereqBlock{"BUILDING", "Wall", "HWall", {}},
                        PrereqBlock{"UNIT", "Gun tower", "HumanGunTower", {"nothing"}},
                        PrereqBlock{"BUILDING", "Radar", "HRadar", {"HumanGunTower"}},
                    }) +
                        "BUILDING \"Odd\"\n{\nname\nNAME\nname\n}\n");
        Prereq_Load("PREREQ.TXT");
        // Requirements count only in a network game, and what stands on the map must belong to
        // player 0, the buyer here.
        Game.NetworkOn = 1;
        Game.PlayerNo = 0;
        // A requirement is matched by the name in the type row, so these indices must agree with
        // the types passed to AddBuilding and AddUnit. No row is named HFactory, so nothing the
        // tests put up can meet that requirement.
        std::strcpy(BuildingTypeTable[4].Name, "HPower");
        std::strcpy(BuildingTypeTable[5].Name, "HBarracks");
        BuildingCount = 0;
        std::strcpy(TypeTable[0].name, "HumanGunTower");
        std::strcpy(TypeTable[1].name, "HumanTank");
        TypeCount = 2;
        ObjectCount = 0;
    }
    void TearDown() override
    {
        // These tables and counts are globals of the process, so whatever stayed here would leak
        // into later tests.
        Game.NetworkOn = 0;
        BuildingCount = 0;
        BuildingTable[0] = Building{};
        BuildingTypeTable[4].Name[0] = 0;
        BuildingTypeTable[5].Name[0] = 0;
        ObjectCount = 0;
        ObjectTable[0] = Object{};
        TypeTable[0] = ObjectType{};
        TypeTable[1] = ObjectType{};
        TypeCount = 0;
    }
    void AddBuilding(int32_t type, int32_t player, int32_t state)
    {
        Building& b = BuildingTable[0];
        b = Building{};
        b.X = 320;
        b.Z = 320;
        b.Type = type;
        b.PNO = static_cast<uint8_t>(player);
        b.State = state;
        BuildingCount = 1;
    }
    void AddPlant(int32_t state) { AddBuilding(4, 0, state); }
    // A unit of the type row; deploy 2 while a bought defence is still being put up.
    void AddUnit(int32_t type, int32_t player, int32_t deploy)
    {
        Object& o = ObjectTable[0];
        o = Object{};
        o.Type = type;
        o.PlayerNo = static_cast<uint8_t>(player);
        o.Bought = static_cast<uint8_t>(deploy);
        ObjectCount = 1;
    }
    test::DataFolder folder_;
};

TEST_F(Prereq, BlocksAreReadWithTheirKindsNamesAndRequirements)
{
    // Eleven written blocks and the raw one make 12. The second HumanTank block keeps an entry of
    // its own and is not merged with entry 2.
    EXPECT_EQ(PrereqCount, 12);   // the TRIGGER line takes an entry
    EXPECT_STREQ(PrereqTable[1].DisplayName, "Factory");
    EXPECT_EQ(PrereqTable[2].RequireCount, 2);
    EXPECT_EQ(Prereq_KindOf("Missile"), PREREQ_ITEM);
    EXPECT_EQ(Prereq_KindOf("hpower"), -1);            // exact case only
    EXPECT_STREQ(PrereqTable[11].Name, "name");          // a lower-case "name" is a value after NAME
}

TEST_F(Prereq, ChecksOfANetworkGame)
{
    // The order must match kStands, which is indexed by these values in the failure message.
    enum Stands { NONE, PLANT, BARRACKS, TOWER, TANK };
    constexpr const char* kStands[] = {"nothing", "a power plant", "a barracks", "a gun tower", "a tank"};
    // What stands on the map (one building or one unit), its owner and its state: a
    // building's status (2 under construction), a unit's deploy state (2 still put up).
    struct Case { const char* name; Stands stands; int32_t owner; int32_t state; int32_t expect; };
    // HPower passes on an empty map because its first requirement is Nothing, whatever the case of
    // the letters. HRadar shows that a building may require a unit: a finished gun tower gives 1,
    // one with deploy state 2 gives 0, and a tank gives 0.
    for (const Case c : {Case{"Unknown", NONE, 0, 0, 1}, Case{"HPower", NONE, 0, 0, 1},
                         Case{"HWall", NONE, 0, 0, 1}, Case{"HFactory", NONE, 0, 0, 0},
                         Case{"HFactory", PLANT, 0, 2, 0}, Case{"hfactory", PLANT, 0, 0, 1},
                         Case{"HFactory", PLANT, 1, 0, 0}, Case{"HFactory", BARRACKS, 0, 0, 0},
                         Case{"HumanTank", PLANT, 0, 0, 1}, Case{"HumanJeep", PLANT, 0, 0, 0},
                         Case{"HRadar", TOWER, 0, 0, 1}, Case{"HRadar", TOWER, 0, 2, 0},
                         Case{"HRadar", TOWER, 1, 0, 0}, Case{"HRadar", TANK, 0, 0, 0}}) {
        // The row of the previous case stays in slot 0; only the zero count takes it out of play.
        BuildingCount = 0;
        ObjectCount = 0;
        if (c.stands == PLANT || c.stands == BARRACKS)
            AddBuilding(c.stands == PLANT ? 4 : 5, c.owner, c.state);
        if (c.stands == TOWER || c.stands == TANK)
            AddUnit(c.stands == TOWER ? 0 : 1, c.owner, c.state);
        EXPECT_EQ(Prereq_Check(c.name), c.expect)
            << c.name << " with " << kStands[c.stands] << " of player " << c.owner << " in state " << c.state;
    }
    // HumanJeep gave 0 above with a power plant standing, so the 1 expected here comes from the
    // network switch alone.
    Game.NetworkOn = 0;
    BuildingCount = 0;
    ObjectCount = 0;
    EXPECT_EQ(Prereq_Check("HumanJeep"), 1);   // single player: everything
}

TEST_F(Prereq, NothingInSecondPlaceIsLookedUpAndFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The plant meets the first requirement of HumanBike, which shows that the check goes on to
    // the second name even so.
    AddPlant(0);
    EXPECT_DEATH(Prereq_Check("HumanBike"), "req type 'nothing' - unknowntype");
}

}  // namespace
