/*
 * Owns the object table and the keys that name its rows, and creates, finds, kills, packs and sets
 * aside objects. Rows 0 to ObjectCount - 1 are occupied, dead ones included, and a row number
 * holds only until the next packing, while a key follows its object through KeyMap. Creation fills
 * the row at ObjectCount, lets the type's procedure initialise it, then stores the key and counts
 * it. Object_Kill only marks a row; Object_Compact later closes the gaps. Objects and buildings
 * share one key space, which is why both tables are packed by the same routine.
 */
#include "game/object/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/error/error.h"
#include "engine/maths/fields.h"
#include "engine/maths/maths.h"
#include "game/shared/computerplayer.h"
#include "game/shared/costquery.h"
#include "game/shared/buildingquery.h"
#include "game/shared/game.h"
#include "game/shared/debugswitches.h"
#include "game/shared/fxrecord.h"
#include "game/shared/fxrun.h"
#include "game/object/objgrid.h"
#include "game/object/objtype.h"
#include "game/shared/panelpost.h"
#include "game/shared/projectilestep.h"
#include "game/shared/routeorders.h"
#include "game/terain/grids.h"

ObjectInputRecord ObjectInput;
std::array<Object, kObjectRows> ObjectTable;
int32_t ObjectCount = 0;
std::array<int32_t, kObjectKeys> KeyMap = [] {
    std::array<int32_t, kObjectKeys> a{};
    a.fill(-1);
    return a;
}();
// Copies the filled KeyMap, so it must stay below it: globals in one source file are initialised
// from top to bottom.
std::array<int32_t, kObjectKeys> KeyKind = KeyMap;
int32_t LastKey = 0;

