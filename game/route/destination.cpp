/*
 * Turns a move order into a unit's current leg, and probes whether a unit could stand at a point.
 * SetRouteDestination, reached through the RouteOrders slot, sends aircraft to
 * Route_ReserveAirSpot and other units through Route_CanReach to StartGroundLeg. Ground legs store
 * cells in StartX to EndZ, while air legs store whole world units in the same fields, so code
 * reading them must know the surface. Group orders also read GroupCentre, which
 * Route_FindGroupCentre must have measured beforehand.
 */
#include "game/route/destination.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/maths/maths.h"
#include "game/shared/game.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/route/region.h"
#include "game/shared/projectiles.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

namespace {

// An entry conflicts only when it is nearer than this on both axes: with a spot at (100, 100),
// (139, 100) is too close and (140, 100) is not.
constexpr int32_t kAirSpotReach = 40;
constexpr int32_t kLargeReachRadius = 32;

bool HasClearBit(int32_t cellX, int32_t cellZ)
{
    return Route_ClearFlag(cellX, cellZ) != 0;
}

// Makes no test itself; callers ask Route_CanReach first. The ends are stored as cells, so x 100
// becomes 3.
void StartGroundLeg(Object& o, int32_t x, int32_t z)
{
    o.StartX = static_cast<int16_t>((o.X >> 16) >> 5);
    o.StartZ = static_cast<int16_t>((o.Z >> 16) >> 5);
    o.EndX = static_cast<int16_t>(x >> 5);
    o.EndZ = static_cast<int16_t>(z >> 5);
    o.g = 1;
    o.Route = -1;
    o.Blocked = 0;
}

// Aircraft that fly straight to a point without reserving it.
bool SkipsReservation(int32_t row, const Object& o)
{
    return (Object_IsType(row, "AlienGlidder") && o.Docking) || o.hunt >= 0 || Object_IsType(row, "HumanHeli") ||
           (Object_IsType(row, "HumanHarrier") && o.Landing == 1);
}

}  // namespace

int32_t Route_SetDirect(int32_t row, int32_t x, int32_t z)
{
    Object* o = Object_Row(row);
    if (!o)
        return 0;
    o->StartX = static_cast<int16_t>(o->X >> 16);
    o->StartZ = static_cast<int16_t>(o->Z >> 16);
    o->EndX = static_cast<int16_t>(x);
    o->EndZ = static_cast<int16_t>(z);
    o->g = 1;
    o->Route = -1;
    // The differences come from the stored 16-bit fields, so distance and heading agree with the
    // leg as it will be flown.
    const int32_t dx = o->EndX - o->StartX, dz = o->EndZ - o->StartZ;
    const int32_t sq = dx * dx + dz * dz;
    // The distance is at least 1 even when the unit is already at the point, because Route_AirMove
    // takes 0 or less as a leg that is used up.
    o->RouteDistance = Maths_IntSqrt(sq > 1 ? sq : 1);
    o->RouteAng = static_cast<int32_t>(static_cast<uint32_t>(Route_Heading(32 * dx, 32 * dz)) << 16);
    return 0;
}

int32_t Route_ReserveAirSpot(int32_t row, int32_t x, int32_t y, int32_t z)
{
    (void)y;
    Object* o = Object_Row(row);
    if (!o)
        return -1;
    // This runs before any test, so it has taken effect even when the spot is refused.
    Route_Clear(row);
    // Units that skip reservation also skip the Object_CheckMove test and always get their leg.
    if (!SkipsReservation(row, *o)) {
        bool holds = false;
        for (const AirRouteEntry& e : AirRouteCache) {
            if (e.X == -1 || std::abs(x - e.X) >= kAirSpotReach || std::abs(z - e.Z) >= kAirSpotReach)
                continue;
            if (e.Key != o->Key)
                return -1;
            // The loop goes on after finding the unit's own entry, since a later entry of another
            // unit can still refuse the spot. An own entry nearby is kept as it is rather than
            // doubled.
            holds = true;
        }
        if (Object_CheckMove(row, x, 0, z, SURFACE_LAND) != -1)
            return -1;
        if (!holds) {
            // When no entry is free the unit still gets its leg, only without a reservation.
            for (size_t i = 0; i < AirRouteCache.size(); ++i)
                if (AirRouteCache[i].X == -1) {
                    AirRouteCache[i] = AirRouteEntry{x, z, o->Key};
                    o->T_Target = static_cast<uint8_t>(i);
                    break;
                }
        }
    }
    return Route_SetDirect(row, x, z);
}

