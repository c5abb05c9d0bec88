#include "game/qjnet/framesync.h"

#include "game/cost/buy.h"
#include "game/gamebeg/game.h"
#include "game/main/control.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/object/object.h"
#include "game/object/update.h"

int32_t MissionEnd = 0;

void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    Cost_BuyAtCursor(Game.PlayerNo);
    Mouse_MapInput(ViewState.pointerX, ViewState.pointerZ, MouseButtons, MouseRightClicks,
                   Game.NetworkOn ? Game.PlayerNo : -1);
    Control_FrameInput();
    Object_UpdateAll(-1, centreX, centreZ, 448, 448, zoom);
    Object_Compact(-1);
    if ((leaveFlags & 1) != 0)
        MissionEnd = 1;
}