namespace {

constexpr const char* kModule = "object";

// The holding areas of a leaving network player.
struct HoldingAreas {
    // Object_RemovePlayer appends to these arrays and Object_RestorePlayer empties them. They
    // carry no player index, so two leavers in a row end up in the same store.
    std::array<Object, kObjectRows> objects{};
    int32_t objectCount = 0;
    std::array<Projectile, kHeldProjectiles> projectiles{};
    int32_t projectileCount = 0;
    std::array<FxEffect, kHeldEffects> effects{};
    int32_t effectCount = 0;
};
HoldingAreas Held;

// Whole units to 16.16, wrapping as the stored word does.
int32_t ToFixed(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }

// The 176-byte wire form, one row a field.
constexpr std::array kObjectWire = {
    Fields_At<&Object::Key>(0),
    Fields_At<&Object::Type>(4),
    Fields_At<&Object::X>(8),
    Fields_At<&Object::Y>(12),
    Fields_At<&Object::Z>(16),
    Fields_At<&Object::Angle>(20),
    Fields_At<&Object::AimAngle>(24),
    Fields_At<&Object::AttackX>(28),
    Fields_At<&Object::AttackY>(32),
    Fields_At<&Object::AttackZ>(36),
    Fields_At<&Object::Status>(40),
    Fields_At<&Object::Health>(44),
    Fields_At<&Object::Speed>(48),
    Fields_At<&Object::hunt>(52),
    Fields_At<&Object::hunt2>(56),
    Fields_At<&Object::Timer>(60),
    Fields_At<&Object::Ammo>(64),
    Fields_At<&Object::Fuel>(68),
    Fields_At<&Object::Flash>(72),
    Fields_At<&Object::RouteDistance>(76),
    Fields_At<&Object::RouteAng>(80),
    Fields_At<&Object::TypeWord>(84),
    Fields_At<&Object::SentBack>(88),
    Fields_At<&Object::Efficiency>(92),
    Fields_At<&Object::Frame>(96),
    Fields_At<&Object::TypeShort>(98),
    Fields_At<&Object::Action>(100),
    Fields_At<&Object::Shield>(102),
    Fields_At<&Object::Act>(104),
    Fields_At<&Object::NextAct>(106),
    Fields_At<&Object::Act2>(108),
    Fields_At<&Object::NextAct2>(110),
    Fields_At<&Object::Route>(112),
    Fields_At<&Object::RoutePoint>(114),
    Fields_At<&Object::StartX>(116),
    Fields_At<&Object::StartZ>(118),
    Fields_At<&Object::EndX>(120),
    Fields_At<&Object::EndZ>(122),
    Fields_At<&Object::WayX>(124),
    Fields_At<&Object::WayZ>(136),
    Fields_At<&Object::g>(148),
    Fields_At<&Object::PlayerNo>(149),
    Fields_At<&Object::Control>(150),
    Fields_At<&Object::Variant>(151),
    Fields_At<&Object::AttackOn>(152),
    Fields_At<&Object::Move>(153),
    Fields_At<&Object::Trig>(154),
    Fields_At<&Object::AI>(155),
    Fields_At<&Object::Invis>(156),
    Fields_At<&Object::Group>(157),
    Fields_At<&Object::Destroyed>(158),
    Fields_At<&Object::Bought>(159),
    Fields_At<&Object::Landing>(160),
    Fields_At<&Object::OnPad>(161),
    Fields_At<&Object::Col>(162),
    Fields_At<&Object::FinishManual>(163),
    Fields_At<&Object::Docking>(164),
    Fields_At<&Object::TypeByte1>(165),
    Fields_At<&Object::TypeByte2>(166),
    Fields_At<&Object::Hit>(167),
    Fields_At<&Object::Carry>(168),
    Fields_At<&Object::FDelay>(169),
    Fields_At<&Object::T_Target>(170),
    Fields_At<&Object::FakeT>(171),
    Fields_At<&Object::ObjCol>(172),
    Fields_At<&Object::Blocked>(174),
};
// Stops the build if the field table and the wire size disagree, for instance after a field is
// added without an offset.
static_assert(Fields_Cover(kObjectWire, kObjectWireSize));

bool IsPlayer(int32_t filter, int32_t player) { return filter == -1 || filter == player; }

// Packs rows 0..count-1 of a keyed table in order: a dropped row frees its key, a kept
// row moves down and its key is bound to its new row. The new count.
template <class Row, size_t N, class Drop>
int32_t PackKeyed(std::array<Row, N>& table, int32_t count, Drop drop)
{
    // With rows A, B, C and B dropped, A stays at 0, B's key is freed, C is copied to row 1 with
    // its key rebound to 1, and 2 is returned. The old C in row 2 is not erased, so rows past the
    // new count hold stale copies.
    int32_t kept = 0;
    for (int32_t r = 0; r < count; ++r) {
        const Row& row = table[static_cast<size_t>(r)];
        const bool key = Object_IsKey(row.Key);
        if (drop(row)) {
            if (key) {
                KeyMap[static_cast<size_t>(row.Key)] = -1;
                KeyKind[static_cast<size_t>(row.Key)] = KEY_FREE;
            }
            continue;
        }
        if (key)
            KeyMap[static_cast<size_t>(row.Key)] = kept;
        // Since kept never exceeds r, a copy overwrites only a row that was already dealt with.
        if (kept != r)
            table[static_cast<size_t>(kept)] = row;
        ++kept;
    }
    return kept;
}

// Random spot as the placement draws it: x = (r1 % 8) * (r2 % 255) + 400, r2 first.
int32_t RandomCoordinate()
{
    // Two statements fix the order of the draws; inside one expression the compiler could choose
    // either call first and the same random sequence would give other positions. Draws of r2 = 300
    // and r1 = 10 give 2 * 45 + 400 = 490.
    const int32_t r2 = Maths_Random();
    const int32_t r1 = Maths_Random();
    return (r1 % 8) * (r2 % 255) + 400;
}

bool PlaceAtRandom(int32_t row, int32_t radius)
{
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // Each attempt uses four random draws and writes its position into the row even if the spot is
    // refused. After a failure the row therefore holds the last rejected position, which
    // Object_Setup wipes.
    for (int32_t attempt = 0; attempt < kRandomPlaceTries; ++attempt) {
        const int32_t x = RandomCoordinate();
        const int32_t z = RandomCoordinate();
        o.X = ToFixed(x);
        o.Y = 0;
        o.Z = ToFixed(z);
        if (Terrain_CanEnter(x, z, 1, 0) && Object_FindOverlap(radius, row, x, 0, z) == -1)
            return true;
    }
    return false;
}

// Sets up the next row for the named type when the table has room and gate (the
// buyer's payment check) agrees: the row, not yet counted, or -1.
template <class Gate>
int32_t SetupNext(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                  int32_t angle, Gate gate)
{
    // The cheap refusals come first, so the gate is asked only when there is room and the type is
    // known, and nothing has been written to the table if it says no.
    if (Object_TableFull())
        return -1;
    const int32_t type = Object_FindType(name ? name : "");
    if (type < 0 || !gate())
        return -1;
    // The row stays uncounted until Finish. Loops bounded by ObjectCount do not see it, and
    // another creation in between would take the same row.
    const int32_t row = ObjectCount;
    return Object_Setup(row, type, player, control, x, y, z, angle) == -1 ? -1 : row;
}

// Counts the new row under its key.
int32_t Finish(int32_t row, int32_t key)
{
    ObjectTable[static_cast<size_t>(row)].Key = key;
    ++ObjectCount;
    return row;
}

constexpr auto kFree = [] { return true; };

int32_t CreateFresh(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                    int32_t angle)
{
    const int32_t row = SetupNext(name, player, control, x, y, z, angle, kFree);
    if (row == -1)
        return -1;
    ObjectTable[static_cast<size_t>(row)].Bought = 0;
    // The key is bound to the row before Finish counts it. Finish receives -1 if all keys are
    // taken, and the object is still counted.
    return Finish(row, Object_NewKey(row, KEY_OBJECT));
}

}  // namespace

