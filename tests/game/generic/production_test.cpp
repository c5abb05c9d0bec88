/*
 * Exercises the computer player's economy: ordering units, selling buildings, launching satellites
 * and placing buildings or defences. The Production fixture gives player 1 a known sum of money,
 * and its helpers add cost rows and working buildings, so a test can read the outcome from the
 * money left and from the building, object or command that changed. The lookups go by name, which
 * means that a type, its cost row and its power entry must carry the same text before a built-in
 * is called. The two table-driven tests at the end reset the shared counts for each case, because
 * these tables are global and would otherwise carry over.
 */
#include "game/generic/production.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "game/cost/costorder.h"
#include "game/gamebeg/calls.h"
#include "game/generic/stats.h"
#include "game/power/power.h"
#include "game/shared/customcommand.h"
#include "tests/game/generic/scriptworld.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"

namespace {

// Player 0 is the local player and player 1 the computer, with networking off.
class Production : public scripttest::ScriptWorld {
protected:
    void SetUp() override
    {
        // The base set-up has to run before the assignments below, or it could overwrite them.
        Game_ProvideCalls();
        ScriptWorld::SetUp();
        Game.NetworkOn = 0;
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        // The sum the tests count from: 900 after an order at 100, 1250 after a sale at 250.
        Game.Resources[1] = 1000;
        for (int32_t t : {kBarracks, kAlienGenerator, kFactory})
            BuildingTypeTable[static_cast<size_t>(t)].Race = t == kAlienGenerator ? 2 : 1;
    }
    // Adds one cost row under the given name. HasSellValue is set even when the sell value is 0,
    // and callers that need a row Type write it to CostTable[CostLastIndex] straight afterwards.
    void Price(const char* name, int32_t price, int32_t sellValue = 0)
    {
        CostEntry& e = test::AddCostRow(name);
        e.Price = price;
        e.SellValue = sellValue;
        e.HasSellValue = 1;
    }
    // A finished, powered building of the computer's.
    int32_t Working(int32_t type, int32_t x, int32_t z)
    {
        // Built makes the building, and the fields below put it in a state where it can take an
        // order. Tests lower single fields afterwards, such as EFF for the launchers.
        const int32_t b = Built(type, 1, x, z);
        Building& row = BuildingTable[static_cast<size_t>(b)];
        row.State = 0;
        row.EFF = 100;
        row.Health = 100;
        row.Tm = 0;
        // The LaunchSat test reads '@' here as a launcher that has not been set off.
        row.Tg = '@';
        return b;
    }
};

// One ordered unit type, the way it is said to be created, and the building on hand to make it.
struct DispatchCase {
    const char* name;
    const char* type;
    int32_t creation;
    int32_t producer;     // building type the computer owns
    int32_t order;        // Order the producer gets; -1 no order
};

class OrderDispatch : public Production, public ::testing::WithParamInterface<DispatchCase> {};

// The creation type is written over whatever the type had, so a case can pair a known name with
// the wrong kind of producer.
TEST_P(OrderDispatch, TheCreationTypeNotTheNamePicksTheProducer)
{
    const DispatchCase& c = GetParam();
    // A type the fixture already holds is reused, so that its name does not end up in the table
    // twice.
    const int32_t t = Object_FindType(c.type) >= 0 ? Object_FindType(c.type) : AddType(c.type, 10);
    TypeTable[static_cast<size_t>(t)].CREATION_TYPE = c.creation;
    Price(c.type, 100);
    const int32_t b = Working(c.producer, 160, 160);
    Script_OrderUnit(c.type);
    const Building& row = BuildingTable[static_cast<size_t>(b)];
    // A refused order has to leave both signs untouched: no work in the building and no money
    // taken.
    if (c.order < 0) {
        EXPECT_EQ(row.Aux, 0) << "no production started";
        EXPECT_EQ(Game.Resources[1], 1000);
    } else {
        EXPECT_EQ(row.Order, c.order);
        EXPECT_EQ(Game.Resources[1], 900) << "the computer pays inside the order";
    }
}

// The factory-made trooper does have a factory to go to, so it is refused although a producer
// stands ready. The unknown name likewise has its barracks, and just the lack of a matching
// barracks unit stops it.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderDispatch,
    ::testing::Values(DispatchCase{"TrooperFromBarracks", "HumanTrooper", CREATION_BARRACKS, kBarracks, 3},
                      DispatchCase{"SpyFromBarracks", "HumanSpy", CREATION_BARRACKS, kBarracks, 7},
                      DispatchCase{"TrooperDefinedAsFactoryOrdersNothing", "HumanTrooper", CREATION_FACTORY, kFactory, -1},
                      DispatchCase{"UnknownBarracksNameOrdersNothing", "HumanCook", CREATION_BARRACKS, kBarracks, -1},
                      DispatchCase{"ConstructedOrdersNothing", "HumanTank", CREATION_CONSTRUCTED, kFactory, -1}),
    test::CaseName());

