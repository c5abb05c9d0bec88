/*
 * Stores the mission's result, 1 or 2, and plays its sample; the first result stands and other
 * values are ignored.
 */
#include "game/g_sound/g_sound.h"
#include "game/main/mission.h"

namespace {
constexpr int32_t kSampleWon = 101;
constexpr int32_t kSampleLost = 102;
}  // namespace

void Game_SetMissionResult(int32_t result)
{
    if (Game.MissionResult != 0 || (result != 1 && result != 2))
        return;
    GameSound_Play(0, result == 1 ? kSampleWon : kSampleLost);
    Game.MissionResult = static_cast<uint8_t>(result);
}
