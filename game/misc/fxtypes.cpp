// What each effect type does when made and on every tick.

#include "game/misc/fxtypes.h"

#include <cstdlib>
#include <span>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingtype.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/computerplayer.h"
#include "game/shared/freespot.h"
#include "game/shared/game.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/shared/panelpost.h"
#include "game/shared/unittouch.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/terain/terrain.h"

namespace {

constexpr int32_t kU = kFxUnit;

int32_t Random() { return Maths_Random(); }
int32_t Whole(int32_t v) { return v >> 16; }
int32_t Sin(int32_t a) { return SinTable[static_cast<size_t>(a & 4095)]; }

FxEffect& Row(int32_t row) { return FxTable[static_cast<size_t>(row)]; }

void At(FxEffect& e, int32_t x, int32_t y, int32_t z)
{
    e.X = x * kU;
    e.Y = y * kU;
    e.Z = z * kU;
}

void Move(FxEffect& e)
{
    e.X += e.VelX;
    e.Y += e.VelY;
    e.Z += e.VelZ;
}

void Age(FxEffect& e)
{
    --e.COUNT;
    ++e.FRAME;
}

// A piece thrown in an arc: it travels s units along a random heading over its life,
// rising VelY units at its peak.
void Debris(FxEffect& e, bool human)
{
    const int32_t a = Random() & 4095;
    e.Angle = a << 16;
    const int32_t count = human ? (Random() & 7) + 8 : (Random() % 2) * 8 + 8;
    e.COUNT = static_cast<uint8_t>(count);
    e.StartCount = static_cast<uint8_t>(count);
    e.Variant = static_cast<uint8_t>(human ? Random() % 4 : Random() % 3);
    const auto throwLength = [human] { return human ? (Random() & 63) + 64 : (Random() & 255) + 16; };
    e.VelX = Sin(a) * 16 * throwLength() / count;
    e.VelY = human ? (Random() & 31) + 128 : (Random() & 63) + 128;
    e.VelZ = -Sin(a + 1024) * 16 * throwLength() / count;
}

// Explosions never stack within 7 units of a like one on both axes.
bool ExplosionTooClose(int32_t type, int32_t x, int32_t z)
{
    for (int32_t i = 0; i < FxCount; ++i) {
        const FxEffect& o = Row(i);
        if (o.NUMBER == type && std::abs(Whole(o.Z) - z) < 8 && std::abs(Whole(o.X) - x) < 8)
            return true;
    }
    return false;
}

uint8_t ArrivalCount(int32_t timer)
{
    int32_t n = timer / 1024;
    if (n > 9)
        n = 9;
    if (n < 1)
        n = 1;
    return static_cast<uint8_t>(n);
}

void PrintScorch(int32_t x, int32_t z)
{
    if (FxArt.scorch[0] >= 0)
        Terrain_PrintMark(0, x, z, FxArt.scorch[0]);
}

// An explosion marks the ground unless a unit stands on the spot or a building covers it.
void ExplosionScorch(const FxEffect& e)
{
    const int32_t x = Whole(e.X);
    const int32_t z = Whole(e.Z);
    if (Object_AtScreenPoint(x, z) == -1 && Building_FindAt(x, z) == -1)
        PrintScorch(x, z);
}

// An impact marks open land only; water takes no mark.
void ImpactScorch(const FxEffect& e)
{
    const int32_t x = Whole(e.X);
    const int32_t z = Whole(e.Z);
    if (Object_NearPoint(x, z, 30) == -1 && Building_FindAt(x, z) == -1 && Terrain_CanEnter(x, z, 1, 1) == 0)
        PrintScorch(x, z);
}

// A step of 96 units along one of eight headings.
struct Step {
    int32_t dx;
    int32_t dz;
};
constexpr int32_t kStep = 96;
// A unit told to leave a doorway stops at least this far from the spot it clears, so
// the next unit and the door's own test both find it free.
constexpr int32_t kDoorClearance = 80;

// The view never shows the map's outer rim: a unit sent there would stand out of sight.
constexpr int32_t kOutOfSightRim = 96;

// A cell of some building's footprint, the cells it keeps clear for its own exit among
// them: a unit left there would stop that building's work.
bool InAFootprint(int32_t cellX, int32_t cellZ)
{
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building* b = Building_Row(r);
        if (!b || b->X == kBuildingRemoved || !BuildingType_IsId(b->Type))
            continue;
        const BuildingFootprint f = Building_FootprintOf(b->Type, b->X, b->Z);
        const int32_t column = cellX - f.CellX, line = cellZ - f.CellZ;
        if (column >= 0 && line >= 0 && column < f.Width && line < f.Height &&
            BuildingType_FootprintAt(BuildingTypeTable[b->Type], column, line) != kFootprintFree)
            return true;
    }
    return false;
}

