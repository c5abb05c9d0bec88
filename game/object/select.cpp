/*
 * Keeps the selection as bits in the object and building records and turns picks, orders and held
 * keys into changes of those records. The functions that work on a whole selection scan
 * ObjectTable and BuildingTable and test owner and status row by row, so no separate list of
 * selected units has to be kept in step. Attack, move and fire orders run through
 * ForLocalSelected, while the public functions that take a row go through Object_Row and change
 * nothing when it gives no record. Object_GroupKeys stores or recalls a group first and then may
 * hand the selection to another player.
 */
#include "game/object/select.h"

#include <algorithm>
#include <string_view>

#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "game/shared/buildingquery.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/groupcentre.h"
#include "game/shared/levelscript.h"
#include "game/shared/missionstate.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/shared/netplayers.h"
#include "game/shared/panelpost.h"
#include "game/shared/routeorders.h"

namespace {

// Scan codes for Mouse_GetKey. The codes of a key row are consecutive, so key 4 is 2 + 4 - 1 = 5
// and F3 is 59 + 3 - 1 = 61.
constexpr int32_t kScanLeftShift = 42;
constexpr int32_t kScanKey1 = 2;    // keys 1..5: 2..6
constexpr int32_t kScanF1 = 59;     // F1..F8: 59..66
constexpr int32_t kInfoPanel = 2;

// A filter of -1 lets every owner through; otherwise the owner must be the same number.
bool OfPlayer(int32_t filter, int32_t player) { return filter == -1 || filter == player; }
bool OfLocal(const Object& o) { return OfPlayer(Game.PlayerNo, o.PlayerNo); }
bool SelectDead(const Object& o) { return (o.Status & OBJ_DEAD) != 0; }

// Owner and selected bit are tested before f runs and each row is visited once, so f may clear the
// bit or change the owner, as the hand-over in Object_GroupKeys does. Returns the number of rows f
// was called on.
template <class F>
int32_t ForLocalSelected(F f)
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (OfLocal(o) && (o.Status & OBJ_SELECTED)) {
            f(r, o);
            ++n;
        }
    }
    return n;
}

// A null type matches no name, so callers can pass the result of Object_TypeAt without testing it.
bool Named(const ObjectType* t, std::string_view name) { return t && std::string_view(t->name) == name; }

// Bounds in whole map units with the edges outside: from 10 to 20, the values 11 to 19 are held,
// and a box without width or depth holds nothing. Object positions carry 16 fraction bits and are
// shifted down before the test; a height of 40 units lowers the tested z by 20.
struct Box {
    int32_t minX, maxX, minZ, maxZ;
    bool Holds(int32_t x, int32_t z) const { return minX < x && x < maxX && minZ < z && z < maxZ; }
};

// The box point of an object: where it shows on the ground plane.
bool ObjectInBox(const Box& box, const Object& o) { return box.Holds(o.X >> 16, (o.Z >> 16) - (o.Y >> 17)); }

// Building positions are whole units already, so they are compared without a shift. A removed
// building still has its row, marked by kBuildingRemoved in X, and is left out.
bool BuildingInBox(const Box& box, const Building& b)
{
    return b.X != kBuildingRemoved && b.Type != 0 && box.Holds(b.X, b.Z);
}

// A picked object's standing orders end, unless the editor is placing things.
void ResetOrders(Object& o, const ObjectType* t)
{
    if (Game.EditMode)
        return;
    // A HumanHarrier keeps its AI mode and hunt target when it is picked; other types go to
    // AI_CONTROL with no target.
    if (!Named(t, "HumanHarrier")) {
        o.AI = AI_CONTROL;
        o.hunt = -1;
    }
    // The second target stays while Landing is non-zero, so picking an object in that state does
    // not take it away.
    if (o.Landing == 0)
        o.hunt2 = -1;
}

// Rocks and trees are picked only when they are disguised units.
void Pick(Object& o, const ObjectType* t)
{
    if ((Named(t, "RockObject") || Named(t, "TreeObject")) && !o.FakeT)
        return;
    o.Status |= OBJ_SELECTED;
}

