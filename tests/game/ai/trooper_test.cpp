// The trooper's procedure: its activities, firing with burst and reload, the fidget,
// hit and death, and the decoy.

#include <algorithm>
#include <vector>

#include "engine/maths/maths.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/update.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/gendata/dataset.h"

namespace trooper_cases {

using namespace aitest;

// Drives HumanTrooper_Proc through its messages (load, update, hit, morph) and checks the activity
// machine, the shots, the death and the decoy. The fixture writes small art to the data folder,
// registers the type and loads it through the procedure, so the frame counts below set the timing
// that the tests count on. Tests spawn a trooper, set fields in its row and step it with Tick or a
// bare update message; ShotTimes repeats Tick while holding an attack point. The last two tests
// differ: one steps the whole world until a side falls, the other loads the generated data set
// instead.
enum : int16_t { WALK = 0, FIRE = 1, DIE = 2, STAND = 3, HIT = 4 };

constexpr int32_t kRifle = 15;

// Frames of each activity in the test set; every switch frame is the last frame.
constexpr int32_t kFrames[5] = {4, 3, 6, 2, 3};

class Trooper : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field();
        // The art has to exist before the load message below, which reads it from the data folder.
        // GfxLoaded is then set by hand because the fixture calls the procedure directly.
        WriteArt();
        type_ = AddType("HumanTrooper", 8, SURFACE_LAND, HumanTrooper_Proc);
        ObjectType& t = TypeTable[static_cast<size_t>(type_)];
        t.RELOADDELAY = 10;
        t.RELOADTIME = 0;
        t.FIREDELAY = 2;
        t.DEFAULT_WEAPON = kRifle;
        AddType("HumanTwitch", 8);
        AddType("T_Object", 8);
        ASSERT_EQ(HumanTrooper_Proc(ObjMsg_LoadGfx, 0, type_), 1);
        TypeTable[static_cast<size_t>(type_)].GfxLoaded = 1;
    }

    // The trooper's animation set, body prints and shadows in the data folder.
    void WriteArt()
    {
        const std::string folder = "sprites\\new\\troop\\";
        datawriters::ActivitySpec spec;
        for (int16_t a = 0; a < 5; ++a) {
            datawriters::ActivityBlock block{a, {}, {}};
            for (int32_t d = 0; d < 8; ++d) {
                // Directions 5 to 7 are marked as mirrored. The sprite name holds only activity
                // and frame (t12 is activity 1, frame 2), so the eight directions share the same
                // pictures.
                datawriters::ActivityDirection dir{d, d >= 5 ? "XFLIP" : "PLAIN", 0, kFrames[a] - 1, {}, {}};
                for (int32_t f = 0; f < kFrames[a]; ++f) {
                    const std::string name = "t" + std::to_string(a) + std::to_string(f);
                    dir.frames.push_back(name);
                    test::PutSprite(*data_, folder + name);
                }
                block.directions.push_back(dir);
            }
            spec.activities.push_back(block);
        }
        spec.palettes = {"troop.pal"};
        Put({{folder + "troop.pal", datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1234))}});
        Put("sprites/new/troop/activity.txt", datawriters::ActivityFile(spec));
        for (int i = 1; i <= 5; ++i)
            test::PutSprite(*data_, "sprites\\new\\tpdt000" + std::to_string(i));
        for (int i = 0; i < 4; ++i)
            test::PutSprite(*data_, "sprites\\new\\manshad" + std::to_string(i));
    }

    int32_t Spawn(int32_t x = 64, int32_t z = 64, int32_t angle = 0)
    {
        const int32_t row = Place("HumanTrooper", 0, x, z, angle);
        // Tests read ObjectCount to see whether a row was appended, so it must reach past this
        // one; max keeps a count that is already higher.
        ObjectCount = std::max(ObjectCount, row + 1);
        return row;
    }

    // One frame as the object step runs it: the fire delay runs down, then the update.
    void Tick(int32_t row)
    {
        Object& o = Row(row);
        if (o.FDelay > 0)
            --o.FDelay;
        HumanTrooper_Proc(ObjMsg_Update, row, reinterpret_cast<intptr_t>(&ObjectInput));
    }

    // Updates at which a shot left, holding an attack point as a handler would.
    std::vector<int32_t> ShotTimes(int32_t row, int32_t updates)
    {
        std::vector<int32_t> times;
        for (int32_t u = 1; u <= updates; ++u) {
            Object& o = Row(row);
            // A shot and a veto both clear AttackOn, so the aim has to be renewed for each update.
            o.AttackOn = 1;
            o.AttackX = 200;
            o.AttackZ = 64;
            const int32_t ammo = o.Ammo;
            Tick(row);
            // A shot is recognised by the change in Ammo, so a type with unlimited ammunition
            // yields an empty list even while it fires.
            if (Row(row).Ammo != ammo)
                times.push_back(u);
        }
        return times;
    }

    int32_t type_ = -1;
};