// A unit on its way to the cell (a route ends in a cell); while it walks round
// something its route's end is kept aside and counts too.
bool HeadsFor(const Object& o, int32_t cellX, int32_t cellZ)
{
    if (o.g == 0)
        return false;
    if (o.EndX == cellX && o.EndZ == cellZ)
        return true;
    if (!Object_IsKey(o.Key))
        return false;
    const RouteSlotRecord& end = RouteSlot[static_cast<size_t>(o.Key)];
    return end.X == cellX && end.Z == cellZ;
}

// A spot no good to send a unit to: in the map's rim or a building's footprint, or
// another unit stands at it or in its cell, or is on its way to that cell.
bool SpotTaken(int32_t row, int32_t x, int32_t z)
{
    if (x < kOutOfSightRim || z < kOutOfSightRim || x >= TerrainMap.CollisionWidth * 32 - kOutOfSightRim ||
        z >= TerrainMap.CollisionHeight * 32 - kOutOfSightRim || InAFootprint(x >> 5, z >> 5))
        return true;
    const ObjectType* t = Object_TypeOf(row);
    if (Object_CheckMove(row, x, 0, z, t ? t->SURFACE : 0) >= 0)
        return true;
    const int32_t cellX = x >> 5, cellZ = z >> 5;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const Object& other = ObjectTable[static_cast<size_t>(i)];
        if (i == row || (other.Status & OBJ_DEAD))
            continue;
        if ((Whole(other.X) >> 5 == cellX && Whole(other.Z) >> 5 == cellZ) || HeadsFor(other, cellX, cellZ))
            return true;
    }
    return false;
}

// A unit in a doorway, or just made there, sent to the first reachable spot along the
// steps, in their order, then twice as far, that lies clear of the doorway (cx, cz) and
// that no other unit holds or heads for: one blocked heading does not hold the door
// while another is open, and units made one after another do not stand on each other.
// Units on a route of their own are left alone.
void SendClearOf(int32_t row, int32_t cx, int32_t cz, std::span<const Step> steps)
{
    const Object* o = Object_Row(row);
    if (!o || o->g != 0)
        return;
    const int32_t fromX = Whole(o->X), fromZ = Whole(o->Z);
    for (const int32_t reach : {1, 2}) {
        for (const Step& s : steps) {
            int32_t x = fromX + s.dx * reach, z = fromZ + s.dz * reach;
            if (!Object_FindFreeSpot(row, &x, &z))
                continue;
            const int64_t dx = x - cx, dz = z - cz;
            if (dx * dx + dz * dz < int64_t{kDoorClearance} * kDoorClearance || SpotTaken(row, x, z))
                continue;
            Route_SetDestination(row, x, 0, z, 0);
            return;
        }
    }
}

// A unit in a way out steps toward -X first, then tries the other headings.
constexpr std::array<Step, 8> kStepAside = {{{-kStep, 0},
                                             {0, kStep},
                                             {0, -kStep},
                                             {kStep, 0},
                                             {-kStep, kStep},
                                             {kStep, kStep},
                                             {-kStep, -kStep},
                                             {kStep, -kStep}}};
