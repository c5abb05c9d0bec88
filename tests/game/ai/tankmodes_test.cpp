// The modes of ground vehicles: manual driving with its speed steps, the parked
// vehicle's duties, and the hunters' targets.

#include <vector>

#include "game/ai/ai.h"
#include "game/ai/human.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/object/alliance.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace tankmodes_cases {

using namespace aitest;

// Runs the AI step of a ground vehicle one frame at a time and checks what it leaves behind:
// speed, attack point, target key, mode and the control outputs. The fixture fills the shared
// type, weapon and building tables; a test then places its vehicles and targets, sets the fields
// its case depends on, calls Run once per frame and reads the row back. Nothing here steps the
// world itself, so a test that needs another position or frame number writes it between runs.
constexpr int32_t kGun = 6;
constexpr int32_t kRange = 100;
constexpr int32_t kBuildingType = 4;

// CONTROL "Tanks / Jeep (AI400)", HUNT, RAMPAGE, GUARD, ESCORT, SEEK; slot 7 "Don't know
// (AI500)".
constexpr std::array<int32_t, kAiSlots> kTankSlots = {9, 13, 12, 28, 31, 32, 0, 19};
// A mode number is also the index into kTankSlots: mode 7 picks entry 19, a different handler
// number from CONTROL's 9, and the drive cases expect both to drive alike.
constexpr uint8_t kSecondControl = 7;

class TankModes : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(24, 24);
        WeaponDefs[kGun] = WeaponDef{};
        WeaponDefs[kGun].MaxRange = kRange;
        const int32_t t = AddType("HumanTank", 16);
        ObjectType& type = TypeTable[static_cast<size_t>(t)];
        type.AI = kTankSlots;
        type.DEFAULT_WEAPON = kGun;
        // Radar sees further than the gun reaches, 240 against 100, which leaves a band where an
        // enemy is noticed but cannot be fired at. The guard test puts one there, 200 units away.
        type.RADAR = 240;
        type.MAX_SPEED = 3;
        type.MAX_FUEL = 100;
        type.COLLECT_FUEL = 1;
        AddType("Soldier", 8);
        AddType("HumanFuelPak", 4);
        BuildingTypeTable[kBuildingType] = BuildingType{};
        BuildingTypeTable[kBuildingType].FootprintRadius = 24;
        MissionModes = MissionModesRecord{};
        Game.FrameCount = 0;
    }
    void TearDown() override
    {
        // These tables are global and outlive the fixture, so the entries filled in SetUp are
        // blanked again for later tests.
        WeaponDefs[kGun] = WeaponDef{};
        BuildingTypeTable[kBuildingType] = BuildingType{};
        AiFixture::TearDown();
    }

    static int32_t Vehicle(int32_t x, int32_t z, uint8_t mode = AI_CONTROL, int32_t angle = 1024)
    {
        const int32_t row = Place("HumanTank", 0, x, z, angle);
        Row(row).AI = mode;
        Row(row).Fuel = 50;
        return row;
    }
    static int32_t Enemy(int32_t x, int32_t z) { return Place("Soldier", 1, x, z); }
    // Presets the outputs to 5, a value the handlers are not expected to produce, so that an
    // output left unwritten shows up. The extra output must come back as 0 after each run.
    void Run(int32_t row)
    {
        turn_ = thrust_ = turret_ = extra_ = 5;
        AI_Run(row, &ObjectInput, &turn_, &thrust_, &turret_, &extra_);
        EXPECT_EQ(extra_, 0);
    }

    int32_t turn_ = 0, thrust_ = 0, turret_ = 0, extra_ = 0;
};

// ---- manual driving

struct DriveCase {
    const char* name;
    uint8_t mode;
    std::vector<int8_t> keys;        // per frame: 1 Up, -1 Down, 0 neither
    std::vector<int32_t> speeds;     // Speed after each frame
    // Thrust follows the key while one is held, otherwise the sign of the speed before the step.
    // Letting go at speed 1 therefore gives speed 0 with thrust 1, and only the frame after that
    // gives thrust 0.
    std::vector<int32_t> thrusts;
};

