#include "game/shell/shell.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/system/errorbox.h"
#include "engine/timer/timer.h"
#include "engine/winshell/winshell.h"
#include "engine/yrl/yrl.h"
#include "platform/platform.h"
#include "platform/stop.h"

ShellArgsRecord ShellArgs;
ShellStartResults ShellStart;
int32_t MemorySize = 0;

namespace {

char programPath[256];
std::atomic<bool> shutdownDone{true};
std::atomic<bool> mainRunning{false};

}  // namespace

int32_t WinMain(void* instance, void* previous, char* commandLine, int32_t show)
{
    Shell_ParseCommandLine(commandLine);
    Win_SetProgram(Shell_GameThread, Shell_Shutdown);
    return Win_Main(instance, previous, commandLine, show);
}

void Shell_ParseCommandLine(char* commandLine)
{
    char cwd[255] = "";
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    // The directory is cut so that it and the name fit the 256 characters.
    std::snprintf(programPath, sizeof programPath, "%.245s\\SHELL.EXE", cwd);
    ShellArgs = ShellArgsRecord{};
    ShellArgs.args[0] = programPath;
    ShellArgs.count = 1;
    if (!commandLine || commandLine[0] == 0)
        return;
    ShellArgs.args[1] = commandLine;
    ShellArgs.count = 2;
    auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; };
    for (size_t i = 0; commandLine[i] != 0 && ShellArgs.count < kShellArgs; ++i) {
        if (!blank(commandLine[i]))
            continue;
        commandLine[i] = 0;
        size_t j = i + 1;
        while (blank(commandLine[j]))
            ++j;
        if (static_cast<unsigned char>(commandLine[j]) > 32)
            ShellArgs.args[static_cast<size_t>(ShellArgs.count++)] = commandLine + j;
        i = j - 1;
    }
}

int32_t Shell_MemorySize()
{
    int32_t size = kShellMemoryDefault;
    for (int32_t i = 0; i < ShellArgs.count; ++i) {
        const char* a = ShellArgs.args[static_cast<size_t>(i)];
        if (!a || a[0] != '/')
            continue;
        if (std::toupper(static_cast<unsigned char>(a[1])) == 'M' &&
            std::strtol(a + 2, nullptr, 10) == 16)
            size = kShellMemorySmall;
    }
    return size;
}

void Shell_Startup()
{
    shutdownDone = false;
    // Shell_SetPaths joins here with the shell's paths and the path log.
    Setup_Init(0);
    ShellStart.net = Net_Init();
    // The transport's time-out box ends the wait when the player holds Esc.
    Net_State().escapeHeld = [] { return KeyState[KEY_ESC].load() != 0 ? 1 : 0; };
    Net_State().timeoutBox = Net_DrawTimeoutBox;
    Setup_GetDosExtender();
    ShellStart.physicalFree = Mem_GetPhysicalFree();
    ErrorState.shutdownHook = Shell_Shutdown;
    MemorySize = Shell_MemorySize();
    ShellStart.workspace = Mem_Init(MemorySize);
    Error_InitTexts();
    ShellStart.keys = Keys_Install(1);
    Vesa_BuildModeTable();
    ShellStart.mouse = Mouse_ResetState();
    Mouse_FlagOn();
    Sprite_Init();
    // GUI_Init joins here with the interface toolkit.
    // The game folder is the current one until the shell's paths land.
    Sound_InitSystem(".\\hmiset.cfg");
    ShellStart.sound = Sound_OpenDigital(".\\");
    SoundStarted = ShellStart.sound;
}

void Shell_Shutdown()
{
    if (shutdownDone.exchange(true))
        return;
    // Every way out gives the desktop its cursor and screen saver back, the fatal
    // path (which arrives here through the error handler's hook) included.
    Win_RestoreDesktop();
    YRL_CloseLibrary(YRL_LISTED);
    Timer_Close();
    Sound_CloseDigital();
    Sound_CloseSystem();
    Net_Close();
    Mouse_FlagOff();
    Keys_Close();
    Mem_Close();
    Setup_Close();
}

void Shell_Main()
{
    // Shell_OpenLibraries, the developer configuration, the switches, the language
    // and Game_Begin join here with the shell and the game flow. Until then the game
    // thread shows the game's screen and runs until the window closes.
    Vesa_SetMode(273);
    Win_Invalidate();
    mainRunning = true;
    struct Leave {
        ~Leave() { mainRunning = false; }
    } leave;
    platform::Clock& clock = platform::Get().GetClock();
    while (!platform::GameStopRequested())
        clock.WaitUntil(std::numeric_limits<uint64_t>::max(), platform::GameStopFlag());
    platform::CheckGameStop();
}

bool Shell_MainRunning()
{
    return mainRunning;
}

void Shell_GameThread()
{
    Shell_Startup();
    Shell_Main();
    Win_SendMessage(WM_CLOSE, 0, 0);
}

const char* Debug_Trace(const char* text)
{
    return text;
}
