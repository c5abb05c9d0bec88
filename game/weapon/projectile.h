#pragma once
// Shots in flight: one row of ProjectileTable each, the used rows packed at the front,
// oldest first. A row whose Life has run out stays until the object module's
// compaction packs the table.

#include <array>
#include <cstdint>
#include <span>

constexpr int32_t kProjectileRows = 400;   // creation keeps at most 399 in use
constexpr int32_t kProjectileWireSize = 48;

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

// One row in its 48-byte wire form (little-endian, fields at their fixed offsets).
void Projectile_WriteWire(const Projectile& p, std::span<uint8_t, kProjectileWireSize> out);
void Projectile_ReadWire(std::span<const uint8_t, kProjectileWireSize> in, Projectile& p);

// The row, or null outside the used rows.
Projectile* Projectile_Row(int32_t row);

// Whole units per half step of type 1 by Age (at most 9); speed of types 4 and 11 in
// steps of 2 units by Age / 4 (at most 9).
extern const std::array<int32_t, 10> ShellSpeedTable;
extern const std::array<int32_t, 10> FlameSpeedTable;

// Drops the finished rows of the player (-1 all); rows of other players stay.
void Projectile_Compact(int32_t player);

// The frame's projectile step: two half steps over the table, moving, hitting and
// finishing the shots of the player (-1 every player).
void Projectile_Update(int32_t player);

// ---- drawing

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

// One step of drawing a shot: a shade level, or a rotated or scaled sprite.
enum class ShotDrawKind : uint8_t { Shade, Rotated, Scaled };
struct ShotDrawOp {
    ShotDrawKind Kind = ShotDrawKind::Shade;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Angle = 0;         // rotated only
    int32_t Scale = 0;         // percent
    int32_t Sprite = -1;
    uint32_t Mode = 0;
    int32_t Shade = 0;         // Shade only
    bool operator==(const ShotDrawOp&) const = default;
};
constexpr int32_t kShotDrawOps = 6;

// The steps that draw the row's shot, by its weapon type; their count (0 for a type
// that is not drawn or a row not in use).
int32_t Projectile_PlanDraw(int32_t row, const ShotView& view, std::span<ShotDrawOp, kShotDrawOps> out);
// Draws the row's shot into the current portal.
void Projectile_DrawShot(int32_t row, const ShotView& view);
