// Projectiles in flight: the wire record, motion, hits, closed ground, finishing and
// splash, and the drawing of each type.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/maths/sintable.h"
#include "game/building/update.h"
#include "game/misc/fx.h"
#include "game/terain/cloud.h"
#include "tests/game/weapon/weapontest.h"
#include "tests/support/wirebytes.h"

namespace {

using objecttest::CountMessages;
using objecttest::Received;

TEST(ProjectileWire, FieldsSitAtTheirOffsets)
{
    // The values are picked so that single bytes show the layout. X must begin with its low byte
    // 0x04 and end with 0x01, a heading of 4096 * 65536 is 0x10000000 and puts 0x10 in byte 15,
    // and a Life of -3 is 0xFFFD, so byte 40 is 0xFD.
    const Projectile p{.X = 0x01020304, .Y = -2, .Z = 0x7FFFFFFF, .Heading = 4096 * 65536, .VelX = -65536,
                       .VelY = 5, .VelZ = 6, .Unused28 = 7, .WeaponType = 32, .DrawLayer = 2, .OwnerPlayer = 15,
                       .Unused35 = 9, .OwnerKey = -1, .Life = -3, .Age = 0x1234, .TargetKey = 1023};
    std::array<uint8_t, kProjectileWireSize> wire{};
    Projectile_WriteWire(p, wire);
    EXPECT_EQ(wire[0], 0x04);
    EXPECT_EQ(wire[3], 0x01);
    EXPECT_EQ(wire[4], 0xFE);
    EXPECT_EQ(wire[15], 0x10);
    EXPECT_EQ(wire[32], 32);
    EXPECT_EQ(wire[33], 2);
    EXPECT_EQ(wire[34], 15);
    EXPECT_EQ(wire[36], 0xFF);
    EXPECT_EQ(wire[40], 0xFD);
    EXPECT_EQ(wire[42], 0x34);
    EXPECT_EQ(wire[43], 0x12);
    EXPECT_EQ(wire[44], 0xFF);
    EXPECT_EQ(wire[45], 0x03);
    // Reading the record back and writing it again must give the same bytes, which covers the
    // fields that are not checked one by one.
    Projectile back;
    Projectile_ReadWire(wire, back);
    std::array<uint8_t, kProjectileWireSize> again{};
    Projectile_WriteWire(back, again);
    EXPECT_EQ(wire, again);
    EXPECT_EQ(back.Life, -3);
    EXPECT_EQ(back.TargetKey, 1023);
}

// Each field holds the numbers of its own bytes, so the row must come out as 0, 1, 2, ...
TEST(ProjectileWire, EveryFieldFillsItsOwnBytes)
{
    // Two fields swapped or written at a wrong offset break the rising row, even where the picked
    // bytes of the test above would still agree.
    const Projectile record{
        .X = WireBytes_At<int32_t>(0), .Y = WireBytes_At<int32_t>(4), .Z = WireBytes_At<int32_t>(8),
        .Heading = WireBytes_At<int32_t>(12), .VelX = WireBytes_At<int32_t>(16),
        .VelY = WireBytes_At<int32_t>(20), .VelZ = WireBytes_At<int32_t>(24),
        .Unused28 = WireBytes_At<int32_t>(28), .WeaponType = WireBytes_At<uint8_t>(32),
        .DrawLayer = WireBytes_At<uint8_t>(33), .OwnerPlayer = WireBytes_At<uint8_t>(34),
        .Unused35 = WireBytes_At<uint8_t>(35), .OwnerKey = WireBytes_At<int32_t>(36),
        .Life = WireBytes_At<int16_t>(40), .Age = WireBytes_At<int16_t>(42),
        .TargetKey = WireBytes_At<int32_t>(44)};
    WireBytes_ExpectAscending<kProjectileWireSize>(record, Projectile_WriteWire, Projectile_ReadWire);
}

// Rows 0 and 2 belong to player 0 and are finished, row 1 is finished but belongs to player 1, and
// row 3 still flies. Packing for player 0 must drop only 0 and 2 and keep the order of the rest;
// packing for -1 drops finished shots whoever owns them, which leaves row 3.
TEST(Projectiles, PackingForOnePlayerKeepsTheShotsOfOthers)
{
    Game_ProvideCalls();
    ProjectileCount = 4;
    for (int16_t i = 0; i < 4; ++i) {
        ProjectileTable[static_cast<size_t>(i)] = Projectile{};
        ProjectileTable[static_cast<size_t>(i)].OwnerPlayer = static_cast<uint8_t>(i % 2);
        ProjectileTable[static_cast<size_t>(i)].OwnerKey = i;
        // Both 0 and a negative life count as finished, so one of player 0's rows gets each.
        ProjectileTable[static_cast<size_t>(i)].Life = static_cast<int16_t>(i == 3 ? 4 : (i == 2 ? -1 : 0));
    }
    Projectile_Compact(0);
    ASSERT_EQ(ProjectileCount, 2);
    EXPECT_EQ(ProjectileTable[0].OwnerKey, 1);
    EXPECT_EQ(ProjectileTable[1].OwnerKey, 3);
    Projectile_Compact(-1);
    EXPECT_EQ(ProjectileCount, 1);
    EXPECT_EQ(ProjectileTable[0].OwnerKey, 3);
    ProjectileCount = 0;
}

// ---- flight

class ProjectileFlight : public weapontest::WeaponFixture {
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        // No type has a radius here, so nothing splashes until a test sets one. With Airbourne
        // set, closed ground stops no shot either, which keeps each test to the one effect it is
        // about.
        for (int32_t t = 0; t < kWeaponTypes; ++t)
            Def(t) = WeaponDef{.MinRange = 32, .MaxRange = 256, .Airbourne = 1};
    }
    // A shot of the type put straight into the table; its row.
    static int32_t AddShot(int32_t type, int32_t x, int32_t y, int32_t z, int32_t life, int32_t owner = 0)
    {
        // The shot skips Weapon_Fire, so it gets no launch velocity, no range rule and no
        // point-blank test. Unless the test sets a velocity, a type that flies by its velocity
        // stays where it was put. Positions are given in whole units.
        const int32_t row = ProjectileCount++;
        Shot(row) = Projectile{.X = x * 65536, .Y = y * 65536, .Z = z * 65536, .WeaponType = static_cast<uint8_t>(type),
                               .OwnerPlayer = static_cast<uint8_t>(owner), .Life = static_cast<int16_t>(life)};
        return row;
    }
};

