/*
 * Fills the shared table with one of two sets of sines; readers see whichever was written last.
 */
#include "engine/maths/sintable.h"

#include <cmath>

namespace {

std::array<int32_t, kSinTableSize> InitialTable()
{
    std::array<int32_t, kSinTableSize> t{};
    // The cast truncates toward zero; with 6.28 for a turn entry 1024 comes out as 4095, not 4096.
    for (int i = 0; i < kSinTableSize; ++i)
        t[static_cast<size_t>(i)] = static_cast<int32_t>(std::sin(i * 6.28 / 4096.0) * 4096.0);
    return t;
}

}  // namespace

std::array<int32_t, kSinTableSize> SinTable = InitialTable();

void SinTable_SetInitial()
{
    SinTable = InitialTable();
}

void SinTable_Recompute()
{
    for (int i = 0; i < kSinTableSize; ++i) {
        // Each product rounded to double, as the loader computes it: entry 1024 is 4096.
        volatile double a = i * 3.14159265 * 2.0 * 0.000244140625;
        volatile double v = std::sin(a) * 4096.0;
        SinTable[static_cast<size_t>(i)] = static_cast<int32_t>(v);
    }
}
