#pragma once
// The computer player's building upkeep: damaged buildings repaired step by step out of
// its money, the most needed first.

#include <cstdint>

// One frame of upkeep for the player; nothing while it has no finished power plant.
void Upkeep_ComputerBuildings(int32_t player);
// Buys one repair step (about 5 percent of the type's price) for the building row: 1
// when the player could pay, else 0.
int32_t Upkeep_Repair(int32_t row, int32_t player);
