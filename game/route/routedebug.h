#pragma once
// What the last path-following step looked at, for the object debug page.

#include <array>
#include <cstdint>

// Cells (x, z) of the unit, of its current path point and of where its heading and
// speed would take it.
extern std::array<int32_t, 6> RouteDebugCells;
