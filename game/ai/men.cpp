// The modes of foot soldiers. A soldier aims by turning its whole body, so these
// handlers answer through turn and thrust only; they choose targets, set the attack
// point, start routes and switch modes in the record.

#include <array>

#include "engine/maths/sintable.h"
#include "game/ai/handlers.h"
#include "game/ai/steps.h"
#include "game/shared/game.h"

namespace {

using namespace aistep;

enum class MenHunter { Hunt, Seek, Rampage };

// A hunter in reach of a target it has no line of sight to (behind rock, across
// water, on ground it cannot enter) would stand by it for ever: after this many frames
// in a row it gives the target up as one that is gone, and waits for orders.
constexpr int32_t kBlindHuntFrames = 360;

// Per hunter key: the target and the frames of the unbroken run of blind frames.
struct BlindHunt {
    int32_t target = -1;
    int32_t first = 0;
    int32_t last = 0;
};
std::array<BlindHunt, kObjectKeys> BlindHunts;

// True when this frame ends a run of kBlindHuntFrames blind frames on the same target.
bool BlindTooLong(const Object& o)
{
    if (!Object_IsKey(o.Key))
        return false;
    BlindHunt& b = BlindHunts[static_cast<size_t>(o.Key)];
    const int32_t frame = Game.FrameCount;
    if (b.target != o.hunt || b.last != frame - 1)
        b = {o.hunt, frame, frame};
    b.last = frame;
    return frame - b.first + 1 >= kBlindHuntFrames;
}

int32_t MenRunHunter(Soldier s, MenHunter kind)
{
    Object& o = s.o;
    // No target: a rampage picks the nearest enemy. A value past the last key names
    // nothing and counts as a target that is gone.
    if (o.hunt < 0 && kind != MenHunter::Rampage)
        return 1;
    if (kind == MenHunter::Rampage && (o.hunt < 0 || o.hunt > kLastKey)) {
        Route_Clear(s.row);
        o.hunt = Object_NearestEnemyKey(s.row, -1);
        if (o.hunt == -1)
            return 1;
    }
    Target t;
    if (!LookUp(s, o.hunt, t)) {
        o.hunt = -1;
        o.AttackOn = 0;
        if (kind == MenHunter::Hunt)
            o.AI = AI_CONTROL;
        else if (kind == MenHunter::Seek)
            o.AI = AI_GUARD;
        return 1;
    }
    // Toward a building the line may cross buildings: the target is one.
    if (t.distance < Reach(s, t)) {
        if (s.Sees(t.x, t.z, t.building ? 0 : 1)) {
            s.TakeAim(t.x, t.z);
            Route_NextLeg(s.row);
        } else if (kind != MenHunter::Rampage && BlindTooLong(o)) {
            o.hunt = -1;
            o.AttackOn = 0;
            o.AI = kind == MenHunter::Hunt ? AI_CONTROL : AI_GUARD;
            Route_Clear(s.row);
            return 1;
        }
    }
    if (kind != MenHunter::Seek && s.FireOnNearbyEnemy())
        Route_NextLeg(s.row);
    if (o.AttackOn)
        s.Face();
    else if (o.g)
        s.Follow();
    else
        s.Approach(t.x, t.z, true);
    return 1;
}

enum class Chaser { Guard, Patrol };

// With no target the player's orders; else the chase: near enough it stops, else it
// walks to the target. false when the target is gone (and dropped).
bool OrdersOrChase(Soldier& s, Chaser kind)
{
    Object& o = s.o;
    if (o.hunt == -1) {
        s.MoveOrder();
        s.FireAtPointer();
        return true;
    }
    Target t;
    if (!LookUp(s, o.hunt, t)) {
        o.hunt = -1;
        if (kind == Chaser::Patrol)
            o.AttackOn = 0;
        return false;
    }
    // A guard stops once it can shoot, a patrol well inside its radar.
    const int32_t stop = kind == Chaser::Patrol ? s.type.RADAR / 4 : t.building ? Reach(s, t) : s.Range();
    if (t.distance < stop) {
        Route_NextLeg(s.row);
        o.hunt = -1;
    } else if (!o.g) {
        s.Approach(t.x, t.z, kind == Chaser::Guard || t.building);
    }
    return true;
}

}  // namespace

int32_t AI_MenHunt(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    return MenRunHunter(Begin(row, input, turn, thrust, turret, extra), MenHunter::Hunt);
}

int32_t AI_MenSeek(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                   int32_t* extra)
{
    return MenRunHunter(Begin(row, input, turn, thrust, turret, extra), MenHunter::Seek);
}

int32_t AI_MenRampage(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                      int32_t* extra)
{
    return MenRunHunter(Begin(row, input, turn, thrust, turret, extra), MenHunter::Rampage);
}

namespace aistep {

int32_t RunEscort(Soldier s, const EscortRules& rules)
{
    Object& o = s.o;
    const int32_t row = s.row;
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
        if (!attacker || (rules.enemiesOnly && Alliance_AreEnemies(attacker->PlayerNo, o.PlayerNo) == 0)) {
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
    if (rules.firesAtPointer)
        s.FireAtPointer();
    if (o.AttackOn)
        rules.aim(s);
    else if (o.g)
        s.Follow();
    else
        s.Approach(goX, goZ, escorted.building);
    return 1;
}

}  // namespace aistep

int32_t AI_MenEscort(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret,
                     int32_t* extra)
{
    static constexpr EscortRules kMen{true, true, [](Soldier& s) { s.Face(); }};
    return RunEscort(Begin(row, input, turn, thrust, turret, extra), kMen);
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
    if (OrdersOrChase(s, Chaser::Guard))
        s.Steer();
    return 1;
}

int32_t AI_PatrolGuardHelp(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                           int32_t* turret, int32_t* extra)
{
    Soldier s = Begin(row, input, turn, thrust, turret, extra);
    if (s.Attacked())
        s.CallForHelp();
    s.FireOnNearbyEnemy();
    if (OrdersOrChase(s, Chaser::Patrol))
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