void Object_WriteWire(const Object& object, std::span<uint8_t, kObjectWireSize> out)
{
    Fields_Write(kObjectWire, object, out);
}

void Object_ReadWire(std::span<const uint8_t, kObjectWireSize> in, Object& object)
{
    Fields_Read(kObjectWire, in, object);
}

Object* Object_Row(int32_t row)
{
    // The limit is the table size, not ObjectCount, so a stale row past the count also yields a
    // pointer. Callers that need a row in use must test the count themselves, as Object_Kill does.
    if (row < 0 || row >= kObjectRows)
        return nullptr;
    return &ObjectTable[static_cast<size_t>(row)];
}

void Object_ClearKeys()
{
    KeyMap.fill(-1);
    KeyKind.fill(-1);
}

int32_t Object_NewKey(int32_t row, int32_t kind)
{
    // The search starts after the last key handed out, not at 0, so a freed key is not reused
    // until the counter comes round again. That keeps an old key held elsewhere from quickly
    // naming a new object. After one full circle without a free key the answer is -1.
    for (int32_t i = 0; i < kObjectKeys; ++i) {
        LastKey = (LastKey + 1) % kObjectKeys;
        const auto k = static_cast<size_t>(LastKey);
        if (KeyMap[k] == -1) {
            KeyMap[k] = row;
            KeyKind[k] = kind;
            return LastKey;
        }
    }
    return -1;
}

int32_t Object_FromKey(int32_t key) { return Object_IsKey(key) ? KeyMap[static_cast<size_t>(key)] : -1; }

int32_t Object_KeyKind(int32_t key) { return Object_IsKey(key) ? KeyKind[static_cast<size_t>(key)] : KEY_FREE; }

int32_t Object_Message(int32_t row, int32_t message, intptr_t data)
{
    const ObjectType* t = Object_TypeOf(row);
    // A row without a type or procedure answers 0, which a caller cannot tell from a procedure
    // that returned 0.
    return (t && t->proc) ? t->proc(message, row, data) : 0;
}

