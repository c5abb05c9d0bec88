// The foot-soldier modes, one table of scenarios per handler.

#include "game/ai/ai.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/main/mission.h"
#include "game/object/alliance.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace men_cases {

using namespace aitest;

// The scenarios place their units by these numbers: a target up to 100 away can be shot, a guard
// notices one up to 240 away, an escort is close to its charge within 240 / 4 = 60, and a call for
// help reaches patrols within 2 * 240 = 480.
constexpr int32_t kMenRifle = 15;
constexpr int32_t kRange = 100;
constexpr int32_t kRadar = 240;
constexpr int32_t kBuildingType = 4;

// A soldier type whose modes run the foot handlers: CONTROL "Controlled (AI200)", HUNT
// "Men Hunt", RAMPAGE "Men Rampage", GUARD "Men Guard", ESCORT "Men Escort", SEEK "Men
// Seek", PATROL "Patrol Guard Help"; slot 7 the flame thrower's control.
constexpr std::array<int32_t, kAiSlots> kSoldierSlots = {8, 10, 11, 27, 29, 30, 33, 18};

// Sets up one small world for every handler. A test places soldiers, writes hunt, Hit or
// ObjectInput by hand, runs a single soldier's handler for one frame through Run, and reads the
// result from the object's row. Other units on the field do not act unless they are run too.
class Men : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(24, 24);
        WeaponDefs[kMenRifle] = WeaponDef{};
        WeaponDefs[kMenRifle].MaxRange = kRange;
        // Soldier comes first because the manual control test reaches the soldiers' type as
        // TypeTable[0]. RockObject alone gets a procedure, so that its morph messages can be
        // counted.
        for (const char* name : {"Soldier", "RockObject", "Sapper"}) {
            const int32_t t = AddType(name, 8, SURFACE_LAND, std::string(name) == "RockObject" ? Recording : nullptr);
            ObjectType& type = TypeTable[static_cast<size_t>(t)];
            type.AI = kSoldierSlots;
            type.DEFAULT_WEAPON = kMenRifle;
            type.RADAR = kRadar;
            type.MAX_SPEED = 4;
        }
        AddType("HumanAmmoPak", 4);
        BuildingTypeTable[kBuildingType] = BuildingType{};
        BuildingTypeTable[kBuildingType].Width = 64;
        BuildingTypeTable[kBuildingType].Height = 64;
        BuildingTypeTable[kBuildingType].FootprintRadius = 24;
        // A width and height of 64 make two cells of 32 each way, so four collision cells are
        // solid, matching the 2 by 2 block EnemyBuilding marks on the terrain.
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 2; ++c)
                BuildingTypeTable[kBuildingType].Collision[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1;
        MissionModes = MissionModesRecord{};
        // The counter is static and would otherwise carry over from the test before.
        morphs_ = 0;
    }
    void TearDown() override
    {
        // These tables are global, so the entries are blanked again for the tests that follow.
        WeaponDefs[kMenRifle] = WeaponDef{};
        BuildingTypeTable[kBuildingType] = BuildingType{};
        AiFixture::TearDown();
    }

    // Stands in as the rock's type procedure: a plain function pointer has no fixture to refer to,
    // so it counts in the static morphs_. It answers 1 to every message.
    static int32_t Recording(int32_t message, int32_t, intptr_t)
    {
        morphs_ += message == ObjMsg_Morph;
        return 1;
    }

    // Returns the row, not the key. The hunt, hunt2 and ObjCol fields hold keys, so tests pass
    // Row(n).Key when one unit is to refer to another.
    int32_t Soldier(int32_t player, int32_t x, int32_t z, uint8_t mode = AI_CONTROL, const char* type = "Soldier")
    {
        const int32_t row = Place(type, player, x, z);
        Row(row).AI = mode;
        return row;
    }
    // An enemy building of the test type centred on (x, z), its cells marked.
    int32_t EnemyBuilding(int32_t x, int32_t z)
    {
        const int32_t b = AddBuilding(kBuildingType, x, z);
        Building& rec = BuildingTable[static_cast<size_t>(b)];
        rec.PNO = 1;
        rec.Key = Object_NewKey(b, KEY_BUILDING);
        // The first cell lies one left of and one above the centre: for (192, 96) that is cell (5,
        // 2), and two cells each way cover x 160 to 223 and z 64 to 127.
        Terrain_MarkBuildingLogged(kBuildingType, (x >> 5) - 1, (z >> 5) - 1, 2, 2);
        return rec.Key;
    }
    void Run(int32_t row)
    {
        // The outputs start at 5, a value no test expects, so a check for 0 passes only if the
        // call really wrote 0 rather than leaving the output alone.
        turn_ = thrust_ = turret_ = extra_ = 5;
        AI_Run(row, &ObjectInput, &turn_, &thrust_, &turret_, &extra_);
        EXPECT_EQ(turret_, 0);
        EXPECT_EQ(extra_, 0);
    }
    // Poses the soldier as struck by the owner of the key. The mark is set once, before Run; a
    // test that wants the hit to be over puts Hit back to 0 itself.
    void HitBy(int32_t row, int32_t key)
    {
        Row(row).Hit = 1;
        Row(row).ObjCol = static_cast<int16_t>(key);
    }

    int32_t turn_ = 0, thrust_ = 0, turret_ = 0, extra_ = 0;
    static inline int32_t morphs_ = 0;
};

