// Where buildings stand, and taking one out of play.

#include "game/gamebeg/calls.h"

#include "tests/game/terain/terraintest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace terraintest;

// Sets up three small types on a fresh terrain. In their patterns "#" is an occupied cell, "p" one
// that counts for placement only and "." a free one, each 32 units wide. The top row of type 2 has
// one of each.
class Buildings : public TerrainFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        TerrainFixture::SetUp();
        DefineType(0, {"#"});
        DefineType(1, {"###", "###", "###"});
        DefineType(2, {"p#.", "###"});
    }
};

struct FindCase {
    const char* name;
    int32_t x, z, row;
    int32_t picked = -2;   // the pointer's pick where it differs (-2: the same row)
};

class FindAt : public Buildings, public ::testing::WithParamInterface<FindCase> {};

// The lowest row whose occupied cell covers the point wins, so the order of these calls matters.
// At x 340 rows 0 and 3 both cover it and row 0 is the answer; at x 390 only row 3, on cells
// 10..12, is left.
TEST_P(FindAt, FindsTheFirstRowWhoseOccupiedFootprintCellHoldsThePoint)
{
    AddBuilding(1, 320, 320);     // row 0: on its cells 9..11, lookup 288 < x < 384
    AddBuilding(0, 320, 640);     // row 1: a wall, anchored at its corner
    AddBuilding(2, 640, 320);     // row 2: 96 x 64, lookup 608 < x < 704, 288 < z < 352
    AddBuilding(1, 352, 320);     // row 3: overlaps row 0
    const int32_t removed = AddBuilding(1, 960, 960);
    BuildingTable[static_cast<size_t>(removed)].X = kBuildingRemoved;
    EXPECT_EQ(Building_FindAt(GetParam().x, GetParam().z), GetParam().row);
    // The pointer picks a building wherever its picture stands: its placement-only cells too.
    EXPECT_EQ(Building_PickAt(GetParam().x, GetParam().z), GetParam().picked == -2 ? GetParam().row : GetParam().picked);
    BuildingGrid_Stale();
    EXPECT_EQ(BuildingGrid_FindAt(GetParam().x, GetParam().z), GetParam().row);
}

// The edges differ by type: the 3 x 3 block refuses x 288, its left edge, and takes 289, while the
// wall takes 320, its own anchor, and refuses 352. The points 620, 650 and 690 fall on type 2's
// cells 19, 20 and 21.
INSTANTIATE_TEST_SUITE_P(
    Points, FindAt,
    ::testing::Values(FindCase{"FirstFootprintColumn", 290, 320, 0}, FindCase{"LastFootprintColumn", 380, 320, 0},
                      FindCase{"PastTheRightEdge", 390, 320, 3}, FindCase{"PastEveryBuilding", 420, 320, -1},
                      FindCase{"HalfACellLeftOfTheFootprint", 275, 320, -1}, FindCase{"OnTheLeftEdge", 288, 320, -1},
                      FindCase{"JustInsideTheLeftEdge", 289, 320, 0}, FindCase{"OnTheTopEdge", 300, 288, -1},
                      FindCase{"LastFootprintRow", 300, 380, 0}, FindCase{"OverlapGoesToTheFirstRow", 340, 320, 0},
                      FindCase{"WallLeftEdge", 320, 640, 1}, FindCase{"WallRightEdge", 352, 640, -1},
                      FindCase{"PlacementOnlyCell", 620, 300, -1, 2}, FindCase{"OccupiedCell", 650, 300, 2},
                      FindCase{"FreeCell", 690, 300, -1}, FindCase{"LowerRow", 690, 340, 2},
                      FindCase{"RemovedRow", 960, 960, -1}),
    test::CaseName());

