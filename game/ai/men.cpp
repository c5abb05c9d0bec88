// The modes of foot soldiers. A soldier aims by turning its whole body, so these
// handlers answer through turn and thrust only; they choose targets, set the attack
// point, start routes and switch modes in the record.

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/ai/handlers.h"
#include "game/ai/support.h"
#include "game/building/building.h"
#include "game/main/desktop.h"
#include "game/misc/geometry.h"
#include "game/object/alliance.h"
#include "game/object/query.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/weapon/weapon.h"

namespace {

int32_t Whole(int32_t fixed) { return fixed >> 16; }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// The highest key that can name anything.
constexpr int32_t kLastKey = kObjectKeys - 1;

// One soldier's frame: its row, record, type and weapon, and the four outputs.
struct Soldier {
    int32_t row;
    Object& o;
    const ObjectType& type;
    const ObjectInputRecord& in;
    int32_t* turn;
    int32_t* thrust;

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
bool LookUp(const Soldier& s, int32_t key, Target& t)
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

int32_t Reach(const Soldier& s, const Target& t) { return s.Range() + t.radius / 2; }

Soldier Begin(int32_t row, const ObjectInputRecord& in, int32_t* turn, int32_t* thrust, int32_t* turret,
              int32_t* extra)
{
    *extra = 0;
    *turret = 0;
    *thrust = 0;
    *turn = 0;
    return Soldier{row, ObjectTable[static_cast<size_t>(row)], *Object_TypeOf(row), in, turn, thrust};
}

enum class Hunter { Hunt, Seek, Rampage };

void Hunt(Soldier& s, Hunter kind)
{
    Object& o = s.o;
    // No target: a rampage picks the nearest enemy. A value past the last key names
    // nothing and counts as a target that is gone.
    if (o.hunt < 0 && kind != Hunter::Rampage)
        return;
    if (kind == Hunter::Rampage && (o.hunt < 0 || o.hunt > kLastKey)) {
        Route_Clear(s.row);
        o.hunt = Object_NearestEnemyKey(s.row, -1);
        if (o.hunt == -1)
            return;
    }
    Target t;
    if (!LookUp(s, o.hunt, t)) {
        o.hunt = -1;
        o.AttackOn = 0;
        if (kind == Hunter::Hunt)
            o.AI = AI_CONTROL;
        else if (kind == Hunter::Seek)
            o.AI = AI_GUARD;
        return;
    }
    // Toward a building the line may cross buildings: the target is one.
    if (t.distance < Reach(s, t) && s.Sees(t.x, t.z, t.building ? 0 : 1)) {
        s.TakeAim(t.x, t.z);
        Route_NextLeg(s.row);
    }
    if (kind != Hunter::Seek && s.FireOnNearbyEnemy())
        Route_NextLeg(s.row);
    if (o.AttackOn)
        s.Face();
    else if (o.g)
        s.Follow();
    else
        s.Approach(t.x, t.z, true);
}

}  // namespace

int32_t AI_MenHunt(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Hunt(s, Hunter::Hunt);
    return 1;
}

int32_t AI_MenSeek(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Hunt(s, Hunter::Seek);
    return 1;
}

int32_t AI_MenRampage(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                      int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Hunt(s, Hunter::Rampage);
    return 1;
}

int32_t AI_MenEscort(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                     int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    const auto giveUp = [&] {
        o.AI = AI_GUARD;
        o.hunt = -1;
        o.hunt2 = -1;
        o.AttackOn = 0;
    };
    Target escorted;
    if (o.hunt < 0 || !LookUp(s, o.hunt, escorted)) {
        giveUp();
        return 1;
    }
    if (o.Hit == 1 && Object_KeyKind(o.ObjCol) == KEY_OBJECT)
        o.hunt2 = o.ObjCol;
    int32_t goX = escorted.x, goZ = escorted.z;
    if (o.hunt2 != -1) {
        const Object* attacker =
            Object_KeyKind(o.hunt2) == KEY_OBJECT ? Object_Row(Object_FromKey(o.hunt2)) : nullptr;
        if (!attacker || Alliance_AreEnemies(attacker->PlayerNo, o.PlayerNo) == 0) {
            o.hunt2 = -1;
            return 1;
        }
        goX = Whole(attacker->X);
        goZ = Whole(attacker->Z);
    } else if (escorted.distance < s.type.RADAR / 4) {
        Route_NextLeg(row);
    }
    if (s.FireOnNearbyEnemy())
        Route_NextLeg(row);
    s.FireAtPointer();
    if (o.AttackOn)
        s.Face();
    else if (o.g)
        s.Follow();
    else
        s.Approach(goX, goZ, escorted.building);
    return 1;
}

int32_t AI_MenGuard(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                    int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    if (const Object* e = Object_Row(Object_FindEnemyNear(row, s.Range()))) {
        if (o.FakeT) {
            s.Reveal();
            return 1;
        }
        if (!e->FakeT && s.Sees(Whole(e->X), Whole(e->Z), 1))
            s.TakeAim(Whole(e->X), Whole(e->Z));
    }
    if (const Object* e = Object_Row(Object_FindEnemyNear(row, s.type.RADAR))) {
        if (o.FakeT) {
            s.Reveal();
            return 1;
        }
        if (!e->FakeT && s.Sees(Whole(e->X), Whole(e->Z), 1))
            o.hunt = e->Key;
    }
    if (o.Hit) {
        if (o.FakeT) {
            s.Reveal();
            return 1;
        }
        if (s.Attacked()) {
            Route_Clear(row);
            o.hunt = o.ObjCol;
            s.CallForHelp();
        }
    }
    if (o.hunt == -1) {
        s.MoveOrder();
        s.FireAtPointer();
    } else {
        Target t;
        if (!LookUp(s, o.hunt, t)) {
            o.hunt = -1;
            return 1;
        }
        const int32_t reach = t.building ? Reach(s, t) : s.Range();
        if (t.distance < reach) {
            Route_NextLeg(row);
            o.hunt = -1;
        } else if (!o.g) {
            s.Approach(t.x, t.z, true);
        }
    }
    s.Steer();
    return 1;
}

int32_t AI_PatrolGuardHelp(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                           int32_t* turret, int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    if (s.Attacked())
        s.CallForHelp();
    s.FireOnNearbyEnemy();
    if (o.hunt == -1) {
        s.MoveOrder();
        s.FireAtPointer();
    } else {
        Target t;
        if (!LookUp(s, o.hunt, t)) {
            o.hunt = -1;
            o.AttackOn = 0;
            return 1;
        }
        if (t.distance < s.type.RADAR / 4) {
            Route_NextLeg(row);
            o.hunt = -1;
        } else if (!o.g) {
            s.Approach(t.x, t.z, t.building);
        }
    }
    s.Steer();
    return 1;
}

int32_t AI_MenControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                         int32_t* turret, int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    o.Speed = s.type.MAX_SPEED;
    s.MoveOrder();
    if (s.Selected() && !s.Manual())
        o.hunt = -1;
    if (s.Manual()) {
        Route_Clear(row);
        if (input.Left)
            *turn = -1;
        else if (input.Right)
            *turn = 1;
        if (input.Up) {
            const int32_t d = Whole(o.Angle) & 3584;
            const int32_t dx = SinTable[static_cast<size_t>(d)] * o.Speed * 16;
            const int32_t dz = -SinTable[static_cast<size_t>((d + 1024) & 4095)] * o.Speed * 16;
            const int32_t r = Object_CheckMove(row, Whole(o.X + dx), Whole(o.Y), Whole(o.Z + dz), s.type.SURFACE);
            if (r == -1) {
                *thrust = 1;
            } else if (r >= 0) {
                AI_Collect(row, r);
                o.Speed = 0;
            }
        }
        o.hunt = -1;
        o.Move = 1;
    }
    if (s.Attacked() && !s.Selected()) {
        if (!o.g)
            o.hunt = o.ObjCol;
        s.CallForHelp();
    }
    if (o.hunt >= 0) {
        // Only an attacker is kept here, and only while it stays within weapon range.
        const int32_t target = Object_KeyKind(o.hunt) == KEY_OBJECT ? Object_FromKey(o.hunt) : -1;
        const Object* a = Object_Row(target);
        const int32_t d = a ? Object_Distance(row, target) : -1;
        if (a && d >= 0 && d < s.Range()) {
            s.TakeAim(Whole(a->X), Whole(a->Z));
        } else {
            o.AttackOn = 0;
            o.hunt = -1;
        }
    }
    if (!s.Selected())
        s.FireOnNearbyEnemy();
    s.FireAtPointer();
    s.Steer();
    return 1;
}

int32_t AI_FlameThrowerControlled(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                                  int32_t* turret, int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    s.MoveOrder();
    if (s.Manual()) {
        Route_Clear(row);
        if (input.Left)
            *turn = -1;
        else if (input.Right)
            *turn = 1;
        if (input.Up) {
            const int32_t d = Whole(o.Angle) & 3584;
            const int32_t dx = (SinTable[static_cast<size_t>(d)] * 3) >> 12;
            const int32_t dz = (-3 * SinTable[static_cast<size_t>((d + 1024) & 4095)]) >> 12;
            if (Route_SpotIsFree(row, Whole(o.X) + dx, Whole(o.Y), Whole(o.Z) + dz, s.type.SURFACE) == 1)
                *thrust = 1;
        }
    }
    if (!s.Selected() && !s.Manual() && !o.g)
        return 1;
    s.FireAtPointer(true);
    s.Steer();
    return 1;
}
