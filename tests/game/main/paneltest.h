#pragma once
// The game record of a single-player mission on one side's desktop, for the panel tests.
#include <cstdint>

#include "game/shared/game.h"
#include "game/shared/missionstate.h"

namespace paneltest {

inline void SinglePlayerGame(int32_t side, int32_t money)
{
    DesktopSide = side;
    Game.PlayerNo = 0;
    Game.NetworkOn = 0;
    Game.GameMode = 0;
    Game.EditMode = 0;
    Game.Difficulty = 1;
    Game.Players = 2;
    Game.PlayerSide[0] = side;
    Game.Resources[0] = money;
}

}  // namespace paneltest
