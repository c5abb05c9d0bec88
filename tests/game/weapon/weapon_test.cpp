// The weapon list and its sprites, and firing: the launch of each type, the too-close
// rule, the full table and the point-blank test.

#include <gtest/gtest.h>

#include "engine/sprites/sprites.h"
#include "tools/gendata/dataset.h"
#include "tests/game/weapon/weapontest.h"
#include "tests/support/generatedset.h"

namespace {

using datawriters::WeaponListWriter;
using objecttest::CountMessages;
using objecttest::Received;

class WeaponList : public weapontest::WeaponFixture {};

TEST_F(WeaponList, EntriesKeepWhatTheNextLevelLeavesOut)
{
    // A lower-case word is no key; past an entry outside the table nothing is set.
    List(WeaponListWriter()
             .Range(1, 2)
             .Weapon(5)
             .Sound(11)
             .Line("weapon 6")
             .Range(32, 256)
             .Sound(17)
             .Radius(40)
             .Airbourne()
             .Neutral()
             .Weapon(60)
             .Range(7, 7)
             .Sound(3)
             .Line("Weapon5")
             .Radius(1)
             .Weapon(-1)
             .Radius(2));
    EXPECT_EQ(Weapon_Load(), 1);
    EXPECT_EQ(Def(0).MinRange, 1);   // before the first Weapon line
    EXPECT_EQ(Def(0).MaxRange, 2);
    const WeaponDef five = Def(5);
    EXPECT_EQ(five.MinRange, 32);
    EXPECT_EQ(five.MaxRange, 256);
    EXPECT_EQ(five.Sound, 17);
    EXPECT_EQ(five.Radius, 40);
    EXPECT_EQ(five.Airbourne, 1);
    EXPECT_EQ(five.Neutral, 1);
    EXPECT_EQ(Def(6).MaxRange, 0);
    EXPECT_EQ(Weapon_Def(48), nullptr);
    EXPECT_EQ(Weapon_Def(-1), nullptr);

    List(WeaponListWriter().Weapon(5).Line("Range 10"));
    Weapon_Load();
    EXPECT_EQ(Def(5).MaxRange, 256);   // a Range line short of a number changes nothing
    EXPECT_EQ(Def(5).Sound, 17);
    EXPECT_EQ(Def(5).Airbourne, 0);    // a Weapon line clears the flags
    EXPECT_EQ(Def(5).Neutral, 0);
}

TEST_F(WeaponList, AMissingListChangesNothingButTheLevelStillStartsEmpty)
{
    Def(3).MaxRange = 99;
    ProjectileCount = 12;
    EXPECT_EQ(Weapon_Load(), 1);
    EXPECT_EQ(Def(3).MaxRange, 99);
    EXPECT_EQ(ProjectileCount, 0);
}

TEST_F(WeaponList, TheSpritesLoadInTheirSets)
{
    Weapon_Load();
    const WeaponSpriteSet& s = WeaponSprites;
    EXPECT_EQ(s.Bullet, Sprite_Load("gfx\\weapons\\human\\bullet"));
    EXPECT_EQ(s.SamShot[2], Sprite_Load("gfx\\weapons\\alien\\samshot3"));
    EXPECT_EQ(s.Flame[9], Sprite_Load("gfx\\weapons\\human\\flamethr\\flam0010"));
    // The mine blinks 1, 2, 3, 2, 1: the last two are the first two again.
    EXPECT_EQ(s.Mine[3], s.Mine[1]);
    EXPECT_EQ(s.Mine[4], s.Mine[0]);
    EXPECT_NE(s.Mine[2], s.Mine[1]);
    EXPECT_NE(s.Rock, s.Rocket);
}

// The game's generated data set carries the list and every sprite.
class GeneratedWeapons : public objecttest::ObjectFixture {};

TEST_F(GeneratedWeapons, LoadFromTheGeneratedSet)
{
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    WeaponDefs = {};
    WeaponSprites = {};
    EXPECT_EQ(Weapon_Load(), 1);
    EXPECT_GT(WeaponDefs[0].MaxRange, WeaponDefs[0].MinRange);
    EXPECT_EQ(WeaponDefs[13].Airbourne, 0);
    EXPECT_EQ(WeaponDefs[7].Neutral, 1);
    for (int32_t h : {WeaponSprites.Bullet, WeaponSprites.LaserBeam, WeaponSprites.Mine[4], WeaponSprites.Flame[9]})
        EXPECT_GE(h, 0);
    EXPECT_GT(Sprite_GetWidth(WeaponSprites.Flame[9]), Sprite_GetWidth(WeaponSprites.Flame[0]));
}

// ---- launch

class WeaponFire : public weapontest::WeaponFixture {
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        for (int32_t t = 0; t < kWeaponTypes; ++t)
            Def(t) = WeaponDef{.MinRange = 32, .MaxRange = 256};
    }
    // The low bit of the generator's next value, the generator left where it was.
    static bool NextRandomOdd()
    {
        const int32_t seed = Maths_GetRandomSeed();
        const bool odd = Maths_Random() & 1;
        Rand_SetIndex(seed, 0);
        return odd;
    }
};

