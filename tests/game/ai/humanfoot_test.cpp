// The human foot kinds: each kind's attack cycle, the grenade's near throw, the flame
// heading, the builder, and the body a soldier leaves.

#include <cstdio>
#include <vector>

#include "game/ai/human.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/humantest.h"
#include "tests/support/testsupport.h"

namespace humanfoot_cases {

using namespace humantest;

// The activity numbers that the kinds share. From 4 up the meaning depends on the kind, so the
// tests write those as plain numbers.
enum : int16_t { WALK = 0, FIRE = 1, DIE = 2, STAND = 3 };

struct KindArt {
    const char* type;
    TypeProc proc;
    const char* folder;
    // The position in the list is the activity number. A zero means the kind has no pictures for
    // it: the flame thrower and the builder have no FIRE, and the mortar and the purifier nothing
    // from 4 to 6.
    std::vector<int32_t> frames;   // per activity
};
const std::vector<KindArt> kKinds = {
    {"HumanSpy", HumanSpy_Proc, "sprites\\new\\spy", {4, 3, 6, 1, 3}},
    {"HumanBazooka", HumanBazooka_Proc, "sprites\\new\\bazooka", {4, 4, 6, 1, 1, 2, 2, 3, 2, 3}},
    {"HumanGrenade", HumanGrenade_Proc, "sprites\\new\\grenade", {4, 5, 6, 1, 1, 3}},
    {"HumanMortar", HumanMortar_Proc, "sprites\\new\\mortar", {4, 4, 6, 1, 0, 0, 0, 3, 1}},
    {"HumanPurify", HumanPurify_Proc, "sprites\\new\\purify", {4, 4, 6, 1, 0, 0, 0, 3, 1}},
    {"HumanFThrower", HumanFThrower_Proc, "sprites\\new\\fman", {4, 0, 6, 3, 3}},
    {"HumanBuilder", HumanBuilder_Proc, "sprites\\new\\builder", {4, 0, 6, 1, 3}},
};

// Defines each foot kind with small made-up sets and no reload delays, so that the order of the
// activities comes from the kind's procedure alone. Tests place a soldier with Soldier and then
// drive it frame by frame with Tick or Attack.
class Foot : public HumanFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        HumanFixture::SetUp();
        Field(16, 16);
        Game.FrameCount = 0;
        for (int i = 1; i <= 5; ++i)
            PutSprites({"sprites\\new\\tpdt000" + std::to_string(i)});
        for (int i = 0; i < 4; ++i)
            PutSprites({"sprites\\new\\manshad" + std::to_string(i)});
        for (const KindArt& k : kKinds) {
            PutSet(k.folder, k.frames, 8, 1);
            ObjectType& t = TypeOf(Define(k.type, k.proc));
            t.RELOADTIME = 0;
            t.RELOADDELAY = 0;
            t.FIREDELAY = 0;
            // Below 255, which the mortar treats as unlimited, so its ammunition goes down unless
            // a test raises this.
            t.MAX_AMMO = 100;
            t.MAX_FUEL = 100;
            t.DEFAULT_WEAPON = 11;
        }
        // A dying soldier leaves an object of this type, so it has to exist even though no test of
        // this fixture looks at how it behaves.
        AddType("HumanTwitch");
        // The attack point used by Attack is 80 units away, inside this range of 16 to 96.
        WeaponDefs[11].MinRange = 16;
        WeaponDefs[11].MaxRange = 96;
    }
    void TearDown() override
    {
        WeaponDefs[11] = WeaponDef{};
        HumanFixture::TearDown();
    }

    int32_t Soldier(const char* type, int32_t angle = 1024)
    {
        const int32_t row = Spawn(type, 256, 256, angle);
        Row(row).AI = AI_GUARD;   // no handler, no fidget
        Row(row).Ammo = 50;
        Row(row).Fuel = 50;
        return row;
    }
    // Holds an attack point east of the soldier, as a handler would.
    static void Attack(int32_t row, int32_t frames, std::vector<int32_t>* acts = nullptr)
    {
        for (int32_t f = 1; f <= frames; ++f) {
            // Set again before each tick because a procedure may drop the order, as the builder
            // does. The point is 80 units east, straight ahead of a soldier at the default angle
            // of 1024.
            Row(row).AttackOn = 1;
            Row(row).AttackX = 256 + 80;
            Row(row).AttackZ = 256;
            Tick(row, f);
            if (acts)
                acts->push_back(Row(row).Act);
        }
    }
};

