/*
 * Answers spatial questions about the object table by handing a small test to Scan, which walks
 * the rows in order and stops at the first that passes. Most queries first fetch their own row or
 * build a point, then compare whole-unit positions against a radius, adding the type's radius
 * where bodies matter. Nothing is indexed or cached, so an answer holds only until the table
 * changes, and a query costs up to one full pass. Writes are few: two queries set DebugFunction
 * and Object_SetQuadrant stores into the object.
 */
#include "game/object/query.h"

#include <cmath>
#include <cstdlib>

#include "engine/maths/maths.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingtype.h"
#include "game/shared/debugswitches.h"
#include "game/object/alliance.h"
#include "game/object/objtype.h"

namespace {

// Squares in 64 bits: a far-off point must not wrap into a near one.
struct Point3 {
    int64_t x, y, z;
};

// Positions are 16.16 fixed point. The shift drops the fraction and rounds down, also below zero:
// 1.5 becomes 1 and -0.5 becomes -1.
Point3 WholeOf(const Object& o) { return {o.X >> 16, o.Y >> 16, o.Z >> 16}; }

int64_t Square(int64_t v) { return v * v; }

// Comparing squares avoids a root. Offsets (3, 4, 0) give 25, so radius 5 misses and radius 6
// finds; radius 0 finds nothing, not even a thing at the same point.
bool InSphere(const Point3& a, const Point3& b, int64_t r)
{
    return Square(a.x - b.x) + Square(a.y - b.y) + Square(a.z - b.z) < r * r;
}

bool InCircle(int64_t dx, int64_t dz, int64_t r) { return dx * dx + dz * dz < r * r; }

bool Dead(const Object& o) { return (o.Status & OBJ_DEAD) != 0; }

// A row whose type is unknown counts as a bare point with radius 0.
int64_t RadiusOf(const Object& o)
{
    const ObjectType* t = Object_TypeAt(o.Type);
    return t ? t->RADIUS : 0;
}

// A row of unknown type answers -1, so it fails the side test for any real side.
int32_t SideOf(const Object& o)
{
    const ObjectType* t = Object_TypeAt(o.Type);
    return t ? t->side : -1;
}

// The self row of a query that answers -1 when it is dead; null then, or for no row.
const Object* LiveSelf(int32_t row)
{
    const Object* o = Object_Row(row);
    return (o && !Dead(*o)) ? o : nullptr;
}

// Where an object shows on the ground plane: half its height toward the map's top.
Point3 GroundPoint(const Object& o) { return {o.X >> 16, 0, (o.Z >> 16) - (o.Y >> 17)}; }

// The test receives the row as well as the object, so that a query can leave out its own row.
template <class Test>
int32_t Scan(Test test)
{
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (test(r, ObjectTable[static_cast<size_t>(r)]))
            return r;
    return -1;
}

bool Enemy(const Object& candidate, int32_t player) { return Alliance_AreEnemies(candidate.PlayerNo, player) == 1; }

// A removed building keeps its row and is told by the mark in X, so a valid index alone does not
// make a target.
bool BuildingIsEnemyTarget(int32_t index, int32_t player)
{
    const Building* b = Building_Row(index);
    if (!b || b->X == kBuildingRemoved || Alliance_AreEnemies(b->PNO, player) != 1)
        return false;
    // The id check must stay first because it guards the table index. A building of unknown type
    // still counts as a target; one of Kind 3 does not.
    return !BuildingType_IsId(b->Type) || BuildingTypeTable[b->Type].Kind != 3;
}

// Indexes the table unchecked: the caller must have row within 0 to ObjectCount - 1.
bool ObjectIsEnemyTarget(int32_t row, int32_t player)
{
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    return Enemy(o, player) && !o.Invis && !o.FakeT;
}

}  // namespace

int32_t Object_FindEnemyNear(int32_t row, int32_t radius)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at = WholeOf(*self);
    // The distance first: it rules out nearly every row, and the alliance test costs more.
    return Scan([&](int32_t r, const Object& o) {
        return InSphere(WholeOf(o), at, radius) && r != row && !o.Invis && !o.FakeT && Enemy(o, self->PlayerNo);
    });
}

int32_t Object_FindEnemyInQuadrant(int32_t row, int32_t radius, int32_t quadrant)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at = WholeOf(*self);
    return Scan([&](int32_t r, const Object& o) {
        const Point3 p = WholeOf(o);
        if (!InSphere(p, at, radius) || r == row || o.Invis || !Enemy(o, self->PlayerNo))
            return false;
        const int64_t dx = p.x - at.x, dz = p.z - at.z;
        // The four sides are half-spaces that overlap: an enemy at dx -3, dz -4 answers to both 0
        // and 2, while one with dx 0 answers to neither 0 nor 1.
        switch (quadrant) {
        case 0: return dx < 0;
        case 1: return dx > 0;
        case 2: return dz < 0;
        default: return dz > 0;
        }
    });
}