int32_t Object_Setup(int32_t row, int32_t type, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                     int32_t angle)
{
    // Fills a row the caller has chosen, without giving it a key or counting it; both are left to
    // Finish. The result is -1 on failure, 1 for a type without a procedure, and otherwise
    // whatever the procedure answers to ObjMsg_Init.
    if (row < 0 || row >= kObjectRows || type < 0 || type >= TypeCount || type >= kTypeRows)
        return -1;
    ObjectType& t = TypeTable[static_cast<size_t>(type)];
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // Clears the stale copy that packing may have left in this row, so every field not set below
    // starts at its default.
    o = Object{};
    o.Type = type;
    o.Angle = ToFixed(angle);
    o.AimAngle = ToFixed(angle);
    o.Status = OBJ_INUSE;
    o.Health = 100;
    o.hunt = -1;
    o.hunt2 = -1;
    o.Ammo = t.MAX_AMMO;
    o.Fuel = t.MAX_FUEL;
    o.SentBack = -1;
    o.Route = -1;
    o.WayX.fill(-1);
    o.WayZ.fill(-1);
    o.PlayerNo = static_cast<uint8_t>(player);
    o.Control = static_cast<uint8_t>(control);
    // A nonzero Col takes the object out of Object_FindOverlap and Object_AtPoint2D, so other
    // bodies can overlap it.
    o.Col = std::string_view(t.name) == "AlienBlob" ? 1 : 0;
    // Drawn before the placement, so each setup that gets this far uses one random number even if
    // no spot is found. For draws of 0 or more the variant is 0 to 11.
    o.Variant = static_cast<uint8_t>(Maths_Random() % 12);
    ++t.EXISTING;

    // One negative value among the coordinates and the angle is enough to discard all three
    // coordinates: x = 500, z = -1 is placed at random, not at x = 500.
    if (x < 0 || y < 0 || z < 0 || angle < 0) {
        if (!PlaceAtRandom(row, t.RADIUS)) {
            // Takes back the count made above and empties the row, so a failed placement leaves no
            // trace in the type's total.
            --t.EXISTING;
            o = Object{};
            return -1;
        }
    } else {
        o.X = ToFixed(x);
        // This type ignores the height it is given and stands at 16.
        o.Y = std::string_view(t.name) == "AlienMineLayer" ? ToFixed(16) : ToFixed(y);
        o.Z = ToFixed(z);
    }

    if (!t.proc)
        return 1;
    // A type whose graphics were not loaded with the level gets them on first creation. The load
    // message concerns the type, so the type index travels as data and the row is just 0.
    // GfxLoaded then keeps later objects of the type from repeating the load and the report.
    if (!t.GfxLoaded) {
        if (t.proc(ObjMsg_LoadGfx, 0, type) == 0)
            Error_Handler("A Very Bad Error has occurred", 1, ERROR_PLACE(kModule));
        char text[96];
        std::snprintf(text, sizeof text, "%s was created but not refrenced in loading list", t.name);
        Error_Handler(text, 0, ERROR_PLACE(kModule));
        t.GfxLoaded = 1;
    }
    // The procedure gets the address of the one shared ObjectInput record, not a copy. If it
    // answers -1, SetupNext gives up the row and it is never counted.
    return t.proc(ObjMsg_Init, row, reinterpret_cast<intptr_t>(&ObjectInput));
}

int32_t Object_Create(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                      int32_t angle)
{
    return CreateFresh(name, player, control, x, y, z, angle);
}

int32_t Object_Create2(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                       int32_t angle)
{
    // Takes the same path as Object_Create, with a new key and Bought set to 0.
    return CreateFresh(name, player, control, x, y, z, angle);
}

int32_t Object_CreateBought(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                            int32_t angle)
{
    // The computer pays, but only for an object that is made: the price is checked
    // first and taken once the object stands.
    const bool pays = Game.NetworkOn == 0 && player == ComputerPlayer && Game_IsPlayerSlot(player);
    // The gate fills this in by reference during SetupNext and the payment below uses it. With 500
    // in hand and a price of 300 the object is made and 200 remains; with 200 in hand the gate
    // refuses and nothing is charged.
    int32_t cost = 0;
    const int32_t row = SetupNext(name, player, control, x, y, z, angle, [&] {
        return !pays ||
               (Cost_GetPrice(name, &cost) == 0 && Game.Resources[static_cast<size_t>(player)] >= cost);
    });
    if (row == -1)
        return -1;
    if (pays) {
        int32_t& money = Game.Resources[static_cast<size_t>(player)];
        money = money - cost < 0 ? 0 : money - cost;
    }
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.Flash = std::strcmp(name, "AlienGunTower") == 0 ? 128 : 255;
    // Object_Kill looks for this 2 to recognise aircraft bought for one sortie.
    o.Bought = 2;
    return Finish(row, Object_NewKey(row, KEY_OBJECT));
}

int32_t Object_CreateWithKey(const char* name, int32_t key, int32_t player, int32_t control, int32_t x, int32_t y,
                             int32_t z, int32_t angle)
{
    const int32_t row = SetupNext(name, player, control, x, y, z, angle, kFree);
    if (row == -1)
        return -1;
    ObjectTable[static_cast<size_t>(row)].Flash = 0;
    ObjectTable[static_cast<size_t>(row)].Bought = 0;
    // The key comes from the caller, so none is drawn and LastKey does not move.
    return Finish(row, key);
}

int32_t Object_AtPoint2D(int32_t x, int32_t z)
{
    // The lowest matching row wins, even if a later object is nearer. Height is ignored, and the
    // edge of the circle does not count: radius 20 with offsets 12 and 16 compares 400 with 400
    // and misses.
    for (int32_t row = 0; row < ObjectCount; ++row) {
        const Object& o = ObjectTable[static_cast<size_t>(row)];
        if ((o.Status & OBJ_DEAD) || o.Col != 0)
            continue;
        const ObjectType* t = Object_TypeOf(row);
        const int64_t r = t ? t->RADIUS : 0;
        const int64_t dx = (o.X >> 16) - x;
        const int64_t dz = (o.Z >> 16) - z;
        if (dx * dx + dz * dz < r * r)
            return row;
    }
    return -1;
}

