#pragma once
// Questions the AI handlers share about the world (can a unit take this step, where is
// a reachable spot near a point, which enemy is nearest, can a point be seen, who joins
// a fight), and the rule of what happens when a unit touches another object.

#include <cstdint>

#include "game/shared/freespot.h"
#include "game/shared/unittouch.h"

// Where a unit would stand after a step of (dx, dy, dz), 16.16: -2 closed terrain, the
// row of the first object in the way, or -1 free.
int32_t Object_CheckStep(int32_t row, int32_t dx, int32_t dy, int32_t dz);

// Object_FindFreeSpot's arms: steps out and their length.
constexpr int32_t kFreeSpotSteps = 8;
constexpr int32_t kFreeSpotStep = 16;

// Every PATROL unit of the caller's player within twice its own RADAR of the caller
// takes key as its target and drops its route (the caller too, when it patrols).
void Object_CallPatrolHelp(int32_t row, int32_t key);

// Key of the nearest enemy (squared 2-D distance, earlier row on a tie): mode 0
// objects, 1 buildings, -1 either (a random bit picks which kind is searched first, the
// other when it has none); -1 when none, or for another mode.
int32_t Object_NearestEnemyKey(int32_t row, int32_t mode);

// 1 when the line from (x1, z1) to (x2, z2), whole units, sampled about every 4 units
// from the start (the end itself is not sampled), crosses only ground foot units can
// cross and, with buildings 1, no building; 0 when blocked or an end is off the map.
int32_t AI_LineOfSight(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t buildings);

// Every sentry within radius of (x, z) gets its alert count.
void AI_SentryAlert(int32_t x, int32_t z, int32_t radius);
constexpr int32_t kSentryAlert = 80;

// Sounds of a tank picking up fuel and ammunition.
constexpr int32_t kSampleFuelPickUp = 81;
constexpr int32_t kSampleAmmoPickUp = 82;
