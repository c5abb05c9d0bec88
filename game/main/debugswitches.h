#pragma once
// The debug switches of the mission that the simulation reads and sets.

#include <cstdint>

// Kept from mission to mission: 0..2, read by the glider procedure and the extras loader.
extern int32_t DebugOCycle;
// The trace number of the object search that ran last; the overlay's "Function %d".
extern int32_t DebugFunction;
// Next events.txt event that Left Shift with Z posts, 0..21; 0 at each mission.
extern int32_t EventCycle;
