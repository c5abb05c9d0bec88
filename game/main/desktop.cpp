#include "game/main/desktop.h"

#include "engine/colour/colour.h"
#include "engine/error/error.h"
#include "engine/file/image.h"
#include "engine/portals/portals.h"
#include "game/gamebeg/game.h"
#include "game/main/mission.h"

int32_t BackScreen = -1;
int32_t ClockPortal = -1;
std::array<int32_t, 2> ButtonStrip = {-1, -1};
std::array<int32_t, 2> PointerSave = {-1, -1};
DesktopModesRecord DesktopModes;

namespace {

int32_t Whole(int32_t width, int32_t height) { return Portal_Create(width, height, width, height, 0, 0, 2, 1); }

}  // namespace

void Desktop_CreatePortals()
{
    ClockPortal = Whole(109, 18);
    if (Portal_Select(ClockPortal) >= 0)
        Portal_Clear(Col_RGBTo565(0, 0, 255));
    for (int32_t& strip : ButtonStrip)
        strip = Whole(448, 32);
    if (ButtonStrip[0] >= 0)
        PCX_LoadPortal("desktop\\human\\panel1\\buttbank.pcx", ButtonStrip[0]);
    BackScreen = Portal_Create(512, 584, 448, 448, 64, 64, 2, 1);
    if (BackScreen < 0) {
        Error_Handler("Failed to create BackScreen Portal", 1, ERROR_PLACE("main.c"));
        return;
    }
    Portal_Select(BackScreen);
}

void Desktop_InitPointerView()
{
    for (int32_t& save : PointerSave)
        save = Whole(64, 64);
}

void MissionClock_Tick()
{
    auto& [seconds, minutes, hours] = MissionClock;
    if (Game.FrameCount % 6 == 0)
        ++seconds;
    if (seconds >= 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes = 0;
        ++hours;
    }
    if (hours >= 100)
        seconds = minutes = hours = 0;
}

int32_t Desktop_Idle()
{
    const MissionModesRecord& m = MissionModes;
    const bool busy = DesktopModes.MouseLeftPressed || m.BuildingMode || m.RepairMode || m.SellMode ||
                      m.UnitPlacementMode || m.QuitMode || m.InformationMode || m.MouseOnControlPanel ||
                      DesktopModes.MouseOnAlienControlPanel || m.DialogPending;
    return busy ? 0 : 1;
}
