#include "game/shared/startstate.h"

#include <algorithm>

ShellStartResults ShellStart;
QuickStartRecord QuickStart;
ShellArgsRecord ShellArgs;
int32_t MissionLimit = 30;

int32_t Series_MissionCount(int32_t difficulty, int32_t gameMode, bool network)
{
    const int32_t count = network ? 26 : MissionLimit;
    // An easy series of single missions is 15 long at most, or shorter when the set is.
    return difficulty == 1 && gameMode == 0 ? std::min(count, 15) : count;
}
