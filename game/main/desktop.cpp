#include "game/main/desktop.h"

int32_t BackScreen = -1;
DesktopModesRecord DesktopModes;
