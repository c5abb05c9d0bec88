#pragma once
// The per-tick step of buildings: demolition, production and events, construction,
// animation, radar rings, the silicon economy, the alien power plant's services,
// helipads and the visible consequences of damage; weapon hits and repairs.

#include <cstdint>

#include "game/shared/buildingrun.h"

// The row whose damage is being applied, so damage passed on through CHILD links does
// not come back to it; -1 none.
extern int32_t DamageGuard;
// The voice of the last repair sample, -1 none.
extern int32_t RepairSound;

// A hit by weapon number weapon (taken modulo 48).
void Building_Damage(int32_t row, int32_t weapon);
// One repair step of the building and of the buildings linked to it.
void Building_Repair(int32_t key);
void Building_FullRepair(int32_t row);

// The damage level that selects the pictures: 0 sound .. 3 wrecked.
int32_t Building_DamageLevel(int32_t health);

// A silo's gauge takes its next bit.
void Building_AddSiliconLevel(int32_t key);
// Ticks between two silicon loads of a mine: 10..150, shorter on a rich field and near
// a silo and an alien power plant.
int32_t Building_MinePeriod(int32_t field, int32_t siloDistance2, int32_t plantDistance2);
// One service step of the alien power plant for a unit.
void Building_RechargeGlider(int32_t unit);
void Building_RechargeTank(int32_t unit);
void Building_RechargeMineLayer(int32_t unit);
// The pad is free again.
void Building_ReleasePad(int32_t row);
// 1 when the side has no other working type-9 building.
int32_t Building_IsLastType9(int32_t row, int32_t side);
// count effects on a circle around (x, z), owned by the building.
void Building_EffectRing(int32_t x, int32_t z, int32_t radius, int32_t row, int32_t effectType, int32_t count);
