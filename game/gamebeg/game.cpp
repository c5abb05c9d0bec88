/*
 * Holds the shared game record and clears its map flag and per-player lists between missions.
 */
#include "game/gamebeg/game.h"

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
