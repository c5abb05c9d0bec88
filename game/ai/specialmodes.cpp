// The AI modes of units with a special job: the spy, the builder that walks to building
// sites and starts them, the alien mine layer, the bike with its momentum, the purifier
// that fires into the polluted air ahead and guards a charge, and the pulser tank that
// goes home to a power plant when it runs low.

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/ai/alien.h"
#include "game/ai/guns.h"
#include "game/ai/steps.h"
#include "game/ai/support.h"
#include "game/building/building.h"
#include "game/shared/desktopstate.h"
#include "game/misc/geometry.h"
#include "game/object/alliance.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/terain/cloud.h"
#include "game/weapon/weapon.h"

namespace {

constexpr int32_t kAimFoot = 1280;      // 1024 into headings, 256 to centre a sector of eight
constexpr int32_t kAimVehicle = 1152;   // the same for sixteen sectors
constexpr int32_t kSpecialEightSectors = 3584;
constexpr int32_t kSixteenSectors = 3840;
constexpr int32_t kSpyProbe = 3;
constexpr int32_t kPurifyAhead = 128;
constexpr int32_t kSiteTimer = 100;
constexpr int32_t kCellSize = 32;
constexpr int32_t kServiceOffset = 96;  // the pulser waits this far south of the plant
constexpr int32_t kLowHealth = 40;

using aistep::Sign;
using aistep::Soldier;
using aistep::Whole;
int32_t SpecialHeading(int32_t fixed) { return (fixed >> 16) & 4095; }

// Where a key's object or building stands and how far it is; false when the key names
// nothing.
struct Place {
    int32_t x = 0, z = 0, distance = 0;
};

// A unit's frame with what the special modes add to the soldiers' steps.
struct Unit : Soldier {
    bool Routing() const { return o.g != 0; }

    // Selected and not manual: the move order at the pointer (Ctrl queues it).
    bool MouseOrders()
    {
        if (!Selected() || Manual())
            return false;
        MoveOrder();
        return true;
    }

    // The player's fire order: the left button held (AUTOFIRE), else a fire request
    // while no attack is set. With point false only the attack request is set.
    void PlayerFire(bool point = true) const
    {
        if (!Selected() || !Desktop_Idle())
            return;
        const bool fire = type.AUTOFIRE ? in.MouseLeft != 0 : (in.FireRequest && !o.AttackOn);
        if (!fire)
            return;
        if (point) {
            o.AttackX = in.PointerX;
            o.AttackZ = in.PointerY;
        }
        o.AttackOn = 1;
    }

    // The sign of the turn from the aim heading toward the attack point.
    int32_t Aim(int32_t offset, int32_t mask = 4095) const
    {
        const int32_t wanted =
            (Maths_Angle(o.AttackX - Whole(o.X), o.AttackZ - Whole(o.Z) + (o.Y >> 17)) + offset) & 4095;
        return Sign(Angle_TurnDirection(SpecialHeading(o.AimAngle) & mask, wanted & mask));
    }

    // The point d units along the body heading cut by mask.
    void Probe(int32_t d, int32_t mask, int32_t& x, int32_t& z) const
    {
        const int32_t a = SpecialHeading(o.Angle) & mask;
        x = Whole(o.X) + ((d * SinTable[static_cast<size_t>(a)]) >> 12);
        z = Whole(o.Z) + ((-d * SinTable[static_cast<size_t>((a + 1024) & 4095)]) >> 12);
    }
    int32_t CheckAhead(int32_t d, int32_t mask) const
    {
        int32_t x = 0, z = 0;
        Probe(d, mask, x, z);
        return Object_CheckMove(row, x, Whole(o.Y), z, type.SURFACE);
    }

    // Left turns the body one way, Right the other.
    void TurnKeys() const
    {
        if (in.Left)
            *turn = -1;
        else if (in.Right)
            *turn = 1;
    }

