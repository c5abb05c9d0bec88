/*
 * Carries out script orders on the computer's units: mode switches, a helicopter sent after a
 * tank, weak units sent to the power point, laser men changing shape, cloaks and shields. The
 * routines walk ObjectTable in row order and filter rows by owner, type and state, and in part by
 * ScriptGroup. Many orders stop at the first unit that fits, so a script repeats them to reach
 * more units. Type names are resolved once into a TypeSet before a scan, and the power point comes
 * from ScriptStats, which must be filled first.
 */
#include "game/generic/orders.h"

#include "game/building/building.h"
#include "game/generic/script.h"
#include "game/generic/stats.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"

namespace {

// The script plays the computer side: it steers that side's units and no one else's.
bool OwnedByComputer(const Object& o) { return o.PlayerNo == ComputerPlayer; }

bool GroupAccepts(const Object& o) { return ScriptGroup == -1 || o.Group == ScriptGroup; }

// Type indexes of the names; a name no type bears gives -1, which matches no object.
struct TypeSet {
    std::array<int32_t, 5> index{-1, -1, -1, -1, -1};
    bool any = true;
    explicit TypeSet(const std::array<const char*, 5>& names)
    {
        // A null entry ends the list. An empty list leaves any true and so matches all types.
        for (size_t i = 0; i < names.size() && names[i] != nullptr; ++i) {
            // Cleared even if the lookup then fails, so a misspelt name matches nothing instead of
            // everything.
            any = false;
            index[i] = Object_FindType(names[i]);
        }
    }
    bool Has(int32_t type) const
    {
        if (any)
            return true;
        for (int32_t t : index)
            if (t >= 0 && t == type)
                return true;
        return false;
    }
};

bool ModeAccepted(const ScriptModeSwitch& s, uint8_t mode)
{
    // A set exceptMode takes over completely: the accepted list is then ignored.
    if (s.exceptMode >= 0)
        return mode != static_cast<uint8_t>(s.exceptMode);
    for (int8_t m : s.accepted)
        if (m >= 0 && mode == static_cast<uint8_t>(m))
            return true;
    return false;
}

// The mode indexes an array, so the caller checks that it is not negative first.
bool HasHandler(const Object& o, int8_t mode)
{
    const ObjectType* type = Object_TypeAt(o.Type);
    return type != nullptr && type->AI[static_cast<size_t>(mode)] != 0;
}

// Whole-unit distance from a unit to the object or building its key names; -1 for an
// object that is dead but not yet removed.
int32_t DistanceToTarget(int32_t row, int32_t key)
{
    const int32_t target = Object_FromKey(key);
    if (Object_KeyKind(key) == KEY_OBJECT)
        return Object_Distance(row, target);
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    const Building* b = Building_Row(target);
    if (b == nullptr)
        return -1;
    // The building's height is taken as 0, and the unit's fixed-point position is shifted to whole
    // units to match.
    return Misc_Distance(o.X >> 16, o.Y >> 16, o.Z >> 16, b->X, 0, b->Z);
}

bool ComputerHasPowerPoint()
{
    if (ComputerPlayer < 0 || ComputerPlayer >= kScriptPlayers)
        return false;
    const auto p = static_cast<size_t>(ComputerPlayer);
    // No power point means both coordinates are -1; a single -1 is still accepted as a position.
    return !(ScriptStats.PowerPointX[p] == -1 && ScriptStats.PowerPointZ[p] == -1);
}

// The first of the computer's objects of the named types that passes test: its row, -1 none.
template <class Test>
int32_t FirstOwned(const TypeSet& types, bool groupFilter, Test test)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (OwnedByComputer(o) && (!groupFilter || GroupAccepts(o)) && types.Has(o.Type) && test(o))
            return r;
    }
    return -1;
}

// Cloak and shield work on the computer's laser men in the group filter: the first
// one passing test, or every one.
template <class Test, class Act>
void EachLaserMan(bool every, Test test, Act act)
{
    const TypeSet laserMen(script_orders::kLaserMan);
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OwnedByComputer(o) || !GroupAccepts(o) || !laserMen.Has(o.Type) || !test(o))
            continue;
        act(r);
        if (!every)
            return;
    }
}

}  // namespace

// Returns how many units changed: 0 or 1 unless the switch is marked every.
int32_t Script_RunModeSwitch(const ScriptModeSwitch& s)
{
    const TypeSet types(s.types);
    int32_t changed = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OwnedByComputer(o) || (s.groupFilter && !GroupAccepts(o)) || !types.Has(o.Type) ||
            !ModeAccepted(s, o.AI) || (s.handlerNeeded >= 0 && !HasHandler(o, s.handlerNeeded)))
            continue;
        if (s.clearRoute)
            Route_Clear(r);
        o.AI = s.newMode;
        // The old target is always dropped, in favour of a random enemy or none.
        o.hunt = s.randomTarget ? Object_RandomEnemyKey(r, -1) : -1;
        if (s.clearHunt2)
            o.hunt2 = -1;
        if (s.setMove)
            o.Move = 1;
        ++changed;
        if (!s.every)
            break;
    }
    return changed;
}

