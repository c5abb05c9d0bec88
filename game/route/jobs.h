#pragma once
// The route state of the units: the path jobs of the route search, the leg a detour
// interrupted, the spots aircraft have reserved, and the operations that clear a unit's
// route and queue its waypoints. A unit's current leg lives in its Object record.

#include <array>
#include <cstdint>

#include "game/shared/routeorders.h"

constexpr int32_t kRouteJobs = 256;
constexpr int32_t kRouteJobPoints = 128;
constexpr int32_t kRouteSlots = 1024;        // one per key
constexpr int32_t kAirRouteCacheSize = 40;

struct RouteJob {
    std::array<int32_t, kRouteJobPoints> X{};   // whole units; 0 nearest the destination
    std::array<int32_t, kRouteJobPoints> Z{};
    int32_t Length = 0;
    int32_t Steps = 0;
    int32_t FromX = 0, FromZ = 0, ToX = 0, ToZ = 0;
    int32_t InUse = 0;
    int32_t Owner = -1;                        // key of the unit that asked, -1 never used
};

struct RouteSlotRecord {
    int32_t X = -1;                            // cells; (-1, -1) empty
    int32_t Z = -1;
};

struct AirRouteEntry {
    int32_t X = -1;                            // whole units; -1 a free entry
    int32_t Z = -1;
    int32_t Key = -1;
};

extern std::array<RouteJob, kRouteJobs> RouteJobs;
extern std::array<RouteSlotRecord, kRouteSlots> RouteSlot;
extern std::array<AirRouteEntry, kAirRouteCacheSize> AirRouteCache;
extern int32_t MaxPathLength;
// Path searches started this tick; the script step resets it before the units move.
extern int32_t RouteSearchCount;

struct Object;
// Frees the unit's path job, if it holds one: the next step searches afresh.
void Route_DropJob(Object& o);
// The current leg is over: the detour's interrupted end, else the next waypoint (a
// list that revisits a point cycles for ever), else the route ends. The path job goes.
void Route_NextLeg(int32_t row);
// Reserves the pad building of that key for the aircraft and sends it there: -1 when
// the key names no building, else Route_ReserveAirSpot's answer.
int32_t Route_GoToBuilding(int32_t row, int32_t buildingKey);
// Sends an aircraft home: a free helipad of its player, else that player's first
// helipad without landing, else it holds its position. 1.
int32_t Route_ReturnToBase(int32_t row);
// Heading of a vector, 0 toward decreasing z, 1024 toward increasing x.
int32_t Route_Heading(int32_t dx, int32_t dz);

// Fills the slots through which the object table and the terrain reach the routes: the
// route orders and the region maps.
void Route_ProvideCalls();
