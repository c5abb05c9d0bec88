#include "platform/sdl/xhandlers.h"

#include <atomic>
#include <cstdio>

// Before Xlib: its macros (None, Status) would rename the platform's own names.
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

std::atomic<unsigned long> gameWindow{0};

int ConnectionLost(Display*)
{
    DisplayLost("the X server's connection was lost");
    return 0;
}

// A request the server refused: the game's window destroyed by another client (a
// BadWindow or BadDrawable on it) is the one met in play. The same on any other window
// is said and let go: the request did nothing, and nothing of the game's went with it.
// Any other failure is as fatal as Xlib makes it.
int RequestFailed(Display*, XErrorEvent* e)
{
    char why[160];
    switch (XRefusalOf(e->error_code, e->resourceid, gameWindow.load())) {
    case XRefusal::GameWindowGone:
        std::snprintf(why, sizeof why, "the window 0x%lx was destroyed from outside", e->resourceid);
        break;
    case XRefusal::NotTheGamesWindow:
        std::fprintf(stderr,
                     "An X request on the window 0x%lx, not the game's, failed (error %u, request %u.%u); going on.\n",
                     e->resourceid, e->error_code, e->request_code, e->minor_code);
        std::fflush(stderr);
        return 0;
    case XRefusal::Fatal:
        std::snprintf(why, sizeof why, "an X request failed: error %u, request %u.%u", e->error_code,
                      e->request_code, e->minor_code);
        break;
    }
    DisplayLost(why);
    return 0;
}

}  // namespace

void InstallXHandlers()
{
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestFailed);
}

void SetGameXWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool x11 = window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
    gameWindow = x11 ? static_cast<unsigned long>(info.info.x11.window) : 0UL;
}

XRefusal XRefusalOf(uint8_t errorCode, unsigned long resource, unsigned long game)
{
    if (errorCode != BadWindow && errorCode != BadDrawable)
        return XRefusal::Fatal;
    return game != 0 && resource == game ? XRefusal::GameWindowGone : XRefusal::NotTheGamesWindow;
}

}  // namespace platform
