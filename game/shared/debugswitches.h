#pragma once
// The debug switches of the mission that the simulation reads and sets, and the
// debug text hook it prints through.

#include <cstdint>

// Kept from mission to mission: 0..2, read by the glider procedure and the extras loader.
extern int32_t DebugOCycle;
// The trace number of the object search that ran last; the overlay's "Function %d".
extern int32_t DebugFunction;
// Next events.txt event that Left Shift with Z posts, 0..21; 0 at each mission.
extern int32_t EventCycle;

// The debug text hook: takes a position and a printf format, shows nothing, answers 0.
int32_t Debug_Printf(int32_t x, int32_t y, const char* format, ...);