// The start and the expected row after a single update. Life normally falls by one a half step, so
// an ordinary shot loses 2 and ages by 2.
struct MotionCase {
    const char* name;
    Projectile start;
    Projectile after;   // one frame: two half steps
};

constexpr int32_t U = 65536;

TEST_F(ProjectileFlight, MotionByType)
{
    // A full turn is 4096 heading units, kept in the upper 16 bits, so 1024 is a quarter turn.
    const int32_t east = 1024 * U;
    const MotionCase cases[] = {
        {"straight",
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .VelX = 5 * U, .VelY = U, .VelZ = -3 * U, .WeaponType = 0, .Life = 6},
         {.X = 110 * U, .Y = 42 * U, .Z = 94 * U, .VelX = 5 * U, .VelY = U, .VelZ = -3 * U, .WeaponType = 0, .Life = 4, .Age = 2}},
        {"shell speeds up by its table",
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .Heading = east, .VelY = U, .WeaponType = 1, .Life = 6},
         {.X = 112 * U, .Y = 42 * U, .Z = 100 * U, .Heading = east, .VelY = U, .WeaponType = 1, .Life = 4, .Age = 2}},
        {"bomb falls through the height bands",
         {.X = 100 * U, .Y = 100 * U, .Z = 100 * U, .VelY = -9 * U, .WeaponType = 8, .Life = 28},
         {.X = 100 * U, .Y = 82 * U, .Z = 100 * U, .VelY = -9 * U, .WeaponType = 8, .Life = 26, .Age = 2}},
        {"cloud bomb spins at the height it holds",
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .Heading = east, .VelX = U, .VelY = 300, .WeaponType = 12, .Life = 32},
         {.X = 102 * U, .Y = 300, .Z = 100 * U, .Heading = east + 128 * U, .VelX = U, .VelY = 300, .WeaponType = 12,
          .Life = 30, .Age = 2}},
        {"mortar lob slows its climb",
         {.X = 100 * U, .Y = 100 * U, .Z = 100 * U, .VelY = 32 * U, .WeaponType = 13, .Life = 22},
         {.X = 100 * U, .Y = 144 * U, .Z = 100 * U, .VelY = 24 * U, .WeaponType = 13, .Life = 20, .Age = 2}},
        {"glider shot stands", {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .VelX = U, .WeaponType = 26, .Life = 2},
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .VelX = U, .WeaponType = 26, .Life = 0, .Age = 2}},
        {"blast lives its frame in place", {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 7, .Life = 3},
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 7, .Life = 1}},
        {"a type nobody fires never changes", {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .VelX = U, .WeaponType = 18, .Life = 3},
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .VelX = U, .WeaponType = 18, .Life = 3}},
        {"a type beyond the weapon table", {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 200, .Life = 3},
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 200, .Life = 3}},
        {"flame burns out at its age limit",
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 4, .Life = 9, .Age = 116},
         {.X = 100 * U, .Y = 40 * U, .Z = 100 * U, .WeaponType = 4, .Life = 0, .Age = 120}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectileCount = 1;
        Shot(0) = c.start;
        // An argument of -1 moves the shots of all players, while a player number moves only that
        // player's.
        Projectile_Update(-1);
        Projectile want = c.after;
        const Projectile& got = Shot(0);
        if (c.start.WeaponType == 4) {   // the flame's steps are random; its heading is 0
            // X and Z are taken over from the result so that the byte comparison below still
            // checks the other fields. Z gets its own range instead: 2 half steps of 4 to 5 moves
            // of 2 units make 16 to 20.
            want.X = got.X;
            want.Z = got.Z;
            // Speed 4 (or 5) steps of 2 units toward -z, twice.
            EXPECT_LE(got.Z, 100 * U - 16 * U);
            EXPECT_GE(got.Z, 100 * U - 20 * U);
        }
        // Comparing wire records checks all the fields at once, so a field that a type should
        // leave alone cannot change unnoticed.
        std::array<uint8_t, kProjectileWireSize> a{}, b{};
        Projectile_WriteWire(got, a);
        Projectile_WriteWire(want, b);
        EXPECT_EQ(a, b) << "X " << (got.X >> 16) << " Y " << got.Y << " Z " << (got.Z >> 16) << " Life " << got.Life
                        << " Age " << got.Age << " Heading " << (got.Heading >> 16) << " VelY " << got.VelY;
    }
}