struct CycleCase {
    const char* name;
    const char* type;
    std::vector<int32_t> acts;   // the first activities it goes through from standing
};

class AttackCycle : public Foot, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(AttackCycle, FromStanding)
{
    const CycleCase& c = GetParam();
    const int32_t row = Soldier(c.type);
    // The starting activity is recorded first, so each expected list begins with STAND.
    std::vector<int32_t> acts = {Row(row).Act};
    Attack(row, 40, &acts);
    const std::vector<int32_t> runs = Runs(acts);
    // Only the beginning is compared, since where the fortieth frame cuts the cycle does not
    // matter. The size is checked first so that the range below stays inside the list.
    ASSERT_GE(runs.size(), c.acts.size());
    EXPECT_EQ(std::vector<int32_t>(runs.begin(), runs.begin() + static_cast<ptrdiff_t>(c.acts.size())), c.acts);
    // The purifier spends nothing, so its limit is raised to 51 and an unchanged 50 passes. The
    // other kinds must have used at least one round.
    EXPECT_LT(Row(row).Ammo, 50 + (std::string_view(c.type) == "HumanPurify" ? 1 : 0));
}

// Only the first shot includes getting ready. The bazooka passes through 5 once and then repeats
// 4, FIRE, 8 without standing up, while the spy returns to STAND after each shot.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AttackCycle,
    ::testing::Values(CycleCase{"SpyStandsAndFires", "HumanSpy", {STAND, FIRE, STAND, FIRE, STAND}},
                      CycleCase{"BazookaKneelsAimsFiresAndStaysDown", "HumanBazooka", {STAND, 5, 4, FIRE, 8, 4, FIRE, 8}},
                      CycleCase{"GrenadierThrowsFromTheReadyStance", "HumanGrenade", {STAND, 4, FIRE, 4, FIRE, 4}},
                      CycleCase{"MortarFiresDeployed", "HumanMortar", {STAND, FIRE, 8, FIRE, 8}},
                      CycleCase{"PurifierFiresDeployed", "HumanPurify", {STAND, FIRE, 8, FIRE, 8}}),
    test::CaseName());

struct SpendCase {
    const char* name;
    const char* type;
    int32_t maxAmmo;
    bool wantSpent;
};

class Spending : public Foot, public ::testing::WithParamInterface<SpendCase> {};

// Whether a shot costs ammunition depends on the kind as well as on MAX_AMMO: 255 spares the
// mortar but not the spy, and the purifier pays nothing even at 100.
TEST_P(Spending, Ammunition)
{
    const SpendCase& c = GetParam();
    TypeOf(Object_FindType(c.type)).MAX_AMMO = c.maxAmmo;
    const int32_t row = Soldier(c.type);
    const int32_t projectiles = ProjectileCount;
    Attack(row, 40);
    // Without this, a soldier that never fired would pass as one that spends nothing.
    EXPECT_GT(ProjectileCount, projectiles);
    EXPECT_EQ(Row(row).Ammo < 50, c.wantSpent);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Spending,
                         ::testing::Values(SpendCase{"MortarSpends", "HumanMortar", 100, true},
                                           SpendCase{"UnlimitedMortarNever", "HumanMortar", 255, false},
                                           SpendCase{"PurifierNever", "HumanPurify", 100, false},
                                           SpendCase{"SpyAlwaysSpends", "HumanSpy", 255, true}),
                         test::CaseName());

TEST_F(Foot, ABazookaThatStopsAttackingAfterItsShotStaysKneelingUntilItMoves)
{
    const int32_t row = Soldier("HumanBazooka");
    // Activity 8 follows the shot. With no attack point held it must end in 4, still kneeling, and
    // not in STAND.
    Row(row).Act = 8;
    for (int32_t f = 1; f <= 10; ++f)
        Tick(row, f);
    EXPECT_EQ(Row(row).Act, 4);
}

