// Where buildings stand, and taking one out of play.

#include "tests/game/terain/terraintest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace terraintest;

class Buildings : public TerrainFixture {
protected:
    void SetUp() override
    {
        TerrainFixture::SetUp();
        DefineType(0, {"#"});
        DefineType(1, {"###", "###", "###"});
        DefineType(2, {"p#.", "###"});
    }
};

struct FindCase {
    const char* name;
    int32_t x, z, row;
};

class FindAt : public Buildings, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindAt, FindsTheFirstRowWhoseOccupiedFootprintCellHoldsThePoint)
{
    AddBuilding(1, 320, 320);     // row 0: centred, lookup 272 < x < 368
    AddBuilding(0, 320, 640);     // row 1: a wall, anchored at its corner
    AddBuilding(2, 640, 320);     // row 2: 96 x 64, lookup 592 < x < 688, 288 < z < 352
    AddBuilding(1, 352, 320);     // row 3: overlaps row 0
    const int32_t removed = AddBuilding(1, 960, 960);
    BuildingTable[static_cast<size_t>(removed)].X = kBuildingRemoved;
    EXPECT_EQ(Building_FindAt(GetParam().x, GetParam().z), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Points, FindAt,
    ::testing::Values(FindCase{"FirstFootprintColumn", 290, 320, 0}, FindCase{"PastTheRightEdge", 370, 320, 3},
                      FindCase{"PastEveryBuilding", 400, 320, -1}, FindCase{"OnTheLeftEdge", 272, 320, -1},
                      FindCase{"JustInsideTheLeftEdge", 273, 320, 0}, FindCase{"OnTheTopEdge", 300, 272, -1},
                      FindCase{"OverlapGoesToTheFirstRow", 340, 320, 0}, FindCase{"WallLeftEdge", 320, 640, 1},
                      FindCase{"WallRightEdge", 352, 640, -1}, FindCase{"PlacementOnlyCell", 600, 300, -1},
                      FindCase{"OccupiedCell", 630, 300, 2}, FindCase{"FreeCell", 680, 300, -1},
                      FindCase{"LowerRow", 680, 340, 2}, FindCase{"RemovedRow", 960, 960, -1}),
    test::CaseName());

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
    ASSERT_EQ(Occupancy(10, 10), 2);
    BuildingsChanged = 0;

    EXPECT_EQ(Building_Remove(row), 2);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(row)].X, kBuildingRemoved);
    EXPECT_EQ(BuildingTypeTable[1].LostBySide[3], 1);
    EXPECT_EQ(BuildingsChanged, 1);
    for (int32_t z = 9; z <= 11; ++z)
        for (int32_t x = 9; x <= 11; ++x)
            EXPECT_EQ(Occupancy(x, z), 0);
    ASSERT_EQ(FootprintCount, 2);
    EXPECT_EQ(FootprintLog[1].Mode, 1);
    EXPECT_EQ(FootprintLog[1].CellX, 9);

    EXPECT_EQ(Building_Remove(row), 0);
    EXPECT_EQ(BuildingTypeTable[1].LostBySide[3], 1);
    EXPECT_EQ(FootprintCount, 2);
    EXPECT_EQ(Building_Remove(unowned), 2);   // owns nothing: not counted
    EXPECT_EQ(BuildingTypeTable[1].LostBySide, (std::array<int32_t, kBuildingLostSides>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Building_Remove(-1), 0);
    EXPECT_EQ(Building_Remove(BuildingCount), 0);
}

}  // namespace
