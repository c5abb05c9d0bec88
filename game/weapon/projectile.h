#pragma once
// Shots in flight: one row of ProjectileTable each, the used rows packed at the front,
// oldest first. A row whose Life has run out stays until the object module's
// compaction packs the table.

#include <array>
#include <cstdint>

constexpr int32_t kProjectileRows = 400;   // creation keeps at most 399 in use

// One projectile; the fields keep the order and widths of its 48-byte network record.
struct Projectile {
    int32_t X = 0;             // 16.16
    int32_t Y = 0;
    int32_t Z = 0;
    int32_t Heading = 0;       // 12-bit heading << 16, not reduced to one turn
    int32_t VelX = 0;
    int32_t VelY = 0;
    int32_t VelZ = 0;
    int32_t Unused28 = 0;
    uint8_t WeaponType = 0;
    uint8_t DrawLayer = 1;
    uint8_t OwnerPlayer = 0;
    uint8_t Unused35 = 0;
    int32_t OwnerKey = -1;
    int16_t Life = 0;          // half steps left; finished at 0 or below
    int16_t Age = 0;
    int32_t TargetKey = -1;
};

extern std::array<Projectile, kProjectileRows> ProjectileTable;
extern int32_t ProjectileCount;

// Drops the finished rows of the player (-1 all); rows of other players stay.
void Projectile_Compact(int32_t player);
