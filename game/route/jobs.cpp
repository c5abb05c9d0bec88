/*
 * Keeps each unit's route state and moves a unit from one leg to the next. A queued waypoint opens
 * a route at once when the unit's g is not 1, otherwise it waits in WayX and WayZ. When a leg
 * ends, Route_NextLeg takes the interrupted end from RouteSlot, then the first waypoint, and with
 * neither sets g to 0; it then drops the path job, because that path led to the old end. Waypoints
 * are cells for all units, but aircraft legs are whole units, so the two forms are converted here.
 * The functions for clearing and queueing are reached through RouteOrders, which
 * Route_ProvideCalls fills.
 */
#include "game/route/jobs.h"

#include "engine/maths/maths.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/buildingquery.h"
#include "game/route/destination.h"
#include "game/route/region.h"
#include "game/shared/costquery.h"
#include "game/terain/grids.h"

std::array<RouteJob, kRouteJobs> RouteJobs;
// Indexed by the unit's key, not its row, so Object_IsKey has to pass before an access.
std::array<RouteSlotRecord, kRouteSlots> RouteSlot;
std::array<AirRouteEntry, kAirRouteCacheSize> AirRouteCache;
int32_t MaxPathLength = 0;
int32_t RouteSearchCount = 0;

namespace {

bool WaypointUsed(const Object& o, int32_t i)
{
    const auto w = static_cast<size_t>(i);
    return o.WayX[w] != -1 && o.WayZ[w] != -1;
}

// A list that visits a point twice, or comes back to the current end, is a patrol.
bool WaypointsRepeat(const Object& o, int32_t endX, int32_t endZ)
{
    for (int32_t i = 0; i < kObjectWaypoints; ++i)
        if (WaypointUsed(o, i) && o.WayX[static_cast<size_t>(i)] == endX && o.WayZ[static_cast<size_t>(i)] == endZ)
            return true;
    // The outer loop can stop one short because the inner one covers all entries, so a pair with
    // the last entry is met from its other side. Entry i needs no test of its own: a -1 in either
    // coordinate cannot equal a used entry.
    for (int32_t i = 0; i < kObjectWaypoints - 1; ++i) {
        for (int32_t j = 0; j < kObjectWaypoints; ++j) {
            if (j == i || !WaypointUsed(o, j))
                continue;
            const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
            if (o.WayX[a] == o.WayX[b] && o.WayZ[a] == o.WayZ[b])
                return true;
        }
    }
    return false;
}

// The scale turns leg coordinates into whole units: 32 for legs in cells, 1 for aircraft legs. A
// leg of 3 by 4 cells has a root of 5 and so a RouteDistance of 160.
void SetLegMeasure(Object& o, int32_t scale)
{
    const int32_t dx = o.EndX - o.StartX, dz = o.EndZ - o.StartZ;
    const int32_t sq = dx * dx + dz * dz;
    // The clamp keeps a leg that ends where it starts from having distance 0.
    o.RouteDistance = scale * Maths_IntSqrt(sq > 1 ? sq : 1);
    o.RouteAng = static_cast<int32_t>(static_cast<uint32_t>(Route_Heading(32 * dx, 32 * dz)) << 16);
}

// Aircraft legs run in whole units from where the aircraft is to the centre of the
// waypoint cell, like the straight legs of the air spots.
void StartAirLegToCell(Object& o, int32_t cellX, int32_t cellZ)
{
    o.StartX = static_cast<int16_t>(o.X >> 16);
    o.StartZ = static_cast<int16_t>(o.Z >> 16);
    o.EndX = static_cast<int16_t>(cellX * 32 + 16);
    o.EndZ = static_cast<int16_t>(cellZ * 32 + 16);
    SetLegMeasure(o, 1);
}

void InitRoutes()
{
    for (RouteJob& j : RouteJobs) {
        j.InUse = 0;
        j.Owner = -1;
    }
    RouteSlot.fill(RouteSlotRecord{});
    AirRouteCache.fill(AirRouteEntry{});
    MaxPathLength = 0;
}

}  // namespace

// Adds a quarter turn on a circle of 4096 steps and wraps: an angle of 3584 becomes 4608, which
// the mask brings to 512.
int32_t Route_Heading(int32_t dx, int32_t dz) { return (Maths_Angle(dx, dz) + 1024) & 4095; }

void Route_DropJob(Object& o)
{
    // The range test lets a unit without a job pass through here, so callers need not check Route
    // first.
    if (o.Route >= 0 && o.Route < kRouteJobs)
        RouteJobs[static_cast<size_t>(o.Route)].InUse = 0;
    o.Route = -1;
}

