// The glider's modes: the approach table, the attack run and its service at an alien
// power plant, the raider of random buildings, and the two power-plant queries.

#include <string>

#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace glidermodes_cases {

using namespace aitest;

// Runs single frames of the glider's rampage, hunt and raider modes and checks whom it goes for,
// when it fires and when it breaks off for service. hunt holds a target's key, -2 while the glider
// is sent for service and -1 for none; hunt2 keeps a hunter's target through the service. A test
// adds plants and targets, writes a key into the glider's hunt and calls Run. Packing moves table
// rows, so a key and not an index carries the target from frame to frame.
constexpr int32_t kAlienPlant = 3, kHumanPlant = 4;
constexpr int32_t kRaider = 15, kRampage = 35, kHunt = 43;

class GliderModes : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(48, 48);
        // Player 7 owns nothing in these tests, and the value differs from -1, which changes how
        // AI_FindPad treats ownership.
        Game.PlayerNo = 7;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        const int32_t t = AddType("AlienGlidder", 12, SURFACE_AIR);
        // The glider's AI field is the index into this array, so the order has to match AI_HUNT,
        // AI_RAMPAGE and AI_GUARD; the raider runs in the guard slot.
        TypeTable[static_cast<size_t>(t)].AI = {0, kHunt, kRampage, kRaider, 0, 0, 0, 0};
        TypeTable[static_cast<size_t>(t)].ROUTE_MODE = 2;
        TypeTable[static_cast<size_t>(t)].MAX_FUEL = 99;
        TypeTable[static_cast<size_t>(t)].MAX_AMMO = 20;
        AddType("Man", 8);
        // Fuel is low below 39, not at 39. Ammo starts at 20, well above its limit of 8, so fuel
        // alone decides the low cases.
        AlienLimits.lgGlidderFuelLimit = 39;
        AlienLimits.lgGlidderAmmoLimit = 8;
        for (const int32_t type : {kAlienPlant, kHumanPlant}) {
            BuildingType& b = BuildingTypeTable[static_cast<size_t>(type)];
            b.Width = b.Height = 64;
        }
        Alliance_Init();
    }
    void TearDown() override
    {
        BuildingTypeTable[kAlienPlant] = BuildingType{};
        BuildingTypeTable[kHumanPlant] = BuildingType{};
        AiFixture::TearDown();
    }

    // Starts the craft full, without a target and at height 256 in 16.16 fixed point, so a test
    // changes only the fields it is about.
    static int32_t Glider(int32_t x, int32_t z, uint8_t mode, int32_t angle = 0)
    {
        const int32_t row = Place("AlienGlidder", 1, x, z, angle);
        Object& o = Row(row);
        o.AI = mode;
        o.Y = 256 << 16;
        o.Fuel = 99;
        o.Ammo = 20;
        o.hunt = -1;
        o.hunt2 = -1;
        return row;
    }
    // State 0 is a finished building. The key is needed because the raider finds its building by
    // key.
    static int32_t AddPlant(int32_t type, int32_t x, int32_t z, int32_t player, int32_t state = 0)
    {
        const int32_t b = AddBuilding(type, x, z);
        Building& rec = BuildingTable[static_cast<size_t>(b)];
        rec.PNO = static_cast<uint8_t>(player);
        rec.State = state;
        rec.Health = 100;
        rec.Key = Object_NewKey(b, KEY_BUILDING);
        return b;
    }
    void Run(int32_t row)
    {
        turn_ = thrust_ = 0;
        AI_Run(row, &ObjectInput, &turn_, &thrust_, nullptr, nullptr);
    }

    int32_t turn_ = 0, thrust_ = 0;
};

struct QuadrantCase {
    const char* name;
    int32_t quadrant;
    int32_t x, z, heading;
};

class ApproachPoint : public GliderModes, public ::testing::WithParamInterface<QuadrantCase> {};

TEST_P(ApproachPoint, ForATargetAt1000_1000)
{
    const QuadrantCase& c = GetParam();
    int32_t x = 0, z = 0;
    Glider_ApproachPoint(c.quadrant, 1000, 1000, &x, &z);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(Glider_Approach(c.quadrant).attackHeading, c.heading);
}

