#pragma once
// The level start loads the weapon list with the level.

#include <cstdint>

// The level start's weapon step: reads "WLIST.TXT", loads the sprites and empties the
// projectile table; 1.
int32_t Weapon_Load();
