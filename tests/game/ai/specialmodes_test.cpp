// The special unit modes driven directly on the object record: the builder's site and
// its cell, the bike's momentum, the purifier's fire into covered air and at its
// attackers, the escort's charge, and the pulser's trips to a power plant.

#include <vector>

#include "game/ai/aitable.h"
#include "game/ai/guns.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/terain/cloud.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"

namespace specialmodes_cases {

using namespace aitest;

// The weapon slot these tests overwrite. SetUp fills it and TearDown blanks it again, as
// WeaponDefs is shared by the whole test program.
constexpr int32_t kGun = 20;
constexpr int32_t kRange = 150;

// The outputs a handler writes through pointers. They start at 9, outside the -1 to 1 the tests
// expect, so an output the handler leaves unwritten cannot pass for a 0.
struct Outputs {
    int32_t turn = 9, thrust = 9, turret = 9, extra = 9;
};

// Calls the AI handlers directly, one call per simulated frame, on units placed in an open field.
// A test sets up the record, calls Run, and reads both the returned outputs and the fields the
// handler changed. Since the object's own update is not run, units stay where they were put unless
// the test moves them.
class SpecialModes : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(16, 16);
        // Starts with clear air, because covered air alone makes the purifier fire.
        Cloud_Fill(0);
        WeaponDefs[kGun] = WeaponDef{};
        WeaponDefs[kGun].MaxRange = kRange;
        for (const char* name : {"Unit", "Enemy"}) {
            // Both types get the same values, so a difference in behaviour comes from the owner
            // and not from the type. MAX_SPEED caps the bike at 3, a quarter of RADAR gives the
            // escort its distance of 32, and the maxima of 100 are the pulser's full tanks.
            ObjectType& t = TypeTable[static_cast<size_t>(AddType(name, 8))];
            t.MAX_SPEED = 3;
            t.DEFAULT_WEAPON = kGun;
            t.RADAR = 130;
            t.MAX_FUEL = 100;
            t.MAX_AMMO = 100;
        }
        Game.PlayerSide = {};
        // Players 0 and 1 are put on different sides, so that each one's units are enemies to the
        // other.
        Game.PlayerSide[0] = 2;
        Game.PlayerSide[1] = 1;
        // The pulser's limits for going home: 39 is below them and 40 is not.
        AlienLimits.lgATankFuelLimit = 40;
        AlienLimits.lgATankAmmoLimit = 40;
    }
    // The weapon slot, the sides and the clouds are global tables, so they are put back here
    // before the base fixture finishes.
    void TearDown() override
    {
        WeaponDefs[kGun] = WeaponDef{};
        Game.PlayerSide = {};
        Cloud_Fill(0);
        AiFixture::TearDown();
    }

    // Places a unit with full health and hunt at -1, which means no target. Player 0 gets the type
    // Unit and any other player gets Enemy. Returns the row, not the key.
    int32_t Unit(int32_t x, int32_t z, int32_t player = 0, int32_t angle = 0)
    {
        const int32_t row = Place(player == 0 ? "Unit" : "Enemy", player, x, z, angle);
        Row(row).Health = 100;
        Row(row).hunt = -1;
        return row;
    }
    // A building of the type at (x, z) in the state; its key.
    static int32_t Building(int32_t type, int32_t x, int32_t z, int32_t player, BuildingState state)
    {
        // Appends straight to the global table. Tests that loop over cases set BuildingCount back
        // to 0, so their first building is always entry 0.
        const int32_t i = BuildingCount++;
        ::Building& b = BuildingTable[static_cast<size_t>(i)];
        // Wipes whatever an earlier case left in this entry, since resetting the count does not
        // clear the table.
        b = ::Building{};
        b.Key = Object_NewKey(i, KEY_BUILDING);
        b.Type = static_cast<uint8_t>(type);
        b.X = x;
        b.Z = z;
        b.PNO = static_cast<uint8_t>(player);
        b.State = static_cast<int32_t>(state);
        b.Health = 100;
        return b.Key;
    }
    // Calls the handler once and returns what it wrote. Without a third argument it passes the
    // global ObjectInput, which the tests use as the input with no key held.
    static Outputs Run(AiHandler handler, int32_t row, const ObjectInputRecord& in = ObjectInput)
    {
        Outputs out;
        handler(row, in, &out.turn, &out.thrust, &out.turret, &out.extra);
        return out;
    }
};

// ---- builder

struct CellCase {
    // Cells are 32 units wide, so 160 and 191 both fall in cell 5, while 159 is in cell 4 and 192
    // in cell 6. The four cases sit on either side of these edges.
    const char* name;
    int32_t x, z;
    bool starts;
};

