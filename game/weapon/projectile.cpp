#include "game/weapon/projectile.h"

#include <cstddef>

std::array<Projectile, kProjectileRows> ProjectileTable;
int32_t ProjectileCount = 0;

void Projectile_Compact(int32_t player)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < ProjectileCount; ++i) {
        const Projectile& p = ProjectileTable[static_cast<size_t>(i)];
        if (p.Life <= 0 && (player == -1 || p.OwnerPlayer == player))
            continue;
        if (kept != i)
            ProjectileTable[static_cast<size_t>(kept)] = p;
        ++kept;
    }
    ProjectileCount = kept;
}
