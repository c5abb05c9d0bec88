// The path search: how far the fill reaches, the points the walk back leaves, and the
// jobs it takes.

#include "tests/game/route/routetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace routetest;
using Pts = std::vector<std::pair<int32_t, int32_t>>;

class Search : public RouteFixture {};

TEST_F(Search, InAnOpenFieldTheFillReaches37CellsAndNot38)
{
    LoadField(80, 80);
    const int32_t unit = UnitAt("HumanTrooper", 40, 40);
    SetLeg(unit, 40, 40, 60, 57);   // 37 cells away
    const int32_t job = SearchLeg(unit);
    ASSERT_GE(job, 0);
    EXPECT_EQ(RouteJobs[static_cast<size_t>(job)].Steps, 20);   // diagonals first, then straight
    EXPECT_EQ(RouteJobs[static_cast<size_t>(job)].InUse, 1);
    EXPECT_EQ(RouteJobs[static_cast<size_t>(job)].Owner, Row(unit).Key);
    SetLeg(unit, 40, 40, 60, 58);   // 38
    EXPECT_EQ(SearchLeg(unit), -1);
    SetLeg(unit, 40, 40, 2, 40);    // 38 along an axis
    EXPECT_EQ(SearchLeg(unit), -1);
}

TEST_F(Search, AStraightCorridorGivesAPointAtEachEnd)
{
    LoadAscii({"##########", "#........#", "##########"});
    const int32_t unit = UnitAt("HumanTrooper", 1, 1);
    SetLeg(unit, 1, 1, 8, 1);
    const int32_t job = SearchLeg(unit);
    ASSERT_GE(job, 0);
    // The last point lies 14 units ahead of the start cell's centre, toward the end.
    EXPECT_EQ(Points(job), (Pts{{8 * 32 + 16, 48}, {48 + 14, 48}}));
    EXPECT_EQ(MaxPathLength, 2);
    EXPECT_EQ(Route_DistanceAt(1, 1), 1);
    EXPECT_EQ(Route_DistanceAt(8, 1), 8 + kWalkBackMark);   // the walk back marks its cells
}

TEST_F(Search, TheWalkBackGoesRoundCornersAndTakesTiesInTableOrder)
{
    LoadAscii({"...", ".#.", "..."});
    const int32_t unit = UnitAt("HumanTrooper", 0, 2);
    SetLeg(unit, 0, 2, 2, 0);
    const int32_t job = SearchLeg(unit);
    ASSERT_GE(job, 0);
    // From (2, 0) both (1, 0) and (2, 1) are 4: (-1, 0) comes first. From (1, 0) the
    // diagonal to (0, 1) would cut the rock's corner.
    EXPECT_EQ(Points(job), (Pts{{80, 16}, {16, 16}, {16, 80 - 14}}));
    EXPECT_EQ(RouteJobs[static_cast<size_t>(job)].Steps, 4);
}

TEST_F(Search, LargeUnitsKeepOffWalls)
{
    // Large units need a clear 2 x 2 block: only row 1 has them.
    LoadAscii({"############", "#..........#", "#..........#", "############"});
    const int32_t tank = UnitAt("HumanTank", 1, 1);
    SetLeg(tank, 1, 1, 9, 1);
    const int32_t job = SearchLeg(tank);
    ASSERT_GE(job, 0);
    // Along the wall above: 14 below the centre line; at the start, walled above and
    // below, the middle; the last point 14 ahead as for every unit.
    EXPECT_EQ(Points(job), (Pts{{9 * 32 + 16, 48 + 14}, {2 * 32 + 16, 48}, {48 + 14, 48}}));

    // A small unit on the same way follows the cell centres.
    const int32_t man = UnitAt("HumanTrooper", 1, 2);
    SetLeg(man, 1, 2, 10, 2);
    const int32_t small = SearchLeg(man);
    ASSERT_GE(small, 0);
    EXPECT_EQ(Points(small), (Pts{{10 * 32 + 16, 80}, {48 + 14, 80}}));
}

// A serpentine of corridor rows joined by one-cell gaps at alternate ends: every gap
// turns the path twice, so `gaps` gaps give 2 x gaps + 2 points, one fewer when the end
// lies straight below the last gap.
std::vector<std::string> Serpentine(int32_t gaps)
{
    std::vector<std::string> rows{"....."};
    for (int32_t i = 0; i < gaps; ++i) {
        rows.emplace_back(i % 2 == 0 ? "####." : ".####");
        rows.emplace_back(".....");
    }
    return rows;
}