TEST_F(SpecialModes, BuilderStartsItsSiteOnlyInsideTheSitesCell)
{
    // The site's cell is (5, 5): x and z 160..191.
    const CellCase cases[] = {
        {"one unit west of the cell", 159, 170, false},
        {"on the west edge", 160, 170, true},
        {"on the east edge", 191, 191, true},
        {"one unit south of the cell", 170, 192, false},
    };
    for (const CellCase& c : cases) {
        // Objects, keys and buildings are all reset, so that no case can find the unit or site of
        // the one before, and the site is entry 0 again.
        ObjectCount = 0;
        Object_ClearKeys();
        BuildingCount = 0;
        // The site belongs to player 1 and the builder to player 0: ownership does not stop the
        // work from starting.
        const int32_t site = Building(kWall, 176, 176, 1, BuildingState::Construction);
        const int32_t row = Unit(c.x, c.z);
        Row(row).hunt = site;
        Run(AI_BuilderControlled, row);
        EXPECT_EQ(BuildingTable[0].State == static_cast<int32_t>(BuildingState::WallBuilding), c.starts) << c.name;
    }
    // Started once: the builder then waits for the site's timer to run out.
    ObjectCount = 0;
    Object_ClearKeys();
    BuildingCount = 0;
    const int32_t site = Building(kWall, 176, 176, 1, BuildingState::Construction);
    const int32_t builder = Unit(170, 170);
    Row(builder).hunt = site;
    Run(AI_BuilderControlled, builder);
    EXPECT_EQ(BuildingTable[0].Tm, 100);
    // A start writes 100, so 7 is a mark that a second start would overwrite. While the value is
    // above 0 the builder keeps its site, and at 0 it lets go and hunt returns to -1.
    BuildingTable[0].Tm = 7;
    Run(AI_BuilderControlled, builder);
    EXPECT_EQ(BuildingTable[0].Tm, 7) << "not started again";
    EXPECT_EQ(Row(builder).hunt, site);
    BuildingTable[0].Tm = 0;
    Run(AI_BuilderControlled, builder);
    EXPECT_EQ(Row(builder).hunt, -1);
}

TEST_F(SpecialModes, BuilderSearchTakesTheNearestOpenSiteOfAnyPlayer)
{
    // From (100, 100) the finished wall is 10 away, the building of type 4 is 20, player 1's open
    // site is 60 and the builder's own about 283. The two nearest do not qualify, so the site 60
    // away wins over the builder's own.
    const int32_t row = Unit(100, 100);
    Building(kWall, 300, 300, 0, BuildingState::Construction);                 // own, further
    const int32_t theirs = Building(kWall, 160, 100, 1, BuildingState::Construction);
    Building(kWall, 110, 100, 1, BuildingState::Complete);                     // finished
    Building(4, 100, 120, 1, BuildingState::Construction);                     // not a wall site
    Run(AI_BuilderControlled, row);
    EXPECT_EQ(Row(row).hunt, theirs);
    EXPECT_EQ(Row(row).Move, 1);
}

// Taken under the player's keys, every special unit forgets the route it was walking:
// with no key held it stands, and its old route is gone.
TEST_F(SpecialModes, ManualControlDropsTheOldRoute)
{
    const struct {
        const char* name;
        AiHandler handler;
    } cases[] = {
        {"builder", AI_BuilderControlled}, {"spy", AI_SpyControlled},       {"mine layer", AI_MineLayer},
        {"bike", AI_BikeControl},          {"purifier", AI_PurifierControl},
    };
    for (const auto& c : cases) {
        ObjectCount = 0;
        Object_ClearKeys();
        BuildingCount = 0;
        const int32_t row = Unit(64, 300);
        // The route is laid before manual control is switched on, so that there is something to
        // forget.
        Route_SetDestination(row, 400, 0, 300, 0);
        ASSERT_EQ(Row(row).g, 1) << c.name;
        Row(row).Status |= OBJ_MANUAL;
        // Three frames show that the unit stands from the first call on and that no later call
        // takes the route up again.
        for (int32_t frame = 0; frame < 3; ++frame) {
            const Outputs out = Run(c.handler, row);
            EXPECT_EQ(out.thrust, 0) << c.name << " frame " << frame;
        }
        EXPECT_EQ(Row(row).g, 0) << c.name;
    }
}

// ---- bike

