#pragma once
// Weapon types: ranges, sound, splash radius and flags of each of the 48 entries, read
// from WLIST.TXT at every level start; the projectile sprites; and firing, the one way
// a projectile comes into being.

#include <array>
#include <cstdint>

#include "game/shared/weapondefs.h"
#include "game/shared/weaponload.h"

constexpr int32_t kWeaponTypesUsed = 33;   // the game fires types 0..32

// The entry of a type, or null outside 0..47.
const WeaponDef* Weapon_Def(int32_t type);

// Sprite handles of the projectile graphics, -1 until loaded.
struct WeaponSpriteSet {
    int32_t Bullet = -1;
    int32_t Rock = -1;
    int32_t Rocket = -1;
    std::array<int32_t, 2> OrangeShot{-1, -1};
    std::array<int32_t, 3> PulseShot{-1, -1, -1};
    int32_t LaserBeam = -1;
    std::array<int32_t, 3> BigShot{-1, -1, -1};
    std::array<int32_t, 3> GrenadeBomb{-1, -1, -1};   // loaded, never drawn
    int32_t CloudBomb = -1;
    std::array<int32_t, 3> Bomb{-1, -1, -1};          // top, middle, bottom
    std::array<int32_t, 3> HarrierBomb{-1, -1, -1};
    std::array<int32_t, 5> Mine{-1, -1, -1, -1, -1};
    std::array<int32_t, 3> SamShot{-1, -1, -1};
    std::array<int32_t, 10> Flame{};
};
extern WeaponSpriteSet WeaponSprites;

// The sprite files in load order, before the ten flame frames.
constexpr int32_t kWeaponSpriteFiles = 30;
constexpr std::array<const char*, kWeaponSpriteFiles> WeaponSpriteFiles = {
    "gfx\\weapons\\human\\bullet",
    "gfx\\weapons\\human\\rock0001",
    "gfx\\weapons\\human\\rocket",
    "gfx\\weapons\\alien\\oranshot",
    "gfx\\weapons\\alien\\oransho2",
    "gfx\\weapons\\alien\\pulshot1",
    "gfx\\weapons\\alien\\pulshot2",
    "gfx\\weapons\\alien\\pulshot3",
    "gfx\\weapons\\alien\\lazabeem",
    "gfx\\weapons\\alien\\abigsht1",
    "gfx\\weapons\\alien\\abigsht2",
    "gfx\\weapons\\alien\\abigsht3",
    "gfx\\weapons\\alien\\grenbom1",
    "gfx\\weapons\\alien\\grenbom2",
    "gfx\\weapons\\alien\\grenbom3",
    "gfx\\weapons\\alien\\greenbom",
    "gfx\\weapons\\human\\mbmt0000",
    "gfx\\weapons\\human\\mbmm0000",
    "gfx\\weapons\\human\\mbmb0000",
    "gfx\\weapons\\human\\harrier\\mpar0000",
    "gfx\\weapons\\human\\harrier\\mpa20000",
    "gfx\\weapons\\human\\harrier\\mpa30000",
    "gfx\\weapons\\alien\\mine1",
    "gfx\\weapons\\alien\\mine2",
    "gfx\\weapons\\alien\\mine3",
    "gfx\\weapons\\alien\\mine2",
    "gfx\\weapons\\alien\\mine1",
    "gfx\\weapons\\alien\\samshot1",
    "gfx\\weapons\\alien\\samshot2",
    "gfx\\weapons\\alien\\samshot3",
};
constexpr const char* kWeaponFlameFormat = "gfx\\weapons\\human\\flamethr\\flam%04d";   // frames 1..10
constexpr int32_t kWeaponFlameFrames = 10;

// Reads the named list from the data folder's config directory; 0 in every case.
int32_t Weapon_ReadList(const char* fileName);

// Fires a weapon of the type for the object of ownerKey (-1 none) from the muzzle point
// (x, y, z), whole units, y the height, toward the aim point; heading is the firer's.
// The new projectile's row; -1 when the table is full, when the shot hit at point blank
// (dealt and gone), or when the type has no launch.
int32_t Weapon_Fire(int32_t type, int32_t ownerKey, int32_t x, int32_t y, int32_t z, int32_t heading,
                    int32_t targetX, int32_t targetY, int32_t targetZ);

// Fills the slots through which the object module loads the weapons and steps and draws
// the projectiles.
void Weapon_ProvideCalls();
