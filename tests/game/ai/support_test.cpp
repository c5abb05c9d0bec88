// The queries the AI handlers share, line of sight and the pick-up rule.

#include "engine/maths/maths.h"
#include "game/ai/support.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/object/alliance.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace support_cases {

using namespace aitest;
using objecttest::CountMessages;
using objecttest::RecordingProc;

// One line between two points in world units. A nonzero buildings makes buildings block it as
// well, and result is 1 for a clear view.
struct SightCase {
    const char* name;
    int32_t x1, z1, x2, z2, buildings, result;
};

// Runs each line over the same small map of 4 by 4 cells, 32 units to a cell, so valid coordinates
// run from 0 to 127.
class Sight : public AiFixture, public ::testing::WithParamInterface<SightCase> {};

// Water at (1, 1), a building on cell (2, 2).
TEST_P(Sight, SamplesTheLineFromItsStart)
{
    LoadAscii({"....", ".~..", "....", "...."});
    DefineType(3, {"#"});
    // Marks one cell for the building, so it covers 64 to 95 on both axes; the water covers 32 to
    // 63.
    Terrain_MarkBuildingLogged(3, 2, 2, 1, 1);
    const SightCase& c = GetParam();
    EXPECT_EQ(AI_LineOfSight(c.x1, c.z1, c.x2, c.z2, c.buildings), c.result);
}

// Water blocks with either setting of the flag, as the diagonal shows with buildings ignored. An
// end off the map gives 0 as well: 128 is the first unit past the edge and -1 the last one before
// it. Start and end may share a cell, and the answer then depends on that cell.
INSTANTIATE_TEST_SUITE_P(
    Grid4x4, Sight,
    ::testing::Values(SightCase{"OpenRow", 16, 16, 120, 16, 1, 1},
                      SightCase{"AcrossWater", 16, 48, 120, 48, 1, 0},
                      SightCase{"DiagonalOverWater", 0, 0, 127, 127, 0, 0},
                      SightCase{"BuildingBlocks", 80, 16, 80, 120, 1, 0},
                      SightCase{"BuildingIgnored", 80, 16, 80, 120, 0, 1},
                      SightCase{"EndOffTheMap", 16, 16, 128, 16, 1, 0},
                      SightCase{"NegativeEnd", 16, 16, -1, 16, 1, 0},
                      SightCase{"OneCellOpen", 10, 10, 12, 12, 1, 1},
                      SightCase{"OneCellOnWater", 40, 40, 44, 44, 1, 0},
                      // The last sample (28.9) lies short of the water cell the end is in.
                      SightCase{"EndInWaterNotSampled", 0, 40, 33, 40, 1, 1},
                      SightCase{"StartInWater", 40, 40, 120, 40, 1, 0}),
    test::CaseName());

// Looks for ground the walker could use near a point out on the water. Land covers x 0 to 31, so
// the distance from the point to x 31 decides the outcome.
class FreeSpot : public AiFixture {
protected:
    // One row: land at cell 0, water beyond; a walker stands on the land.
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        LoadAscii({".~~~~~~~~~~~"});
        AddType("Walker", 8);
        walker_ = Place("Walker", 0, 16, 16);
    }
    int32_t walker_ = -1;
};

TEST_F(FreeSpot, LandWithin112UnitsAlongAnArmIsFound)
{
    // Both coordinates are input and output: the call overwrites them with the spot it finds.
    int32_t x = 143, z = 16;   // 143 - 112 = 31, the last unit of cell 0
    EXPECT_EQ(Object_FindFreeSpot(walker_, &x, &z), 1);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(z, 16);
}

TEST_F(FreeSpot, LandOnly120UnitsAwayIsNotAndThePointStays)
{
    // The nearest land is at x 31, 120 away and past the 112 the search can reach. On failure the
    // caller's point must stay as it was.
    int32_t x = 151, z = 16;
    EXPECT_EQ(Object_FindFreeSpot(walker_, &x, &z), 0);
    EXPECT_EQ(x, 151);
    EXPECT_EQ(z, 16);
}