TEST_F(SpecialModes, BikeMomentum)
{
    const int32_t row = Unit(200, 400);
    Row(row).Status |= OBJ_MANUAL;
    ObjectInputRecord up;
    up.Up = 1;
    std::vector<int32_t> speeds, thrusts;
    for (int32_t f = 0; f < 4; ++f) {
        thrusts.push_back(Run(AI_BikeControl, row, up).thrust);
        speeds.push_back(Row(row).Speed);
    }
    for (int32_t f = 0; f < 4; ++f) {
        thrusts.push_back(Run(AI_BikeControl, row).thrust);
        speeds.push_back(Row(row).Speed);
    }
    // Speed climbs by one per call up to MAX_SPEED, 3, and falls by one per call once the key is
    // released.
    EXPECT_EQ(speeds, (std::vector<int32_t>{1, 2, 3, 3, 2, 1, 0, 0}));
    // While the bike coasts, thrust follows the speed it had before the call: the call that takes
    // Speed from 1 to 0 still returns 1, and the next one returns 0.
    EXPECT_EQ(thrusts, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 0}));

    ObjectInputRecord down;
    down.Down = 1;
    Run(AI_BikeControl, row, down);
    EXPECT_EQ(Row(row).Speed, -1);
    // Reverse coasts in the same way: this call still returns -1 while Speed goes from -1 back to
    // 0.
    EXPECT_EQ(Run(AI_BikeControl, row).thrust, -1);
    EXPECT_EQ(Row(row).Speed, 0);
}

// The other unit is 12 ahead and the key is held throughout, so it is the contact that takes both
// Speed and thrust to 0.
TEST_F(SpecialModes, BikeRammingAUnitStopsDead)
{
    const int32_t row = Unit(200, 400);
    Row(row).Status |= OBJ_MANUAL;
    Row(row).Speed = 2;
    Unit(200, 388, 1);   // just ahead (heading 0 faces decreasing z)
    ObjectInputRecord up;
    up.Up = 1;
    const Outputs out = Run(AI_BikeControl, row, up);
    EXPECT_EQ(Row(row).Speed, 0);
    EXPECT_EQ(out.thrust, 0);
}

// ---- purifier

TEST_F(SpecialModes, PurifierFiresIntoCoveredAirAheadEvenStanding)
{
    const int32_t row = Unit(256, 300);
    Run(AI_PurifierControl, row);
    EXPECT_EQ(Row(row).AttackOn, 0) << "clear air";
    // Covers the whole map, so the point ahead is covered wherever the unit stands.
    Cloud_Fill(1);
    Run(AI_PurifierControl, row);
    EXPECT_EQ(Row(row).AttackOn, 1);
    EXPECT_EQ(Row(row).AttackX, 256);
    // The point lies 128 straight ahead. Heading 0 faces decreasing z, so x stays at 256 and z
    // becomes 300 - 128 = 172.
    EXPECT_EQ(Row(row).AttackZ, 300 - 128);

    // On a route it stops to fire while the air ahead is covered.
    const int32_t walker = Unit(64, 300);
    Route_SetDestination(walker, 400, 0, 300, 0);
    ASSERT_EQ(Row(walker).g, 1);
    const Outputs out = Run(AI_PurifierControl, walker);
    EXPECT_EQ(Row(walker).AttackOn, 1);
    EXPECT_EQ(out.thrust, 0);
}

// The unit is told it was hit and by whom. An unselected one takes the shooter as its target and
// fires; a selected one does neither, so the player's choice is not overridden. The shooter is 60
// away, well within the weapon's range of 150.
TEST_F(SpecialModes, PurifierAnswersFireOnlyWhenNotHeld)
{
    for (const bool selected : {false, true}) {
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t row = Unit(200, 200);
        const int32_t shooter = Unit(260, 200, 1);
        Row(row).Hit = 1;
        // The field is 16 bits wide and holds the shooter's key, not its row.
        Row(row).ObjCol = static_cast<int16_t>(Row(shooter).Key);
        if (selected)
            Row(row).Status |= OBJ_SELECTED;
        Run(AI_PurifierControl, row);
        EXPECT_EQ(Row(row).hunt, selected ? -1 : Row(shooter).Key) << selected;
        EXPECT_EQ(Row(row).AttackOn, selected ? 0 : 1) << selected;
    }
}

