#pragma once
// Xlib's handlers of a failed request and of a lost connection, set apart from the
// backend: Xlib's header defines macros (None, Bool, Status) that collide with
// ordinary names.

#include <cstdint>

struct SDL_Window;

namespace platform {

// Both end the program as a lost display does (DisplayLost): Xlib's own handlers end
// the process through exit(), whose exit handlers then tear down what the program's
// threads still use.
void InstallXHandlers();

// The window that shows the game (null: none any more): a request on its X window that
// meets no window is the window destroyed from outside. Nothing on another display.
void SetGameXWindow(SDL_Window* window);

// What a request the server refused means: the game's window gone, a window that is not
// the game's (another program's, which may go at any time: a drag's source, a paste's
// requestor) whose going costs the game nothing, or any other failure, which ends the
// program as Xlib would.
enum class XRefusal { GameWindowGone, NotTheGamesWindow, Fatal };
XRefusal XRefusalOf(uint8_t errorCode, unsigned long resource, unsigned long gameWindow);

}  // namespace platform