// A unit just made walks on along its way out, -X and +Z, then tries the rest.
constexpr std::array<Step, 8> kWalkOn = {{{-kStep, kStep},
                                          {0, kStep},
                                          {-kStep, 0},
                                          {kStep, kStep},
                                          {-kStep, -kStep},
                                          {kStep, 0},
                                          {0, -kStep},
                                          {kStep, -kStep}}};

// Computer units made in a single-player game start by guarding where they stand.
void GuardIfComputer(Object& o)
{
    if (Game.NetworkOn == 0 && o.PlayerNo == ComputerPlayer)
        o.AI = AI_GUARD;
}

constexpr std::array<const char*, 8> kSoldierKinds = {"HumanGrenade", "HumanBazooka", "HumanMortar",
                                                      "HumanTrooper", "HumanFThrower", "HumanPurify",
                                                      "HumanBuilder", "HumanSpy"};
constexpr std::array<const char*, 6> kVehicleKinds = {nullptr,     "HumanTank", "HumanFTank", "HumanCannonTank",
                                                      "HumanJeep", "HumanBike"};
constexpr std::array<const char*, 2> kArrivals = {"AlienLaserMan", "AlienSulphurMan"};

void PackLands(FxEffect& e)
{
    const char* name = e.NUMBER == 10 ? "HumanMedicalPak" : e.NUMBER == 24 ? "HumanAmmoPak" : "HumanFuelPak";
    const int32_t x = Whole(e.X);
    const int32_t z = Whole(e.Z);
    const int32_t pack = Object_Create(name, e.OwnerPlayer, 0, x, 0, z, 0);
    if (const Object* p = Object_Row(pack); p && pack >= 0) {
        const ObjectType* t = Object_TypeOf(pack);
        const int32_t under = Object_CheckMove(pack, Whole(p->X), Whole(p->Y), Whole(p->Z), t ? t->SURFACE : 0);
        if (under >= 0)
            AI_Collect2(under, pack);
    }
    GameSound_PlayAt(x, 0, z, 0, -1, 94);
}

void SoldierExit(int32_t row)
{
    FxEffect& e = Row(row);
    const int32_t tx = Whole(e.X) + Whole(e.VelX) * e.COUNT;
    const int32_t tz = Whole(e.Z) + Whole(e.VelZ) * e.COUNT;
    const int32_t blocker = Object_CheckMove(-12, tx, Whole(e.Y), tz, 0);
    if (blocker >= 0) {
        SendClearOf(blocker, tx, tz, kStepAside);
        return;
    }
    if (blocker != -1)
        return;
    // The soldier was paid for: with no room left in the object table he waits in the
    // doorway rather than vanish.
    if (e.COUNT == 1 && Object_TableFull())
        return;
    e.X += e.VelX;
    e.Z += e.VelZ;
    if (e.FRAME == 4)
        e.DrawLayer = 0;   // clear of the door: drawn over the barracks from now on
    Age(e);
    if (e.COUNT != 0 || e.VelY < 0 || e.VelY >= static_cast<int32_t>(kSoldierKinds.size()))
        return;
    const int32_t made = Object_Create(kSoldierKinds[static_cast<size_t>(e.VelY)], e.OwnerPlayer, 0, Whole(e.X), 0,
                                       Whole(e.Z), 2560);
    if (Object* o = Object_Row(made); o && made >= 0) {
        GuardIfComputer(*o);
        o->Variant = 1;
        // Left where he came out he would hold the spot the next soldier walks to.
        SendClearOf(made, Whole(e.X), Whole(e.Z), kWalkOn);
    }
}

