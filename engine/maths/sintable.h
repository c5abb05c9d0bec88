#pragma once
// The shared sine table: 4096 sines scaled by 4096, indexed by a 12-bit angle; the
// cosine of a is entry (a + 1024) & 4095.

#include <array>
#include <cstdint>

constexpr int kSinTableSize = 4096;
extern std::array<int32_t, kSinTableSize> SinTable;

// The table as the program starts with it (a coarser 2 pi of 6.28).
void SinTable_SetInitial();
// The table as every level start computes it.
void SinTable_Recompute();
