// The human tanks: fuel, the turret cycle with its burst and reload, the cannon tank's
// near shots, the flame tank's stream, and the disguised tank turning back.

#include <cstdio>
#include <vector>

#include "engine/portals/portals.h"
#include "game/ai/human.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/humantest.h"
#include "tests/support/testsupport.h"

namespace tank_cases {

using namespace humantest;

// Indices into kTankFrames. The battle tank goes from FIRE to AFTER, while the cannon tank goes to
// BACK after its shot. The flame tank does not follow this scheme: its hull plays activity 0.
enum : int16_t { IDLE = 0, AIM = 1, FIRE = 2, BACK = 3, AFTER = 4, HULL = 5 };

// Turret activities 0 to 4, then the hull.
const std::vector<int32_t> kTankFrames = {1, 2, 3, 2, 2, 2};

// Sets up the three tank kinds with real procedures, small made-up sprites and the same reload,
// fuel and weapon values. Tests spawn a tank at (256, 256), write its orders and counters into the
// record, and tick it with chosen frame numbers, since fuel and ammunition go down on certain
// frames.
class Tank : public HumanFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        HumanFixture::SetUp();
        Field(16, 16);
        Game.FrameCount = 0;
        // The setting for the ordinary sprites; at 16 the battle tank would load a set that is not
        // provided here.
        Game.MemorySwitch = 32;
        for (const char* folder : {"sprites\\tank", "sprites\\tank2", "sprites\\tank3"})
            PutSet(folder, kTankFrames, 16);
        for (int32_t i = 1; i <= 24; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "gfx\\fx\\flame\\fire%04d", i);
            PutSprites({name});
        }
        // Beam i lights one pixel, i columns along a row away from its origin.
        for (int32_t i = 0; i <= 8; ++i) {
            datawriters::SpriteFrame beam;
            beam.width = 20;
            beam.height = 1;
            beam.pixels.assign(20, 0);
            // The origin is at column 10, so beam i lights the column i - 10 from it. Each beam
            // can therefore be told from the others by where its one pixel lands.
            beam.pixels[static_cast<size_t>(i)] = 0xFFFF;
            beam.points = {{"ORGN", 10, 10}};
            // The name is built for a single digit, so this loop must not go past 9.
            data_->Put(test::GamePath("gfx\\lights\\beam000" + std::to_string(i)), datawriters::SpriteFile({beam}));
        }
        battle_ = Define("HumanTank", HumanTank_Proc, 16);
        flame_ = Define("HumanFTank", HumanFTank_Proc, 16);
        cannon_ = Define("HumanCannonTank", HumanCannonTank_Proc, 16);
        AddType("T_Object");
        for (int32_t t : {battle_, flame_, cannon_}) {
            ObjectType& type = TypeOf(t);
            // A RELOADTIME of 2 gives bursts of three shots, and RELOADDELAY is the pause between
            // bursts in frames.
            type.RELOADTIME = 2;
            type.RELOADDELAY = 30;
            type.FIREDELAY = 0;
            type.MAX_FUEL = 100;
            type.MAX_AMMO = 100;
            type.MAX_SPEED = 3;
            type.DEFAULT_WEAPON = 6;
        }
    }

    // Hides the base method to fix the place and fill the stores. Ammunition starts at 50, and the
    // tests count shots down from there.
    int32_t Spawn(const char* type, int32_t angle = 0)
    {
        const int32_t row = HumanFixture::Spawn(type, 256, 256, angle);
        Row(row).Fuel = 100;
        Row(row).Ammo = 50;
        return row;
    }

    // Frames at which a shot left while an attack point was held.
    std::vector<int32_t> ShotFrames(int32_t row, int32_t frames, std::vector<int32_t>* turret = nullptr)
    {
        std::vector<int32_t> shots;
        for (int32_t f = 1; f <= frames; ++f) {
            // The order is written again before each tick, because a tank drops it once it has
            // been carried out.
            Object& o = Row(row);
            o.AttackOn = 1;
            o.AttackX = 400;
            o.AttackZ = 256;
            const int32_t ammo = o.Ammo;
            Tick(row, f);
            // A shot is recognised by the change in ammunition, so this works for any kind without
            // looking at projectiles.
            if (Row(row).Ammo != ammo)
                shots.push_back(f);
            if (turret)
                turret->push_back(Row(row).Act2);
        }
        return shots;
    }

    int32_t battle_ = -1, flame_ = -1, cannon_ = -1;
};