TEST_F(Trooper, StartsStandingWithItsReloadPause)
{
    const int32_t row = Spawn();
    const Object& o = Row(row);
    EXPECT_EQ(o.Act, STAND);
    EXPECT_EQ(o.NextAct, -1);
    EXPECT_LT(o.Variant, 12);
    // TypeByte1 is the reload countdown and starts at RELOADDELAY, so a new trooper cannot shoot
    // until it has run out.
    EXPECT_EQ(o.TypeByte1, 10);
    EXPECT_EQ(o.TypeByte2, 0);
}

struct StepCase {
    const char* name;
    int16_t act, frame;
    uint8_t attackOn, fdelay, reload;
    int32_t ammo;
    uint8_t fake;
    int16_t wantAct, wantFrame;
    uint8_t wantAttackOn, wantReload;
};

class TrooperStep : public Trooper, public ::testing::WithParamInterface<StepCase> {};

// One update without a handler (guard mode, so no fidget): what the state machine does.
TEST_P(TrooperStep, FollowsTheActivityTable)
{
    const StepCase& c = GetParam();
    const int32_t row = Spawn();
    Object& o = Row(row);
    o.AI = AI_GUARD;
    o.Act = c.act;
    o.Frame = c.frame;
    o.AttackOn = c.attackOn;
    o.AttackX = 200;
    o.AttackZ = 64;
    o.FDelay = c.fdelay;
    o.TypeByte1 = c.reload;
    o.Ammo = c.ammo;
    o.FakeT = c.fake;
    HumanTrooper_Proc(ObjMsg_Update, row, reinterpret_cast<intptr_t>(&ObjectInput));
    EXPECT_EQ(o.Act, c.wantAct);
    EXPECT_EQ(o.Frame, c.wantFrame);
    EXPECT_EQ(o.AttackOn, c.wantAttackOn);
    EXPECT_EQ(o.TypeByte1, c.wantReload);
}

// An activity change starts at frame 0 and the same update advances it, so a switched row ends at
// frame 1: WALK 2 becomes STAND 1. A stand that merely loops wraps instead, as the reloading one
// does from 1 to 0. With the fixture's RELOADTIME of 0 a single shot ends the burst, so the fire
// row loads the countdown with RELOADDELAY, 10.
INSTANTIATE_TEST_SUITE_P(
    States, TrooperStep,
    ::testing::Values(
        StepCase{"StandAimsThenFiresAtTheSwitchFrame", STAND, 1, 1, 0, 0, 50, 0, FIRE, 1, 1, 0},
        StepCase{"StandWaitsForTheSwitchFrame", STAND, 0, 1, 0, 0, 50, 0, STAND, 1, 1, 0},
        StepCase{"WalkingStandsAtOnceToAim", WALK, 2, 1, 0, 0, 50, 0, STAND, 1, 1, 0},
        StepCase{"ReloadingCountsDown", STAND, 1, 1, 0, 5, 50, 0, STAND, 0, 1, 4},
        StepCase{"ReloadAboveTheDelayIsKept", STAND, 1, 1, 0, 50, 50, 0, STAND, 0, 1, 50},
        StepCase{"FireDelayLeavesItStanding", STAND, 0, 1, 3, 0, 50, 0, STAND, 1, 1, 0},
        StepCase{"NoAmmunitionVetoes", STAND, 1, 1, 0, 0, 0, 0, STAND, 1, 0, 0},
        StepCase{"DecoyVetoes", STAND, 1, 1, 0, 0, 50, 1, STAND, 1, 0, 0},
        StepCase{"FireFrameShootsAndStandsAtOnce", FIRE, 1, 1, 0, 0, 50, 0, STAND, 1, 0, 10},
        StepCase{"HitWaitsForTheSwitchFrame", HIT, 0, 0, 0, 0, 50, 0, HIT, 1, 0, 0},
        StepCase{"HitStandsAtTheSwitchFrame", HIT, 2, 0, 0, 0, 50, 0, STAND, 1, 0, 0},
        StepCase{"IdleWalkerStands", WALK, 2, 0, 0, 0, 50, 0, STAND, 1, 0, 0}),
    test::CaseName());

