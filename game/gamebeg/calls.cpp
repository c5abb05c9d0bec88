#include "game/gamebeg/calls.h"

#include "game/gamebeg/gamebeg.h"
#include "game/lobby/lobby.h"
#include "game/qjnet/qjnet.h"

void Game_ProvideCalls()
{
    GameBeg_ProvideCalls();
    Lobby_ProvideCalls();
    QjNet_ProvideCalls();
}
