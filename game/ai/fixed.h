#pragma once
// The 16.16 helpers that the unit procedures' namespaces share. They are defined once
// and re-exported, so a file that sees several of those namespaces still names one
// function.

#include <cstdint>

namespace aifixed {

// The whole part of a 16.16 value, and the 12-bit heading kept shifted left by 16.
inline int32_t Whole(int32_t fixed) { return fixed >> 16; }
inline int32_t Heading(int32_t fixed) { return (fixed >> 16) & 4095; }
inline int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

}  // namespace aifixed