TEST_F(FreeSpot, APointInTheUnitsRegionComesBackUnchanged)
{
    // The point lies on the walker's own piece of land, so it comes back exactly as given and is
    // not moved to the middle of its cell.
    int32_t x = 5, z = 20;
    EXPECT_EQ(Object_FindFreeSpot(walker_, &x, &z), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(z, 20);
}

// Puts one unit of player 0 at (100, 100); the tests place others around it at known distances.
class NearestEnemy : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field();
        AddType("Man", 8);
        self_ = Place("Man", 0, 100, 100);
    }
    // Adds the owner and the key that AddBuilding is not relied on to set. The search reports
    // keys, so this returns the key and not the table entry.
    int32_t AddEnemyBuilding(int32_t type, int32_t x, int32_t z, int32_t player = 1)
    {
        const int32_t b = AddBuilding(type, x, z);
        BuildingTable[static_cast<size_t>(b)].PNO = static_cast<uint8_t>(player);
        BuildingTable[static_cast<size_t>(b)].Key = Object_NewKey(b, KEY_BUILDING);
        return BuildingTable[static_cast<size_t>(b)].Key;
    }
    int32_t self_ = -1;
};

TEST_F(NearestEnemy, ObjectsByDistanceSkippingFriendsDecoysAndHidden)
{
    // Three candidates at distances 1, 2 and 3 must be passed over: one's own side, a decoy and a
    // hidden unit. Of the rest, two stand 20 away and one 40.
    Place("Man", 0, 101, 100);                              // own side
    const int32_t decoy = Place("Man", 1, 102, 100);
    Row(decoy).FakeT = 1;
    const int32_t hidden = Place("Man", 1, 103, 100);
    Row(hidden).Invis = 1;
    const int32_t far = Place("Man", 1, 140, 100);
    const int32_t tieA = Place("Man", 1, 100, 120);
    Place("Man", 1, 120, 100);                              // as near as tieA, later row
    // The second argument chooses what to search: 0 for objects, 1 for buildings, -1 for either.
    // On equal distance the lower row wins.
    EXPECT_EQ(Object_NearestEnemyKey(self_, 0), Row(tieA).Key);
    EXPECT_NE(Object_NearestEnemyKey(self_, 0), Row(far).Key);
    EXPECT_EQ(Object_NearestEnemyKey(self_, 1), -1);
    // An unknown kind finds nothing and gives -1, the same answer as an empty search.
    EXPECT_EQ(Object_NearestEnemyKey(self_, 7), -1);
}

TEST_F(NearestEnemy, BuildingsSkipSitesAndRemovedRows)
{
    AddEnemyBuilding(0, 96, 96);                            // a building site
    const int32_t removed = AddEnemyBuilding(4, 128, 96);
    // A removed building keeps its entry and its key and is marked through X, so the search has to
    // check that mark itself.
    BuildingTable[static_cast<size_t>(Object_FromKey(removed))].X = kBuildingRemoved;
    // The farthest of the three, and the only one that counts.
    const int32_t plant = AddEnemyBuilding(4, 224, 224);
    EXPECT_EQ(Object_NearestEnemyKey(self_, 1), plant);
}

TEST_F(NearestEnemy, EitherKindFindsTheOtherWhenTheFirstHasNone)
{
    const int32_t plant = AddEnemyBuilding(4, 224, 224);
    // Several starting positions of the random numbers are tried, so the result cannot hang on
    // which kind is looked at first. The only enemy is a building, so it must turn up each time.
    for (int32_t seed = 0; seed < 8; ++seed) {
        Rand_SetIndex(seed, 0);
        EXPECT_EQ(Object_NearestEnemyKey(self_, -1), plant) << seed;
    }
}

// The step is given as an offset in 16.16 fixed point from the unit's place at (100, 100). The
// answer is -2 for terrain, the row of an object in the way, or -1 when the way is free; the unit
// itself does not count as an obstacle.
TEST_F(NearestEnemy, CheckStepNamesTerrainObjectsOrFree)
{
    LoadAscii({"..~.", "....", "....", "...."});
    const int32_t other = Place("Man", 1, 16, 112);
    const int32_t one = 1 << 16;
    // The step of -20 and -84 ends in cell (2, 0), the water cell of the first line.
    EXPECT_EQ(Object_CheckStep(self_, -20 * one, 0, -84 * one), -2);   // (80, 16): water
    EXPECT_EQ(Object_CheckStep(self_, -84 * one, 0, 12 * one), other);   // (16, 112)
    EXPECT_EQ(Object_CheckStep(self_, 4 * one, 0, 4 * one), -1);
}

