#include "game/main/range.h"

#include "game/building/building.h"
#include "game/shared/game.h"

int32_t View_ZoomBuildingReady()
{
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (bd.Type == 6 && bd.PNO == Game.PlayerNo && bd.EFF > 75 && bd.Health > 75)
            return 1;
    }
    return 0;
}

int32_t View_AlienZoomBuildingReady(int32_t player)
{
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        // The building's state, not its flag byte: a marked radar still counts, one under
        // construction does not.
        if (bd.Type == 9 && bd.PNO == player && bd.State == static_cast<int32_t>(BuildingState::Complete) &&
            bd.Health > 75 && bd.EFF > 75)
            return 1;
    }
    return 0;
}
