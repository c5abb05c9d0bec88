/*
 * Brings buildings into play by filling the row at BuildingCount in BuildingTable, either complete
 * or as a site in State Construction. Both ways refuse a full table or an unknown type before
 * anything is written, reset the row through FillRow, and raise BuildingCount once the row is
 * filled. Wall pieces are worked out after that, from what stands beside the new row.
 * CreateBuildingWithId is reached through BuildingRun.createWithId and keeps the key it is given,
 * while the other creators take theirs from Object_NewKey.
 */
#include "game/building/create.h"

#include <cstring>

#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/computerplayer.h"
#include "game/shared/costquery.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"

namespace {

constexpr int32_t kSandbagKind = 3;

// The record of a building coming into play, before its own creator's changes.
void FillRow(Building& b, int32_t type, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z)
{
    BuildingGrid_Stale();
    b = Building{};
    b.Key = key;
    b.Type = static_cast<uint8_t>(type);
    b.PNO = static_cast<uint8_t>(side);
    // X and Z are rounded down to the corner of their cell, so 100 is stored as 96 and -5 as -32.
    // JoinWalls relies on this when it adds 16 to reach the middle of the cell.
    b.X = x & ~31;
    b.Y = y;
    b.Z = z & ~31;
    b.Health = 100;
    b.Tg = '@';
    b.Reserved52 = 255;
    b.CHILD = -1;
    b.STATUS = 1;
    b.Reserved70 = 1;
    // For a silo Aux picks the sprite of its silicon pieces when it is drawn; 3 is the last of the
    // four.
    b.Aux = type == kSiliconSilo ? 3 : 0;
}

void OccupyFootprint(int32_t type, int32_t x, int32_t z)
{
    const BuildingFootprint f = Building_FootprintOf(type, x, z);
    Terrain_MarkBuildingLogged(type, f.CellX, f.CellZ, f.Width, f.Height);
}

// The new wall's piece and the pieces of whatever stands beside it.
void JoinWalls(int32_t row)
{
    Building& b = BuildingTable[static_cast<size_t>(row)];
    const int32_t cx = b.X + 16;
    const int32_t cz = b.Z + 16;
    b.Frame = static_cast<int16_t>(Building_WallPiece(cx, cz));
    static constexpr int32_t kSteps[4][2] = {{0, -32}, {0, 32}, {-32, 0}, {32, 0}};
    // A step of 32 from the middle of a cell lands in the middle of the next one: a wall at X 96
    // has its middle at 112 and looks at 80 and 144. A neighbour's piece is worked out again too,
    // because the new wall may change what it joins.
    for (const auto& step : kSteps) {
        const int32_t x = cx + step[0];
        const int32_t z = cz + step[1];
        const int32_t next = Building_FindAt(x, z);
        if (next != -1)
            BuildingTable[static_cast<size_t>(next)].Frame = static_cast<int16_t>(Building_WallPiece(x, z));
    }
}

int32_t CreateComplete(int32_t type, int32_t key, bool keyGiven, int32_t side, int32_t x, int32_t y, int32_t z)
{
    const int32_t row = BuildingCount;
    Building& b = BuildingTable[static_cast<size_t>(row)];
    FillRow(b, type, key, side, x, y, z);
    OccupyFootprint(type, x, z);
    if (type == kRocketLauncher)
        Building_CreateRocket(b, keyGiven ? 8 : 16);
    if (type == kHumanPowerPlant)
        b.EFF = 100;
    if (type == kAlienPowerPlant)
        b.Sb = -1;
    Building_RevealAround(b);
    Building_StartRadar(b);
    // Makes the next normal drawing of a building call Power_UpdateSide.
    BuildingsChanged = 1;
    ++BuildingCount;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    if (t.Kind == kSandbagKind || (keyGiven && type == kWall)) {
        JoinWalls(row);
    } else {
        const BuildingCentre c = Building_Centre(b);
        Terrain_PrintFoundation(type, c.x - t.Width / 2, c.z - t.Height / 2);
    }
    return row;
}

int32_t CreateBuildingWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z)
{
    if (BuildingCount >= kBuildingTableSize)
        return -1;
    const int32_t type = BuildingType_FindByName(typeName);
    if (type < 0)
        return -1;
    return CreateComplete(type, key, true, side, x, y, z);
}

}  // namespace

int32_t Building_Create(const char* typeName, int32_t side, int32_t x, int32_t y, int32_t z)
{
    if (BuildingCount >= kBuildingTableSize)
        return -1;
    const int32_t type = BuildingType_FindByName(typeName);
    if (type < 0)
        return -1;
    const int32_t key = Object_NewKey(BuildingCount, KEY_BUILDING);
    if (key == -1)
        return -1;
    return CreateComplete(type, key, false, side, x, y, z);
}

int32_t Building_Construct(int32_t type, int32_t side, int32_t x, int32_t y, int32_t z)
{
    if (BuildingCount >= kBuildingTableSize || !BuildingType_IsId(type))
        return -1;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    // Game_IsPlayerSlot is tested here because side later indexes Game.Resources; when pays is
    // false the price is not even looked up.
    const bool pays = Game.NetworkOn == 0 && side == ComputerPlayer && Game_IsPlayerSlot(side);
    int32_t price = 0;
    if (pays && (Cost_GetPrice(t.Name, &price) == -1 || Game.Resources[static_cast<size_t>(side)] < price))
        return -1;
    const int32_t row = BuildingCount;
    const int32_t key = Object_NewKey(row, KEY_BUILDING);
    if (key == -1)
        return -1;
    // The money is taken only after the key has been obtained, so a refusal above leaves the
    // resources as they were.
    if (pays) {
        int32_t& money = Game.Resources[static_cast<size_t>(side)];
        money = money - price < 0 ? 0 : money - price;
    }
    Building& b = BuildingTable[static_cast<size_t>(row)];
    FillRow(b, type, key, side, x, y, z);
    b.State = static_cast<int32_t>(BuildingState::Construction);
    // CreationTime is the starting value that the construction drawing measures Tm against.
    b.Tm = type == kWall ? -1 : t.CreationTime;
    if (type == kAlienPowerPlant)
        b.Sb = -1;
    b.EFF = type == kPowerExtension ? 100 : 0;
    // A wall site takes its cell only once a builder has finished it.
    if (type != kWall)
        OccupyFootprint(type, x, z);
    ++BuildingCount;
    JoinWalls(row);
    if (side == Game.PlayerNo && type != kWall)
        GameSound_Play(0, kBuildingSample);
    return row;
}

void Building_ProvideCreateCalls()
{
    BuildingRun.createWithId = &CreateBuildingWithId;
}
