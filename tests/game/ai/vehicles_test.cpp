// The jeep, the ship and the bike: steps that never end inside something, the jeep's
// creep and gun, the ship's states and picture, the bike's beacons.

#include "engine/maths/sintable.h"
#include "game/ai/air.h"
#include "game/ai/aitable.h"
#include "game/ai/handlers.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/object/activity.h"
#include "game/weapon/projectile.h"
#include "tests/game/ai/airtest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/gendata/dataset.h"

namespace vehicles_cases {

using namespace airtest;

// Entry number for the AI_CONTROL slot of a vehicle type; the manual-driving tests reach the key
// handler through it.
constexpr int32_t kKeyControlled = 2;

// Shared ground for the vehicle tests. SetUp registers the types, and a test then places an object
// with Drive, sets its fields by hand, calls Tick and reads the fields again through Row. Only the
// jeep gets its art here.
class Vehicles : public AirFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AirFixture::SetUp();
        Vehicle("HumanJeep", HumanJeep_Proc, SURFACE_LAND);
        Vehicle("HumanShip", HumanShip_Proc, SURFACE_SEA);
        Vehicle("HumanBike", HumanBike_Proc, SURFACE_LAND);
        AddType("HumanBeacon", 4);
        AddType("T_Object", 8);
        WriteJeepArt();
        // The load message must come last: it needs the type row that Vehicle() added and the
        // activity file and sprites that WriteJeepArt() has just written.
        HumanJeep_Proc(ObjMsg_LoadGfx, 0, Object_FindType("HumanJeep"));
    }

    // Every mode drives by the keys; art is loaded by the test that needs it.
    static void Vehicle(const char* name, TypeProc proc, int32_t surface)
    {
        ObjectType& t = TypeTable[static_cast<size_t>(AddType(name, 8, surface, proc))];
        // Modes other than AI_CONTROL keep entry 0. The firing and beacon tests rely on this when
        // they switch an object to AI_GUARD, so that no handler drives it or takes its order.
        t.AI.fill(0);
        t.AI[AI_CONTROL] = kKeyControlled;
        t.FIREDELAY = kFireDelay;
        t.MAX_AMMO = kMaxAmmo;
        // Marks the type as loaded although nothing has been read, so the ship and the bike can be
        // ticked here without art.
        t.GfxLoaded = 1;
    }

    // Driving in two frames and the gun plain and flashing, in 16 directions.
    void WriteJeepArt()
    {
        datawriters::ActivitySpec spec;
        // Activity 0 names frames j00 and j01, activity 1 names j10 and j11. All 16 directions
        // share the same two pictures, so four sprites are enough.
        for (int16_t a = 0; a < 2; ++a) {
            datawriters::ActivityBlock block{a, {}, {}};
            for (int32_t d = 0; d < 16; ++d) {
                datawriters::ActivityDirection dir{d, "PLAIN", 0, 1, {"j" + std::to_string(a) + "0", "j" + std::to_string(a) + "1"}, {}};
                block.directions.push_back(dir);
            }
            spec.activities.push_back(block);
        }
        for (const char* f : {"j00", "j01", "j10", "j11"})
            test::PutSprite(*data_, std::string("sprites\\jeep\\") + f);
        Put("sprites/jeep/activity.txt", datawriters::ActivityFile(spec));
        // The bound is inclusive: nine pictures, beam0000 to beam0008.
        for (int32_t i = 0; i <= 8; ++i)
            test::PutSprite(*data_, "gfx\\lights\\beam000" + std::to_string(i));
    }

    // Returns the row number, which tests pass to Tick and Row. ObjectCount is raised to one past
    // the row but never lowered, so an object placed earlier in a higher row stays counted.
    static int32_t Drive(const char* type, int32_t x, int32_t z, int32_t angle)
    {
        const int32_t row = Place(type, 0, x, z, angle);
        ObjectCount = std::max(ObjectCount, row + 1);
        Row(row).Health = 100;
        return row;
    }
};

