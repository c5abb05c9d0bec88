#pragma once
// Developer services: the debug log file, a file test, the print of the object page
// and a reset of the engine's tables.

#include <cstdint>

#include "game/shared/missingdata.h"

constexpr int32_t kDebugLineStep = 10;   // line spacing of the debug page in pixels

// Key of the unit the object page shows; -1 none. Kept across missions.
extern int32_t InspectKey;
// Print position of the debug page.
extern int32_t DebugPageX, DebugPageY;

// Appends the text unchanged (no line end added) to "DEBUG.TXT" in the current folder;
// LogNew starts the file anew. Nothing is written when the file cannot be opened.
void Debug_Log(const char* text);
void Debug_LogNew(const char* text);

// Does nothing; 0.
int32_t Misc_Stub(int32_t unused);

// Formats into the mission's print buffer, moves the page down a line and prints the
// line there through DebugPagePrinter.
void Debug_PagePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the page's lines go: Text_Print into the current portal unless replaced.
extern void (*DebugPagePrinter)(int32_t x, int32_t y, const char* text);

// While the editor runs or the debug overlay shows page 1: every field of the unit
// InspectKey names, with its route. The unit's row, or -1 ("Object is DEAD" when
// the key names no live unit).
int32_t Debug_ObjectPage(int32_t unused);

// Marks every sprite-list entry, portal and memory handle free and sets the
// workspace's allocation back to its start, without freeing anything.
void Misc_ResetTables();