namespace {

void ClearRoute(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    o->WayX.fill(-1);
    o->WayZ.fill(-1);
    if (Object_IsKey(o->Key))
        RouteSlot[static_cast<size_t>(o->Key)] = RouteSlotRecord{};
    o->g = 0;
    Route_DropJob(*o);
}

void QueueRouteWaypoint(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused)
{
    (void)y;
    (void)unused;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return;
    const int32_t cellX = (o->X >> 16) >> 5, cellZ = (o->Z >> 16) >> 5;
    const int32_t toX = x >> 5, toZ = z >> 5;
    // The link is tested from the cell the unit is in now, even if the point will queue behind
    // others. A refused point leaves the existing route as it was.
    if (!Route_SameRegion(cellX, cellZ, toX, toZ, t->RADIUS, t->SURFACE))
        return;
    if (t->SURFACE != SURFACE_AIR && !Terrain_CanEnter(x, z, 0, t->SURFACE))
        return;
    // With a leg under way the point takes the first free entry; when the list is full the request
    // is dropped.
    if (o->g == 1) {
        for (int32_t i = 0; i < kObjectWaypoints; ++i) {
            const auto w = static_cast<size_t>(i);
            if (o->WayX[w] == -1 && o->WayZ[w] == -1) {
                o->WayX[w] = static_cast<int16_t>(toX);
                o->WayZ[w] = static_cast<int16_t>(toZ);
                return;
            }
        }
        return;
    }
    o->StartX = static_cast<int16_t>(cellX);
    o->StartZ = static_cast<int16_t>(cellZ);
    o->EndX = static_cast<int16_t>(toX);
    o->EndZ = static_cast<int16_t>(toZ);
    // Route_NextLeg judges the list by entry 0, so emptying it makes the route end after this leg
    // unless more points are queued.
    o->WayX[0] = -1;
    o->WayZ[0] = -1;
    o->g = 1;
    o->Route = -1;
    // Overwrites the cell coordinates stored just above with whole units.
    if (t->SURFACE == SURFACE_AIR)
        StartAirLegToCell(*o, toX, toZ);
}

}  // namespace


void Route_NextLeg(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    const ObjectType* t = Object_TypeOf(row);
    const bool air = t && t->SURFACE == SURFACE_AIR;
    RouteSlotRecord* slot = Object_IsKey(o->Key) ? &RouteSlot[static_cast<size_t>(o->Key)] : nullptr;
    if (slot && slot->X != -1 && slot->Z != -1) {
        // The detour's end becomes the new start, and the slot is emptied so that the interrupted
        // end is taken up only once.
        o->StartX = o->EndX;
        o->StartZ = o->EndZ;
        o->EndX = static_cast<int16_t>(slot->X);
        o->EndZ = static_cast<int16_t>(slot->Z);
        *slot = RouteSlotRecord{};
        SetLegMeasure(*o, 32);
    } else if (!WaypointUsed(*o, 0)) {
        o->g = 0;
    } else {
        // An aircraft's end is in whole units; its waypoints, like everyone's, are cells.
        const int16_t oldX = air ? static_cast<int16_t>(o->EndX >> 5) : o->EndX;
        const int16_t oldZ = air ? static_cast<int16_t>(o->EndZ >> 5) : o->EndZ;
        // Must run before the shift below, while entry 0 is still in the list. With end A and list
        // B, A the end is found again, so B becomes the next end and A is appended, leaving A, A.
        const bool repeats = WaypointsRepeat(*o, oldX, oldZ);
        const int16_t nextX = o->WayX[0], nextZ = o->WayZ[0];
        for (size_t i = 0; i + 1 < o->WayX.size(); ++i) {
            o->WayX[i] = o->WayX[i + 1];
            o->WayZ[i] = o->WayZ[i + 1];
        }
        o->WayX.back() = -1;
        o->WayZ.back() = -1;
        // If the shift emptied the list, the old end is not put back, so a single waypoint equal
        // to the end does not cycle. Otherwise the search finds room, since the shift has just
        // freed the last entry.
        if (repeats && WaypointUsed(*o, 0)) {
            for (int32_t i = 0; i < kObjectWaypoints; ++i) {
                if (!WaypointUsed(*o, i)) {
                    o->WayX[static_cast<size_t>(i)] = oldX;
                    o->WayZ[static_cast<size_t>(i)] = oldZ;
                    break;
                }
            }
        }
        if (air) {
            StartAirLegToCell(*o, nextX, nextZ);
        } else {
            o->StartX = oldX;
            o->StartZ = oldZ;
            o->EndX = nextX;
            o->EndZ = nextZ;
            SetLegMeasure(*o, 32);
        }
    }
    Route_DropJob(*o);
}

int32_t Route_GoToBuilding(int32_t row, int32_t buildingKey)
{
    Object* o = Object_Row(row);
    if (!o || Object_KeyKind(buildingKey) != KEY_BUILDING)
        return -1;
    Building* b = Building_Row(Object_FromKey(buildingKey));
    if (!b)
        return -1;
    // The reserved mark is set, not added: a pad reserved a second time before the
    // building update clears it would carry 8 + 8 into the next flag.
    b->STATUS |= kBuildingPadReserved;
    // Building and aircraft now name each other by key, in CHILD and hunt2.
    b->CHILD = o->Key;
    o->hunt2 = buildingKey;
    o->Landing = 1;
    return Route_ReserveAirSpot(row, b->X - 9, 0, b->Z - 8);
}

int32_t Route_ReturnToBase(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    const int32_t pad = Cost_FindFreeHelipad(o->PlayerNo);
    if (pad >= 0) {
        Route_GoToBuilding(row, pad);
        return 1;
    }
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& building = BuildingTable[static_cast<size_t>(b)];
        // Removed buildings stay in the table with a marker in X, so they must be skipped by hand.
        if (building.X != kBuildingRemoved && building.PNO == o->PlayerNo && building.Type == kHelipad) {
            Route_SetDestination(row, building.X, 0, building.Z, 0);
            return 1;
        }
    }
    o->Landing = 0;
    Route_SetDestination(row, o->X >> 16, 0, o->Z >> 16, 0);
    return 1;
}

void Route_ProvideCalls()
{
    Route_ProvideRegionCalls();
    Route_ProvideDestinationCalls();
    RouteOrders.init = &InitRoutes;
    RouteOrders.clear = &ClearRoute;
    RouteOrders.queueWaypoint = &QueueRouteWaypoint;
}