    bool Locate(int32_t key, Place& p) const
    {
        const int32_t index = Object_FromKey(key);
        if (index < 0)
            return false;
        if (Object_KeyKind(key) == KEY_BUILDING) {
            const Building* b = Building_Row(index);
            if (!b)
                return false;
            p.x = b->X;
            p.z = b->Z;
            p.distance = Misc_Distance(Whole(o.X), Whole(o.Y), Whole(o.Z), b->X, 0, b->Z);
            return true;
        }
        const Object* t = Object_Row(index);
        if (!t || index >= ObjectCount || t->Status == OBJ_DEAD)
            return false;
        p.x = Whole(t->X);
        p.z = Whole(t->Z);
        p.distance = Object_Distance(row, index);
        return true;
    }

    // Fire at the covered cloud cell ahead; a unit on its route stops to do so.
    void Purify()
    {
        int32_t x = 0, z = 0;
        Probe(kPurifyAhead, kSpecialEightSectors, x, z);
        const bool covered = Cloud_IsCovered(x, z) != 0;
        if (!Routing()) {
            if (*turn == 0 && covered) {
                o.AttackX = x;
                o.AttackZ = z;
                o.AttackOn = 1;
            }
        } else if (covered) {
            o.AttackX = x;
            o.AttackZ = z;
            o.AttackOn = 1;
        } else {
            Follow();
            o.AttackOn = 0;
        }
    }
};

Unit SpecialBegin(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret,
           int32_t* extra)
{
    *extra = 0;
    *turret = 0;
    *thrust = 0;
    *turn = 0;
    // AI_Run calls a handler only for a row with a type.
    static const ObjectType kNoType{};
    const ObjectType* type = Object_TypeOf(row);
    return Unit{{row, ObjectTable[static_cast<size_t>(row)], type ? *type : kNoType, in, turn, thrust, turret}};
}

Building* SiteOf(int32_t key)
{
    return Object_KeyKind(key) == KEY_BUILDING ? Building_Row(Object_FromKey(key)) : nullptr;
}

int32_t Cell(int32_t whole) { return whole / kCellSize; }

}  // namespace

int32_t AI_SpyControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                         int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    if (!u.MouseOrders()) {
        if (u.Manual()) {
            Route_Clear(row);
            u.TurnKeys();
            if (input.Up) {
                int32_t x = 0, z = 0;
                u.Probe(kSpyProbe, kSpecialEightSectors, x, z);
                if (Route_SpotIsFree(row, x, Whole(u.o.Y), z, u.type.SURFACE) == 1)
                    *thrust = 1;
            }
        } else if (!u.Routing()) {
            return 1;
        }
    }
    u.PlayerFire();
    if (u.o.AttackOn)
        *turn = u.Aim(kAimFoot);
    else if (u.Routing())
        u.Follow();
    return 1;
}

int32_t AI_BuilderSearch(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                         int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    // The nearest site waiting for a builder, of any player.
    int32_t best = -1, bestDistance = 0;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.Type != kWall || b.State != static_cast<int32_t>(BuildingState::Construction))
            continue;
        const int64_t dx = b.X - Whole(u.o.X), dz = b.Z - Whole(u.o.Z);
        const int64_t squared = std::max<int64_t>(dx * dx + dz * dz, 1);
        const int32_t d = static_cast<int32_t>(Maths_Sqrt(static_cast<double>(squared), "Human", __LINE__));
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0)
        return 1;
    const Building& site = BuildingTable[static_cast<size_t>(best)];
    u.o.hunt = site.Key;
    Route_SetDestination(row, site.X, 0, site.Z, 0);
    u.o.Move = 1;
    return 1;
}

int32_t AI_BuilderControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                             int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    Object& o = u.o;
    if (!u.MouseOrders() && u.Manual()) {
        o.Speed = u.type.MAX_SPEED;
        Route_Clear(row);
        if (input.Left || input.Right) {
            o.Move = 1;
            u.TurnKeys();
        }
        if (input.Up) {
            if (u.CheckAhead(o.Speed, kSpecialEightSectors) == -1) {
                o.Move = 1;
                *thrust = 1;
            }
        } else {
            o.Speed = 0;
        }
    }
    if (!u.Selected() && !u.Manual() && !u.Routing()) {
        if (o.hunt == -1) {
            AI_BuilderSearch(row, input, turn, thrust, turret, extra);
        } else if (Building* site = SiteOf(o.hunt)) {
            if (Cell(Whole(o.X)) == Cell(site->X) && Cell(Whole(o.Z)) == Cell(site->Z) &&
                site->State == static_cast<int32_t>(BuildingState::Construction))
                Building_BeginState(o.hunt, kSiteTimer);
            if (site->State == static_cast<int32_t>(BuildingState::Complete) || site->Tm == 0) {
                o.hunt = -1;
                o.g = 0;
            }
        } else {
            o.hunt = -1;   // the site is gone
        }
    }
    if (u.Routing()) {
        // A site another builder has started is given up.
        const Building* site = SiteOf(o.hunt);
        if (site && site->State == static_cast<int32_t>(BuildingState::WallBuilding)) {
            Route_Clear(row);
            o.hunt = -1;
        } else {
            u.Follow();
            o.Move = 1;
        }
    }
    return 1;
}

