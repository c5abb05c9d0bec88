// Direct control: a unit driven by the player's mouse orders or arrow keys, standing
// guard, walking about, or flying with take-off and landing.

#include <algorithm>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/ai/handlers.h"
#include "game/misc/geometry.h"
#include "game/object/query.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/route/move.h"

namespace {

// Turns an input record, or the unit's surroundings, into a turn and a thrust for one unit. Each
// handler zeroes both outputs, fills in what applies and returns 1 when it has dealt with the
// unit, or 0 when nothing here drives it. The selected and manual flags choose the path: selected
// without manual obeys the mouse, manual obeys the keys. Action and the attack point stay in the
// object between calls, so an aim begun in one call is carried on in the next.
constexpr int32_t kAimOffset8 = 1280;    // 1024 into headings, 256 to centre a sector of eight
constexpr int32_t kAimOffset16 = 1152;   // the same for sixteen sectors
// Keeps the top three of the twelve heading bits, which leaves eight directions 512 apart.
constexpr int32_t kControlEightSectors = 3584;
constexpr int32_t kProbeStep = 3;
constexpr int32_t kWalkProbe = 32;

int32_t ControlWhole(int32_t fixed) { return fixed >> 16; }
// The mask wraps the heading into a circle of 4096 steps, so -1 becomes 4095 and the result can
// index SinTable.
int32_t ControlHeading(int32_t fixed) { return (fixed >> 16) & 4095; }
int32_t ControlSign(int32_t v) { return (v > 0) - (v < 0); }

bool ControlSelected(const Object& o) { return (o.Status & OBJ_SELECTED) != 0; }
bool ControlManual(const Object& o) { return (o.Status & OBJ_MANUAL) != 0; }

// The heading toward the attack point; with the height lift, dz aims where a raised unit
// shows the pointer.
int32_t AimHeading(const Object& o, int32_t offset, int32_t mask, bool lift)
{
    // Shifting by 17 takes half the whole height: a unit at height 256 adds 128 to dz.
    const int32_t dz = o.AttackZ - ControlWhole(o.Z) + (lift ? (o.Y >> 17) : 0);
    // With offset 1280 and the eight-sector mask, an angle of 300 gives 1580 and then 1536, the
    // middle sector value nearest to it plus the quarter turn.
    return (Maths_Angle(o.AttackX - ControlWhole(o.X), dz) + offset) & mask;
}

void StartAiming(Object& o, const ObjectInputRecord& in);

// The move and fire orders of a selected unit that the mouse drives.
void MouseOrders(int32_t row, Object& o, const ObjectInputRecord& in)
{
    // The move order comes before the fire order, so when both arrive together the destination is
    // set but Action ends as aiming.
    if (in.MoveRequest) {
        o.Action = ACTION_MOVING;
        Route_SetDestination(row, in.PointerX, 0, in.PointerY, 0);
    }
    StartAiming(o, in);
}

void StartAiming(Object& o, const ObjectInputRecord& in)
{
    // A fire request during an aim is ignored, which keeps Frame running and the attack point
    // where it was.
    if (!in.FireRequest || o.Action == ACTION_AIMING)
        return;
    o.Frame = 0;
    o.Action = ACTION_AIMING;
    o.AttackX = in.PointerX;
    o.AttackZ = in.PointerY;
}

// Free spot dist whole units ahead of the body heading (behind for a negative dist).
bool SpotFree(int32_t row, const Object& o, int32_t heading, int32_t dist, int32_t y)
{
    // The heading must already lie in 0 to 4095, since it indexes the table unmasked here. Z uses
    // the entry a quarter turn on with the sign reversed, so heading 0 looks toward smaller z.
    const int32_t x = ControlWhole(o.X) + ((dist * SinTable[static_cast<size_t>(heading)]) >> 12);
    const int32_t z = ControlWhole(o.Z) + ((-dist * SinTable[static_cast<size_t>((heading + 1024) & 4095)]) >> 12);
    const ObjectType* type = Object_TypeOf(row);
    // Only a result of exactly 1 counts as free, and a row without a type is probed with surface
    // 0.
    return Route_SpotIsFree(row, x, y, z, type ? type->SURFACE : 0) == 1;
}

void FollowRoute(int32_t row, Object& o, int32_t* turn, int32_t* thrust)
{
    o.Action = ACTION_MOVING;
    const ObjectType* type = Object_TypeOf(row);
    Route_MoveUnit(row, turn, thrust, type ? type->ROUTE_MODE : 0);
}

void TurnKeys(Object& o, const ObjectInputRecord& in, int32_t* turn)
{
    // Left wins when both keys are down.
    if (in.Left) {
        o.Action = ACTION_TURNING;
        *turn = -1;
    } else if (in.Right) {
        o.Action = ACTION_TURNING;
        *turn = 1;
    }
}

// Up wins over Down; each probes three units ahead or behind at height y.
void MoveKeys(int32_t row, Object& o, const ObjectInputRecord& in, int32_t* thrust, int32_t y)
{
    // The mask cuts the heading down to a sector, so 700 is probed as 512.
    const int32_t a = ControlHeading(o.Angle) & kControlEightSectors;
    if (!in.Up && !in.Down)
        return;
    const int32_t step = in.Up ? kProbeStep : -kProbeStep;
    o.Action = ACTION_MOVING;
    // A blocked probe leaves thrust at the zero set by the caller and only changes Action.
    if (SpotFree(row, o, a, step, y))
        *thrust = in.Up ? 1 : -1;
    else
        o.Action = ACTION_BLOCKED;
}

// Fire order and aim of the key handlers: eight sectors, no height lift.
void KeyAim(Object& o, const ObjectInputRecord& in, int32_t* turn)
{
    // Runs after the turn and move keys, since an aim replaces the turn they chose. Those keys
    // also overwrite Action, so pressing one ends an aim unless this record asks for fire again.
    StartAiming(o, in);
    if (o.Action == ACTION_AIMING)
        *turn = ControlSign(Maths_TurnDirection(ControlHeading(o.AimAngle), AimHeading(o, kAimOffset8, kControlEightSectors, false)));
}

// The two mouse handlers differ only in the offset passed here. A selected unit without the manual
// flag always gets 1, even when it has nothing to do.
int32_t Mouse(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t offset)
{
    *turn = *thrust = 0;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (ControlSelected(o) && !ControlManual(o)) {
        MouseOrders(row, o, in);
        // Aiming comes before the route, and the unit stands still meanwhile because thrust stays
        // 0.
        if (o.Action == ACTION_AIMING) {
            *turn = ControlSign(Angle_TurnDirection(ControlHeading(o.AimAngle), AimHeading(o, offset, 4095, true)));
            return 1;
        }
        if (o.g)
            FollowRoute(row, o, turn, thrust);
        return 1;
    }
    // An unselected unit carries on with its route, but one that is still aiming falls through to
    // the 0 result.
    if (o.g && o.Action != ACTION_AIMING) {
        FollowRoute(row, o, turn, thrust);
        return 1;
    }
    return 0;
}

int32_t KeyDriven(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust)
{
    *turn = *thrust = 0;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (!ControlManual(o))
        return 0;
    // Cleared on every manual call, so the route branch of Mouse does not take over once the
    // manual flag is dropped.
    o.g = 0;
    TurnKeys(o, in, turn);
    MoveKeys(row, o, in, thrust, ControlWhole(o.Y));
    KeyAim(o, in, turn);
    return 1;
}

}  // namespace

