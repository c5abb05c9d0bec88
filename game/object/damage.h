#pragma once
// Damage and destruction of objects. Damage values come from the type's 48-byte damage
// table, indexed by the weapon index modulo 48; death is the type procedure's business.

#include <cstdint>

// The type's damage for the weapon, 0 for a row not in use.
int32_t Object_DamageFor(int32_t row, int32_t weapon);
// A direct hit: the damage, halved while a shield is up; Health stops at 0. No message.
void Object_Damage(int32_t row, int32_t weapon);
// A blast at (x, y, z), whole units: nothing while a shield is up, else part of the
// damage, less the farther the blast. No message.
void Object_SplashDamage(int32_t row, int32_t weapon, int32_t x, int32_t y, int32_t z);
// A hit no shield softens, then the hit message; only for a type with a procedure.
void Object_HitByWeapon(int32_t row, int32_t weapon);
// Destroys the object at once through its hit message; the procedure's answer, 0
// without a procedure.
int32_t Object_Destroy(int32_t row);
void Object_DestroyPlayer(int32_t player);
void Object_ChangePlayer(int32_t oldPlayer, int32_t newPlayer);
