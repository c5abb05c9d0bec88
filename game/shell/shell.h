#pragma once
// The program's entry, the game thread's start-up and the engine's shutdown, and the
// shell between them: the folders and the path log, the command-line switches, the
// language, the developer keys of start-up and the banner pages.

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "game/shared/startstate.h"

// Entry 0 holds the current folder followed by "\SHELL.EXE".
constexpr int kShellProgramPathSize = PATH_MAX + 16;

extern int32_t MemorySize;

constexpr int32_t kShellMemoryDefault = 23068672;   // 22 MB
constexpr int32_t kShellMemorySmall = 14680064;     // 14 MB, with /M16

// ---- entry, start-up and shutdown
int32_t WinMain(void* instance, void* previous, char* commandLine, int32_t show);
// Splits the command line in place into ShellArgs.
void Shell_ParseCommandLine(char* commandLine);
int32_t Shell_MemorySize();
// The low-memory switch: '/', then 'M' in either case and a number that reads 16
// ("/M16", "/m16", "/M016"). The workspace size and MemorySwitch both follow it.
bool Shell_IsLowMemorySwitch(const char* argument);
void Shell_GameThread();
void Shell_Startup();
// Safe to call more than once (the window thread after the loop, the error handler's hook).
void Shell_Shutdown();
void Shell_Main();
const char* Debug_Trace(const char* text);
// Called with the name of each step of the start-up and the shutdown once it has run;
// null stops it.
void Shell_ObserveSteps(void (*observer)(const char* step));

// ---- folders
// The game folder that Shell_SetPaths takes (a path on this machine); null or empty
// for the current folder.
void Shell_SetGameFolder(const char* hostFolder);
// GamePath, WorkPath, DataPath, the CD drive and the path log. The game folder becomes
// the data folder every name resolves in; its folder "cd" stands for the game's disc
// (audio tracks and archive libraries).
void Shell_SetPaths();
inline constexpr char kShellCdFolder[] = "cd";
inline constexpr char kShellCdLetter = 'D';

// ---- switches, language, developer keys
void Shell_ReadSwitches();
// Empty when the command line asks for no quick start of a mission, or for one the data
// set holds (desktop.txt QJ_LEVELS); else why it is refused. Reads the switches; runs
// before the start-up and the window.
std::string Shell_QuickStartRefusal();
void Shell_ReadCountry();
// 1 for desktop.txt FILETRACK ON, else 0.
int32_t Shell_FileTrackOn();
// The start-up keys of desktop.txt: FlicPath (GAME_FLICPATH), MissionLimit (QJ_LEVELS);
// 1 when ORUK_TEXT_SCREEN asks for the banner pages.
int32_t Shell_ReadDesktopKeys();

// ---- the developer banner pages (the text console)
constexpr double kOrukVersion = 1.12;
void Shell_Banner();
// The VESA page from the given console row; the row after it.
int32_t Shell_VesaInfo(int32_t row);
void Shell_DebugSwitchesPage(int32_t row);
