// The program: reads its own options, picks the backend and enters the game. With a
// display it opens a real window; without one (or with --headless) it runs on the
// headless backend. It ends when the game does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "game/ai/units.h"
#include "game/lobby/lobby.h"
#include "game/main/digest.h"
#include "game/shared/config.h"
#include "game/shell/options.h"
#include "game/shell/shell.h"
#include "platform/platform.h"

namespace {

const char* programName = "tavrosk";

// Headless, nobody sees a screen or answers it: without a recording to play (desktop.txt's
// PLAY line) the run would wait for ever at the first screen. Looked at once the start-up
// can read the data folder.
void EndWhenNothingToPlay(const char* step)
{
    if (std::strcmp(step, "Sound_OpenDigital") != 0)
        return;
    bool play = false;
    Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine& line) {
        play = line.key == "PLAY" && !line.value.empty();
        return !play;
    });
    if (play)
        return;
    std::fprintf(stderr,
                 "%s: no window can be shown (no display, or --headless) and desktop.txt names no recording to "
                 "play (a line PLAY file.rec): there is nothing to do without a player\n",
                 programName);
    platform::ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv)
{
    const ProgramOptions options =
        Shell_ReadOptions(std::span<const char* const>(argv + 1, argc > 1 ? static_cast<size_t>(argc - 1) : 0));
    const char* program = argc > 0 && argv[0] ? argv[0] : "tavrosk";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, options.error.c_str(),
                     program);
        return 2;
    }
    if (options.help) {
        std::fputs(Shell_HelpText(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(Shell_VersionText().c_str(), stdout);
        return 0;
    }

    if (!options.digestLog.empty() && !Digest_OpenLog(options.digestLog.c_str())) {
        std::fprintf(stderr, "%s: cannot write the digest log %s\n", program, options.digestLog.c_str());
        return 2;
    }

    LobbyAddresses.ask = options.join;
    if (!options.listen.empty())
        LobbyAddresses.listen = options.listen;

    bool headless = options.headless ||
                    (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
#if TAVROSK_HAVE_SDL
    if (!headless) {
        if (auto sdl = platform::CreateSdl())
            platform::Install(std::move(sdl));
        else
            headless = true;
    }
#else
    headless = true;
#endif
    if (headless) {
        platform::Install(platform::CreateHeadless(false));
        programName = program;
        Shell_ObserveSteps(EndWhenNothingToPlay);
    }

    Unit_BindTypeProcs();
    Shell_SetGameFolder(options.dataFolder.c_str());
    // The argument vector points into this buffer for the whole run.
    static std::string buffer;
    buffer = options.commandLine;
    const int32_t code = WinMain(nullptr, nullptr, buffer.data(), 1);
    platform::Install(nullptr);
    return code;
}
