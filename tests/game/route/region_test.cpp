// The cell tests of the route search and the four region maps of land units.

#include "game/object/object.h"
#include "game/object/objtype.h"
#include "tests/game/terain/terraintest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace terraintest;

// Drives region labelling and the cell tests through small ASCII maps. Loading a map or changing a
// building's footprint relabels the four region maps, which Labels turns into text that reads like
// the map it came from, row z and column x. Occupancy threshold and search class are shared state
// rather than arguments, so the tests set them before a query and put the threshold back to strict
// afterwards.
class Regions : public TerrainFixture {
protected:
    // Labels of a region map as rows of digits.
    static std::vector<std::string> Labels(MemHandle grid)
    {
        // One digit per cell stays readable only while labels lie between 0 and 9, so this suits
        // small maps; the many-region test reads its labels directly.
        std::vector<std::string> rows;
        for (int32_t z = 0; z < TerrainMap.CollisionHeight; ++z) {
            rows.emplace_back();
            for (int32_t x = 0; x < TerrainMap.CollisionWidth; ++x)
                rows.back() += static_cast<char>('0' + Label(grid, x, z));
        }
        return rows;
    }

    // Six by four grass with walls (occupancy 1) down column 2.
    void LoadWalledField()
    {
        LoadAscii(std::vector<std::string>(4, "......"));
        DefineType(0, {"#"});
        for (int32_t z = 0; z < 4; ++z)
            Terrain_MarkBuildingLogged(0, 2, z, 1, 1);
    }
};

// Regions are numbered from 1 in scan order, and 0 marks a cell that belongs to none. The water
// column therefore leaves 1 on its left and 2 on its right.
TEST_F(Regions, LoadingLabelsTheRegionsOfAllFourMaps)
{
    LoadAscii({"..~..", "..~..", "..~.."});
    const std::vector<std::string> small{"11022", "11022", "11022"};
    EXPECT_EQ(Labels(TerrainMap.RegionSmall), small);
    EXPECT_EQ(Labels(TerrainMap.RegionSmallAlt), small);
    // Only (3, 1) has a clear 2 x 2 block.
    const std::vector<std::string> large{"00000", "00010", "00000"};
    EXPECT_EQ(Labels(TerrainMap.RegionLarge), large);
    EXPECT_EQ(Labels(TerrainMap.RegionLargeAlt), large);
}

// In the strict large map the scan gives (1, 1) and (1, 2) label 1. The wall at (2, 1) then starts
// 2 and passes it to the open cells on its right, in both rows. When the wall at (2, 2) starts 3,
// no neighbour is left to take it, so 3 stays a single cell.
TEST_F(Regions, WallsSplitTheStrictMapsOnlyAndStillSeedTheLargeOne)
{
    LoadWalledField();
    EXPECT_EQ(Labels(TerrainMap.RegionSmall), std::vector<std::string>(4, "110222"));
    EXPECT_EQ(Labels(TerrainMap.RegionSmallAlt), std::vector<std::string>(4, "111111"));
    // A wall cell with a clear block is refused by the cell test, yet starts its own
    // region and hands it to the open cells next to it that have none yet.
    EXPECT_EQ(Labels(TerrainMap.RegionLarge), (std::vector<std::string>{"000000", "012220", "013220", "000000"}));
    EXPECT_EQ(Labels(TerrainMap.RegionLargeAlt), (std::vector<std::string>{"000000", "011110", "011110", "000000"}));
    // Labelling covers both thresholds, yet must leave the shared settings at strict and land for
    // whatever query comes next.
    EXPECT_EQ(OccupancyThreshold, 0);
    EXPECT_EQ(SearchClass, 0);
}

TEST_F(Regions, EveryFootprintChangeRebuildsThem)
{
    LoadAscii(std::vector<std::string>(3, "....."));
    // Unlike the walls of type 0, this footprint closes its cells under the lenient threshold too,
    // so both small maps split.
    DefineType(4, {"#", "#", "#"});
    Terrain_MarkBuildingLogged(4, 2, 0, 1, 3);
    EXPECT_EQ(Labels(TerrainMap.RegionSmall), std::vector<std::string>(3, "11022"));
    EXPECT_EQ(Labels(TerrainMap.RegionSmallAlt), std::vector<std::string>(3, "11022"));
    Terrain_UnmarkBuilding(4, 2, 0, 1, 3);
    EXPECT_EQ(Labels(TerrainMap.RegionSmall), std::vector<std::string>(3, "11111"));
}