class ManualDriving : public TankModes, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(ManualDriving, SpeedStepsOneUnitAFrame)
{
    const DriveCase& c = GetParam();
    const int32_t self = Vehicle(200, 200, c.mode);
    Row(self).Status |= OBJ_MANUAL;
    std::vector<int32_t> speeds, thrusts;
    for (int8_t k : c.keys) {
        ObjectInput.Up = k == 1;
        ObjectInput.Down = k == -1;
        Run(self);
        speeds.push_back(Row(self).Speed);
        thrusts.push_back(thrust_);
        EXPECT_EQ(Row(self).Move, 1);
    }
    EXPECT_EQ(speeds, c.speeds);
    EXPECT_EQ(thrusts, c.thrusts);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ManualDriving,
    ::testing::Values(
        DriveCase{"UpFiveTimesThenRelease", AI_CONTROL, {1, 1, 1, 1, 1, 0, 0, 0, 0},
                  {1, 2, 3, 3, 3, 2, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        DriveCase{"DownFromRestReverses", AI_CONTROL, {-1, -1, -1, -1, 0}, {-1, -2, -3, -3, -2},
                  {-1, -1, -1, -1, -1}},
        DriveCase{"DownWhileGoingForwardBrakes", AI_CONTROL, {1, 1, -1, -1, -1}, {1, 2, 1, 0, -1},
                  {1, 1, -1, -1, -1}},
        DriveCase{"SecondControlModeDrivesAlike", kSecondControl, {1, 1, 1, 1, 0, 0, 0},
                  {1, 2, 3, 3, 2, 1, 0}, {1, 1, 1, 1, 1, 1, 1}}),
    test::CaseName());

TEST_F(TankModes, ArrowsTurnTheHullLeftBeforeRight)
{
    const int32_t self = Vehicle(200, 200);
    Row(self).Status |= OBJ_MANUAL;
    ObjectInput.Left = ObjectInput.Right = 1;
    Run(self);
    EXPECT_EQ(turn_, -1);
    ObjectInput.Left = 0;
    Run(self);
    EXPECT_EQ(turn_, 1);
}

TEST_F(TankModes, AStepIntoClosedGroundStopsWithoutAPickUp)
{
    // Water starts at column 6, which is x 192 with 32-unit cells. From 150 the hull of radius 16
    // gets to 150 + 16 + 3 = 169; from 176 its edge is at 192 before it moves.
    LoadAscii(std::vector<std::string>(8, "......~~"));
    const int32_t self = Vehicle(150, 100);
    Row(self).Status |= OBJ_MANUAL;
    Row(self).Speed = 3;
    ObjectInput.Up = 1;
    Run(self);
    EXPECT_EQ(Row(self).Speed, 3);   // 3 more units still on land
    EXPECT_EQ(thrust_, 1);
    Row(self).X = 176 << 16;   // its edge would reach the water
    Run(self);
    EXPECT_EQ(Row(self).Speed, 0);
    EXPECT_EQ(thrust_, 0);
}

TEST_F(TankModes, AStepIntoAFuelPackRefuelsAndStops)
{
    const int32_t self = Vehicle(200, 200);
    // The radii add up to 16 + 4 = 20 and the pack is 22 away. Up raises the speed from 2 to 3, so
    // the step would leave 19 between them, which is a touch.
    const int32_t pack = Place("HumanFuelPak", 0, 222, 200);   // touched only by the step
    Row(self).Status |= OBJ_MANUAL;
    Row(self).Speed = 2;
    ObjectInput.Up = 1;
    Run(self);
    EXPECT_EQ(Row(self).Fuel, 100);
    EXPECT_EQ(Row(self).Speed, 0);
    EXPECT_EQ(thrust_, 0);
    EXPECT_TRUE(Row(pack).Status & OBJ_DEAD);
}

// ---- the parked vehicle

TEST_F(TankModes, AParkedVehicleScansWithItsTurretAndNeverFiresThere)
{
    Rand_SetIndex(3, 0);
    const int32_t self = Vehicle(300, 300);
    int32_t scans = 0;
    for (int32_t f = 0; f < 400; ++f) {
        Game.FrameCount = f;
        // Cleared before each run so that a 2 found afterwards was written in this frame. 2 aims
        // the turret at a point without firing, 1 asks for a shot.
        Row(self).AttackOn = 0;
        Run(self);
        const Object& o = Row(self);
        ASSERT_NE(o.AttackOn, 1) << f;
        if (o.AttackOn == 2) {
            ++scans;
            bool period = false;
            // The test knows only that the scan period lies from 30 to 49, so a frame passes if
            // some period in that span leaves remainder 1. Frame 50, for example, passes with 49.
            for (int32_t k = 30; k < 50; ++k)
                period = period || f % k == 1;
            EXPECT_TRUE(period) << f;
            EXPECT_LE(std::abs(o.AttackX - 300), 100);
            EXPECT_LE(std::abs(o.AttackZ - 300), 100);
            EXPECT_NE(turret_, 5);
        }
        EXPECT_EQ(o.Move, 0);
        EXPECT_EQ(o.Speed, 0);
    }
    EXPECT_GT(scans, 3);
}

TEST_F(TankModes, AParkedVehicleFiresOnAnEnemyInRange)
{
    const int32_t self = Vehicle(300, 300);
    Row(self).AimAngle = 0;
    Enemy(380, 300);
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 1);
    EXPECT_EQ(Row(self).AttackX, 380);
    EXPECT_NE(turret_, 0);
}

struct AttackerCase {
    const char* name;
    bool building;       // the shooter is a building
    int32_t distance;
    bool wantKept;
};

class ParkedAttacker : public TankModes, public ::testing::WithParamInterface<AttackerCase> {};

// A parked vehicle takes its attacker's key; the next frame it aims at it while it is
// an object within range. A building's key is never read as an object's row.
TEST_P(ParkedAttacker, KeepsOnlyAnObjectWithinRange)
{
    const AttackerCase& c = GetParam();
    const int32_t self = Vehicle(300, 300);
    int32_t key;
    if (c.building) {
        const int32_t b = AddBuilding(kBuildingType, 300 + c.distance, 300);
        BuildingTable[static_cast<size_t>(b)].PNO = 0;   // not an enemy: no fire on it
        key = Object_NewKey(b, KEY_BUILDING);
        BuildingTable[static_cast<size_t>(b)].Key = key;
    } else {
        // The shooter is on the vehicle's own side, so the search for enemies cannot supply it,
        // and an aim in the second frame comes from the stored key alone.
        const int32_t shooter = Place("Soldier", 0, 300 + c.distance, 300);
        key = Row(shooter).Key;
    }
    Row(self).Hit = 1;
    Row(self).ObjCol = static_cast<int16_t>(key);
    Run(self);
    EXPECT_EQ(Row(self).hunt, key);
    // With the hit flag still up, the next run could take the key again and hide whether it was
    // dropped.
    Row(self).Hit = 0;
    Game.FrameCount = 2;   // no scan on this frame for any period
    Run(self);
    EXPECT_EQ(Row(self).hunt, c.wantKept ? key : -1);
    EXPECT_EQ(Row(self).AttackOn == 1, c.wantKept);
}

INSTANTIATE_TEST_SUITE_P(Shooters, ParkedAttacker,
                         ::testing::Values(AttackerCase{"ObjectInRange", false, 60, true},
                                           AttackerCase{"ObjectOutOfRange", false, 150, false},
                                           AttackerCase{"BuildingInRange", true, 60, false}),
                         test::CaseName());

// ---- hunt, seek, rampage

struct TargetCase {
    const char* name;
    uint8_t mode;
    bool targetGone;
    uint8_t wantMode;
};

class TankTargets : public TankModes, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TankTargets, AGoneTargetSwitchesTheMode)
{
    const TargetCase& c = GetParam();
    const int32_t self = Vehicle(100, 100, c.mode);
    // In the gone cases 700 is a key with no object behind it, and no enemy is placed either, so
    // RAMPAGE finds no replacement and keeps its mode with hunt at -1.
    Row(self).hunt = c.targetGone ? 700 : Row(Enemy(160, 100)).Key;
    Run(self);
    EXPECT_EQ(Row(self).AI, c.wantMode);
    EXPECT_EQ(Row(self).hunt == -1, c.targetGone);
    EXPECT_EQ(Row(self).AttackOn, c.targetGone ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, TankTargets,
                         ::testing::Values(TargetCase{"HuntGoneGuards", AI_HUNT, true, AI_GUARD},
                                           TargetCase{"SeekGoneGuards", AI_SEEK, true, AI_GUARD},
                                           TargetCase{"RampageGoneStays", AI_RAMPAGE, true, AI_RAMPAGE},
                                           TargetCase{"EscortGoneGuards", AI_ESCORT, true, AI_GUARD},
                                           TargetCase{"HuntInReachAims", AI_HUNT, false, AI_HUNT},
                                           TargetCase{"SeekInReachAims", AI_SEEK, false, AI_SEEK}),
                         test::CaseName());

TEST_F(TankModes, AHuntingTankFiresThroughHillsAndBuildings)
{
    LoadAscii(std::vector<std::string>(8, "....##.."));
    const int32_t self = Vehicle(100, 100, AI_HUNT);
    const int32_t target = Enemy(190, 100);
    Row(self).hunt = Row(target).Key;
    Row(self).AimAngle = 0;
    Run(self);
    EXPECT_EQ(Row(self).AttackOn, 1);
    EXPECT_EQ(Row(self).AttackX, 190);
    EXPECT_NE(turret_, 0);
}

// A large target counts as in reach by half its radius beyond the weapon's range: at the
// edge the hunter aims at it and takes its next route leg (the waypoint queued behind
// the leg toward the target); a unit further on it does not. No other enemy is near.
TEST_F(TankModes, AHunterReachesALargeTargetByHalfItsRadius)
{
    const int32_t big = AddType("Walker", 60);   // reach 100 + 30
    struct Case {
        int32_t distance;
        bool aims;
    };
    // The bound is exclusive: 129 is less than 100 + 30 and aims, exactly 130 does not.
    for (const Case& c : {Case{110, true}, Case{129, true}, Case{130, false}, Case{131, false}}) {
        SCOPED_TRACE(c.distance);
        // Without this restart the walkers of earlier passes would still stand near the hunter as
        // further enemies.
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t self = Vehicle(100, 100, AI_HUNT);
        const int32_t target = Place("Walker", 1, 100 + c.distance, 100);
        ASSERT_EQ(Row(target).Type, big);
        Row(self).hunt = Row(target).Key;
        Route_SetDestination(self, 100 + c.distance, 0, 100, 0);
        Route_QueueWaypoint(self, 100, 0, 300, 0);
        // Confirms the set-up: the first leg ends at cell z 100 / 32 = 3 and the waypoint at cell
        // 9 waits behind it. After the run either 9 has become the leg's end and the slot reads
        // -1, or both are as before.
        ASSERT_EQ(Row(self).WayZ[0], 300 / 32);
        Run(self);
        EXPECT_EQ(Row(self).AttackOn != 0, c.aims);
        EXPECT_EQ(Row(self).AttackX, c.aims ? 100 + c.distance : 0);
        EXPECT_EQ(Row(self).EndZ == 300 / 32, c.aims) << "its leg ends at cell z " << Row(self).EndZ;
        EXPECT_EQ(Row(self).WayZ[0] == -1, c.aims) << "queued: cell z " << Row(self).WayZ[0];
    }
}

TEST_F(TankModes, RampagePicksTheNearestEnemy)
{
    const int32_t self = Vehicle(100, 100, AI_RAMPAGE);
    // The farther enemy is placed first, so taking the first row found instead of the nearest
    // would fail. The chosen one is 70 units away, in range, and the tank still drives on.
    Enemy(400, 100);
    const int32_t near = Enemy(170, 100);
    Row(self).hunt = -1;
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(near).Key);
    EXPECT_EQ(Row(self).AttackX, 170);
    EXPECT_EQ(Row(self).Move, 1);
}