// One meeting of a collector and a pack, with the collector's stores expected afterwards.
struct PackCase {
    const char* name;
    const char* collector;
    const char* pack;
    bool full;            // the collector is not short of what the pack gives
    bool second;          // AI_Collect2
    bool taken;
    int32_t fuel, ammo, health;   // the collector's afterwards
};

class PickUp : public AiFixture, public ::testing::WithParamInterface<PackCase> {};

// Builds three collectors and three packs, lets one collector touch one pack and checks whether
// the pack is gone and what was filled.
TEST_P(PickUp, TakesWhatTheTypeCollectsWhenShort)
{
    Field();
    for (const char* name : {"HumanTank", "HumanHeli", "Trooper"}) {
        const int32_t t = AddType(name, 8);
        TypeTable[static_cast<size_t>(t)].COLLECT_FUEL = 1;
        TypeTable[static_cast<size_t>(t)].COLLECT_AMMO = 1;
        // The tank alone does not collect medical packs, which the TankNoMedical case relies on.
        TypeTable[static_cast<size_t>(t)].COLLECT_MEDI = std::string(name) != "HumanTank";
        // The maxima differ from the 100 used for a full collector, so a refill to the maximum
        // shows as 150 or 120.
        TypeTable[static_cast<size_t>(t)].MAX_FUEL = 150;
        TypeTable[static_cast<size_t>(t)].MAX_AMMO = 120;
    }
    for (const char* name : {"HumanFuelPak", "HumanAmmoPak", "HumanMedicalPak"})
        AddType(name, 4);
    const PackCase& c = GetParam();
    const int32_t unit = Place(c.collector, 0, 64, 64);
    const int32_t pack = Place(c.pack, 0, 70, 64);
    Object& u = Row(unit);
    // A collector at 100 of 150 fuel already counts as not short, so full here does not mean
    // filled to the maximum.
    u.Fuel = c.full ? 100 : 40;
    u.Ammo = c.full ? 100 : 30;
    u.Health = c.full ? 100 : 50;
    (c.second ? AI_Collect2 : AI_Collect)(unit, pack);
    EXPECT_EQ((Row(pack).Status & OBJ_DEAD) != 0, c.taken);
    EXPECT_EQ(u.Fuel, c.fuel);
    EXPECT_EQ(u.Ammo, c.ammo);
    EXPECT_EQ(u.Health, c.health);
}

// AI_Collect leaves a pack lying when the unit is not short of it, while AI_Collect2 takes it
// regardless: the same tank at 100 goes to 150 fuel. The helicopter gains neither fuel nor health
// from a pack; its ammunition goes up by one, from 30 to 31, whichever of the two packs it takes.
INSTANTIATE_TEST_SUITE_P(
    Packs, PickUp,
    ::testing::Values(PackCase{"TankFuel", "HumanTank", "HumanFuelPak", false, false, true, 150, 30, 50},
                      PackCase{"TankAmmo", "HumanTank", "HumanAmmoPak", false, false, true, 40, 120, 50},
                      PackCase{"TankNoMedical", "HumanTank", "HumanMedicalPak", false, false, false, 40, 30, 50},
                      PackCase{"FullTankLeavesFuel", "HumanTank", "HumanFuelPak", true, false, false, 100, 100, 100},
                      PackCase{"DroppedOnFullTank", "HumanTank", "HumanFuelPak", true, true, true, 150, 100, 100},
                      PackCase{"HeliCarriesFuel", "HumanHeli", "HumanFuelPak", false, false, true, 40, 31, 50},
                      PackCase{"HeliCarriesMedical", "HumanHeli", "HumanMedicalPak", false, false, true, 40, 31, 50},
                      PackCase{"TrooperHealed", "Trooper", "HumanMedicalPak", false, false, true, 40, 30, 100},
                      PackCase{"FullTrooperLeavesMedical", "Trooper", "HumanMedicalPak", true, false, false, 100,
                               100, 100}),
    test::CaseName());

