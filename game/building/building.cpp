/*
 * Carries a building through its life: completion, the timed raising of a wall, timed demolition
 * and final removal, with the side effects each step has on terrain marks, fog, effects and child
 * objects. Callers name a building by key or by table row, and either is resolved to a Building
 * before anything changes. A demolition first sets a timer, then Building_DemolishTick counts it
 * down and hands the row to Building_Remove. CHILD is shared by these steps and holds a radar ring
 * handle for the two radar types but an object or building key otherwise, so the type must be
 * tested before it is followed.
 */
#include "game/building/building.h"

#include <cstring>
#include <strings.h>
#include <type_traits>

#include "engine/error/error.h"
#include "engine/maths/fields.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/costquery.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/misc/fx.h"
#include "game/shared/panelpost.h"
#include "game/terain/cloud.h"
#include "game/terain/grids.h"
#include "game/terain/radar.h"

// Raised to 1 when a status is set, a demolition begins or a building is removed; nothing here
// lowers it.
int32_t BuildingsChanged = 0;

namespace {

// The 80-byte wire form, one row a field.
constexpr std::array kBuildingWire = {
    Fields_At<&Building::Key>(0),
    Fields_At<&Building::X>(4),
    Fields_At<&Building::Y>(8),
    Fields_At<&Building::Z>(12),
    Fields_At<&Building::Reserved16>(16),
    Fields_At<&Building::Type>(20),
    Fields_At<&Building::ExtensionStage>(21),
    Fields_At<&Building::PNO>(22),
    Fields_At<&Building::STATUS>(23),
    Fields_At<&Building::EFF>(24),
    Fields_At<&Building::Frame>(28),
    Fields_At<&Building::Health>(30),
    Fields_At<&Building::Reserved32>(32),
    Fields_At<&Building::DamageStep>(33),
    Fields_At<&Building::Tg>(34),
    Fields_At<&Building::EventFrame>(35),
    Fields_At<&Building::State>(36),
    Fields_At<&Building::FireStarted>(40),
    Fields_At<&Building::DM>(44),
    Fields_At<&Building::RepairShow>(48),
    Fields_At<&Building::Reserved52>(52),
    Fields_At<&Building::HeldTimer>(56),
    Fields_At<&Building::Reserved60>(60),
    Fields_At<&Building::CHILD>(64),
    Fields_At<&Building::Sb>(68),
    Fields_At<&Building::Reserved70>(70),
    Fields_At<&Building::Aux>(71),
    Fields_At<&Building::Tm>(72),
    Fields_At<&Building::Order>(76),
};
static_assert(Fields_Cover(kBuildingWire, kBuildingWireSize));

// Null for a key of another kind, so callers must test the result before use.
Building* BuildingOfKey(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return nullptr;
    return Building_Row(Object_FromKey(key));
}

void OccupyWallCell(Building& b)
{
    // The status bit and the terrain mark are set together. A wall takes one cell of 32 units, so
    // X = 100 lies in column 3.
    b.STATUS = static_cast<uint8_t>(b.STATUS | kBuildingFootprintSet);
    Terrain_MarkBuildingLogged(b.Type, b.X >> 5, b.Z >> 5, 1, 1);
}

bool IsAircraftName(const char* name)
{
    return strcasecmp(name, "HumanHarrier") == 0 || strcasecmp(name, "HumanHeli") == 0;
}

// A child object goes with its building, except an aircraft hovering above its pad,
// which only loses its landing.
void ReleaseObjectChild(int32_t row)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    // The type is range checked here because it indexes TypeTable next.
    const bool known = o->Type >= 0 && o->Type < TypeCount;
    // The upper 16 bits of Y are the whole height. An aircraft at exactly 16 counts as on the pad
    // and is killed with the building; at 17 it is spared.
    if (known && IsAircraftName(TypeTable[static_cast<size_t>(o->Type)].name) && (o->Y >> 16) != 16)
        o->Landing = 0;
    else
        Object_Kill(row);
}

}  // namespace

void Building_CreateRocket(Building& b, int32_t height)
{
    // On failure CHILD stays as it was. On success the link runs both ways: the building holds the
    // rocket's key and the rocket's hunt holds the building's.
    const int32_t rocket = Object_Create("HumanRocket", b.PNO, 0, b.X - 32, height, b.Z, 0);
    if (rocket == -1)
        return;
    b.CHILD = ObjectTable[static_cast<size_t>(rocket)].Key;
    ObjectTable[static_cast<size_t>(rocket)].hunt = b.Key;
}