struct LaunchCase {
    const char* name;
    int32_t type;
    int32_t minRange, maxRange;
    int32_t aimX;             // aim (aimX, aimY, 100) from the muzzle (100, 0, 100)
    int32_t aimY;
    int32_t heading;          // the firer's
    int32_t life;             // after the half steps
    int32_t shotHeading;
    int32_t velX, velY, velZ;
    int32_t layer;
};

TEST_F(WeaponFire, LaunchByType)
{
    // East is heading 1024: SinTable gives 4096 along x and 0 along z there.
    const LaunchCase cases[] = {
        // 100 units with range 32..256: D = 116, 3 steps, 6 half steps. A shot aimed
        // higher is seen turned by half the climb.
        {"gun", 0, 32, 256, 200, 0, 0, 6, 1024, 4096 * 16 * 116 / 3 / 2, 0, 0, 1},
        {"trooper aims up", 15, 32, 256, 200, 30, 0, 6, (Maths_Angle(100, -15) + 1024) & 4095, 4096 * 16 * 116 / 3 / 2, 30 * 65536 / 3 / 2, 0, 1},
        {"short aim stretched", 0, 120, 300, 140, 0, 0, 8, 1024, 4096 * 16 * 136 / 4 / 2, 0, 0, 1},
        {"long aim cut", 0, 32, 256, 600, 0, 0, 16, 1024, 4096 * 16 * 272 / 8 / 2, 0, 0, 1},
        {"min above max", 0, 300, 100, 200, 0, 0, 6, 1024, 4096 * 16 * 116 / 3 / 2, 0, 0, 1},
        {"grenade arc", 3, 32, 256, 200, 0, 0, 16, 1024, 4096 * 16 * 104 / 8 / 2, 64, 0, 1},
        {"blast", 7, 32, 256, 200, 0, 0, 2, 0, 0, 0, 0, 1},
        {"bomb", 8, 32, 256, 200, 0, 0, 28, 0, 0, -9 * 65536, 0, 1},
        {"mine", 28, 32, 256, 200, 0, 0, 2400, 0, 0, 0, 0, 2},
        {"beam", 26, 32, 256, 200, 0, 700, 2, 700, 0, 0, 0, 1},
        {"mortar without range", 13, 0, 0, 200, 0, 0, 22, 1024, 0, 32 * 65536, 0, 1},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectileCount = 0;
        Def(c.type) = WeaponDef{.MinRange = c.minRange, .MaxRange = c.maxRange};
        const int32_t row = Weapon_Fire(c.type, -1, 100, 0, 100, c.heading, c.aimX, c.aimY, 100);
        ASSERT_EQ(row, 0);
        const Projectile& p = Shot(row);
        EXPECT_EQ(ProjectileCount, 1);
        EXPECT_EQ(p.WeaponType, c.type);
        EXPECT_EQ(p.Life, c.life);
        EXPECT_EQ(p.Age, 0);
        EXPECT_EQ(p.Heading >> 16, c.shotHeading);
        EXPECT_EQ(p.VelX, c.velX);
        EXPECT_EQ(p.VelY, c.velY);
        EXPECT_EQ(p.VelZ, c.velZ);
        EXPECT_EQ(p.DrawLayer, c.layer);
        EXPECT_EQ(p.X, 100 * 65536);
        EXPECT_EQ(p.TargetKey, -1);
    }
}

