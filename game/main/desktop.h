#pragma once
// The desktop steps the mission frame runs; the desktop's state is in desktopstate.h.

#include <array>
#include <cstdint>

#include "game/shared/desktopstate.h"

// Desktop steps the mission frame runs itself, in frame order:
// M opens the alien panel at its first page; the right button ends MouseBuilding.
void Desktop_AlienPanelKey();
// '[' and ']' change the close-up zoom.
void Desktop_CloseUpKeys();
// The human button strip rises and falls, the alien panel slides.
void Desktop_StripAndSlide();
// While the alien panel is out, a left press does not reach the map.
void Desktop_AlienClickBlock();
// The maker's logo over the desktop, when LOGO ON loaded it.
void Desktop_DrawLogo();
// The right button ends a target mode; without one the target countdown runs out; with
// no button held the used-press flags clear.
void Desktop_EndOfFrameFlags();

// The clock strip, the two button strips and BackScreen; BackScreen is selected after.
// A BackScreen that cannot be made is fatal.
void Desktop_CreatePortals();
// The two portals that keep the background under the pointer.
void Desktop_InitPointerView();
// One frame of the mission clock: a second every six frames, up to 99:59:59, then 0.
void MissionClock_Tick();
