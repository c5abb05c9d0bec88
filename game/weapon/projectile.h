#pragma once
// Shots in flight: one row of ProjectileTable each, the used rows packed at the front,
// oldest first. A row whose Life has run out stays until the object module's
// compaction packs the table.

#include <array>
#include <cstdint>
#include <span>

#include "game/shared/projectiles.h"
#include "game/shared/projectilestep.h"

constexpr int32_t kProjectileWireSize = 48;

// One row in its 48-byte wire form (little-endian, fields at their fixed offsets).
void Projectile_WriteWire(const Projectile& p, std::span<uint8_t, kProjectileWireSize> out);
void Projectile_ReadWire(std::span<const uint8_t, kProjectileWireSize> in, Projectile& p);

// The row, or null outside the used rows.
Projectile* Projectile_Row(int32_t row);

// Whole units per half step of type 1 by Age (at most 9); speed of types 4 and 11 in
// steps of 2 units by Age / 4 (at most 9).
extern const std::array<int32_t, 10> ShellSpeedTable;
extern const std::array<int32_t, 10> FlameSpeedTable;

// ---- drawing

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

// Fill the projectile step's and the shot drawing's slots; Weapon_ProvideCalls calls
// them.
void Projectile_ProvideCalls();
void Projectile_ProvideDrawCalls();
