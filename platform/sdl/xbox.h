#pragma once
// The program's own message box on an X display, apart from the backend for the same
// reason as the handlers (Xlib's macros). Its lines fit a 640-pixel screen with the
// reason first (boxlayout.h), it stands wholly on the screen, and it takes the keyboard:
// Return, Enter or Escape closes it as a click on OK does; a key already held when it
// shows does nothing until it is let go.

namespace platform {

// Shows the box and waits until it is closed: false when no X display or no font
// could be had (nothing was shown).
bool ShowXMessageBox(const char* caption, const char* text);

}  // namespace platform