TEST_F(SpecialModes, EscortStopsShortOfItsChargeAndGuardsWithoutOne)
{
    const int32_t row = Unit(200, 200);
    const int32_t charge = Unit(200, 231);   // within 130 / 4 = 32
    Row(row).hunt = Row(charge).Key;
    Route_SetDestination(row, 200, 0, 400, 0);
    ASSERT_EQ(Row(row).g, 1);
    // The end is read back from the record, so the comparisons below do not depend on how the
    // route stores it.
    const int32_t far = Row(row).EndZ;
    Run(AI_PurifierEscort, row);
    EXPECT_NE(Row(row).EndZ, far) << "the route was cut short and a new one leads to the charge";

    // The first call replaced the long route, so it is laid again before the second distance is
    // tried.
    Route_SetDestination(row, 200, 0, 400, 0);
    // Positions are kept as 16.16 fixed point, hence the shift.
    Row(charge).Z = 233 << 16;   // 33 away: it walks on
    Run(AI_PurifierEscort, row);
    EXPECT_EQ(Row(row).EndZ, far);

    // With its charge gone the escort changes to guard mode, and hunt becomes -2 instead of
    // keeping a dead key.
    Object_Kill(charge);
    Run(AI_PurifierEscort, row);
    EXPECT_EQ(Row(row).AI, AI_GUARD);
    EXPECT_EQ(Row(row).hunt, -2);
}

// ---- pulser

struct PulserCase {
    // One start state of the pulser: what it has left, whether a plant stands, and whether it
    // should go there.
    const char* name;
    int32_t health, fuel, ammo;
    bool plant;
    bool sentHome;
};

// Any one value below 40 is enough to send the pulser home, while 40 of each keeps it fighting.
// Without a plant it attacks even with 10 of each.
TEST_F(SpecialModes, PulserThresholds)
{
    const PulserCase cases[] = {
        {"healthy", 40, 40, 40, true, false},
        {"health 39", 39, 100, 100, true, true},
        {"low fuel", 100, 39, 100, true, true},
        {"low ammunition", 100, 100, 39, true, true},
        {"no power plant at home", 10, 10, 10, false, false},
    };
    for (const PulserCase& c : cases) {
        ObjectCount = 0;
        Object_ClearKeys();
        BuildingCount = 0;
        if (c.plant)
            Building(kAlienPowerPlant, 320, 320, 0, BuildingState::Complete);
        const int32_t row = Unit(100, 100);
        const int32_t enemy = Unit(400, 100, 1);
        Row(row).Health = c.health;
        Row(row).Fuel = c.fuel;
        Row(row).Ammo = c.ammo;
        Run(AI_PulserRampage, row);
        // A hunt of -2 with Docking at 1 marks the trip home; otherwise hunt holds the key of the
        // enemy.
        EXPECT_EQ(Row(row).hunt, c.sentHome ? -2 : Row(enemy).Key) << c.name;
        EXPECT_EQ(Row(row).Docking, c.sentHome ? 1 : 0) << c.name;
    }
}

// Leaving and returning have different limits: the pulser goes home below 40 but stays until it is
// full. At 99 it is still docked, and at 100 it is released.
TEST_F(SpecialModes, PulserResumesOnlyWhenFull)
{
    Building(kAlienPowerPlant, 320, 320, 0, BuildingState::Complete);
    const int32_t row = Unit(100, 100);
    Unit(400, 100, 1);
    Row(row).Health = 39;
    Row(row).Fuel = 100;
    Row(row).Ammo = 100;
    Run(AI_PulserRampage, row);
    ASSERT_EQ(Row(row).hunt, -2);
    // Its route leads to the service point south of the plant.
    EXPECT_EQ(Row(row).g, 1);
    Row(row).Health = 99;
    Run(AI_PulserRampage, row);
    EXPECT_EQ(Row(row).hunt, -2);
    Row(row).Health = 100;
    Run(AI_PulserRampage, row);
    // The call that releases it leaves hunt at -1 and does not yet pick the enemy, although one
    // stands on the map.
    EXPECT_EQ(Row(row).hunt, -1);
    EXPECT_EQ(Row(row).Docking, 0);
}

// ---- spy and mine layer

TEST_F(SpecialModes, ManualKeysTurnAndDrive)
{
    const int32_t row = Unit(200, 200);
    Row(row).Status |= OBJ_MANUAL;
    ObjectInputRecord in;
    in.Up = 1;
    in.Left = 1;
    Outputs out = Run(AI_SpyControlled, row, in);
    EXPECT_EQ(out.turn, -1);
    EXPECT_EQ(out.thrust, 1);
    EXPECT_EQ(out.turret, 0);
    in = {};
    in.Down = 1;
    in.Right = 1;
    out = Run(AI_MineLayer, row, in);
    EXPECT_EQ(out.turn, 1);
    EXPECT_EQ(out.thrust, -1);
    EXPECT_EQ(Row(row).Move, 1);
}

}  // namespace
