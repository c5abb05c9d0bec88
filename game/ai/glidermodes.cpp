// The glider's AI modes: the two control modes for the player's orders, the old raider
// of random buildings, and the two attack modes that come at the target from a fixed
// approach point of the quarter the glider is in and go home to an alien power plant
// to be recharged when fuel or ammunition run low.

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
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
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/route/air.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/weapon/weapon.h"

using alienart::Heading;
using alienart::Whole;

// Steers gliders, one row per call; each AI handler clears its four outputs first and returns 1
// whatever happens. Rampage and Hunt run the same attack code, whose progress is kept in the
// object: hunt holds a target key or a negative state, hunt2 the target saved during service, and
// Docking and AttackOn the current phase. The raider keeps its building in hunt as well, while the
// two control modes turn player input into routes, key flight, climbing and landing.
// GliderQuadrant is a single global that attack runs of all gliders overwrite, so its value
// belongs to no particular glider between calls.
int32_t GliderQuadrant = 0;

const GliderApproach& Glider_Approach(int32_t quadrant)
{
    // A quadrant outside 0 to 3 falls back to the first entry, so callers get a valid reference
    // for any number.
    return GliderApproachTable[quadrant >= 0 && quadrant < 4 ? static_cast<size_t>(quadrant) : 0];
}

void Glider_ApproachPoint(int32_t quadrant, int32_t tx, int32_t tz, int32_t* x, int32_t* z)
{
    // The point is the target plus a fixed offset plus a step of radius along approachAngle. As in
    // the movement code, x uses the sine entry and z the negated entry a quarter turn on, and the
    // shift by 12 removes the table's scale.
    const GliderApproach& a = Glider_Approach(quadrant);
    *x = tx + a.offsetX + ((a.radius * SinTable[static_cast<size_t>(a.approachAngle & 4095)]) >> 12);
    *z = tz + a.offsetZ + ((-a.radius * SinTable[static_cast<size_t>((a.approachAngle + 1024) & 4095)]) >> 12);
}

// Takes the first match in table order, not the nearest. The outputs are written only when the
// result is 1.
int32_t AI_FindPad(int32_t row, int32_t* x, int32_t* z)
{
    const Object* o = Object_Row(row);
    if (!o)
        return 0;
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& p = BuildingTable[static_cast<size_t>(b)];
        if (p.X == kBuildingRemoved || p.Type != kAlienPowerPlant)
            continue;
        // A Game.PlayerNo of -1 lifts the ownership test, so any owner's plant will do.
        if (Game.PlayerNo != -1 && p.PNO != o->PlayerNo)
            continue;
        // Height 16 is where a glider rests when it is down, so a plant with an object standing
        // there counts as taken.
        if (Object_AtPoint3D(p.X, 16, p.Z) != -1)
            continue;
        *x = p.X;
        *z = p.Z;
        return 1;
    }
    return 0;
}

// The kind follows the player's side: side 1 looks for a human power plant, side 2 for an alien
// one, and other sides get 0. Only completed buildings count, but an occupied one still does,
// unlike in AI_FindPad.
int32_t AI_PlayerHasBuildingKind(int32_t player)
{
    if (!Game_IsPlayerSlot(player))
        return 0;
    const int32_t side = Game.PlayerSide[static_cast<size_t>(player)];
    const int32_t kind = side == 1 ? kHumanPowerPlant : side == 2 ? kAlienPowerPlant : -1;
    if (kind < 0)
        return 0;
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& p = BuildingTable[static_cast<size_t>(b)];
        if (p.X != kBuildingRemoved && p.Type == kind && p.PNO == player &&
            p.State == static_cast<int32_t>(BuildingState::Complete))
            return 1;
    }
    return 0;
}

