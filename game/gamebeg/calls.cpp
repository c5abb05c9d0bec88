#include "game/gamebeg/calls.h"

#include "game/alienres/alienres.h"
#include "game/gamebeg/gamebeg.h"
#include "game/lobby/lobby.h"
#include "game/qjnet/qjnet.h"
#include "game/sats/sats.h"
#include "game/select/side.h"
#include "game/sgselect/missionsave.h"

void Game_ProvideCalls()
{
    GameBeg_ProvideCalls();
    Lobby_ProvideCalls();
    QjNet_ProvideCalls();
    Sats_ProvideCalls();
    AlienRes_ProvideCalls();
    Select_ProvideCalls();
    SgSelect_ProvideCalls();
}
