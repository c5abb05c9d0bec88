/*
 * Holds the global game record, clears its per-player economy and answers which satellites a
 * player has.
 */
#include "game/shared/game.h"

#include <algorithm>

GameRecord Game;

void Game_ResetPlayerLists() {
    Game.MapClear = 0;
    for (int p = 0; p < kGamePlayerSlots; ++p) {
        Game.Satellites[p].fill(0);
        Game.SatelliteCount[p] = 0;
        Game.Resources[p] = 0;
        Game.StartResources[p] = 0;
        Game.Worth[p] = 0;
    }
}

int32_t Player_HasSatellite(int32_t player, int32_t request)
{
    // Requests 7, 8 and 9 map to stored kinds 3, 2 and 1; any other request gives -1 and the
    // answer 0.
    const int32_t kind = request == 7 ? 3 : request == 8 ? 2 : request == 9 ? 1 : -1;
    if (kind < 0 || !Game_IsPlayerSlot(player))
        return 0;
    const auto p = static_cast<size_t>(player);
    // The count is a byte and can exceed the 50 stored entries, so it is capped before indexing.
    const int32_t n = std::min<int32_t>(Game.SatelliteCount[p], kGameSatellitesPerPlayer);
    for (int32_t i = 0; i < n; ++i)
        if (Game.Satellites[p][static_cast<size_t>(i)] == kind)
            return 1;
    return 0;
}