void Object_Kill(int32_t row)
{
    // Only rows in use: a row past the count holds a stale copy of a moved object.
    if (row < 0 || row >= ObjectCount)
        return;
    Object* o = Object_Row(row);
    if (!o || o->Status == OBJ_DEAD)
        return;
    ObjectType* t = Object_TypeOf(row);
    // The panel announces the player's own losses, but not decoys and not aircraft
    // bought for a single sortie.
    const bool local = Game.PlayerNo == -1 || o->PlayerNo == Game.PlayerNo;
    const bool sortie = o->Bought == 2 && (Object_IsType(row, "HumanHarrier") || Object_IsType(row, "HumanHeli"));
    if (local && !o->FakeT && !sortie)
        Panel_PostEvent(PANEL_EVENT_DAMAGE, o->Key);
    // The route is cleared and the procedure told while the row is still marked as in use, so both
    // work on a complete object. Marking it dead first would change what the procedure sees.
    Route_Clear(row);
    if (t && o->PlayerNo < kObjectPlayers)
        ++t->lost[o->PlayerNo];
    Object_Message(row, ObjMsg_Killed, 0);
    // Replaces the whole status word, so no other flag survives. The row and its key stay in place
    // until a packing removes them, which keeps row numbers steady for a loop that kills as it
    // goes.
    o->Status = OBJ_DEAD;
    if (t) {
        // Balances the count raised by Object_Setup, moving the object from the living to the dead
        // of its type.
        --t->EXISTING;
        ++t->DEAD;
    }
}

void Object_Compact(int32_t player)
{
    // A player of -1 packs the dead rows of everyone; any other value leaves the dead of other
    // players in place. Row numbers kept from before this call may now name another object, so
    // look them up again by key.
    ObjectCount = PackKeyed(ObjectTable, ObjectCount,
                            [&](const Object& o) { return (o.Status & OBJ_DEAD) && IsPlayer(player, o.PlayerNo); });
    Fx_Compact(player);
    Projectile_Compact(player);
    BuildingCount = PackKeyed(BuildingTable, BuildingCount, [&](const Building& b) {
        return b.X == kBuildingRemoved && IsPlayer(player, b.PNO);
    });
    // Rows have moved, so anything the grids recorded by row number no longer fits.
    ObjectGrid_Stale();
    BuildingGrid_Stale();
}

int32_t Object_RemovePlayer(int32_t player)
{
    // Sets aside a leaving player's objects, projectiles and effects, then takes them out of the
    // live tables. Unlike Object_Kill it sends no message and posts no panel event. Buildings are
    // removed without being held.
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.PlayerNo != player)
            continue;
        // Copied before the dead flag is set, so the held object keeps its former status. Once the
        // area is full, further objects are removed without a copy.
        if (Held.objectCount < kObjectRows)
            Held.objects[static_cast<size_t>(Held.objectCount++)] = o;
        o.Status |= OBJ_DEAD;
    }
    for (int32_t b = 0; b < BuildingCount; ++b)
        if (BuildingTable[static_cast<size_t>(b)].PNO == player && BuildingTable[static_cast<size_t>(b)].X != kBuildingRemoved)
            Building_Remove(b);
    for (int32_t p = 0; p < ProjectileCount; ++p) {
        Projectile& pr = ProjectileTable[static_cast<size_t>(p)];
        if (pr.OwnerPlayer != player)
            continue;
        if (Held.projectileCount < kHeldProjectiles)
            Held.projectiles[static_cast<size_t>(Held.projectileCount++)] = pr;
        // Copied above while Life still has its real value; the zero is written only to the live
        // row, ahead of the packing below.
        pr.Life = 0;
    }
    for (int32_t f = 0; f < FxCount; ++f) {
        FxEffect& fx = FxTable[static_cast<size_t>(f)];
        if (fx.OwnerPlayer != player)
            continue;
        if (Held.effectCount < kHeldEffects)
            Held.effects[static_cast<size_t>(Held.effectCount++)] = fx;
        fx.X = kFxEnded;
    }
    // Every dead row goes, whatever its player.
    ObjectCount = PackKeyed(ObjectTable, ObjectCount, [](const Object& o) { return (o.Status & OBJ_DEAD) != 0; });
    Projectile_Compact(-1);
    Fx_Compact(-1);
    // Counts everything in the areas, including what an earlier leaver left there, not just what
    // this call added.
    return Held.objectCount + Held.projectileCount + Held.effectCount;
}