TEST_F(ProjectileFlight, TheArcAndTheLoopFollowTheSineTable)
{
    Def(3).Airbourne = 1;
    const int32_t arc = AddShot(3, 100, 0, 100, 16);
    Shot(arc).VelY = 64;   // units
    Projectile_Update(-1);
    // The second half step starts with a life of 15, so the table index is 2048 - 15 * 64 = 1088.
    // The table peaks at 4096; times 16 that is one unit in fixed point, and times 64 it is the
    // height of the arc.
    EXPECT_EQ(Shot(arc).Y, SinTable[2048 - 15 * 64] * 16 * 64);
    EXPECT_EQ(Shot(arc).Life, 14);

    ProjectileCount = 0;
    // This shot has to come from Weapon_Fire, since the launch stores the centre of the loop in
    // VelX and VelZ, where other types keep a speed.
    Weapon_Fire(29, -1, 300, 0, 300, 1024, 500, 0, 300);
    const Projectile start = Shot(0);
    Projectile_Update(-1);
    const Projectile& p = Shot(0);
    // The position is worked out from the stored centre, not added to the last position. Two table
    // values at their peak give 4096 * 4096 / 2 = 8388608, which is 128 units, so the loop reaches
    // no further than that from its centre.
    EXPECT_EQ(p.X, start.VelX + SinTable[2048 - 16] * SinTable[1024] / 2);
    EXPECT_EQ(p.Z, start.VelZ + SinTable[2048 - 8] * -SinTable[2048] / 2 + 1 - 128);
    EXPECT_EQ(p.Y, 256 * U);
}

// The direction is a unit step along one axis, with north toward -z. This lets the test split a
// position into a part along the heading and a part across it.
struct LoopCase {
    const char* name;
    int32_t heading;
    int32_t dx, dz;   // the way the loop reaches out from its centre
};

TEST_F(ProjectileFlight, TheSamLoopTurnsRoundAPointAboveItsMuzzleAlongItsHeading)
{
    // The muzzle's x and z differ, so that a centre taken from the wrong one shows.
    constexpr int32_t kMuzzleX = 100, kMuzzleZ = 300, kCentreZ = kMuzzleZ + 128;
    const LoopCase cases[] = {{"north", 0, 0, -1}, {"east", 1024, 1, 0}, {"south", 2048, 0, 1}, {"west", 3072, -1, 0}};
    for (const LoopCase& c : cases) {
        ProjectileCount = 0;
        ASSERT_EQ(Weapon_Fire(29, -1, kMuzzleX, 0, kMuzzleZ, c.heading, 500, 0, 500), 0) << c.name;
        int32_t reach = 0;
        // The loop is followed to the end of its life, so a drift that only shows late in the turn
        // is caught as well.
        for (int32_t frame = 0; Shot(0).Life > 0; ++frame) {
            Projectile_Update(-1);
            const int32_t x = (Shot(0).X >> 16) - kMuzzleX;
            const int32_t z = (Shot(0).Z >> 16) - kCentreZ;
            // For east (1, 0) the part along is simply x and the part across is |z|. Since one of
            // dx and dz is 0, only one term of each sum counts.
            const int32_t along = x * c.dx + z * c.dz;
            const int32_t across = std::abs(x * c.dz) + std::abs(z * c.dx);
            // The single unit of slack is for the shift by 16, which rounds down: a position a
            // fraction below the centre already reads as -1.
            ASSERT_TRUE(along >= -1 && along <= 128 && across <= 1)
                << c.name << " frame " << frame << ": (" << x << ", " << z << ") from the centre";
            reach = std::max(reach, along);
        }
        // Without this a shot that never left the centre would satisfy the bounds above.
        EXPECT_GE(reach, 64) << c.name;
    }
}