// Looks only at the two end cells and searches no path between them, so 1 does not promise that a
// way exists.
int32_t Route_CanReach(int32_t row, int32_t x, int32_t z)
{
    const Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return 0;
    Route_SetSearchClass(t->SURFACE);
    const int32_t fromX = (o->X >> 16) >> 5, fromZ = (o->Z >> 16) >> 5;
    const int32_t toX = x >> 5, toZ = z >> 5;
    if (t->IGNORE_SANDBAGS)
        Route_OccupancyLenient();
    const bool open = Route_CellOpen(fromX, fromZ) && Route_CellOpen(toX, toZ);
    // The lenient setting is shared by later queries, so it is put back before either return can
    // be taken.
    Route_OccupancyStrict();
    if (!open)
        return 0;
    // Large units off the sea also need the clear flag at both ends, because an open cell alone
    // does not show room for their size.
    if (t->RADIUS >= kLargeReachRadius && t->SURFACE != SURFACE_SEA &&
        !(HasClearBit(fromX, fromZ) && HasClearBit(toX, toZ)))
        return 0;
    return 1;
}

namespace {

void SetRouteDestination(int32_t row, int32_t x, int32_t y, int32_t z, int32_t unused)
{
    (void)unused;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return;
    Route_Clear(row);
    if (t->SURFACE == SURFACE_AIR) {
        if (Route_ReserveAirSpot(row, x, y, z) == 0)
            return;
        static constexpr int32_t kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        // When the point is refused, eight points around it are tried on each of four growing
        // rings. With RADIUS 16 the rings lie 64, 128, 192 and 256 units out, and the corner
        // points are that far on both axes. If all are refused, no new leg is set.
        for (int32_t ring = 1; ring <= 4; ++ring) {
            const int32_t d = ring * 4 * t->RADIUS;
            for (const auto& step : kRing)
                if (Route_ReserveAirSpot(row, x + step[0] * d, y, z + step[1] * d) == 0)
                    return;
        }
        return;
    }
    // A non-zero Count also guards the divisions below, as it is set together with extents of at
    // least 32.
    if (o->PlayerNo == Game.PlayerNo && GroupCentre.Count != 0 && ObjectInput.MoveRequest) {
        // Keeps the group's shape but shrinks it to about 32 units each way: with an extent of
        // 200, a unit 50 units right of the centre aims 8 units right of the point. If its own
        // place cannot be reached, it tries the point itself.
        const int32_t ox = ((o->X >> 16) - GroupCentre.CentreX) * 32 / GroupCentre.ExtentX;
        const int32_t oz = ((o->Z >> 16) - GroupCentre.CentreZ) * 32 / GroupCentre.ExtentZ;
        if (Route_CanReach(row, x + ox, z + oz))
            StartGroundLeg(*o, x + ox, z + oz);
        else if (Route_CanReach(row, x, z))
            StartGroundLeg(*o, x, z);
        return;
    }
    if (Route_CanReach(row, x, z))
        StartGroundLeg(*o, x, z);
}

}  // namespace

