/*
 * Answers the AI's questions about the world and settles what happens when one unit touches
 * another. Searches walk the object or building table by row and compare squared distances in
 * whole units; unit positions are held in 16.16 and are shifted down first. Steps, free spots and
 * sight lines are tested on cells of 32 units. A touch tries the three packs in turn and falls
 * back to the run-over rule when none was taken. The collecting and free-spot functions are
 * reached through the UnitTouch and FreeSpot pointers, so AI_ProvideCalls has to run before
 * anything relies on them.
 */
#include "game/ai/support.h"

#include <cstring>
#include <string_view>

#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/object/alliance.h"
#include "game/object/damage.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/route/jobs.h"
#include "game/route/region.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/shared/unittouch.h"
#include "game/shared/freespot.h"

namespace {

// 16.16 sums as the 32-bit word holds them, without signed overflow.
int32_t AddWrapped(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The shift rounds down, not toward zero: -32768, which is -0.5, becomes -1.
int32_t SupportWhole(int32_t fixed) { return fixed >> 16; }

// Works in 64 bits because a square soon leaves 32: a gap of 50000 units gives 2500000000.
int64_t Squared2D(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    const int64_t dx = int64_t{x1} - x2, dz = int64_t{z1} - z2;
    return dx * dx + dz * dz;
}

// Doubles as the search limit: an enemy 16384 units off gives 268435456, which is not below it, so
// the search reports none.
constexpr int64_t kNoEnemyYet = 268435455;

int32_t NearestEnemyObject(const Object& self)
{
    int64_t best = kNoEnemyYet;
    int32_t key = -1;
    const int32_t x = SupportWhole(self.X), z = SupportWhole(self.Z);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const Object& o = ObjectTable[static_cast<size_t>(i)];
        if (!Alliance_AreEnemies(o.PlayerNo, self.PlayerNo) || o.Invis || o.FakeT)
            continue;
        const int64_t d = Squared2D(x, z, SupportWhole(o.X), SupportWhole(o.Z));
        if (d < best) {
            best = d;
            key = o.Key;
        }
    }
    return key;
}

int32_t NearestEnemyBuilding(const Object& self)
{
    int64_t best = kNoEnemyYet;
    int32_t key = -1;
    const int32_t x = SupportWhole(self.X), z = SupportWhole(self.Z);
    for (int32_t i = 0; i < BuildingCount && i < kBuildingTableSize; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        // A removed row waits for compaction and its key may already be gone.
        if (b.X == kBuildingRemoved || b.Type == 0 || !Alliance_AreEnemies(b.PNO, self.PlayerNo))
            continue;
        // Building positions are already whole units, so unlike the searcher's they are not
        // shifted.
        const int64_t d = Squared2D(x, z, b.X, b.Z);
        if (d < best) {
            best = d;
            key = b.Key;
        }
    }
    return key;
}

// The order must match kPackNames in TakePack, which is indexed by the value.
enum class Pack { Fuel, Ammo, Medical };

bool IsTank(int32_t row)
{
    return Object_IsType(row, "HumanTank") || Object_IsType(row, "HumanFTank") ||
           Object_IsType(row, "HumanCannonTank");
}

// One pack rule: true when it applied (the pack is taken).
bool TakePack(int32_t collector, const ObjectType* type, int32_t pack, Pack kind, bool onlyWhenShort)
{
    Object& c = ObjectTable[static_cast<size_t>(collector)];
    static constexpr const char* kPackNames[] = {"HumanFuelPak", "HumanAmmoPak", "HumanMedicalPak"};
    const int32_t k = static_cast<int32_t>(kind);
    const int32_t have = kind == Pack::Fuel ? c.Fuel : kind == Pack::Ammo ? c.Ammo : c.Health;
    const int32_t collects = kind == Pack::Fuel   ? type->COLLECT_FUEL
                             : kind == Pack::Ammo ? type->COLLECT_AMMO
                                                  : type->COLLECT_MEDI;
    // Short means below 100 whatever the type's maximum, for health as well as fuel and
    // ammunition.
    if ((onlyWhenShort && have >= 100) || !collects || !Object_IsType(pack, kPackNames[k]))
        return false;
    if (kind != Pack::Medical && IsTank(collector))
        GameSound_Play(0, kind == Pack::Fuel ? kSampleFuelPickUp : kSampleAmmoPickUp);
    if (Object_IsType(collector, "HumanHeli"))
        c.Ammo += 1;   // the helicopter carries the pack to drop it
    else if (kind == Pack::Fuel)
        c.Fuel = type->MAX_FUEL;
    else if (kind == Pack::Ammo)
        c.Ammo = type->MAX_AMMO;
    else
        c.Health = 100;
    Object_Kill(pack);
    return true;
}

void Collect(int32_t collector, int32_t touched, bool onlyWhenShort)
{
    if (collector < 0 || touched < 0)
        return;
    const ObjectType* ct = Object_TypeOf(collector);
    const ObjectType* tt = Object_TypeOf(touched);
    if (!ct || !tt)
        return;
    for (Pack kind : {Pack::Fuel, Pack::Ammo, Pack::Medical})
        if (TakePack(collector, ct, touched, kind, onlyWhenShort))
            return;
    if (!ct->RUNOVER_OBJECTS || !tt->RUNOVER_ME)
        return;
    int32_t loser = touched;
    int32_t difference = 0;
    // The lighter one pays the difference: a collector of 30 against 50 loses 20 Health itself.
    // Equal weights make the touched object the loser with a difference of 0, and the hit is still
    // reported.
    if (ct->WEIGHT < tt->WEIGHT) {
        loser = collector;
        difference = tt->WEIGHT - ct->WEIGHT;
    } else {
        difference = ct->WEIGHT - tt->WEIGHT;
    }
    ObjectTable[static_cast<size_t>(loser)].Health -= difference;
    Object_HitByWeapon(loser, 0);
}

}  // namespace

