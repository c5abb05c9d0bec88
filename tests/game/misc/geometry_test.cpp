// View transforms, the 3-D distance and the two turn decisions.

#include <gtest/gtest.h>

#include "game/misc/geometry.h"
#include "tests/support/testsupport.h"

namespace {

struct TransformCase {
    const char* name;
    // All the transforms share this signature, so the X, Z and clipped variants, and both
    // directions of mapping, can sit in one table of cases.
    int32_t (*transform)(int32_t, int32_t, int32_t);
    int32_t value, origin, zoom, result;
};

class ViewTransforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(ViewTransforms, MapBetweenWorldUnitsAndPortalPixels)
{
    const TransformCase& c = GetParam();
    EXPECT_EQ(c.transform(c.value, c.origin, c.zoom), c.result);
}

// World to screen gives 288 + ((value - origin) >> zoom): 1100 against 1000 at zoom 1 is 100 >> 1
// = 50, so 338. The shift must floor, as -5 >> 2 is -2 and gives 286, where truncation would give
// 287. Screen to world is centred on 224 instead, so pixel 0 at zoom 2 is 1000 - 224 * 4 = 104.
// Clipped results stay within 63 to 512; the INT32_MIN case would wrap to a difference of 1 in 32
// bits and land near the centre.
INSTANTIATE_TEST_SUITE_P(
    Points, ViewTransforms,
    ::testing::Values(
        TransformCase{"OriginIsThePortalCentre", View_WorldToScreenX, 5000, 5000, 2, 288},
        TransformCase{"OriginIsThePortalCentreZ", View_WorldToScreenZ, -70, -70, 1, 288},
        TransformCase{"ShiftRoundsDown", View_WorldToScreenX, 4995, 5000, 2, 286},
        TransformCase{"RightAtZoomOne", View_WorldToScreenZ, 1100, 1000, 1, 338},
        TransformCase{"CentrePixelIsTheOrigin", View_ScreenToWorldX, 224, 777, 2, 777},
        TransformCase{"LeftPixelAtZoomTwo", View_ScreenToWorldX, 0, 1000, 2, 104},
        TransformCase{"LowerPixelAtZoomOne", View_ScreenToWorldZ, 447, 1000, 1, 1446},
        TransformCase{"ClipFarLeft", View_WorldToScreenXClip, 3000, 5000, 0, 63},
        TransformCase{"ClipFarRight", View_WorldToScreenXClip, 7000, 5000, 0, 512},
        TransformCase{"ClipFarAbove", View_WorldToScreenZClip, -2000, 0, 2, 63},
        TransformCase{"ClipLastInside", View_WorldToScreenXClip, 5224, 5000, 0, 512},
        TransformCase{"ClipOneBeyondTheLeft", View_WorldToScreenXClip, 4775, 5000, 0, 63},
        TransformCase{"ClipInside", View_WorldToScreenZClip, 5100, 5000, 1, 338},
        TransformCase{"ClipExtremes", View_WorldToScreenXClip, INT32_MIN, INT32_MAX, 0, 63}),
    test::CaseName());

struct DistanceCase {
    const char* name;
    int32_t a[3], b[3], result;
};

class Distance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(Distance, IsTheTruncatedRoot)
{
    const DistanceCase& c = GetParam();
    EXPECT_EQ(Misc_Distance(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.result);
    // Swapping the points must not change the result, so the signs of the differences must cancel
    // out.
    EXPECT_EQ(Misc_Distance(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2]), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Distance,
    ::testing::Values(DistanceCase{"EqualPoints", {7, -3, 9}, {7, -3, 9}, 0},
                      DistanceCase{"ThreeFourTwelve", {0, 0, 0}, {3, 4, 12}, 13},
                      DistanceCase{"UnitDiagonalTruncates", {0, 0, 0}, {1, 1, 1}, 1},
                      DistanceCase{"NegativeCoordinates", {-10, 0, -20}, {-13, -4, -20}, 5},
                      // Far past what a 32-bit sum of squares holds.
                      DistanceCase{"FarApart", {0, 0, 0}, {60000, 0, 80000}, 100000}),
    test::CaseName());

// Restates the turn table as arithmetic on 16 sectors, where 1 means turn upwards, -1 downwards
// and 0 stay.
int32_t SectorRule(int32_t wanted, int32_t current)
{
    // The mask wraps a negative difference into 0 to 15: wanted 1 from current 15 is -14, which
    // becomes 2, a turn upwards across zero.
    const int32_t d = (wanted - current) & 15;
    if (d == 0)
        return 0;
    if (d < 8)
        return 1;
    if (d > 8)
        return -1;
    // Exactly opposite sectors have no shorter way, so the wanted sector decides: from 8 to 0 the
    // answer is 1, from 0 to 8 it is -1.
    return wanted <= 6 ? 1 : -1;
}

TEST(AngleTurn, TheTableFollowsItsSectorRuleAndIgnoresTheLowAndHighBits)
{
    for (int32_t w = 0; w < 16; ++w) {
        for (int32_t c = 0; c < 16; ++c) {
            const int32_t expected = SectorRule(w, c);
            // The table is indexed by wanted sector first, while Angle_TurnDirection takes the
            // current angle first.
            ASSERT_EQ(AngleTurnTable[static_cast<size_t>(w)][static_cast<size_t>(c)], expected) << w << "," << c;
            // A sector spans 256 units and a full turn 4096. The two angles sit at different
            // places inside their sectors, and negative angles are covered too: sector 3 with low
            // 255 and high -8192 is -7169, which must still count as sector 3.
            for (int32_t low : {0, 1, 255})
                for (int32_t high : {0, 4096, -8192})
                    ASSERT_EQ(Angle_TurnDirection(c * 256 + low + high, w * 256 + (255 - low) + high), expected)
                        << w << "," << c;
        }
    }
    EXPECT_EQ(Angle_TurnDirection(0, 2048), -1);
    EXPECT_EQ(Angle_TurnDirection(2048, 0), 1);
    EXPECT_EQ(Angle_TurnDirection(100, 200), 0);
}

TEST(AngleTurn, TheExactTurnTakesTheShorterWayAndNoneWhenOpposite)
{
    // Steps of 7 and 5 keep the run short yet still reach equal and opposite pairs, such as 7
    // against 2055, which lie 2048 apart.
    for (int32_t c = 0; c < 4096; c += 7) {
        for (int32_t w = 0; w < 4096; w += 5) {
            const int32_t ahead = (w - c + 4096) % 4096;
            const int32_t expected = ahead == 0 || ahead == 2048 ? 0 : (ahead < 2048 ? 1 : -1);
            ASSERT_EQ(Angle_TurnDirectionExact(c, w), expected) << c << "," << w;
            // Current and wanted move by different numbers of whole turns, so both must be reduced
            // before or after subtracting.
            ASSERT_EQ(Angle_TurnDirectionExact(c + 4096 * 3, w - 4096), expected) << c << "," << w;
        }
    }
    // Opposite angles give 0 here, where the sector version gives -1 for the same pair; 100 to 200
    // gives 1 here but 0 there, as both lie in sector 0.
    EXPECT_EQ(Angle_TurnDirectionExact(0, 2048), 0);
    EXPECT_EQ(Angle_TurnDirectionExact(100, 200), 1);
    EXPECT_EQ(Angle_TurnDirectionExact(200, 100), -1);
    EXPECT_EQ(Angle_TurnDirectionExact(4095, 0), 1);
}

TEST(UniqueId, CountsUpFromItsScaledArgument)
{
    const int32_t first = Misc_UniqueId(2);
    // The id is the argument times 65535 plus a running count, so dividing gives the argument back
    // while the count stays below 65535.
    EXPECT_EQ(first / 65535, 2);
    EXPECT_EQ(Misc_UniqueId(2), first + 1);
    // The count is shared between arguments: this third call carries first's count plus 2, with a
    // scaled part of zero. Working from first keeps the test independent of earlier calls.
    EXPECT_EQ(Misc_UniqueId(0), first - 2 * 65535 + 2);
}

}  // namespace