// Tests the price limit from both sides: 2000 is refused with 1000 in hand and accepted with
// exactly 2000.
TEST_F(Production, TheComputerCannotOrderWhatItCannotPay)
{
    Price("HumanTrooper", 2000);
    TypeTable[static_cast<size_t>(trooper)].CREATION_TYPE = CREATION_BARRACKS;
    const int32_t b = Working(kBarracks, 160, 160);
    // 3 is the trooper's number among barracks units and 1 the player; -1 reports the refusal and
    // 1 the accepted order.
    EXPECT_EQ(Cost_CreateBarrackUnit(3, 1), -1);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(b)].Aux, 0);
    // Exactly its money left: the order goes through and leaves it at 0.
    Game.Resources[1] = 2000;
    EXPECT_EQ(Cost_CreateBarrackUnit(3, 1), 1);
    EXPECT_EQ(Game.Resources[1], 0);
}

// The other player's factory stands alone for the first sale, so a search that ignored the owner
// would have to pick it.
TEST_F(Production, SellingRefundsTheComputerForItsOwnBuildingsOnly)
{
    BuildingTypeTable[kFactory].Race = 1;
    // The refund is found through the building type's name, so it must match the cost row added
    // next.
    std::snprintf(BuildingTypeTable[kFactory].Name, sizeof BuildingTypeTable[kFactory].Name, "HFactory");
    Price("HFactory", 500, 250);
    const int32_t theirs = Built(kFactory, 0, 96, 96);
    Script_SellBuilding(kFactory);
    EXPECT_NE(BuildingTable[static_cast<size_t>(theirs)].State, static_cast<int32_t>(BuildingState::Demolition));
    EXPECT_EQ(Game.Resources[1], 1000);

    const int32_t ours = Working(kFactory, 200, 200);
    Script_SellBuilding(kFactory);
    // 1000 plus the sell value of 250; the price of 500 plays no part.
    EXPECT_EQ(Game.Resources[1], 1250);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(ours)].State, static_cast<int32_t>(BuildingState::Demolition));

    // No sell value in the table: demolished, nothing added.
    CostLastIndex = -1;
    Working(kFactory, 300, 300);
    Script_SellBuilding(kFactory);
    EXPECT_EQ(Game.Resources[1], 1250);
}

// The launcher at 75 is built first, so a search that took the first launcher without looking at
// efficiency would set off the wrong one.
TEST_F(Production, LaunchSatNeedsEfficiencyAboveSeventyFive)
{
    const int32_t at75 = Working(kRocketLauncher, 160, 160);
    BuildingTable[static_cast<size_t>(at75)].EFF = 75;
    BuildingTable[static_cast<size_t>(at75)].CHILD = 3;
    const int32_t at76 = Working(kRocketLauncher, 320, 160);
    BuildingTable[static_cast<size_t>(at76)].EFF = 76;
    BuildingTable[static_cast<size_t>(at76)].CHILD = 4;
    Value("LaunchSat");
    EXPECT_EQ(BuildingTable[static_cast<size_t>(at75)].Tg, '@');
    EXPECT_NE(BuildingTable[static_cast<size_t>(at76)].Tg, '@');
}

