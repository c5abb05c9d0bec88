#include "game/main/control.h"

#include "game/gamebeg/game.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/main/desktop.h"
#include "game/object/object.h"

void Control_FrameInput()
{
    if (Game.NetworkOn != 0 && (LeaveRequest & 1) != 0) {
        Object_RemovePlayer(Game.PlayerNo);
        return;
    }
    MissionModesRecord& m = MissionModes;
    const bool onPanel = ViewState.pointerViewY + 64 > m.StripY && DesktopModes.BandBoxDrag == 0 && DesktopSide == 1;
    if (onPanel || m.PanelHold != 0)
        return;   // the human panel takes the pointer
    if (MouseButtons == 0)
        m.PanelHold = 0;
    if (m.PanelHold == 0)
        m.MouseOnControlPanel = 0;
    m.HumanPanelHover = 0;
}
