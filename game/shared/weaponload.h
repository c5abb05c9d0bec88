#pragma once
// The level start loads the weapon list with the level.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Weapon_ProvideCalls.
struct WeaponLoadCalls {
    int32_t (*load)() = nullptr;
};
extern WeaponLoadCalls WeaponLoad;

// The level start's weapon step: reads "WLIST.TXT", loads the sprites and empties the
// projectile table; 1.
inline int32_t Weapon_Load()
{
    return Seam_Call(WeaponLoad.load, "Weapon_Load")();
}
