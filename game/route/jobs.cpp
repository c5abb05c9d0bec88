#include "game/route/jobs.h"

#include "engine/maths/maths.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/region.h"
#include "game/terain/grids.h"

std::array<RouteJob, kRouteJobs> RouteJobs;
std::array<RouteSlotRecord, kRouteSlots> RouteSlot;
std::array<AirRouteEntry, kAirRouteCacheSize> AirRouteCache;
int32_t MaxPathLength = 0;
int32_t RouteSearchCount = 0;

void Route_Init()
{
    for (RouteJob& j : RouteJobs) {
        j.InUse = 0;
        j.Owner = -1;
    }
    RouteSlot.fill(RouteSlotRecord{});
    AirRouteCache.fill(AirRouteEntry{});
    MaxPathLength = 0;
}

int32_t Route_Heading(int32_t dx, int32_t dz) { return (Maths_Angle(dx, dz) + 1024) & 4095; }

void Route_Clear(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    o->WayX.fill(-1);
    o->WayZ.fill(-1);
    if (Object_IsKey(o->Key))
        RouteSlot[static_cast<size_t>(o->Key)] = RouteSlotRecord{};
    o->g = 0;
    if (o->Route >= 0 && o->Route < kRouteJobs)
        RouteJobs[static_cast<size_t>(o->Route)].InUse = 0;
    o->Route = -1;
}

void Route_QueueWaypoint(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused)
{
    (void)y;
    (void)unused;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return;
    const int32_t cellX = (o->X >> 16) >> 5, cellZ = (o->Z >> 16) >> 5;
    const int32_t toX = x >> 5, toZ = z >> 5;
    if (!Route_SameRegion(cellX, cellZ, toX, toZ, t->RADIUS, t->SURFACE))
        return;
    if (t->SURFACE != SURFACE_AIR && !Terrain_CanEnter(x, z, 0, t->SURFACE))
        return;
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
    o->WayX[0] = -1;
    o->WayZ[0] = -1;
    o->g = 1;
    o->Route = -1;
    if (t->SURFACE == SURFACE_AIR) {
        const int32_t dx = toX - cellX, dz = toZ - cellZ;
        const int32_t sq = dx * dx + dz * dz;
        o->RouteDistance = 32 * Maths_IntSqrt(sq > 1 ? sq : 1);
        o->RouteAng = static_cast<int32_t>(static_cast<uint32_t>(Route_Heading(32 * dx, 32 * dz)) << 16);
    }
}
