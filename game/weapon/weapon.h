#pragma once
// Weapon types: ranges, sound, splash radius and flags of each of the 48 entries, read
// from WLIST.TXT at every level start.

#include <array>
#include <cstdint>

constexpr int32_t kWeaponTypes = 48;

struct WeaponDef {
    int32_t MinRange = 0;
    int32_t MaxRange = 0;
    int32_t Sound = 0;
    int32_t Radius = 0;        // splash radius, 0 none
    int32_t Airbourne = 0;     // flies over closed terrain
    int32_t Neutral = 0;       // hits every player's units
};

// Zero at program start and never cleared as a whole: entries the file leaves out keep
// the values of the previous level.
extern std::array<WeaponDef, kWeaponTypes> WeaponDefs;

// Reads the named list from the data folder's config directory; 0 in every case.
int32_t Weapon_ReadList(const char* fileName);
// The level start's weapon step: reads "WLIST.TXT" and empties the projectile table.
int32_t Weapon_Load();
