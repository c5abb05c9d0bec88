/*
 * Carries out the script's production orders on the shared object, building and resource tables. A
 * named unit is routed by its type's creation type, either to the cost module or to the morph
 * path, which turns laser men already on the map into the order. Buildings and defences go to
 * random spots around the points held in ScriptStats, so Script_GatherStats has to run earlier in
 * the tick. Failed tries change nothing and are not queued; the script simply asks again. The two
 * user built-ins at the end order for Game.PlayerNo instead of ComputerPlayer.
 */
#include "game/generic/production.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/create.h"
#include "game/building/events.h"
#include "game/cost/cost.h"
#include "game/cost/costload.h"
#include "game/cost/costorder.h"
#include "game/shared/game.h"
#include "game/generic/script.h"
#include "game/generic/stats.h"
#include "game/shared/buildrange.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/power/power.h"
#include "game/route/destination.h"
#include "game/route/region.h"
#include "game/terain/terrain.h"

namespace {

// Defence codes -1..-7.
constexpr std::array<const char*, 7> kDefences{"HumanSAM", "HumanBunker", "HumanGunTower", "AlienGunTower",
                                               "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd"};
// Must match the number of -1 entries that picked starts with in MorphOrder. Raising only this
// constant would fill the extra entries with 0, and row 0 would then count as already picked.
constexpr int32_t kMorphFeeders = 6;
constexpr int32_t kFarAway = 0x0FFFFFFF;

// The position found is handed to the cost module as the unit number, so the order of the name
// array matters. No entry may be null, because strcmp reads it.
template <size_t N>
int32_t IndexOf(const std::array<const char*, N>& names, const char* name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Checked before ComputerPlayer is used as an index into the per-player arrays.
bool ComputerSlot() { return ComputerPlayer >= 0 && ComputerPlayer < kScriptPlayers; }

// Distance along the axes, not the straight line: points 3 and 4 apart on the two axes give 7, not
// 5.
int32_t Manhattan(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    return (x1 > x2 ? x1 - x2 : x2 - x1) + (z1 > z2 ? z1 - z2 : z2 - z1);
}

// A laser man of the computer's that is idle enough to be turned into a blob or fed to one.
bool IsIdleLaserMan(const Object& o, int32_t laserType)
{
    return o.Type == laserType && o.PlayerNo == ComputerPlayer && (o.AI == AI_RAMPAGE || o.AI == AI_CONTROL);
}

// Starts a morph without any cost call: the first fitting laser man becomes the blob, and the
// nearest idle ones are sent to its position. Nothing is changed when the name, the laser man type
// or a fitting unit is not found.
void MorphOrder(const char* name)
{
    const int32_t kind = std::strcmp(name, "AlienTank") == 0    ? 1
                         : std::strcmp(name, "AlienTank2") == 0 ? 2
                         : std::strcmp(name, "AlienGlidder") == 0 ? 5
                                                                  : -1;
    const int32_t laser = Object_FindType("AlienLaserMan");
    if (kind < 0 || laser < 0 || !ComputerSlot())
        return;
    const auto p = static_cast<size_t>(ComputerPlayer);
    int32_t c = -1;
    // The c < 0 condition ends the scan at the first fit, so the lowest row wins.
    for (int32_t r = 0; r < ObjectCount && c < 0; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const int32_t x = o.X >> 16, z = o.Z >> 16;
        // Never next to the generator, and only with room around it.
        if (IsIdleLaserMan(o, laser) && o.Act != 10 && o.Act != 11 && o.Act != 12 &&
            Manhattan(x, z, ScriptStats.GenPointX[p], ScriptStats.GenPointZ[p]) > 200 &&
            Script_UnitNear(r, x, 0, z, 60, 0) == -1)
            c = r;
    }
    if (c < 0)
        return;
    Object& blob = ObjectTable[static_cast<size_t>(c)];
    blob.Frame = 0;
    blob.T_Target = static_cast<uint8_t>(kind);
    blob.Act = 13;
    const int32_t cx = blob.X >> 16, cz = blob.Z >> 16;

    std::array<int32_t, kMorphFeeders> picked{-1, -1, -1, -1, -1, -1};
    // Each round takes the nearest idle laser man not yet picked. The blob's own row still
    // qualifies at distance 0, so it normally fills the first round. With candidates at 0, 90 and
    // 150 the first three rounds take them in that order and the other three stay -1, which the
    // loop below skips.
    for (int32_t round = 0; round < kMorphFeeders; ++round) {
        int32_t best = kFarAway, bestRow = -1;
        for (int32_t r = 0; r < ObjectCount; ++r) {
            const Object& o = ObjectTable[static_cast<size_t>(r)];
            if (!IsIdleLaserMan(o, laser) || std::find(picked.begin(), picked.end(), r) != picked.end())
                continue;
            const int32_t d = Manhattan(o.X >> 16, o.Z >> 16, cx, cz);
            if (d < best) {
                best = d;
                bestRow = r;
            }
        }
        picked[static_cast<size_t>(round)] = bestRow;
    }
    for (int32_t r : picked) {
        if (r < 0)
            continue;
        // AI_GUARD takes the unit out of what IsIdleLaserMan accepts, so a later morph order or
        // the blob call in Script_GatherStats does not claim it again.
        ObjectTable[static_cast<size_t>(r)].AI = AI_GUARD;
        Route_SetDestination(r, cx, 0, cz, 0);
    }
}

}  // namespace

// Sends the order to the producer for the type's creation type. An unknown name or a creation type
// not listed here is dropped silently.
void Script_OrderUnit(const char* name)
{
    const ObjectType* type = Object_TypeAt(Object_FindType(name));
    if (type == nullptr)
        return;
    switch (type->CREATION_TYPE) {
    case CREATION_BARRACKS:
        if (const int32_t unit = IndexOf(CostBarrackUnits, name); unit >= 0)
            Cost_CreateBarrackUnit(unit, ComputerPlayer);
        break;
    case CREATION_FACTORY:
        // Entry 0 of the factory list is passed over, unlike in the barracks case above.
        if (const int32_t unit = IndexOf(CostFactoryUnits, name); unit >= 1)
            Cost_CreateFactoryUnit(unit, ComputerPlayer);
        break;
    case CREATION_HELIPAD:
        if (std::strcmp(name, "HumanHeli") == 0)
            Cost_CreateAirUnit(0, ComputerPlayer);
        else if (std::strcmp(name, "HumanHarrier") == 0)
            Cost_CreateAirUnit(1, ComputerPlayer);
        break;
    case CREATION_AGEN:
        // The low bit of the frame counter chooses the unit, not the name: frame 100 orders unit
        // 0, frame 101 unit 1.
        Cost_CreateAlienGenUnit(Game.FrameCount & 1, ComputerPlayer);
        break;
    case CREATION_MORPHING:
        MorphOrder(name);
        break;
    default:
        break;
    }
}

// Tests each cell at its centre, so cell 3 is probed at 3 * 32 + 16 = 112. Passing -1 as the unit
// itself means no row is exempt. A width or height of zero tests nothing and returns 1.
int32_t Script_AreaFree(int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    for (int32_t cx = cellX; cx < cellX + width; ++cx)
        for (int32_t cz = cellZ; cz < cellZ + height; ++cz)
            if (Route_CellOpen(cx, cz) == 0 || Script_UnitNear(-1, cx * 32 + 16, 0, cz * 32 + 16, 32, 0) != -1)
                return 0;
    return 1;
}

int32_t Script_PlaceBuilding(int32_t code)
{
    if (!ComputerSlot() || code < -static_cast<int32_t>(kDefences.size()) || code >= kBuildingTypes)
        return 0;
    const auto p = static_cast<size_t>(ComputerPlayer);
    const bool atMine = code == kSiliconSilo;
    // Points are turned into cells of 32 units: 640 becomes cell 20. An unset point of -1 stays -1
    // after the shift, which is what the next test relies on.
    const int32_t baseX = (atMine ? ScriptStats.MinePointX[p] : ScriptStats.PowerPointX[p]) >> 5;
    const int32_t baseZ = (atMine ? ScriptStats.MinePointZ[p] : ScriptStats.PowerPointZ[p]) >> 5;
    if (baseX == -1 && baseZ == -1)
        return 0;
    const bool defence = code < 0;
    const char* name = defence ? kDefences[static_cast<size_t>(-code - 1)] : BuildingTypeTable[static_cast<size_t>(code)].Name;
    int32_t w = 5, h = 5;
    if (!defence) {
        // The footprint in cells plus a margin to keep room around the building: a width of 96
        // gives 3 + 2 = 5 cells. The area is centred on x, so x = 20 covers cells 18 to 22.
        w = (BuildingTypeTable[static_cast<size_t>(code)].Width >> 5) + 2;
        h = (BuildingTypeTable[static_cast<size_t>(code)].Height >> 5) + 3;
    }
    // A non-negative draw moves the spot by -20 to 19 cells. The two draws are separate statements
    // so that the first one always belongs to x.
    const int32_t r1 = Maths_Random();
    int32_t x = baseX + r1 % 40 - 20;
    const int32_t r2 = Maths_Random();
    int32_t z = baseZ + r2 % 40 - 20;
    x = x < 0 ? 0 : x > TerrainMap.CollisionWidth ? TerrainMap.CollisionWidth : x;
    z = z < 0 ? 0 : z > TerrainMap.CollisionHeight ? TerrainMap.CollisionHeight : z;
    if (Script_AreaFree(x - w / 2, z - h / 2, w, h) != 1 || Build_InRangeAt(name, x * 32, z * 32, ComputerPlayer) != 1)
        return 0;
    // A charge the computer cannot pay places nothing, and says so.
    if (defence)
        return Object_CreateBought(name, ComputerPlayer, 0, x * 32, 0, z * 32, 512) >= 0 ? 1 : 0;
    return Building_Construct(code, ComputerPlayer, x * 32, 0, z * 32) >= 0 ? 1 : 0;
}

// Sells one building per call. One already in Demolition is passed over, so it is not paid for
// again while its row remains.
void Script_SellBuilding(int32_t type)
{
    if (!ComputerSlot())
        return;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // The computer sells its own buildings only.
        if (b.X == kBuildingRemoved || b.Type != type || b.PNO != ComputerPlayer ||
            b.State == static_cast<int32_t>(BuildingState::Demolition))
            continue;
        int32_t value = 0;
        // Zero means the value was found. If the lookup fails, the building is still demolished
        // but nothing is credited.
        if (Cost_GetSellValueOfType(type, &value) == 0)
            Game.Resources[static_cast<size_t>(ComputerPlayer)] += value;
        Building_Demolish(row);
        // Power and availability are worked out again only after the demolition, since both can
        // depend on the building just lost.
        Power_UpdateAll(0);
        Cost_UpdateAvailability(ComputerPlayer);
        return;
    }
}

// Goes through every launcher instead of stopping at the first; each one that qualifies gets its
// own random event number from three.
int32_t Npl_LaunchSat()
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X != kBuildingRemoved && b.Type == kRocketLauncher && b.PNO == ComputerPlayer && b.EFF > 75 && b.CHILD != -1)
            Building_TriggerEvent(row, Maths_Random() % 3);
    }
    return 0;
}

// Uses air unit number 1, the same as HumanHarrier in Script_OrderUnit; the heli below is 0.
int32_t Npl_CrteUserHarrier()
{
    Cost_CreateAirUnit(1, Game.PlayerNo);
    return 0;
}

int32_t Npl_CrteUserHeli()
{
    Cost_CreateAirUnit(0, Game.PlayerNo);
    return 0;
}