// The grid answers as the scan does wherever the buildings stand: overlapping, across
// grid cells, off the map, wider than the grid's cells, removed; and again once they
// have changed and the grid was told.
TEST_F(Buildings, TheGridAnswersAsTheScan)
{
    BuildingType& wide = BuildingTypeTable[3];
    wide.Width = 1200;   // beyond the footprint's 16 cells: only its first 16 can answer
    wide.Height = 96;
    for (auto& row : wide.Collision)
        row.fill(1);
    // A fixed seed lets a failing point be met again. The unsigned product may wrap, and the low
    // eight bits, which repeat in short cycles in such a generator, are dropped before the
    // remainder gives 0 to range - 1.
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // The second round refills the table from row 0 while the grid still knows the first round's
    // buildings, so it passes only if BuildingGrid_Stale makes the grid start over.
    for (int32_t round = 0; round < 2; ++round) {
        BuildingCount = 0;
        for (int32_t i = 0; i < 300; ++i) {
            const int32_t row = AddBuilding(next(4), next(20000) - 2000, next(20000) - 2000);
            if (next(10) == 0)
                BuildingTable[static_cast<size_t>(row)].X = kBuildingRemoved;
        }
        BuildingGrid_Stale();
        int32_t found = 0;
        for (int32_t i = 0; i < 8000; ++i) {
            // Half the points next to a building, the others anywhere.
            const Building& b = BuildingTable[static_cast<size_t>(next(BuildingCount))];
            // A removed row has the mark in X instead of a place, so no nearby point can be taken
            // from it and the turn falls back to a point anywhere.
            const bool close = (i & 1) != 0 && b.X != kBuildingRemoved;
            const int32_t x = close ? b.X + next(160) - 80 : next(24000) - 4000;
            const int32_t z = close ? b.Z + next(160) - 80 : next(24000) - 4000;
            const int32_t expected = Building_FindAt(x, z);
            ASSERT_EQ(BuildingGrid_FindAt(x, z), expected) << x << "," << z;
            found += expected >= 0;
        }
        // Without this, both lookups could answer -1 for every point and the test would still
        // pass.
        EXPECT_GT(found, 300);
    }
}

// The point lies in cell (31, 15), both quotients cut down. The 3 x 2 footprint starts 3 / 2 = 1
// and 2 / 2 = 1 cells before it, at (30, 14). Halving in units instead would give column (1000 -
// 48) / 32 = 29.
TEST_F(Buildings, FootprintsStartHalfTheirSizeBeforeTheCentreCell)
{
    BuildingType& t = BuildingTypeTable[5];
    t.Width = 96;
    t.Height = 64;
    const BuildingFootprint f = Building_FootprintOf(5, 1000, 500);
    EXPECT_EQ(f.CellX, 30);
    EXPECT_EQ(f.CellZ, 14);
    EXPECT_EQ(f.Width, 3);
    EXPECT_EQ(f.Height, 2);
    t.Width = 70;   // part of a cell counts as a whole one
    EXPECT_EQ(Building_FootprintOf(5, 1000, 500).Width, 3);
}

TEST_F(Buildings, RemovalCountsTheLossAndFreesTheFootprintOnce)
{
    LoadAscii(std::vector<std::string>(20, std::string(20, '.')));
    Game.NetworkOn = 1;
    const int32_t row = AddBuilding(1, 320, 320);
    BuildingTable[static_cast<size_t>(row)].PNO = 3;
    const int32_t unowned = AddBuilding(1, 160, 160);
    BuildingTable[static_cast<size_t>(unowned)].PNO = 255;
    const BuildingFootprint f = Building_FootprintOf(1, 320, 320);
    Terrain_MarkBuildingLogged(1, f.CellX, f.CellZ, f.Width, f.Height);
    // Occupancy holds the type plus one, leaving 0 for a free cell, so type 1 reads as 2.
    ASSERT_EQ(Occupancy(10, 10), 2);
    BuildingsChanged = 0;

    EXPECT_EQ(Building_Remove(row), 2);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(row)].X, kBuildingRemoved);
    EXPECT_EQ(BuildingTypeTable[1].LostBySide[3], 1);
    EXPECT_EQ(BuildingsChanged, 1);
    for (int32_t z = 9; z <= 11; ++z)
        for (int32_t x = 9; x <= 11; ++x)
            EXPECT_EQ(Occupancy(x, z), 0);
    // Entry 0 is the marking above and entry 1 the freeing, with Mode 1 and the same first column,
    // 10 - 1 = 9.
    ASSERT_EQ(FootprintCount, 2);
    EXPECT_EQ(FootprintLog[1].Mode, 1);
    EXPECT_EQ(FootprintLog[1].CellX, 9);

    EXPECT_EQ(Building_Remove(row), 0);
    EXPECT_EQ(BuildingTypeTable[1].LostBySide[3], 1);
    EXPECT_EQ(FootprintCount, 2);
    EXPECT_EQ(Building_Remove(unowned), 2);   // owns nothing: not counted
    // The whole array is compared because PNO 255 names no side: a loss counted under any other
    // side would show here.
    EXPECT_EQ(BuildingTypeTable[1].LostBySide, (std::array<int32_t, kBuildingLostSides>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Building_Remove(-1), 0);
    EXPECT_EQ(Building_Remove(BuildingCount), 0);
}