// Around 1000, 1000 the points lie 127 to the east or 128 to the west, with z 12 less or 239 more.
// Indexes 7 and -1 both give quadrant 0; wrapping 7 by four would have given quadrant 3.
INSTANTIATE_TEST_SUITE_P(Quadrants, ApproachPoint,
                         ::testing::Values(QuadrantCase{"EastNorth", 0, 1127, 988, 2560},
                                           QuadrantCase{"EastSouth", 1, 1127, 1239, 3584},
                                           QuadrantCase{"WestNorth", 2, 872, 988, 1536},
                                           QuadrantCase{"WestSouth", 3, 872, 1239, 512},
                                           QuadrantCase{"AnIndexBeyondStaysInTheTable", 7, 1127, 988, 2560},
                                           QuadrantCase{"ANegativeIndexToo", -1, 1127, 988, 2560}),
                         test::CaseName());

// From quadrant 0 and facing its attack heading, the glider opens fire within 1 unit of
// the approach point, not at 2.
TEST_F(GliderModes, ArrivalAt2And1Units)
{
    for (const auto& [gap, attack] : {std::pair{2, 0}, std::pair{1, 1}}) {
        // Each pass starts with no objects and no keys, or the glider and target of the first gap
        // would still be on the map.
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t target = Place("Man", 0, 1000, 1000);
        // The approach point of quadrant 0 is 1127, 988, so the glider is gap units east of it and
        // already has the heading 2560 that firing needs there.
        const int32_t g = Glider(1127 + gap, 988, AI_RAMPAGE, 2560);
        Row(g).hunt = Row(target).Key;
        Run(g);
        EXPECT_EQ(Row(g).AttackOn, attack) << gap;
        EXPECT_EQ(Row(g).RoutePoint, 0);
        if (attack) {
            EXPECT_EQ(Row(g).AttackX, 1000);
            EXPECT_EQ(Row(g).AttackZ, 1000);
        }
    }
}

TEST_F(GliderModes, NotFacingTheAttackHeadingItTurnsInsteadOfFiring)
{
    const int32_t target = Place("Man", 0, 1000, 1000);
    // It stands exactly on the approach point, so only heading 0 in place of 2560 keeps it from
    // firing.
    const int32_t g = Glider(1127, 988, AI_RAMPAGE, 0);
    Row(g).hunt = Row(target).Key;
    Run(g);
    EXPECT_EQ(Row(g).AttackOn, 0);
    EXPECT_NE(turn_, 0);
}

TEST_F(GliderModes, AServicingGliderIsReroutedOnlyBeyond5Units)
{
    const int32_t plant = AddPlant(kAlienPlant, 640, 640, 1);
    const Building& p = BuildingTable[static_cast<size_t>(plant)];
    for (const auto& [gap, routed] : {std::pair{5, 0}, std::pair{6, 1}}) {
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t g = Glider(p.X + gap, p.Z, AI_RAMPAGE);
        Row(g).hunt = -2;
        Row(g).Docking = 1;
        // 50 of 99 fuel keeps the service unfinished; a full glider would leave it and take up its
        // target again.
        Row(g).Fuel = 50;
        Run(g);
        EXPECT_EQ(Row(g).g, routed) << gap;
        EXPECT_EQ(Row(g).hunt, -2);
    }
}

// -3 cannot be confused with the -1 and -2 that hunt itself takes; the real key is known only once
// the target is placed.
struct LowCase {
    const char* name;
    uint8_t mode;
    int32_t fuel;
    bool plant;
    int32_t wantHunt;      // -3: the target's key
    int32_t wantHunt2;     // -3: the target's key
    uint8_t wantDocking;
};

class Low : public GliderModes, public ::testing::WithParamInterface<LowCase> {};

