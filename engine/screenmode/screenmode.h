#pragma once
// The screen-mode table: the game names its screens by VESA mode numbers; this
// module keeps the table of those modes, marks the ones the display offers for
// full screen and turns a mode number into the shell's game screen.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/window.h"

struct VesaModeEntry {
    int32_t mode = -1;
    int32_t bits = 0;
    int32_t width = 0, height = 0;
    int32_t pitch = 0;
    int32_t offered = 0;   // the display has a full-screen mode of this size and depth
};

constexpr int kVesaModeRows = 31;

struct ScreenModeRecord {
    int32_t mode = 0;
    uintptr_t surface = 0;   // never set
    int32_t width = 0, height = 0;
    int32_t pitch = 0;
    int32_t bits = 0;
    int32_t offered = 0;
};

// 31 rows and the end mark (mode -1).
extern std::array<VesaModeEntry, kVesaModeRows + 1> VesaModeTable;
extern int32_t VesaTableBuilt;
extern ScreenModeRecord ScreenMode;
// 1 while 320 x 240 pictures are shown doubled on a 640 x 480 screen.
extern std::atomic<int32_t> PortalDoubling;

int32_t Vesa_BuildModeTable();
int32_t Vesa_IsModeListed(int32_t mode);
int32_t Vesa_SetMode(int32_t mode);
int32_t Vesa_SetBank(int32_t bank);
// Sets the row's offered flag from the display's full-screen modes.
void Vesa_ProbeMode(int32_t row);
// Called by the probe for each display mode matching the row: marks it offered;
// 1 to go on.
int32_t Vesa_EnumModeCallback(const platform::DisplayMode& mode, VesaModeEntry* entry);
void Vesa_BuildPalette332();
// The row of a mode number, or -1.
int32_t Vesa_FindRow(int32_t mode);

// Set-up entry points of the start-up banner.
int32_t Setup_Init(int32_t value);
void Setup_Close();
int32_t Setup_SetVideoMode(int32_t mode, int32_t flag);
int32_t Setup_SetTextMode(int32_t value);
int32_t Setup_GetDosExtender();
int32_t Setup_TestExtender();
// Video-port routines of the DOS build; nothing calls them and there are no ports.
void Setup_SetBorderColour(int32_t colour);
void Setup_WaitRetraceEnd();
void Setup_WaitRetrace();