TEST_F(Trooper, AmmoOneFiresOnceToMinusOne)
{
    const int32_t row = Spawn();
    Row(row).AI = AI_GUARD;
    Row(row).Ammo = 1;
    EXPECT_EQ(ShotTimes(row, 200).size(), 1u);
    // The last round takes the count from 1 to -1, past 0, and no further shot follows.
    EXPECT_EQ(Row(row).Ammo, -1);
}

TEST_F(Trooper, UnlimitedAmmunitionIsNeverSpent)
{
    // Set before Spawn, since the row takes its ammunition from the type. Ammo stays at 255
    // throughout, so only the growth of ProjectileCount proves that shots left.
    TypeTable[static_cast<size_t>(type_)].MAX_AMMO = 255;
    const int32_t row = Spawn();
    Row(row).AI = AI_GUARD;
    const int32_t before = ProjectileCount;
    EXPECT_TRUE(ShotTimes(row, 200).empty());
    EXPECT_EQ(Row(row).Ammo, 255);
    EXPECT_GT(ProjectileCount, before);
}

struct BurstCase {
    const char* name;
    int32_t reloadTime, reloadDelay, fireDelay;
    std::vector<int32_t> shots;   // updates at which the first shots leave
};

class Burst : public Trooper, public ::testing::WithParamInterface<BurstCase> {};

// The first shot waits out the reload pause and the two-update aim of the stand and fire
// activities; a burst is RELOADTIME + 1 shots at least FIREDELAY apart, then the pause
// again.
TEST_P(Burst, Timeline)
{
    const BurstCase& c = GetParam();
    ObjectType& t = TypeTable[static_cast<size_t>(type_)];
    t.RELOADTIME = c.reloadTime;
    t.RELOADDELAY = c.reloadDelay;
    t.FIREDELAY = c.fireDelay;
    const int32_t row = Spawn();
    Row(row).AI = AI_GUARD;
    std::vector<int32_t> shots = ShotTimes(row, c.shots.back());
    EXPECT_EQ(shots, c.shots);
}

// In the first case the shot at 21 loads 20, which counts down to 0 in update 41. The two-frame
// stand is then at its first frame and can switch only at 42, so the next shot leaves at 43. A
// burst spaces its shots by FIREDELAY + 1 (21, 26, 31); the pause then runs from 31 to 51 and the
// next shot leaves at 52.
INSTANTIATE_TEST_SUITE_P(
    Timelines, Burst,
    ::testing::Values(BurstCase{"SingleShotsEvery20", 0, 20, 1, {21, 43, 65, 87}},
                      BurstCase{"BurstsOfThree", 2, 20, 4, {21, 26, 31, 52, 57, 62, 83}},
                      BurstCase{"FireDelayAloneSpacesShots", 0, 0, 8, {3, 12, 21, 30}}),
    test::CaseName());

TEST_F(Trooper, ABurstNeverComesFasterThanItsReloadPause)
{
    ObjectType& t = TypeTable[static_cast<size_t>(type_)];
    t.RELOADTIME = 0;
    t.RELOADDELAY = 20;
    t.FIREDELAY = 1;
    const int32_t row = Spawn();
    Row(row).AI = AI_GUARD;
    const std::vector<int32_t> shots = ShotTimes(row, 400);
    // Shots 22 updates apart, as in the first timeline, give 18 in 400 updates, so ten leaves
    // room.
    ASSERT_GE(shots.size(), 10u);
    EXPECT_GE(shots.front(), 20);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_GE(shots[i] - shots[i - 1], 20);
}

