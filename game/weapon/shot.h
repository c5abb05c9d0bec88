#pragma once
// What firing and the projectile step share: the owner's row and the unit tests of a
// shot. Internal to the weapon module.

#include <cstdint>

// The object row of an owner key; -1 for none, a free key or a building's key.
int32_t Shot_OwnerRow(int32_t ownerKey);
// The RADIUS of the row's type, 0 without one.
int32_t Shot_Radius(int32_t row);
// True when the shot reaches the object: the squared distance of the integer parts
// below (radius + reach) squared.
bool Shot_Reaches(int32_t row, int32_t x, int32_t y, int32_t z, int32_t reach);
// The three types whose procedures unmask a disguised unit on message 15.
bool Shot_IsUnmaskType(int32_t row);
// The low 16 bits of a key, as the last attacker is recorded.
constexpr int16_t Shot_KeyBits(int32_t key) { return static_cast<int16_t>(static_cast<uint16_t>(key & 0xFFFF)); }
