/*
 * Holds the six cell values that the object debug page shows.
 */
#include "game/route/routedebug.h"

std::array<int32_t, 6> RouteDebugCells{};