void Route_FindGroupCentre()
{
    // Clearing the count first makes an order with no selected land unit fall back to the plain
    // destination.
    GroupCentre.Count = 0;
    int64_t sumX = 0, sumZ = 0;
    int32_t count = 0;
    const auto member = [](int32_t row) {
        const ObjectType* t = Object_TypeOf(row);
        return t && (ObjectTable[static_cast<size_t>(row)].Status & OBJ_SELECTED) && t->SURFACE == SURFACE_LAND;
    };
    for (int32_t row = 0; row < ObjectCount; ++row) {
        if (!member(row))
            continue;
        sumX += ObjectTable[static_cast<size_t>(row)].X >> 16;
        sumZ += ObjectTable[static_cast<size_t>(row)].Z >> 16;
        ++count;
    }
    if (count == 0)
        return;
    const auto centreX = static_cast<int32_t>(sumX / count), centreZ = static_cast<int32_t>(sumZ / count);
    // Starting at 32 keeps the divisor above zero for a single unit and stops a tight group from
    // being spread out. Units at x 100 and 300 give centre 200 and extent 100.
    int32_t extentX = 32, extentZ = 32;
    // The extents need the finished centre, hence a second pass over the same members.
    for (int32_t row = 0; row < ObjectCount; ++row) {
        if (!member(row))
            continue;
        extentX = std::max(extentX, std::abs((ObjectTable[static_cast<size_t>(row)].X >> 16) - centreX));
        extentZ = std::max(extentZ, std::abs((ObjectTable[static_cast<size_t>(row)].Z >> 16) - centreZ));
    }
    GroupCentre = GroupCentreRecord{count, centreX, centreZ, extentX, extentZ};
}

void Route_Detour(int32_t row, int32_t x, int32_t y, int32_t z, int32_t heading)
{
    (void)y;
    (void)heading;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return;
    Route_SetSearchClass(t->SURFACE);
    const int32_t ux = o->X >> 16, uz = o->Z >> 16;
    // These tests take world units while the clear flag below takes cells. A refusal at either
    // leaves the unit's leg as it was.
    if (!Terrain_CanEnter(ux, uz, 0, t->SURFACE) || !Terrain_CanEnter(x, z, 0, t->SURFACE))
        return;
    if (t->RADIUS >= kLargeReachRadius && t->SURFACE != SURFACE_SEA &&
        !(HasClearBit(ux >> 5, uz >> 5) && HasClearBit(x >> 5, z >> 5)))
        return;
    // Must come before EndX and EndZ are overwritten. Only an empty slot is filled, so a detour
    // within a detour keeps the first goal: with end (10, 4), detours to (6, 6) and then (7, 8)
    // leave (10, 4) in the slot.
    if (Object_IsKey(o->Key)) {
        RouteSlotRecord& slot = RouteSlot[static_cast<size_t>(o->Key)];
        if (slot.X == -1 && slot.Z == -1)
            slot = RouteSlotRecord{o->EndX, o->EndZ};
    }
    o->StartX = static_cast<int16_t>(ux >> 5);
    o->StartZ = static_cast<int16_t>(uz >> 5);
    o->EndX = static_cast<int16_t>(x >> 5);
    o->EndZ = static_cast<int16_t>(z >> 5);
    o->g = 1;
    if (o->Blocked > 3)
        o->Blocked = 1;
    Route_DropJob(*o);
}

