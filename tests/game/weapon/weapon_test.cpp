// The weapon list, and the packing of finished projectiles.

#include "game/weapon/weapon.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/gamebeg/game.h"
#include "game/weapon/projectile.h"
#include "tests/support/datafolder.h"

namespace {

class WeaponList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.emplace();
        Game = GameRecord{};
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "data");
        WeaponDefs = {};
    }
    void TearDown() override { folder.reset(); }
    void Level(const std::string& text) { folder->Put("data/config/WLIST.TXT", text); }
    std::optional<test::DataFolder> folder;
};

TEST_F(WeaponList, EntriesKeepWhatTheNextLevelLeavesOut)
{
    // A lower-case word is no key; past an entry outside the table nothing is set.
    Level("Range 1 2\nWeapon 5\nSound 11\nweapon 6\nRange 32 256\nSound 17\nRadius 40\nAirbourne\nNeutral\n"
          "Weapon 60\nRange 7 7\nSound 3\nWeapon5\nRadius 1\n");
    EXPECT_EQ(Weapon_Load(), 1);
    EXPECT_EQ(WeaponDefs[0].MinRange, 1);   // before the first Weapon line
    EXPECT_EQ(WeaponDefs[0].MaxRange, 2);
    const WeaponDef five = WeaponDefs[5];
    EXPECT_EQ(five.MinRange, 32);
    EXPECT_EQ(five.MaxRange, 256);
    EXPECT_EQ(five.Sound, 17);
    EXPECT_EQ(five.Radius, 40);
    EXPECT_EQ(five.Airbourne, 1);
    EXPECT_EQ(five.Neutral, 1);
    EXPECT_EQ(WeaponDefs[6].MaxRange, 0);

    Level("Weapon 5\nRange 10\n");
    Weapon_Load();
    EXPECT_EQ(WeaponDefs[5].MaxRange, 256);   // a Range line short of a number changes nothing
    EXPECT_EQ(WeaponDefs[5].Sound, 17);
    EXPECT_EQ(WeaponDefs[5].Airbourne, 0);    // a Weapon line clears the flags
    EXPECT_EQ(WeaponDefs[5].Neutral, 0);
}

TEST_F(WeaponList, AMissingListChangesNothingButTheLevelStillStartsEmpty)
{
    WeaponDefs[3].MaxRange = 99;
    ProjectileCount = 12;
    EXPECT_EQ(Weapon_Load(), 1);
    EXPECT_EQ(WeaponDefs[3].MaxRange, 99);
    EXPECT_EQ(ProjectileCount, 0);
}

TEST(Projectiles, PackingForOnePlayerKeepsTheShotsOfOthers)
{
    ProjectileCount = 4;
    for (int16_t i = 0; i < 4; ++i) {
        ProjectileTable[static_cast<size_t>(i)] = Projectile{};
        ProjectileTable[static_cast<size_t>(i)].OwnerPlayer = static_cast<uint8_t>(i % 2);
        ProjectileTable[static_cast<size_t>(i)].OwnerKey = i;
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

}  // namespace