TEST_F(ProjectileFlight, AHitInTheFirstHalfStepCountsOnce)
{
    // The radius turns the splash on, so the enemy is struck twice by one shot: directly, and then
    // by the burst.
    Def(0).Radius = 40;
    const int32_t firer = Unit(0, 60, 0, 100);
    const int32_t enemy = Unit(1, 150, 0, 100);
    // The aim is 200 units off and flown 16 further, so 216 units in 6 steps make 18 a half step.
    // At the muzzle the enemy is 50 away, outside the reach of 8 + 28 = 36, so the point-blank
    // test lets the shot fly; at 118 it is 32 away and within reach.
    ASSERT_EQ(Weapon_Fire(0, Row(firer).Key, 100, 0, 100, 0, 300, 0, 100), 0);
    Projectile_Update(-1);
    EXPECT_EQ(Shot(0).Life, 0);
    EXPECT_EQ(Shot(0).X >> 16, 118);   // 216 units in 6 steps: stopped where it hit
    EXPECT_EQ(Game.HitSuccess[0], 1);
    EXPECT_EQ(Game.HitFail[0], 0);
    // The hit and then the splash, 32 units off: 10 + 10 x 32 / (32 + 16).
    EXPECT_EQ(Row(enemy).Health, 100 - 10 - 6);
    // One message for the direct hit and one for the splash, although the success counter above
    // rises by only one.
    EXPECT_EQ(CountMessages(ObjMsg_Hit), 2);
    EXPECT_EQ(Row(enemy).Hit, 1);
    // A struck unit remembers the key of the shot's owner, not the row of the shot. The next
    // update clears this mark along with Hit.
    EXPECT_EQ(Row(enemy).ObjCol, Row(firer).Key);
    Projectile_Update(-1);   // a finished row is left alone; the marks start afresh
    EXPECT_EQ(Game.HitSuccess[0], 1);
    EXPECT_EQ(Row(enemy).Health, 84);
    EXPECT_EQ(Row(enemy).Hit, 0);
    EXPECT_EQ(Row(enemy).ObjCol, -1);
}

// A shot whose life runs out on the half step that brings it onto an enemy still hits:
// full damage, and the hit counts for its owner.
TEST_F(ProjectileFlight, TheLastHalfStepStillHits)
{
    struct Case {
        const char* name;
        int32_t type, life, velX, velY;
        int32_t enemyX;
    };
    // Each starts at x 100 on the ground; the first half step ends out of reach.
    const Case cases[] = {
        {"shell", 0, 2, 20 * U, 0, 160},
        {"grenade", 13, 2, 20 * U, 8 * U, 160},
        {"mine", 28, 1, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Units, keys, shots and counters are global, so each case has to empty them or it would
        // find the units and scores of the case before.
        ObjectCount = 0;
        Object_ClearKeys();
        ProjectileCount = 0;
        Game.HitSuccess = {};
        Game.HitFail = {};
        const int32_t enemy = Unit(1, c.enemyX, 0, 100);
        const int32_t row = AddShot(c.type, 100, 0, 100, c.life);
        // At 20 units a half step the shot is at 120 first, 40 short of the enemy at 160 and
        // beyond the reach of 36. The second half step brings it to 140, only 20 away, just as its
        // life reaches 0. The hit test must therefore still run for a shot whose life has run out
        // on that step.
        Shot(row).VelX = c.velX;
        Shot(row).VelY = c.velY;
        Projectile_Update(-1);
        EXPECT_EQ(Shot(row).Life, 0);
        EXPECT_EQ(Row(enemy).Health, 90);
        EXPECT_EQ(Row(enemy).Hit, 1);
        EXPECT_EQ(Game.HitSuccess[0], 1);
        EXPECT_EQ(Game.HitFail[0], 0);
    }
}

TEST_F(ProjectileFlight, OneShotHitsEveryUnitItReaches)
{
    const int32_t a = Unit(1, 140, 0, 90);
    const int32_t b = Unit(1, 140, 0, 110);
    const int32_t friendOfNobody = Unit(0, 140, 0, 100);   // the firer's own side
    // Without an owner key the shot counts as the local player's. Both enemies are about 41 units
    // from the muzzle, so the launch hits nobody and the damage comes from the flight.
    Weapon_Fire(0, -1, 100, 0, 100, 0, 300, 0, 100);
    Projectile_Update(-1);
    EXPECT_EQ(Row(a).Health, 90);
    EXPECT_EQ(Row(b).Health, 90);
    EXPECT_EQ(Row(friendOfNobody).Health, 100);
    // The score counts shots that hit, not units struck: two damaged enemies still make one
    // success.
    EXPECT_EQ(Game.HitSuccess[0], 1);
}

TEST_F(ProjectileFlight, ShieldsWidenTheReachAndHalveTheHit)
{
    const int32_t shielded = Unit(1, 100, 0, 138);   // 38 off: beyond 8 + 28, within 8 + 32
    // The hit of 10 is halved to 5. In the shield word the high byte goes from 3 to 8, while the
    // low byte must stay at 5.
    Row(shielded).Shield = 0x0305;
    // The bare unit is just as far off as the shielded one, 38 units, so only the shield can
    // explain why one is hit and the other is not.
    const int32_t bare = Unit(1, 138, 0, 100);
    AddShot(0, 100, 0, 100, 4);
    Projectile_Update(-1);
    EXPECT_EQ(Row(shielded).Health, 95);
    EXPECT_EQ(static_cast<uint16_t>(Row(shielded).Shield), 0x0805);
    EXPECT_EQ(Row(bare).Health, 100);
}

// The reach is the unit's radius and 28 (32 with a shield), short of it by any part of a
// unit; a shot standing still for its one half step shows where the edge lies.
TEST_F(ProjectileFlight, AHitReachesUpToTheEdgeOfTheRadiusAndNoFurther)
{
    struct Case {
        int32_t off;
        bool shield, hit;
    };
    // The edge itself is outside: with a reach of 8 + 28 = 36 a unit 35 off is hit and one 36 off
    // is not, and a shield moves the same edge to 8 + 32 = 40.
    const Case cases[] = {{35, false, true}, {36, false, false}, {39, true, true}, {40, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.off) + (c.shield ? " shielded" : ""));
        ObjectCount = 0;
        Object_ClearKeys();
        ProjectileCount = 0;
        const int32_t u = Unit(1, 100 + c.off, 0, 100);
        Row(u).Shield = c.shield ? 0x0305 : 0;
        // Type 26 does not move, and a life of 1 allows a single half step, so exactly one
        // distance is tested.
        AddShot(26, 100, 0, 100, 1);
        Projectile_Update(-1);
        EXPECT_EQ(Row(u).Health < 100, c.hit);
    }
}