// ---- Men Hunt, Men Seek, Men Rampage

// What the hunter is given: a hunt value, or a target placed for it.
enum class Given { Empty, FreeKey, Key1024, Key1025, EnemyInReach, EnemyFar, FarWithOneOnTheWay, Building, TwoEnemies };

// One row of the table: the mode and hunt value the soldier starts with, and what one frame must
// leave behind. The aim point is compared only when wantAim is set, so rows without a shot carry
// zeros there.
struct HuntCase {
    const char* name;
    uint8_t mode;
    Given given;
    uint8_t wantMode;
    bool wantAim;   // at (aimX, aimZ)
    int32_t aimX, aimZ;
    bool wantRoute;
};

class HuntModes : public Men, public ::testing::WithParamInterface<HuntCase> {
protected:
    // Places what the case needs and returns the value for the hunter's hunt field. The hunter
    // stands at (100, 100) already, so an enemy at x 180 is 80 away and in range, while one at x
    // 500 is 400 away and out of it.
    int32_t Give(Given g)
    {
        switch (g) {
        case Given::Empty: return -1;
        // No unit placed by these cases owns this key, so it stands for a target that has gone.
        // That differs from -1, which means no target was set.
        case Given::FreeKey: return 700;
        case Given::Key1024: return 1024;
        case Given::Key1025: return 1025;
        case Given::EnemyInReach: return Row(Soldier(1, 180, 100)).Key;
        case Given::EnemyFar: return Row(Soldier(1, 500, 100)).Key;
        case Given::FarWithOneOnTheWay: {
            const int32_t far = Soldier(1, 500, 100);
            // Only 50 from the hunter, but the key returned is the far one's, so a shot at (100,
            // 150) shows the hunter chose this enemy by itself.
            Soldier(1, 100, 150);
            return Row(far).Key;
        }
        case Given::Building: return EnemyBuilding(192, 96);
        // The farther enemy is placed first, so picking simply the first enemy row would aim at x
        // 400 instead of 160.
        case Given::TwoEnemies:
            Soldier(1, 400, 100);
            Soldier(1, 160, 100);
            return -1;
        }
        return -1;
    }
};