struct CreepCase {
    const char* name;
    // Heading before the turn, in 4096ths of a circle: 0 is up the map, 1024 is east. One tick
    // with the right key adds 256, one of 16 directions.
    int32_t from;
    int32_t speed;
    bool waterAhead;
    // Expected change of the whole-unit position, after the fraction has been shifted away.
    int32_t dx, dz;
};

class JeepCreep : public Vehicles, public ::testing::WithParamInterface<CreepCase> {};

// A standing jeep that turns creeps a unit along its new heading when that spot is free.
TEST_P(JeepCreep, CreepsOneUnitWhenTurningOnTheSpot)
{
    const CreepCase& c = GetParam();
    // Cells are 32 units wide, so the water covers x 96 to 127 and z 64 to 95. The jeep's hull
    // reaches 8 units: at z 104 its edge is at 96, still clear, but a creep to 103 would put it at
    // 95, in the water.
    if (c.waterAhead)
        LoadAscii({"........", "........", "...~....", "........", "........", "........", "........", "........"});
    const int32_t jeep = Drive("HumanJeep", 104, 104, c.from);
    Object& o = Row(jeep);
    o.Status |= OBJ_MANUAL;
    o.Move = 1;
    o.Speed = c.speed;
    ObjectInput.Right = 1;
    Tick(jeep);
    // Angle and position carry 16 fraction bits; the mask keeps the heading within one turn.
    EXPECT_EQ((Row(jeep).Angle >> 16) & 4095, c.from + 256);
    EXPECT_EQ(Row(jeep).X >> 16, 104 + c.dx);
    EXPECT_EQ(Row(jeep).Z >> 16, 104 + c.dz);
}

