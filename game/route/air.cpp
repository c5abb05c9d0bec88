/*
 * Steers an aircraft along straight legs, one tick at a time, and sets it down at the end of a
 * landing leg. Route_AirMove asks for a new leg when none is running or the distance is used up,
 * deals with the landing, and otherwise turns toward the direction from leg start to leg end. Leg
 * ends are whole world units here while positions are 16.16, hence the shifts by 16. Spots held in
 * the shared AirRouteCache are given back when a leg is used up and on landing.
 */
#include "game/route/air.h"

#include "engine/maths/maths.h"
#include "engine/text/text.h"
#include "game/shared/missionstate.h"
#include "game/shared/viewmath.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/jobs.h"

namespace {

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// A -1 in either coordinate makes a slot or waypoint empty, so (-1, 40) is no leg. The key is
// checked before it indexes RouteSlot.
bool HasNextLeg(const Object& o)
{
    const auto key = static_cast<size_t>(o.Key);
    const bool slot = Object_IsKey(o.Key) && RouteSlot[key].X != -1 && RouteSlot[key].Z != -1;
    return slot || (o.WayX[0] != -1 && o.WayZ[0] != -1);
}

}  // namespace

int32_t Route_AirMove(int32_t row, int32_t* turn, int32_t* thrust)
{
    int32_t turnSink = 0, thrustSink = 0;
    turn = turn ? turn : &turnSink;
    thrust = thrust ? thrust : &thrustSink;
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    if (o->g == 0) {
        // A grounded or idle aircraft takes its next leg and flies it: the leg counts
        // as running, so the following ticks do not take the waypoint after it.
        const bool more = HasNextLeg(*o);
        Route_NextLeg(row);
        if (more)
            o->g = 1;
    }
    if (o->RouteDistance <= 0) {
        Route_NextLeg(row);
        Route_FreeAirSpot(row);
    }
    if (o->Landing && Object_FromKey(o->hunt2) == -1) {
        if (MissionModes.DebugOverlay)
            Text_Print(190, 200, "*** HELIPAD TO LAND ON HAS BEEN DESTROYED ***");
        o->hunt2 = -1;
        // An AlienGlidder keeps Landing even with its pad gone, so it can still touch down below.
        if (!Object_IsType(row, "AlienGlidder"))
            o->Landing = 0;
    }
    // Sharing a 32-unit cell with the end is enough: for EndX 100 an X of 127 matches, both being
    // cell 3, and the position then snaps to the exact end.
    if (o->Landing && ((o->X >> 16) >> 5) == (o->EndX >> 5) && ((o->Z >> 16) >> 5) == (o->EndZ >> 5)) {
        if (MissionModes.DebugOverlay)
            Text_Print(190, 200, " **** AUTOMATIC LANDING PROCEDURE ENGAGED **** ");
        o->X = static_cast<int32_t>(static_cast<uint32_t>(o->EndX) << 16);
        o->Z = static_cast<int32_t>(static_cast<uint32_t>(o->EndZ) << 16);
        o->g = 0;
        o->RouteDistance = 0;
        *turn = 0;
        *thrust = 0;
        Route_FreeAirSpot(row);
        return 0;
    }
    // Half a turn sector past the leg's heading, so the coarse turn settles on it.
    const int32_t w = (Maths_Angle(32 * (o->EndX - o->StartX), 32 * (o->EndZ - o->StartZ)) + 1152) & 4095;
    const int32_t h = (o->Angle >> 16) & 4095;
    *turn = h == w ? 0 : Sign(Angle_TurnDirection(h, w));
    *thrust = 1;
    return 1;
}

int32_t Route_AlignHeading(int32_t row, int32_t* turn, int32_t unused)
{
    (void)unused;
    const Object* o = Object_Row(row);
    if (!o || !turn)
        return 1;
    const int32_t h = (o->Angle >> 16) & 4095;
    const int32_t d = h == kPadHeading ? 0 : Angle_TurnDirection(h, kPadHeading);
    if (d != 0)
        *turn = Sign(d);
    return 1;
}

void Route_FreeAirSpot(int32_t row)
{
    const Object* o = Object_Row(row);
    if (!o)
        return;
    // The scan goes on after a match, so several entries under one key are all released.
    for (AirRouteEntry& e : AirRouteCache)
        if (e.Key == o->Key)
            e = AirRouteEntry{};
}
