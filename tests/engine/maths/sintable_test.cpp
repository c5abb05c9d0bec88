/*
 * Compares the two contents SinTable can hold: the coarse initial copy and the recomputed one.
 * Both calls overwrite the same global, so a test that needs both keeps a copy of one before
 * loading the other.
 */
#include "engine/maths/sintable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int32_t Exact(int i)
{
    return static_cast<int32_t>(std::sin(i * 3.14159265 * 2.0 / 4096.0) * 4096.0);
}

TEST(SinTable, InitialCopyHasTheCoarseShape)
{
    SinTable_SetInitial();
    const int32_t first[8] = {0, 6, 12, 18, 25, 31, 37, 43};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SinTable[static_cast<size_t>(i)], first[i]);
    // The coarse values fit a sine stepped with 3.14 for pi and cut to whole numbers: the zero
    // falls at 2049, and the peak never quite reaches 4096.
    EXPECT_EQ(SinTable[1024], 4095);
    EXPECT_EQ(SinTable[2048], 6);
    EXPECT_EQ(SinTable[2049], 0);
    EXPECT_EQ(SinTable[2050], -6);
    EXPECT_EQ(SinTable[4095], -19);
    int peaks = 0, troughs = 0, firstPeak = -1, firstTrough = -1;
    for (int i = 0; i < kSinTableSize; ++i) {
        if (SinTable[static_cast<size_t>(i)] == 4095 && peaks++ == 0) firstPeak = i;
        if (SinTable[static_cast<size_t>(i)] == -4095 && troughs++ == 0) firstTrough = i;
    }
    EXPECT_EQ(peaks, 28);
    EXPECT_EQ(troughs, 28);
    EXPECT_EQ(firstPeak, 1011);
    EXPECT_EQ(firstTrough, 3060);
}

TEST(SinTable, RecomputedTableAtLevelStart)
{
    SinTable_Recompute();
    EXPECT_EQ(SinTable[0], 0);
    EXPECT_EQ(SinTable[1], 6);
    EXPECT_EQ(SinTable[1024], 4096);
    EXPECT_EQ(SinTable[2048], 0);
    EXPECT_EQ(SinTable[3072], -4096);
    EXPECT_EQ(SinTable[4095], -6);
    int differ = 0;
    const auto recomputed = SinTable;
    SinTable_SetInitial();
    for (int i = 0; i < kSinTableSize; ++i) {
        const int32_t d = SinTable[static_cast<size_t>(i)] - recomputed[static_cast<size_t>(i)];
        if (d != 0) ++differ;
        EXPECT_GE(d, -14);
        EXPECT_LE(d, 7);
        // The sine is about one at these two entries, where the slightest shortfall would be cut
        // to 4095, so they are pinned to 4096 and -4096 above instead.
        if (i != 1024 && i != 3072) {
            EXPECT_EQ(recomputed[static_cast<size_t>(i)], Exact(i)) << i;
        }
    }
    EXPECT_EQ(differ, 3638);
}

}  // namespace