TEST_F(Trooper, ADecoyNeverFires)
{
    const int32_t row = Spawn();
    Row(row).FakeT = 1;
    const int32_t before = ProjectileCount;
    EXPECT_TRUE(ShotTimes(row, 200).empty());
    EXPECT_EQ(ProjectileCount, before);
}

TEST_F(Trooper, IdleItFidgetsAboutOneUpdateIn48EachWay)
{
    Rand_SetIndex(7, 0);
    const int32_t row = Spawn();
    int32_t left = 0, right = 0;
    constexpr int32_t kUpdates = 4800;
    for (int32_t u = 0; u < kUpdates; ++u) {
        const int32_t before = (Row(row).Angle >> 16) & 4095;
        Tick(row);
        // Masking to 4095 makes a left turn of 256 appear as 3840. At one in 48, 4800 updates give
        // about 100 turns each way, and the limits allow 40 to either side.
        const int32_t step = (((Row(row).Angle >> 16) - before) & 4095);
        right += step == 256;
        left += step == 4096 - 256;
    }
    EXPECT_GT(left, 60);
    EXPECT_LT(left, 140);
    EXPECT_GT(right, 60);
    EXPECT_LT(right, 140);
}

TEST_F(Trooper, ASoldierUnderOrdersDoesNotFidget)
{
    const int32_t row = Spawn();
    Row(row).Status |= OBJ_MANUAL;
    for (int32_t u = 0; u < 500; ++u)
        Tick(row);
    EXPECT_EQ(Row(row).Angle, 0);
}

TEST_F(Trooper, ThrustWalksAtOnceAlongItsEighthOfATurn)
{
    // "Walk Around" finds open ground ahead; out of CONTROL no fidget turns it.
    TypeTable[static_cast<size_t>(type_)].AI[AI_GUARD] = 6;
    const int32_t row = Spawn(64, 64, 1024 + 300);
    Object& o = Row(row);
    o.AI = AI_GUARD;
    Tick(row);
    EXPECT_EQ(o.Act, WALK);
    EXPECT_EQ(o.Frame, 1);
    Tick(row);   // the first step goes at the speed it had, then walks at 3
    EXPECT_EQ(o.Speed, 3);
    const int32_t x = o.X, z = o.Z;
    Tick(row);
    // An eighth of a turn is 512, and the heading is cut down to a multiple of it, not rounded:
    // 1324 / 512 is 2.58, which gives 2 * 512 = 1024 although 1536 is nearer.
    EXPECT_EQ(o.X - x, 3 << 16);   // heading 1324 steps along 1024 exactly
    EXPECT_EQ(o.Z, z);
    // With no handler for its mode there is no thrust: it stands.
    TypeTable[static_cast<size_t>(type_)].AI[AI_GUARD] = 0;
    Tick(row);
    EXPECT_EQ(o.Act, STAND);
    EXPECT_EQ(o.Speed, 0);
    EXPECT_EQ(o.Move, 0);
}

TEST_F(Trooper, AHitShowsTheReactionAndALastHitTheDeath)
{
    const int32_t row = Spawn();
    Object& o = Row(row);
    o.Act = WALK;
    o.Frame = 2;
    o.Health = 40;
    const int32_t effects = FxCount;
    // The reaction replaces the walk at once, without waiting for a switch frame, and Frame is
    // left at 2. The fatal hit adds no effect and leaves no activity queued, so nothing follows
    // the death.
    HumanTrooper_Proc(ObjMsg_Hit, row, 0);
    EXPECT_EQ(o.Act, HIT);
    EXPECT_EQ(o.Frame, 2);
    EXPECT_EQ(o.Trig, 1);
    EXPECT_EQ(FxCount, effects + 1);
    o.Health = 0;
    HumanTrooper_Proc(ObjMsg_Hit, row, 0);
    EXPECT_EQ(o.Act, DIE);
    EXPECT_EQ(o.NextAct, -1);
    EXPECT_EQ(FxCount, effects + 1);
}

