/*
 * Holds the debug switches, all starting at 0, and the silent text hook.
 */
#include "game/shared/debugswitches.h"

int32_t DebugOCycle = 0;
int32_t DebugFunction = 0;
int32_t EventCycle = 0;

int32_t Debug_Printf(int32_t, int32_t, const char*, ...) { return 0; }
