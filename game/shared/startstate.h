#pragma once
// What the shell's start-up found and the command line's quick start: read by the
// front end, the mission and the sound.

#include <array>
#include <cstdint>

// What the start-up kept for the banner page and the mouse check.
struct ShellStartResults {
    int32_t net = 0;
    int64_t physicalFree = 0;
    uint8_t* workspace = nullptr;
    int32_t keys = 0;
    int32_t mouse = 0;   // -1: no mouse
    int32_t sound = 0;
    int32_t dosExtender = 0;
};
extern ShellStartResults ShellStart;

// The quick start of the command line; the game flow advances the state.
enum : int32_t { QUICKSTART_NONE = 0, QUICKSTART_REQUESTED = 1, QUICKSTART_USED = 2 };
struct QuickStartRecord {
    int32_t state = QUICKSTART_NONE;
    int32_t side = 0;   // 0 human, 1 alien
    int32_t mission = 0;
};
extern QuickStartRecord QuickStart;

// desktop.txt QJ_LEVELS: the missions of a side the data set holds (30 unless it says).
extern int32_t MissionLimit;
// The missions of a series: 26 in a network game, else MissionLimit; a series of single
// missions on easy (difficulty 1, game mode 0) is 15 long at most.
int32_t Series_MissionCount(int32_t difficulty, int32_t gameMode, bool network);

// The command line split into words (the library-folder switch is read from it).
constexpr int kShellArgs = 16;
struct ShellArgsRecord {
    int32_t count = 0;
    std::array<char*, kShellArgs> args{};
};
extern ShellArgsRecord ShellArgs;