// A unit whose hit brings row 1 over to (500, 500).
int32_t PullsRowOne(int32_t message, int32_t row, intptr_t data)
{
    // Row 1 is addressed by its fixed number, so the test using this procedure must create the
    // unit to be moved second. The message is still recorded afterwards like any other.
    if (message == ObjMsg_Hit) {
        ObjectTable[1].X = 500 * U;
        ObjectTable[1].Z = 500 * U;
    }
    return objecttest::RecordingProc(message, row, data);
}

// The shots see the units where they stand now: moved by an earlier hit of the same
// half step, or between frames.
TEST_F(ProjectileFlight, ShotsSeeUnitsMovedByHitsAndBetweenFrames)
{
    const int32_t puller = AddType("Puller", 8, SURFACE_LAND, PullsRowOne);
    TypeTable[static_cast<size_t>(puller)].Damage.fill(10);
    const int32_t a = Unit(1, 100, 0, 100, puller);
    // This unit starts far from both shots. Only the hit on the first unit brings it to (500,
    // 500), under the second shot, so positions gathered before the hits would miss it.
    const int32_t b = Unit(1, 900, 0, 900);
    AddShot(26, 100, 0, 100, 2);
    AddShot(26, 500, 0, 500, 2);
    Projectile_Update(-1);
    EXPECT_EQ(Row(a).Health, 90);
    EXPECT_EQ(Row(b).Health, 90);
    // The row is changed directly, with no call that could announce the move, so the next update
    // has to read the position afresh.
    Row(b).X = 700 * U;
    Row(b).Z = 700 * U;
    AddShot(26, 700, 0, 700, 2);
    Projectile_Update(-1);
    EXPECT_EQ(Row(b).Health, 80);
}

TEST_F(ProjectileFlight, UnitsWithoutAProcedureTakeTheHitButDoNotCountIt)
{
    // The type gets no message procedure. Its units lose health, but they are not marked as hit
    // and the owner gets no success for them.
    const int32_t mute = AddType("Rock", 8);
    TypeTable[static_cast<size_t>(mute)].Damage.fill(10);
    const int32_t rock = Unit(1, 110, 0, 100, mute);
    AddShot(0, 100, 0, 100, 4);
    Projectile_Update(-1);
    EXPECT_EQ(Row(rock).Health, 90);
    EXPECT_EQ(Row(rock).Hit, 0);
    EXPECT_EQ(Row(rock).ObjCol, -1);
    // The shot had a life of 4 and an update takes only 2, so it was the unit that ended it. It
    // goes down as a miss all the same.
    EXPECT_EQ(Game.HitFail[0], 1);
}

TEST_F(ProjectileFlight, TheDisguisedAreUnmaskedByADirectHit)
{
    // This type has no damage table filled in, so the ordinary hit takes nothing. The one point
    // the disguised unit loses comes from the unmasking, and the undisguised one beside it keeps
    // its full health.
    const int32_t trooper = AddType("HumanTrooper", 8, SURFACE_LAND, objecttest::RecordingProc);
    const int32_t masked = Unit(1, 110, 0, 100, trooper);
    Row(masked).FakeT = 1;
    const int32_t plain = Unit(1, 90, 0, 100, trooper);
    AddShot(0, 100, 0, 100, 4);
    Projectile_Update(-1);
    // Message 15 goes out once, to the disguised unit only.
    EXPECT_EQ(CountMessages(15), 1);
    EXPECT_EQ(Row(masked).Health, 99);
    EXPECT_EQ(Row(plain).Health, 100);
}