TEST_F(WeaponFire, RandomLengthsAndSpreadsFollowTheGenerator)
{
    // Aimed 115 units: the extra 8 gives 123 (3 steps), the extra 16 gives 131 (4).
    for (int32_t i = 0; i < 4; ++i) {
        ProjectileCount = 0;
        const bool odd = NextRandomOdd();
        Weapon_Fire(2, -1, 100, 0, 100, 0, 215, 0, 100);
        EXPECT_EQ(Shot(0).Life, odd ? 8 : 6);
    }
    // The flame leaves within 32 heading units either side of its aim, not reduced.
    const int32_t seed = Maths_GetRandomSeed();
    const int32_t r = Maths_Random();
    Rand_SetIndex(seed, 0);
    ProjectileCount = 0;
    Weapon_Fire(4, -1, 100, 0, 100, 0, 200, 0, 100);
    EXPECT_EQ(Shot(0).Heading >> 16, 1024 + (r & 63) - 32);
    EXPECT_EQ(Shot(0).Life, 24);   // D = 100 with no extra: 12 steps
}

TEST_F(WeaponFire, AnAimTooCloseShootsAheadOfTheFirer)
{
    // 10 units west of a firer facing east: the shot goes 64 units east at the aim's height.
    Def(0) = WeaponDef{.MinRange = 0, .MaxRange = 256};
    Weapon_Fire(0, -1, 100, 0, 100, 1024, 90, 20, 100);
    const Projectile& p = Shot(0);
    EXPECT_EQ(p.Heading >> 16, (Maths_Angle(64, -10) + 1024) & 4095);   // seen from above: half the height up
    EXPECT_GT(p.VelX, 0);
    EXPECT_EQ(p.Life, 2 * (80 / 32));   // 64 + 16
    EXPECT_EQ(p.VelY, 20 * 65536 / 2 / 2);
}

TEST_F(WeaponFire, TheSamLoopsAroundAPointAboveTheMuzzle)
{
    Weapon_Fire(29, -1, 100, 0, 100, 512, 300, 0, 300);
    const Projectile& p = Shot(0);
    EXPECT_EQ(p.Life, 64);
    EXPECT_EQ(p.Heading >> 16, 512);
    EXPECT_EQ(p.VelX, 100 * 65536);
    EXPECT_EQ(p.Y, 256 * 65536);
    EXPECT_EQ(p.VelY, 128 * 65536);
    EXPECT_EQ(p.Z, 228 * 65536);
    EXPECT_EQ(p.VelZ, 228 * 65536);
}

TEST_F(WeaponFire, TypesWithoutALaunchAndAFullTableAddNothing)
{
    for (int32_t type : {18, 23, 33, 47, 48, -1, 255}) {
        EXPECT_EQ(Weapon_Fire(type, -1, 100, 0, 100, 0, 200, 0, 100), -1) << type;
        EXPECT_EQ(ProjectileCount, 0) << type;
    }
    ProjectileCount = kProjectileRows - 1;
    const int32_t seed = Maths_GetRandomSeed();
    EXPECT_EQ(Weapon_Fire(2, -1, 100, 0, 100, 0, 200, 0, 100), -1);
    EXPECT_EQ(ProjectileCount, kProjectileRows - 1);
    EXPECT_EQ(Maths_GetRandomSeed(), seed);   // not even a random number drawn
    ProjectileCount = kProjectileRows - 2;
    EXPECT_EQ(Weapon_Fire(2, -1, 100, 0, 100, 0, 200, 0, 100), kProjectileRows - 2);
}

TEST_F(WeaponFire, TheOwnerKeyNamesThePlayer)
{
    Game.PlayerNo = 3;
    const int32_t firer = Unit(1, 500, 0, 500);
    Weapon_Fire(0, Row(firer).Key, 100, 0, 100, 0, 200, 0, 100);
    EXPECT_EQ(Shot(0).OwnerPlayer, 1);
    EXPECT_EQ(Shot(0).OwnerKey, Row(firer).Key);
    // No key, a free key and a building's key count as the local player's.
    KeyKind[900] = KEY_BUILDING;
    KeyMap[900] = 0;
    for (int32_t key : {-1, 901, 900, 5000}) {
        ProjectileCount = 0;
        Weapon_Fire(0, key, 100, 0, 100, 0, 200, 0, 100);
        EXPECT_EQ(Shot(0).OwnerPlayer, 3) << key;
    }
}

