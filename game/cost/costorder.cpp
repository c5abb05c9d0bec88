/*
 * Turns a player's order for a unit into an event on one of their production buildings. Barracks,
 * generator and factory orders share one path: the order is noted for the repeat key, the unit
 * number becomes a cost table name, and Order searches the building table for a ready producer.
 * Aircraft instead are created outside the map and routed to a free helipad. Money is taken here
 * just for the computer's orders, after free units left in CostTable.
 */
#include "game/cost/costorder.h"

#include <array>
#include <cstdio>
#include <span>
#include <cstring>
#include <string_view>

#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "engine/text/text.h"
#include "game/building/events.h"
#include "game/cost/cost.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/commandparse.h"
#include "game/shared/computerplayer.h"
#include "game/shared/game.h"
#include "game/shared/viewstate.h"
#include "game/object/object.h"
#include "game/route/jobs.h"
#include "game/shared/panelpost.h"
#include "game/terain/terrain.h"

namespace {

constexpr int32_t kNoProducerSample = 98;
// Handle of the last refusal sample, kept so that repeated refusals do not start it again while it
// still plays.
int32_t NoProducerVoice = -1;

enum class Producer { Barracks, Generator, Factory };

int32_t ProducerType(Producer p)
{
    switch (p) {
    case Producer::Barracks: return kBarracks;
    case Producer::Generator: return kAlienGenerator;
    case Producer::Factory: return kFactory;
    }
    return -1;
}

// The computer pays for its own orders in a single-player game.
bool IsComputerOrder(int32_t player)
{
    return Game.NetworkOn == 0 && player == ComputerPlayer && Game_IsPlayerSlot(player);
}

int32_t& Money(int32_t player) { return Game.Resources[static_cast<size_t>(player)]; }

bool Matches(const Building& b, int32_t row, int32_t player, Producer p, bool selectedOnly)
{
    // The object count has nothing to do with this building: once the object table is full, no row
    // matches and the order is refused.
    if (b.X == kBuildingRemoved || b.PNO != player || b.Type != ProducerType(p) ||
        b.State != static_cast<int32_t>(BuildingState::Complete) || b.EFF < 75 ||
        (selectedOnly && (b.STATUS & kBuildingSelected) == 0) || b.DamageStep > 1 || b.Tm != 0 ||
        Building_IsBusy(row) != 0 || ObjectCount >= kObjectRows)
        return false;
    if (p == Producer::Factory) {
        // The new vehicle leaves by the factory's own footprint: its exit cells must be free.
        const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
        if (Building_CanPlace(b.Type, f.CellX, f.CellZ, f.Width, f.Height) == 0)
            return false;
    }
    return true;
}

// The computer's price is settled before the search, so an order with no name, no price or too
// little money returns -1 before a building is touched. The money must be there even if a free
// unit then covers the order.
int32_t Order(Producer p, int32_t unit, int32_t player, const char* name)
{
    int32_t price = 0;
    if (IsComputerOrder(player)) {
        if (name == nullptr || Cost_GetPrice(name, &price) != 0 || Money(player) < price)
            return -1;
    }
    // Two passes: selected buildings come first, then any of the player's. The first match
    // decides, and a start that fails there ends the order without trying another building.
    for (const bool selectedOnly : {true, false}) {
        for (int32_t row = 0; row < BuildingCount; ++row) {
            if (!Matches(BuildingTable[static_cast<size_t>(row)], row, player, p, selectedOnly))
                continue;
            // The generator ignores the unit number: the parity of the frame count picks event 0
            // or 1.
            const int32_t started = p == Producer::Generator ? Building_TriggerEvent(row, Game.FrameCount & 1)
                                                             : StartEvent(row, unit);
            if (p == Producer::Barracks ? started == 0 : started != 1)
                return 0;
            // Paid after the start, so a failed start costs nothing. With 500 in hand and a price
            // of 300, 200 stay.
            if (IsComputerOrder(player) && name != nullptr && Cost_UseFreeUnit(name) == 0) {
                int32_t& money = Money(player);
                money = money > price ? money - price : 0;
            }
            return 1;
        }
    }
    if (player == Game.PlayerNo && GameSound_IsPlaying(NoProducerVoice) == 0)
        NoProducerVoice = GameSound_PlayAt(ViewState.centreX, -1, ViewState.centreZ, 0, 0, kNoProducerSample);
    if (player == Game.PlayerNo)
        Panel_ShowRefusal(REFUSED_PRODUCER);
    return 0;
}

// Null for a number outside the list or an empty entry; Order then refuses the computer, while
// other players' orders go on without a name.
const char* NameOf(std::span<const char* const> names, int32_t unit)
{
    if (unit < 0 || static_cast<size_t>(unit) >= names.size() || names[static_cast<size_t>(unit)][0] == '\0')
        return nullptr;
    return names[static_cast<size_t>(unit)];
}

const char* BuildingTypeName(int32_t buildingType)
{
    if (buildingType < 0 || buildingType >= kBuildingTypes)
        return nullptr;
    return BuildingTypeTable[static_cast<size_t>(buildingType)].Name;
}

// The local player's order is written down for the repeat key.
void Record(const char* flag, int32_t unit, int32_t player)
{
    // Recorded before the outcome is known, so a refused order can be repeated too; factory unit 2
    // becomes "CREATE FACTORY_UNIT 2".
    if (player != Game.PlayerNo)
        return;
    char line[48];
    std::snprintf(line, sizeof line, "CREATE %s %d", flag, unit);
    Command_Parse(LastCommand, line);
}

}  // namespace

