#pragma once
// The end of the mission as the simulation and the script decide it.

#include <cstdint>

// Sets Game.MissionResult to 1 (won) or 2 (lost) with its sound, once; anything else
// or a result already set does nothing.
void Game_SetMissionResult(int32_t result);
