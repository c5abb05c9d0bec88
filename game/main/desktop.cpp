#include "game/main/desktop.h"

#include "game/main/mission.h"

int32_t BackScreen = -1;
DesktopModesRecord DesktopModes;

int32_t Desktop_Idle()
{
    const MissionModesRecord& m = MissionModes;
    const bool busy = DesktopModes.MouseLeftPressed || m.BuildingMode || m.RepairMode || m.SellMode ||
                      m.UnitPlacementMode || m.QuitMode || m.InformationMode || m.MouseOnControlPanel ||
                      DesktopModes.MouseOnAlienControlPanel || m.DialogPending;
    return busy ? 0 : 1;
}