struct SplashCase {
    const char* name;
    int32_t shotHeight;
    int32_t unitHeight;
    int32_t radius;
    bool splashed;
};

TEST_F(ProjectileFlight, SplashReachesOnlyItsOwnLevel)
{
    // The shot and the unit must both be below 128 or both above it. A height of exactly 128
    // belongs to neither level, so it is never splashed, whichever of the two is there.
    const SplashCase cases[] = {
        {"both low", 100, 50, 100, true},
        {"helicopter above a low blast", 100, 200, 100, false},
        {"both high", 200, 150, 100, true},
        {"blast at 128", 128, 50, 100, false},
        {"blast at 128, unit above", 128, 200, 100, false},
        {"unit at 128", 100, 128, 100, false},
        {"no radius", 100, 100, 0, false},
    };
    for (const SplashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset throws away the unit types too, so the type and its damage table are built
        // again for each case.
        objecttest::ResetObjectState();
        unit_ = AddType("Unit", 8, SURFACE_LAND, objecttest::RecordingProc);
        TypeTable[static_cast<size_t>(unit_)].Damage.fill(10);
        Def(2).Radius = c.radius;
        // At 50 units off the enemy is beyond the direct reach of 36 but inside the radius of 100,
        // so any damage must come from the splash.
        const int32_t enemy = Unit(1, 150, c.unitHeight, 100);
        // The ally stands inside the radius as well and must be spared in each case, because a
        // splash leaves the owner's side alone.
        const int32_t ally = Unit(0, 150, c.unitHeight, 110);
        // With a life of 1 the shot bursts on its first half step, right where it was put.
        AddShot(2, 100, c.shotHeight, 100, 1);
        Projectile_Update(-1);
        EXPECT_EQ(Row(enemy).Health < 100, c.splashed);
        EXPECT_EQ(Row(ally).Health, 100);
        EXPECT_EQ(CountMessages(ObjMsg_Hit), c.splashed ? 1 : 0);
    }
}

TEST_F(ProjectileFlight, TheBlastHitsItsFirerAndHisFriends)
{
    // Without a radius there is no splash, so the damage below is the direct hit of the blast
    // alone.
    Def(7).Radius = 0;
    const int32_t firer = Unit(0, 100, 0, 100);
    const int32_t friendly = Unit(0, 100, 0, 120);
    const int32_t far = Unit(1, 100, 0, 300);
    // Getting row 0 back shows that the launch struck nobody: its point-blank test passes over the
    // firer's side. The update that follows does not make that exception for this type.
    ASSERT_EQ(Weapon_Fire(7, Row(firer).Key, 100, 0, 100, 0, 100, 0, 100), 0);
    Projectile_Update(-1);
    EXPECT_EQ(Row(firer).Health, 90);
    EXPECT_EQ(Row(friendly).Health, 90);
    EXPECT_EQ(Row(far).Health, 100);
}

TEST_F(ProjectileFlight, EarthboundShotsStopOverClosedGround)
{
    // Columns 10 and on are rock: neither land nor sea units may enter.
    LoadAscii(std::vector<std::string>(16, std::string(10, '.') + std::string(6, '#')));
    // The two shots fly at the same speed toward the same rock and differ in this flag, which
    // decides whether the ground can stop them.
    Def(13).Airbourne = 0;
    const int32_t lob = AddShot(13, 300, 40, 100, 20);
    Shot(lob).VelX = 8 * U;
    Def(2).Airbourne = 1;
    const int32_t rocket = AddShot(2, 300, 40, 150, 20);
    Shot(rocket).VelX = 8 * U;
    Projectile_Update(-1);
    EXPECT_EQ(Shot(lob).Life, 18);   // 316: still over grass
    // Clearing the effects leaves only those of the second frame, in which the lob reaches the
    // rock.
    FxCount = 0;
    Projectile_Update(-1);
    EXPECT_EQ(Shot(lob).Life, 0);
    // The rock begins at x 320. The lob is at 316 after the first frame and crosses on the next
    // half step, so it ends at 324 and does not fly on to 332.
    EXPECT_EQ(Shot(lob).X >> 16, 324);
    ASSERT_GE(FxCount, 2);   // the shell bursts where it stopped (the rocket's puffs follow)
    EXPECT_EQ(FxTable[0].NUMBER, 0);
    EXPECT_EQ(FxTable[1].NUMBER, 2);
    EXPECT_EQ(Shot(rocket).Life, 16);
    EXPECT_EQ(Game.HitFail[0], 1);
}

