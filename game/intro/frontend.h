#pragma once
// The two services of the front end that the game flow calls between screens; the
// state the flow shares with the menus is in frontstate.h.

#include <cstdint>

#include "game/shared/frontstate.h"

// Closes the archive libraries, restarts the engine, reopens the libraries and takes
// the error handler's switches again.
void Intro_Reinit();
// The DESKTOP key of desktop.txt: 2 ALIEN, 1 any other word, -1 without the key.
int32_t Player_Retrieve();