void Building_RevealAround(const Building& b)
{
    // Cells here are 64 units wide, not the 32 of the wall marks: X = 200 gives cell 3.
    const int32_t cellX = b.X >> 6;
    const int32_t cellZ = b.Z >> 6;
    if (b.Type == kHumanPowerPlant && DesktopSide == 1)
        Cloud_Reveal(cellX, cellZ, 4, 4);
    else if (b.Type == kAlienPowerPlant && DesktopSide == 2)
        Cloud_Reveal(cellX, cellZ, 4, 4);
    else if (b.Type == kBarracks && DesktopSide == 1)
        Cloud_Reveal(cellX, cellZ, 2, 2);
}

// Stores a ring handle, not a key, in CHILD. With another type or a desktop side other than 1 or 2
// it leaves CHILD untouched, so the caller clears it first.
void Building_StartRadar(Building& b)
{
    if (b.Type != kRadar && b.Type != kPulseRadar)
        return;
    if (DesktopSide != 1 && DesktopSide != 2)
        return;
    const bool human = DesktopSide == 1;
    if (b.Type == kRadar)
        b.CHILD = RadarRing_Create(b.X, b.Z, 12, RadarRate13, human ? 0 : 1);
    else
        b.CHILD = RadarRing_Create(b.X, b.Z, 12, RadarRate11, human ? 1 : 0);
}

void Building_WriteWire(const Building& b, std::span<uint8_t, kBuildingWireSize> out)
{
    Fields_Write(kBuildingWire, b, out);
}

void Building_ReadWire(std::span<const uint8_t, kBuildingWireSize> in, Building& b)
{
    Fields_Read(kBuildingWire, in, b);
}

BuildingSpot Building_PlantIntake(const Building& b) { return {b.X + 16, b.Z + 96}; }

BuildingSpot Building_PlantVehicleDock(const Building& b) { return {b.X, b.Z + 96}; }

// Returns the first matching row, not a key, or -1. The match is case sensitive.
int32_t Building_FindByTypeName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (BuildingType_IsId(b.Type) && std::strcmp(BuildingTypeTable[b.Type].Name, name) == 0)
            return row;
    }
    return -1;
}

void Building_ClearMarks(int32_t side)
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        Building& b = BuildingTable[static_cast<size_t>(row)];
        if (side == -1 || b.PNO == side)
            b.STATUS = static_cast<uint8_t>(b.STATUS & ~kBuildingSelected);
    }
}

void Building_SetMark(int32_t key)
{
    Building* b = BuildingOfKey(key);
    if (b && b->Type != kWall)
        b->STATUS = static_cast<uint8_t>(b->STATUS | kBuildingSelected);
}

// Race 1 becomes side 1 and race 2 side 0; a building of another race keeps its side.
void Building_AssignSidesByRace()
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        Building& b = BuildingTable[static_cast<size_t>(row)];
        if (!BuildingType_IsId(b.Type))
            continue;
        const int32_t race = BuildingTypeTable[b.Type].Race;
        if (race == 1)
            b.PNO = 1;
        else if (race == 2)
            b.PNO = 0;
    }
}

int32_t Building_SetStatus(int32_t key, int32_t state)
{
    // An unknown state would leave the building in no lifecycle at all.
    if (state < 0 || state > 2) {
        Error_Handler("Building set to invalid status!", 0, "building", __LINE__, __TIME__, __DATE__);
        return -1;
    }
    Building* b = BuildingOfKey(key);
    if (!b)
        return -1;
    b->State = state;
    if (b->Type == kRadar || b->Type == kPulseRadar) {
        // A ring made before (a building completed twice) is not left running.
        if (b->CHILD != -1)
            RadarRing_Free(b->CHILD);
        // Cleared before the restart, which may make no ring; otherwise the freed handle would
        // stay behind.
        b->CHILD = -1;
        Building_StartRadar(*b);
    }
    Building_RevealAround(*b);
    if (state == 0 && b->Type == kWall)
        OccupyWallCell(*b);
    if (b->Type == kRocketLauncher)
        Building_CreateRocket(*b, 16);
    // A PlayerNo of -1 posts the event for every side's buildings.
    if (b->PNO == Game.PlayerNo || Game.PlayerNo == -1)
        Panel_PostEvent(PANEL_EVENT_BUILT, key);
    BuildingsChanged = 1;
    return 1;
}

// Starts the timed raising of a wall and returns 0, or -1 when refused. A wall already complete or
// rising is refused, so its timer cannot be restarted.
int32_t Building_BeginState(int32_t key, int32_t timer)
{
    Building* b = BuildingOfKey(key);
    if (!b || timer < -1 || b->Type != kWall)
        return -1;
    if (b->State == static_cast<int32_t>(BuildingState::Complete) ||
        b->State == static_cast<int32_t>(BuildingState::WallBuilding))
        return -1;
    b->Tm = timer;
    b->State = static_cast<int32_t>(BuildingState::WallBuilding);
    return 0;
}

