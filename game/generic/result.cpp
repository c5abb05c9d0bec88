/*
 * Latches the mission result: the first 1 or 2 plays its sound and is kept, and later calls are
 * ignored while it is non-zero.
 */
#include "game/shared/missionresult.h"

#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"

void Game_SetMissionResult(int32_t result)
{
    if (Game.MissionResult != 0 || (result != 1 && result != 2))
        return;
    GameSound_Play(0, result == 1 ? 101 : 102);
    Game.MissionResult = static_cast<uint8_t>(result);
}