// Goes from the simplest refusal to a full placement: no power point, then the area test, then the
// random draws, and last a tower that is placed and paid for.
TEST_F(Production, PlacementNeedsABaseAFreeAreaAndOneTry)
{
    EXPECT_EQ(Script_PlaceBuilding(-3), 0) << "no power point";
    ScriptStats.PowerPointX[1] = 160;
    ScriptStats.PowerPointZ[1] = 160;
    // Grass all round but for the rock at (10, 10); the 5 by 5 defence area needs it clear.
    EXPECT_EQ(Script_AreaFree(2, 2, 5, 5), 1);
    // A block starting at cell 8 and 5 wide covers cells 8 to 12 both ways, so it takes in the
    // rock at 10; the block from 2 ends at 6.
    EXPECT_EQ(Script_AreaFree(8, 8, 5, 5), 0);
    // With 32 units to a cell, 3 * 32 + 16 is the middle of cell 3, inside the block that was free
    // a moment ago.
    const int32_t unit = Add(trooper, 0, 3 * 32 + 16, 3 * 32 + 16);
    EXPECT_EQ(Script_AreaFree(2, 2, 5, 5), 0);
    Row(unit).Status |= OBJ_DEAD;

    // Each call makes exactly two draws from the generator, whatever it finds.
    const int32_t before = Maths_GetRandomSeed();
    Script_PlaceBuilding(-3);
    const int32_t after = Maths_GetRandomSeed();
    // Rewinds the generator and draws twice by hand; equal seeds then prove that the failed or
    // successful try used two draws and no more.
    Maths_SetRandomSeed(before);
    Maths_Random();
    Maths_Random();
    EXPECT_EQ(Maths_GetRandomSeed(), after);

    // In range of the computer's own plant and linked to it: placed and paid for within a
    // few tries (spots off the small map or on the rock fail their area test).
    Game.PlayerSide[1] = 1;
    Working(kHumanPowerPlant, 160, 160);
    PowerTable[0] = PowerEntry{};
    std::snprintf(PowerTable[0].Name, sizeof PowerTable[0].Name, "HumanGunTower");
    PowerTable[0].Range = 20;
    PowerTable[0].LinkRange = 20;
    // The tower's entry is the sole one in use, so its range and link range of 20 are what the
    // placement has to work with.
    PowerEntryCount = 1;
    Game.PowerRating[1] = 10;
    Price("HumanGunTower", 100);
    // Placed defences carry ARTLR as their cost type and placed buildings BUILD, as the last test
    // also sets them.
    std::snprintf(CostTable[static_cast<size_t>(CostLastIndex)].Type, sizeof CostTable[0].Type, "ARTLR");
    const int32_t tower = AddType("HumanGunTower", 16);
    // A fixed start in the random sequence makes the number of tries the same on each run.
    Rand_SetIndex(0, 0);
    int32_t tries = 0;
    // Counts failures, so a first-time success leaves tries at 0. The limit turns a tower that
    // cannot be placed into a failed assertion instead of an endless loop.
    while (Script_PlaceBuilding(-3) == 0 && tries < 100)
        ++tries;
    ASSERT_LT(tries, 100);
    EXPECT_EQ(Row(ObjectCount - 1).Type, tower);
    EXPECT_EQ(Row(ObjectCount - 1).PlayerNo, 1);
    // One price of 100 is gone, so the failed tries before it cost nothing.
    EXPECT_EQ(Game.Resources[1], 900);
}

