#pragma once
// The program's own options (--help, --version, --headless, --data, --digest), read before the
// game's command line, which keeps the original slash switches.

#include <span>
#include <string>

struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string dataFolder;    // empty: the current folder
    std::string digestLog;     // empty: no per-frame digest log
    std::string commandLine;   // the rest, blank-separated, for the game's own switches
    std::string error;         // set when an option is refused
};

// Reads the arguments after the program name.
ProgramOptions Shell_ReadOptions(std::span<const char* const> args);
// What the program does, its options and switches and where it reads its data.
std::string Shell_HelpText(const char* program);
std::string Shell_VersionText();