// TypeByte1 counts the frames left of the reload pause and TypeByte2 the shots left in the burst.
// A new battle tank starts with the full pause of 30, which is why the firing tests set TypeByte1
// to 0 first.
TEST_F(Tank, EachKindStartsWithItsActivitiesAndReloadCounters)
{
    const Object& b = Row(Spawn("HumanTank"));
    EXPECT_EQ(b.Act, HULL);
    EXPECT_EQ(b.Act2, IDLE);
    EXPECT_EQ(b.TypeByte1, 30);
    EXPECT_EQ(b.TypeByte2, 2);
    const Object& c = Row(Spawn("HumanCannonTank"));
    EXPECT_EQ(c.Act, HULL);
    EXPECT_EQ(c.Act2, AIM);
    const Object& f = Row(Spawn("HumanFTank"));
    EXPECT_EQ(f.Act, 0);
    EXPECT_EQ(f.Act2, AIM);
    EXPECT_EQ(f.AI, AI_CONTROL);
    EXPECT_EQ(f.hunt, -1);
}

// The turret goes idle, aim, fire (the shot at its frame 1), after the shot, idle; a
// burst of RELOADTIME + 1 shots is followed by a pause of RELOADDELAY frames.
TEST_F(Tank, TurretCycleFiresBurstsOfThreeThenPausesThirtyFrames)
{
    const int32_t row = Spawn("HumanTank");
    Row(row).TypeByte1 = 0;
    std::vector<int32_t> turret;
    const std::vector<int32_t> shots = ShotFrames(row, 120, &turret);
    ASSERT_GE(shots.size(), 4u);
    // Runs reduces the activity of each frame to its changes, so the order can be checked without
    // fixing how long each activity lasts.
    const std::vector<int32_t> runs = Runs(turret);
    ASSERT_GE(runs.size(), 8u);
    EXPECT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + 8),
              (std::vector<int32_t>{AIM, FIRE, AFTER, IDLE, AIM, FIRE, AFTER, IDLE}));
    // Shots within a burst are evenly spaced. The gap after the third has to hold the whole pause
    // of 30 frames.
    const int32_t cycle = shots[1] - shots[0];
    EXPECT_EQ(shots[2] - shots[1], cycle);
    EXPECT_GE(shots[3] - shots[2], 30);
    EXPECT_EQ(shots[4] - shots[3], cycle);
}

TEST_F(Tank, DuringTheReloadPauseTheTurretDoesNotTurn)
{
    // "Don't know (AI500)" turns the turret toward the attack point it holds.
    TypeOf(battle_).AI[AI_CONTROL] = 19;
    const int32_t row = Spawn("HumanTank");
    Object& o = Row(row);
    // Twenty is more than the ten frames run below, so the pause cannot end inside the loop.
    o.TypeByte1 = 20;
    for (int32_t f = 1; f <= 10; ++f) {
        o.AttackOn = 1;
        o.AttackX = 256;
        // Heading 0 faces decreasing z, so a target at z 400 calls for a real turn.
        o.AttackZ = 400;   // behind it
        Tick(row, f);
    }
    EXPECT_EQ(o.AimAngle, 0);
    o.TypeByte1 = 0;
    o.AttackOn = 1;
    Tick(row, 11);
    EXPECT_NE(o.AimAngle, 0);
    // The upper 16 bits hold the angle with 4096 to the full circle, so a sixteenth is 256 and the
    // low 8 bits must be 0.
    EXPECT_EQ((o.AimAngle >> 16) & 255, 0);   // whole sixteenths
}

// One run over a range of frame numbers and the fuel expected at its end.
struct FuelCase {
    const char* name;
    int32_t maxFuel, fuel;
    int32_t mode;       // handler entry of CONTROL: 6 drives on, 19 stands under manual control
    bool manual;
    int32_t from, to;   // frames run
    int32_t wantFuel;
};

class TankFuel : public Tank, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(TankFuel, Table)
{
    const FuelCase& c = GetParam();
    TypeOf(battle_).MAX_FUEL = c.maxFuel;
    // Replaces the handler behind AI_CONTROL, so the table chooses how the tank behaves without
    // giving it a route.
    TypeOf(battle_).AI[AI_CONTROL] = c.mode;
    const int32_t row = Spawn("HumanTank", 1024);
    Object& o = Row(row);
    o.Fuel = c.fuel;
    o.Speed = 1;
    if (c.manual) {
        o.Status |= OBJ_MANUAL;
        o.Move = 1;
    }
    for (int32_t f = c.from; f <= c.to; ++f) {
        // Under the driving handler the order to move is given again for each frame; under manual
        // control it is set once before the loop.
        if (c.mode == 6)
            o.Move = 1;
        Tick(row, f);
    }
    EXPECT_EQ(o.Fuel, c.wantFuel);
}

