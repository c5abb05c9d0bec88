#include "game/gamebeg/calls.h"

#include "game/ai/ai.h"
#include "game/cost/cost.h"
#include "game/generic/script.h"
#include "game/lobby/lobby.h"
#include "game/modify/command.h"
#include "game/screen/panel.h"

void Game_ProvideCalls()
{
    Lobby_ProvideCalls();
    Cost_ProvideCalls();
    Modify_ProvideCalls();
    Generic_ProvideCalls();
    AI_ProvideCalls();
    Screen_ProvideCalls();
}
