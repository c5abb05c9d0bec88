/*
 * Defines the shared weapon table and the frame's hit message counter.
 */
#include "game/shared/weapondefs.h"

std::array<WeaponDef, kWeaponTypes> WeaponDefs;
int32_t HitMessageCount = 0;
