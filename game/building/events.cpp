#include "game/building/events.h"

#include <algorithm>
#include <cstring>

#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/shared/computerplayer.h"
#include "game/shared/freespot.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/shared/panelpost.h"

namespace {

constexpr int32_t kEfficiencyWorking = 75;
constexpr int32_t kBarracksExitFx = kFxSoldierExit;
constexpr int32_t kFactoryExitFx = kFxVehicleExit;
constexpr int32_t kPlantExitFx = 27;
constexpr int32_t kSiloLaunchedEvent = 6;
// The door opens when one tick of an order is left, so an order lasts at least two.
constexpr int32_t kShortestOrder = 2;

constexpr const char* kBarracksUnits[] = {"HumanGrenade", "HumanBazooka", "HumanMortar", "HumanTrooper",
                                          "HumanFThrower", "HumanPurify", "HumanBuilder", "HumanSpy"};
constexpr const char* kFactoryUnits[] = {"HumanTank", "HumanFTank", "HumanCannonTank", "HumanJeep", "HumanBike"};
constexpr const char* kDefenceKinds[] = {"HumanSAM",        "HumanGunTower",  "HumanBunker",    "AlienGunTower",
                                         "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd"};

struct Point {
    int32_t dx;
    int32_t dz;
};
constexpr Point kGeneratorDoors[2] = {{-128, 8}, {68, 90}};
constexpr int32_t kGeneratorDoorHeading[2] = {3072, 1536};

Building* Row(int32_t row) { return Building_Row(row); }

const char* TypeNameOf(int32_t objectRow)
{
    const Object* o = Object_Row(objectRow);
    if (!o || o->Type < 0 || o->Type >= TypeCount)
        return "";
    return TypeTable[static_cast<size_t>(o->Type)].name;
}

bool NameIn(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

// -1 free, -2 blocked ground, else the row of the unit on the point.
int32_t TestPoint(const Building& b, Point p, int32_t radius)
{
    const BuildingCentre c = Building_Centre(b);
    return Object_CheckMove(-radius, c.x + p.dx, 0, c.z + p.dz, 0);
}

// The plant's intake point tested with the radius: -1 free, else as TestPoint.
int32_t TestIntake(const Building& b, int32_t radius)
{
    const BuildingSpot at = Building_PlantIntake(b);
    return Object_CheckMove(-radius, at.x, 0, at.z, 0);
}

bool IsAlienMan(int32_t unit)
{
    return NameIn(TypeNameOf(unit), {"AlienLaserMan", "AlienSulphurMan"});
}

// A generator door may be used when free or held by an alien man, who walks off.
bool DoorUsable(const Building& b, int32_t door)
{
    const int32_t at = TestPoint(b, kGeneratorDoors[door], 16);
    return at == -1 || (at >= 0 && IsAlienMan(at));
}

// A point test's answer for a unit's way out: free passes, and so does any unit but a
// defence (the exit moves it aside); closed ground refuses.
bool ExitUsable(int32_t at)
{
    if (at == -1)
        return true;
    if (at < 0)
        return false;
    const char* name = TypeNameOf(at);
    for (const char* defence : kDefenceKinds)
        if (std::strcmp(name, defence) == 0)
            return false;
    return true;
}

// Where a barracks makes its exit effect: its soldier starts beside the door.
FxPoint BarracksExitAt(const Building& b)
{
    const BuildingCentre c = Building_Centre(b);
    return {c.x, c.z - 16};
}

// The first way out of a barracks whose end its soldier can reach, -1 when all are
// closed: one closed way (a building put flush against the door's corner) does not shut
// the barracks. The order check and the exit both ask it, so they agree.
int32_t BarracksWayOut(const Building& b)
{
    const FxPoint at = BarracksExitAt(b);
    for (int32_t way = 0; way < kFxSoldierWays; ++way) {
        const FxPoint end = Fx_SoldierExitEnd(at.x, at.z, way);
        if (ExitUsable(Object_CheckMove(-12, end.x, 0, end.z, 0)))
            return way;
    }
    return -1;
}

// The order point of a barracks (one of its ways out) or factory.
bool OrderPointClear(const Building& b)
{
    if (b.Type == kBarracks)
        return BarracksWayOut(b) != -1;
    if (b.Type == kFactory) {
        const BuildingCentre c = Building_Centre(b);
        const FxPoint at = Fx_VehicleExitPoint(c.x, c.z);
        return ExitUsable(Object_CheckMove(-kFxVehicleExitRadius, at.x, 0, at.z, 0));
    }
    return true;
}

// A unit standing in a generator's door is sent aside while the door waits.
void ClearDoor(int32_t door, int32_t unit)
{
    Object* o = Object_Row(unit);
    if (!o || o->g != 0)
        return;
    int32_t x = o->X >> 16;
    int32_t z = o->Z >> 16;
    if (door == 0)
        z -= 64;
    else
        x -= 64;
    if (Object_FindFreeSpot(unit, &x, &z))
        Route_SetDestination(unit, x, 0, z, 0);
}

bool StepGenerator(Building& b)
{
    if (b.State != static_cast<int32_t>(BuildingState::Complete))
        return false;
    const int32_t door = b.Tg & 1;
    const int32_t at = TestPoint(b, kGeneratorDoors[door], 16);
    if (at == -1)
        return true;
    if (at >= 0)
        ClearDoor(door, at);
    return false;
}

void EndGenerator(const Building& b)
{
    if (b.State != static_cast<int32_t>(BuildingState::Complete))
        return;
    const int32_t door = b.Tg & 1;
    if (TestPoint(b, kGeneratorDoors[door], 16) != -1)
        return;
    const Point p = kGeneratorDoors[door];
    const BuildingCentre c = Building_Centre(b);
    const int32_t unit = Object_Create2("AlienLaserMan", b.PNO, 0, c.x + p.dx, 0, c.z + p.dz, kGeneratorDoorHeading[door]);
    if (unit != -1 && Game.NetworkOn == 0 && b.PNO == ComputerPlayer)
        ObjectTable[static_cast<size_t>(unit)].AI = AI_GUARD;
}

void TriggerGenerator(Building& b)
{
    b.Tg = static_cast<uint8_t>(Maths_Random() & 1);
    if (b.Health <= 70) {
        b.Tg = kEventIdle;
        return;
    }
    if (b.State != static_cast<int32_t>(BuildingState::Complete))
        return;
    if (DoorUsable(b, b.Tg))
        return;
    b.Tg = static_cast<uint8_t>(b.Tg ^ 1);
    if (!DoorUsable(b, b.Tg))
        b.Tg = kEventIdle;
}

// The power plant takes in a laser man or sulphur man asking to be regenerated when he
// stands at its intake alone. His Timer is kept with the building (CHILD names keys).
void TriggerPowerPlant(Building& b)
{
    b.Tg = kEventIdle;
    const int32_t unit = TestIntake(b, 12);
    if (unit < 0)
        return;
    const char* name = TypeNameOf(unit);
    Object& o = ObjectTable[static_cast<size_t>(unit)];
    if (std::strcmp(name, "AlienLaserMan") == 0)
        b.Aux = 0;
    else if (std::strcmp(name, "AlienSulphurMan") == 0)
        b.Aux = 1;
    else
        return;
    if (!o.Docking)
        return;
    const BuildingSpot intake = Building_PlantIntake(b);
    if (Object_CheckMoveDebug(12, unit, intake.x, 0, intake.z, 0) == -1) {
        b.HeldTimer = o.Timer;
        b.Tg = static_cast<uint8_t>((3 - o.Health / 26) & 3);
        Object_Kill(unit);
    } else {
        o.Docking = 0;
        o.Carry = 255;
        b.Sb = -1;
    }
}

bool IsProducer(const Building& b) { return b.Type == kBarracks || b.Type == kFactory; }

}  // namespace

const char* Building_ProductionUnit(int32_t type, int32_t kind)
{
    if (type == kBarracks && kind >= 0 && kind < 8)
        return kBarracksUnits[kind];
    if (type == kFactory && kind >= 1 && kind <= 5)
        return kFactoryUnits[kind - 1];
    return nullptr;
}

int32_t StartEvent(int32_t row, int32_t kind)
{
    Building* b = Row(row);
    if (!b || b->Tm != 0 || b->Tg != kEventIdle)
        return 0;
    if (!OrderPointClear(*b) || b->EFF < kEfficiencyWorking)
        return 0;
    if (const char* unit = Building_ProductionUnit(b->Type, kind))
        b->Tm = Panel_PropertyValue(unit);
    b->Tm += (100 - b->EFF) * 2;
    // A shorter time (0 or 1 in the stats, -1 for a unit without a row) would run out
    // without the door ever opening, and the order is paid.
    b->Tm = std::max(b->Tm, kShortestOrder);
    b->Order = kind;
    b->Aux = 1;
    return 1;
}

int32_t Building_ProductionTick(int32_t row)
{
    Building* b = Row(row);
    if (!b)
        return 0;
    b->Tm = b->Tm - 1 < 0 ? 0 : b->Tm - 1;
    if (b->Tm == 1) {
        // The order is paid for: when its unit cannot come out now (no power, no room
        // for it to walk out) it waits a tick at a time rather than being lost with a door
        // that opens on nothing.
        if (!IsProducer(*b))
            Building_TriggerEvent(row, b->Order);
        else if (b->EFF < kEfficiencyWorking || Building_TriggerEvent(row, b->Order) == 0)
            b->Tm = 2;
        return 0;
    }
    return b->Tm == 0 ? 1 : 0;
}

int32_t Building_TriggerEvent(int32_t row, int32_t argument)
{
    Building* b = Row(row);
    if (!b || b->Tg != kEventIdle)
        return 0;
    const bool door = b->Type == kBarracks || b->Type == kFactory;
    b->Tg = static_cast<uint8_t>(door ? 0 : argument);
    b->EventFrame = 0;
    if (b->EFF < kEfficiencyWorking && b->Type != kAlienPowerPlant) {
        b->Tg = 0;   // the door plays without a unit
        return 0;
    }
    switch (b->Type) {
    case kBarracks:
    case kFactory: {
        // The unit is paid for: while the last one is still coming out, or there is no
        // room for one more object, the door stays shut and the order waits.
        if (Fx_ExitUnderWay(b->Key) || Object_TableFull()) {
            b->Tg = kEventIdle;
            return 0;
        }
        const BuildingCentre c = Building_Centre(*b);
        if (b->Type == kBarracks) {
            // Every way out closed since the order: the door stays shut and the order waits.
            const int32_t way = BarracksWayOut(*b);
            if (way == -1) {
                b->Tg = kEventIdle;
                return 0;
            }
            const FxPoint at = BarracksExitAt(*b);
            Fx_Create(kBarracksExitFx, b->Key, at.x, 0, at.z, 0, 0, way, argument);
        } else {
            Fx_Create(kFactoryExitFx, b->Key, c.x, 0, c.z, 0, 0, 0, argument);
        }
        // No room for the effect: the door stays shut and the order waits.
        if (!Fx_ExitUnderWay(b->Key)) {
            b->Tg = kEventIdle;
            return 0;
        }
        break;
    }
    case kAlienGenerator:
        TriggerGenerator(*b);
        break;
    case kAlienPowerPlant:
        TriggerPowerPlant(*b);
        break;
    default:
        break;
    }
    return b->Tg != kEventIdle ? 1 : 0;
}

int32_t Building_IsBusy(int32_t row)
{
    const Building* b = Row(row);
    return b && b->Tg != kEventIdle ? 1 : 0;
}

void Building_EventStep(int32_t row)
{
    Building* b = Row(row);
    if (!b || b->Tg == kEventIdle)
        return;
    if (b->Tg >= kBuildingEvents || !BuildingType_IsId(b->Type)) {
        b->Tg = kEventIdle;   // no such event: nothing to play
        return;
    }
    const BuildingType& t = BuildingTypeTable[b->Type];
    const int32_t last = t.EventCount[b->Tg] - 1;
    if (b->EventFrame < last) {
        bool advance = true;
        if (b->Type == kBarracks) {
            const BuildingFootprint f = Building_FootprintOf(b->Type, b->X, b->Z);
            const BuildingCentre c = Building_Centre(*b);
            advance = Object_CollisionAt(-1, c.x - 80, 0, c.z + 96) == -1 &&
                      Building_CanPlace(b->Type, f.CellX, f.CellZ, f.Width, f.Height) == 1;
        } else if (b->Type == kAlienGenerator) {
            advance = StepGenerator(*b);
        }
        if (advance)
            ++b->EventFrame;
        // Frames 8..19 of the plant's exit repeat while its intake is held.
        if (b->Type == kAlienPowerPlant && b->EventFrame == 20 && TestIntake(*b, 12) != -1)
            b->EventFrame = 8;
    }
    if (b->EventFrame < last)
        return;
    switch (b->Type) {
    case kAlienGenerator:
        EndGenerator(*b);
        break;
    case kAlienPowerPlant:
        if (TestIntake(*b, 6) == -1) {
            const BuildingSpot intake = Building_PlantIntake(*b);
            Fx_Create(kPlantExitFx, b->Key, intake.x, 32, intake.z, 0, 0, b->Aux, b->HeldTimer);
        }
        break;
    case kRocketLauncher:
        if (Object_KeyKind(b->CHILD) == KEY_OBJECT) {
            if (Object* rocket = Object_Row(Object_FromKey(b->CHILD))) {
                rocket->RouteDistance = 1;   // launch
                rocket->Flash = b->Tg;       // what it carries
            }
            b->CHILD = -1;
        }
        break;
    default:
        break;
    }
    // The door stays open while the unit is still coming out.
    if (IsProducer(*b) && Fx_ExitUnderWay(b->Key))
        return;
    b->Tg = kEventIdle;
}

void Building_HoldProduction(int32_t row)
{
    if (Building* b = Row(row))
        ++b->Tm;
}

int32_t Building_LevelValue(int32_t mask)
{
    switch (static_cast<int16_t>(mask)) {
    case 0: return 0;
    case 1: return 10;
    case 3: return 20;
    case 7: return 30;
    case 15: return 40;
    case 31: return 50;
    case 63: return 60;
    case 127: return 70;
    case 255: return 80;
    case 511: return 90;
    default: return 100;
    }
}

void Building_LaunchTObject(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return;
    const int32_t row = Object_FromKey(key);
    Building* b = Row(row);
    if (!b || b->X == kBuildingRemoved || b->Type != kSiliconSilo || b->Health < 75)
        return;
    const int32_t value = Building_LevelValue(b->Sb);
    const int32_t made = Object_Create("T_Object", b->PNO, 0, b->X, 0, b->Z, 512);
    if (made != -1) {
        Object& o = ObjectTable[static_cast<size_t>(made)];
        o.Act = 8;
        o.Act2 = 7;
        o.RouteDistance = value;   // its worth
    } else if (Game_IsPlayerSlot(b->PNO)) {
        Game.SiliconMined[b->PNO] += value / 10;
    }
    if (b->PNO == Game.PlayerNo || Game.PlayerNo == -1)
        Panel_PostEvent(PANEL_EVENT_NUMBERED, kSiloLaunchedEvent);
    Building_Remove(row);
}