// Driving takes one unit on each multiple of 18, so frames 1 to 36 cost two, at 18 and 36, and
// frames 1 to 17 cost none. Standing gives back one per 144 frames up to 10: from 3, six times
// give 9, seven give 10 and nine still give 10. A MAX_FUEL of 255 means unlimited, and such a tank
// neither burns nor gains.
INSTANTIATE_TEST_SUITE_P(
    Frames, TankFuel,
    ::testing::Values(FuelCase{"DrivingBurnsOnMultiplesOf18", 100, 40, 6, false, 1, 36, 38},
                      FuelCase{"DrivingOffTheMultiplesBurnsNothing", 100, 40, 6, false, 1, 17, 40},
                      FuelCase{"UnlimitedNeverBurns", 255, 40, 6, false, 1, 72, 40},
                      FuelCase{"StandingCreepsBackToTen", 100, 3, 19, true, 1, 144 * 7, 10},
                      FuelCase{"StandingStopsAtTen", 100, 3, 19, true, 1, 144 * 9, 10},
                      FuelCase{"StandingBelowTenSixTimes", 100, 3, 19, true, 1, 144 * 6, 9},
                      FuelCase{"UnlimitedNeverGains", 255, 3, 19, true, 1, 144 * 7, 3},
                      FuelCase{"WithoutMoveNothingChanges", 100, 3, 0, false, 1, 144 * 7, 3}),
    test::CaseName());

TEST_F(Tank, DrivingMovesSpeedUnitsAlongTheHull)
{
    TypeOf(battle_).AI[AI_CONTROL] = 6;
    // The hull drives in sixteenths of the circle, so 1124 counts as 1024, a quarter turn. Without
    // that rounding z would change too.
    const int32_t row = Spawn("HumanTank", 1024 + 100);   // along +x, fine bits dropped
    Object& o = Row(row);
    o.Speed = 2;
    const int32_t x = o.X, z = o.Z;
    o.Move = 1;
    Tick(row, 1);
    // Positions are 16.16 fixed point, so a speed of 2 is two whole units per frame.
    EXPECT_EQ(o.X - x, 2 << 16);
    EXPECT_EQ(o.Z, z);
    EXPECT_EQ(o.Frame, 1);   // the hull frame runs while it drives
}

TEST_F(Tank, AnEmptyTankNeitherDrivesNorTurns)
{
    TypeOf(battle_).AI[AI_CONTROL] = 6;
    const int32_t row = Spawn("HumanTank", 1024);
    Object& o = Row(row);
    o.Fuel = 0;
    o.Speed = 2;
    // A copy, not a reference, because o changes with the ticks.
    const Object before = o;
    for (int32_t f = 1; f <= 20; ++f) {
        o.Move = 1;
        Tick(row, f);
    }
    EXPECT_EQ(o.X, before.X);
    EXPECT_EQ(o.Angle, before.Angle);
}

// One distance to the target and the x the shell is finally sent to.
struct CannonCase {
    const char* name;
    int32_t distance;    // to the attack point, along the turret (+x)
    int32_t wantX;       // where the shot goes
};

class CannonShot : public Tank, public ::testing::WithParamInterface<CannonCase> {};

// Nearer than 64 the shell goes to a point 64 ahead of the barrel.
TEST_P(CannonShot, AimsAtThePointOr64Ahead)
{
    const CannonCase& c = GetParam();
    const int32_t row = Spawn("HumanCannonTank", 1024);
    Object& o = Row(row);
    // The turret has its own angle apart from the hull, so it is turned to +x by hand; the shot
    // then needs no turning and leaves on the first tick.
    o.AimAngle = 1024 << 16;
    o.TypeByte1 = 0;
    o.AttackOn = 1;
    o.AttackX = 256 + c.distance;
    o.AttackZ = 256;
    const int32_t projectiles = ProjectileCount;
    Tick(row, 1);
    EXPECT_EQ(o.AttackOn, 0);
    EXPECT_EQ(o.Ammo, 49);
    // The tank writes the corrected point back into its attack fields, and they still hold it
    // after the order itself is cleared. For 40 and 63 that is 256 + 64 = 320, and for 300 it is
    // the target at 556. At exactly 64 both rules give 320.
    EXPECT_EQ(o.AttackX, c.wantX);
    EXPECT_EQ(o.AttackZ, 256);
    EXPECT_EQ(o.NextAct2, BACK);
    EXPECT_GE(ProjectileCount, projectiles);
}

