#include "game/shared/panelretract.h"

#include "game/shared/desktopstate.h"

namespace {

constexpr size_t kBuildPageFlag = 5;   // the alien panel's building page, page 6

}  // namespace

void AlienPanel_Retract()
{
    DesktopModes.AlienSlideState = 1;
    DesktopModes.AlienPageFlags[kBuildPageFlag] = 0;
    MissionModes.BuildingMode = MissionModes.UnitPlacementMode = 0;
}