TEST_P(HuntModes, Scenario)
{
    const HuntCase& c = GetParam();
    const int32_t self = Soldier(0, 100, 100, c.mode);
    Row(self).hunt = Give(c.given);
    Run(self);
    const Object& o = Row(self);
    EXPECT_EQ(o.AI, c.wantMode);
    EXPECT_EQ(o.AttackOn != 0, c.wantAim);
    if (c.wantAim) {
        EXPECT_EQ(o.AttackX, c.aimX);
        EXPECT_EQ(o.AttackZ, c.aimZ);
    }
    EXPECT_EQ(o.g != 0, c.wantRoute);
}

// The same start is given to several modes to show where they part: with its target gone a hunter
// falls back to control, a seeker to guard, and a rampager keeps its mode; with an enemy on the
// way the hunter stops to shoot while the seeker walks on.
INSTANTIATE_TEST_SUITE_P(
    Hunters, HuntModes,
    ::testing::Values(
        HuntCase{"HuntTargetGoneFallsBackToControl", AI_HUNT, Given::FreeKey, AI_CONTROL, false, 0, 0, false},
        HuntCase{"Hunt1024CountsAsGone", AI_HUNT, Given::Key1024, AI_CONTROL, false, 0, 0, false},
        HuntCase{"Hunt1025CountsAsGone", AI_HUNT, Given::Key1025, AI_CONTROL, false, 0, 0, false},
        HuntCase{"HuntEmptyWaits", AI_HUNT, Given::Empty, AI_HUNT, false, 0, 0, false},
        HuntCase{"HuntInReachShoots", AI_HUNT, Given::EnemyInReach, AI_HUNT, true, 180, 100, false},
        HuntCase{"HuntOutOfReachWalks", AI_HUNT, Given::EnemyFar, AI_HUNT, false, 0, 0, true},
        HuntCase{"HuntShootsAnEnemyOnTheWay", AI_HUNT, Given::FarWithOneOnTheWay, AI_HUNT, true, 100, 150, false},
        HuntCase{"HuntShootsABuildingAcrossOpenGround", AI_HUNT, Given::Building, AI_HUNT, true, 192, 96, false},
        HuntCase{"SeekTargetGoneGuards", AI_SEEK, Given::FreeKey, AI_GUARD, false, 0, 0, false},
        HuntCase{"Seek1025Guards", AI_SEEK, Given::Key1025, AI_GUARD, false, 0, 0, false},
        HuntCase{"SeekIgnoresAnEnemyOnTheWay", AI_SEEK, Given::FarWithOneOnTheWay, AI_SEEK, false, 0, 0, true},
        HuntCase{"RampagePicksTheNearestEnemy", AI_RAMPAGE, Given::TwoEnemies, AI_RAMPAGE, true, 160, 100, false},
        HuntCase{"RampageTargetGoneStaysRampaging", AI_RAMPAGE, Given::FreeKey, AI_RAMPAGE, false, 0, 0, false}),
    test::CaseName());

TEST_F(Men, RampageTakesAKeyPastTheLastAsNoTarget)
{
    const int32_t self = Soldier(0, 100, 100, AI_RAMPAGE);
    const int32_t enemy = Soldier(1, 150, 100);
    Row(self).hunt = 1025;
    // One frame does both steps: the unusable key is replaced by the enemy's, and since that enemy
    // is 50 away the shot follows at once.
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(enemy).Key);
    EXPECT_EQ(Row(self).AttackOn, 1);
}

TEST_F(Men, WaterBetweenBlocksTheShotUnlessTheWeaponFlies)
{
    // With cells of 32 the water fills x 96 to 159, between the soldier at 80 and the target at
    // 170. They are 90 apart, within the range of 100, so only the water can hold back the first
    // shot.
    LoadAscii(std::vector<std::string>(8, "...~~..."));
    const int32_t self = Soldier(0, 80, 100, AI_HUNT);
    const int32_t target = Soldier(1, 170, 100);
    Row(self).hunt = Row(target).Key;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 0);
    WeaponDefs[kMenRifle].Airbourne = 1;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 1);
}