// Radius 15 still reads the small maps and 16 the large ones; moveClass is 0 for land, 1 for sea
// and 2 for air.
struct SameRegionCase {
    const char* name;
    bool lenient;
    int32_t x1, z1, x2, z2, radius, moveClass, result;
};

class SameRegion : public Regions, public ::testing::WithParamInterface<SameRegionCase> {};

TEST_P(SameRegion, ReadsTheMapOfTheThresholdAndSize)
{
    LoadWalledField();
    const SameRegionCase& c = GetParam();
    if (c.lenient)
        Route_OccupancyLenient();
    EXPECT_EQ(Route_SameRegion(c.x1, c.z1, c.x2, c.z2, c.radius, c.moveClass), c.result);
    // The threshold outlives the call, so a lenient case has to restore it for the tests that
    // follow.
    Route_OccupancyStrict();
}

// Equal labels are not enough: ClosedCell compares (2, 1) with itself and still gets 0, because
// label 0 never counts as a region. Sea and air get 1 whatever the coordinates, even off the map.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SameRegion,
    ::testing::Values(SameRegionCase{"SmallSameSide", false, 0, 0, 1, 3, 15, 0, 1},
                      SameRegionCase{"SmallAcrossTheWalls", false, 0, 0, 5, 0, 15, 0, 0},
                      SameRegionCase{"SmallAcrossTheWallsLenient", true, 0, 0, 5, 0, 15, 0, 1},
                      SameRegionCase{"LargeSameRegion", false, 1, 1, 1, 2, 16, 0, 1},
                      SameRegionCase{"LargeAcrossTheWalls", false, 1, 1, 3, 1, 16, 0, 0},
                      SameRegionCase{"LargeAcrossTheWallsLenient", true, 1, 1, 4, 2, 16, 0, 1},
                      SameRegionCase{"LargeOnTheBorder", false, 0, 0, 0, 0, 16, 0, 0},
                      SameRegionCase{"ClosedCell", false, 2, 1, 2, 1, 8, 0, 0},
                      SameRegionCase{"OffTheMap", false, -1, 0, -1, 0, 8, 0, 0},
                      SameRegionCase{"OneEndOffTheMap", false, 0, 0, 0, 4, 8, 0, 0},
                      SameRegionCase{"AirAlways", false, 0, 0, 5, 0, 8, 2, 1},
                      SameRegionCase{"SeaAlways", false, -9, -9, 50, 50, 40, 1, 1}),
    test::CaseName());

struct CellCase {
    const char* name;
    int32_t searchClass;
    bool lenient;
    int32_t x, z, result;
};

class CellOpen : public Regions, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellOpen, PassesByClassAndThreshold)
{
    // (1, 0) class 0, (2, 0) class 6, (3, 0) water; (0, 1) a wall, (1, 1) a building.
    LoadAscii({".06~", "....", "...."});
    // Written straight into the cells, so the values are exactly 1 and 2: the lenient threshold
    // lets the first through and still refuses the second.
    Terrain_OccupancyCells()[Index(0, 1)] = 1;
    Terrain_OccupancyCells()[Index(1, 1)] = 2;
    const CellCase& c = GetParam();
    Route_SetSearchClass(c.searchClass);
    if (c.lenient)
        Route_OccupancyLenient();
    EXPECT_EQ(Route_CellOpen(c.x, c.z), c.result);
    Route_OccupancyStrict();
}

// The map has three rows, so z = 3 is the first one below it. Class 7 is refused even on plain
// grass.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellOpen,
    ::testing::Values(CellCase{"LandOnGrass", 0, false, 0, 0, 1}, CellCase{"AirOnClassZero", 2, false, 1, 0, 0},
                      CellCase{"AirOnClassSix", 2, false, 2, 0, 1}, CellCase{"LandOnClassSix", 0, false, 2, 0, 0},
                      CellCase{"SeaOnWater", 1, false, 3, 0, 1}, CellCase{"WallStrict", 0, false, 0, 1, 0},
                      CellCase{"WallLenient", 0, true, 0, 1, 1}, CellCase{"BuildingLenient", 0, true, 1, 1, 0},
                      CellCase{"LeftOfTheMap", 2, false, -1, 0, 0}, CellCase{"BelowTheMap", 2, false, 0, 3, 0},
                      CellCase{"ClassOutsideTheTable", 7, false, 0, 0, 0}),
    test::CaseName());