int32_t Object_FindEnemyAirborne(int32_t player, int32_t row, int32_t x, int32_t y, int32_t z, int32_t radius)
{
    const Point3 at{x, y, z};
    return Scan([&](int32_t r, const Object& o) {
        // Here row serves only to leave one object out, so it need not be alive. Height is
        // compared in whole units, so 32.9 is still 32 and does not count as airborne.
        return InSphere(WholeOf(o), at, radius) && r != row && !o.Invis && (o.Y >> 16) > 32 && Enemy(o, player);
    });
}

int32_t Object_NearPoint(int32_t x, int32_t z, int32_t radius)
{
    return Scan([&](int32_t, const Object& o) {
        // A nonzero Col takes an object out of the collision queries. Widening x and z first keeps
        // the subtraction from overflowing 32 bits.
        return !Dead(o) && !o.Col && InCircle((o.X >> 16) - int64_t{x}, (o.Z >> 16) - int64_t{z}, radius);
    });
}

int32_t Object_FindCollider(int32_t row)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at = WholeOf(*self);
    const int64_t own = RadiusOf(*self);
    DebugFunction = 6;
    return Scan([&](int32_t r, const Object& o) {
        // Bodies overlap when their centres are nearer than the sum of both radii: with 10 and 6,
        // a distance of 15 collides and 16 merely touches.
        return !Dead(o) && r != row && !o.Col && InSphere(WholeOf(o), at, own + RadiusOf(o));
    });
}

int32_t Object_AtScreenPoint(int32_t x, int32_t z) { return Object_AtScreenPointRadius(x, z, 0); }

int32_t Object_AtScreenPointRadius(int32_t x, int32_t z, int32_t radius)
{
    DebugFunction = 6;
    // Col is not tested here, so an object that bodies pass through can still be picked. One at Z
    // 100 and height 40 is tested at z 80, where it shows.
    return Scan([&](int32_t, const Object& o) {
        if (Dead(o))
            return false;
        const Point3 g = GroundPoint(o);
        return InCircle(g.x - x, g.z - z, int64_t{radius} + RadiusOf(o));
    });
}

int32_t Object_FindOfRaceAt(int32_t row, int32_t race, int32_t x, int32_t y, int32_t z)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at{x, y, z};
    const int64_t own = RadiusOf(*self);
    return Scan([&](int32_t r, const Object& o) {
        // The row lends only its radius; its own position plays no part, so a place can be tried
        // before moving there.
        return !Dead(o) && r != row && !o.Col && SideOf(o) == race && InSphere(WholeOf(o), at, own + RadiusOf(o));
    });
}

int32_t Object_AtPoint3D(int32_t x, int32_t y, int32_t z)
{
    const Point3 at{x, y, z};
    return Scan([&](int32_t, const Object& o) {
        // The extra 10 makes even a type of radius 0 hittable. With radius 20 a point 29 away hits
        // and one 30 away does not.
        return !Dead(o) && !o.Col && InSphere(WholeOf(o), at, RadiusOf(o) + 10);
    });
}

int32_t Object_FindOfRaceNear(int32_t row, int32_t race, int32_t radius)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at = WholeOf(*self);
    return Scan([&](int32_t r, const Object& o) {
        // Tests the in-use bit rather than the dead bit, and ignores Col, unlike
        // Object_FindColliderOfRace.
        return (o.Status & OBJ_INUSE) && r != row && SideOf(o) == race &&
               InSphere(WholeOf(o), at, int64_t{radius} + RadiusOf(o));
    });
}

int32_t Object_FindColliderOfRace(int32_t row, int32_t race)
{
    const Object* self = LiveSelf(row);
    if (!self)
        return -1;
    const Point3 at = WholeOf(*self);
    const int64_t own = RadiusOf(*self);
    return Scan([&](int32_t r, const Object& o) {
        return (o.Status & OBJ_INUSE) && r != row && !o.Col && SideOf(o) == race &&
               InSphere(WholeOf(o), at, own + RadiusOf(o));
    });
}

int32_t Object_FindAtPointExcept(int32_t row, int32_t x, int32_t y, int32_t z, int32_t radius)
{
    const Point3 at{x, y, z};
    return Scan([&](int32_t r, const Object& o) {
        // The row is only compared, never looked up, so -1 leaves nobody out.
        return !Dead(o) && r != row && !o.Col && InSphere(WholeOf(o), at, int64_t{radius} + RadiusOf(o));
    });
}

