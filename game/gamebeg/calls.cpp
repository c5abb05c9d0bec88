/*
 * Gathers the modules' ProvideCalls functions behind one call, so that start-up code needs only
 * this entry point. Nothing is passed in and no result comes back to be checked. A further module
 * that fills slots needs both its include and its call here, or this function leaves its slots
 * alone.
 */
#include "game/gamebeg/calls.h"

#include "game/ai/ai.h"
#include "game/alienres/alienres.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/gamebeg/gamebeg.h"
#include "game/generic/script.h"
#include "game/lobby/lobby.h"
#include "game/misc/fx.h"
#include "game/modify/command.h"
#include "game/object/object.h"
#include "game/qjnet/qjnet.h"
#include "game/route/jobs.h"
#include "game/sats/sats.h"
#include "game/screen/panel.h"
#include "game/select/side.h"
#include "game/sgselect/missionsave.h"
#include "game/weapon/weapon.h"

void Game_ProvideCalls()
{
    GameBeg_ProvideCalls();
    Lobby_ProvideCalls();
    QjNet_ProvideCalls();
    Sats_ProvideCalls();
    AlienRes_ProvideCalls();
    Select_ProvideCalls();
    SgSelect_ProvideCalls();
    Cost_ProvideCalls();
    Modify_ProvideCalls();
    Generic_ProvideCalls();
    AI_ProvideCalls();
    Screen_ProvideCalls();
    Object_ProvideCalls();
    Route_ProvideCalls();
    Misc_ProvideCalls();
    Building_ProvideCalls();
    Weapon_ProvideCalls();
}