INSTANTIATE_TEST_SUITE_P(Distances, CannonShot,
                         ::testing::Values(CannonCase{"FortyIsTooNear", 40, 256 + 64},
                                           CannonCase{"SixtyThreeIsTooNear", 63, 256 + 64},
                                           CannonCase{"SixtyFourIsAimedAt", 64, 256 + 64},
                                           CannonCase{"ThreeHundredIsAimedAt", 300, 256 + 300}),
                         test::CaseName());

TEST_F(Tank, ACannonTankFiringWhileStandingDoesNotCreep)
{
    const int32_t row = Spawn("HumanCannonTank", 1024);
    Object& o = Row(row);
    o.TypeByte1 = 0;
    o.Move = 1;
    o.Speed = 2;
    o.AttackOn = 1;
    o.AttackX = 256 + 200;
    o.AttackZ = 256;
    const int32_t x = o.X, fuel = o.Fuel;
    // Frame 18 is one on which driving would cost fuel, so the unchanged fuel shows that the tank
    // really stood.
    Tick(row, 18);
    EXPECT_EQ(o.Ammo, 49);
    EXPECT_EQ(o.X, x);
    EXPECT_EQ(o.Fuel, fuel);
}

TEST_F(Tank, TheFlameStreamBurnsAmmunitionAndFuelOnItsFrames)
{
    const int32_t row = Spawn("HumanFTank");
    Object& o = Row(row);
    o.TypeByte1 = 0;
    // The long burst keeps the reload pause out of the 72 frames, so the counts below depend on
    // the stream alone.
    o.TypeByte2 = 200;   // one long burst
    for (int32_t f = 1; f <= 72; ++f) {
        o.AttackOn = 1;
        o.AttackX = 300;
        o.AttackZ = 256;
        Tick(row, f);
        EXPECT_EQ(o.AttackOn, 0) << f;   // renewed by the AI each frame
    }
    // Nine rounds in 72 frames is one in 8, and two units of fuel is one in 36.
    EXPECT_EQ(o.Ammo, 50 - 9);
    EXPECT_EQ(o.Fuel, 100 - 2);
    EXPECT_EQ(o.Act2, AIM);   // its turret never leaves its first activity
}

// The order must not be kept for later: it is cleared during the pause even though nothing was
// fired.
TEST_F(Tank, TheFlameOrderIsDroppedDuringTheReloadPause)
{
    const int32_t row = Spawn("HumanFTank");
    Object& o = Row(row);
    o.TypeByte1 = 5;
    o.AttackOn = 1;
    Tick(row, 8);
    EXPECT_EQ(o.AttackOn, 0);
    EXPECT_EQ(o.Ammo, 50);
}

// Sends the same message to three tanks. The genuine battle tank ignores it, and so does the
// cannon tank even with FakeT set; only the disguised battle tank is replaced.
TEST_F(Tank, ADisguisedTankTurnsBackAndAGenuineOneStays)
{
    const int32_t fake = Spawn("HumanTank");
    Row(fake).FakeT = 1;
    Row(fake).Health = 77;
    const int32_t genuine = Spawn("HumanTank");
    const int32_t cannon = Spawn("HumanCannonTank");
    Row(cannon).FakeT = 1;
    Object_Message(genuine, ObjMsg_Morph, 0);
    Object_Message(cannon, ObjMsg_Morph, 0);
    EXPECT_FALSE(Row(genuine).Status & OBJ_DEAD);
    EXPECT_FALSE(Row(cannon).Status & OBJ_DEAD);
    Object_Message(fake, ObjMsg_Morph, 0);
    EXPECT_TRUE(Row(fake).Status & OBJ_DEAD);
    // The replacement is a new object in the last row, so nothing may be spawned between the
    // message and this line. It takes over the health of 77, a value chosen to differ from a fresh
    // tank's.
    const Object& t = Row(ObjectCount - 1);
    EXPECT_EQ(t.Act, 5);
    EXPECT_EQ(t.Act2, 0);
    EXPECT_EQ(t.Health, 77);
}