int32_t Object_CheckStep(int32_t row, int32_t dx, int32_t dy, int32_t dz)
{
    const Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    // A row without an object or a type gets the same answer as closed terrain.
    if (!o || !type)
        return -2;
    // The step is added before the fraction is cut: 10.75 plus 0.5 gives 11, where cutting both
    // first would give 10.
    const int32_t x = SupportWhole(AddWrapped(o->X, dx));
    const int32_t y = SupportWhole(AddWrapped(o->Y, dy));
    const int32_t z = SupportWhole(AddWrapped(o->Z, dz));
    if (!Route_CellOpenForUnit(x >> 5, z >> 5, row))
        return -2;
    return Object_CheckMove(row, x, y, z, type->SURFACE);
}

namespace {

int32_t FindFreeSpotNear(int32_t row, int32_t* x, int32_t* z)
{
    const Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type || !x || !z)
        return 0;
    const int32_t cellX = SupportWhole(o->X) >> 5, cellZ = SupportWhole(o->Z) >> 5;
    for (int32_t i = 0; i < kFreeSpotSteps; ++i) {
        // At i = 0 all four candidates are the point itself; later rounds reach 16 to 112 units
        // out along the axes. The caller's x and z are written on success alone, so a failed
        // search leaves them as they were.
        const int32_t d = kFreeSpotStep * i;
        const int32_t candidates[4][2] = {{*x, *z - d}, {*x, *z + d}, {*x - d, *z}, {*x + d, *z}};
        for (const auto& c : candidates)
            if (Route_SameRegion(cellX, cellZ, c[0] >> 5, c[1] >> 5, type->RADIUS, type->SURFACE)) {
                *x = c[0];
                *z = c[1];
                return 1;
            }
    }
    return 0;
}

}  // namespace

void Object_CallPatrolHelp(int32_t row, int32_t key)
{
    const Object* self = Object_Row(row);
    if (!self)
        return;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        Object& o = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* type = Object_TypeAt(o.Type);
        if (!type || o.AI != AI_PATROL || o.PlayerNo != self->PlayerNo)
            continue;
        // The helper's RADAR counts, not the caller's, and the limit is exclusive: with RADAR 200
        // a patrol at 399 joins and one at 400 does not.
        if (Object_Distance(row, i) < 2 * type->RADAR) {
            o.hunt = key;
            Route_Clear(i);
        }
    }
}