TEST_F(WeaponFire, TheHomingShotPicksTheEnemyNearestTheAim)
{
    Unit(1, 400, 0, 400);
    const int32_t near = Unit(1, 300, 0, 130);
    Unit(0, 300, 0, 100);   // own side: never a target
    AddBuilding(0, 320, 96);
    BuildingTable[0].PNO = 1;
    BuildingTable[0].Key = 700;
    Weapon_Fire(6, -1, 100, 0, 100, 0, 300, 0, 100);
    EXPECT_EQ(Shot(0).TargetKey, 700);   // 20 units off beats 30
    EXPECT_EQ(Shot(0).Life, 64);
    ProjectileCount = 0;
    BuildingTable[0].X = -1;             // a removed building is no target
    Weapon_Fire(6, -1, 100, 0, 100, 0, 300, 0, 100);
    EXPECT_EQ(Shot(0).TargetKey, Row(near).Key);
    // Point blank never applies to it, even on top of an enemy.
    ProjectileCount = 0;
    EXPECT_EQ(Weapon_Fire(6, -1, 300, 0, 130, 0, 500, 0, 130), 0);
}

// ---- point blank

struct PointBlankCase {
    const char* name;
    int32_t victimPlayer;    // -1: only the firer stands there
    bool neutral;
    int32_t messagesUsed;
    bool hit;
    int32_t messages;        // hit messages the victim gets
};

TEST_F(WeaponFire, PointBlank)
{
    const PointBlankCase cases[] = {
        {"enemy", 1, false, 0, true, 1},
        {"ally", 2, false, 0, false, 0},
        {"ally, neutral weapon", 2, true, 0, true, 1},
        {"the owner, neutral weapon", -1, true, 0, false, 0},
        {"the 13th hit of the frame", 1, false, 12, true, 0},
    };
    for (const PointBlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        objecttest::ResetObjectState();
        unit_ = AddType("Unit", 8, SURFACE_LAND, objecttest::RecordingProc);
        TypeTable[static_cast<size_t>(unit_)].Damage.fill(10);
        Alliance_AddMember(0, 0);
        Alliance_AddMember(0, 2);
        Def(0).Neutral = c.neutral;
        HitMessageCount = c.messagesUsed;
        const int32_t firer = Unit(0, 100, 0, 100);
        const int32_t victim = c.victimPlayer >= 0 ? Unit(c.victimPlayer, 120, 10, 100) : -1;
        const int32_t row = Weapon_Fire(0, Row(firer).Key, 100, 0, 100, 0, 300, 0, 100);
        EXPECT_EQ(row, c.hit ? -1 : 0);
        EXPECT_EQ(ProjectileCount, c.hit ? 0 : 1);
        EXPECT_EQ(Row(firer).Health, 100);
        EXPECT_EQ(CountMessages(ObjMsg_Hit), c.messages);
        if (victim >= 0) {
            EXPECT_EQ(Row(victim).Health, c.hit ? 90 : 100);
            EXPECT_EQ(Row(victim).Hit, c.hit ? 1 : 0);
            EXPECT_EQ(Row(victim).ObjCol, c.hit ? Row(firer).Key : 0);
        }
        EXPECT_EQ(HitMessageCount, c.messagesUsed + c.messages);
    }
}

TEST_F(WeaponFire, PointBlankUnmasksTheThreeDisguisableTypes)
{
    const int32_t tank = AddType("HumanTank", 8, SURFACE_LAND, objecttest::RecordingProc);
    const int32_t victim = Unit(1, 110, 0, 100, tank);
    Weapon_Fire(0, -1, 100, 0, 100, 0, 300, 0, 100);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[0].message, ObjMsg_Hit);
    EXPECT_EQ(Received[1].message, 15);
    EXPECT_EQ(Received[1].data, 0);   // the projectile's row, still filled
    EXPECT_EQ(Row(victim).Health, 99);   // no damage table, only the unmasking point
}

TEST_F(WeaponFire, TheBlastStaysItsFrameWithNobodyInReach)
{
    Unit(1, 100, 0, 200);   // 100 units off: out of reach
    EXPECT_EQ(Weapon_Fire(7, -1, 100, 0, 100, 0, 100, 0, 100), 0);
    EXPECT_EQ(Shot(0).Life, 2);
    EXPECT_EQ(Shot(0).VelX, 0);
    const int32_t near = Unit(1, 100, 0, 120);
    EXPECT_EQ(Weapon_Fire(7, -1, 100, 0, 100, 0, 100, 0, 100), -1);
    EXPECT_EQ(ProjectileCount, 1);
    EXPECT_EQ(Row(near).Health, 90);
}

}  // namespace