int32_t Npl_HeliToHunt()
{
    const TypeSet tanks(script_orders::kTanks);
    int32_t targetKey = -1;
    // Takes the first tank in row order, with no owner test. If there is none, no helicopter is
    // touched.
    for (int32_t r = 0; r < ObjectCount && targetKey < 0; ++r)
        if (tanks.Has(ObjectTable[static_cast<size_t>(r)].Type))
            targetKey = ObjectTable[static_cast<size_t>(r)].Key;
    if (targetKey < 0)
        return 0;
    const int32_t heli = FirstOwned(TypeSet({"HumanHeli"}), false, [](const Object& o) { return o.AI == AI_CONTROL; });
    if (heli >= 0) {
        ObjectTable[static_cast<size_t>(heli)].AI = AI_HUNT;
        ObjectTable[static_cast<size_t>(heli)].hunt = targetKey;
    }
    return 0;
}

int32_t Npl_ReGuvATank()
{
    if (!ComputerHasPowerPoint())
        return 0;
    // Either shortage is enough: Health 50 with Ammo 19 qualifies, Health 10 with Ammo 20 does
    // not.
    const int32_t r = FirstOwned(TypeSet({"AlienTank", "AlienTank2"}), false,
                                 [](const Object& o) { return o.Docking == 0 && (o.Health < 10 || o.Ammo < 20); });
    if (r < 0)
        return 0;
    const auto p = static_cast<size_t>(ComputerPlayer);
    Object& o = ObjectTable[static_cast<size_t>(r)];
    o.AI = AI_GUARD;
    o.SentBack = 1;
    Route_SetDestination(r, ScriptStats.PowerPointX[p], 0, ScriptStats.PowerPointZ[p] + 128, 0);
    return 0;
}

int32_t Npl_ReGuvALsrMan()
{
    if (!ComputerHasPowerPoint())
        return 0;
    const int32_t r = FirstOwned(TypeSet(script_orders::kLaserMan), false,
                                 [](const Object& o) { return o.Docking == 0 && o.Health < 10; });
    if (r < 0)
        return 0;
    const auto p = static_cast<size_t>(ComputerPlayer);
    Object& o = ObjectTable[static_cast<size_t>(r)];
    o.AI = AI_CONTROL;
    o.hunt = -1;
    // Marks the laser man as taken: the filter above wants Docking 0, so the next call picks
    // another one.
    o.Docking = 1;
    Route_SetDestination(r, ScriptStats.PowerPointX[p], 0, ScriptStats.PowerPointZ[p] + 64, 0);
    return 0;
}

void Script_LsrManTerraform(int32_t morphRow)
{
    const TypeSet laserMen(script_orders::kLaserMan);
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OwnedByComputer(o) || !GroupAccepts(o) || !laserMen.Has(o.Type) || o.FakeT != 0 || o.Health != 100 ||
            o.Docking != 0 || (o.AI != AI_SEEK && o.AI != AI_RAMPAGE) || o.hunt < 0 || Object_FromKey(o.hunt) < 0)
            continue;
        // A dead target's -1 also fails this test. Changing needs more than 600 and turning back
        // less than 400, so at 500 a unit keeps its shape instead of flipping to and fro.
        if (DistanceToTarget(r, o.hunt) <= 600)
            continue;
        // One laser man a call, whether or not its spot lets it change.
        Object_Morph(r, morphRow);
        return;
    }
}

int32_t Npl_TerraformBack()
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        // The group filter is not applied here, so a disguised unit can turn back whatever group
        // the script has selected.
        if (!OwnedByComputer(o) || o.FakeT == 0 || Object_FromKey(o.hunt) < 0)
            continue;
        // A dead target's distance is -1: close enough to turn back.
        if (DistanceToTarget(r, o.hunt) < 400) {
            Object_Morph(r, 0);
            return 0;
        }
    }
    return 0;
}

int32_t Npl_DoInvis()
{
    // The action is a toggle, so the test for Invis 0 is what makes it switch on; without it a
    // cloaked laser man would be revealed.
    EachLaserMan(false, [](const Object& o) { return o.Invis == 0; }, Object_ToggleInvis);
    return 0;
}
int32_t Npl_UndoInvis()
{
    EachLaserMan(false, [](const Object& o) { return o.Invis != 0; }, Object_ToggleInvis);
    return 0;
}
int32_t Npl_ToggleInvis()
{
    // Flips each laser man separately: two cloaked and one visible become one cloaked and two
    // visible.
    EachLaserMan(true, [](const Object&) { return true; }, Object_ToggleInvis);
    return 0;
}
int32_t Npl_DoShield()
{
    // Works like DoInvis, one laser man a call, on Shield.
    EachLaserMan(false, [](const Object& o) { return o.Shield == 0; }, Object_ToggleShield);
    return 0;
}
int32_t Npl_UndoShield()
{
    EachLaserMan(false, [](const Object& o) { return o.Shield != 0; }, Object_ToggleShield);
    return 0;
}
int32_t Npl_ToggleShield()
{
    EachLaserMan(true, [](const Object&) { return true; }, Object_ToggleShield);
    return 0;
}