// A target across water it can never see: the hunt ends after its blind frames, as for
// a target that is gone; a seeker falls back to guarding. A frame with sight starts the
// count again.
TEST_F(Men, AHuntThatNeverSeesItsTargetEndsAfterItsBlindFrames)
{
    LoadAscii(std::vector<std::string>(8, "...~~..."));
    // Game is global and the loops below move its frame counter, so the value is kept and put back
    // at the end.
    const int32_t frameBefore = Game.FrameCount;
    for (const uint8_t mode : {AI_HUNT, AI_SEEK}) {
        const int32_t self = Soldier(0, 80, 100, mode);
        const int32_t target = Soldier(1, 170, 100);
        Row(self).hunt = Row(target).Key;
        Game.FrameCount = 1000;
        // Each frame is a tick of its own: the route searches' budget starts afresh.
        for (int32_t f = 0; f < 359; ++f, ++Game.FrameCount, RouteSearchCount = 0)
            Run(self);
        // After 359 blind frames, one short of the limit, the mode must still stand.
        EXPECT_EQ(Row(self).AI, mode);
        WeaponDefs[kMenRifle].Airbourne = 1;   // one frame with a shot
        Run(self);
        ++Game.FrameCount;
        WeaponDefs[kMenRifle].Airbourne = 0;
        // The frame with sight switched the attack on; clearing it here lets the last check show
        // that the blind frames did not switch it on again.
        Row(self).AttackOn = 0;
        for (int32_t f = 0; f < 360; ++f, ++Game.FrameCount, RouteSearchCount = 0) {
            // Checked before each Run, so the mode must survive 359 more blind frames and change
            // in the 360th. Had the sighted frame not restarted the count, the hunt would have
            // ended near the start of this loop.
            EXPECT_EQ(Row(self).AI, mode) << f;
            Run(self);
        }
        EXPECT_EQ(Row(self).AI, mode == AI_HUNT ? AI_CONTROL : AI_GUARD);
        EXPECT_EQ(Row(self).hunt, -1);
        EXPECT_EQ(Row(self).AttackOn, 0);
    }
    Game.FrameCount = frameBefore;
}

// ---- Men Escort

TEST_F(Men, EscortWithoutAChargeGuards)
{
    const int32_t self = Soldier(0, 100, 100, AI_ESCORT);
    Row(self).hunt = -1;
    // A leftover attacker key, there to show that losing the charge clears hunt2 as well.
    Row(self).hunt2 = 12;
    Run(self);
    EXPECT_EQ(Row(self).AI, AI_GUARD);
    EXPECT_EQ(Row(self).hunt2, -1);
}

TEST_F(Men, EscortFollowsItsChargeAndChasesItsAttacker)
{
    const int32_t self = Soldier(0, 100, 100, AI_ESCORT);
    const int32_t charge = Soldier(0, 400, 100);
    Row(self).hunt = Row(charge).Key;
    Run(self);
    EXPECT_EQ(Row(self).g, 1);
    EXPECT_EQ(Row(self).EndX, 400 >> 5);   // cells
    EXPECT_EQ(Row(self).Move, 1);

    const int32_t attacker = Soldier(1, 100, 400);
    // Drops the leg toward the charge, so the destination read below comes from the second frame.
    // The charge lies in z cell 100 >> 5 = 3 and the attacker in cell 12, which tells the two
    // apart.
    Route_Clear(self);
    HitBy(self, Row(attacker).Key);
    Run(self);
    EXPECT_EQ(Row(self).hunt2, Row(attacker).Key);
    EXPECT_EQ(Row(self).EndZ, 400 >> 5);
}

