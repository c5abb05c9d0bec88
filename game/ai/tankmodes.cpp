// The modes of ground vehicles. A vehicle aims its turret on its own, so these
// handlers answer with turret for aiming; the two control modes also drive it under
// the arrow keys, gaining and losing one unit of Speed a frame.

#include "engine/maths/sintable.h"
#include "game/ai/human.h"
#include "game/ai/steps.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"

namespace {

using namespace aistep;

// Offsets and masks of the turret aim: the control modes aim in sixteen directions.
struct Aim {
    int32_t offset;
    int32_t mask;
};
constexpr Aim kControlAim{1152, 3840};
constexpr Aim kHunterAim{1152, 4095};
constexpr Aim kGuardAim{1280, 4095};

void AimTurret(Soldier& s, Aim aim)
{
    const Object& o = s.o;
    const int32_t a = (Maths_Angle(o.AttackX - Whole(o.X), o.AttackZ + (o.Y >> 17) - Whole(o.Z)) + aim.offset) & aim.mask;
    *s.turret = Sign(Angle_TurnDirection(Whole(o.AimAngle) & 4095, a));
}

// How a manual step is tested: through the terrain cell first (AI400), or straight
// against the objects at the whole-unit spot (AI500).
enum class StepTest { Cell, Spot };

// -1 free, -2 closed, else the row in the way, for a step of Speed along the body's
// sixteen-direction heading.
int32_t TankModeTryStep(const Soldier& s, StepTest test)
{
    const Object& o = s.o;
    const int32_t d = Whole(o.Angle) & 3840;
    const int32_t dx = SinTable[static_cast<size_t>(d)] * o.Speed;
    const int32_t dz = -SinTable[static_cast<size_t>((d + 1024) & 4095)] * o.Speed;
    if (test == StepTest::Cell)
        return Object_CheckStep(s.row, dx * 16, 0, dz * 16);
    return Object_CheckMove(s.row, Whole(o.X) + (dx >> 12), Whole(o.Y), Whole(o.Z) + (dz >> 12), s.type.SURFACE);
}

// The arrow keys: a unit of Speed a frame toward MAX_SPEED forward or backward, or
// toward 0 when neither is held.
void TankModeDrive(Soldier& s, StepTest test)
{
    Object& o = s.o;
    Route_Clear(s.row);
    if (s.in.Left)
        *s.turn = -1;
    else if (s.in.Right)
        *s.turn = 1;
    const int32_t max = s.type.MAX_SPEED;
    if (s.in.Up || s.in.Down) {
        const int32_t way = s.in.Up ? 1 : -1;
        if (o.Speed * way < max)
            o.Speed += way;
        const int32_t r = TankModeTryStep(s, test);
        if (r == -1) {
            *s.thrust = way;
        } else {
            if (r >= 0)
                AI_Collect(s.row, r);
            o.Speed = 0;
        }
    } else if (o.Speed != 0) {
        // Coasting: the way it was going, a unit slower; blocked, it stops without a
        // pick-up.
        const int32_t way = Sign(o.Speed);
        o.Speed -= way;
        if (TankModeTryStep(s, test) == -1)
            *s.thrust = way;
        else
            o.Speed = 0;
    }
    o.Move = 1;
}

// A selected vehicle goes where it is sent; with no order and no route it stops.
void SentOrStop(Soldier& s)
{
    if (!s.Selected() || s.Manual())
        return;
    if (s.in.MoveRequest) {
        s.MoveOrder();
        s.o.Move = 1;
    } else if (!s.o.g) {
        s.o.Speed = 0;
    }
}

// The object that hunt names, only an object; null for anything else.
const Object* HuntedObject(const Object& o, int32_t* row)
{
    *row = Object_KeyKind(o.hunt) == KEY_OBJECT ? Object_FromKey(o.hunt) : -1;
    return Object_Row(*row);
}

enum class TankModeHunter { Hunt, Seek, Rampage };

int32_t TankModeRunHunter(Soldier s, TankModeHunter kind)
{
    Object& o = s.o;
    if (o.hunt < 0) {
        if (kind != TankModeHunter::Rampage)
            return 1;
        Route_Clear(s.row);
        o.hunt = Object_NearestEnemyKey(s.row, -1);
        if (o.hunt == -1)
            return 1;
    }
    Target t;
    if (!LookUp(s, o.hunt, t)) {
        o.hunt = -1;
        o.AttackOn = 0;
        if (kind != TankModeHunter::Rampage)
            o.AI = AI_GUARD;
        return 1;
    }
    // A vehicle fires on its target through hills and buildings: no sight test.
    if (t.distance < Reach(s, t)) {
        s.TakeAim(t.x, t.z);
        Route_NextLeg(s.row);
    }
    if (const Object* e = Object_Row(Object_FindEnemyNear(s.row, s.Range()))) {
        s.TakeAim(Whole(e->X), Whole(e->Z));
        Route_NextLeg(s.row);
    }
    if (o.AttackOn)
        AimTurret(s, kHunterAim);
    if (kind == TankModeHunter::Rampage)
        o.Move = 1;
    if (o.g) {
        o.Move = 1;
        s.Follow();
        // A hunter plans its next route in the frame the last one ended.
        if (kind == TankModeHunter::Hunt && !o.g && o.hunt >= 0)
            s.Approach(t.x, t.z, true);
    } else {
        s.Approach(t.x, t.z, true);
    }
    return 1;
}

}  // namespace

