#include "game/shell/shell.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/interface/gui.h"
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
#include "game/shared/game.h"
#include "game/shared/gameflow.h"
#include "game/shared/libraries.h"
#include "game/shared/ownfiles.h"

int32_t MemorySize = 0;

namespace {

constexpr const char* kModule = "shell";

char programPath[kShellProgramPathSize];
std::atomic<bool> shutdownDone{true};
void (*stepObserver)(const char*) = nullptr;

void Step(const char* name)
{
    if (stepObserver)
        stepObserver(name);
}

// The mouse check's text in the player's language.
constexpr const char* kNoMouse[5] = {
    "No Mouse Driver Installed !!!",
    "Aucun pilote de souris n'est installe / Essayez a nouveau !!",
    "Kein Maustreiber gerfunden / Bitte erneut starten !!!",
    "No hay controlador de raton installado !!!",
    "Il driver del mouse non e anstallato !!!",
};

}  // namespace

int32_t WinMain(void* instance, void* previous, char* commandLine, int32_t show)
{
    Shell_ParseCommandLine(commandLine);
    // A quick start of a mission the data set does not hold could only end in staging's
    // fatal box: it is refused before the window opens.
    if (const std::string refusal = Shell_QuickStartRefusal(); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 2;
    }
    Win_SetProgram(Shell_GameThread, Shell_Shutdown);
    return Win_Main(instance, previous, commandLine, show);
}

void Shell_ParseCommandLine(char* commandLine)
{
    // The buffer holds the longest folder this system gives, and the name after it.
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder)) {
        const std::string text = std::string("Cannot read the current folder: ") + std::strerror(errno);
        Error_Handler(text.c_str(), 1, ERROR_PLACE(kModule));
        folder[0] = 0;
    }
    std::snprintf(programPath, sizeof programPath, "%s\\SHELL.EXE", folder);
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
    for (int32_t i = 0; i < ShellArgs.count && i < kShellArgs; ++i)
        if (Shell_IsLowMemorySwitch(ShellArgs.args[static_cast<size_t>(i)]))
            size = kShellMemorySmall;
    return size;
}

void Shell_ObserveSteps(void (*observer)(const char* step))
{
    stepObserver = observer;
}

void Shell_Startup()
{
    shutdownDone = false;
    Shell_SetPaths();
    // A whole write (a save among them) whose program was killed left its fresh file,
    // and a save killed between its steps its staged files.
    Game_RemoveLeftFiles();
    Step("Shell_SetPaths");
    Setup_Init(0);
    Step("Setup_Init");
    ShellStart.net = Net_Init();
    // The transport's time-out box ends the wait when the player holds Esc.
    Net_State().escapeHeld = [] { return KeyState[KEY_ESC].load() != 0 ? 1 : 0; };
    Net_State().timeoutBox = Net_DrawTimeoutBox;
    Step("Net_Init");
    ShellStart.dosExtender = Setup_GetDosExtender();
    Step("Setup_GetDosExtender");
    ShellStart.physicalFree = Mem_GetPhysicalFree();
    Step("Mem_GetPhysicalFree");
    // From here on every fatal error shuts the engine down first.
    ErrorState.shutdownHook = Shell_Shutdown;
    Step("shutdown hook");
    MemorySize = Shell_MemorySize();
    ShellStart.workspace = Mem_Init(MemorySize);
    Step("Mem_Init");
    Error_InitTexts();
    Step("Error_InitTexts");
    ShellStart.keys = Keys_Install(1);
    Step("Keys_Install");
    Vesa_BuildModeTable();
    Step("Vesa_BuildModeTable");
    ShellStart.mouse = Mouse_ResetState();
    Mouse_FlagOn();
    Step("Mouse_ResetState");
    Sprite_Init();
    GUI_Init();
    Step("Sprite_Init");
    Sound_InitSystem(".\\hmiset.cfg");
    const std::string driver = std::string(Game.GamePath) + "\\";
    ShellStart.sound = Sound_OpenDigital(driver.c_str());
    SoundStarted = ShellStart.sound;
    Step("Sound_OpenDigital");
}

void Shell_Shutdown()
{
    if (shutdownDone.exchange(true))
        return;
    // Every way out gives the desktop its cursor and screen saver back, the fatal
    // path (which arrives here through the error handler's hook) included.
    Win_RestoreDesktop();
    Shell_CloseLibraries();
    Step("YRL_CloseLibrary");
    Timer_Close();
    Step("Timer_Close");
    Sound_CloseDigital();
    Step("Sound_CloseDigital");
    Sound_CloseSystem();
    Step("Sound_CloseSystem");
    Net_Close();
    Step("Net_Close");
    Mouse_FlagOff();
    Step("Mouse_FlagOff");
    Keys_Close();
    Step("Keys_Close");
    Mem_Close();
    Step("Mem_Close");
    Setup_Close();
    Step("Setup_Close");
}

void Shell_Main()
{
    Shell_OpenLibraries();
    Shell_ReadCountry();
    if (ShellStart.mouse == -1)
        Error_Handler(kNoMouse[Game.Language < 5 ? Game.Language : 0], 1, ERROR_PLACE(kModule));
    if (Shell_FileTrackOn())
        File_StartTrack("filesopn.txt");
    const int32_t banner = Shell_ReadDesktopKeys();
    Shell_ReadSwitches();
    if (banner)
        Shell_Banner();
    Game_Begin();
    if (Shell_FileTrackOn())
        File_StopTrack();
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