TEST_P(Low, SentForServiceOnlyWithAPlantAtHome)
{
    const LowCase& c = GetParam();
    if (c.plant)
        AddPlant(kAlienPlant, 640, 640, 1);
    const int32_t target = Place("Man", 0, 1000, 1000);
    const int32_t key = Row(target).Key;
    const int32_t g = Glider(300, 300, c.mode);
    Row(g).hunt = key;
    Row(g).Fuel = c.fuel;
    Run(g);
    EXPECT_EQ(Row(g).hunt, c.wantHunt == -3 ? key : c.wantHunt);
    EXPECT_EQ(Row(g).hunt2, c.wantHunt2 == -3 ? key : c.wantHunt2);
    EXPECT_EQ(Row(g).Docking, c.wantDocking);
    EXPECT_EQ(Row(g).Flash, c.wantDocking);
}

// With 39 fuel a glider flies on, with 38 it is sent off. The hunter saves its target in hunt2 and
// the rampaging one does not. Without a plant even an empty tank does not stop the attack.
INSTANTIATE_TEST_SUITE_P(Thresholds, Low,
                         ::testing::Values(LowCase{"At39IsNotLow", AI_RAMPAGE, 39, true, -3, -1, 0},
                                           LowCase{"At38RampageGoes", AI_RAMPAGE, 38, true, -2, -1, 1},
                                           LowCase{"At38HuntKeepsItsTarget", AI_HUNT, 38, true, -2, -3, 1},
                                           LowCase{"NoPlantAttacksOn", AI_RAMPAGE, 0, false, -3, -1, 0}),
                         test::CaseName());

TEST_F(GliderModes, AFullGliderResumesItsTargetAndAHunterWithoutAPlantStands)
{
    const int32_t plant = AddPlant(kAlienPlant, 640, 640, 1);
    const int32_t target = Place("Man", 0, 1000, 1000);
    const int32_t g = Glider(640, 640, AI_HUNT);
    Row(g).hunt = -2;
    Row(g).hunt2 = Row(target).Key;
    Row(g).Docking = 1;
    // Fuel 99 and ammo 20 are the type's maximum, so the service ends in this frame and the target
    // is taken back from hunt2.
    Run(g);
    EXPECT_EQ(Row(g).hunt, Row(target).Key);
    EXPECT_EQ(Row(g).Docking, 0);

    Row(g).hunt = -2;
    Row(g).g = 1;
    // A plant under construction gives no service, so this takes away the only one without
    // removing its record.
    BuildingTable[static_cast<size_t>(plant)].State = static_cast<int32_t>(BuildingState::Construction);
    Run(g);
    EXPECT_EQ(Row(g).g, 0);
    EXPECT_EQ(Row(g).hunt, -2);
}

TEST_F(GliderModes, AHunterWhoseTargetIsGoneGoesForService)
{
    AddPlant(kAlienPlant, 640, 640, 1);
    const int32_t g = Glider(300, 300, AI_HUNT);
    Row(g).hunt = 900;   // a free key
    Run(g);
    // The tank is full here: a lost target is reason enough to send a hunter for service.
    EXPECT_EQ(Row(g).hunt, -2);
    const int32_t r = Glider(300, 340, AI_RAMPAGE);
    Row(r).hunt = 900;
    Run(r);
    // What replaces the dead key is left open; it only has to be dropped.
    EXPECT_NE(Row(r).hunt, 900);
}

struct PlantCase {
    const char* name;
    int32_t side;
    int32_t type;
    int32_t state;
    int32_t owner;
    int32_t want;
};

class HasPlant : public GliderModes, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(HasPlant, CountsOnlyFinishedPlantsOfItsSide)
{
    const PlantCase& c = GetParam();
    Game.PlayerSide[2] = c.side;
    AddPlant(c.type, 320, 320, c.owner, c.state);
    EXPECT_EQ(AI_PlayerHasBuildingKind(2), c.want);
}

