/*
 * Holds the load callback that Weapon_Load calls at level start.
 */
#include "game/shared/weaponload.h"

WeaponLoadCalls WeaponLoad;
