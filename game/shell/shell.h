#pragma once
// The program's entry, the game thread's start-up and the engine's shutdown.

#include <array>
#include <cstdint>

constexpr int kShellArgs = 16;

struct ShellArgsRecord {
    int32_t count = 0;
    std::array<char*, kShellArgs> args{};
};
extern ShellArgsRecord ShellArgs;

// What the start-up kept for the banner page and the mouse check.
struct ShellStartResults {
    int32_t net = 0;
    int64_t physicalFree = 0;
    uint8_t* workspace = nullptr;
    int32_t keys = 0;
    int32_t mouse = 0;
    int32_t sound = 0;
};
extern ShellStartResults ShellStart;
extern int32_t MemorySize;

constexpr int32_t kShellMemoryDefault = 23068672;   // 22 MB
constexpr int32_t kShellMemorySmall = 14680064;     // 14 MB, with /M16

int32_t WinMain(void* instance, void* previous, char* commandLine, int32_t show);
// Splits the command line in place into ShellArgs.
void Shell_ParseCommandLine(char* commandLine);
int32_t Shell_MemorySize();
void Shell_GameThread();
void Shell_Startup();
// Safe to call more than once (the window thread after the loop, the error handler's hook).
void Shell_Shutdown();
void Shell_Main();
// True while Shell_Main runs its loop.
bool Shell_MainRunning();
const char* Debug_Trace(const char* text);
