// The helicopter and the Harrier: re-arming, pack drops, weapon loads, turn momentum,
// fuel and the crash.

#include <algorithm>

#include "game/ai/air.h"
#include "game/misc/fx.h"
#include "game/object/damage.h"
#include "game/object/update.h"
#include "game/weapon/projectile.h"
#include "tests/game/ai/airtest.h"

namespace aircraft_cases {

using namespace airtest;

// Each row gives the load message and starting state, then the expected load and money. There is
// no expected ammunition because the message must leave that count as it was.
struct HeliRearmCase {
    const char* name;
    intptr_t data;
    uint8_t carry;
    int32_t ammo, money;
    uint8_t wantCarry;
    int32_t wantMoney;
};

class HeliRearm : public AirFixture, public ::testing::WithParamInterface<HeliRearmCase> {};

// MAX_AMMO is 10: medical packs cost 50, ammunition 200, fuel 100.
TEST_P(HeliRearm, ChargesTheOwnerForANewLoad)
{
    const HeliRearmCase& c = GetParam();
    const int32_t heli = Heli(128, 128, 256);
    Row(heli).Carry = c.carry;
    Row(heli).Ammo = c.ammo;
    // The price is taken from entry 0, so the helicopter has to belong to player 0.
    Game.Resources[0] = c.money;
    Object_Message(heli, ObjMsg_Rearm, c.data);
    EXPECT_EQ(Row(heli).Carry, c.wantCarry);
    EXPECT_EQ(Game.Resources[0], c.wantMoney);
    // Re-arming picks and pays for the load but does not fill the hold, so the old count must
    // survive even a paid change.
    EXPECT_EQ(Row(heli).Ammo, c.ammo);
}

// Message data 0, 1 and 2 select carry bits 2, 1 and 4. With 199 the 200 load is refused and carry
// 1 stays, while exactly 200 is accepted and leaves 0. Asking for the load already carried is free
// at 10 of 10, but at 9 it costs the full 100, not a tenth of it. A different load is charged even
// when full, and data 3 changes nothing.
INSTANTIATE_TEST_SUITE_P(Loads, HeliRearm,
                         ::testing::Values(HeliRearmCase{"Medical", 1, 0, 0, 1000, 1, 950},
                                           HeliRearmCase{"Ammunition", 0, 0, 0, 1000, 2, 800},
                                           HeliRearmCase{"Fuel", 2, 0, 0, 1000, 4, 900},
                                           HeliRearmCase{"ShortOfMoney", 0, 1, 0, 199, 1, 199},
                                           HeliRearmCase{"ExactMoney", 0, 1, 0, 200, 2, 0},
                                           HeliRearmCase{"SameLoadAndFull", 2, 4, 10, 1000, 4, 1000},
                                           HeliRearmCase{"SameLoadNotFull", 2, 4, 9, 1000, 4, 900},
                                           HeliRearmCase{"OtherLoadWhileFull", 1, 4, 10, 1000, 1, 950},
                                           HeliRearmCase{"UnknownLoad", 3, 1, 0, 1000, 1, 1000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AirFixture, HarrierRearmSetsOneLoadBitAndIgnoresOthers)
{
    const int32_t jet = Harrier(128, 128, 256);
    // Data 0 to 3 set the bit 1 << data. The order of the pairs matters: the same jet takes them
    // all, so the 8 expected for data 4 and -1 is the load left by data 3.
    for (const auto& [data, carry] : {std::pair{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 8}, {-1, 8}}) {
        Object_Message(jet, ObjMsg_Rearm, data);
        EXPECT_EQ(Row(jet).Carry, carry) << data;
    }
}

enum class Below { Nothing, Grunt, Collector };

// The height is in whole map units and ground is the map character under the helicopter. The
// falling flag plants an earlier pack in the effect table. wantAmmo also fixes how many new
// effects are expected.
struct DropCase {
    const char* name;
    bool selected;
    int32_t height, ammo;
    uint8_t carry;
    char ground;
    Below below;
    bool falling;
    int32_t wantAmmo;
};

class HeliDrop : public AirFixture, public ::testing::WithParamInterface<DropCase> {};

// An ordered drop is consumed whether or not a pack falls; only a selected helicopter
// drops at all.
TEST_P(HeliDrop, DropsOnlyOverGroundThatTakesThePack)
{
    const DropCase& c = GetParam();
    // Cells are 32 units wide, so the fourth character of the fourth row covers 96 to 127 on both
    // axes, with the helicopter at its middle, 112.
    LoadAscii({"........", "........", "........", std::string("...") + c.ground + "....", "........", "........",
               "........", "........"});
    const int32_t heli = Heli(112, 112, c.height);
    if (c.below != Below::Nothing)
        Place(c.below == Below::Grunt ? "Grunt" : "Collector", 0, 112, 112);
    Object& o = Row(heli);
    o.Ammo = c.ammo;
    o.Carry = c.carry;
    o.AttackOn = 1;
    if (c.selected)
        o.Status |= OBJ_SELECTED;
    // An effect that carries the helicopter's key stands for its last pack still in the air.
    // FxCount has to be raised as well for the entry to count as live.
    if (c.falling) {
        FxTable[0] = FxEffect{};
        FxTable[0].KEY = o.Key;
        FxCount = 1;
    }
    // Taken after the planted effect, so that the difference below counts new packs alone.
    const int32_t effects = FxCount;
    Tick(heli);
    EXPECT_EQ(Row(heli).Ammo, c.wantAmmo);
    // One pack used means one effect started; both sides are 0 when the drop is refused.
    EXPECT_EQ(FxCount - effects, c.ammo - c.wantAmmo);
    EXPECT_EQ(Row(heli).AttackOn, 0);
    // The delay starts for a selected helicopter even when no pack falls, so a refused order costs
    // the same wait as a drop.
    EXPECT_EQ(Row(heli).FDelay, c.selected ? kFireDelay : 0);
}

// The lowest height that drops is 256; 255 refuses. Carry 0 drops a pack just as carry 2 does,
// while carry 8 has none. A Collector below accepts ammunition and a Grunt blocks it.
INSTANTIATE_TEST_SUITE_P(
    Conditions, HeliDrop,
    ::testing::Values(DropCase{"AmmunitionOverFreeGround", true, 256, 3, 2, '.', Below::Nothing, false, 2},
                      DropCase{"MedicalPacksLoadZero", true, 256, 3, 0, '.', Below::Nothing, false, 2},
                      DropCase{"NotSelected", false, 256, 3, 2, '.', Below::Nothing, false, 3},
                      DropCase{"Height255", true, 255, 3, 2, '.', Below::Nothing, false, 3},
                      DropCase{"NothingOnBoard", true, 256, 0, 2, '.', Below::Nothing, false, 0},
                      DropCase{"OverAUnitThatTakesNoAmmunition", true, 256, 3, 2, '.', Below::Grunt, false, 3},
                      DropCase{"OverAUnitThatTakesAmmunition", true, 256, 3, 2, '.', Below::Collector, false, 2},
                      DropCase{"GroundNotClear", true, 256, 3, 2, '~', Below::Nothing, false, 3},
                      DropCase{"LastPackStillFalling", true, 256, 3, 2, '.', Below::Nothing, true, 3},
                      DropCase{"NoPackForLoad8", true, 256, 3, 8, '.', Below::Nothing, false, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// Shots and delay are separate expectations because an order can start the delay without firing,
// as in the TooLow row.
struct CarryCase {
    const char* name;
    uint8_t carry;
    int32_t ammo, height;
    int32_t wantAmmo, wantShots;
    uint8_t wantAttackOn;
    bool wantDelay;
};

class HarrierLoad : public AirFixture, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(HarrierLoad, FiresByItsLoad)
{
    const CarryCase& c = GetParam();
    const int32_t jet = Harrier(128, 128, c.height);
    Row(jet).AI = AI_GUARD;   // no handler: the order is the test's
    Row(jet).Carry = c.carry;
    Row(jet).Ammo = c.ammo;
    Row(jet).AttackOn = 1;
    // The projectile count is global, so the shots are measured as a difference.
    const int32_t shots = ProjectileCount;
    Tick(jet);
    EXPECT_EQ(Row(jet).Ammo, c.wantAmmo);
    EXPECT_EQ(ProjectileCount - shots, c.wantShots);
    EXPECT_EQ(Row(jet).AttackOn, c.wantAttackOn);
    EXPECT_EQ(Row(jet).FDelay, c.wantDelay ? kFireDelay : 0);
}

// Missiles go in pairs: 6 becomes 4, and a single one left still launches two and leaves 0. The
// carry 4 bomb costs 1 and needs more than 250 units of height; at 250 the order stays for a later
// update. The carry 8 bomb costs 8 but stops at 0, so 4 becomes 0. At height 31 missiles are
// refused, yet the order is dropped and the delay runs.
INSTANTIATE_TEST_SUITE_P(
    Loads, HarrierLoad,
    ::testing::Values(CarryCase{"StandardMissilesLoad0", 0, 6, 256, 4, 2, 0, true},
                      CarryCase{"StandardMissiles", 1, 6, 256, 4, 2, 0, true},
                      CarryCase{"LastMissileLeavesItEmpty", 1, 1, 256, 0, 2, 0, true},
                      CarryCase{"HeatSeekersWaitTheirDelayToo", 2, 6, 256, 4, 2, 0, true},
                      CarryCase{"ParachuteBombAt250Waits", 4, 6, 250, 6, 0, 1, false},
                      CarryCase{"ParachuteBombAt251", 4, 6, 251, 5, 1, 0, true},
                      CarryCase{"BombTakesEightButNotBelowEmpty", 8, 4, 256, 0, 1, 0, true},
                      CarryCase{"UnknownLoadKeepsTheOrder", 3, 6, 256, 6, 0, 1, false},
                      CarryCase{"TooLow", 1, 6, 31, 6, 0, 0, true},
                      CarryCase{"EmptyDropsTheOrder", 1, 0, 256, 0, 0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

class Momentum : public AirFixture, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

// A turn key held n updates turns n - 2 further steps once let go, at most 3.
TEST_P(Momentum, KeepsTurningAfterTheKeyIsLetGo)
{
    const auto [held, extra] = GetParam();
    const int32_t heli = Heli(128, 128, 256);
    // The manual bit makes the turn keys in ObjectInput steer this aircraft.
    Row(heli).Status |= OBJ_MANUAL;
    ObjectInput.Right = 1;
    for (int32_t i = 0; i < held; ++i)
        Tick(heli);
    ObjectInput.Right = 0;
    // Eight updates are more than the 3 extra steps allowed, so the turning has surely run out
    // before the angle is read.
    for (int32_t i = 0; i < 8; ++i)
        Tick(heli);
    // The angle is 16.16 fixed point with 4096 steps to the circle, and each update turns 256.
    // Held for 5 updates: (5 + 3) * 256 = 2048, half a circle.
    EXPECT_EQ((Row(heli).Angle >> 16) & 4095, ((held + extra) * 256) & 4095);
    // TypeWord holds the turn steps still owed and must be back at 0.
    EXPECT_EQ(Row(heli).TypeWord, 0);
}

// Held 1 or 2 updates leaves nothing over, 3 leaves 1, and 7 would leave 5 but is cut to 3.
INSTANTIATE_TEST_SUITE_P(HeldUpdates, Momentum,
                         ::testing::Values(std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 1}, std::pair{4, 2},
                                           std::pair{5, 3}, std::pair{7, 3}),
                         [](const auto& p) { return "Held" + std::to_string(p.param.first); });

TEST_F(AirFixture, WithoutManualControlMomentumIsDropped)
{
    const int32_t heli = Heli(128, 128, 256);
    Object& o = Row(heli);
    o.AI = AI_GUARD;
    o.Move = 1;
    // Five steps are owed but the manual bit is not set, so one update must clear them without
    // turning the aircraft.
    o.TypeWord = 5;
    Tick(heli);
    EXPECT_EQ(Row(heli).TypeWord, 0);
    EXPECT_EQ(Row(heli).Angle, 0);
}

// A shot-down aircraft falls for ten updates; over water the first one splashes.
TEST_F(AirFixture, CrashTimeline)
{
    // Columns 0 to 3 are water, so x 64 is over water and x 192 over land.
    LoadAscii({"~~~~....", "~~~~....", "~~~~....", "~~~~....", "~~~~....", "~~~~....", "~~~~....", "~~~~...."});
    for (const bool water : {true, false}) {
        const int32_t heli = Heli(water ? 64 : 192, 128, 20);
        Object_Destroy(heli);
        // Act 2 marks a crash in progress; the row is not dead yet.
        ASSERT_EQ(Row(heli).Act, 2);
        int32_t effects = FxCount;
        // Already crashing: no further hit shows.
        Object_Message(heli, ObjMsg_Hit, 0);
        EXPECT_EQ(FxCount, effects);
        for (int32_t update = 1; update <= 10; ++update) {
            effects = FxCount;
            // Checked before each update, so the aircraft must still exist going into the tenth
            // and be dead after it.
            EXPECT_NE(Row(heli).Status, OBJ_DEAD) << update;
            Tick(heli);
            if (update == 1) {
                EXPECT_EQ(FxCount - effects, water ? 20 : 0);
            }
        }
        EXPECT_EQ(Row(heli).Status, OBJ_DEAD);
    }
}

TEST_F(AirFixture, ACrashingHarrierStillShowsEachHit)
{
    const int32_t jet = Harrier(128, 128, 256);
    Object_Destroy(jet);
    FxCount = 0;   // a like effect on the same spot would be refused
    Object_Message(jet, ObjMsg_Hit, 0);
    EXPECT_EQ(FxCount, 1);
    // The hit neither restarts nor cuts short the crash.
    EXPECT_EQ(Row(jet).Act, 2);
}

// Coasting above the pad burns a unit every 4 frames, below 0 too; the notice comes once.
TEST_F(AirFixture, CoastingHelicopterRunsDryOnceAndKeepsBurning)
{
    const int32_t heli = Heli(128, 128, 256);
    Object& o = Row(heli);
    o.AI = AI_GUARD;
    o.Move = 1;
    o.Fuel = 1;
    // Frame 3 is not a multiple of 4, so no fuel may go; frame 4 then takes the last unit.
    Game.FrameCount = 3;
    Tick(heli);
    EXPECT_EQ(Row(heli).Fuel, 1);
    Game.FrameCount = 4;
    Tick(heli);
    EXPECT_EQ(Row(heli).Fuel, 0);
    EXPECT_EQ(Row(heli).Bought, 2);
    EXPECT_EQ(PanelEvent.kind, 10);
    EXPECT_EQ(PanelEvent.argument, kEventHeliNoFuel);
    // Clearing the mark lets the test see whether frame 8 would give the notice again. Fuel goes
    // from 0 to -1 and the mark stays 0.
    Row(heli).Bought = 0;
    Game.FrameCount = 8;
    Tick(heli);
    EXPECT_EQ(Row(heli).Fuel, -1);
    EXPECT_EQ(Row(heli).Bought, 0);
}

// Under thrust along a route: within 50 units of the route point the speed falls to a
// quarter of the distance (then + 1); inside the end's 64-unit cell a landing one creeps.
TEST_F(AirFixture, HelicopterSlowsNearTheRoutePoint)
{
    for (const bool landing : {false, true}) {
        const int32_t heli = Heli(130, 130, 256);
        Object& o = Row(heli);
        o.g = 1;
        o.Speed = 8;
        // Course and heading are both a quarter circle, along +x, so no turning disturbs the
        // speed.
        o.RouteAng = 1024 << 16;
        o.Angle = 1024 << 16;
        o.RouteDistance = 20;
        o.StartX = 130;
        o.StartZ = 130;
        o.EndX = 160;   // the same 64-unit cell, another 32-unit one
        o.EndZ = 130;
        if (landing) {
            o.Landing = 1;
            o.hunt2 = Pad(448, 448);
        }
        Tick(heli);
        // 20 / 4 + 1 = 6 on a plain route. The position still moves by the old speed of 8, from
        // 130 to 138, so the new speed takes effect in the next update.
        EXPECT_EQ(Row(heli).Speed, landing ? 1 : 6) << landing;
        EXPECT_EQ(Row(heli).X >> 16, 138);
        EXPECT_EQ(Row(heli).RouteDistance, 12);
    }
}

TEST_F(AirFixture, ManualHarrierWithoutThrustSpeedsUpAndBrakingCostsFuel)
{
    const int32_t jet = Harrier(128, 128, 256);
    Object& o = Row(jet);
    o.Status |= OBJ_MANUAL;
    o.Speed = 0;
    o.Fuel = 100;
    // Twelve updates without a key are enough to go from standstill to full speed.
    for (int32_t i = 0; i < 12; ++i)
        Tick(jet);
    EXPECT_EQ(Row(jet).Speed, kMaxSpeed);
    ObjectInput.Down = 1;
    Game.FrameCount = 6;
    // Read after the speed-up, so that the 4 units are the cost of the braking update alone.
    const int32_t fuel = Row(jet).Fuel;
    Tick(jet);
    EXPECT_EQ(Row(jet).Speed, kMaxSpeed - 2);
    EXPECT_EQ(Row(jet).Fuel, fuel - 4);
}

}  // namespace