TEST_F(Men, EscortDropsAnAttackerThatIsNoEnemy)
{
    // Players 0 and 2 join the same alliance, so the soldier of player 2 placed below is no enemy
    // although its key sits in hunt2.
    Alliance_AddMember(0, 0);
    Alliance_AddMember(0, 2);
    const int32_t self = Soldier(0, 100, 100, AI_ESCORT);
    const int32_t charge = Soldier(0, 400, 100);
    const int32_t friendly = Soldier(2, 100, 400);
    Row(self).hunt = Row(charge).Key;
    Row(self).hunt2 = Row(friendly).Key;
    Run(self);
    EXPECT_EQ(Row(self).hunt2, -1);
    EXPECT_EQ(Row(self).g, 0);   // the frame ends there
}

TEST_F(Men, EscortNearItsChargeCutsItsLegAndHeadsForIt)
{
    const int32_t self = Soldier(0, 100, 100, AI_ESCORT);
    const int32_t charge = Soldier(0, 140, 100);   // within RADAR / 4
    Row(self).hunt = Row(charge).Key;
    // An old leg to cell (12, 12). The charge is 40 away, inside the 60 that counts as near, so
    // the frame must swap this leg for one to the charge's cell (4, 3).
    Route_SetDestination(self, 400, 0, 400, 0);
    ASSERT_EQ(Row(self).EndZ, 400 >> 5);
    Run(self);
    EXPECT_EQ(Row(self).EndX, 140 >> 5);
    EXPECT_EQ(Row(self).EndZ, 100 >> 5);
}

// ---- Men Guard

TEST_F(Men, GuardShootsWhatIsInRangeAndChasesWhatItSees)
{
    const int32_t self = Soldier(0, 100, 100, AI_GUARD);
    const int32_t near = Soldier(1, 150, 100);
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 1);
    EXPECT_EQ(Row(self).AttackX, 150);
    // Within weapon range the chase ends at once.
    EXPECT_EQ(Row(self).hunt, -1);

    // Positions are fixed point with 16 fraction bits, hence the shift. At x 300 the enemy is 200
    // away: past the weapon's 100 but inside the RADAR of 240, so the guard chases instead of
    // shooting.
    Row(near).X = 300 << 16;   // beyond the range, within RADAR
    Row(self).AttackOn = 0;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 0);
    EXPECT_EQ(Row(self).hunt, Row(near).Key);
    EXPECT_EQ(Row(self).g, 1);
}

TEST_F(Men, GuardAnswersAnAttackerAndCallsThePatrol)
{
    const int32_t self = Soldier(0, 100, 100, AI_GUARD);
    const int32_t patrol = Soldier(0, 300, 100, AI_PATROL);
    const int32_t farPatrol = Soldier(0, 700, 100, AI_PATROL);   // beyond twice its RADAR
    // At 600 away the attacker is beyond both the weapon and the RADAR, so the guard can learn of
    // it only from the hit.
    const int32_t attacker = Soldier(1, 100, 700);
    HitBy(self, Row(attacker).Key);
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(attacker).Key);
    EXPECT_EQ(Row(patrol).hunt, Row(attacker).Key);
    EXPECT_EQ(Row(farPatrol).hunt, -1);
}

TEST_F(Men, ABuildingsKeyIsNoAttacker)
{
    const int32_t self = Soldier(0, 100, 100, AI_GUARD);
    const int32_t patrol = Soldier(0, 300, 100, AI_PATROL);
    // Centred about 718 from the guard, too far to be noticed, so any hunt value that appeared
    // would have come from the hit's key.
    const int32_t key = EnemyBuilding(608, 608);
    HitBy(self, key);
    Run(self);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(Row(patrol).hunt, -1);
}

