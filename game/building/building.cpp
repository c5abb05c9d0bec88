#include "game/building/building.h"

#include <cstring>
#include <strings.h>
#include <type_traits>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"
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

int32_t BuildingsChanged = 0;

namespace {

template <typename T>
void Put(std::span<uint8_t, kBuildingWireSize> out, size_t at, T value)
{
    Bytes_PutLe<T>(out.data() + at, value);
}

template <typename T>
T Get(std::span<const uint8_t, kBuildingWireSize> in, size_t at)
{
    return Bytes_GetLe<T>(in.data() + at);
}

Building* BuildingOfKey(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return nullptr;
    return Building_Row(Object_FromKey(key));
}

void OccupyWallCell(Building& b)
{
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
    const bool known = o->Type >= 0 && o->Type < TypeCount;
    if (known && IsAircraftName(TypeTable[static_cast<size_t>(o->Type)].name) && (o->Y >> 16) != 16)
        o->Landing = 0;
    else
        Object_Kill(row);
}

}  // namespace

void Building_CreateRocket(Building& b, int32_t height)
{
    const int32_t rocket = Object_Create("HumanRocket", b.PNO, 0, b.X - 32, height, b.Z, 0);
    if (rocket == -1)
        return;
    b.CHILD = ObjectTable[static_cast<size_t>(rocket)].Key;
    ObjectTable[static_cast<size_t>(rocket)].hunt = b.Key;
}

void Building_RevealAround(const Building& b)
{
    const int32_t cellX = b.X >> 6;
    const int32_t cellZ = b.Z >> 6;
    if (b.Type == kHumanPowerPlant && DesktopSide == 1)
        Cloud_Reveal(cellX, cellZ, 4, 4);
    else if (b.Type == kAlienPowerPlant && DesktopSide == 2)
        Cloud_Reveal(cellX, cellZ, 4, 4);
    else if (b.Type == kBarracks && DesktopSide == 1)
        Cloud_Reveal(cellX, cellZ, 2, 2);
}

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
    Put<int32_t>(out, 0, b.Key);
    Put<int32_t>(out, 4, b.X);
    Put<int32_t>(out, 8, b.Y);
    Put<int32_t>(out, 12, b.Z);
    for (size_t i = 0; i < b.Reserved16.size(); ++i)
        out[16 + i] = b.Reserved16[i];
    out[20] = b.Type;
    out[21] = b.ExtensionStage;
    out[22] = b.PNO;
    out[23] = b.STATUS;
    Put<int32_t>(out, 24, b.EFF);
    Put<int16_t>(out, 28, b.Frame);
    Put<int16_t>(out, 30, b.Health);
    out[32] = b.Reserved32;
    out[33] = b.DamageStep;
    out[34] = b.Tg;
    out[35] = b.EventFrame;
    Put<int32_t>(out, 36, b.State);
    Put<int32_t>(out, 40, b.FireStarted);
    Put<int32_t>(out, 44, b.DM);
    Put<int32_t>(out, 48, b.RepairShow);
    Put<int32_t>(out, 52, b.Reserved52);
    Put<int32_t>(out, 56, b.HeldTimer);
    Put<int32_t>(out, 60, b.Reserved60);
    Put<int32_t>(out, 64, b.CHILD);
    Put<int16_t>(out, 68, b.Sb);
    out[70] = b.Reserved70;
    out[71] = b.Aux;
    Put<int32_t>(out, 72, b.Tm);
    Put<int32_t>(out, 76, b.Order);
}

void Building_ReadWire(std::span<const uint8_t, kBuildingWireSize> in, Building& b)
{
    b.Key = Get<int32_t>(in, 0);
    b.X = Get<int32_t>(in, 4);
    b.Y = Get<int32_t>(in, 8);
    b.Z = Get<int32_t>(in, 12);
    for (size_t i = 0; i < b.Reserved16.size(); ++i)
        b.Reserved16[i] = in[16 + i];
    b.Type = in[20];
    b.ExtensionStage = in[21];
    b.PNO = in[22];
    b.STATUS = in[23];
    b.EFF = Get<int32_t>(in, 24);
    b.Frame = Get<int16_t>(in, 28);
    b.Health = Get<int16_t>(in, 30);
    b.Reserved32 = in[32];
    b.DamageStep = in[33];
    b.Tg = in[34];
    b.EventFrame = in[35];
    b.State = Get<int32_t>(in, 36);
    b.FireStarted = Get<int32_t>(in, 40);
    b.DM = Get<int32_t>(in, 44);
    b.RepairShow = Get<int32_t>(in, 48);
    b.Reserved52 = Get<int32_t>(in, 52);
    b.HeldTimer = Get<int32_t>(in, 56);
    b.Reserved60 = Get<int32_t>(in, 60);
    b.CHILD = Get<int32_t>(in, 64);
    b.Sb = Get<int16_t>(in, 68);
    b.Reserved70 = in[70];
    b.Aux = in[71];
    b.Tm = Get<int32_t>(in, 72);
    b.Order = Get<int32_t>(in, 76);
}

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
        b->CHILD = -1;
        Building_StartRadar(*b);
    }
    Building_RevealAround(*b);
    if (state == 0 && b->Type == kWall)
        OccupyWallCell(*b);
    if (b->Type == kRocketLauncher)
        Building_CreateRocket(*b, 16);
    if (b->PNO == Game.PlayerNo || Game.PlayerNo == -1)
        Panel_PostEvent(PANEL_EVENT_BUILT, key);
    BuildingsChanged = 1;
    return 1;
}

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
    b->Tm = b->Tm - 4 < 0 ? 0 : b->Tm - 4;
    if (b->Tm > 0)
        return 0;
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
    Fx_KillByOwner(b->Key);
    if (b->CHILD != -1 && b->Type != kRadar && b->Type != kPulseRadar) {
        const int32_t child = b->CHILD;
        if (Object_KeyKind(child) == KEY_OBJECT) {
            ReleaseObjectChild(Object_FromKey(child));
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

int32_t Remove(int32_t row)
{
    if (row < 0 || row >= BuildingCount)
        return 0;
    Building& b = BuildingTable[static_cast<size_t>(row)];
    if (b.X == kBuildingRemoved)
        return 0;
    BuildingsChanged = 1;
    if (BuildingType_IsId(b.Type) && b.PNO < kBuildingLostSides)
        ++BuildingTypeTable[b.Type].LostBySide[b.PNO];
    const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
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
    Fx_KillByOwner(b.Key);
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
    BuildingQuery.remove = &Remove;
}