// Reads -1 from Script_UnitNear as a free spot. The row indexes the table unchecked, so callers
// must have tested Object_Row first.
bool SpotIsFree(int32_t row, int32_t y)
{
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    return Script_UnitNear(row, o.X >> 16, y, o.Z >> 16, 40, 0) == -1;
}

}  // namespace

int32_t SelectedUnitKey = -1;
int32_t SelectedAircraftKey = -1;
int32_t BandSingleKey = -1;
TargetModesRecord TargetModes;

void Select_ResetState()
{
    SelectedUnitKey = -1;
    SelectedAircraftKey = -1;
    BandSingleKey = -1;
    TargetModes = TargetModesRecord{};
}

int32_t Select_FirstUnit(int32_t typeClass)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if ((o.Status & OBJ_SELECTED) && o.PlayerNo == Game.PlayerNo && t && (typeClass == -1 || t->CLASS == typeClass))
            return o.Key;
    }
    return -1;
}

// Scenery is told by type name, because a disguised rock or tree can carry the selected bit too. A
// row with a null type matches none of the names and is counted.
int32_t Select_CountUnits()
{
    int32_t n = 0;
    ForLocalSelected([&](int32_t, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        if (!Named(t, "RockObject") && !Named(t, "TreeObject") && !Named(t, "AlienBlob") && !Named(t, "T_Object"))
            ++n;
    });
    return n;
}

// Rows without a type and objects of SURFACE_STATIC are left out, so this can be lower than
// Select_CountUnits.
int32_t Select_CountMovers()
{
    int32_t n = 0;
    ForLocalSelected([&](int32_t, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        if (t && (t->SURFACE == SURFACE_LAND || t->SURFACE == SURFACE_SEA || t->SURFACE == SURFACE_AIR))
            ++n;
    });
    return n;
}

int32_t Select_FirstBuilding()
{
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (bd.X != kBuildingRemoved && bd.PNO == Game.PlayerNo && (bd.STATUS & kBuildingSelected))
            return bd.Key;
    }
    return -1;
}

int32_t Select_HasSelection(int32_t player)
{
    const int32_t filter = Game.PlayerNo == -1 ? -1 : player;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) && OfPlayer(filter, o.PlayerNo))
            return 1;
    }
    return 0;
}

// Manual control ends together with the selection, as both bits go at once. Dead objects keep
// theirs. The group centre is emptied whichever player is named.
void Object_DeselectPlayerObjects(int32_t player)
{
    GroupCentre.Count = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (OfPlayer(player, o.PlayerNo) && !SelectDead(o))
            o.Status &= ~(OBJ_SELECTED | OBJ_MANUAL);
    }
}

void Object_DeselectAll(int32_t player)
{
    Object_DeselectPlayerObjects(player);
    for (int32_t b = 0; b < BuildingCount; ++b) {
        Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (OfPlayer(player, bd.PNO))
            bd.STATUS = static_cast<uint8_t>(bd.STATUS & ~kBuildingSelected);
    }
}