TEST_F(Men, AFakeRockGuardTurnsBackAndDoesNothingElse)
{
    const int32_t rock = Soldier(0, 100, 100, AI_GUARD, "RockObject");
    Row(rock).FakeT = 1;
    Soldier(1, 300, 100);
    Run(rock);
    // An enemy stands 200 away, which an ordinary guard would chase; the single morph message and
    // the empty hunt show that the frame stopped after turning back.
    EXPECT_EQ(morphs_, 1);
    EXPECT_EQ(Row(rock).hunt, -1);
    const int32_t sapper = Soldier(0, 600, 600, AI_GUARD, "Sapper");
    Row(sapper).FakeT = 1;
    Soldier(1, 650, 600);
    Run(sapper);
    EXPECT_EQ(morphs_, 1);
    // The enemy is 50 away, well in range, so the missing shot shows that a disguised sapper's
    // guard frame ends early as well.
    EXPECT_EQ(Row(sapper).AttackOn, 0);
}

// ---- Patrol Guard Help

TEST_F(Men, PatrolReturnsToItsRouteNearItsTarget)
{
    const int32_t self = Soldier(0, 100, 100, AI_PATROL);
    const int32_t target = Soldier(0, 150, 100);   // a friend: nothing to shoot
    Row(self).hunt = Row(target).Key;
    Route_SetDestination(self, 400, 0, 400, 0);
    Run(self);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(Row(self).g, 0);
    // The second half gives the patrol a key that nobody owns and an attack still switched on; one
    // frame must clear both.
    Row(self).hunt = 700;
    Row(self).AttackOn = 1;
    Run(self);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(Row(self).AttackOn, 0);
}

TEST_F(Men, PatrolCallsHelpIncludingItself)
{
    const int32_t self = Soldier(0, 100, 100, AI_PATROL);
    const int32_t attacker = Soldier(1, 100, 700);
    // The attacker is 600 away, out of the patrol's own sight, and the struck soldier is the only
    // patrol on the field, so its new target comes from the call reaching the caller too.
    HitBy(self, Row(attacker).Key);
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(attacker).Key);
    EXPECT_EQ(Row(self).g, 1);   // off toward it
}

// ---- Controlled (AI200)

TEST_F(Men, ControlledGoesWhereItIsSentAndDropsItsTarget)
{
    const int32_t self = Soldier(0, 100, 100);
    Row(self).Status |= OBJ_SELECTED;
    // An old target, which the move order must wipe out.
    Row(self).hunt = 55;
    ObjectInput.MoveRequest = 1;
    ObjectInput.PointerX = 500;
    ObjectInput.PointerY = 300;
    Run(self);
    EXPECT_EQ(Row(self).g, 1);
    EXPECT_EQ(Row(self).hunt, -1);
    // The type's MAX_SPEED from SetUp.
    EXPECT_EQ(Row(self).Speed, 4);
}

TEST_F(Men, ControlledHitOnARouteKeepsItButCallsThePatrol)
{
    const int32_t self = Soldier(0, 100, 100);
    const int32_t patrol = Soldier(0, 300, 100, AI_PATROL);
    const int32_t attacker = Soldier(1, 100, 190);
    Route_SetDestination(self, 600, 0, 600, 0);
    // The attacker is 90 away and could be shot, so the empty hunt below is due to the route and
    // not to the distance.
    HitBy(self, Row(attacker).Key);
    Run(self);
    EXPECT_EQ(Row(patrol).hunt, Row(attacker).Key);
    EXPECT_EQ(Row(self).hunt, -1);

    // Without a route it shoots back while the shooter stays in range.
    Route_Clear(self);
    Row(self).AttackOn = 0;
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(attacker).Key);
    EXPECT_EQ(Row(self).AttackOn, 1);
    EXPECT_EQ(Row(self).AttackZ, 190);
    // With the hit over and the attacker moved to 300 away, nothing renews the target and the
    // range check drops it along with the attack.
    Row(self).Hit = 0;
    Row(attacker).Z = 400 << 16;
    Run(self);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(Row(self).AttackOn, 0);
}

