#pragma once
// Giving a unit somewhere to go: the group centre of the local player's move order and
// the operations that set a unit's current leg.

#include <cstdint>

#include "game/shared/groupcentre.h"
#include "game/shared/routeorders.h"

// Measures the selected land units for the move order being given.
void Route_FindGroupCentre();

// 1 when a ground unit may head for (x, z) from where it stands, else 0.
int32_t Route_CanReach(int32_t row, int32_t x, int32_t z);
// A straight leg to (x, z) for an aircraft, reserving the spot: 0, or -1 when it is
// refused.
int32_t Route_ReserveAirSpot(int32_t row, int32_t x, int32_t y, int32_t z);
// The straight leg alone, without tests or reservation; 0.
int32_t Route_SetDirect(int32_t row, int32_t x, int32_t z);
// Makes the cell of (x, z) the end of the current leg, keeping the interrupted end in
// the unit's route slot for Route_NextLeg (y and heading are not read).
void Route_Detour(int32_t row, int32_t x, int32_t y, int32_t z, int32_t heading);
// Moves an eligible unit out of the way of the projectile in that row.
void Route_DodgeProjectile(int32_t row, int32_t projectileRow);
// Could the unit stand at (x, y, z)? -2 the terrain (the square of its RADIUS for the
// area probe, the point for the spot probe) is closed for moveClass, else the row of
// the first object (alien, then human, then neutral) in the way, else -1.
int32_t Route_ProbeArea(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass);
int32_t Route_ProbeSpot(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass);
// 1 when the point is open and nothing overlaps the unit placed there, else 0.
int32_t Route_SpotIsFree(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass);
// The unit-length perpendicular of (dx, dz) in 16.16.
void Route_Perpendicular(int32_t dx, int32_t dz, int32_t* outX, int32_t* outZ);

// Fills the destination setter's slot; Route_ProvideCalls calls it.
void Route_ProvideDestinationCalls();