TEST_F(ProjectileFlight, LowShotsStopAtBuildings)
{
    // The flag stops tells whether the shot ends at the building, and counted whether it also does
    // damage and scores. They differ for the owner's own buildings, which stop a shot unharmed,
    // while his own walls take the damage.
    struct Case {
        const char* name;
        int32_t type, buildingType, side, height;
        bool stops, counted;
    };
    const Case cases[] = {
        {"enemy building", 0, 1, 1, 10, true, true},
        {"own building", 0, 1, 0, 10, true, false},
        {"own wall", 0, 0, 0, 10, true, true},
        {"blast on own building", 7, 1, 0, 10, true, true},
        {"high shot", 0, 1, 1, 40, false, false},
        // The roof is at 32: a shot just under it meets the building, one at it flies over.
        {"just under the roof", 0, 1, 1, 31, true, true},
        {"at roof height", 0, 1, 1, 32, false, false},
        {"SAM", 5, 1, 1, 10, false, false},
    };
    DefineType(1, {"##", "##"});
    DefineType(0, {"#"});
    BuildingTypeTable[0].HitTable.fill(5);
    BuildingTypeTable[1].HitTable.fill(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game.HitSuccess = {};
        Game.HitFail = {};
        BuildingCount = 0;
        DamageGuard = -1;
        FxCount = 0;
        const int32_t b = AddBuilding(c.buildingType, 320, 320);
        BuildingTable[static_cast<size_t>(b)].PNO = static_cast<uint8_t>(c.side);
        BuildingTable[static_cast<size_t>(b)].Health = 100;
        ProjectileCount = 0;
        // The shot hangs still over the building with a life of 6. One update uses up only 2, so a
        // finished shot can only have been stopped by the building.
        AddShot(c.type, 320, c.height, 320, 6);
        Projectile_Update(-1);
        EXPECT_EQ(Shot(0).Life <= 0, c.stops);
        EXPECT_EQ(Game.HitSuccess[0], c.counted ? 1 : 0);
        EXPECT_EQ(BuildingTable[static_cast<size_t>(b)].Health, c.counted ? 95 : 100);
        // The impact shows as effect 2 at the top of the wall line.
        if (c.stops) {
            ASSERT_GE(FxCount, 1);
            EXPECT_EQ(FxTable[0].NUMBER, 2);
        }
    }
}

TEST_F(ProjectileFlight, HomingTurnsAtMost128AHalfStep)
{
    // North is toward -z, so the target's z of 100 lies straight ahead only once the shot has
    // turned a full quarter from east.
    const int32_t target = Unit(1, 500, 0, 100);   // due north of the shot
    const int32_t row = AddShot(6, 500, 64, 500, 64);
    Shot(row).Heading = 1024 * U;                  // flying east
    Shot(row).TargetKey = Row(target).Key;
    Projectile_Update(-1);
    const Projectile& p = Shot(row);
    // Two half steps of at most 128 take the heading from 1024 to 768, although the target lies at
    // 0.
    EXPECT_EQ(p.Heading >> 16, 1024 - 256);
    EXPECT_EQ(p.Y, 32 * U);   // down 16 a half step while above the target
    // The shot turns before it moves, so the two moves use headings 896 and 768. A table value of
    // 4096 times 160 is 10 units, the speed of a half step.
    EXPECT_EQ(p.X, 500 * U + (SinTable[896] + SinTable[768]) * 160);
    EXPECT_EQ(p.Life, 62);

    // A target that is gone leaves a straight shot on its launch velocity.
    Object_Kill(target);
    // The key is freed by hand so that looking up TargetKey finds no unit. The shot must then stop
    // turning and fly by VelX and VelZ.
    KeyKind[static_cast<size_t>(Row(target).Key)] = KEY_FREE;
    KeyMap[static_cast<size_t>(Row(target).Key)] = -1;
    const int32_t x = p.X;
    // A shot put straight into the table has no launch velocity, so the test supplies one. At 3
    // units a half step the frame moves it 6, while the heading stays at the 768 it had reached.
    Shot(row).VelX = 3 * U;
    Projectile_Update(-1);
    EXPECT_EQ(Shot(row).X, x + 6 * U);
    EXPECT_EQ(Shot(row).Heading >> 16, 768);
}