int32_t AI_MineLayer(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                     int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    if (!u.MouseOrders()) {
        if (u.Manual()) {
            Route_Clear(row);
            u.TurnKeys();
            if (input.Up)
                *thrust = 1;
            else if (input.Down)
                *thrust = -1;
            u.o.Move = 1;
        } else if (!u.Routing()) {
            return 1;
        }
    }
    if (u.o.AttackOn)
        *turret = u.Aim(kAimVehicle, kSpecialEightSectors);
    else if (u.Routing())
        u.Follow();
    return 1;
}

int32_t AI_BikeControl(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                       int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    Object& o = u.o;
    if (u.MouseOrders()) {
        if (input.MoveRequest)
            o.Move = 1;
        if (!u.Routing())
            o.Speed = 0;
    }
    if (u.Manual()) {
        Route_Clear(row);
        u.TurnKeys();
        const int32_t top = u.type.MAX_SPEED;
        // Momentum: the keys push Speed up or down one a frame; released, it runs back to 0.
        auto ride = [&](int32_t direction) {
            const int32_t hit = u.CheckAhead(o.Speed, kSixteenSectors);
            if (hit == -1) {
                *thrust = direction;
            } else {
                if (hit >= 0)
                    AI_Collect(row, hit);
                o.Speed = 0;
            }
        };
        if (input.Up) {
            if (o.Speed < top)
                ++o.Speed;
            ride(1);
        } else if (input.Down) {
            if (o.Speed > -top)
                --o.Speed;
            ride(-1);
        } else if (o.Speed != 0) {
            const int32_t direction = o.Speed > 0 ? 1 : -1;
            o.Speed -= direction;
            if (u.CheckAhead(o.Speed, kSixteenSectors) == -1)
                *thrust = direction;
            else
                o.Speed = 0;
        }
        o.Move = 1;
    } else if (!u.Selected() && !u.Routing()) {
        o.Move = 0;
        o.Speed = 0;
    }
    u.PlayerFire(false);
    if (u.Routing())
        u.Follow();
    return 1;
}

int32_t AI_PurifierControl(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                           int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    Object& o = u.o;
    o.Speed = u.type.MAX_SPEED;
    if (u.MouseOrders()) {
        o.hunt = -1;
    } else if (u.Manual()) {
        Route_Clear(row);
        u.TurnKeys();
        if (input.Up) {
            const int32_t hit = u.CheckAhead(o.Speed, kSpecialEightSectors);
            if (hit == -1) {
                *thrust = 1;
            } else if (hit >= 0) {
                AI_Collect(row, hit);
                o.Speed = 0;
            }
        }
        o.hunt = -1;
        o.Move = 1;
    }
    // Answer fire from an enemy object, unless the player holds the purifier.
    if (o.Hit && !u.Selected() && Object_KeyKind(o.ObjCol) == KEY_OBJECT) {
        const int32_t shooter = Object_FromKey(o.ObjCol);
        const Object* a = Object_Row(shooter);
        if (a && shooter < ObjectCount && a->Status != OBJ_DEAD && Alliance_AreEnemies(a->PlayerNo, o.PlayerNo) == 1) {
            if (!u.Routing())
                o.hunt = o.ObjCol;
            Object_CallPatrolHelp(row, o.ObjCol);
        }
    }
    if (o.hunt >= 0) {
        Place p;
        if (u.Locate(o.hunt, p) && p.distance < u.Range()) {
            o.AttackX = p.x;
            o.AttackZ = p.z;
            o.AttackOn = 1;
        } else {
            o.AttackOn = 0;
            o.hunt = -1;
        }
    }
    u.PlayerFire();
    if (o.AttackOn) {
        *turn = u.Aim(kAimFoot);
        return 1;
    }
    u.Purify();
    return 1;
}

