#pragma once
// The steps the mode handlers of foot soldiers and vehicles are built from: target
// lookup and reach, sight, aiming, the move order, firing at the pointer or a nearby
// enemy, following and approaching, the call for help.

#include <cstdint>

#include "engine/maths/maths.h"
#include "game/ai/fixed.h"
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
#include "game/weapon/weapon.h"

namespace aistep {

using aifixed::Sign;
using aifixed::Whole;

// The highest key that can name anything.
constexpr int32_t kLastKey = kObjectKeys - 1;

// One unit's frame: its row, record, type and weapon, and the four outputs.
struct Soldier {
    int32_t row;
    Object& o;
    const ObjectType& type;
    const ObjectInputRecord& in;
    int32_t* turn;
    int32_t* thrust;
    int32_t* turret;

    bool Selected() const { return (o.Status & OBJ_SELECTED) != 0; }
    bool Manual() const { return (o.Status & OBJ_MANUAL) != 0; }

    const WeaponDef* Weapon() const
    {
        const int32_t w = type.DEFAULT_WEAPON;
        return w >= 0 && w < kWeaponTypes ? &WeaponDefs[static_cast<size_t>(w)] : nullptr;
    }
    int32_t Range() const { return Weapon() ? Weapon()->MaxRange : 0; }

    // A point can be shot at across open ground, or by anything airborne.
    bool Sees(int32_t x, int32_t z, int32_t buildings) const
    {
        return AI_LineOfSight(Whole(o.X), Whole(o.Z), x, z, buildings) == 1 || (Weapon() && Weapon()->Airbourne);
    }

    void TakeAim(int32_t x, int32_t z)
    {
        o.AttackX = x;
        o.AttackZ = z;
        o.AttackOn = 1;
    }

    // Turns the body toward the attack point; the height lift aims from where the
    // soldier is drawn.
    void Face()
    {
        const int32_t a =
            (Maths_Angle(o.AttackX - Whole(o.X), o.AttackZ + (o.Y >> 17) - Whole(o.Z)) + 1280) & 4095;
        *turn = Sign(Angle_TurnDirection(Whole(o.AimAngle) & 4095, a));
    }

    void Follow() { Route_MoveUnit(row, turn, thrust, type.ROUTE_MODE); }

    // Face the attack point, else walk the route.
    void Steer()
    {
        if (o.AttackOn)
            Face();
        else if (o.g)
            Follow();
    }

    void Approach(int32_t x, int32_t z, bool freeSpot)
    {
        o.Move = 1;
        if (freeSpot && !Object_FindFreeSpot(row, &x, &z))
            return;
        Route_SetDestination(row, x, 0, z, 0);
    }

    void MoveOrder()
    {
        if (!Selected() || Manual() || !in.MoveRequest)
            return;
        if (in.Ctrl)
            Route_QueueWaypoint(row, in.PointerX, 0, in.PointerY, 0);
        else
            Route_SetDestination(row, in.PointerX, 0, in.PointerY, 0);
    }

    // alwaysOnRequest: a fire request aims even while an attack point is set.
    void FireAtPointer(bool alwaysOnRequest = false)
    {
        if (!Selected() || !Desktop_Idle())
            return;
        if (type.AUTOFIRE ? in.MouseLeft != 0 : (in.FireRequest && (alwaysOnRequest || !o.AttackOn)))
            TakeAim(in.PointerX, in.PointerY);
    }

    // True when it took aim at an enemy within weapon range.
    bool FireOnNearbyEnemy()
    {
        const Object* e = Object_Row(Object_FindEnemyNear(row, Range()));
        if (!e || e->FakeT || !Sees(Whole(e->X), Whole(e->Z), 1))
            return false;
        TakeAim(Whole(e->X), Whole(e->Z));
        return true;
    }

    void CallForHelp() { Object_CallPatrolHelp(row, o.ObjCol); }

    // The object that shot this soldier this frame, when it is an enemy object; a
    // building's key is no attacker here.
    bool Attacked() const
    {
        if (!o.Hit || o.ObjCol < 0 || Object_KeyKind(o.ObjCol) != KEY_OBJECT)
            return false;
        const Object* a = Object_Row(Object_FromKey(o.ObjCol));
        return a && Alliance_AreEnemies(a->PlayerNo, o.PlayerNo) == 1;
    }

    // A disguised rock or tree turns back; a decoy of another kind just stands. Either
    // way the frame ends.
    void Reveal()
    {
        if (Object_IsType(row, "RockObject") || Object_IsType(row, "TreeObject"))
            Object_Message(row, ObjMsg_Morph, 0);
    }
};

// Where a target stands, how far it is and how near it must be to be shot.
struct Target {
    bool building = false;
    int32_t x = 0, z = 0;
    int32_t distance = 0;
    int32_t radius = 0;   // the target's own radius
};

// false when the key names nothing any more.
inline bool LookUp(const Soldier& s, int32_t key, Target& t)
{
    const int32_t index = Object_FromKey(key);
    if (index < 0)
        return false;
    if (Object_KeyKind(key) == KEY_BUILDING) {
        const Building* b = Building_Row(index);
        if (!b)
            return false;
        t.building = true;
        t.x = b->X;
        t.z = b->Z;
        t.distance = Misc_Distance(Whole(s.o.X), Whole(s.o.Y), Whole(s.o.Z), b->X, 0, b->Z);
        t.radius = BuildingTypeTable[b->Type].FootprintRadius;
        return true;
    }
    const Object* target = Object_Row(index);
    const ObjectType* type = Object_TypeOf(index);
    if (!target || !type)
        return false;
    t.x = Whole(target->X);
    t.z = Whole(target->Z);
    t.distance = Object_Distance(s.row, index);
    t.radius = type->RADIUS;
    return true;
}

inline int32_t Reach(const Soldier& s, const Target& t) { return s.Range() + t.radius / 2; }

inline Soldier Begin(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret,
              int32_t* extra)
{
    *extra = 0;
    *turret = 0;
    *thrust = 0;
    *turn = 0;
    // AI_Run calls a handler only for a row with a type.
    static const ObjectType kNoType{};
    const ObjectType* type = Object_TypeOf(row);
    return Soldier{row, ObjectTable[static_cast<size_t>(row)], type ? *type : kNoType, in, turn, thrust, turret};
}

// The escort: follows the object or building in hunt, chases whoever shot it (hunt2)
// and fights off enemies nearby; with the charge gone it turns to GUARD.
struct EscortRules {
    bool enemiesOnly;      // only an enemy attacker is chased
    bool firesAtPointer;
    void (*aim)(Soldier& s);
};
int32_t RunEscort(Soldier s, const EscortRules& rules);

}  // namespace aistep