// At heading 512 a unit step is about 0.707 on each axis: x 104.707 shifts down to 104 and z
// 103.293 to 103, hence 0 and -1. At 1024 the whole unit goes into x. A jeep already at speed 3
// gets no creep.
INSTANTIATE_TEST_SUITE_P(Headings, JeepCreep,
                         ::testing::Values(CreepCase{"To512", 256, 0, false, 0, -1},
                                           CreepCase{"To1024", 768, 0, false, 1, 0},
                                           CreepCase{"Moving", 256, 3, false, 0, 0},
                                           CreepCase{"SpotNotFree", 256, 0, true, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

struct StepCase {
    const char* name;
    const char* type;
    int32_t speed;
    bool wall;
    // Whole-unit z after one tick from 42. Heading 0 lowers z, so a free step at speed 8 gives 34.
    int32_t wantZ;
};

class BlockedStep : public Vehicles, public ::testing::WithParamInterface<StepCase> {};

// The key handler probes only three units ahead; the vehicle's own step must not run
// into the water beyond.
TEST_P(BlockedStep, NeverEndsInsideWhatBlocksIt)
{
    const StepCase& c = GetParam();
    // The top row covers z 0 to 31. A step to 34 would bring a hull reaching 8 units to 26, inside
    // the water.
    LoadAscii({c.wall ? "~~~~~~~~" : "........", "........", "........", "........", "........", "........",
               "........", "........"});
    const int32_t row = Drive(c.type, 16, 42, 0);
    Object& o = Row(row);
    o.Status |= OBJ_MANUAL;
    o.Move = 1;
    o.Speed = c.speed;
    ObjectInput.Up = 1;
    Tick(row);
    EXPECT_EQ(Row(row).Z >> 16, c.wantZ);
}

// A blocked step is dropped whole, not shortened to the shore: both vehicles are expected to stay
// at 42.
INSTANTIATE_TEST_SUITE_P(Vehicles, BlockedStep,
                         ::testing::Values(StepCase{"JeepOpen", "HumanJeep", 8, false, 34},
                                           StepCase{"JeepIntoWater", "HumanJeep", 8, true, 42},
                                           StepCase{"BikeOpen", "HumanBike", 8, false, 34},
                                           StepCase{"BikeIntoWater", "HumanBike", 8, true, 42}),
                         [](const auto& p) { return std::string(p.param.name); });

// The key handler looks three units ahead of the bow; the hull must stay on water.
TEST_F(Vehicles, ShipDoesNotSailOntoLand)
{
    LoadAscii({"~~~~~~~~", "~~~~~~~~", "~~~~~~~~", "........", "........", "........", "........", "........"});
    const int32_t ship = Drive("HumanShip", 48, 80, 2048);   // heading down the map, land ahead
    Row(ship).Status |= OBJ_MANUAL;
    ObjectInput.Up = 1;
    // Speed is not set by hand, so the ship has to gather way from the held key over several
    // ticks.
    for (int32_t i = 0; i < 20; ++i)
        Tick(ship);
    // Without this check a ship that never moved would pass the limit below.
    EXPECT_GT(Row(ship).Z >> 16, 80);
    // Land starts at z 96, after three rows of 32. With 8 units of hull the centre may go no
    // further than 88.
    EXPECT_LE((Row(ship).Z >> 16) + 8, 96);
}

TEST_F(Vehicles, JeepFiresOnlyWhenToldAndNeverSpendsAmmunition)
{
    const int32_t jeep = Drive("HumanJeep", 128, 128, 0);
    Object& o = Row(jeep);
    o.AI = AI_GUARD;   // no handler: a turret answer of 0
    // A single round makes spending visible: three orders follow, and the count must still be 1
    // after them.
    o.Ammo = 1;
    const int32_t before = ProjectileCount;
    for (int32_t i = 0; i < 6; ++i)
        Tick(jeep);
    EXPECT_EQ(ProjectileCount, before);   // body frame 1 came round without an order
    for (int32_t i = 0; i < 3; ++i) {
        // The order has to be given anew in each round because the tick clears it.
        Row(jeep).AttackOn = 1;
        Row(jeep).AttackX = 200;
        Tick(jeep);
        EXPECT_EQ(Row(jeep).AttackOn, 0);
    }
    // A lower bound only: at least one projectile for each order.
    EXPECT_GE(ProjectileCount - before, 3);
    EXPECT_EQ(Row(jeep).Ammo, 1);
    // The count is never lowered by firing, yet it still gates the gun: at zero an order produces
    // nothing.
    Row(jeep).Ammo = 0;
    Row(jeep).AttackOn = 1;
    const int32_t dry = ProjectileCount;
    Tick(jeep);
    EXPECT_EQ(ProjectileCount, dry);
}

TEST(ShipPicture, DirectionAndRotationOfAHeading)
{
    // The direction is the heading within one turn divided by 256, the rotation is the remainder:
    // 300 gives 1 and 44. 4396 wraps to 300 and gives the same pose.
    for (const auto& [angle, direction, rotation] :
         {std::tuple{300, 1, 44}, {0, 0, 0}, {255, 0, 255}, {2048, 8, 0}, {4095, 15, 255}, {4096 + 300, 1, 44}}) {
        const ShipPose pose = Ship_Pose(angle);
        EXPECT_EQ(pose.direction, direction) << angle;
        EXPECT_EQ(pose.rotation, rotation) << angle;
    }
}

// A newly placed ship is in action 8. A hit moves it to 5 and the next tick to 1, even with no
// health left. Only a further hit, taken in action 1 with health 0, starts action 6, and the tick
// after that ends in OBJ_DEAD.
TEST_F(Vehicles, ShipHitReactsOnceAndSinksWhenDead)
{
    const int32_t ship = Drive("HumanShip", 48, 48, 0);
    EXPECT_EQ(Row(ship).Action, 8);
    Object_Message(ship, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(ship).Action, 5);
    // Health is set directly, so the second hit shows that a ship still in action 5 ignores the
    // message even at zero.
    Row(ship).Health = 0;
    Object_Message(ship, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(ship).Action, 5);   // already reacting
    Tick(ship);
    EXPECT_EQ(Row(ship).Action, 1);
    Object_Message(ship, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(ship).Action, 6);
    Tick(ship);
    EXPECT_EQ(Row(ship).Status, OBJ_DEAD);
}

TEST_F(Vehicles, ShipFiresOnceLinedUpThenIdles)
{
    const int32_t ship = Drive("HumanShip", 48, 48, 0);
    Row(ship).AI = AI_GUARD;
    // Aiming is entered by hand. The first tick must neither fire nor leave this state; the second
    // fires one projectile and returns to action 1.
    Row(ship).Action = ACTION_AIMING;
    const int32_t before = ProjectileCount;
    Tick(ship);
    EXPECT_EQ(ProjectileCount, before);
    EXPECT_EQ(Row(ship).Action, ACTION_AIMING);
    Tick(ship);
    EXPECT_EQ(ProjectileCount, before + 1);
    EXPECT_EQ(Row(ship).Action, 1);
}

struct BeaconCase {
    const char* name;
    bool selected;
    // The delay the bike should see during the tick, after the countdown: 2 is stored as 3, while
    // 0 is stored unchanged.
    uint8_t fdelay;
    int32_t ammo;
    bool blocked;
    bool wantBeacon;
    // Whether the tick clears the attack order, which can happen without a beacon being laid.
    bool wantConsumed;
};

class Beacon : public Vehicles, public ::testing::WithParamInterface<BeaconCase> {};

TEST_P(Beacon, LaidOnlyWhileSelected)
{
    const BeaconCase& c = GetParam();
    const int32_t bike = Drive("HumanBike", 128, 128, 0);   // behind it lies z 160
    // The grunt stands exactly where the beacon would go, 32 units behind a bike heading up the
    // map.
    if (c.blocked)
        Place("Grunt", 0, 128, 160);
    Object& o = Row(bike);
    o.AI = AI_GUARD;
    o.Ammo = c.ammo;
    o.AttackOn = 1;
    o.FDelay = static_cast<uint8_t>(c.fdelay + (c.fdelay ? 1 : 0));   // Tick lowers it first
    if (c.selected)
        o.Status |= OBJ_SELECTED;
    const int32_t beacons = Object_CountOfType("HumanBeacon");
    Tick(bike);
    EXPECT_EQ(Object_CountOfType("HumanBeacon") - beacons, c.wantBeacon ? 1 : 0);
    EXPECT_EQ(Row(bike).Ammo, c.ammo - (c.wantBeacon ? 1 : 0));
    EXPECT_EQ(Row(bike).AttackOn, c.wantConsumed ? 0 : 1);
    if (c.wantBeacon) {
        // Assumes the beacon took a new row at the end of the table; if a freed row were reused,
        // this would read another object.
        const Object& b = Row(ObjectCount - 1);
        EXPECT_EQ(b.X >> 16, 128);
        EXPECT_EQ(b.Z >> 16, 160);
    }
}

// An unselected or still waiting bike keeps its order for a later tick. With no beacons left or
// the spot taken the order is used up, but no ammunition is spent.
INSTANTIATE_TEST_SUITE_P(Orders, Beacon,
                         ::testing::Values(BeaconCase{"Selected", true, 0, 3, false, true, true},
                                           BeaconCase{"NotSelected", false, 0, 3, false, false, false},
                                           BeaconCase{"StillWaiting", true, 2, 3, false, false, false},
                                           BeaconCase{"NoBeaconsLeft", true, 0, 0, false, false, true},
                                           BeaconCase{"SpotTaken", true, 0, 3, true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The generated data set's aircraft and vehicles, loaded by their procedures.
TEST_F(AirFixture, GeneratedArtLoadsInEveryDirection)
{
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    struct Kind {
        const char* name;
        TypeProc proc;
        int32_t directions;
        // A count of 0, as in the helicopter's activity 1, means that the set must hold no frames
        // there.
        std::vector<int32_t> frames;   // per activity
    };
    for (const Kind& k : {Kind{"HumanHeli", HumanHeli_Proc, 16, {1, 0, 2}}, Kind{"HumanHarrier", HumanHarrier_Proc, 16, {1, 2, 2}},
                          Kind{"HumanBike", HumanBike_Proc, 8, {2}}}) {
        // The type is added only when the lookup returns a negative number, so a row that already
        // exists is reused.
        const int32_t type = Object_FindType(k.name) >= 0 ? Object_FindType(k.name) : AddType(k.name, 8, SURFACE_AIR, k.proc);
        ASSERT_EQ(k.proc(ObjMsg_LoadGfx, 0, type), 1);
        const ActivitySet* set = TypeTable[static_cast<size_t>(type)].anim;
        ASSERT_NE(set, nullptr) << k.name;
        for (int32_t d = 0; d < k.directions; ++d)
            for (size_t a = 0; a < k.frames.size(); ++a) {
                EXPECT_EQ(set->frameCount[static_cast<size_t>(d)][a], k.frames[a]) << k.name << d << a;
                for (int32_t f = 0; f < k.frames[a]; ++f)
                    EXPECT_GE(set->frames[static_cast<size_t>(d)][a][static_cast<size_t>(f)], 0);
            }
    }
    EXPECT_EQ(HumanShip_Proc(ObjMsg_LoadGfx, 0, AddType("HumanShip", 16, SURFACE_SEA, HumanShip_Proc)), 1);
    // The jeep's front wheels lie ahead of it: east for direction 4.
    const int32_t jeepType = AddType("HumanJeep", 12, SURFACE_LAND, HumanJeep_Proc);
    ASSERT_EQ(HumanJeep_Proc(ObjMsg_LoadGfx, 0, jeepType), 1);
    ASSERT_NE(TypeTable[static_cast<size_t>(jeepType)].anim, nullptr);
    const ActivitySet& jeep = *TypeTable[static_cast<size_t>(jeepType)].anim;
    int32_t x = 0, z = 0;
    // Direction 4 is heading 1024, so a point ahead of the jeep has positive x.
    ASSERT_GE(Sprite_GetChunk(jeep.frames[4][0][0], "WHLA", &x, &z), 0);
    EXPECT_GT(x, 0);
    // Second frame of the gun activity, facing up the map: the muzzle lies ahead, at negative z.
    ASSERT_GE(Sprite_GetChunk(jeep.frames[0][1][1], "FIRE", &x, &z), 0);
    EXPECT_LT(z, 0);
    YRL_CloseLibrary(YRL_LISTED);
}

// The generated types read back with their modes bound to handlers of the game.
class GeneratedTypes : public aitest::AiFixture {};

TEST_F(GeneratedTypes, BindTheirControlModes)
{
    ReadTypes(gendata::AirUnitTypes());
    // The number is the expected ROUTE_MODE: 2 for the two aircraft, 0 for the ship and the jeep.
    for (const auto& [name, surface, routeMode] : {std::tuple{"HumanHeli", SURFACE_AIR, 2}, {"HumanHarrier", SURFACE_AIR, 2},
                                                   {"HumanShip", SURFACE_SEA, 0}, {"HumanJeep", SURFACE_LAND, 0}}) {
        const ObjectType* t = Object_TypeAt(Object_FindTypeExact(name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->SURFACE, surface) << name;
        EXPECT_EQ(t->ROUTE_MODE, routeMode) << name;
        // A control entry that maps to no handler yields null, which would leave the type without
        // anything to drive it in that mode.
        EXPECT_NE(AI_HandlerOfEntry(t->AI[AI_CONTROL]), nullptr) << name;
    }
    const ObjectType* harrier = Object_TypeAt(Object_FindTypeExact("HumanHarrier"));
    // The harrier is also checked for hunting and rampaging, beyond the control mode tested for
    // all four types.
    EXPECT_NE(AI_HandlerOfEntry(harrier->AI[AI_HUNT]), nullptr);
    EXPECT_NE(AI_HandlerOfEntry(harrier->AI[AI_RAMPAGE]), nullptr);
}

}  // namespace
