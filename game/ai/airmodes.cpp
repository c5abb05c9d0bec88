// The aircraft modes. The control family flies the player's orders and the keys, takes
// off, lands on helipads and decides where a landing ends in a crash; the mission family
// flies rampages, attack runs and the helicopter's supply run on its own. They own the
// height: every climb and descent is 16 units a frame.

#include <algorithm>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/mouse/mouse.h"
#include "game/ai/air.h"
#include "game/ai/support.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/desktopstate.h"
#include "game/shared/missionstate.h"
#include "game/misc/geometry.h"
#include "game/object/alliance.h"
#include "game/object/damage.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/route/air.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/terain/terrain.h"

namespace {

constexpr int32_t kKeyLeftAlt = 56;
constexpr int32_t kEdgeMargin = 100;
constexpr int32_t kRunDistance = 400;
constexpr int32_t kBreakOff = 200;
constexpr int32_t kDropReach = 8;
constexpr int32_t kSupplyFill = 250;
constexpr int32_t kSupplyStep = 4;
constexpr int32_t kHuntNone = -1;
constexpr int32_t kHuntServiced = -2;
constexpr int32_t kHuntHome = -4;

// The arithmetic shift rounds down, so a coordinate just below zero, such as -0.5 (-32768),
// becomes -1 and already counts as off the map.
int32_t AirModeWhole(int32_t fixed) { return fixed >> 16; }
int32_t Height(const Object& o) { return AirModeWhole(o.Y); }
bool AirModeSelected(const Object& o) { return (o.Status & OBJ_SELECTED) != 0; }
bool AirModeManual(const Object& o) { return (o.Status & OBJ_MANUAL) != 0; }

void AirModeClimb(Object& o) { o.Y = std::min(o.Y + (kAirClimb << 16), kAirCruise << 16); }
void Descend(Object& o, int32_t floor) { o.Y = std::max(o.Y - (kAirClimb << 16), floor << 16); }

void Outputs(int32_t* turn, int32_t* thrust, int32_t* turret, int32_t* extra)
{
    *turn = *thrust = *turret = *extra = 0;
}

// The map from the block map, in whole units.
int32_t MapWidth() { return TerrainMap.BlockMapWidth * 64; }
int32_t MapDepth() { return TerrainMap.BlockMapHeight * 64; }
// Points on the limit still count as inside. A map 100 blocks wide is 6400 units, so a margin of
// 100 accepts x from -100 to 6500.
bool Outside(const Object& o, int32_t margin)
{
    const int32_t x = AirModeWhole(o.X), z = AirModeWhole(o.Z);
    return x < -margin || z < -margin || x > MapWidth() + margin || z > MapDepth() + margin;
}

bool AirModeIsPack(int32_t row)
{
    return Object_IsType(row, "HumanMedicalPak") || Object_IsType(row, "HumanAmmoPak") ||
           Object_IsType(row, "HumanFuelPak");
}

// The building under the aircraft: -1 none, else whether it is a helipad.
int32_t BuildingBelow(const Object& o, bool* helipad)
{
    const int32_t b = Building_FindAt(AirModeWhole(o.X), AirModeWhole(o.Z));
    const Building* building = Building_Row(b);
    if (!building)
        return -1;
    *helipad = building->Type == kHelipad;
    return b;
}

// Landing stays set after touchdown: it keeps the floor at kAirPad in later frames and makes
// LandingCheck return at once.
void Settle(Object& o)
{
    o.Y = kAirPad << 16;
    o.OnPad = 1;
    o.Landing = 1;
}

void RouteOn(int32_t row, Object& o, int32_t* turn, int32_t* thrust)
{
    const ObjectType* type = Object_TypeOf(row);
    Route_MoveUnit(row, turn, thrust, type ? type->ROUTE_MODE : 0);
    o.Move = 1;
}

// Where a target key points: an object's or a building's position; false when gone.
bool TargetAt(int32_t key, int32_t* x, int32_t* z)
{
    const int32_t index = Object_FromKey(key);
    if (index < 0)
        return false;
    if (Object_KeyKind(key) == KEY_BUILDING) {
        const Building* b = Building_Row(index);
        if (!b)
            return false;
        *x = b->X;
        *z = b->Z;
        return true;
    }
    const Object* t = Object_Row(index);
    if (!t || (t->Status & OBJ_DEAD))
        return false;
    *x = AirModeWhole(t->X);
    *z = AirModeWhole(t->Z);
    return true;
}

// Ground-plane distance: the aircraft's height plays no part.
int32_t DistanceTo(const Object& o, int32_t x, int32_t z) { return Misc_Distance(AirModeWhole(o.X), 0, AirModeWhole(o.Z), x, 1, z); }

// ---- the control family

enum class Control { Harrier, Helicopter };

// Manual flight: Left beats Right, Up beats Down; the turret follows the turn.
void FlightKeys(const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret)
{
    // Keys that are not pressed leave the outputs alone, so the caller must zero them beforehand.
    // Turn and thrust are decided separately: Left with Up gives turn -1 and thrust 1.
    if (in.Left)
        *turn = *turret = -1;
    else if (in.Right)
        *turn = *turret = 1;
    if (in.Up)
        *thrust = 1;
    else if (in.Down)
        *thrust = -1;
}

// Move orders, or the keys under manual control; true when the keys fly it.
bool Orders(int32_t row, Object& o, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret)
{
    if (AirModeSelected(o) && !AirModeManual(o) && in.MoveRequest) {
        if (in.Ctrl)
            Route_QueueWaypoint(row, in.PointerX, 0, in.PointerY, 0);
        else if (o.Landing)
            Route_GoToBuilding(row, SingleBuildSelectedID);
        else
            Route_SetDestination(row, in.PointerX, 0, in.PointerY, 0);
    } else if (in.MoveRequest && AirModeManual(o) && o.Landing) {
        // The route needs manual control to end here: were it still set in the next frame, the
        // branch below would clear g and Landing again.
        Route_GoToBuilding(row, SingleBuildSelectedID);
        Object_ReleaseManual(row);
    } else if (AirModeManual(o)) {
        o.g = 0;
        o.Landing = 0;
        o.OnPad = 0;
        o.Move = 1;
        FlightKeys(in, turn, thrust, turret);
        return true;
    }
    return false;
}

// Collects a pack at the spot; false when something else is there (c the answer).
bool CollectAt(int32_t row, int32_t c)
{
    // Negative answers are not object rows: -1 is a free spot to GroundCheck and -2 a wreck to
    // SettleHarrier, so the sign of c is tested before its type is looked up.
    if (c >= 0 && AirModeIsPack(c)) {
        AI_Collect(row, c);
        return true;
    }
    return false;
}

// Touching down: a helipad takes it, open ground is fine, anything else wrecks it. True
// when the aircraft was destroyed.
bool GroundCheck(int32_t row, Object& o)
{
    if (Height(o) > kAirPad)
        return false;
    if (Outside(o, 0)) {
        Object_Destroy(row);
        return true;
    }
    bool helipad = false;
    if (BuildingBelow(o, &helipad) >= 0) {
        if (helipad) {
            o.OnPad = 1;
            return false;
        }
        Object_Destroy(row);
        return true;
    }
    // Over open ground -1 means nothing is in the way. A pack is picked up and the aircraft
    // survives; other answers fall through to the wreck.
    const int32_t c = Object_CheckMove(row, AirModeWhole(o.X), 0, AirModeWhole(o.Z), 0);
    if (c == -1 || CollectAt(row, c))
        return false;
    Object_Destroy(row);
    return true;
}

// The Harrier's settling at its floor and landing check; true when it was destroyed.
bool SettleHarrier(int32_t row, Object& o)
{
    o.FinishManual = 0;
    const int32_t x = AirModeWhole(o.X), z = AirModeWhole(o.Z);
    bool helipad = false;
    // The probe belongs to the case with no building below. Over a building that is not a helipad
    // nothing happens here, and LandingCheck or GroundCheck decides.
    if (BuildingBelow(o, &helipad) >= 0) {
        if (helipad && Height(o) <= kAirPad)
            Settle(o);
    } else if (Route_ProbeSpot(row, x, 0, z, 0) == -2 && !o.Landing) {
        Object_Destroy(row);
        return true;
    }
    if (Object_FindCollider(row) >= 0) {
        const int32_t c = Object_CheckMove(row, x, 0, z, 0);
        if (c == -2) {
            Object_Destroy(row);
            return true;
        }
        CollectAt(row, c);
    }
    return false;
}

bool LandingCheck(int32_t row, Object& o)
{
    if (o.OnPad || Height(o) > kAirPad || o.Landing)
        return false;
    bool helipad = false;
    if (BuildingBelow(o, &helipad) >= 0) {
        if (!helipad) {
            Object_Destroy(row);
            return true;
        }
        Settle(o);
    }
    const int32_t x = AirModeWhole(o.X), z = AirModeWhole(o.Z);
    // The pickup is tried only when the spot is not free. A blocked spot merely clears OnPad and
    // returns false; GroundCheck at the end of the same frame decides on the wreck.
    if (!Route_SpotIsFree(row, x, 0, z, 0) && !CollectAt(row, Object_CheckMove(row, x, 0, z, 0)))
        o.OnPad = 0;
    return false;
}

// One frame runs in a fixed order: orders and keys, attack point, fuel, height, ground check.
// Without a route the Harrier sinks to its floor, while the helicopter keeps its height unless
// Landing or FinishManual is set. The result is 1 on every path, also after a wreck.
int32_t ControlFamily(Control kind, int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust,
                      int32_t* turret, int32_t* extra)
{
    Outputs(turn, thrust, turret, extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const bool harrier = kind == Control::Harrier;
    // The margin applies to manual flight alone, since Orders returns true just for the keys.
    // Beyond it the aircraft is lost at any height.
    if (Orders(row, o, in, turn, thrust, turret) && Outside(o, kEdgeMargin)) {
        Object_Destroy(row);
        return 1;
    }
    if (AirModeManual(o) && Mouse_GetKey(kKeyLeftAlt)) {
        o.AttackOn = 1;
        o.AttackX = in.PointerX;
        o.AttackZ = in.PointerY;
    }
    if (harrier && Height(o) == kAirPad)
        o.Speed = 0;
    // The helicopter takes a drop point whether selected or not; its procedure drops
    // only for a selected one.
    if (in.FireRequest && Desktop_Idle() && (!harrier || AirModeSelected(o))) {
        o.AttackOn = 1;
        o.AttackX = in.PointerX;
        o.AttackZ = in.PointerY;
    }
    if (o.Fuel <= 0) {
        if (harrier) {
            o.Landing = 0;
            o.OnPad = 0;
            Object_ReleaseManual(row);
        }
        // The frame that brings it down to pad height still only descends; the next one finds it
        // no longer above kAirPad and wrecks it. Returning here skips GroundCheck, so a helipad
        // below makes no difference.
        if (Height(o) > kAirPad) {
            Descend(o, kAirGround);
            *turn = 1;   // spiral down
        } else {
            Object_Destroy(row);
        }
        return 1;
    }
    if (AirModeManual(o)) {
        if (Height(o) < kAirCruise) {
            AirModeClimb(o);
            o.OnPad = 0;
        }
    } else if (o.g) {
        // A route is followed only at cruise height; below it the aircraft climbs with turn and
        // thrust at zero. Starting 160 units short of cruise, that takes 10 frames.
        if (Height(o) < kAirCruise) {
            if (Height(o) == kAirPad)
                GameSound_PlayAt(AirModeWhole(o.X), AirModeWhole(o.Y), AirModeWhole(o.Z), 0, -1, kSampleTakeOff);
            AirModeClimb(o);
            o.OnPad = 0;
        } else {
            RouteOn(row, o, turn, thrust);
        }
    } else if (harrier || o.Landing || o.FinishManual) {
        const int32_t floor = o.Landing ? kAirPad : kAirGround;
        if (Height(o) > floor) {
            // Without Landing, the Harrier burns fuel on two frames of three while it sinks: of
            // frames 3, 4 and 5, on 4 and 5.
            Descend(o, floor);
            if (o.Landing)
                Route_AlignHeading(row, turn, 0);
            else if (harrier && Game.FrameCount % 3 != 0 && o.Fuel > 0)
                --o.Fuel;
        } else if (harrier) {
            if (SettleHarrier(row, o))
                return 1;
        } else {
            o.FinishManual = 0;
        }
        if (harrier && LandingCheck(row, o))
            return 1;
    }
    // This runs after the height change, so an aircraft lifting off from pad height has already
    // climbed out of its reach. The result is not needed, as both outcomes end in the same return.
    GroundCheck(row, o);
    return 1;
}

}  // namespace

int32_t AI_Harrier(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    return ControlFamily(Control::Harrier, row, input, turn, thrust, turret, extra);
}

int32_t AI_Helicopter(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                      int32_t* extra)
{
    return ControlFamily(Control::Helicopter, row, input, turn, thrust, turret, extra);
}

// A simpler control mode: fuel, Landing and helipads play no part in it, and without a route or a
// climb under the keys the aircraft comes down to kAirPad.
int32_t AI_DontKnow(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret,
                    int32_t* extra)
{
    Outputs(turn, thrust, turret, extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (AirModeSelected(o) && !AirModeManual(o) && in.MoveRequest) {
        if (in.Ctrl)
            Route_QueueWaypoint(row, in.PointerX, 0, in.PointerY, 0);
        else
            Route_SetDestination(row, in.PointerX, 0, in.PointerY, 0);
    } else if (AirModeManual(o)) {
        o.g = 0;
        o.Move = 1;
        FlightKeys(in, turn, thrust, turret);
    }
    if (in.FireRequest) {
        o.AttackX = in.PointerX;
        o.AttackZ = in.PointerY;
    }
    if (o.g || (AirModeManual(o) && Height(o) < kAirCruise)) {
        if (Height(o) < kAirCruise)
            AirModeClimb(o);
        else
            RouteOn(row, o, turn, thrust);
        return 1;
    }
    if (Height(o) > kAirPad)
        Descend(o, kAirPad);
    if (Height(o) <= kAirPad && !Route_SpotIsFree(row, AirModeWhole(o.X), 0, AirModeWhole(o.Z), 0))
        Object_Destroy(row);
    return 1;
}

// ---- the mission family

namespace {

enum class Mission { Gold, Crystal, HeliHunt };

// Out of fuel: spiral down and wreck at pad height. True when it acted.
bool NoFuel(int32_t row, Object& o, int32_t* turn)
{
    if (o.Fuel > 0)
        return false;
    o.Landing = 0;
    o.OnPad = 0;
    if (Height(o) > kAirPad) {
        Descend(o, kAirGround);
        *turn = 1;
    } else {
        Object_Destroy(row);
    }
    return true;
}

// Without a route: down to the floor, lined up on the pad or burning fuel; true once at
// the floor.
bool DescendToFloor(int32_t row, Object& o, int32_t* turn, bool moveWhileAligning)
{
    // The frame that reaches the floor still returns false. From 16 units above it, one call
    // lowers the aircraft and the second returns true without changing anything.
    const int32_t floor = o.Landing ? kAirPad : kAirGround;
    if (Height(o) <= floor)
        return true;
    Descend(o, floor);
    if (o.Landing) {
        Route_AlignHeading(row, turn, 0);
        if (moveWhileAligning)
            o.Move = 1;
    } else if (Game.FrameCount % 3 != 0 && o.Fuel > 0) {
        --o.Fuel;
    }
    return false;
}

}  // namespace

// The cycle is carried between frames by hunt: a key while attacking, kHuntNone after breaking
// off, kHuntHome once the way home is given, and kHuntServiced when the tank is full at the floor,
// which draws a new enemy.
int32_t AI_Gold(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                int32_t* extra)
{
    Outputs(turn, thrust, turret, extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.Move = 0;
    if (o.hunt == kHuntServiced)
        o.hunt = Object_RandomEnemyKey(row, -1);
    int32_t tx = 0, tz = 0;
    const bool live = o.hunt >= 0 && TargetAt(o.hunt, &tx, &tz);
    if (!o.g) {
        if (o.hunt >= 0) {
            if (!live) {
                o.Landing = 1;
                o.OnPad = 1;
                o.AI = AI_CONTROL;
                return 1;
            }
            Route_SetDestination(row, tx, 0, tz, 0);
        } else if (o.hunt != kHuntHome && !o.Landing) {
            // Marking the way home keeps it from being ordered again when the home route ends,
            // which lets the aircraft sink to its floor further down.
            Route_ReturnToBase(row);
            o.hunt = kHuntHome;
        }
    }
    if (NoFuel(row, o, turn))
        return 1;
    if (o.g) {
        if (Height(o) < kAirCruise) {
            AirModeClimb(o);
            o.OnPad = 0;
            return 1;
        }
        RouteOn(row, o, turn, thrust);
        if (live) {
            // Attacks come between 200 and 400, both ends excluded: 300 attacks, 150 breaks off,
            // and exactly 200 does neither.
            const int32_t d = DistanceTo(o, tx, tz);
            if (d > kBreakOff && d < kRunDistance) {
                o.AttackOn = 1;
                o.AttackX = tx;
                o.AttackZ = tz;
            } else if (d < kBreakOff) {
                o.Landing = 0;
                o.hunt = kHuntNone;
                o.g = 0;
            }
        }
        return 1;
    }
    const ObjectType* type = Object_TypeOf(row);
    // The fuel test waits until the floor is reached. This mode adds no fuel itself; it just
    // watches for a full tank.
    if (DescendToFloor(row, o, turn, false) && type && o.Fuel >= type->MAX_FUEL)
        o.hunt = kHuntServiced;
    return 1;
}

// Flies repeated runs, out past the target and then back over it. SentBack keeps the target
// through a trip home for ammunition, with -1 for none. HarrierRunFlag is not a field of the
// object, so the aircraft in this mode share its value.
int32_t AI_Crystal(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    Outputs(turn, thrust, turret, extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.Move = 0;
    int32_t tx = 0, tz = 0, d = 0, destX = 0, destZ = 0;
    bool live = false;
    if (o.hunt >= 0) {
        live = TargetAt(o.hunt, &tx, &tz);
        if (live) {
            d = DistanceTo(o, tx, tz);
            if (d < kRunDistance) {
                // Fly on past the target to turn for the next run.
                const int32_t a = (Maths_Angle(tx - AirModeWhole(o.X), tz - AirModeWhole(o.Z)) + 1152) & 3840;
                // The angle has been rounded to a sixteenth of a turn and moved on by a quarter:
                // 300 gives 1452, masked to 1280. The product is divided by 4096, so a table value
                // of 4096 puts the point 400 units out. Reading the table 1024 further on gives
                // the cosine.
                destX = tx + ((kRunDistance * SinTable[static_cast<size_t>(a)]) << 4 >> 16);
                destZ = tz + ((-kRunDistance * SinTable[static_cast<size_t>((a + 1024) & 4095)]) << 4 >> 16);
            } else {
                destX = tx;
                destZ = tz;
                // Armed at 400 or more from the target, the flag stays set on the way in until the
                // next route clears it. The leg flown away after that makes no attack before the
                // distance is 400 again.
                HarrierRunFlag = 1;
            }
        } else {
            Route_ReturnToBase(row);
            o.Landing = 1;
            o.hunt = kHuntServiced;
            HarrierRunFlag = 0;
        }
    }
    // Landing, set below, keeps the return from being ordered again in the next frame. Clearing
    // live stops an attack on the old target in this one.
    if (o.Ammo <= 0 && !o.Landing && o.SentBack == -1) {
        // Every key is a target worth coming back for, key 0 too.
        if (o.hunt >= 0)
            o.SentBack = o.hunt;
        Route_ReturnToBase(row);
        o.Landing = 1;
        o.hunt = kHuntServiced;
        live = false;
    }
    if (o.Fuel <= 0) {
        o.Move = 1;
        NoFuel(row, o, turn);
        return 1;
    }
    if (!o.g) {
        if (o.hunt == kHuntServiced) {
            if (!DescendToFloor(row, o, turn, false))
                o.Move = 1;
            const ObjectType* type = Object_TypeOf(row);
            // It leaves again only from exact pad height, with both stores exactly full and a
            // target kept; otherwise it stays down and waits.
            if (type && Height(o) == kAirPad && o.Fuel == type->MAX_FUEL && o.Ammo == type->MAX_AMMO &&
                o.SentBack != -1) {
                o.hunt = o.SentBack;
                o.SentBack = -1;
            }
        } else if (live) {
            o.Landing = 0;
            HarrierRunFlag = 0;
            Route_SetDirect(row, destX, destZ);
            o.SentBack = -1;
        }
        return 1;
    }
    if (Height(o) < kAirCruise) {
        AirModeClimb(o);
        return 1;
    }
    RouteOn(row, o, turn, thrust);
    if (!live || !HarrierRunFlag)
        return 1;
    bool window = false;
    // The window depends on Carry: up to 2 allows distances 51 to 349, 4 or 8 allows 1 to 99, and
    // other values never attack.
    if (o.Carry <= 2)
        window = d > 50 && d < 350;
    else if (o.Carry == 4 || o.Carry == 8)
        window = d > 0 && d < 100;
    if (window && (o.Timer & 1) == 0)
        o.AttackOn = 1;
    return 1;
}

int32_t AI_HeliHunt(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                    int32_t* extra)
{
    Outputs(turn, thrust, turret, extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.Move = 0;
    int32_t tx = 0, tz = 0;
    bool live = o.hunt >= 0 && TargetAt(o.hunt, &tx, &tz);
    if (!o.g) {
        if (o.hunt == kHuntNone) {
            // Sent home once; a home route that ended must not be given again, or the
            // helicopter would never come down.
            Route_ReturnToBase(row);
            o.hunt = kHuntHome;
        } else if (o.hunt >= 0) {
            if (!live)
                return 1;
            Route_SetDestination(row, tx, 0, tz, 0);
            o.Landing = 0;
            o.OnPad = 0;
        }
    }
    if (NoFuel(row, o, turn))
        return 1;
    if (o.g) {
        if (Height(o) < kAirCruise) {
            AirModeClimb(o);
            o.OnPad = 0;
            return 1;
        }
        // The drop and the way home are given in the same frame. From then on kHuntHome makes live
        // false, so there is no second drop.
        if (live && DistanceTo(o, tx, tz) < kDropReach) {
            o.AttackOn = 1;
            o.AttackX = tx;
            o.AttackZ = tz;
            Route_ReturnToBase(row);
            o.hunt = kHuntHome;
            return 1;
        }
        RouteOn(row, o, turn, thrust);
        return 1;
    }
    if (!DescendToFloor(row, o, turn, true) || !o.Landing)
        return 1;
    // Steps of 4 can pass the limit slightly: 248 becomes 252, and from 0 it takes 63 frames. A
    // store already at 250 or more is left as it is.
    if (o.Fuel < kSupplyFill)
        o.Fuel += kSupplyStep;
    if (o.Ammo < kSupplyFill)
        o.Ammo += kSupplyStep;
    if (o.Fuel >= kSupplyFill && o.Ammo >= kSupplyFill) {
        o.Landing = 1;
        o.OnPad = 1;
        o.AI = AI_CONTROL;
    }
    return 1;
}
