#pragma once
// The seven archive libraries: where the shell looks for them, in which order they
// join the file layer's search list, and how a library that will not open is reported.

#include <array>
#include <cstdint>
#include <string>

#include "engine/file/file.h"
#include "engine/yrl/yrl.h"

constexpr int kShellLibraries = 7;
// In search order: later file opens search the libraries in this order.
inline constexpr std::array<const char*, kShellLibraries> LibraryNames = {
    "LANG.WAD", "QJ_DATA.WAD", "QJ_TEXT.WAD", "DEV.WAD", "FLIC01.WAD", "FLIC02.WAD", "FLIC03.WAD"};
// Null while a library is not open.
extern std::array<YRL_Library*, kShellLibraries> LibraryHandles;

// Opens every library that is not open yet, writing the library log "qjlib.rec": first
// in the folder of the command line's library-folder switch, then in the game folder,
// else on the CD.
void Shell_OpenLibraries();
void Shell_CloseLibraries();
// 1 when all seven are open.
int32_t Shell_LibrariesOpen();
// The names of the libraries not open, comma separated; empty when all are.
std::string Shell_LibrariesNotOpen();
// 1 and the folder when an argument is '-', '/' or '\' followed by "w:" (either case).
int32_t Shell_FindWadSwitch(std::string& folder);
// Collapses every run of backslashes to one, in place.
void Shell_CleanPath(char* path);

// What a library that will not open leads to.
enum class LibFailure { Skip, Fatal, FatalDos };
// Missing files (-3, -4) are skipped unless the system ran out of file handles.
LibFailure Shell_LibFailureKind(int32_t code, int32_t dosError);
// Reports the library at path that will not open into the log (may be null); fatal
// unless Shell_LibFailureKind says skip.
void Shell_LibFatal(const char* path, YRL_File* log);

const char* Shell_LibErrorText(int32_t code);
// The text of an error number of the table below (0 .. 12).
const char* DosErrorNumToString(int32_t code);
// This system's error number (errno) as the numbers of that table; other numbers
// come back negated, which no text names.
int32_t Shell_DosErrorNumber(int32_t hostError);