int32_t Building_WallTick(int32_t row)
{
    Building* b = Building_Row(row);
    if (!b)
        return 0;
    // Four units go per call, stopping at zero: 10, 6, 2, 0 takes three calls.
    b->Tm = b->Tm - 4 < 0 ? 0 : b->Tm - 4;
    if (b->Tm > 0)
        return 0;
    // The test is centred on the 32-unit cell. If something stands there the wall keeps its state
    // with the timer at 0, so the next call tests again.
    if (b->Type == kWall && Cost_AreaClear(b->X + 16, b->Z + 16, 16) == 1) {
        OccupyWallCell(*b);
        b->State = static_cast<int32_t>(BuildingState::Complete);
    }
    return 1;
}

int32_t Building_Demolish(int32_t row)
{
    Building* b = Building_Row(row);
    if (!b || b->X == kBuildingRemoved || b->State == static_cast<int32_t>(BuildingState::Demolition))
        return 0;
    BuildingsChanged = 1;
    Fx_KillByOwnerSparingExits(b->Key);
    // A radar keeps its ring through the demolition; RemoveBuilding frees it.
    if (b->CHILD != -1 && b->Type != kRadar && b->Type != kPulseRadar) {
        const int32_t child = b->CHILD;
        if (Object_KeyKind(child) == KEY_OBJECT) {
            ReleaseObjectChild(Object_FromKey(child));
            // Unlinked so that the later removal cannot kill an aircraft that was just spared.
            b->CHILD = -1;
        } else if (Object_KeyKind(child) == KEY_BUILDING) {
            const int32_t childRow = Object_FromKey(child);
            Building* c = Building_Row(childRow);
            if (c && c->State != static_cast<int32_t>(BuildingState::Demolition)) {
                // Marked first so a child linked back to us stops there.
                b->State = static_cast<int32_t>(BuildingState::Demolition);
                b->Tm = kDemolitionTime;
                Building_Demolish(childRow);
            }
        }
    }
    b->State = static_cast<int32_t>(BuildingState::Demolition);
    b->Tm = kDemolitionTime;
    return 0;
}

// Returns 1 only on the call that removes the building, 0 while time remains or the row is
// invalid.
int32_t Building_DemolishTick(int32_t row)
{
    Building* b = Building_Row(row);
    if (!b)
        return 0;
    b->Tm = b->Tm - 4 < 0 ? 0 : b->Tm - 4;
    if (b->Tm != 0)
        return 0;
    Building_Remove(row);
    return 1;
}

namespace {

// Retires a row without shifting the table: X becomes kBuildingRemoved and the count stays.
// Returns 0 if there was nothing to remove, otherwise the count, which is above zero because the
// row was in range.
int32_t RemoveBuilding(int32_t row)
{
    if (row < 0 || row >= BuildingCount)
        return 0;
    Building& b = BuildingTable[static_cast<size_t>(row)];
    if (b.X == kBuildingRemoved)
        return 0;
    BuildingsChanged = 1;
    if (BuildingType_IsId(b.Type) && b.PNO < kBuildingLostSides)
        ++BuildingTypeTable[b.Type].LostBySide[b.PNO];
    // Taken while X is still real, since the terrain is unmarked from it after X has been
    // overwritten.
    const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
    // Marked before the child is followed, so a removal that comes back to this row stops at the
    // check above.
    b.X = kBuildingRemoved;
    BuildingGrid_Stale();
    if (b.CHILD >= 0) {
        if (b.Type == kRadar || b.Type == kPulseRadar) {
            RadarRing_Free(b.CHILD);
            b.CHILD = -1;
        } else if (Object_KeyKind(b.CHILD) == KEY_OBJECT) {
            if (Object_Row(Object_FromKey(b.CHILD)))
                Object_Kill(Object_FromKey(b.CHILD));
        } else if (Object_KeyKind(b.CHILD) == KEY_BUILDING) {
            Building_Remove(Object_FromKey(b.CHILD));
        }
    }
    Terrain_UnmarkBuildingLogged(b.Type, f.CellX, f.CellZ, f.Width, f.Height);
    Fx_KillByOwnerSparingExits(b.Key);
    return BuildingCount;
}

}  // namespace

void Building_ProvideCalls()
{
    Building_ProvideCreateCalls();
    Building_ProvideUpdateCalls();
    Building_ProvideLoadCalls();
    Building_ProvidePlacementCalls();
    Building_ProvideDrawCalls();
    // RemoveBuilding is private to this file, so this pointer is how outside code reaches it; it
    // must be installed before a removal goes through BuildingQuery.
    BuildingQuery.remove = &RemoveBuilding;
}