TEST_F(Trooper, DyingItLeavesABodyOnACoinTossTwoFramesBeforeTheEnd)
{
    int32_t bodies = 0, without = 0;
    for (int32_t seed = 0; seed < 16; ++seed) {
        // Each seed starts with an empty table, so a body can only be the row right after the
        // trooper's.
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        Rand_SetIndex(seed, 0);
        const int32_t row = Spawn(96, 96, 1024);
        Object& o = Row(row);
        o.Variant = 5;
        o.Act = DIE;
        o.Health = 0;
        o.Frame = 0;
        int32_t updates = 0;
        while (!(Row(row).Status & OBJ_DEAD) && updates < 20) {
            Tick(row);
            ++updates;
        }
        EXPECT_EQ(updates, kFrames[DIE] - 1) << seed;   // frames 0..4: removed at frame 4
        if (ObjectCount > row + 1) {
            const Object& body = Row(row + 1);
            EXPECT_EQ(body.hunt, 3);
            EXPECT_EQ(body.Variant, 5);
            EXPECT_EQ(body.Angle, 1024 << 16);
            ++bodies;
        } else {
            ++without;
        }
    }
    EXPECT_GT(bodies, 0);
    EXPECT_GT(without, 0);
}

TEST_F(Trooper, WithTheTableFullItDiesWithoutABody)
{
    const int32_t row = Spawn();
    // One below kObjectRows already counts as full. Several seeds are tried so that the toss that
    // asks for a body is likely to come up.
    ObjectCount = kObjectRows - 1;
    for (int32_t seed = 0; seed < 4; ++seed) {
        Object& o = Row(row);
        o = Object{};
        ASSERT_EQ(Object_Setup(row, type_, 0, 0, 64, 0, 64, 0), 1);
        Rand_SetIndex(seed, 0);
        o.Act = DIE;
        o.Health = 0;
        // kFrames[DIE] - 2 is 4, the frame at which the body is dropped and the trooper removed,
        // so a single update is enough.
        o.Frame = kFrames[DIE] - 2;
        Tick(row);
        EXPECT_EQ(ObjectCount, kObjectRows - 1);
        EXPECT_TRUE(Row(row).Status & OBJ_DEAD);
    }
}

TEST_F(Trooper, ADecoyTurnsBackAndAGenuineTrooperStays)
{
    const int32_t genuine = Spawn();
    HumanTrooper_Proc(ObjMsg_Morph, genuine, 0);
    EXPECT_FALSE(Row(genuine).Status & OBJ_DEAD);
    EXPECT_EQ(ObjectCount, 1);

    const int32_t decoy = Spawn(100, 120);
    Row(decoy).FakeT = 1;
    Row(decoy).Health = 70;
    Row(decoy).PlayerNo = 1;
    HumanTrooper_Proc(ObjMsg_Morph, decoy, 0);
    EXPECT_TRUE(Row(decoy).Status & OBJ_DEAD);
    // The dead decoy keeps row 1 until the table is compacted, so the new object is row 2. It
    // takes over health, player and position, but faces 512 and not the decoy's 0.
    ASSERT_EQ(ObjectCount, 3);
    const Object& morph = Row(2);
    EXPECT_TRUE(Object_IsType(2, "T_Object"));
    EXPECT_EQ(morph.Act, 2);
    EXPECT_EQ(morph.Act2, 0);
    EXPECT_EQ(morph.Health, 70);
    EXPECT_EQ(morph.PlayerNo, 1);
    EXPECT_EQ(morph.X >> 16, 100);
    EXPECT_EQ(morph.Angle >> 16, 512);
}

TEST_F(Trooper, WithTheTableFullADecoyStaysADecoy)
{
    const int32_t decoy = Spawn();
    Row(decoy).FakeT = 1;
    ObjectCount = kObjectRows - 1;
    HumanTrooper_Proc(ObjMsg_Morph, decoy, 0);
    // With no row for the replacement the morph has to leave the decoy alive; removing it anyway
    // would lose the unit.
    EXPECT_FALSE(Row(decoy).Status & OBJ_DEAD);
    EXPECT_EQ(Row(decoy).FakeT, 1);
}