TEST_F(Men, ControlledFiresAtThePointerOnlyWhileTheDesktopIsIdle)
{
    const int32_t self = Soldier(0, 100, 100);
    Row(self).Status |= OBJ_SELECTED;
    ObjectInput.FireRequest = 1;
    ObjectInput.PointerX = 40;
    ObjectInput.PointerY = 100;
    MissionModes.MouseOnControlPanel = 1;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 0);
    MissionModes.MouseOnControlPanel = 0;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 1);
    EXPECT_EQ(Row(self).AttackX, 40);
    // At heading 0 the soldier faces toward smaller z, so a pointer at smaller x is on his left,
    // and -1 is the same turn the Left key gives.
    EXPECT_EQ(turn_, -1);
}

TEST_F(Men, ManualControlStepsOrPicksUpWhatBlocks)
{
    const int32_t self = Soldier(0, 100, 100);
    Row(self).Status |= OBJ_MANUAL;
    Row(self).Ammo = 10;
    TypeTable[0].COLLECT_AMMO = 1;
    ObjectInput.Up = 1;
    ObjectInput.Left = 1;
    Run(self);
    EXPECT_EQ(thrust_, 1);
    EXPECT_EQ(turn_, -1);
    EXPECT_EQ(Row(self).Move, 1);
    // Six units ahead of the soldier's z of 100. The step is given up for this frame, and the pack
    // is used up to fill his ammunition.
    const int32_t pack = Place("HumanAmmoPak", 0, 100, 94);   // one step ahead
    Run(self);
    EXPECT_EQ(thrust_, 0);
    EXPECT_EQ(Row(self).Speed, 0);
    EXPECT_TRUE(Row(pack).Status & OBJ_DEAD);
    EXPECT_EQ(Row(self).Ammo, TypeTable[0].MAX_AMMO);
}

// Under keyboard control Left turns a soldier one way and Right the other, the flame
// thrower (its own handler, slot 7) as any other.
TEST_F(Men, ManualControlTurnsByTheArrowKeys)
{
    const struct {
        int32_t left, right, turn;
    } keys[] = {{1, 0, -1}, {0, 1, 1}, {0, 0, 0}};
    // The AI value indexes the type's slot table, so 7 reaches the flame thrower's control in the
    // last slot.
    for (const uint8_t mode : {uint8_t{AI_CONTROL}, uint8_t{7}}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(::testing::Message() << "handler " << int{mode} << " left " << k.left << " right " << k.right);
            const int32_t self = Soldier(0, 100, 100, mode);
            Row(self).Status |= OBJ_MANUAL;
            ObjectInput.Left = static_cast<uint8_t>(k.left);
            ObjectInput.Right = static_cast<uint8_t>(k.right);
            Run(self);
            EXPECT_EQ(turn_, k.turn);
            // Each pass removes its soldier, so the next one does not start on an occupied spot.
            Object_Kill(self);
            Object_Compact(-1);
        }
    }
}

// ---- Flame Thrower Controlled

TEST_F(Men, FlameThrowerLeftAloneDoesNothing)
{
    const int32_t self = Soldier(0, 100, 100, 7);
    Soldier(1, 120, 100);
    // Row 1 is the enemy, the second unit placed. It is 20 away and has just struck the soldier,
    // and still he neither aims nor turns without an order.
    HitBy(self, Row(1).Key);
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 0);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(turn_, 0);
}

TEST_F(Men, FlameThrowerReaimsOnEveryFireOrder)
{
    const int32_t self = Soldier(0, 100, 100, 7);
    Row(self).Status |= OBJ_SELECTED;
    ObjectInput.FireRequest = 1;
    ObjectInput.PointerX = 140;
    ObjectInput.PointerY = 100;
    Run(self);
    EXPECT_EQ(Row(self).AttackX, 140);
    // The fire request stays set and the attack is already on, so the new AttackX shows that the
    // aim is taken afresh each frame instead of only when an attack begins.
    ObjectInput.PointerX = 60;
    Run(self);
    EXPECT_EQ(Row(self).AttackX, 60);
    EXPECT_EQ(Row(self).AttackOn, 1);
}

}  // namespace
