#pragma once
// A unit touching another object, or a pack landing on one: the AI's rule of what
// happens, which the ground step and the effects call.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by AI_ProvideCalls.
struct UnitTouchCalls {
    void (*collect)(int32_t collector, int32_t touched) = nullptr;
    void (*collect2)(int32_t collector, int32_t touched) = nullptr;
};
extern UnitTouchCalls UnitTouch;

// A unit touches another object: a pack it collects (fuel, ammunition, medical) when it
// is short of that, else a run-over where the lighter one is hurt.
inline void AI_Collect(int32_t collector, int32_t touched)
{
    Seam_Call(UnitTouch.collect, "AI_Collect")(collector, touched);
}
// The same when a dropped pack lands: the unit need not be short of anything.
inline void AI_Collect2(int32_t collector, int32_t touched)
{
    Seam_Call(UnitTouch.collect2, "AI_Collect2")(collector, touched);
}
