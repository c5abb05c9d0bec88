#pragma once
// What the objects' frame asks of the projectiles: pack the table, move the shots,
// draw one.

#include <cstdint>

#include "game/shared/projectiles.h"
#include "game/shared/seam.h"

// Filled by Weapon_ProvideCalls.
struct ProjectileStepCalls {
    void (*compact)(int32_t player) = nullptr;
    void (*update)(int32_t player) = nullptr;
    void (*drawShot)(int32_t row, const ShotView& view) = nullptr;
};
extern ProjectileStepCalls ProjectileStep;

// Drops the finished rows of the player (-1 all); rows of other players stay.
inline void Projectile_Compact(int32_t player)
{
    Seam_Call(ProjectileStep.compact, "Projectile_Compact")(player);
}

// The frame's projectile step: two half steps over the table, moving, hitting and
// finishing the shots of the player (-1 every player).
inline void Projectile_Update(int32_t player)
{
    Seam_Call(ProjectileStep.update, "Projectile_Update")(player);
}

// Draws the row's shot into the current portal.
inline void Projectile_DrawShot(int32_t row, const ShotView& view)
{
    Seam_Call(ProjectileStep.drawShot, "Projectile_DrawShot")(row, view);
}
