#pragma once
// The runtime's shared pseudo-random generator, as the C library's rand gives it:
// state = state x 1103515245 + 12345 (mod 2^32), value = (state >> 16) & 0x7FFF.
// One state for the whole program; safe to call from several threads at once.

#include <cstdint>

// The next value, 0..32767. The first value after start or CRand_Seed(1) is 16838.
int32_t CRand_Next();
void CRand_Seed(uint32_t seed);