int32_t Object_RestorePlayer()
{
    int32_t total = 0;
    // Objects and projectiles stop with one row of their tables left free, while effects may fill
    // up to kFxLive. The total rises only for rows that were copied.
    for (int32_t i = 0; i < Held.objectCount && ObjectCount + 1 < kObjectRows; ++i, ++total)
        ObjectTable[static_cast<size_t>(ObjectCount++)] = Held.objects[static_cast<size_t>(i)];
    for (int32_t i = 0; i < Held.projectileCount && ProjectileCount + 1 < kProjectileRows; ++i, ++total)
        ProjectileTable[static_cast<size_t>(ProjectileCount++)] = Held.projectiles[static_cast<size_t>(i)];
    for (int32_t i = 0; i < Held.effectCount && FxCount < kFxLive; ++i, ++total)
        FxTable[static_cast<size_t>(FxCount++)] = Held.effects[static_cast<size_t>(i)];
    // Empties the areas even if some rows did not fit, so those are gone and a second call
    // restores nothing.
    Held.objectCount = Held.projectileCount = Held.effectCount = 0;
    return total;
}

int32_t Object_HeldObjects() { return Held.objectCount; }

int32_t Object_CountPlayer(int32_t player)
{
    if (player == -1)
        return ObjectCount;
    int32_t n = 0;
    // Dead rows count too until they are packed, as they do in the -1 case above.
    for (int32_t r = 0; r < ObjectCount; ++r)
        n += ObjectTable[static_cast<size_t>(r)].PlayerNo == player;
    return n;
}

void Object_SetAIMode(int32_t row, int32_t mode)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    o->AI = static_cast<uint8_t>(mode);
    // Switching to AI_CONTROL drops both hunt values; any other mode keeps them.
    if (mode == AI_CONTROL) {
        o->hunt = -1;
        o->hunt2 = -1;
    }
}

int32_t Object_CountOfType(const char* name)
{
    const int32_t type = Object_FindType(name ? name : "");
    if (type < 0)
        return 0;
    int32_t n = 0;
    // Like Object_CountPlayer this includes dead rows not yet packed, so it can exceed the type's
    // EXISTING.
    for (int32_t r = 0; r < ObjectCount; ++r)
        n += ObjectTable[static_cast<size_t>(r)].Type == type;
    return n;
}

int32_t Object_FindOverlap(int32_t radius, int32_t skip, int32_t x, int32_t y, int32_t z)
{
    // Beyond this distance nothing on a map is within reach; it keeps the squares in range.
    constexpr int64_t kFar = int64_t{1} << 30;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_DEAD) || r == skip || o.Col)
            continue;
        const ObjectType* t = Object_TypeAt(o.Type);
        // The sum is made in 64 bits because Object_CheckMove can pass INT32_MAX as the radius, to
        // which a type's radius would overflow 32 bits.
        const int64_t reach = std::min(int64_t{radius} + (t ? t->RADIUS : 0), kFar);
        const int64_t dx = int64_t{o.X >> 16} - x, dy = int64_t{o.Y >> 16} - y, dz = int64_t{o.Z >> 16} - z;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) > kFar)
            continue;
        // Bodies are treated as spheres, and touching is no overlap: radii 10 and 20 at distance
        // 30 compare 900 with 900 and pass. With each difference at most 2^30, the three squares
        // add up to at most 3 * 2^60, which fits in 64 bits.
        if (dx * dx + dy * dy + dz * dz < reach * reach)
            return r;
    }
    return -1;
}

int32_t Object_CollisionAt(int32_t row, int32_t x, int32_t y, int32_t z)
{
    const Object* self = Object_Row(row);
    // A dead object collides with nothing. A row outside the table is not refused: it is tested as
    // a point of radius 0.
    if (self && (self->Status & OBJ_DEAD))
        return -1;
    DebugFunction = 6;
    const ObjectType* t = Object_TypeOf(row);
    return Object_FindOverlap(t ? t->RADIUS : 0, row, x, y, z);
}
