// Damage and destruction of objects.

#include "game/object/damage.h"

#include "game/gamebeg/calls.h"

#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

class DamageTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        AddType("HumanTank", 16, SURFACE_LAND, RecordingProc);
        AddType("Crate", 8);
        // Row 0 is the tank and row 1 the crate, in the order they were added. Weapon 6 does an
        // odd 31 to show the rounding.
        TypeTable[0].Damage[5] = 30;
        TypeTable[0].Damage[6] = 31;
        TypeTable[0].Damage[24] = 12;
        TypeTable[1].Damage[5] = 30;
        tank = Object_Create("HumanTank", 0, 0, 100, 0, 100, 0);
        crate = Object_Create("Crate", 1, 0, 200, 0, 100, 0);
        // Creating the tank already sent messages to its procedure; they are dropped so a test
        // sees only its own.
        Received.clear();
    }
    int32_t tank = -1;
    int32_t crate = -1;
};

struct HitCase {
    const char* name;
    int32_t weapon;
    int16_t shield;
    int32_t health;
    int32_t expected;
};

class DirectHits : public DamageTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DirectHits, TakeTheTypesDamage)
{
    const HitCase& c = GetParam();
    Row(tank).Shield = c.shield;
    Row(tank).Health = c.health;
    Object_Damage(tank, c.weapon);
    EXPECT_EQ(Row(tank).Health, c.expected);
    EXPECT_TRUE(Received.empty());
}

// With 31 damage a shield of 255 lets 31 / 2 = 15 through, so health is 85. Weapon indices wrap by
// 48: 53 - 48 = 5 and -43 + 48 = 5, both doing 30.
INSTANTIATE_TEST_SUITE_P(Object, DirectHits,
                         ::testing::Values(HitCase{"Full", 5, 0, 100, 70},
                                           HitCase{"ShieldHalves", 5, 255, 100, 85},
                                           HitCase{"ShieldDropsTheOddHalf", 6, 255, 100, 85},
                                           HitCase{"IndexWrapsAt48", 53, 0, 100, 70},
                                           HitCase{"AlienWeaponsFollow", 24, 0, 100, 88},
                                           HitCase{"NegativeIndexWrapsToo", -43, 0, 100, 70},
                                           HitCase{"HealthStopsAtZero", 5, 0, 10, 0},
                                           HitCase{"UnlistedWeaponDoesNothing", 7, 0, 100, 100}),
                         test::CaseName{});

TEST_F(DamageTest, SplashSparesShieldsAndFallsOffWithDistance)
{
    Row(tank).Shield = 255;
    // A shield of 255 stops splash damage completely, where a direct hit is only halved.
    Object_SplashDamage(tank, 5, 100, 0, 100);
    EXPECT_EQ(Row(tank).Health, 100);

    Row(tank).Shield = 0;
    Object_SplashDamage(tank, 5, 100, 0, 100);
    EXPECT_EQ(Row(tank).Health, 70);   // at the blast point: all of it

    // Damage may stay level but must not grow with distance. Starting at 31, one above the full
    // 30, lets the nearest step take everything.
    int32_t previous = 31;
    for (int32_t away : {8, 32, 64, 200, 5000}) {
        Row(tank).Health = 100;
        Object_SplashDamage(tank, 5, 100 + away, 0, 100 + away);
        const int32_t taken = 100 - Row(tank).Health;
        EXPECT_LE(taken, previous) << away;
        EXPECT_GE(taken, 0);
        previous = taken;
    }
    Row(tank).Health = 5;
    Object_SplashDamage(tank, 5, 100, 0, 100);
    EXPECT_EQ(Row(tank).Health, 0);
    EXPECT_TRUE(Received.empty());
}

TEST_F(DamageTest, HitByWeaponIgnoresTheShieldAndTellsTheProcedure)
{
    Row(tank).Shield = 255;
    // Object_Damage would take only 15 through this shield; here the full 30 goes through and the
    // procedure gets one message.
    Object_HitByWeapon(tank, 5);
    EXPECT_EQ(Row(tank).Health, 70);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].message, ObjMsg_Hit);
    EXPECT_EQ(Received[0].data, 0);

    Object_HitByWeapon(crate, 5);   // no procedure: nothing at all
    EXPECT_EQ(Row(crate).Health, 100);
}

TEST_F(DamageTest, DestroyingNeedsAProcedure)
{
    EXPECT_EQ(Object_Destroy(tank), 1);
    EXPECT_EQ(Row(tank).Health, 0);
    EXPECT_EQ(Row(tank).Destroyed, 1);
    EXPECT_EQ(CountMessages(ObjMsg_Hit), 1);

    // Without a procedure the call returns 0 and leaves both health and the Destroyed flag as they
    // were.
    EXPECT_EQ(Object_Destroy(crate), 0);
    EXPECT_EQ(Row(crate).Health, 100);
    EXPECT_EQ(Row(crate).Destroyed, 0);
}

TEST_F(DamageTest, APlayersObjectsAreDestroyedOrHandedOver)
{
    const int32_t second = Object_Create("HumanTank", 0, 0, 300, 0, 100, 0);
    // The second tank's creation also sent messages, which would fail the empty check below.
    Received.clear();
    Object_DestroyPlayer(3);   // nobody's
    EXPECT_TRUE(Received.empty());
    Object_DestroyPlayer(0);
    EXPECT_EQ(Row(tank).Health, 0);
    EXPECT_EQ(Row(second).Health, 0);
    EXPECT_EQ(Row(crate).Health, 100);

    // Both tanks are at zero health by now and still change hands: the handover does not depend on
    // health.
    Object_ChangePlayer(0, 4);
    EXPECT_EQ(Row(tank).PlayerNo, 4);
    EXPECT_EQ(Row(second).PlayerNo, 4);
    EXPECT_EQ(Row(crate).PlayerNo, 1);
}

}  // namespace