int32_t Object_NearestEnemyKey(int32_t row, int32_t mode)
{
    const Object* self = Object_Row(row);
    if (!self)
        return -1;
    switch (mode) {
    case 0: return NearestEnemyObject(*self);
    case 1: return NearestEnemyBuilding(*self);
    case -1: {
        // The second kind is searched only when the first has no enemy, so the key returned may
        // belong to something farther off than the nearest of the other kind.
        const bool objectsFirst = (Maths_Random() & 1) != 0;
        const int32_t first = objectsFirst ? NearestEnemyObject(*self) : NearestEnemyBuilding(*self);
        if (first != -1)
            return first;
        return objectsFirst ? NearestEnemyBuilding(*self) : NearestEnemyObject(*self);
    }
    default: return -1;
    }
}

int32_t AI_LineOfSight(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t buildings)
{
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    // Both ends are tested here because the loop below indexes the cells without a check of its
    // own.
    if (!cells || !Terrain_InCollisionGrid(x1 >> 5, z1 >> 5) || !Terrain_InCollisionGrid(x2 >> 5, z2 >> 5))
        return 0;
    const int64_t dx = int64_t{x2} - x1, dz = int64_t{z2} - z1;
    int64_t s = dx * dx + dz * dz;
    if (s == 0)
        s = 1;
    // Dividing the square by 16 makes the root a quarter of the distance: from (100, 100) to (140,
    // 130) s is 2500, s / 16 is 156 and n is 12, so x advances 3.33 units a sample. Ends closer
    // than 4 units get one sample, the start.
    int64_t n = Maths_IntSqrt(static_cast<int32_t>(s / 16));
    if (n < 1)
        n = 1;
    const int64_t stepX = dx * 65536 / n, stepZ = dz * 65536 / n;
    int64_t px = int64_t{x1} * 65536, pz = int64_t{z1} * 65536;
    for (int64_t i = 0; i < n; ++i, px += stepX, pz += stepZ) {
        // One shift drops the 16 fraction bits and the 5 bits within a cell. The starting cell is
        // sampled too, so a building on it blocks the view when buildings count.
        const int32_t cx = static_cast<int32_t>(px >> 21), cz = static_cast<int32_t>(pz >> 21);
        const size_t index = Terrain_CellIndex(cx, cz);
        if (buildings == 1 && occupancy && occupancy[index] != 0)
            return 0;
        if (!Terrain_Passable(static_cast<int32_t>(MoveClass::Land), Bytes_GetLe<uint16_t>(cells + 2 * index)))
            return 0;
    }
    return 1;
}

namespace {

// A collector that already has 100 or more of what the pack gives leaves it lying; CollectLanded
// takes it regardless.
void CollectTouched(int32_t collector, int32_t touched) { Collect(collector, touched, true); }

void CollectLanded(int32_t collector, int32_t touched) { Collect(collector, touched, false); }

}  // namespace

void AI_SentryAlert(int32_t x, int32_t z, int32_t radius)
{
    const int64_t limit = int64_t{radius} * radius;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        Object& o = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* type = Object_TypeAt(o.Type);
        // The name is matched from its sixth letter, so a five-letter prefix such as Human or
        // Alien may stand before Sentry. The length test keeps the six compared characters inside
        // the name.
        if (!type || std::strlen(type->name) < 11 || std::string_view(type->name + 5, 6) != "Sentry")
            continue;
        if (Squared2D(SupportWhole(o.X), SupportWhole(o.Z), x, z) < limit)
            o.TypeByte2 = kSentryAlert;
    }
}

void AI_ProvideCalls()
{
    UnitTouch.collect = &CollectTouched;
    UnitTouch.collect2 = &CollectLanded;
    FreeSpot.find = &FindFreeSpotNear;
}