int32_t AI_MouseControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t*,
                           int32_t*)
{
    return Mouse(row, input, turn, thrust, kAimOffset8);
}

int32_t AI_MouseControlled16(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t*,
                             int32_t*)
{
    return Mouse(row, input, turn, thrust, kAimOffset16);
}

int32_t AI_KeyControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t*,
                         int32_t*)
{
    return KeyDriven(row, input, turn, thrust);
}

int32_t AI_KeyControlled16(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t*,
                           int32_t*)
{
    return KeyDriven(row, input, turn, thrust);
}

int32_t AI_Guard(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t*, int32_t*)
{
    *turn = *thrust = 0;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const Object* e = Object_Row(Object_FindEnemyNear(row, kGuardRadius));
    if (!e) {
        o.Action = ACTION_GUARDING;
        return 1;
    }
    o.Action = ACTION_AIMING;
    // The attack point is rewritten on every call, so the aim follows an enemy that moves. Thrust
    // stays 0 and the guard keeps its place.
    o.AttackX = ControlWhole(e->X);
    o.AttackZ = ControlWhole(e->Z);
    *turn = ControlSign(Maths_TurnDirection(ControlHeading(o.AimAngle), AimHeading(o, kAimOffset8, kControlEightSectors, false)));
    return 1;
}

int32_t AI_WalkAround(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t*, int32_t*)
{
    *turn = *thrust = 0;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // Probes 32 units ahead on the exact heading, not a sector. If that is blocked the unit turns
    // on the spot, call after call, until the way ahead is free.
    if (SpotFree(row, o, ControlHeading(o.Angle), kWalkProbe, ControlWhole(o.Y))) {
        o.Action = ACTION_MOVING;
        *thrust = 1;
    } else {
        o.Action = ACTION_TURNING;
        *turn = -1;
    }
    return 1;
}

int32_t AI_Aircraft(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t*, int32_t*)
{
    *turn = *thrust = 0;
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const int32_t cruise = kCruiseHeight << 16;
    // Over an occupied spot an aircraft neither climbs off nor lands.
    const auto groundFree = [&] { return Route_SpotIsFree(row, ControlWhole(o.X), 0, ControlWhole(o.Z), 0) == 1; };
    if (ControlSelected(o) && !ControlManual(o)) {
        MouseOrders(row, o, in);
        if (o.Action == ACTION_AIMING) {
            // Both headings are cut to multiples of 128 before they are compared, so 1000 and 900
            // both count as 896.
            const int32_t wanted = AimHeading(o, kAimOffset16, 4095, true);
            *turn = ControlSign(Angle_TurnDirectionExact(ControlHeading(o.AimAngle) & 3968, wanted & 3968));
            return 1;
        }
        if (o.g) {
            // The route waits until the cruising height is reached. The clamp makes the last step
            // land exactly on it, and an occupied spot below delays the climb.
            if (o.Y < cruise) {
                if (groundFree())
                    o.Y = std::min(o.Y + (kRouteClimb << 16), cruise);
            } else {
                FollowRoute(row, o, turn, thrust);
            }
            return 1;
        }
        // With no route left, a selected aircraft sinks to the ground, or hovers while the spot
        // below is taken.
        if (o.Y > 0 && groundFree())
            o.Y = std::max(o.Y - (kRouteClimb << 16), 0);
        return 1;
    }
    if (o.g && o.Action != ACTION_AIMING) {
        FollowRoute(row, o, turn, thrust);
        return 1;
    }
    if (!ControlManual(o))
        return 0;
    o.g = 0;
    TurnKeys(o, in, turn);
    // Under the keys an aircraft can turn while it climbs, but move and fire keys are not read
    // before the cruising height. This climb has its own rate and does not probe the ground.
    if (o.Y < cruise) {
        o.Y = std::min(o.Y + (kKeyClimb << 16), cruise);
        return 1;
    }
    MoveKeys(row, o, in, thrust, ControlWhole(o.Y));
    KeyAim(o, in, turn);
    return 1;
}