// Kinds 1 and 2 are compared directly with the type's SURFACE. Kind 0 goes over the tables twice,
// counting first and picking after, because whether aircraft may be picked depends on everything
// in the box. Other kinds pick nothing and return 0. An earlier selection is not cleared here, so
// a caller that wants a fresh one has to deselect first.
int32_t Object_SelectInBox(int32_t player, int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t kind)
{
    // The drag may run in any direction: from (300, 200) to (100, 50) the box is 100 to 300 in x
    // and 50 to 200 in z.
    const Box box{std::min(x1, x2), std::max(x1, x2), std::min(z1, z2), std::max(z1, z2)};
    const auto takesPart = [&](const Object& o) { return OfPlayer(player, o.PlayerNo) && !SelectDead(o) && ObjectInBox(box, o); };
    int32_t count = 0;
    if (kind == 1 || kind == 2) {
        for (int32_t r = 0; r < ObjectCount; ++r) {
            Object& o = ObjectTable[static_cast<size_t>(r)];
            const ObjectType* t = Object_TypeAt(o.Type);
            if (t && t->SURFACE == kind && takesPart(o)) {
                ResetOrders(o, t);
                o.Status |= OBJ_SELECTED;
                ++count;
            }
        }
        return count;
    }
    if (kind != 0)
        return 0;

    int32_t aircraft = 0, ground = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if (t && takesPart(o))
            ++(t->SURFACE == SURFACE_AIR ? aircraft : ground);
    }
    for (int32_t b = 0; b < BuildingCount; ++b)
        ground += BuildingInBox(box, BuildingTable[static_cast<size_t>(b)]);

    // With three aircraft and one building in the box, ground is 1 and the aircraft are passed
    // over; without the building it is 0 and they can be picked. The count takes buildings of any
    // owner.
    const bool airOnly = aircraft > 0 && ground == 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if (!t || !t->SELECTABLE || !takesPart(o))
            continue;
        if (!airOnly && t->SURFACE != SURFACE_LAND && t->SURFACE != SURFACE_STATIC)
            continue;
        ResetOrders(o, t);
        Pick(o, t);
        ++count;
    }
    if (airOnly)
        return count;
    for (int32_t b = 0; b < BuildingCount; ++b) {
        Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (OfPlayer(player, bd.PNO) && BuildingInBox(box, bd)) {
            bd.STATUS = static_cast<uint8_t>(bd.STATUS | kBuildingSelected);
            ++count;
        }
    }
    return count;
}

// Adds to the selection without clearing it. A disguised tree is selected but keeps its AI mode,
// where other objects go to AI_CONTROL.
void Object_SelectOne(int32_t row)
{
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t || t->SELECTABLE != 1)
        return;
    const bool rock = Named(t, "RockObject"), tree = Named(t, "TreeObject");
    if ((rock || tree) && !o->FakeT)
        return;
    o->Status |= OBJ_SELECTED;
    if (!tree)
        o->AI = AI_CONTROL;
}

void Object_Deselect(int32_t row)
{
    if (Object* o = Object_Row(row))
        o->Status &= ~OBJ_SELECTED;
}

// Returns the masked bit itself, so a selected object gives the value of OBJ_SELECTED; compare the
// result with zero.
int32_t Object_IsSelected(int32_t row)
{
    const Object* o = Object_Row(row);
    return o ? (o->Status & OBJ_SELECTED) : 0;
}

int32_t Object_IsManual(int32_t row)
{
    const Object* o = Object_Row(row);
    return o ? (o->Status & OBJ_MANUAL) : 0;
}

// The manual bit is first cleared on the local player's selectable objects, so an earlier holder
// among them loses it. Unless the taken object is a HumanHarrier, those objects also go to
// AI_CONTROL.
void Object_TakeManual(int32_t row)
{
    Object* taken = Object_Row(row);
    if (!taken)
        return;
    const bool harrier = Named(Object_TypeOf(row), "HumanHarrier");
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if (o.PlayerNo != Game.PlayerNo || !t || t->SELECTABLE != 1)
            continue;
        o.Status &= ~OBJ_MANUAL;
        if (!harrier)
            o.AI = AI_CONTROL;
    }
    // Set after the loop, which may just have cleared the manual bit on this very row.
    taken->Status |= OBJ_SELECTED | OBJ_MANUAL;
    Panel_PostEvent(PANEL_EVENT_MANUAL, taken->Key);
}

void Object_ReleaseManual(int32_t row)
{
    if (Object* o = Object_Row(row))
        o->Status &= ~OBJ_MANUAL;
}

// An object near the point wins over a building there. The target is stored by Key and not by row.
// When nothing is found, no unit is touched and standing orders go on.
int32_t Object_OrderAttack(int32_t x, int32_t z)
{
    int32_t key = -1, owner = -1;
    if (const int32_t target = Object_AtScreenPointRadius(x, z, 12); target != -1) {
        key = ObjectTable[static_cast<size_t>(target)].Key;
        owner = ObjectTable[static_cast<size_t>(target)].PlayerNo;
    } else if (const Building* b = Building_Row(Building_PickAt(x, z))) {
        key = b->Key;
        owner = b->PNO;
    } else {
        return -1;
    }
    ForLocalSelected([&](int32_t r, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        // Units whose type has no AI_HUNT entry, or whose owner is not an enemy of the target's
        // owner, keep their present orders.
        if (!t || t->AI[AI_HUNT] == 0 || Alliance_AreEnemies(owner, o.PlayerNo) != 1)
            return;
        // Manual control and route end before the hunt is written, so whatever Route_Clear resets,
        // the AI mode and target set below stand.
        Object_ReleaseManual(r);
        Route_Clear(r);
        o.AI = AI_HUNT;
        o.hunt = key;
    });
    return -1;
}