TEST_F(ProjectileFlight, AMineGoesOffUnderTheFirstEnemyItFinds)
{
    // Players 0 and 2 are made allies, so player 2's units must not set off a mine laid by player
    // 0.
    Alliance_AddMember(0, 0);
    Alliance_AddMember(0, 2);
    // The search looks at where units show on the ground: a helicopter 200 up and 100
    // south shows on the mine, too far off for a hit.
    struct Case {
        const char* name;
        std::vector<int32_t> standing;   // players at the mine, in table order; 1 flies over it
        bool fires;
    };
    // The first unit found at the mine settles the matter, and units are searched in table order.
    // A friend ahead of an enemy therefore keeps the mine quiet, while the reverse order sets it
    // off.
    const Case cases[] = {
        {"nobody", {}, false},
        {"an enemy", {1}, true},
        {"its owner's ally", {2}, false},
        {"a friend found before an enemy", {2, 1}, false},
        {"an enemy found before a friend", {1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectCount = 0;
        Object_ClearKeys();
        ProjectileCount = 0;
        ASSERT_EQ(Weapon_Fire(28, -1, 500, 0, 500, 0, 500, 0, 500), 0);   // laid, then walked onto
        // Half a unit's height is taken off its z to find where it shows, so an enemy at height
        // 200 and z 600 shows at 600 - 100 = 500, on the mine itself.
        for (int32_t player : c.standing)
            player == 1 ? Unit(player, 500, 200, 600) : Unit(player, 500, 0, 500);
        Projectile_Update(-1);
        EXPECT_EQ(Shot(0).Life <= 0, c.fires);
        // A mine is laid with a life of 2400, and a quiet frame takes 2 from it. Its Age stays at
        // 0 whether it goes off or not.
        EXPECT_EQ(Shot(0).Life, c.fires ? 0 : 2398);
        EXPECT_EQ(Shot(0).Age, 0);
    }
}

TEST_F(ProjectileFlight, EndEffectsByTypeOverLandAndWater)
{
    // Columns 16 and on are water.
    LoadAscii(std::vector<std::string>(32, std::string(16, '.') + std::string(16, '~')));
    struct Case {
        int32_t type;
        bool water;
        std::vector<int32_t> effects;   // effect types appended, in order
    };
    // Over water effect 19 comes first. Types 0 and 32 add their own effect after it, types 13 and
    // 28 show nothing else, and type 8 does without it. For type 5 the two 9s are the puffs of its
    // last half step, ahead of the closing 26.
    const Case cases[] = {
        {0, false, {12}},         {0, true, {19, 12}},      {13, false, {0, 2}},     {13, true, {19}},
        {5, false, {9, 9, 26}},   {28, false, {26}},        {28, true, {19}},        {8, true, {2}},
        {24, false, {22}},        {32, true, {19, 22}},     {30, false, {2}},        {31, false, {}},
        {29, true, {}},           {4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.water ? " over water" : " on land"));
        FxCount = 0;
        ProjectileCount = 0;
        // The water starts at column 16, which is x 512, so 700 is well over it and 300 is on
        // land. A life of 1 ends the shot on the first half step.
        AddShot(c.type, c.water ? 700 : 300, 40, 300, 1);
        Projectile_Update(-1);
        ASSERT_LE(Shot(0).Life, 0);
        std::vector<int32_t> got;
        for (int32_t i = 0; i < FxCount; ++i)
            got.push_back(FxTable[static_cast<size_t>(i)].NUMBER);
        // The whole list is compared, so an extra effect or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(got, c.effects);
    }
}

TEST_F(ProjectileFlight, RocketsLeaveTwoPuffsAHalfStep)
{
    const int32_t row = AddShot(2, 300, 40, 300, 10);
    Shot(row).VelX = 8 * U;
    Projectile_Update(-1);
    // An update has two half steps with two puffs each. At 8 units a half step the second puff is
    // 4 ahead of the start, at 304, and the third opens the next half step at 308.
    ASSERT_EQ(FxCount, 4);
    EXPECT_EQ(FxTable[0].NUMBER, 9);
    EXPECT_EQ(FxTable[1].X >> 16, 304);   // half a step ahead
    EXPECT_EQ(FxTable[2].X >> 16, 308);
}

TEST_F(ProjectileFlight, EachMachineMovesOnlyItsOwnShots)
{
    AddShot(0, 100, 40, 100, 6, 0);
    AddShot(0, 100, 40, 100, 6, 1);
    // Both shots are alike except for the owner, so the untouched life of the first shows that the
    // player number filters the update.
    Projectile_Update(1);
    EXPECT_EQ(Shot(0).Life, 6);
    EXPECT_EQ(Shot(1).Life, 4);
}

TEST_F(ProjectileFlight, AnOwnerOutsideThePlayersIsNotCounted)
{
    // Owner 200 has no slot in the score arrays. The shot must still end normally, but its miss
    // may not be written to any player's counter.
    AddShot(0, 100, 40, 100, 1, 200);
    Projectile_Update(-1);
    EXPECT_EQ(Shot(0).Life, 0);
    for (int32_t p = 0; p < kGamePlayerSlots; ++p)
        EXPECT_EQ(Game.HitFail[static_cast<size_t>(p)], 0);
}

TEST_F(ProjectileFlight, CloudBombsClearTheirSideAndCoverTheOther)
{
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 2;
    Game.PlayerSide[2] = 3;
    struct Case {
        int32_t owner;
        int32_t before;
        int32_t after;
    };
    // Side 1 clears clouds and side 2 lays them. Side 3 does neither, so it is run once from a
    // covered and once from a clear map to show that both stay as they were.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.owner);
        Cloud_Fill(c.before);
        ProjectileCount = 0;
        // With a life of 1 the bomb ends on its first half step, which is when it changes the
        // clouds around it.
        AddShot(27, 500, 40, 500, 1, c.owner);
        Projectile_Update(-1);
        EXPECT_EQ(Cloud_IsCovered(500, 500), c.after);
        EXPECT_EQ(Cloud_IsCovered(500 + 64, 500 - 64), c.after);   // half sizes of 2: a 3 x 3 square
    }
}

}  // namespace
