#pragma once
// Giving a unit somewhere to go: the group centre of the local player's move order and
// the operations that set a unit's current leg.

#include <cstdint>

struct GroupCentreRecord {
    int32_t Count = 0;                 // land units counted; 0: no group offsets
    int32_t CentreX = 0, CentreZ = 0;
    int32_t ExtentX = 32, ExtentZ = 32;
};
extern GroupCentreRecord GroupCentre;

// Clears the unit's route and sends it toward (x, z), whole units (y and the last value
// are not read). A ground unit of the local player keeps its offset from the group
// centre while a move order is given; an aircraft reserves a free spot at or around the
// point. A unit that cannot get there is left without a route.
void Route_SetDestination(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused);
// 1 when a ground unit may head for (x, z) from where it stands, else 0.
int32_t Route_CanReach(int32_t row, int32_t x, int32_t z);
// A straight leg to (x, z) for an aircraft, reserving the spot: 0, or -1 when it is
// refused.
int32_t Route_ReserveAirSpot(int32_t row, int32_t x, int32_t y, int32_t z);
// The straight leg alone, without tests or reservation; 0.
int32_t Route_SetDirect(int32_t row, int32_t x, int32_t z);
