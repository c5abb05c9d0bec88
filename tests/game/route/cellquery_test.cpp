#include "game/route/cellquery.h"

#include <gtest/gtest.h>

#include "tests/game/route/routetest.h"
#include "tests/support/testsupport.h"

namespace {

using routetest::RouteFixture;

TEST_F(RouteFixture, ObjectQueriesOfCellsLinesAndAreas)
{
    LoadField(12, 12);
    const int32_t unit = UnitAt("HumanTrooper", 5, 5);   // radius 8, at (176, 176)
    EXPECT_EQ(Route_CellHasObject(5, 5), 1);
    // The point pattern lies half a cell up and left of its cell: cell (6, 6) meets the
    // unit's body, cell (4, 5) does not.
    EXPECT_EQ(Route_CellHasObject(6, 6), 1);
    EXPECT_EQ(Route_CellHasObject(4, 5), 0);
    EXPECT_EQ(Route_CellHasObject(2, 2), 0);

    // Corners at 168 and 184: within 16 of the centre of cell 5 (176), 24 off cell 6's (208).
    EXPECT_EQ(Route_CellClearOfObjects(5 * 32, 5 * 32), 0);
    EXPECT_EQ(Route_CellClearOfObjects(6 * 32, 5 * 32), 1);
    EXPECT_EQ(Route_CellClearOfObjects(8 * 32, 8 * 32), 1);

    // The line's last cell is not tested; the ones before it are.
    EXPECT_EQ(Route_LineClearOfObjects(2 * 32, 5 * 32, 5 * 32, 5 * 32), 1);
    EXPECT_EQ(Route_LineClearOfObjects(2 * 32, 5 * 32, 9 * 32, 5 * 32), 0);
    EXPECT_EQ(Route_LineClearOfObjects(2 * 32, 2 * 32, 9 * 32, 2 * 32), 1);

    // Box of half-width 8 + 8 around the unit, strict; the unit itself can be excepted.
    EXPECT_EQ(Route_AreaFreeOfObjects(176 + 15, 176, -1), 0);
    EXPECT_EQ(Route_AreaFreeOfObjects(176 + 16, 176, -1), 1);
    EXPECT_EQ(Route_AreaFreeOfObjects(176, 176, unit), 1);
    Row(unit).Y = 64 << 16;
    EXPECT_EQ(Route_AreaFreeOfObjects(176, 176, -1), 1) << "flying at 64 is over it";
}

TEST_F(RouteFixture, NeighbourDistanceAndLooseCells)
{
    LoadAscii({"......", "..#...", "......", "......"});
    const int32_t unit = UnitAt("HumanTrooper", 0, 0);
    SetLeg(unit, 0, 0, 5, 3);
    SearchLeg(unit);
    // Cell (1, 0) lies next to the start cell (distance 1).
    EXPECT_EQ(Route_NeighbourDistance(1, 0), 2);
    SearchRadius = 16;   // large units need the clear flag, which open grass lacks here
    EXPECT_EQ(Route_NeighbourDistance(1, 0), Route_ClearFlag(1, 0) ? 2 : 0);

    EXPECT_EQ(Route_CellOpenLoose(2, 1), 0) << "a rock is never open";
    EXPECT_EQ(Route_CellOpenLoose(-1, 0), 0);
}

}  // namespace
