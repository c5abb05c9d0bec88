#pragma once
// The boxes drawn over the game screen: the red error box of the error handler, the
// variable watch and the network time-out box. They live here, above text, portals
// and keys, so that the error and network modules need none of them.

#include <cstdint>

#include "engine/error/error.h"

// The red box in the watch portal: shows the report, waits for a key and returns the
// scan code taken (0 when that key was already released). -1 when it cannot be
// drawn: no screen mode, no watch portal or no built-in font. Installed as
// ErrorState.screenBox when the watch portal is made.
int32_t Error_ScreenBox(const ErrorReport& report);

// A variable watch: while reporting is on and W is held, shows the value with its
// name and place in the watch portal and waits for a key. Returns the value.
int32_t Error_Watch(int32_t value, const char* name, const char* module, int32_t line);

// The network transport's time-out box, drawn centred on the screen (the
// transport's timeoutBox hook).
void Net_DrawTimeoutBox(const char* const lines[3]);
