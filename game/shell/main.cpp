// The program as far as it is built: it starts the engine services that exist,
// opens the window on the chosen backend until it is closed, and stops.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/error/error.h"
#include "engine/memory/memory.h"
#include "engine/system/system.h"
#include "engine/timer/timer.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
#if TAVROSK_HAVE_SDL
    if (!headless) {
        if (auto sdl = platform::CreateSdl())
            platform::Install(std::move(sdl));
        else
            headless = true;
    }
#endif
    if (headless)
        platform::Install(platform::CreateHeadless(false));

    Mem_Init(0x1600000);
    Error_InitTexts();
    Timer_Open();
    System_Init(0);
    std::printf("Tavrosk: engine core started on the %.*s backend (memory workspace, error handler, timer).\n"
                "The game itself is not built yet.\n",
                static_cast<int>(platform::Get().Name().size()), platform::Get().Name().data());

    platform::Window& window = platform::Get().GetWindow();
    if (!headless && window.Open("Tavrosk", 640, 480)) {
        std::puts("Close the window to quit.");
        platform::Event e;
        for (;;) {
            if (window.WaitEvent(e, 100) && e.type == platform::EventType::Quit)
                break;
        }
        window.Close();
    }

    System_Close(0);
    Timer_Close();
    Mem_Close();
    platform::Install(nullptr);
    return 0;
}
