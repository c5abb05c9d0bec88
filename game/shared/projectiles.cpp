/*
 * Defines the shot table and its count, which starts with no row in use.
 */
#include "game/shared/projectiles.h"

std::array<Projectile, kProjectileRows> ProjectileTable;
int32_t ProjectileCount = 0;
