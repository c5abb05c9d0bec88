#pragma once
// What the desk loads when it starts and the globe views and the advisor draw with, and
// the steps the desk's files share; the research screen reaches the record and the
// steps it needs through game/shared.

#include <cstdint>

#include "game/shared/aliendeskart.h"
#include "game/shared/aliendesksteps.h"

// The pointer frame shown for pointer animation step 0..5 (frames 1 2 3 4 3 2).
int32_t AlienDesk_PointerFrame(int32_t step);
// Takes the buttons held now as already pressed, so only a new press acts.
void AlienDesk_SwallowPress();