// The piece follows from the walls in the four cells beside the point's cell, so (700, 320) asks
// about cell (21, 10). Different neighbours can share a number: 11 answers for north, south and
// east together and for west alone.
TEST_F(Buildings, WallPiecesFollowTheWallsBeside)
{
    AddBuilding(0, 320, 320);   // the wall under test, cell (10, 10)
    AddBuilding(0, 320, 288);   // north
    AddBuilding(0, 320, 352);   // south
    AddBuilding(1, 416, 320);   // not a wall, east of (11, 10)
    EXPECT_EQ(Building_WallPiece(330, 330), 7);
    AddBuilding(0, 352, 320);   // east
    EXPECT_EQ(Building_WallPiece(330, 330), 11);
    // Walls to the east and west only.
    AddBuilding(0, 640, 320);
    AddBuilding(0, 608, 320);
    AddBuilding(0, 672, 320);
    EXPECT_EQ(Building_WallPiece(640, 320), 0);
    EXPECT_EQ(Building_WallPiece(700, 320), 11);   // only a west neighbour
}

// A width of 70 needs three cells, 96 units, while 64 fills two exactly and must not grow. The
// offset is what is left within the cell: 1000 - 31 x 32 = 8.
TEST_F(Buildings, SizeRoundsUpToWholeCellsAndGivesTheOffsetInTheCell)
{
    BuildingTypeTable[5].Width = 70;
    BuildingTypeTable[5].Height = 64;
    int32_t xOff = -1, zOff = -1, width = -1, height = -1;
    BuildingType_GetSize(5, 1000, 64, &xOff, &zOff, &width, &height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(xOff, 8);
    EXPECT_EQ(zOff, 0);
    int32_t only = -1;
    BuildingType_GetSize(5, 1000, 64, nullptr, nullptr, &only, nullptr);
    EXPECT_EQ(only, 96);
}

// Quadrants run clockwise from the top left, and a shared border goes to the one tested first:
// (336, 336) to 0, and (336, 384), which touches 2 and 3, to 2. The far edge at 384 still counts
// as inside.
TEST_F(Buildings, QuadrantsTakeSharedBordersInOrder)
{
    const int32_t row = AddBuilding(1, 320, 320);   // on its cells, 288..384 both ways, halves at 336
    struct Case {
        int32_t x, z, quadrant;
    };
    for (const Case& c : {Case{296, 296, 0}, Case{346, 296, 1}, Case{346, 346, 2}, Case{296, 346, 3},
                          Case{336, 336, 0}, Case{384, 336, 1}, Case{336, 384, 2}, Case{287, 300, -1}})
        EXPECT_EQ(Building_Quadrant(row, c.x, c.z), c.quadrant) << c.x << "," << c.z;
    EXPECT_EQ(Building_Quadrant(BuildingCount, 320, 320), -1);
}

TEST_F(Buildings, ExistsAtMatchesTheAnchorCell)
{
    AddBuilding(0, 320, 640);
    EXPECT_EQ(Building_ExistsAt(10, 20), 1);
    EXPECT_EQ(Building_ExistsAt(11, 20), 0);
    BuildingTable[static_cast<size_t>(AddBuilding(0, 16, 320))].X = kBuildingRemoved;
    EXPECT_EQ(Building_ExistsAt(0, 10), 0);
}

// Only the "p" cells, top left and bottom right, are tested. At (1, 2) the wall on (2, 2) lies
// under a "#" and does not refuse; at (4, 4) the cell (5, 5) holds another building, which does
// not either. At (9, -1) both "p" cells fall off the 10 x 6 map and are passed over.
TEST_F(Buildings, PlacementTestsOnlyPlacementCellsAgainstWallsUnitsAndTerrain)
{
    LoadAscii({"..........", "..........", "..........", "...~......", "..........", ".........."});
    DefineType(3, {"p#", "#p"});
    Terrain_MarkBuilding(0, 2, 2, 1, 1);   // occupancy 1 at (2, 2)
    Terrain_MarkBuilding(1, 5, 5, 1, 1);   // another building at (5, 5)
    struct Case {
        const char* name;
        int32_t cellX, cellZ, answer;
    };
    for (const Case& c : {Case{"Clear", 0, 0, 1}, Case{"WallUnderPlacementCell", 2, 2, 0},
                          Case{"WallUnderOccupiedCell", 1, 2, 1}, Case{"OtherBuildingDoesNotRefuse", 4, 4, 1},
                          Case{"Water", 3, 3, 0},
                          Case{"PlacementCellsOffTheMap", 9, -1, 1}})
        EXPECT_EQ(Building_CanPlace(3, c.cellX, c.cellZ, 2, 2), c.answer) << c.name;
}

}  // namespace
