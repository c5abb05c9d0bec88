#pragma once
// Shots in flight: one row of ProjectileTable each, the used rows packed at the front,
// oldest first. A row whose Life has run out stays until the object module's
// compaction packs the table. Routes dodge them and the draw list shows them.

#include <array>
#include <cstdint>

constexpr int32_t kProjectileRows = 400;   // creation keeps at most 399 in use

// One projectile; the fields keep the order and widths of its 48-byte network record.
struct Projectile {
    int32_t X = 0;             // 16.16
    int32_t Y = 0;             // 16.16 height above the ground
    int32_t Z = 0;
    int32_t Heading = 0;       // 12-bit heading << 16, not reduced to one turn
    int32_t VelX = 0;          // 16.16 per half step (type 29: centre X)
    int32_t VelY = 0;          // (type 3: arc height in whole units; 12, 27: the height)
    int32_t VelZ = 0;          // (type 29: centre Z)
    int32_t Unused28 = 0;
    uint8_t WeaponType = 0;
    uint8_t DrawLayer = 1;
    uint8_t OwnerPlayer = 0;
    uint8_t Unused35 = 0;
    int32_t OwnerKey = -1;
    int16_t Life = 0;          // half steps left; finished at 0 or below
    int16_t Age = 0;           // half steps done; types 8 and 10: height band 0..2
    int32_t TargetKey = -1;    // homing target of type 6, -1 none
};

extern std::array<Projectile, kProjectileRows> ProjectileTable;
extern int32_t ProjectileCount;

// Where the draw list puts a projectile: its screen point (drawn higher by half its
// height), its shadow point on the ground, the angle 0..4095, scale in percent and zoom.
struct ShotView {
    int32_t ScreenX = 0;
    int32_t ScreenY = 0;
    int32_t ShadowX = 0;
    int32_t ShadowY = 0;
    int32_t Angle = 0;
    int32_t Scale = 100;
    int32_t Zoom = 0;
};