namespace {

constexpr int32_t kGliderCruise = 256;
// Compared with whole heights: climbing from 16 in steps of 16, a glider passes 240 and stops at
// 256.
constexpr int32_t kClimbFrom = 255;
constexpr int32_t kPad = 16;
constexpr int32_t kGliderStep = 16;
constexpr int32_t kTakeOffSample = 24;
// This and kServicing share the hunt field with target keys. Both are negative, so a test for hunt
// >= 0 means a real target.
constexpr int32_t kNoTarget = -1;
constexpr int32_t kServicing = -2;

void ClearOutputs(int32_t* turn, int32_t* thrust, int32_t* turret, int32_t* extra)
{
    *turn = *thrust = *turret = *extra = 0;
}

int32_t GliderSign(int32_t v) { return (v > 0) - (v < 0); }

// Where a target key stands: an object's point in whole units or a building's.
bool TargetPoint(int32_t key, int32_t* x, int32_t* z)
{
    // Works from a key, which may outlive its target. On failure the outputs are left alone and
    // the caller has to drop the target.
    const int32_t at = Object_FromKey(key);
    if (at < 0)
        return false;
    if (Object_KeyKind(key) == KEY_BUILDING) {
        const Building* b = Building_Row(at);
        if (!b || b->X == kBuildingRemoved)
            return false;
        *x = b->X;
        *z = b->Z;
        return true;
    }
    const Object* o = Object_Row(at);
    if (!o)
        return false;
    *x = Whole(o->X);
    *z = Whole(o->Z);
    return true;
}

bool Low(const Object& o)
{
    // Either supply running short is enough to send the glider home.
    return o.Fuel < AlienLimits.lgGlidderFuelLimit || o.Ammo < AlienLimits.lgGlidderAmmoLimit;
}

// Sends the glider for service over a free power plant; false when none is free.
bool StartService(int32_t row, Object& o, bool keepTarget)
{
    int32_t px = 0, pz = 0;
    // A plant at a coordinate of zero or less is treated as no plant.
    if (!AI_FindPad(row, &px, &pz) || px <= 0 || pz <= 0)
        return false;
    o.RoutePoint = 0;
    // Only a real key is saved, so calling this again while hunt is already kServicing does not
    // wipe out the target in hunt2.
    if (keepTarget && o.hunt >= 0)
        o.hunt2 = o.hunt;
    o.hunt = kServicing;
    o.Docking = 1;
    o.Flash = 1;
    return true;
}

// The shared attack run; hunt picks no random target, keeps it through service and goes
// for service when it is gone.
void AttackRun(int32_t row, int32_t* turn, int32_t* thrust, bool hunt)
{
    // Runs as a chain of phases: pick a target, see to service, work out the destination, attack
    // on arrival, otherwise climb, fly or ask for a route. An early return leaves turn and thrust
    // at the zeros set by the handler.
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const ObjectType* type = Object_TypeOf(row);
    if (!type)
        return;
    if (!hunt && o.hunt == kNoTarget) {
        // The second draw, with 0, is made only when the first finds nothing; if both fail the
        // glider idles for this call.
        o.hunt = Object_RandomEnemyKey(row, 1);
        if (o.hunt == kNoTarget)
            o.hunt = Object_RandomEnemyKey(row, 0);
        if (o.hunt == kNoTarget)
            return;
    }
    const bool plant = AI_PlayerHasBuildingKind(o.PlayerNo) == 1;
    // Runs on each call while supplies are low. When no plant is free the call ends here and the
    // glider waits to try again.
    if (Low(o) && plant && !StartService(row, o, hunt))
        return;
    int32_t dx = Whole(o.X), dz = Whole(o.Z);
    if (o.hunt == kServicing && plant) {
        if (!AI_FindPad(row, &dx, &dz) || dx <= 0 || dz <= 0)
            return;
        o.RoutePoint = 0;
        // Service ends only when fuel and ammunition are both full. A hunter then gets its saved
        // target back and goes on toward it in this same call, while a rampaging glider draws a
        // new target on the next one.
        if (o.Fuel >= type->MAX_FUEL && o.Ammo >= type->MAX_AMMO) {
            o.hunt = kNoTarget;
            o.Docking = 0;
            if (hunt && o.hunt2 != kNoTarget)
                o.hunt = o.hunt2;
        }
    }
    if (o.hunt == kServicing && !plant) {
        // Nowhere to be serviced: a hunter stands, a rampaging glider attacks on.
        if (hunt)
            o.g = 0;
        else
            o.hunt = kNoTarget;
        return;
    }
    // Reached by a hunter whose target vanished: hunt was set to kServicing but Docking is still
    // 0, so the trip home has yet to be started.
    if (hunt && o.hunt == kServicing && o.Docking == 0 && !StartService(row, o, true))
        return;
    if (hunt && o.hunt == kNoTarget)
        return;   // no target and nothing to be serviced for: no destination
    int32_t tx = 0, tz = 0;
    if (o.hunt >= 0) {
        if (!TargetPoint(o.hunt, &tx, &tz)) {
            // The new state takes effect on the next call. A hunter heads for service, and a
            // rampaging glider picks someone else.
            o.hunt = hunt ? kServicing : kNoTarget;
            return;
        }
        GliderQuadrant = Object_SetQuadrant(row, tx, tz);
        Glider_ApproachPoint(GliderQuadrant, tx, tz, &dx, &dz);
    }
    GliderQuadrant = o.RoutePoint;
    // Height is left out, so a glider straight above the point is already there.
    const int32_t d = Misc_Distance(Whole(o.X), 0, Whole(o.Z), dx, 0, dz);
    // On reaching the approach point the target's position is stored as the attack point, since
    // the approach point itself lies off the target.
    if (d < 2 && o.hunt >= 0) {
        o.AttackX = tx;
        o.AttackZ = tz;
        o.AttackOn = 1;
        Route_NextLeg(row);
    }
    if (o.AttackOn && o.hunt >= 0) {
        // AttackOn lasts only while the glider faces the attack heading. If a turn is still needed
        // it is cleared, and the arrival test above sets it again on a later call.
        const int32_t side = Angle_TurnDirection(Heading(o.Angle), Glider_Approach(GliderQuadrant).attackHeading);
        if (side != 0) {
            *turn = side;
            o.AttackOn = 0;
        }
        return;
    }
    if (o.g && o.hunt != kNoTarget) {
        // Height comes first: the route is not flown until the climb is over.
        if (Whole(o.Y) < kClimbFrom)
            o.Y += kGliderStep << 16;
        else
            Route_MoveUnit(row, turn, thrust, type->ROUTE_MODE);
        return;
    }
    o.Move = 1;
    // A glider in service within 5 units of the plant gets no new destination, so it is not routed
    // again and again to where it already is. With a real target the route is requested at any
    // distance.
    if (o.hunt != kServicing || d > 5)
        Route_SetDestination(row, dx, 0, dz, 0);
}

bool GliderSelected(const Object& o) { return (o.Status & OBJ_SELECTED) != 0; }
bool GliderManual(const Object& o) { return (o.Status & OBJ_MANUAL) != 0; }

void Keys(const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret)
{
    // Left wins over Right and Up over Down. The turret gets the same turn as the body.
    if (input.Left) {
        *turn = -1;
        *turret = -1;
    } else if (input.Right) {
        *turn = 1;
        *turret = 1;
    }
    if (input.Up)
        *thrust = 1;
    else if (input.Down)
        *thrust = -1;
}

bool OffTheMap(const Object& o, int32_t margin)
{
    const int32_t x = Whole(o.X), z = Whole(o.Z);
    // Blocks are 64 units wide. With 100 blocks and a margin of 100, x = 6500 is still on the map
    // and 6501 is off it.
    return x < -margin || z < -margin || x > TerrainMap.BlockMapWidth * 64 + margin ||
           z > TerrainMap.BlockMapHeight * 64 + margin;
}

bool GliderIsPack(int32_t row)
{
    return Object_IsType(row, "HumanMedicalPak") || Object_IsType(row, "HumanAmmoPak") ||
           Object_IsType(row, "HumanFuelPak");
}

void GliderClimb(Object& o)
{
    // There is no clamp: a start at 250 ends at 266, while heights in multiples of 16 stop at 256
    // exactly.
    if (Whole(o.Y) < kGliderCruise)
        o.Y += kGliderStep << 16;
}

// Out of fuel a glider spirals down and is lost on reaching the ground.
bool OutOfFuel(int32_t row, Object& o, int32_t* turn)
{
    // Callers return at once on true, because the row may just have been destroyed. The spin comes
    // from a constant turn during the descent.
    if (o.Fuel > 0)
        return false;
    if (Whole(o.Y) > kPad) {
        o.Y -= kGliderStep << 16;
        *turn = 1;
    } else {
        Object_Destroy(row);
    }
    return true;
}

// A route running: take off from pad height, climb, then fly it.
void FlyRoute(int32_t row, Object& o, int32_t* turn, int32_t* thrust, bool markMove)
{
    if (Whole(o.Y) < kGliderCruise) {
        // Only a height of exactly 16 plays the sound. The next step is at 32, so one take-off is
        // heard once.
        if (Whole(o.Y) == kPad)
            GameSound_PlayAt(Whole(o.X), Whole(o.Y), Whole(o.Z), 0, -1, kTakeOffSample);
        o.Y += kGliderStep << 16;
        return;
    }
    const ObjectType* type = Object_TypeOf(row);
    Route_MoveUnit(row, turn, thrust, type ? type->ROUTE_MODE : 0);
    if (markMove)
        o.Move = 1;
}

}  // namespace