int32_t AI_TankControl(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                       int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    const int32_t under = Object_CheckMove(row, Whole(o.X), Whole(o.Y), Whole(o.Z), s.type.SURFACE);
    if (under >= 0)
        AI_Collect(row, under);
    SentOrStop(s);
    if (s.Manual())
        TankModeDrive(s, StepTest::Cell);
    const bool parked = !s.Selected() && !s.Manual() && !o.g;
    if (parked) {
        o.Move = 0;
        o.Speed = 0;
        if (o.hunt >= 0) {
            // Only an attacker is kept, while it stays within weapon range; the key
            // of a building that shot it names no object and is dropped.
            int32_t target = -1;
            const Object* a = HuntedObject(o, &target);
            if (a && Object_Distance(row, target) < s.Range()) {
                s.TakeAim(Whole(a->X), Whole(a->Z));
            } else {
                o.AttackOn = 0;
                o.hunt = -1;
            }
        }
    }
    if (!s.Selected())
        s.FireOnNearbyEnemy();
    s.FireAtPointer(true);
    if (parked) {
        // Now and then a parked vehicle swings its turret toward a point nearby.
        const int32_t period = Maths_Random() % 20 + 30;
        if (Game.FrameCount % period == 1) {
            o.AttackX = Whole(o.X) + Maths_Random() % 200 - 100;
            o.AttackZ = Whole(o.Z) + Maths_Random() % 200 - 100;
            o.AttackOn = 2;
            AimTurret(s, kControlAim);
        }
    }
    if (o.Hit && !s.Selected()) {
        s.CallForHelp();
        if (!o.g)
            o.hunt = o.ObjCol;
    }
    if (o.AttackOn)
        AimTurret(s, kControlAim);
    if (o.g)
        s.Follow();
    return 1;
}

int32_t AI_TankControl2(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                        int32_t* turret, int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    SentOrStop(s);
    if (s.Manual())
        TankModeDrive(s, StepTest::Spot);
    // Only the control panel keeps the pointer from firing here.
    if (s.Selected() && MissionModes.MouseOnControlPanel == 0) {
        if (s.type.AUTOFIRE ? input.MouseLeft != 0 : (input.FireRequest && !o.AttackOn))
            s.TakeAim(input.PointerX, input.PointerY);
    }
    if (o.AttackOn)
        AimTurret(s, kControlAim);
    if (o.g)
        s.Follow();
    return 1;
}

int32_t AI_TankHunt(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                    int32_t* extra)
{
    return TankModeRunHunter(Begin(row, input, turn, thrust, turret, extra), TankModeHunter::Hunt);
}

int32_t AI_TankSeek(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                    int32_t* extra)
{
    return TankModeRunHunter(Begin(row, input, turn, thrust, turret, extra), TankModeHunter::Seek);
}

int32_t AI_TankRampage(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                       int32_t* turret, int32_t* extra)
{
    return TankModeRunHunter(Begin(row, input, turn, thrust, turret, extra), TankModeHunter::Rampage);
}

int32_t AI_TankEscort(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                      int32_t* extra)
{
    // Whoever shot it is chased, friend or not, while its key names an object.
    static constexpr EscortRules kVehicle{false, false, [](Soldier& s) { AimTurret(s, kGuardAim); }};
    return RunEscort(Begin(row, input, turn, thrust, turret, extra), kVehicle);
}

int32_t AI_TankGuard(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                     int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    Object& o = s.o;
    if (const Object* e = Object_Row(Object_FindEnemyNear(row, s.Range())))
        if (!e->FakeT && s.Sees(Whole(e->X), Whole(e->Z), 1))
            s.TakeAim(Whole(e->X), Whole(e->Z));
    if (const Object* e = Object_Row(Object_FindEnemyNear(row, s.type.RADAR)))
        if (!e->FakeT && s.Sees(Whole(e->X), Whole(e->Z), 1))
            o.hunt = e->Key;
    if (o.Hit && s.Attacked()) {
        o.hunt = o.ObjCol;
        s.CallForHelp();
    }
    if (o.hunt == -1) {
        s.MoveOrder();
    } else {
        Target t;
        if (!LookUp(s, o.hunt, t)) {
            o.hunt = -1;
            return 1;
        }
        if (t.distance < s.Range()) {
            Route_NextLeg(row);
            o.hunt = -1;
        } else if (!o.g) {
            s.Approach(t.x, t.z, t.building);
        }
    }
    if (o.AttackOn) {
        AimTurret(s, kGuardAim);
    } else if (o.g) {
        o.Move = 1;
        s.Follow();
    }
    return 1;
}
