#pragma once
// The program's own options (--help, --version, --headless, --data, --digest, --join,
// --listen, --input), read before the
// game's command line, which keeps the original slash switches.

#include <span>
#include <string>
#include <vector>

struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string dataFolder;    // empty: the current folder
    std::string digestLog;     // empty: no per-frame digest log
    std::vector<std::string> join;   // addresses the network lobby asks for games
    std::string inputRoute;    // headless: a route of scripted input to play; empty: none
    std::string listen;        // where a network game created here listens; empty: the default
    std::string commandLine;   // the rest, blank-separated, for the game's own switches
    std::string error;         // set when an option is refused
};

// Reads the arguments after the program name.
ProgramOptions Shell_ReadOptions(std::span<const char* const> args);
// What the program does, its options and switches and where it reads its data.
std::string Shell_HelpText(const char* program);
std::string Shell_VersionText();