int32_t AI_GlidderRampage(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                          int32_t* extra)
{
    ClearOutputs(turn, thrust, turret, extra);
    // The row is checked here because AttackRun indexes the object table directly.
    if (Object_Row(row))
        AttackRun(row, turn, thrust, false);
    return 1;
}

int32_t AI_GlidderHunt(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                       int32_t* extra)
{
    ClearOutputs(turn, thrust, turret, extra);
    // The flag makes a missing target lead to service instead of a random new one.
    if (Object_Row(row))
        AttackRun(row, turn, thrust, true);
    return 1;
}

// The raider keeps its building by key: a row would name another building, or none,
// once the table is packed.
int32_t AI_GlidderRaider(int32_t row, const ObjectInputRecord&, int32_t* turn, int32_t* thrust, int32_t* turret,
                         int32_t* extra)
{
    ClearOutputs(turn, thrust, turret, extra);
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    // Gives null for keys of other kinds and for removed buildings, so the tests below need only
    // check the pointer.
    const auto building = [](int32_t key) -> const Building* {
        if (Object_KeyKind(key) != KEY_BUILDING)
            return nullptr;
        const Building* b = Building_Row(Object_FromKey(key));
        return b && b->X != kBuildingRemoved ? b : nullptr;
    };
    if (o->hunt < 0 && BuildingCount > 0) {
        // This first draw may hit a removed or friendly building; the check further down replaces
        // it.
        o->hunt = BuildingTable[static_cast<size_t>(Maths_Random() % BuildingCount)].Key;
    } else {
        const Building* b = building(o->hunt);
        // A target worn down below 20 health is dropped, and a new one is drawn on the next call.
        if (!b || b->Health < 20) {
            o->hunt = kNoTarget;
            return 1;
        }
    }
    const Building* b = building(o->hunt);
    if (!b || b->PNO == o->PlayerNo || b->PNO == 254) {
        o->hunt = kNoTarget;
        // Sixteen draws at most, so the loop ends even when no enemy building exists. hunt then
        // stays empty and the call stops at the null check.
        for (int32_t i = 0; i < 16 && BuildingCount > 0; ++i) {
            const Building& r = BuildingTable[static_cast<size_t>(Maths_Random() % BuildingCount)];
            if (r.X != kBuildingRemoved && Alliance_AreEnemies(r.PNO, o->PlayerNo) == 1 && r.PNO != 254) {
                o->hunt = r.Key;
                break;
            }
        }
        b = building(o->hunt);
    }
    if (!b)
        return 1;
    const int32_t weapon = type->DEFAULT_WEAPON;
    // A weapon number outside the table gives range 0, which no distance is below, so such a
    // glider keeps moving without attacking.
    const int32_t range = weapon >= 0 && weapon < kWeaponTypes ? WeaponDefs[static_cast<size_t>(weapon)].MaxRange : 0;
    if (Misc_Distance(Whole(o->X), 0, Whole(o->Z), b->X, 0, b->Z) < range) {
        // Once in range, an attack starts on one call in eight on average, when the low three bits
        // are zero.
        if ((Maths_Random() & 7) == 0) {
            o->AttackX = b->X;
            o->AttackZ = b->Z;
            o->AttackOn = 1;
        }
        Route_NextLeg(row);
    }
    // While AttackOn is set the glider only turns its aim and asks for no new destination. Half
    // the height is added to the z difference, so height 256 adds 128.
    if (o->AttackOn) {
        const int32_t wanted =
            (Maths_Angle(o->AttackX - Whole(o->X), o->AttackZ - Whole(o->Z) + Whole(o->Y) / 2) + 1152) & 4095;
        *turn = GliderSign(Angle_TurnDirection(Heading(o->AimAngle), wanted));
        return 1;
    }
    o->Move = 1;
    // Aims for a random spot beside the building: with X at 1000, a draw of 300 gives 1044. If the
    // spot cannot be entered, the next call tries another.
    const int32_t x = b->X + Maths_Random() % 256;
    const int32_t z = b->Z + Maths_Random() % 256;
    if (!Terrain_CanEnter(x, z, 1, 0))
        return 1;
    Route_SetDestination(row, x, 0, z, 0);
    return 1;
}

