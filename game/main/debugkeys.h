#pragma once
// The developer keys of a mission in debug mode (Game.DebugMode), the statistics
// overlay and the two debug texts. Each function is one step of the mission frame and
// tests its own keys; lines go through DebugPagePrinter (Text_Print unless replaced).

#include <cstdint>
#include <string>

#include "game/shared/debugswitches.h"

// '\': DebugShowCycle steps 0..3. The frame calls it only when no zoom key was taken.
void Debug_CycleKey();
// Left Shift with F1 (overlay), Left Shift with F2 (debug texts 2, 3, none) or F10
// (no debug page), the first that applies: 1 when one did, so that the pause key is
// not tested in this frame.
int32_t Debug_FunctionKeys();
// Left Shift with Z: posts the next events.txt event.
void Debug_EventKey();
// O: DebugOCycle steps 0..2.
void Debug_OKey();
// K: 100 more money for the local player, up to 1000000; Left Shift with L: the debug
// menu on or off (on also clears the debug page).
void Debug_MoneyAndMenuKeys();
// Left Shift with Z asks for a command line and runs it; Left Shift with T flips the clouds (every frame it is held); the debug page of
// DebugPage and the object page; keypad Enter switches the editor; the inspector runs
// while Game.EditMode is set.
void Debug_ViewSteps();
// The statistics overlay while DebugOverlay is set.
void Debug_Overlay();
// Debug texts 2 and 3.
void Debug_Texts();
// Left Shift with C, B or N wins, with V or X loses.
void Debug_WinLoseKeys();
// "Level Saved" while F4 is held after saving.
void Debug_LevelSavedNote();
// Left Shift with F5..F8 reload a level object list, with F4 save one.
void Debug_OListKeys();

// The path of a level object list: "%s\olist.txt" in folder, or for n 1..3
// "%s\levels\lev_%02d\olist<n>.txt" under the data folder for level.
std::string Debug_OListPath(const char* folder, int32_t level, int32_t n);