// Two troopers of either side on guard within rifle range, stepped as the frame steps
// the world: shots fly, hit and kill, and the loser leaves the table.
TEST_F(Trooper, GuardsOfBothSidesFightItOut)
{
    ObjectType& t = TypeTable[static_cast<size_t>(type_)];
    t.AI = {8, 10, 11, 27, 29, 30, 33, 0};
    t.RADAR = 240;
    t.FIREDELAY = 6;
    t.RELOADTIME = 2;
    t.RELOADDELAY = 30;
    t.Damage[kRifle] = 25;
    WeaponDefs[kRifle] = WeaponDef{24, 192, 0, 0, 0, 0};
    // The two stand 136 units apart, inside radar range, and face each other: 1024 looks along +x,
    // 3072 along -x.
    const int32_t a = Spawn(64, 128, 1024);
    const int32_t b = Spawn(200, 128, 3072);
    Row(a).AI = Row(b).AI = AI_GUARD;
    Row(b).PlayerNo = 1;
    Row(b).Health = 60;   // otherwise both fall in the same frame
    // Compacting can move rows, so the two are followed by key; Object_FromKey gives -1 once the
    // holder has gone.
    const int32_t keyA = Row(a).Key, keyB = Row(b).Key;
    int32_t frame = 0;
    const auto standing = [](int32_t key) { return Object_FromKey(key) != -1; };
    for (; frame < 3000 && standing(keyA) && standing(keyB); ++frame) {
        Projectile_Update(-1);
        Object_UpdateAll(-1, 128, 128, 448, 448, 0);
        Object_Compact(-1);
    }
    // WeaponDefs is global, so the record is put back here, ahead of the checks, for the tests
    // that follow.
    WeaponDefs[kRifle] = WeaponDef{};
    EXPECT_LT(frame, 3000);
    EXPECT_TRUE(standing(keyA)) << frame;
    EXPECT_FALSE(standing(keyB));
    EXPECT_GT(Row(Object_FromKey(keyA)).Health, 0);
}

// The generated data set's trooper, loaded by the procedure from the game's library.
class GeneratedTrooper : public AiFixture {};

TEST_F(GeneratedTrooper, LoadsEveryActivityInEightDirectionsWithTwelvePalettes)
{
    Field();
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    const int32_t type = AddType("HumanTrooper", 8, SURFACE_LAND, HumanTrooper_Proc);
    ASSERT_EQ(HumanTrooper_Proc(ObjMsg_LoadGfx, 0, type), 1);
    const ActivitySet* set = TypeTable[static_cast<size_t>(type)].anim;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->paletteCount, 12);
    for (int32_t d = 0; d < 8; ++d)
        for (int32_t a = 0; a < 5; ++a) {
            const auto count = set->frameCount[static_cast<size_t>(d)][static_cast<size_t>(a)];
            // The generated set stores one frame for the standing activity where the test art has
            // two; the other counts are the same.
            EXPECT_EQ(count, kFrames[a] == 2 ? 1 : kFrames[a]) << d << " " << a;
            for (int32_t f = 0; f < count; ++f)
                EXPECT_GE(set->frames[static_cast<size_t>(d)][static_cast<size_t>(a)][static_cast<size_t>(f)], 0);
            EXPECT_EQ(set->plotMode[static_cast<size_t>(d)][static_cast<size_t>(a)],
                      d >= 5 ? kPlotMirrored : kPlotPlain);
        }
    // The muzzle of the shot frame looks the way the figure faces: east for direction 2.
    int32_t fx = 0, fz = 0;
    // Frames are indexed by direction, activity and frame. Frame 1 of FIRE is the one in which the
    // shot leaves, so its sprite has to carry the muzzle point.
    ASSERT_GE(Sprite_GetChunk(set->frames[2][FIRE][1], "FIRE", &fx, &fz), 0);
    EXPECT_GT(fx, 0);
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