// Weights and expected results of one collision. A hit count is the number of ObjMsg_Hit messages
// a row received.
struct RunOverCase {
    const char* name;
    int32_t heavy, light;       // weights of collector and touched
    int32_t collectorHealth, touchedHealth;
    int32_t collectorHits, touchedHits;
};

class RunOver : public AiFixture, public ::testing::WithParamInterface<RunOverCase> {};

// The difference in weight is taken from the lighter one's health: 60 against 20 leaves the man at
// 60, and 20 against 50 leaves the collector at 70. With equal weights nobody loses health, but
// the touched one still gets the hit message.
TEST_P(RunOver, TheLighterLosesTheDifference)
{
    Field();
    const RunOverCase& c = GetParam();
    const int32_t a = AddType("Tank", 8, SURFACE_LAND, RecordingProc);
    // The collector has to be able to run others over and the touched type has to allow it; each
    // flag sits on its own type.
    TypeTable[static_cast<size_t>(a)].RUNOVER_OBJECTS = 1;
    TypeTable[static_cast<size_t>(a)].WEIGHT = c.heavy;
    const int32_t b = AddType("Man", 8, SURFACE_LAND, RecordingProc);
    TypeTable[static_cast<size_t>(b)].RUNOVER_ME = 1;
    TypeTable[static_cast<size_t>(b)].WEIGHT = c.light;
    const int32_t tank = Place("Tank", 0, 64, 64);
    const int32_t man = Place("Man", 1, 70, 64);
    // Empties the log, so that what arrived while the units were being placed is not counted.
    objecttest::Received.clear();
    AI_Collect(tank, man);
    EXPECT_EQ(Row(tank).Health, c.collectorHealth);
    EXPECT_EQ(Row(man).Health, c.touchedHealth);
    int32_t tankHits = 0, manHits = 0;
    for (const objecttest::Message& m : objecttest::Received)
        if (m.message == ObjMsg_Hit)
            ++(m.row == tank ? tankHits : manHits);
    EXPECT_EQ(tankHits, c.collectorHits);
    EXPECT_EQ(manHits, c.touchedHits);
}

// Weapon 0 does no damage under the default damage table.
INSTANTIATE_TEST_SUITE_P(Weights, RunOver,
                         ::testing::Values(RunOverCase{"HeavyTankCrushesMan", 60, 20, 100, 60, 0, 1},
                                           RunOverCase{"LightCollectorLoses", 20, 50, 70, 100, 1, 0},
                                           RunOverCase{"EqualWeightsHitTheTouched", 30, 30, 100, 100, 0, 1}),
                         test::CaseName());

TEST_F(RunOver, NothingWithoutBothFlagsOrWithANegativeRow)
{
    Field();
    AddType("Tank", 8, SURFACE_LAND, RecordingProc);
    AddType("Man", 8, SURFACE_LAND, RecordingProc);
    // The tank is made heavy without either flag being set, so weight alone must not hurt the man.
    TypeTable[0].WEIGHT = 60;
    const int32_t tank = Place("Tank", 0, 64, 64);
    const int32_t man = Place("Man", 1, 70, 64);
    objecttest::Received.clear();
    AI_Collect(tank, man);
    // A negative row on either side must be ignored, not used as an index into the table.
    AI_Collect(-1, man);
    AI_Collect2(tank, -1);
    EXPECT_EQ(Row(man).Health, 100);
    EXPECT_EQ(CountMessages(ObjMsg_Hit), 0);
}

// The alert covers a radius of 40 around (100, 100). The sentry 30 away is alerted, the one at
// exactly 40 is not, and the trooper at 10 is left alone because it is not a sentry.
TEST_F(NearestEnemy, SentryAlertReachesSentriesStrictlyInside)
{
    AddType("AlienSentrySoft", 8);
    AddType("HumanTrooper", 8);
    const int32_t near = Place("AlienSentrySoft", 1, 130, 100);
    const int32_t edge = Place("AlienSentrySoft", 1, 140, 100);
    const int32_t trooper = Place("HumanTrooper", 1, 110, 100);
    AI_SentryAlert(100, 100, 40);
    EXPECT_EQ(Row(near).TypeByte2, kSentryAlert);
    EXPECT_EQ(Row(edge).TypeByte2, 0);
    EXPECT_EQ(Row(trooper).TypeByte2, 0);
}

}  // namespace