// A hunter plans its next route in the frame its route ends; a seeker a frame later.
TEST_F(TankModes, HuntReRoutesInTheFrameTheRouteEndsAndSeekOneLater)
{
    for (uint8_t mode : {AI_HUNT, AI_SEEK}) {
        const int32_t self = Vehicle(100, 100, mode);
        // About 707 units away, beyond both gun and radar, so no attack mixes with the routing.
        Row(self).hunt = Row(Enemy(600, 600)).Key;
        Run(self);
        ASSERT_EQ(Row(self).g, 1) << int(mode);   // sent on its way
        Route_Clear(self);
        Route_SetDestination(self, 100, 0, 100, 0);   // a route that ends at the next step
        Run(self);
        EXPECT_EQ(Row(self).g != 0, mode == AI_HUNT) << int(mode);
        Run(self);
        EXPECT_EQ(Row(self).g, 1) << int(mode);
    }
}

TEST_F(TankModes, GuardChasesAnEnemySeenOnRadarAndStopsWithinRange)
{
    const int32_t self = Vehicle(100, 100, AI_GUARD);
    // At 200 units the enemy is inside radar but outside gun range, so the guard takes its key and
    // holds fire. Once moved to 80 units away it is fired at, and the key is dropped, which ends
    // the chase.
    const int32_t enemy = Enemy(300, 100);
    Run(self);
    EXPECT_EQ(Row(self).hunt, Row(enemy).Key);
    EXPECT_EQ(Row(self).g, 1);
    EXPECT_EQ(Row(self).AttackOn, 0);
    Row(enemy).X = 180 << 16;
    Run(self);
    EXPECT_EQ(Row(self).hunt, -1);
    EXPECT_EQ(Row(self).AttackOn, 1);
}

TEST_F(TankModes, EscortChasesWhoeverShotItFriendOrNot)
{
    const int32_t self = Vehicle(100, 100, AI_ESCORT);
    const int32_t charge = Place("Soldier", 0, 130, 100);
    // 300 units off, beyond radar, and on the same side, so only the key in ObjCol can lead the
    // escort to it. The charge's key sits in hunt; the shooter's goes to hunt2.
    const int32_t friendly = Place("Soldier", 0, 100, 400);
    Row(self).hunt = Row(charge).Key;
    Row(self).Hit = 1;
    Row(self).ObjCol = static_cast<int16_t>(Row(friendly).Key);
    Run(self);
    EXPECT_EQ(Row(self).hunt2, Row(friendly).Key);
    EXPECT_EQ(Row(self).g, 1);
}

}  // namespace
