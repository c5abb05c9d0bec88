/*
 * Pins the integer maths helpers to exact results: angles and turns in units of 4096 to a circle,
 * distances and roots, the fatal error paths, two random generators and the scaled sine pairs. The
 * random indexes and SinTable are globals shared by the tests, so a test that depends on them sets
 * them first, except the shift generator, which is read from its starting state. The sine pair
 * test also puts the initial table back when it is done.
 */
#include "engine/maths/maths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/maths/sintable.h"
#include "tests/support/testsupport.h"

namespace {

// Angles grow from east towards positive y, which is south here. West is 2049 and not 2048, the
// figure that scaling with 3.14 for pi gives: 3.14159 / 3.14 * 2048 = 2049.04, cut to 2049.
struct AngleCase {
    const char* name;
    int32_t dx, dy, angle;
};

class MathsAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(MathsAngle, UsesTheCoarseTurn)
{
    EXPECT_EQ(Maths_Angle(GetParam().dx, GetParam().dy), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Cases, MathsAngle,
                         ::testing::Values(AngleCase{"east", 1, 0, 0}, AngleCase{"south", 0, 1, 1024},
                                           AngleCase{"west", -1, 0, 2049}, AngleCase{"north", 0, -1, -1024},
                                           AngleCase{"diagonal", 5, 5, 512}),
                         test::CaseName());

// Angles are compared by octant, 512 units each, after reduction to 0..4095. From 4000 to 100 is
// octant 7 to 0, one step on, so 1; 4096 + 600 counts as 600, octant 1. Exactly opposite octants
// have no shorter way: 0 to 4 gives -1 and 4 to 0 gives 1.
struct TurnCase {
    const char* name;
    int32_t a, b, turn;
};

class MathsTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MathsTurn, GoesTheShortWayByOctant)
{
    EXPECT_EQ(Maths_TurnDirection(GetParam().a, GetParam().b), GetParam().turn);
}

INSTANTIATE_TEST_SUITE_P(Cases, MathsTurn,
                         ::testing::Values(TurnCase{"ahead_of_a", 0, 600, 1}, TurnCase{"behind", 600, 0, -1},
                                           TurnCase{"same_octant", 0, 300, 0}, TurnCase{"opposite_low", 0, 2048, -1},
                                           TurnCase{"opposite_high", 2048, 0, 1},
                                           TurnCase{"wraps", 4000, 100, 1}, TurnCase{"high_bits_ignored", 4096 + 600, 0, -1}),
                         test::CaseName());

TEST(Maths, DistanceAndRoots)
{
    EXPECT_EQ(Maths_Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Maths_Distance(10, 10, 10, 10), 0);
    // The root is rounded down: 99 is just short of 10 squared.
    EXPECT_EQ(Maths_IntSqrt(99), 9);
    // Far corners of the largest map in 16.16 units, and beyond: no overflow.
    EXPECT_EQ(Maths_Distance(0, 0, 65536, 0), 65536);
    // The true distance is 4,000,000,000, which does not fit in an int32_t, so the result stops at
    // INT32_MAX.
    EXPECT_EQ(Maths_Distance(-2000000000, 0, 2000000000, 0), INT32_MAX);
    EXPECT_EQ(Maths_Distance(0, 0, 30000 * 32, 40000 * 32), 50000 * 32);
}

TEST(MathsDeath, NegativeSqrtNamesTheCaller)
{
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
    EXPECT_EXIT(Maths_Sqrt(-1.0, "..\\caller\\caller", 77), ::testing::ExitedWithCode(1),
                "Negative Value Passed To SQRT.*caller.*LINE : 77");
}

TEST(MathsDeath, ErrorHookOnlyToleratesOtherSqrtErrors)
{
    MathsException overflow{MATHS_OVERFLOW, "sqrt", 0, 0, 0};
    EXPECT_EQ(Maths_ErrorHandler(overflow), 0);
    EXPECT_EXIT(Maths_ErrorHandler(MathsException{MATHS_DOMAIN, "sqrt", -1, 0, 0}), ::testing::ExitedWithCode(1),
                "Domain Error In SQRT");
    EXPECT_EXIT(Maths_ErrorHandler(MathsException{MATHS_DOMAIN, "log", -1, 0, 0}), ::testing::ExitedWithCode(1),
                "Unknown Maths Error");
}

TEST(MathsRandom, TableIsAPermutationWithTheFixedStart)
{
    const uint16_t head[8] = {0xC6, 0x7E, 0x81, 0x6B, 0x4B, 0xFB, 0xE2, 0x54};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(RandomTable[static_cast<size_t>(i)], head[i]);
    // Once sorted, a permutation of 0 to 255 has each value at its own index, so a duplicate or a
    // gap shows up at once.
    std::array<uint16_t, 256> sorted = RandomTable;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(MathsRandom, SeedSetsOnlyTheFirstIndex)
{
    Rand_SetIndex(0, 0);
    Maths_SetRandomSeed(5);
    const uint16_t r = Maths_Random();
    // The index steps from the seed 5 to 6 before the table is read, and entry 6, 0xE2, fills both
    // bytes to give 0xE2E2.
    EXPECT_EQ(r, ((RandomTable[6] & 0xFF) << 8) | (RandomTable[6] & 0xFF));
    EXPECT_EQ(Maths_GetRandomSeed(), 6);
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    EXPECT_EQ(j, 6);
    // Same state, same sequence: recordings replay.
    Rand_SetIndex(17, 99);
    std::array<uint16_t, 10> first{};
    for (auto& v : first)
        v = Maths_Random();
    Rand_SetIndex(17, 99);
    for (auto v : first)
        EXPECT_EQ(Maths_Random(), v);
}

// Nothing here seeds the generator, so this must be its first use in the process.
TEST(MathsRandom, ShiftGeneratorSequence)
{
    // 0x1234 doubled is 0x2468: top bit unchanged, nothing added.
    EXPECT_EQ(Rand_NextShift(), 0x2468);
    EXPECT_EQ(Rand_NextShift(), 0x48D0);
    EXPECT_EQ(Rand_NextShift(), 0x91A1);  // top bit set by the doubling: +1
    EXPECT_EQ(Rand_NextShift(), 0x2343);  // top bit cleared: +1
}

TEST(MathsSinPair, KindsFromTheTable)
{
    // The recomputed table peaks at exactly 4096, which makes the expected values whole: 128 and
    // -128 for kind 0, and 0 and -256 for kind 1.
    SinTable_Recompute();
    Maths_SinPair(0, 0);
    EXPECT_EQ(Maths_SinPairA, (4096 * 128) >> 12);
    EXPECT_EQ(Maths_SinPairB, (-4096 * 128) >> 12);
    Maths_SinPair(1, 1024);
    EXPECT_EQ(Maths_SinPairA, 0);
    EXPECT_EQ(Maths_SinPairB, -(4096 >> 4));
    Maths_SinPair(2, 256);
    // 1280 is 256 plus a quarter turn, so the sum is cosine plus sine of the same angle. This must
    // be worked out before the initial table is restored below.
    EXPECT_EQ(Maths_SinPairA, ((SinTable[1280] + SinTable[256]) * 2) >> 12);
    SinTable_SetInitial();
}

}  // namespace