TEST_F(Foot, ABazookaHitWhileKneelingPlaysTheKneelingHit)
{
    const int32_t row = Soldier("HumanBazooka");
    // Health stays above zero, so the hit is survived and the choice lies between the two hit
    // activities, 9 when kneeling and 7 when standing.
    Row(row).Health = 50;
    Row(row).Act = 4;
    Object_Message(row, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(row).Act, 9);
    Row(row).Act = STAND;
    Object_Message(row, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(row).Act, 7);
}

struct ThrowCase {
    const char* name;
    int32_t distance;   // of the attack point, straight ahead (east)
    int32_t wantX;      // where the grenade goes
};

class GrenadeThrow : public Foot, public ::testing::WithParamInterface<ThrowCase> {};

// Points closer than 32 are moved to 64 units ahead of the soldier: 31 becomes 64, but 32 is kept.
// The new point is written back into the attack order itself.
TEST_P(GrenadeThrow, NearPointsAreReplacedBy64Ahead)
{
    const ThrowCase& c = GetParam();
    const int32_t row = Soldier("HumanGrenade");
    Object& o = Row(row);
    // For the foot kinds AimAngle is 16.16 fixed point, so east is 1024 << 16.
    o.AimAngle = 1024 << 16;
    o.Act = FIRE;
    o.Frame = 1;   // the throw frame of a five-frame throw
    o.AttackOn = 1;
    o.AttackX = 256 + c.distance;
    o.AttackZ = 256;
    Tick(row, 1);
    // One round less proves that the throw took place on this tick.
    EXPECT_EQ(o.Ammo, 49);
    EXPECT_EQ(o.AttackX, c.wantX);
    EXPECT_EQ(o.AttackZ, 256);
}

INSTANTIATE_TEST_SUITE_P(Distances, GrenadeThrow,
                         ::testing::Values(ThrowCase{"Twenty", 20, 256 + 64}, ThrowCase{"ThirtyOne", 31, 256 + 64},
                                           ThrowCase{"ThirtyTwo", 32, 256 + 32},
                                           ThrowCase{"ThreeHundred", 300, 256 + 300}),
                         test::CaseName());

// The flame has its own heading in the upper half of TypeWord, apart from the soldier's. From 0 to
// 1024 in steps of 32 takes 32 ticks, so index 31 is the first to reach the target, and later
// ticks must not overshoot it.
TEST_F(Foot, TheFlameHeadingClosesOnTheAttackPoint32AFrame)
{
    const int32_t row = Soldier("HumanFThrower", 0);
    Object& o = Row(row);
    EXPECT_EQ(o.TypeWord, 0);
    o.AttackX = 256 + 80;   // east: 1024
    o.AttackZ = 256;
    std::vector<int32_t> headings;
    for (int32_t f = 1; f <= 34; ++f) {
        Tick(row, 4 * f);
        headings.push_back(o.TypeWord >> 16);
    }
    EXPECT_EQ(headings[0], 32);
    EXPECT_EQ(headings[1], 64);
    EXPECT_EQ(headings[31], 1024);
    EXPECT_EQ(headings[33], 1024);
}

TEST_F(Foot, AFlameThrowerWithoutFuelDropsItsOrderOnTheNextFourthFrame)
{
    const int32_t row = Soldier("HumanFThrower");
    Object& o = Row(row);
    o.Fuel = 0;
    o.AttackOn = 1;
    // The order survives this frame even with no fuel and is dropped at frame 5, so the fuel check
    // is not made on each frame.
    Tick(row, 2);
    EXPECT_EQ(o.AttackOn, 1);
    Tick(row, 5);
    EXPECT_EQ(o.AttackOn, 0);
    EXPECT_EQ(o.Fuel, 0);
}

TEST_F(Foot, TheFlameStreamBurnsAFuelUnitEveryUpdate)
{
    const int32_t row = Soldier("HumanFThrower");
    const int32_t projectiles = ProjectileCount;
    // Ten updates take the fuel from 50 to 40. The soldier stays in STAND throughout, as this kind
    // has no firing pictures.
    Attack(row, 10);
    EXPECT_EQ(Row(row).Fuel, 40);
    EXPECT_EQ(Row(row).Act, STAND);
    EXPECT_GT(ProjectileCount, projectiles);
}

