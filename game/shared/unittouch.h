#pragma once
// A unit touching another object, or a pack landing on one: the AI's rule of what
// happens, which the ground step and the effects call.

#include <cstdint>

// A unit touches another object: a pack it collects (fuel, ammunition, medical) when it
// is short of that, else a run-over where the lighter one is hurt.
void AI_Collect(int32_t collector, int32_t touched);
// The same when a dropped pack lands: the unit need not be short of anything.
void AI_Collect2(int32_t collector, int32_t touched);
