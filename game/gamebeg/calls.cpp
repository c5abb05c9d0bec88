#include "game/gamebeg/calls.h"

#include "game/lobby/lobby.h"

void Game_ProvideCalls()
{
    Lobby_ProvideCalls();
}