TEST_F(Foot, ABuilderWithoutAMoveOrderStandsAndNeverAttacks)
{
    const int32_t row = Soldier("HumanBuilder");
    Object& o = Row(row);
    o.Act = WALK;
    o.Move = 0;
    for (int32_t f = 1; f <= 6; ++f) {
        // The order is given anew each frame and must be gone after each tick, so the builder can
        // never act on it.
        o.AttackOn = 1;
        Tick(row, f);
        EXPECT_EQ(o.AttackOn, 0);
    }
    EXPECT_EQ(o.Act, STAND);
}

TEST_F(Foot, ABuilderAlwaysLeavesABody)
{
    // Several random seeds, so that a body left only by chance would show up as a missing object.
    for (uint16_t seed : {1, 2, 3, 4}) {
        Rand_SetIndex(seed, 0);
        const int32_t row = Soldier("HumanBuilder");
        Row(row).Act = DIE;
        Row(row).Frame = 4;   // two before the end of six
        // New objects are added at the end of the table, so the old count is the row of the body.
        const int32_t before = ObjectCount;
        Row(row).Variant = 5;
        Tick(row, 1);
        ASSERT_EQ(ObjectCount, before + 1) << seed;
        // The body keeps its kind in hunt, 7 for a builder, and takes over the variant of the
        // soldier who died.
        EXPECT_EQ(Row(before).hunt, 7);
        EXPECT_EQ(Row(before).Variant, 5);
        EXPECT_TRUE(Row(row).Status & OBJ_DEAD);
    }
}

// ---- the body

class Body : public HumanFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        HumanFixture::SetUp();
        Field();
        // The body's own sprites are numbered in steps of fourteen, from tdie0014 to tdie0070.
        for (int32_t d = 1; d <= 5; ++d) {
            char dead[32];
            std::snprintf(dead, sizeof dead, "sprites\\new\\tdie%04d", d * 14);
            PutSprites({dead, "sprites\\new\\twitch" + std::to_string(d)});
        }
        // One palette for each body kind from 1 to 9 and each of twelve variants. The fill value k
        // * 16 + v differs for each pair: kind 2, variant 3 gives 35.
        for (int32_t k = 1; k <= 9; ++k)
            for (int32_t v = 0; v < 12; ++v)
                Put({{"sprites\\new\\pals\\pal" + std::to_string(k) + "_" + std::to_string(v) + ".pal",
                      datawriters::PaletteFile16(std::vector<uint16_t>(256, static_cast<uint16_t>(k * 16 + v)))}});
        Define("HumanTwitch", HumanTwitch_Proc);
    }
};

TEST_F(Body, LiesAThousandFramesOrUntilShot)
{
    const int32_t row = Spawn("HumanTwitch");
    EXPECT_EQ(Row(row).Y, -(1 << 16));
    EXPECT_EQ(Row(row).Col, 1);
    // The boundary itself still counts as alive: at exactly kBodyLifetime the body stays, and one
    // tick more removes it.
    Row(row).Timer = kBodyLifetime;
    Tick(row);
    EXPECT_FALSE(Row(row).Status & OBJ_DEAD);
    Row(row).Timer = kBodyLifetime + 1;
    Tick(row);
    EXPECT_TRUE(Row(row).Status & OBJ_DEAD);

    const int32_t shot = Spawn("HumanTwitch");
    // The hit only marks the body; it is the next update that makes it dead.
    Object_Message(shot, ObjMsg_Hit, 0);
    EXPECT_FALSE(Row(shot).Status & OBJ_DEAD);
    Tick(shot);
    EXPECT_TRUE(Row(shot).Status & OBJ_DEAD);
}

// A body from a level list or a script has no body kind; any value draws.
TEST_F(Body, DrawsWhateverItsKindAndVariant)
{
    // Kinds -1, 0 and 1000 and variant 200 have no palette among those written in SetUp, yet
    // drawing must still return 1.
    for (int32_t kind : {-1, 0, 4, 8, 9, 1000})
        for (uint8_t variant : {0, 11, 200}) {
            const int32_t row = Spawn("HumanTwitch", 128, 128, 5 * 512);
            Row(row).hunt = kind;
            Row(row).Variant = variant;
            DrawEntry e;
            e.scale = 100;
            EXPECT_EQ(Object_Message(row, ObjMsg_Draw, reinterpret_cast<intptr_t>(&e)), 1);
        }
}

}  // namespace