void VehicleExit(int32_t row)
{
    FxEffect& e = Row(row);
    // A factory that is gone blocks nothing: the vehicle rolls on.
    const Building* factory =
        Object_KeyKind(e.KEY) == KEY_BUILDING ? Building_Row(Object_FromKey(e.KEY)) : nullptr;
    if (factory) {
        const BuildingCentre c = Building_Centre(*factory);
        const FxPoint exit = Fx_VehicleExitPoint(c.x, c.z);
        const int32_t blocker = Object_CheckMove(-kFxVehicleExitRadius, exit.x, 0, exit.z, 0);
        if (blocker >= 0) {
            // Sent on clear of the exit, as a unit in a soldier's way is: asked to step
            // aside to where it stands, it would stay.
            SendClearOf(blocker, exit.x, exit.z, kStepAside);
            if (Object* o = Object_Row(blocker))
                o->Move = 1;
            return;
        }
        if (blocker != -1 || Object_CheckMove(-kFxVehicleExitRadius, exit.x, 0, exit.z, -1) != -1)
            return;
    }
    // As for soldiers: a paid vehicle waits for room in the object table.
    if (e.COUNT == 1 && Object_TableFull())
        return;
    e.X += e.VelX;
    e.Z += e.VelZ;
    Age(e);
    if (e.COUNT != 0 || e.VelY < 1 || e.VelY >= static_cast<int32_t>(kVehicleKinds.size()))
        return;
    const int32_t made = Object_Create(kVehicleKinds[static_cast<size_t>(e.VelY)], e.OwnerPlayer, 0, Whole(e.X), 0,
                                       Whole(e.Z), 2560);
    if (Object* o = Object_Row(made); o && made >= 0) {
        GuardIfComputer(*o);
        // Left on the exit, the vehicle would hold the factory's exit cell and refuse
        // the next order: it drives on, clear of the doorway, as a new soldier walks on.
        SendClearOf(made, Whole(e.X), Whole(e.Z), kWalkOn);
    }
}

void AlienArrives(FxEffect& e)
{
    if (e.VelZ < 0 || e.VelZ >= static_cast<int32_t>(kArrivals.size()))
        return;
    const int32_t made =
        Object_Create(kArrivals[static_cast<size_t>(e.VelZ)], e.OwnerPlayer, 0, Whole(e.X), 0, Whole(e.Z), 2048);
    if (Object* o = Object_Row(made); o && made >= 0) {
        o->Variant = e.FRAME;
        o->Timer = e.VelY;
    }
}

}  // namespace