TEST_F(Search, APathOfMorePointsThanAJobHoldsFails)
{
    const struct {
        int32_t gaps, endX, points;
    } cases[] = {
        {63, 0, 128},
        {64, 0, 129},   // the job is full just before the last point
        {64, 4, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Route_Init();
        LoadAscii(Serpentine(c.gaps));
        ObjectTable = {};
        ObjectCount = 0;
        const int32_t unit = UnitAt("HumanTrooper", 0, 0);
        SetLeg(unit, 0, 0, c.endX, 2 * c.gaps);
        const int32_t job = SearchLeg(unit);
        if (c.points <= kRouteJobPoints) {
            ASSERT_GE(job, 0);
            EXPECT_EQ(RouteJobs[static_cast<size_t>(job)].Length, kRouteJobPoints);
        } else {
            EXPECT_EQ(job, -1);
            for (const RouteJob& j : RouteJobs)
                EXPECT_EQ(j.InUse, 0);
        }
    }
}

TEST_F(Search, NoPathNoJob)
{
    LoadAscii({".....", ".###.", ".#.#.", ".###.", "....."});
    const int32_t walledIn = UnitAt("HumanTrooper", 2, 2);
    SetLeg(walledIn, 2, 2, 0, 0);
    EXPECT_EQ(SearchLeg(walledIn), -1);
    const int32_t outside = UnitAt("HumanTrooper", 0, 0);
    SetLeg(outside, 0, 0, 2, 2);
    EXPECT_EQ(SearchLeg(outside), -1);
    SetLeg(outside, 0, 0, 0, 0);   // already there
    EXPECT_EQ(SearchLeg(outside), -1);
    for (const RouteJob& j : RouteJobs)
        EXPECT_EQ(j.InUse, 0);
}

TEST_F(Search, AJobOfAUnitThatIsGoneIsTakenBack)
{
    LoadField(8, 8);
    const int32_t unit = UnitAt("HumanTrooper", 1, 1);
    for (RouteJob& j : RouteJobs) {
        j.InUse = 1;
        j.Owner = Row(unit).Key;
    }
    RouteJobs[3].Owner = -1;    // in use without an owner: kept
    SetLeg(unit, 1, 1, 5, 5);
    EXPECT_EQ(SearchLeg(unit), -1);
    RouteJobs[7].Owner = 1000;  // a key that names nothing
    EXPECT_EQ(SearchLeg(unit), 7);
    EXPECT_EQ(RouteJobs[7].Owner, Row(unit).Key);
}

struct OffsetCase {
    const char* name;
    std::vector<std::string> map;   // 3 x 3; the offsets are taken at the middle cell
    int32_t radius;
    int32_t offX, offZ;
};

class WallOffset : public RouteFixture, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(WallOffset, MovesAwayFromClosedSides)
{
    const OffsetCase& c = GetParam();
    LoadAscii(c.map);
    SearchRadius = c.radius;
    int32_t x = 5, z = 5;
    Route_WallOffset(1, 1, &x, &z);
    EXPECT_EQ(x, c.offX);
    EXPECT_EQ(z, c.offZ);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, WallOffset,
    ::testing::Values(OffsetCase{"OpenKeepsTheOffsets", {"...", "...", "..."}, 16, 5, 5},
                      OffsetCase{"LeftWall", {"#..", "#..", "#.."}, 16, 14, 0},
                      OffsetCase{"RightWall", {"..#", "..#", "..#"}, 16, -14, 0},
                      OffsetCase{"BothSides", {"#.#", "#.#", "#.#"}, 16, 0, 0},
                      OffsetCase{"LowerWall", {"...", "...", "###"}, 16, 0, -14},
                      OffsetCase{"UpperMiddleOnly", {".#.", "...", "..."}, 16, 5, 14},
                      OffsetCase{"DiagonalCountsForBothSides", {"#..", "...", "..."}, 16, 14, 14},
                      OffsetCase{"SmallUnitsStayOnTheCentre", {"#..", "#..", "#.."}, 15, 0, 0}),
    test::CaseName());

}  // namespace