int32_t AI_PurifierEscort(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                          int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    Object& o = u.o;
    Place charge;
    if (o.hunt < 0 || !u.Locate(o.hunt, charge)) {
        o.AttackOn = 0;
        o.hunt = -2;
        o.AI = AI_GUARD;
        return 1;
    }
    // It stops short of its charge.
    if (charge.distance < u.type.RADAR / 4)
        Route_NextLeg(row);
    if (o.AttackOn) {
        *turn = u.Aim(kAimFoot);
        return 1;
    }
    if (u.Routing()) {
        u.Purify();
        return 1;
    }
    o.Move = 1;
    int32_t x = charge.x, z = charge.z;
    if (Object_KeyKind(o.hunt) == KEY_OBJECT)
        Route_SetDestination(row, x, 0, z, 0);
    else if (Object_FindFreeSpot(row, &x, &z))
        Route_SetDestination(row, x, 0, z, 0);
    return 1;
}

int32_t AI_PulserRampage(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                         int32_t* turret, int32_t* extra)
{
    Unit u = SpecialBegin(row, input, turn, thrust, turret, extra);
    Object& o = u.o;
    if (o.hunt == -1) {
        Route_Clear(row);
        o.hunt = Object_NearestEnemyKey(row, -1);
        o.SentBack = 0;
        if (o.hunt == -1)
            return 1;
    }
    const bool home = AI_PlayerHasBuildingKind(o.PlayerNo) == 1;
    int32_t serviceX = 0, serviceZ = 0;
    bool service = false;
    // A free power plant's service point; false (wait a frame) when none is free.
    auto findService = [&] {
        int32_t x = 0, z = 0;
        if (!AI_FindPad(row, &x, &z) || x <= 0 || z <= 0)
            return false;
        serviceX = x;
        serviceZ = z + kServiceOffset;
        service = true;
        return true;
    };
    const bool low = o.Fuel < AlienLimits.lgATankFuelLimit || o.Ammo < AlienLimits.lgATankAmmoLimit ||
                     o.Health < kLowHealth;
    if (low && home) {
        if (!findService())
            return 1;
        o.hunt = -2;
        o.Flash = 1;
        o.SentBack = 1;
        o.Docking = 1;
    }
    if (o.hunt == -2 && home) {
        if (!findService())
            return 1;
        if (o.Fuel >= u.type.MAX_FUEL && o.Ammo >= u.type.MAX_AMMO && o.Health >= 100) {
            o.hunt = -1;
            o.Docking = 0;
        }
    }
    Place target;
    if (o.hunt != -2) {
        if (!u.Locate(o.hunt, target)) {
            o.hunt = -1;
            o.AttackOn = 0;
            return 1;
        }
        const int32_t range = u.Range();
        if (target.distance < range) {
            o.AttackX = target.x;
            o.AttackZ = target.z;
            o.AttackOn = 1;
            Route_NextLeg(row);
        }
        // A nearer enemy takes over the aim; the target stays.
        if (const Object* e = Object_Row(Object_FindEnemyNear(row, range))) {
            o.AttackX = Whole(e->X);
            o.AttackZ = Whole(e->Z);
            o.AttackOn = 1;
            Route_NextLeg(row);
        }
    } else if (!service) {
        // Waiting for service with no power plant left: back to the fight.
        o.hunt = -1;
        o.Docking = 0;
        return 1;
    }
    if (o.AttackOn) {
        *turret = u.Aim(kAimVehicle);
        return 1;
    }
    o.Move = 1;
    if (u.Routing()) {
        u.Follow();
        return 1;
    }
    int32_t x = o.hunt == -2 ? serviceX : target.x;
    int32_t z = o.hunt == -2 ? serviceZ : target.z;
    if (Object_FindFreeSpot(row, &x, &z))
        Route_SetDestination(row, x, 0, z, 0);
    return 1;
}
