/*
 * Spends a computer player's money on repairing its damaged buildings. Upkeep_ComputerBuildings
 * walks the building table once per call and decides by type, health and chance which rows are
 * due; Upkeep_Repair then charges for one step and applies it. Rows are served in table order, so
 * when money runs short the lower rows have had first claim on it.
 */
#include "game/main/upkeep.h"

#include <array>

#include "engine/maths/maths.h"
#include "game/ai/alien.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/building/update.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/shared/game.h"

namespace {

// A repair is due below a threshold that varies between 75 and 99.
bool BelowRandomThreshold(int32_t health) { return health < Maths_Random() % 25 + 75; }

constexpr std::array<int32_t, 6> kServiceTypes{kBarracks, kHelipad, kRocketLauncher, kFactory, kPanelOnLoss, kRadar};

}  // namespace

int32_t Upkeep_Repair(int32_t row, int32_t player)
{
    const Building* b = Building_Row(row);
    int32_t* money = Game_PlayerEntry(Game.Resources, player);
    if (!b || !money)
        return 0;
    int32_t price = 0;
    Cost_GetPriceOfType(b->Type, &price);
    // Five percent in 12-bit fixed point, rounded down: a price of 1000 costs 50, 50 costs 2, and
    // anything below 20 costs nothing. The 64-bit product matters because prices above 104857
    // would overflow 32 bits.
    const auto cost = static_cast<int32_t>((static_cast<int64_t>(price) * 20480 / 100) >> 12);
    if (*money < cost)
        return 0;
    *money -= cost;
    Building_Repair(b->Key);
    return 1;
}

void Upkeep_ComputerBuildings(int32_t player)
{
    const int32_t* side = Game_PlayerEntry(Game.PlayerSide, player);
    if (!side || AI_PlayerHasBuildingKind(player) != 1)
        return;
    const int32_t plantType = *side == 1 ? kHumanPowerPlant : kAlienPowerPlant;
    int32_t laserPrice = 0;
    const bool laserPriced = Cost_GetPrice("AlienLaserMan", &laserPrice) == 0;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X == kBuildingRemoved || b.PNO != player)
            continue;
        if (b.Health < 100) {
            // At health 90 the random threshold must be 91 to 99, which is 9 of its 25 values; at
            // 99 the test can't succeed.
            if (b.Type == plantType && BelowRandomThreshold(b.Health))
                Upkeep_Repair(row, player);
            if (*side == 1 && b.Type == kPowerExtension && BelowRandomThreshold(b.Health))
                Upkeep_Repair(row, player);
            if (b.Type == kSiliconSilo && Building_LevelValue(b.Sb) * 10 < b.Health)
                Upkeep_Repair(row, player);
            // The generator waits until five laser men could be paid for: at a price of 200 the
            // player needs 1000. Money is read afresh for each row because earlier repairs may
            // have spent some.
            if (b.Type == kAlienGenerator && laserPriced &&
                Game.Resources[static_cast<size_t>(player)] >= 5 * laserPrice && BelowRandomThreshold(b.Health))
                Upkeep_Repair(row, player);
            if (b.Type == kSiliconMine && Game.Silicon != 0 && BelowRandomThreshold(b.Health))
                Upkeep_Repair(row, player);
        }
        if (b.Type == kPulseRadar && b.Health < 75 && Maths_Random() % 10 == 1)
            Upkeep_Repair(row, player);
        // These types wait until health is below 75 and then get a one in four chance per call,
        // which spreads the cost over time.
        for (int32_t type : kServiceTypes)
            if (b.Type == type && b.Health < 75 && Maths_Random() % 4 == 1)
                Upkeep_Repair(row, player);
    }
}
