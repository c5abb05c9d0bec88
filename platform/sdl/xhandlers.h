#pragma once
// Xlib's handlers of a failed request and of a lost connection, set apart from the
// backend: Xlib's header defines macros (None, Bool, Status) that collide with
// ordinary names.

namespace platform {

// Both end the program as a lost display does (DisplayLost): Xlib's own handlers end
// the process through exit(), whose exit handlers then tear down what the program's
// threads still use.
void InstallXHandlers();

}  // namespace platform