// Each create built-in orders its own unit: with only that unit's type known, the order
// is written down as the repeat key keeps it (the computer plays the desk here), or a
// laser man morphs into the named kind.
TEST_F(Production, EachCreateBuiltinOrdersItsOwnUnit)
{
    struct Case {
        const char* builtin;
        const char* unit;   // the one type known; "" none
        int32_t creation;
        uint8_t flag;       // 0: a morph into kind `number`
        int32_t number;
    };
    // The numbers are each unit's place within its own producer's list, so they repeat between
    // producers: 1 is a bazooka, a tank or a harrier depending on the flag. The trooper's 3 and
    // the spy's 7 agree with the orders expected in OrderDispatch.
    const Case cases[] = {
        {"CrteHGrenade", "HumanGrenade", CREATION_BARRACKS, BARRACK_UNIT, 0},
        {"CrteHBazooka", "HumanBazooka", CREATION_BARRACKS, BARRACK_UNIT, 1},
        {"CrteHMortar", "HumanMortar", CREATION_BARRACKS, BARRACK_UNIT, 2},
        {"CrteHTrooper", "HumanTrooper", CREATION_BARRACKS, BARRACK_UNIT, 3},
        {"CrteHFThrower", "HumanFThrower", CREATION_BARRACKS, BARRACK_UNIT, 4},
        {"CrteHPurify", "HumanPurify", CREATION_BARRACKS, BARRACK_UNIT, 5},
        {"CrteHSpy", "HumanSpy", CREATION_BARRACKS, BARRACK_UNIT, 7},
        {"CrteHTank", "HumanTank", CREATION_FACTORY, FACTORY_UNIT, 1},
        {"CrteHFTank", "HumanFTank", CREATION_FACTORY, FACTORY_UNIT, 2},
        {"CrteHCTank", "HumanCannonTank", CREATION_FACTORY, FACTORY_UNIT, 3},
        {"CrteHJeep", "HumanJeep", CREATION_FACTORY, FACTORY_UNIT, 4},
        {"CrteHBike", "HumanBike", CREATION_FACTORY, FACTORY_UNIT, 5},
        {"CrteHHeli", "HumanHeli", CREATION_HELIPAD, AIR_UNIT, 0},
        {"CrteHHarrier", "HumanHarrier", CREATION_HELIPAD, AIR_UNIT, 1},
        {"CrteUserHeli", "", CREATION_NONE, AIR_UNIT, 0},
        {"CrteUserHarrier", "", CREATION_NONE, AIR_UNIT, 1},
        {"CrteALsrMan", "AlienLaserMan", CREATION_AGEN, AGEN_UNIT, 0},
        {"CrteASlfMan", "AlienSulphurMan", CREATION_AGEN, AGEN_UNIT, 0},
        {"CrteAMineLyr", "AlienMineLayer", CREATION_AGEN, AGEN_UNIT, 0},
        {"CrteATank", "AlienTank", CREATION_MORPHING, 0, 1},
        {"CrteATank2", "AlienTank2", CREATION_MORPHING, 0, 2},
        {"CrteAGlidder", "AlienGlidder", CREATION_MORPHING, 0, 5},
    };
    // The order is written to LastCommand when the computer is also the local player, and that is
    // where the result is read.
    Game.PlayerNo = ComputerPlayer;
    Game.FrameCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        // With the type table emptied, a built-in that asked for another unit's name would not
        // find it.
        TypeCount = 0;
        ObjectCount = 0;
        Object_ClearKeys();
        // Cleared so that the previous case's command cannot pass for this one's.
        LastCommand = CustomCommand{};
        if (c.unit[0] != '\0')
            TypeTable[static_cast<size_t>(AddType(c.unit, 10))].CREATION_TYPE = c.creation;
        int32_t morph = -1;
        // A morph needs a laser man to change shape, so one is added beside the target type; the
        // other cases need no unit on the map.
        if (c.flag == 0) {
            const int32_t laserType = AddType("AlienLaserMan", 10);
            TypeTable[static_cast<size_t>(laserType)].side = 2;
            morph = Add(laserType, ComputerPlayer, 150, 400);   // clear of the rock
        }
        Value(c.builtin);
        if (c.flag == 0) {
            EXPECT_EQ(Row(morph).Act, 13);
            // T_Target tells the tank built-ins apart: CrteATank asks for kind 1 and CrteATank2
            // for kind 2.
            EXPECT_EQ(Row(morph).T_Target, c.number);
        } else {
            EXPECT_EQ(LastCommand.code, CREATE);
            EXPECT_EQ(LastCommand.flags, c.flag);
            EXPECT_EQ(LastCommand.param[0], c.number);
        }
    }
}

