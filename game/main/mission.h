#pragma once
// State of the mission module that the set-up fills and the frame loop keeps: the
// desktop side, the portals cut from the desktop picture, the alien money gauge and
// the pointer of the frame. One instance, rewritten at every mission.

#include <array>
#include <cstdint>

#include "game/gamebeg/game.h"

constexpr int32_t kPrintBufferSize = 256;

extern int32_t DesktopSide;          // desktop shown to the local player: 1 human, 2 alien
extern int32_t StartCentreX;         // view centre the level object list starts with; -1 none
extern int32_t StartCentreZ;
extern int32_t hDesktop;             // 640 x 480 desktop picture while it is cut up; -1 none
extern int32_t hScreenAnimScreen;    // 192 x 480 side-panel strip; -1 none
extern PlayerInts MoneyGaugeScale;   // alien gauge pixels per unit of money, 16.16
extern int32_t MouseX, MouseY;       // pointer in screen pixels
extern int32_t MouseButtons;         // bit 0 left held, bit 2 right held
extern int32_t DebugShowCycle;       // page of the debug overlay, 0 off
extern std::array<char, kPrintBufferSize> PrintBuffer;   // shared text of the debug prints

// Sets the mission's result once: 1 won (with its sound), 2 lost (with its sound);
// anything else, or a result already set, changes nothing.
void Game_SetMissionResult(int32_t result);
