// The program: picks the backend and enters the game. With a display it opens a
// real window; without one (or with --headless) it runs on the headless backend,
// starts the whole program, and closes it once the game has reached its loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "game/shell/shell.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
            continue;
        }
        if (!commandLine.empty())
            commandLine += ' ';
        commandLine += argv[i];
    }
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
    if (headless)
        platform::Install(platform::CreateHeadless(false));

    std::thread closer;
    if (headless) {
        closer = std::thread([] {
            while (!Shell_MainRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::puts("Tavrosk: started headless; closing.");
            platform::Get().GetWindow().PostQuit();
        });
    }
    // The argument vector points into this buffer for the whole run.
    static std::string buffer;
    buffer = commandLine;
    const int32_t code = WinMain(nullptr, nullptr, buffer.data(), 1);
    if (closer.joinable())
        closer.join();
    platform::Install(nullptr);
    return code;
}