// Returns the count from ForLocalSelected, so 0 tells the caller that nothing was selected.
int32_t Object_SetMoveFlag()
{
    return ForLocalSelected([](int32_t, Object& o) {
        o.Move = 1;
        o.Trig = 0;
    });
}

int32_t Object_SetAttackFlag()
{
    return ForLocalSelected([](int32_t, Object& o) {
        o.AttackOn = 1;
        o.Trig = 0;
    });
}

// Shield and Invis exclude each other: each toggle clears the other field, even when it switches
// its own off. A shield of any strength, say 90, goes to 0, and 0 goes to the full 255. This
// toggle also ends the object's hunts.
void Object_ToggleShield(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    o->AI = AI_CONTROL;
    o->hunt = -1;
    o->hunt2 = -1;
    o->Invis = 0;
    o->Shield = o->Shield ? 0 : 255;
}

// Unlike the shield toggle, this leaves the AI mode and both hunt targets as they are.
void Object_ToggleInvis(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    o->Shield = 0;
    o->Invis = o->Invis ? 0 : 1;
}

void Object_StartTerraform(int32_t row, int32_t entry)
{
    Object* o = Object_Row(row);
    // The null test has to come before SpotIsFree, which indexes the table directly. The spot is
    // tested at height 0 here, while Object_Morph passes the object's own height.
    if (!o || entry == -1 || !SpotIsFree(row, 0))
        return;
    o->Act = 13;
    o->Frame = 0;
    // The entry is kept in a byte, so it must lie in 0 to 255 to survive the cast.
    o->T_Target = static_cast<uint8_t>(entry);
}

void Object_Morph(int32_t row, int32_t entry)
{
    const Object* o = Object_Row(row);
    if (!o || !SpotIsFree(row, o->Y >> 16))
        return;
    Object_Message(row, ObjMsg_Morph, entry);
}

void Object_SetDestroyed(int32_t row)
{
    if (Object* o = Object_Row(row))
        o->Destroyed = 1;
}

int32_t Object_IsDestroyed(int32_t row)
{
    const Object* o = Object_Row(row);
    return o ? o->Destroyed : 0;
}

int32_t Object_GetType(int32_t row)
{
    const Object* o = Object_Row(row);
    return o ? o->Type : -1;
}

