#include "platform/sdl/xhandlers.h"

#include <cstdio>

// Before Xlib: its macros (None, Status) would rename the platform's own names.
#include "platform/platform.h"

#include <X11/Xlib.h>

namespace platform {

namespace {

int ConnectionLost(Display*)
{
    DisplayLost("the X server's connection was lost");
    return 0;
}

// A request the server refused: the window destroyed by another client (a BadWindow
// or BadDrawable on it) is the one met in play; any other is as fatal as Xlib makes it.
int RequestFailed(Display*, XErrorEvent* e)
{
    char why[160];
    if (e->error_code == BadWindow || e->error_code == BadDrawable)
        std::snprintf(why, sizeof why, "the window 0x%lx was destroyed from outside", e->resourceid);
    else
        std::snprintf(why, sizeof why, "an X request failed: error %u, request %u.%u", e->error_code,
                      e->request_code, e->minor_code);
    DisplayLost(why);
    return 0;
}

}  // namespace

void InstallXHandlers()
{
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestFailed);
}

}  // namespace platform