bool FxType_Create(FxEffect& e, int32_t x, int32_t y, int32_t z, int32_t p2, int32_t p3, int32_t p4)
{
    const int32_t type = e.NUMBER;
    if ((type == 2 || type == 26) && ExplosionTooClose(type, x, z))
        return false;
    At(e, x, y, z);
    auto count = [&e](int32_t n) { e.COUNT = static_cast<uint8_t>(n); };
    switch (type) {
    case 0:
    case 1:
        Debris(e, type == 0);
        break;
    case 2: {
        e.Variant = static_cast<uint8_t>(Random() % 3);
        constexpr std::array<int32_t, 3> kLife = {44, 40, 50};
        int32_t n = kLife[e.Variant];
        if (p4 != 0)
            n -= Random() & 15;
        count(n);
        break;
    }
    case 26:
        e.Variant = static_cast<uint8_t>(Random() % 3);
        count(p4 != 0 ? 50 - (Random() & 15) : 50);
        break;
    case 3:
    case 5:
        count(4);
        break;
    case 4:
        count(19);
        break;
    case 20:
        count(19);
        e.VelZ = -4 * kU;
        break;
    case 6:
    case 11:
    case 12:
    case 22:
    case 34:
        count(3);
        break;
    case 7:
        count(23);
        e.VelY = p4;
        e.DrawLayer = 0;
        break;
    case 8:
        count(25);
        e.LoopEnd = 24;
        e.LoopStart = 1;
        break;
    case 9:
    case 18:
        count(2);
        break;
    case 10:
    case 24:
    case 25:
        e.Y = 250 * kU;
        e.VelY = 20 * kU;
        count(12);
        break;
    case 13:
        count(15);
        break;
    case 14:
        count(23);
        break;
    case 15: {
        // p3 names the way out the barracks found open.
        const FxSoldierWay w = kFxSoldierWay[p3 >= 0 && p3 < kFxSoldierWays ? static_cast<size_t>(p3) : 0];
        At(e, x + kFxSoldierStartX, y, z + kFxSoldierStartZ);
        count(kFxSoldierExitTicks);
        e.VelX = w.dx * kU;
        e.VelZ = w.dz * kU;
        e.VelY = p4;
        e.DrawLayer = 2;
        break;
    }
    case 16:
    case 17:
        count(64);
        e.VelZ = (type == 16 ? 2 : -2) * kU;
        break;
    case 19:
        count(10);
        break;
    case 32:
        count(10);
        e.Y = 20 * kU;
        e.VelY = -20 * kU;
        break;
    case 21:
        count(8);
        e.VelX = (p2 - x) * 4096;
        e.VelZ = (p4 - z) * 4096;
        break;
    case 23:
        count(16);
        break;
    case 27:
    case 28:
        e.Y = 0;
        e.COUNT = ArrivalCount(p4);
        e.VelY = p4;
        if (type == 27)
            e.VelZ = p3;
        break;
    case 29:
        count(33);
        e.VelX = -2 * kU;
        e.VelZ = 2 * kU;
        e.VelY = p4;
        if (p4 == 4 && e.OwnerPlayer == Game.PlayerNo)
            Panel_PostEvent(10, 22);   // the jeep is announced to its own player
        break;
    case 31:
        count(6);
        break;
    case 33:
        count(8);
        e.VelZ = 20 * kU;
        break;
    default:
        break;
    }
    return true;
}

void FxType_Tick(int32_t row)
{
    FxEffect& e = Row(row);
    switch (e.NUMBER) {
    case 0:
    case 1:
        e.X += e.VelX;
        // The height follows half a sine over the life; a row from elsewhere without a
        // start count stays on the ground.
        e.Y = e.StartCount == 0 ? 0 : Sin(2048 - (e.COUNT * 2048) / e.StartCount) * 16 * e.VelY;
        e.Z += e.VelZ;
        Age(e);
        break;
    case 2:
        if (e.FRAME == 4)
            ExplosionScorch(e);
        Age(e);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 26:
    case 31:
        Age(e);
        break;
    case 10:
    case 24:
    case 25:
        e.X += e.VelX;
        e.Y -= e.VelY;
        e.Z += e.VelZ;
        if (--e.COUNT == 0)
            PackLands(e);
        break;
    case 15:
        SoldierExit(row);
        break;
    case 16:
        Move(e);
        Age(e);
        if (e.COUNT == 0)
            Object_Create("AlienLaserMan", e.OwnerPlayer, 0, Whole(e.X), 0, Whole(e.Z), 2048);
        break;
    case 17:
        Move(e);
        Age(e);
        if (e.COUNT == 0)
            Fx_Create(16, e.KEY, Whole(e.X), 0, Whole(e.Z), 0, 0, 0, 0);
        break;
    case 18:
    case 19:
    case 20:
    case 21:
    case 34:
        Move(e);
        Age(e);
        break;
    case 22:
        // Water takes no mark.
        if (e.FRAME == 1)
            ImpactScorch(e);
        Age(e);
        break;
    case 23:
        e.X += kU;
        e.Z += kU;
        Age(e);
        break;
    case 27:
    case 28:
        Age(e);
        if (e.COUNT == 0)
            AlienArrives(e);
        break;
    case 29:
        VehicleExit(row);
        break;
    case 32:
        e.X += e.VelX;
        e.Y -= e.VelY;
        e.Z += e.VelZ;
        --e.COUNT;
        break;
    case 33:
        Move(e);
        --e.COUNT;
        break;
    default:
        break;
    }
}