// Stores whole units with 16 fraction bits. The shift is done unsigned so that a negative value is
// no problem: -3 becomes 0xFFFD0000, which reads back as -3 after >> 16. Values must fit 16 signed
// bits; 40000 would read back as -25536.
void Object_SetX(int32_t row, int32_t value)
{
    if (Object* o = Object_Row(row))
        o->X = static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

void Object_SetZ(int32_t row, int32_t value)
{
    if (Object* o = Object_Row(row))
        o->Z = static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

void Object_SetAngle(int32_t row, int32_t value)
{
    if (Object* o = Object_Row(row))
        o->Angle = static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

void Object_ClearStatus(int32_t row)
{
    if (Object* o = Object_Row(row))
        o->Status = 0;
}

// Replaces the whole status, so dead, manual and other bits the object had are dropped as well.
void Object_SetSelectedStatus(int32_t row)
{
    if (Object* o = Object_Row(row))
        o->Status = OBJ_INUSE | OBJ_SELECTED;
}

// With several keys held, the lowest number wins.
int32_t Object_GroupKeyPressed()
{
    for (int32_t g = 1; g <= 5; ++g)
        if (Mouse_GetKey(kScanKey1 + g - 1))
            return g;
    return 0;
}

int32_t Object_PlayerKeyPressed()
{
    if (Mouse_GetKey(kScanLeftShift))
        return 0;
    for (int32_t p = 1; p <= 8; ++p)
        if (Mouse_GetKey(kScanF1 + p - 1))
            return p;
    return 0;
}

namespace {

// Replaces the members of one group and leaves the other bits alone, so an object can be in
// several groups. With mask 4, a selected object goes from Group 2 to 6, and an unselected one
// from 6 back to 2.
void StoreGroup(uint8_t mask)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OfLocal(o))
            continue;
        if (o.Status & OBJ_SELECTED)
            o.Group = static_cast<uint8_t>(o.Group | mask);
        else
            o.Group = static_cast<uint8_t>(o.Group & ~mask);
    }
}

// The group becomes the whole object selection of the local player: members gain the selected bit,
// the rest lose it along with manual control. The kept keys are then worked out anew from the
// records.
void RecallGroup(uint8_t mask)
{
    Panel_Reset(kInfoPanel);
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OfLocal(o))
            continue;
        if (o.Group & mask) {
            o.Status |= OBJ_SELECTED;
            ++n;
        } else {
            o.Status &= ~(OBJ_SELECTED | OBJ_MANUAL);
        }
    }
    if (n == 0) {
        SelectedAircraftKey = SelectedUnitKey = BandSingleKey = -1;
    } else {
        SelectedUnitKey = n == 1 ? Select_FirstUnit(-1) : -1;
        TargetModes.Hunt = TargetModes.Seek = 0;
    }
    // This count leaves scenery out and can differ from n. A group of one tank and one disguised
    // rock has n = 2 but units = 1, so SelectedUnitKey is -1 while BandSingleKey gets the first
    // selected object's key.
    const int32_t units = Select_CountUnits();
    BandSingleKey = units == 1 ? Select_FirstUnit(-1) : -1;
    SelectedAircraftKey = Select_FirstUnit(2);
    if (units != 0)
        GameSound_Play(0, Maths_Random() % 3 + 45);
    if (BandSingleKey != -1)
        Panel_ShowObject(BandSingleKey);
}

// A single-player game hands over to any player while the debug view is on; a network
// game as its rule says.
bool HandOverAllowed(int32_t target)
{
    if (!Game.NetworkOn)
        return DebugShowCycle != 0;
    return Object_NetHandOverAllowed(Game.PlayerNo, target);
}

}  // namespace

// The range test comes first because both numbers index arrays, and Game.PlayerNo can be -1.
bool Object_NetHandOverAllowed(int32_t from, int32_t to)
{
    if (from < 0 || from >= kNetSlots || to < 0 || to >= kNetSlots)
        return false;
    return NetPlayers[static_cast<size_t>(to)].present != 0 &&
           Game.PlayerSide[static_cast<size_t>(to)] == Game.PlayerSide[static_cast<size_t>(from)];
}

void Object_GroupKeys()
{
    if (const int32_t g = Object_GroupKeyPressed(); g != 0) {
        // Key 1 uses bit value 2 and key 5 uses 32, so the five groups fit the Group byte.
        const auto mask = static_cast<uint8_t>(1 << g);
        if (Mouse_GetKey(kScanLeftShift))
            StoreGroup(mask);
        else
            RecallGroup(mask);
    }

    // Read after the group keys, so a group recalled in this call can be handed over at once. F3
    // means player 2, and the key of the local player itself does nothing.
    const int32_t p = Object_PlayerKeyPressed();
    if (p == 0 || p == Game.PlayerNo + 1)
        return;
    const int32_t target = p - 1;
    if (!HandOverAllowed(target))
        return;
    ForLocalSelected([&](int32_t, Object& o) {
        o.PlayerNo = static_cast<uint8_t>(target);
        o.Status &= ~OBJ_SELECTED;
        // Cleared so that the new owner's group keys do not recall the object by the old owner's
        // groups.
        o.Group = 0;
    });
    for (int32_t b = 0; b < BuildingCount; ++b) {
        Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (OfPlayer(Game.PlayerNo, bd.PNO) && (bd.STATUS & kBuildingSelected)) {
            bd.PNO = static_cast<uint8_t>(target);
            bd.STATUS = static_cast<uint8_t>(bd.STATUS & ~kBuildingSelected);
        }
    }
}