TEST_F(Regions, SizeTestsNeedOpenWaterAroundShipsAndClearBlocksUnderLargeUnits)
{
    LoadAscii({"~~~~.", "~~~~.", "~~~~.", "....."});
    EXPECT_EQ(Route_SeaAreaClear(1, 1, 32), 1);
    // The square reaches radius / 32 whole cells to each side, rounded down: 63 still gives one
    // cell, columns 1 to 3, all water. Two cells would take in the grass of column 4. Radius 31
    // gives none, so only the ship's own cell counts.
    EXPECT_EQ(Route_SeaAreaClear(2, 1, 63), 1);
    EXPECT_EQ(Route_SeaAreaClear(3, 1, 32), 0);   // grass in the square
    EXPECT_EQ(Route_SeaAreaClear(0, 1, 32), 0);   // the square leaves the map
    EXPECT_EQ(Route_SeaAreaClear(0, 0, 31), 1);
    Route_SetSearchClass(static_cast<int32_t>(MoveClass::Sea));
    EXPECT_EQ(Route_CellOpenForSize(1, 1, 40, 1), 1);
    EXPECT_EQ(Route_CellOpenForSize(0, 1, 40, 1), 0);
    EXPECT_EQ(Route_CellOpenForSize(0, 1, 20, 1), 1);
    Route_SetSearchClass(static_cast<int32_t>(MoveClass::Land));
    // Radius 15 asks only for the cell itself; from 16 on the 2 x 2 block to the right and below
    // must be clear as well, which border cells never have.
    EXPECT_EQ(Route_CellOpenForSize(4, 1, 15, 0), 1);
    EXPECT_EQ(Route_CellOpenForSize(4, 1, 16, 0), 0);   // border cell: no clear bit
    LoadAscii(std::vector<std::string>(4, "...."));
    EXPECT_EQ(Route_CellOpenForSize(1, 1, 16, 0), 1);
    EXPECT_EQ(Route_CellOpenForSize(1, 1, 16, 2), 1);
    EXPECT_EQ(Route_CellOpenForSize(3, 3, 16, 0), 0);   // border cell

    // A unit's own test reads its type's RADIUS and SURFACE.
    TypeTable[0] = ObjectType{};
    TypeTable[0].RADIUS = 16;
    TypeTable[0].SURFACE = 0;
    TypeCount = 1;
    ObjectTable[0] = Object{};
    ObjectTable[0].Type = 0;
    ObjectCount = 1;
    EXPECT_EQ(Route_CellOpenForUnit(1, 1, 0), 1);
    EXPECT_EQ(Route_CellOpenForUnit(3, 3, 0), 0);
    EXPECT_EQ(Route_CellOpenForUnit(1, 1, -1), 0) << "no row";
    // The tables are global, so the counts go back to zero to keep this hand-made row out of later
    // tests.
    ObjectCount = 0;
    TypeCount = 0;
}

TEST_F(Regions, MoreRegionsThanLabelsReuseLabelsButNeverZero)
{
    // A checkerboard of single land cells: 66048 regions.
    std::vector<std::string> rows(258, std::string(512, '#'));
    // Land cells touch only at corners, which does not join them, so each is a region. A row holds
    // 256 of them: 256 rows give 65536 regions, one more than the nonzero 16-bit labels, and the
    // last two rows go beyond that.
    for (size_t z = 0; z < rows.size(); ++z)
        for (size_t x = z % 2; x < 512; x += 2)
            rows[z][x] = '.';
    LoadAscii(rows);
    int32_t region = 0;
    for (int32_t z = 0; z < 258; ++z) {
        for (int32_t x = 0; x < 512; ++x) {
            const int32_t label = Label(TerrainMap.RegionSmall, x, z);
            if (rows[static_cast<size_t>(z)][static_cast<size_t>(x)] == '#') {
                // An ASSERT stops at the first wrong cell instead of reporting up to 132096 of
                // them.
                ASSERT_EQ(label, 0);
                continue;
            }
            ++region;
            ASSERT_NE(label, 0) << region;
            // Label 65535 reads as -1 because labels are signed 16-bit values. The next would wrap
            // to 0, which means no region, so numbering skips it and goes on at 1.
            if (region == 65535) {
                EXPECT_EQ(label, -1);
            }
            if (region == 65536) {
                EXPECT_EQ(label, 1);
            }
        }
    }
    EXPECT_EQ(region, 66048);
}

}  // namespace
