#pragma once
// The desktop's own cosmetic random numbers, apart from the game's generator, so that
// the desktop's flicker and the panels' map noise never move the simulation.

#include <cstdint>

uint32_t Desktop_Random();