int32_t AI_AlienGlidder(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                        int32_t* extra)
{
    ClearOutputs(turn, thrust, turret, extra);
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    const int32_t x = Whole(o->X), z = Whole(o->Z);
    if (GliderSelected(*o) && !GliderManual(*o) && input.MoveRequest) {
        // Ctrl adds a waypoint to the route, while a plain order sets a new destination.
        if (input.Ctrl)
            Route_QueueWaypoint(row, input.PointerX, 0, input.PointerY, 0);
        else
            Route_SetDestination(row, input.PointerX, 0, input.PointerY, 0);
        o->Move = 1;
    } else if (GliderManual(*o)) {
        o->g = 0;
        o->Move = 1;
        Keys(input, turn, thrust, turret);
        if (OffTheMap(*o, 100))
            Object_Destroy(row);
    }
    if (input.FireRequest && GliderSelected(*o) && Desktop_Idle()) {
        o->AttackX = input.PointerX;
        o->AttackZ = input.PointerY;
        o->AttackOn = 1;
    }
    // Tested ahead of every flight mode, so an empty tank overrides the route and the keys.
    if (OutOfFuel(row, *o, turn))
        return 1;
    if (GliderManual(*o)) {
        GliderClimb(*o);
        return 1;
    }
    if (o->g) {
        FlyRoute(row, *o, turn, thrust, false);
        return 1;
    }
    // A glider that is landing or carrying keeps its height here and skips the descent below.
    if (o->Landing || o->Carry)
        return 1;
    if (Whole(o->Y) > kPad) {
        o->Y -= kGliderStep << 16;
        // Sinking burns fuel on two frames out of three: none on frame 3, one unit each on frames
        // 4 and 5.
        if (o->Fuel > 0 && Game.FrameCount % 3 != 0)
            --o->Fuel;
    }
    if (Whole(o->Y) <= kPad) {
        o->FinishManual = 0;
        // A glider that comes down on an occupied spot is lost, whatever is standing there.
        if (!Route_SpotIsFree(row, x, 0, z, 0))
            Object_Destroy(row);
    }
    return 1;
}

