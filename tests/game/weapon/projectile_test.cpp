// Projectiles in flight: the wire record, motion, hits, closed ground, finishing and
// splash, and the drawing of each type.

#include <gtest/gtest.h>

#include <vector>

#include "engine/maths/sintable.h"
#include "game/terain/cloud.h"
#include "tests/game/weapon/weapontest.h"

namespace {

using objecttest::CountMessages;
using objecttest::Received;

TEST(ProjectileWire, FieldsSitAtTheirOffsets)
{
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
    Projectile back;
    Projectile_ReadWire(wire, back);
    std::array<uint8_t, kProjectileWireSize> again{};
    Projectile_WriteWire(back, again);
    EXPECT_EQ(wire, again);
    EXPECT_EQ(back.Life, -3);
    EXPECT_EQ(back.TargetKey, 1023);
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
