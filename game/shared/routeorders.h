#pragma once
// What the object table and the selection's orders ask of the route module: reset the
// route tables, drop a unit's route, send it somewhere, queue a waypoint.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Route_ProvideCalls.
struct RouteOrdersCalls {
    void (*init)() = nullptr;
    void (*clear)(int32_t row) = nullptr;
    void (*queueWaypoint)(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused) = nullptr;
    void (*setDestination)(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused) = nullptr;
};
extern RouteOrdersCalls RouteOrders;

// Resets every table.
inline void Route_Init()
{
    Seam_Call(RouteOrders.init, "Route_Init")();
}
// Drops the unit's whole route: waypoints, pending slot, route flag and path job.
inline void Route_Clear(int32_t row)
{
    Seam_Call(RouteOrders.clear, "Route_Clear")(row);
}
// Gives the unit a further destination (whole units; y and the last value are not
// read): queued while a route runs, else the current leg. Points in another region or
// on ground the unit cannot enter are ignored; a seventh waypoint is dropped.
inline void Route_QueueWaypoint(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused)
{
    Seam_Call(RouteOrders.queueWaypoint, "Route_QueueWaypoint")(row, x, y, z, unused);
}
// Clears the unit's route and sends it toward (x, z), whole units (y and the last value
// are not read). A ground unit of the local player keeps its offset from the group
// centre while a move order is given; an aircraft reserves a free spot at or around the
// point. A unit that cannot get there is left without a route.
inline void Route_SetDestination(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused)
{
    Seam_Call(RouteOrders.setDestination, "Route_SetDestination")(row, x, y, z, unused);
}