TEST_F(Tank, ADisguisedBattleTankNeverFires)
{
    const int32_t row = Spawn("HumanTank");
    Row(row).FakeT = 1;
    // Removes the initial pause, so that the disguise is the one thing left to keep it from
    // firing.
    Row(row).TypeByte1 = 0;
    EXPECT_TRUE(ShotFrames(row, 60).empty());
}

// As with the packs, the hit message itself takes nothing off; health already at 0 is what makes
// the tank die.
TEST_F(Tank, AHitWithoutHealthLeavesOnlyEffects)
{
    const int32_t row = Spawn("HumanTank");
    Row(row).Health = 0;
    Object_Message(row, ObjMsg_Hit, 0);
    EXPECT_TRUE(Row(row).Status & OBJ_DEAD);
}

// At night the beams of hull directions 9 to 15 are those of 7 to 1, mirrored.
TEST_F(Tank, HeadlightsOfTheUpperDirectionsAreTheLowerOnesMirrored)
{
    // Makes a surface of 200 by 200 to draw on; the tank is drawn at its centre, so columns can be
    // read as offsets to the left or right.
    const int32_t portal = Portal_Create(200, 200, 200, 200, 0, 0, 2, 0);
    Portal_Select(portal);
    Game.Daylight = 0;
    const int32_t row = Spawn("HumanTank");
    // The lit columns off the hull's row (the hull and turret light the tank's own
    // point), relative to the tank's place on screen.
    const auto lit = [&](int32_t d) {
        // Clears to 0, so any pixel that is not 0 afterwards was drawn by this call. The hull's
        // own row, 100, is left out of the scan.
        Portal_Clear(0);
        Row(row).Angle = (d * 256) << 16;
        DrawEntry e;
        e.sx = 100;
        e.sy = 100;
        e.scale = 100;
        Object_Message(row, ObjMsg_Draw, reinterpret_cast<intptr_t>(&e));
        const Portal& p = *Portal_GetInfo(portal);
        std::vector<int32_t> xs;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x)
                if (y != 100 && Pixel_Load(Portal_PixelBase(p) + static_cast<size_t>(y) * p.stride + 2 * static_cast<size_t>(x)) != 0)
                    xs.push_back(x - 100);
        return xs;
    };
    // Direction 0 gives the reference column. Directions 1 to 8 use beams 1 to 8, each lighting
    // one column further to the right.
    const std::vector<int32_t> zero = lit(0);
    ASSERT_EQ(zero.size(), 1u);
    for (int32_t d = 1; d <= 8; ++d)
        EXPECT_EQ(lit(d), std::vector<int32_t>{zero[0] + d}) << d;   // beam d, plain
    const std::vector<int32_t> nine = lit(9);
    ASSERT_EQ(nine.size(), 1u);
    // A column and its mirror image add up to the same sum for each pair, so the pair 9 and 7
    // gives the sum for the others. Direction 15, for example, mirrors 1 and so lands 6 columns to
    // the right of direction 9.
    const int32_t mirror = nine[0] + lit(7)[0];   // where x and its mirror image add up
    for (int32_t d = 9; d <= 15; ++d)
        EXPECT_EQ(lit(d), std::vector<int32_t>{mirror - lit(16 - d)[0]}) << d;
    EXPECT_LT(nine[0], 0);   // the mirror image lies left of the tank
    // Daylight is global, so it is set back before the next test.
    Game.Daylight = 1;
    Portal_Destroy(portal);
}

// Drawing at night and burning reads every table of the kind, mirrored directions too.
TEST_F(Tank, DrawsEveryDirectionByDayAndNight)
{
    for (int32_t daylight : {1, 0}) {
        Game.Daylight = daylight;
        for (const char* type : {"HumanTank", "HumanFTank", "HumanCannonTank"}) {
            const int32_t row = Spawn(type);
            // Low enough for the tank to be drawn burning, which brings the fire's tables into
            // use.
            Row(row).Health = 30;
            for (int32_t d = 0; d < 16; ++d) {
                Row(row).Angle = (d * 256) << 16;
                // The turret runs through the directions backwards while the hull runs forwards,
                // so both cover all sixteen and never point the same way.
                Row(row).AimAngle = ((15 - d) * 256) << 16;
                DrawEntry e;
                e.sx = 100;
                e.sy = 100;
                e.scale = 100;
                e.zoom = 1;
                EXPECT_EQ(Object_Message(row, ObjMsg_Draw, reinterpret_cast<intptr_t>(&e)), 1);
            }
        }
    }
    Game.Daylight = 1;
}

}  // namespace