void Route_DodgeProjectile(int32_t row, int32_t projectileRow)
{
    const Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t || projectileRow < 0 || projectileRow >= ProjectileCount)
        return;
    // A unit with Ammo 0 passes whatever its state. One with ammo moves only if it is an idle land
    // unit under AI_CONTROL, of radius 16 or less, and neither selected nor under manual control.
    if (o->Ammo != 0 && ((o->Status & (OBJ_SELECTED | OBJ_MANUAL)) || t->RADIUS > 16 || o->g != 0 ||
                         o->AI != AI_CONTROL || t->SURFACE != SURFACE_LAND))
        return;
    const Projectile& p = ProjectileTable[static_cast<size_t>(projectileRow)];
    // Only the signs of the velocity count, so a shallow slant is treated as a full diagonal. A
    // direction that is not in RouteOctant ends the dodge.
    const int32_t sx = (p.VelX > 0) - (p.VelX < 0), sz = (p.VelZ > 0) - (p.VelZ < 0);
    int32_t octant = -1;
    for (int32_t i = 0; i < 8; ++i)
        if (RouteOctant[static_cast<size_t>(i)][0] == sx && RouteOctant[static_cast<size_t>(i)][1] == sz)
            octant = i;
    if (octant < 0)
        return;
    // Each pair is a turn in octants from the projectile's direction and a distance in cells: two
    // cells ahead, then two cells to either side of that, then the same at one cell. The first
    // that Route_SameRegion accepts is taken.
    static constexpr int32_t kCandidates[6][2] = {{0, 2}, {1, 2}, {-1, 2}, {0, 1}, {1, 1}, {-1, 1}};
    const int32_t ux = o->X >> 16, uz = o->Z >> 16;
    for (const auto& c : kCandidates) {
        // Adding 8 before the mask keeps the sum positive, so octant 0 turned by -1 becomes 7.
        const auto& step = RouteOctant[static_cast<size_t>((octant + c[0] + 8) & 7)];
        const int32_t x = ux + step[0] * c[1] * 32, z = uz + step[1] * c[1] * 32;
        if (Route_SameRegion(ux >> 5, uz >> 5, x >> 5, z >> 5, t->RADIUS, t->SURFACE)) {
            Route_SetDestination(row, x, 0, z, 0);
            return;
        }
    }
}

void Route_Perpendicular(int32_t dx, int32_t dz, int32_t* outX, int32_t* outZ)
{
    const int64_t sq = int64_t{dx} * dx + int64_t{dz} * dz;
    // The squares are summed in 64 bits and capped because Maths_IntSqrt takes 32.
    int32_t length = Maths_IntSqrt(static_cast<int32_t>(std::min<int64_t>(sq, INT32_MAX)));
    // A zero vector would divide by zero; with length 1 it gives (0, 0).
    if (length == 0)
        length = 1;
    if (outX)
        *outX = static_cast<int32_t>(int64_t{dz} * 65536 / length);
    // The result is (dz, -dx) over the length: (3, 4) has length 5 and gives 52428 and -39321,
    // about 0.8 and -0.6.
    if (outZ)
        *outZ = static_cast<int32_t>(-int64_t{dx} * 65536 / length);
}

namespace {

// The first object, alien, then human, then neutral, that the unit placed at the point
// would overlap; -1 none.
int32_t ObjectInTheWay(int32_t row, int32_t x, int32_t y, int32_t z)
{
    for (const int32_t race : {SIDE_ALIEN, SIDE_HUMAN, SIDE_NEUTRAL}) {
        const int32_t hit = Object_FindOfRaceAt(row, race, x, y, z);
        if (hit >= 0)
            return hit;
    }
    return -1;
}

}  // namespace

// Terrain is tested first, so -2 wins even when an object is there too. A row without a type is
// tested with radius 0.
int32_t Route_ProbeArea(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass)
{
    const ObjectType* t = Object_TypeOf(row);
    if (!Terrain_AreaIsClear(x, z, t ? t->RADIUS : 0, moveClass))
        return -2;
    return ObjectInTheWay(row, x, y, z);
}

int32_t Route_ProbeSpot(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass)
{
    if (!Terrain_CanEnter(x, z, 0, moveClass))
        return -2;
    return ObjectInTheWay(row, x, y, z);
}

int32_t Route_SpotIsFree(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass)
{
    // Only -1 means free; row 0 is a real object, so testing for zero or for a negative result
    // would be wrong.
    return Route_ProbeSpot(row, x, y, z, moveClass) == -1 ? 1 : 0;
}

void Route_ProvideDestinationCalls()
{
    // The setter is local to its namespace here, so other code reaches it through this pointer,
    // which must be filled before orders are given.
    RouteOrders.setDestination = &SetRouteDestination;
}