int32_t Cost_CreateBarrackUnit(int32_t unit, int32_t player)
{
    Record("BARRACK_UNIT", unit, player);
    return Order(Producer::Barracks, unit, player, NameOf(CostBarrackUnits, unit));
}

int32_t Cost_CreateAlienGenUnit(int32_t unit, int32_t player)
{
    Record("AGEN_UNIT", unit, player);
    return Order(Producer::Generator, unit, player, "AlienLaserMan");
}

int32_t Cost_CreateFactoryUnit(int32_t unit, int32_t player)
{
    Record("FACTORY_UNIT", unit, player);
    return Order(Producer::Factory, unit, player, NameOf(CostFactoryUnits, unit));
}

int32_t Cost_CreateAirUnit(int32_t unit, int32_t player)
{
    Record("AIR_UNIT", unit, player);
    if (ObjectCount >= kObjectRows)
        return 0;
    // The pad is sought before the object is created, so no aircraft is made without a pad to go
    // to.
    const int32_t pad = Cost_FindFreeHelipad(player);
    if (pad < 0) {
        if (Game.DebugMode != 0)
            Text_Print(190, 200, "COULD NOT FIND ANY AVAILABLE HELIPADS");
        return 0;
    }
    const char* name = unit == 0 ? "HumanHeli" : unit == 1 ? "HumanHarrier" : nullptr;
    if (name == nullptr)
        return 0;
    // From just beyond the map's far corner, at cruising height.
    const int32_t x = TerrainMap.OverlayWidth * 64 + 100;
    const int32_t z = TerrainMap.OverlayHeight * 64 + 100;
    const int32_t row = Object_Create(name, player, 0, x, 256, z, 512);
    if (row < 0)
        return 0;
    Route_GoToBuilding(row, pad);
    Panel_PostEvent(10, unit == 0 ? 18 : 14);
    return 1;
}

int32_t Cost_UseFreeUnit(const char* name)
{
    if (name == nullptr)
        return 0;
    // The scan goes on past an entry of that name that is not offered or has no free unit left, so
    // a later one can still serve.
    for (int32_t i = 0; i <= CostLastIndex && i < kCostEntries; ++i) {
        CostEntry& e = CostTable[static_cast<size_t>(i)];
        if (std::strcmp(e.Name, name) == 0 && e.Offered != 0 && e.FreeCount > 0) {
            --e.FreeCount;
            return 1;
        }
    }
    return 0;
}

int32_t Cost_GetPriceOfType(int32_t buildingType, int32_t* price)
{
    const char* name = BuildingTypeName(buildingType);
    return name == nullptr ? -1 : Cost_GetPrice(name, price);
}

int32_t Cost_GetSellValueOfType(int32_t buildingType, int32_t* value)
{
    const char* name = BuildingTypeName(buildingType);
    const int32_t entry = name == nullptr ? -1 : Cost_FindEntry(name);
    if (entry < 0)
        return -1;
    *value = CostTable[static_cast<size_t>(entry)].SellValue;
    return 0;
}