int32_t Object_AnyInSquare(int32_t x, int32_t z, int32_t half)
{
    return Scan([&](int32_t, const Object& o) {
               const int64_t dx = (o.X >> 16) - int64_t{x}, dz = (o.Z >> 16) - int64_t{z};
               return !Dead(o) && !o.Col && std::llabs(dx) < half && std::llabs(dz) < half;
           }) != -1
               ? 1
               : 0;
}

int32_t Object_Distance(int32_t a, int32_t b)
{
    const Object* p = LiveSelf(a);
    const Object* q = LiveSelf(b);
    if (!p || !q)
        return -1;
    // The difference first, then the shift.
    const double dx = (int64_t{p->X} - q->X) >> 16, dy = (int64_t{p->Y} - q->Y) >> 16,
                 dz = (int64_t{p->Z} - q->Z) >> 16;
    // Shifting after subtracting keeps the fractions: 2.0 and 1.5 are 0 apart, where shifting each
    // first would give 1. The cast then truncates the root.
    return static_cast<int32_t>(Maths_Sqrt(dx * dx + dy * dy + dz * dz, "object", __LINE__));
}

// Tries 32 random draws first, which is cheap when enemies are common, then walks the key space so
// that a rare enemy is still found. The row is not required to be alive.
int32_t Object_RandomEnemyKey(int32_t row, int32_t mode)
{
    const Object* self = Object_Row(row);
    if (!self)
        return -1;
    const int32_t player = self->PlayerNo;
    for (int32_t attempt = 0; attempt < 32; ++attempt) {
        const bool building = mode == 1 || (mode == -1 && (Maths_Random() & 1));
        if (building) {
            if (BuildingCount <= 0)
                return -1;
            const int32_t b = Maths_Random() % BuildingCount;
            if (BuildingIsEnemyTarget(b, player))
                return BuildingTable[static_cast<size_t>(b)].Key;
        } else {
            if (ObjectCount <= 0)
                return -1;
            const int32_t r = Maths_Random() % ObjectCount;
            if (ObjectIsEnemyTarget(r, player))
                return ObjectTable[static_cast<size_t>(r)].Key;
        }
    }
    // The fallback is not random: the lowest matching key wins, and with mode -1 objects are
    // searched before buildings. The row range is checked here because ObjectIsEnemyTarget does
    // not check it; the building test does its own lookup.
    if (mode != 1)
        for (int32_t key = 0; key < kObjectKeys; ++key)
            if (Object_KeyKind(key) == KEY_OBJECT) {
                const int32_t r = Object_FromKey(key);
                if (r >= 0 && r < ObjectCount && ObjectIsEnemyTarget(r, player))
                    return key;
            }
    if (mode != 0)
        for (int32_t key = 0; key < kObjectKeys; ++key)
            if (Object_KeyKind(key) == KEY_BUILDING && BuildingIsEnemyTarget(Object_FromKey(key), player))
                return key;
    return -1;
}

int32_t Object_SetQuadrant(int32_t row, int32_t x, int32_t z)
{
    Object* o = Object_Row(row);
    if (!o)
        return 0;
    const int32_t ox = o->X >> 16, oz = o->Z >> 16;
    // A point on a dividing line counts as east or south. An object at (50, 20) seen from (40, 30)
    // is east and north, so 0.
    const int32_t q = ox >= x ? (oz < z ? 0 : 1) : (oz < z ? 2 : 3);
    o->RoutePoint = static_cast<int16_t>(q);
    return q;
}

int32_t Building_FindOnLine(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* x, int32_t* z)
{
    // Steps are a sixteenth of the line in 16.16, so short lines keep their fraction: 8 units
    // advance by 0.5 a probe.
    const int64_t stepX = (int64_t{x2 - x1} << 16) / 16, stepZ = (int64_t{z2 - z1} << 16) / 16;
    int64_t px = int64_t{x1} << 16, pz = int64_t{z1} << 16;
    int32_t found = -1;
    // With two probes at the start, the last stands at fourteen sixteenths: from 0 to 160 the walk
    // ends at 140. Either output pointer may be null; after a miss they hold that last point.
    for (int32_t probe = 0; probe < 16 && found == -1; ++probe) {
        // The first two probes both stand at the start.
        if (probe >= 2) {
            px += stepX;
            pz += stepZ;
        }
        const auto wx = static_cast<int32_t>(px >> 16), wz = static_cast<int32_t>(pz >> 16);
        if (x)
            *x = wx;
        if (z)
            *z = wz;
        found = Building_FindAt(wx, wz);
    }
    return found;
}