int32_t AI_GlidderControl(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                          int32_t* turret, int32_t* extra)
{
    ClearOutputs(turn, thrust, turret, extra);
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    if (GliderSelected(*o) && !GliderManual(*o) && input.MoveRequest) {
        // Ctrl is tested before Landing, so a queued waypoint is taken as a plain point even when
        // the glider is set to land.
        if (input.Ctrl)
            Route_QueueWaypoint(row, input.PointerX, 0, input.PointerY, 0);
        else if (o->Landing)
            Route_GoToBuilding(row, SingleBuildSelectedID);
        else
            Route_SetDestination(row, input.PointerX, 0, input.PointerY, 0);
    } else if (GliderManual(*o)) {
        // Taking manual control drops the route, the landing order and the pad state together, so
        // none of them steers the glider afterwards.
        o->g = 0;
        o->Landing = 0;
        o->OnPad = 0;
        o->Move = 1;
        Keys(input, turn, thrust, turret);
    }
    // Only the attack point is stored here; AttackOn is left as it was.
    if (input.FireRequest) {
        o->AttackX = input.PointerX;
        o->AttackZ = input.PointerY;
    }
    if (OutOfFuel(row, *o, turn))
        return 1;
    if (GliderManual(*o)) {
        if (Whole(o->Y) < kGliderCruise) {
            o->Y += kGliderStep << 16;
            o->OnPad = 0;
        }
        return 1;
    }
    if (o->g) {
        if (Whole(o->Y) < kGliderCruise)
            o->OnPad = 0;
        FlyRoute(row, *o, turn, thrust, true);
        return 1;
    }
    const int32_t x = Whole(o->X), z = Whole(o->Z);
    // A glider under a landing order holds its height until FinishManual is set, while one without
    // the order sinks right away.
    if (o->Landing == 0 || o->FinishManual) {
        if (Whole(o->Y) > kPad) {
            o->Y -= kGliderStep << 16;
            if (o->Landing)
                Route_AlignHeading(row, turn, 0);
        }
        if (Whole(o->Y) <= kPad)
            o->FinishManual = 0;
        if (Whole(o->Y) <= kPad && o->Landing) {
            // Touch-down under a landing order: only a helipad sets OnPad, but the collision check
            // follows on any ground.
            const Building* b = Building_Row(Building_FindAt(x, z));
            if (b && b->Type == kHelipad)
                o->OnPad = 1;
            if (Object_FindCollider(row) != -1) {
                const int32_t there = Route_ProbeArea(row, x, 0, z, 0);
                // Medical, ammunition and fuel packs do not harm a landing glider, whereas any
                // other object, or a result of -2, destroys it. The return keeps the code below
                // from working on the lost row.
                if (there == -2 || (there >= 0 && !GliderIsPack(there))) {
                    Object_Destroy(row);
                    return 1;
                }
            }
        } else {
            o->OnPad = 0;
        }
    }
    // The same rule without a landing order: on the ground the glider survives on top of a pack
    // but not on another object.
    if (Whole(o->Y) <= kPad && o->Landing == 0 && !Route_SpotIsFree(row, x, 0, z, 0)) {
        const int32_t there = Route_ProbeArea(row, x, 0, z, 0);
        if (there == -2 || (there >= 0 && !GliderIsPack(there)))
            Object_Destroy(row);
    }
    return 1;
}
