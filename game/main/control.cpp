#include "game/main/control.h"

#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "game/shared/game.h"
#include "game/main/bind.h"
#include "game/main/desktop.h"
#include "game/main/desktopalien.h"
#include "game/main/frame.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/main/modes.h"
#include "game/main/view.h"
#include "game/misc/fx.h"
#include "game/modify/command.h"
#include "game/object/object.h"
#include "game/object/select.h"
#include "game/weapon/weapon.h"

namespace {

constexpr int32_t kLaserType = 7;
constexpr int32_t kNoOwner = 65000;   // an effect no owner's removal ends

// End: the manually driven unit the view follows goes back to its own devices.
void ReleaseFollowedUnit()
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_MANUAL) == 0 || o.Key != TrackKey ||
            (Game.PlayerNo != -1 && o.PlayerNo != Game.PlayerNo))
            continue;
        Object_ReleaseManual(r);
        o.Speed = 0;
    }
}

// The laser satellite's beam: two chances in seven a frame while it is warm and held.
void FireLaser()
{
    const MissionModesRecord& m = MissionModes;
    if (m.SatSweepActive == 0 || MouseButtons != 1 || Game.Side != 1 || m.LaserWarm != 2)
        return;
    if (Maths_Random() % 7 <= 4)
        return;
    const int32_t z = m.SweepZ + (180 << ViewState.frameZoom);
    Fx_Create(kLaserType, kNoOwner, m.SweepX, 16, z, 0, 0, 0, 0);
    // The satellite is no object: the shot has no owner key, so no unit of player 0
    // or 1 is taken for its firer.
    Weapon_Fire(kLaserType, -1, m.SweepX, 0, z, 0, 0, 0, 0);
}

}  // namespace

void Control_FrameInput()
{
    if (Game.NetworkOn != 0 && (LeaveRequest & 1) != 0) {
        Object_RemovePlayer(Game.PlayerNo);
        return;
    }
    ShowCommand(LastCommand);
    if (Mouse_GetKey(KeyBindings[BIND_REPEAT_COMMAND]) && MissionLatches.repeat == 0) {
        Command_Execute(LastCommand);
        MissionLatches.repeat = 1;
    }
    if (Mouse_GetKey(MKEY_END))
        ReleaseFollowedUnit();
    FireLaser();
    if (DesktopSide == 2)
        AlienPanel_Input(ViewState.pointerViewX, ViewState.pointerViewY, ViewState.zoom);
    MissionModesRecord& m = MissionModes;
    if (m.RepairMode)
        Desktop_RepairMode(0);
    if (m.SellMode)
        Desktop_SellMode(0);
    const bool onPanel = ViewState.pointerViewY + 64 > m.StripY && DesktopModes.BandBoxDrag == 0 && DesktopSide == 1;
    if (onPanel || m.PanelHold != 0) {
        HumanPanel_Input(ViewState.pointerViewX, ViewState.pointerViewY, MouseButtons, ViewState.zoom);
        return;
    }
    if (MouseButtons == 0)
        m.PanelHold = 0;
    if (m.PanelHold == 0)
        m.MouseOnControlPanel = 0;
    if (MouseButtons == 4)
        m.MenuItem = 0;
    if (MouseButtons == 0)
        m.SliderPress = 0;
    m.HumanPanelHover = 0;
}