// States 1, 2 and 4 do not count as finished. The plant must fit both the side and the owner, and
// side -1 gets 0 even with a finished plant of its own.
INSTANTIATE_TEST_SUITE_P(Cases, HasPlant,
                         ::testing::Values(PlantCase{"HumanFinished", 1, kHumanPlant, 0, 2, 1},
                                           PlantCase{"HumanWallBuilding", 1, kHumanPlant, 1, 2, 0},
                                           PlantCase{"HumanUnderConstruction", 1, kHumanPlant, 2, 2, 0},
                                           PlantCase{"HumanDemolished", 1, kHumanPlant, 4, 2, 0},
                                           PlantCase{"HumanWithAnAlienPlant", 1, kAlienPlant, 0, 2, 0},
                                           PlantCase{"AlienFinished", 2, kAlienPlant, 0, 2, 1},
                                           PlantCase{"AnotherPlayersPlant", 2, kAlienPlant, 0, 3, 0},
                                           PlantCase{"NoSide", -1, kAlienPlant, 0, 2, 0}),
                         test::CaseName());

TEST_F(GliderModes, FindPadTakesTheFirstFreeOwnPlant)
{
    const int32_t g = Glider(100, 100, AI_RAMPAGE);
    AddPlant(kAlienPlant, 320, 320, 0);    // another player's
    AddPlant(kAlienPlant, 480, 320, 1);    // occupied
    Place("Man", 1, 480, 320);
    AddPlant(kAlienPlant, 640, 320, 1);
    int32_t x = 0, z = 0;
    ASSERT_EQ(AI_FindPad(g, &x, &z), 1);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(z, 320);
    // With PlayerNo at -1 the owner no longer matters: the plant of player 0 at 320, passed over
    // before, is now the first free one.
    Game.PlayerNo = -1;
    ASSERT_EQ(AI_FindPad(g, &x, &z), 1);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(AI_FindPad(-5, &x, &z), 0);
}

// The raider names its building by key: after the table is packed it still goes for the
// same building, and gives up one that is gone.
TEST_F(GliderModes, TheRaiderKeepsItsBuildingAcrossCompaction)
{
    const int32_t first = AddPlant(kHumanPlant, 320, 320, 0);
    const int32_t second = AddPlant(kHumanPlant, 960, 960, 0);
    const int32_t key = BuildingTable[static_cast<size_t>(second)].Key;
    const int32_t g = Glider(100, 100, AI_GUARD);
    Row(g).hunt = key;
    Building_Remove(first);
    Object_Compact(-1);
    // The second building has moved from index 1 to 0 under the same key, so from here on the
    // variable second is out of date.
    ASSERT_EQ(Object_FromKey(key), 0);
    Run(g);
    EXPECT_EQ(Row(g).hunt, key);
    Building_Remove(Object_FromKey(key));
    Object_Compact(-1);
    Run(g);
    EXPECT_EQ(Row(g).hunt, -1);
}

TEST_F(GliderModes, TheRaiderNeverPicksItsOwnNorSide254NorAWreck)
{
    AddPlant(kHumanPlant, 320, 320, 1);     // its own
    AddPlant(kHumanPlant, 480, 480, 254);
    const int32_t weak = AddPlant(kHumanPlant, 640, 640, 0);
    BuildingTable[static_cast<size_t>(weak)].Health = 19;
    // The choice of building is random, so 20 seeds with three frames each try many draws.
    for (int32_t seed = 0; seed < 20; ++seed) {
        Rand_SetIndex(seed, 0);
        const int32_t g = Glider(100, 100, AI_GUARD);
        for (int32_t frame = 0; frame < 3; ++frame) {
            Run(g);
            const int32_t hunt = Row(g).hunt;
            // The draw may land on the wreck, so its key is allowed here; the keys of the two
            // other plants must not come up.
            EXPECT_TRUE(hunt == -1 || hunt == BuildingTable[static_cast<size_t>(weak)].Key) << seed;
        }
        // Given the wreck directly, the raider drops it within one frame: health 19 is too low,
        // while 100 was enough in the compaction test.
        Row(g).hunt = BuildingTable[static_cast<size_t>(weak)].Key;
        Run(g);
        EXPECT_EQ(Row(g).hunt, -1);
    }
}

}  // namespace
