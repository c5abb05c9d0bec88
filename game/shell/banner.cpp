// The developer banner pages: what start-up found, the screen modes and the debug
// switches, written into the text console and shown in its window until a key.
#include <cstdint>
#include <cstdio>

#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/winshell/winshell.h"
#include "game/shell/shell.h"

namespace {

// Text_ConsolePrint takes the attribute after the text, Text_ConsolePrintf before the format; keep
// the two orders apart when changing a call.
constexpr int32_t kTitle = 19;   // console attributes
constexpr int32_t kLine = 3;
constexpr int32_t kSecondColumn = 40;

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
// A build without NDEBUG prints a D after the version and ON beside each module of the switches
// page.
constexpr bool kDebugBuild = true;
#endif

const char* Installed(bool yes)
{
    return yes ? "Installed" : "Not-Installed";
}

void ClearConsole()
{
    for (int32_t row = 0; row < kConsoleRows; ++row)
        Text_ConsolePrint(0, row, "", kLine, 1);
}

}  // namespace

// Fills the text console from the top with a running row, then opens the window and blocks until a
// key. The start-up lines leave row at 13, so the Vesa part begins on row 14, and with 11 or more
// modes listed it returns 28, which puts the debug switches title on row 29.
void Shell_Banner()
{
    Setup_SetTextMode(Setup_SetVideoMode(3, 1));
    ClearConsole();
    Text_ConsolePrintf(0, 0, kTitle, 0, "ORUK V%f%s", kOrukVersion, kDebugBuild ? "D " : "");
    int32_t row = 2;
    Text_ConsolePrintf(0, row, kLine, 0, "Memory Start       : %lX",
                       static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ShellStart.workspace)));
    // Shares the row of the memory line at its left, so only this second call steps row on.
    Text_ConsolePrintf(kSecondColumn, row++, kLine, 0, "Compile Time: %s", __TIME__);
    Text_ConsolePrintf(0, row, kLine, 0, "Memory Available   : %lld", static_cast<long long>(ShellStart.physicalFree));
    Text_ConsolePrintf(kSecondColumn, row++, kLine, 0, "Compile Date: %s", __DATE__);
    Text_ConsolePrintf(0, row++, kLine, 0, "Memory Allocated   : %d", MemorySize);
    // Keyboard and mouse hold 0 for success, while sound and network below count as installed when
    // they are not 0.
    Text_ConsolePrintf(0, row++, kLine, 0, "Custom Keyboard    : %s", Installed(ShellStart.keys == 0));
    Text_ConsolePrintf(0, row++, kLine, 0, "Checking Mouse     : %s", Installed(ShellStart.mouse == 0));
    Text_ConsolePrintf(0, row++, kLine, 0, "Installing Digi    : %s", Installed(ShellStart.sound != 0));
    // No start-up result is looked at here, so the line reads Not-Installed in each run.
    Text_ConsolePrintf(0, row++, kLine, 0, "Installing Midi    : %s", Installed(false));
    Text_ConsolePrintf(0, row++, kLine, 0, "Installing Network : %s", Installed(ShellStart.net != 0));
    Text_ConsolePrintf(0, row++, kLine, 0, "Max Memory Handles : %d", kMemHandles);
    Text_ConsolePrintf(0, row++, kLine, 0, "Max Sprite Handles : %d", kSpriteListSize);
    const char* extender = ShellStart.dosExtender == 0   ? "DOS4GW"
                           : ShellStart.dosExtender == 1 ? "CAUSEWAY"
                                                         : "NOT-RECOGNISED";
    Text_ConsolePrintf(0, row++, kLine, 0, "Dos Extender       : %s", extender);
    row = Shell_VesaInfo(row + 1);
    Shell_DebugSwitchesPage(row + 1);

    // The text is complete before the window opens, and each row is then invalidated once.
    Win_ConsoleOpen(TextConsole.colour.data(), kConsoleColumns, kConsoleRows);
    for (int32_t r = 0; r < kConsoleRows; ++r)
        Win_ConsoleInvalidate(r, " ");
    Keys_SayWaiting("the start-up banner");
    Keys_WaitUsedUp();
    Win_ConsoleClose();
    // Tested after the page has closed, so the memory lines can be read before the error ends the
    // start-up.
    if (!ShellStart.workspace)
        Error_Handler("Oruk Cannot Continue As No Memory Has Been Allocated", 1, ERROR_PLACE("shell"));
}

// Writes the title, the version line, a blank row and the mode list from the given row on, and
// returns the first row below the list so that the caller can go on from there.
int32_t Shell_VesaInfo(int32_t row)
{
    constexpr int32_t kRowsPerColumn = 11;
    constexpr int32_t kColumnWidth = 20;
    Text_ConsolePrint(0, row++, "Vesa Information and Supported Modes", kTitle, 0);
    // There is no video BIOS to ask.
    Text_ConsolePrint(0, row++, "VESA Version: Not-Located", kLine, 0);
    ++row;
    int32_t listed = 0;
    for (const VesaModeEntry& e : VesaModeTable) {
        // Table entries outside 256 to 282 are left out; the list prints the numbers in
        // hexadecimal, so these limits appear as 100 and 11A.
        if (e.mode < 256 || e.mode > 282)
            continue;
        char name[32];
        if (e.bits > 0)
            std::snprintf(name, sizeof name, "%dx%dx%d", e.width, e.height, e.bits);
        else
            std::snprintf(name, sizeof name, "%dx%d text", e.width, e.height);
        // Fills downwards, then to the right: entry 10 goes to column 0, ten rows down, and entry
        // 11 to column 20, back on the first row.
        Text_ConsolePrintf((listed / kRowsPerColumn) * kColumnWidth, row + listed % kRowsPerColumn, kLine, 0,
                           "%X %s", static_cast<unsigned>(e.mode), name);
        ++listed;
    }
    // The first column is the longest, so the height is the number listed, up to 11.
    return row + (listed < kRowsPerColumn ? listed : kRowsPerColumn);
}

// Writes one line a module and wraps into a further column below the title. Starting at row 29,
// the modules begin on row 30; 17 of the 22 fill rows 30 to 46 and the other five go to column 30.
void Shell_DebugSwitchesPage(int32_t row)
{
    static constexpr const char* kModules[] = {"Shell", "VESA",    "Memory", "File", "BMP",  "PCX",     "Timer", "Mouse",
                                               "Maths", "Keys",    "Flic",   "Colour", "Deform", "Skew", "Sprites",
                                               "Text",  "Set-up",  "Portals", "Maps", "GUI",  "Effects", "Draw"};
    constexpr int32_t kLastRow = 46;
    constexpr int32_t kColumnWidth = 30;
    Text_ConsolePrint(0, row++, "Debug Switches", kTitle, 0);
    const int32_t first = row;
    int32_t column = 0;
    for (const char* module : kModules) {
        if (row > kLastRow) {
            row = first;
            column += kColumnWidth;
        }
        // Every module's debug facilities follow the build.
        Text_ConsolePrintf(column, row++, kLine, 0, "%s debug %s", module, kDebugBuild ? "ON" : "OFF");
    }
}