// Each place built-in puts down its own building or defence: only that one has a name,
// a price and a power range, so any other would never be placed.
TEST_F(Production, EachPlaceBuiltinPlacesItsOwnBuilding)
{
    struct Case {
        const char* builtin;
        int32_t type;          // building type; -1 a defence
        const char* defence;
    };
    const Case cases[] = {
        {"CrteHBarrack", 1, ""},      {"CrteAGen", 2, ""},           {"CrteHHeliPad", 5, ""},
        {"CrteHLauncher", 6, ""},     {"CrteHFactory", 7, ""},       {"CrteHComms", 8, ""},
        {"CrteAComms", 9, ""},        {"CrteAMine", 10, ""},         {"CrteASulphur", 11, ""},
        {"CrteHPurifer", 13, ""},     {"CrteAStore", 21, ""},        {"CrteHSAM", -1, "HumanSAM"},
        {"CrteHBunker", -1, "HumanBunker"}, {"CrteHGunTower", -1, "HumanGunTower"},
        {"CrteASAM", -1, "AlienGunTower"},  {"CrteASentrySoft", -1, "AlienSentrySoft"},
        {"CrteASentryArd", -1, "AlienSentryArd"}, {"CrteASentryRArd", -1, "AlienSentryRArd"},
    };
    Game.PlayerSide[1] = 1;
    // Both players get a power point and a mine point at the same spot, so a built-in finds its
    // starting point whichever of the two it uses.
    for (int32_t p : {0, 1}) {
        ScriptStats.PowerPointX[static_cast<size_t>(p)] = ScriptStats.MinePointX[static_cast<size_t>(p)] = 160;
        ScriptStats.PowerPointZ[static_cast<size_t>(p)] = ScriptStats.MinePointZ[static_cast<size_t>(p)] = 160;
    }
    // Wipes the names of all building types, so that the one named in a case is the only one a
    // lookup can match.
    for (BuildingType& t : BuildingTypeTable)
        t.Name[0] = '\0';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        BuildingCount = 0;
        ObjectCount = 0;
        TypeCount = 0;
        Object_ClearKeys();
        std::vector<std::string> rows(16, std::string(16, '.'));
        // Reloads an empty 16 by 16 map; without it the occupied cells would pile up and leave
        // later cases less room.
        LoadAscii(rows);   // the last case's building off the map
        CostLastIndex = -1;
        Game.Resources[1] = 1000;
        // The plant is made anew because BuildingCount was reset, and it must exist before the
        // tries, as placements have to link to it.
        Working(kHumanPowerPlant, 160, 160);
        // Buildings get a made-up name such as Placed7 and are recognised by type number, while a
        // defence must keep its real name to be found.
        const std::string name = c.type >= 0 ? "Placed" + std::to_string(c.type) : c.defence;
        if (c.type >= 0)
            std::snprintf(BuildingTypeTable[static_cast<size_t>(c.type)].Name, sizeof BuildingTypeTable[0].Name, "%s",
                          name.c_str());
        else
            AddType(name, 16);
        PowerTable[0] = PowerEntry{};
        std::snprintf(PowerTable[0].Name, sizeof PowerTable[0].Name, "%s", name.c_str());
        PowerTable[0].Range = 20;
        PowerTable[0].LinkRange = 20;
        PowerEntryCount = 1;
        Game.PowerRating[1] = 10;
        Price(name.c_str(), 100);
        std::snprintf(CostTable[static_cast<size_t>(CostLastIndex)].Type, sizeof CostTable[0].Type, "%s",
                      c.type >= 0 ? "BUILD" : "ARTLR");
        Rand_SetIndex(0, 0);
        int32_t tries = 0;
        // Payment is the sign of success here, since Value gives no result to test: the loop goes
        // on while the money is still 1000.
        while (Game.Resources[1] == 1000 && tries < 100) {
            Value(c.builtin);
            ++tries;
        }
        ASSERT_LT(tries, 100) << "never placed";
        // The newest building is the last row, and the plant made above is row 0.
        if (c.type >= 0)
            EXPECT_EQ(BuildingTable[static_cast<size_t>(BuildingCount - 1)].Type, c.type);
        else
            EXPECT_STREQ(TypeTable[static_cast<size_t>(Row(ObjectCount - 1).Type)].name, c.defence);
        // Takes the name away again, so the next case starts with no named building type.
        if (c.type >= 0)
            BuildingTypeTable[static_cast<size_t>(c.type)].Name[0] = '\0';
    }
}

}  // namespace
