/*
 * Answers questions about the selected helipad or launcher and carries out their orders. The unit
 * on a pad is found by probing a point at the pad's position. Arming and loading both begin with
 * OOSH, so each acts on its own kind of aircraft, and both end in a rearm message to the object
 * type's proc. Launcher_Fire walks the whole building table for marked launchers, while its
 * readiness tests still read the single selection.
 */
#include "game/cost/pad.h"

#include <cstdio>
#include <cstring>

#include "engine/text/text.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/cost/items.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/shared/panelpost.h"

namespace {

// The Y of the point probed for a unit on the pad.
constexpr int32_t kPadHeight = 16;
constexpr int32_t kLauncherWorking = 75;

// The selected building, or null with the debug note of the asking test.
const Building* Selected(const char* who)
{
    if (SingleBuildSelectedID == -1) {
        if (Game.DebugMode != 0) {
            char note[80];
            std::snprintf(note, sizeof note, "%s::returned due to SingleBuildSelectedID.Key = -1", who);
            Text_Print(190, 240, note);
        }
        return nullptr;
    }
    // A key of another kind gives null without a debug note.
    if (Object_KeyKind(SingleBuildSelectedID) != KEY_BUILDING)
        return nullptr;
    return Building_Row(Object_FromKey(SingleBuildSelectedID));
}

const Building* SelectedHelipad(const char* who)
{
    const Building* b = Selected(who);
    if (b && b->Type != kHelipad) {
        if (Game.DebugMode != 0) {
            char note[80];
            std::snprintf(note, sizeof note, "%s::returned because Single Selected Build is not a Helipad", who);
            Text_Print(190, 240, note);
        }
        return nullptr;
    }
    return b;
}

const Building* SelectedLauncher()
{
    const Building* b = Selected("Launcher");
    return b && b->Type == kRocketLauncher ? b : nullptr;
}

// Row of the unit on the pad, -1 none.
int32_t UnitOnPad(const Building& pad) { return Object_AtPoint3D(pad.X, kPadHeight, pad.Z); }

// An unknown type gives an empty name rather than null, so OOSH can compare it directly.
const char* TypeNameOf(int32_t row)
{
    const ObjectType* t = Object_TypeOf(row);
    return t ? t->name : "";
}

// The argument is a weapon number for a harrier and a pack number for a helicopter; a type without
// a proc ignores the order.
void Rearm(int32_t row, int32_t argument)
{
    const ObjectType* t = Object_TypeOf(row);
    if (t && t->proc)
        t->proc(ObjMsg_Rearm, row, argument);
}

}  // namespace

// A unit of any other type also gives -1. Since 0 means a harrier, callers must compare with the
// exact value and not test for nonzero.
int32_t OOSH()
{
    const Building* pad = SelectedHelipad("OOSH");
    if (!pad)
        return -1;
    const int32_t row = UnitOnPad(*pad);
    if (row < 0)
        return -1;
    const char* name = TypeNameOf(row);
    if (std::strcmp(name, "HumanHarrier") == 0)
        return 0;
    if (std::strcmp(name, "HumanHeli") == 0)
        return 1;
    return -1;
}

int32_t PTSH()
{
    const Building* pad = SelectedHelipad("PTSH");
    return pad && pad->EFF > 0 ? 1 : 0;
}

// The limit itself does not count: EFF 75 is not ready, 76 is.
int32_t Launcher_IsReady()
{
    const Building* b = SelectedLauncher();
    return b && b->EFF > kLauncherWorking ? 1 : 0;
}

int32_t Launcher_IsLoaded()
{
    const Building* b = SelectedLauncher();
    return b && b->EFF >= 1 && b->CHILD != -1 ? 1 : 0;
}

// Checks the type itself instead of going through SelectedHelipad, so a building of another type
// gives -1 without a debug note.
int32_t Helipad_UnitKey()
{
    const Building* b = Selected("Helipad");
    if (!b || b->Type != kHelipad)
        return -1;
    const Object* o = Object_Row(UnitOnPad(*b));
    return o ? o->Key : -1;
}

void Harrier_Arm(int32_t weapon, int32_t)
{
    if (OOSH() != 0)
        return;
    Object* o = Object_Row(Object_FromKey(Helipad_UnitKey()));
    if (!o)
        return;
    // Weapon n is item n and loads bit 1 << n.
    if (weapon < 0 || weapon > 3)
        return;
    const int32_t item = weapon;
    const auto bit = static_cast<uint8_t>(1 << weapon);
    int32_t* money = Game_LocalEntry(Game.Resources);
    const int32_t price = Item_Value(item);
    // Item_Value is -1 for an item that is not offered, and that would pass the money test; the
    // availability test keeps such a price from being used. Weapon 2 is item 2 and bit 4, and a
    // harrier whose Carry is already 4 is not charged again.
    if (Item_IsAvailable(item) == 0 || o->Carry == bit || !money || *money < price)
        return;
    *money -= price;
    const int32_t row = Object_FromKey(o->Key);
    if (o->Health > 0) {
        Rearm(row, weapon);
        // Filled after the message, so the full count stands whatever the proc did to Ammo.
        if (const ObjectType* t = Object_TypeOf(row))
            o->Ammo = t->MAX_AMMO;
    }
}

void Heli_Load(int32_t pack, int32_t)
{
    if (OOSH() != 1)
        return;
    const int32_t row = Object_FromKey(Helipad_UnitKey());
    Object* o = Object_Row(row);
    if (!o)
        return;
    // Pack 0 ammunition, 1 medical, 2 fuel.
    const int32_t item = pack == 0 ? 5 : pack == 1 ? 4 : pack == 2 ? 6 : -1;
    // A pack outside 0..2 has become item -1 and stops here.
    if (item < 0 || Item_IsAvailable(item) == 0)
        return;
    if (o->Health >= 1)
        Rearm(row, pack);
}

void Launcher_Fire(int32_t item)
{
    struct Shot {
        int32_t item, event, panelEvent;
    };
    // Building events run down as the items go up: 7, 8 and 9 raise 2, 1 and 0. Item 8 also needs
    // GameMode 1.
    static constexpr Shot kShots[] = {{7, 2, 17}, {8, 1, 15}, {9, 0, 16}};
    const Shot* shot = nullptr;
    for (const Shot& s : kShots)
        if (s.item == item)
            shot = &s;
    if (!shot || Item_IsAvailable(item) == 0 || (item == 8 && Game.GameMode != 1))
        return;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // With PlayerNo -1 the owner is not tested, so marked launchers of any player qualify.
        if (b.X == kBuildingRemoved || b.Type != kRocketLauncher || (b.STATUS & kBuildingSelected) == 0 ||
            (Game.PlayerNo != -1 && b.PNO != Game.PlayerNo) || b.EFF == 0 ||
            b.State != static_cast<int32_t>(BuildingState::Complete))
            continue;
        // The readiness tests look at the selected launcher, not at this one.
        if (Launcher_IsReady() != 1 || Launcher_IsLoaded() != 1)
            return;
        Building_TriggerEvent(row, shot->event);
        Panel_PostEvent(10, shot->panelEvent);
    }
}
