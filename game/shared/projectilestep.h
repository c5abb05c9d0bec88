#pragma once
// What the objects' frame asks of the projectiles: pack the table, move the shots,
// draw one.

#include <cstdint>

#include "game/shared/projectiles.h"

// Drops the finished rows of the player (-1 all); rows of other players stay.
void Projectile_Compact(int32_t player);

// The frame's projectile step: two half steps over the table, moving, hitting and
// finishing the shots of the player (-1 every player).
void Projectile_Update(int32_t player);

// Draws the row's shot into the current portal.
void Projectile_DrawShot(int32_t row, const ShotView& view);
