// The collision grids: passability and area queries, footprint marking with its log,
// the ground-clear bits and the ring field.

#include <cstring>

#include "tests/game/terain/terraintest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace terraintest;

// Drives the terrain grid functions through small ASCII maps whose every cell can be written out
// in the expectations. A test loads a map, defines footprints by type number, marks or queries
// through the terrain calls, then reads the collision and occupancy grids back as rows of
// characters. The grids, the building table, the footprint log and the network flag are shared
// global state, so a map has to be loaded before cells are touched and the order of marks within a
// test matters. Queries take world units, 32 to a cell, while marking takes cell numbers.
class Grids : public TerrainFixture {};

// Cell rows of the ground-clear bits of the loaded map, '1' where bit 8 is set.
std::vector<std::string> ClearBits()
{
    std::vector<std::string> rows;
    for (int32_t z = 0; z < TerrainMap.CollisionHeight; ++z) {
        rows.emplace_back();
        for (int32_t x = 0; x < TerrainMap.CollisionWidth; ++x)
            rows.back() += (TerrainFixture::Collision(x, z) & kTerrainClearBit) ? '1' : '0';
    }
    return rows;
}

// Each cell becomes the character '0' plus its value, so rows read as digits only while the values
// stay at 9 or below. A mark stores the type number plus one, which keeps 0 free to mean empty:
// type 3 shows as '4'.
std::vector<std::string> OccupancyRows()
{
    std::vector<std::string> rows;
    for (int32_t z = 0; z < TerrainMap.CollisionHeight; ++z) {
        rows.emplace_back();
        for (int32_t x = 0; x < TerrainMap.CollisionWidth; ++x)
            rows.back() += static_cast<char>('0' + TerrainFixture::Occupancy(x, z));
    }
    return rows;
}

// ---- queries

struct EnterCase {
    // The position is in world units: x = 64 falls in column 64 / 32 = 2.
    const char* name;
    int32_t x, z, moveClass, result;
};

class CanEnter : public TerrainFixture, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(CanEnter, AnswersByTerrainClassAndOccupancy)
{
    // Cell (2, 0) is class 6, (3, 0) class 0 (read as 8), (1, 1) holds a building.
    LoadAscii({".~60", "....", "...."});
    Terrain_OccupancyCells()[Index(1, 1)] = 5;
    const EnterCase& c = GetParam();
    EXPECT_EQ(Terrain_CanEnter(c.x, c.z, 99, c.moveClass), c.result);
}

// The map is 4 x 3 cells, 128 x 96 units, so x = 128 and z = 96 are the first positions outside.
// The -1 cases matter because plain integer division would round -1 / 32 to 0 and answer for the
// first cell. The off-map cases use class 2, which enters both special terrain classes, so terrain
// cannot be what refuses them.
INSTANTIATE_TEST_SUITE_P(
    Cells, CanEnter,
    ::testing::Values(EnterCase{"LandOnGrass", 10, 10, 0, 1}, EnterCase{"SeaOnGrass", 10, 10, 1, 0},
                      EnterCase{"SeaOnWater", 40, 0, 1, 1}, EnterCase{"LandOnWater", 63, 31, 0, 0},
                      EnterCase{"AirOnClassSix", 64, 0, 2, 1}, EnterCase{"LandOnClassSix", 64, 0, 0, 0},
                      EnterCase{"SeaOnClassSix", 64, 0, 1, 0}, EnterCase{"AirOnClassZero", 96, 0, 2, 1},
                      EnterCase{"LandOnClassZero", 96, 0, 0, 0}, EnterCase{"AirOverABuilding", 40, 40, 2, 0},
                      EnterCase{"LeftOfTheMap", -1, 10, 2, 0}, EnterCase{"AboveTheMap", 10, -1, 2, 0},
                      EnterCase{"RightOfTheMap", 128, 10, 2, 0}, EnterCase{"BelowTheMap", 10, 96, 2, 0},
                      EnterCase{"StaticClass", 10, 10, 3, 0}, EnterCase{"NegativeClass", 10, 10, -1, 0}),
    test::CaseName());

// Centre and radius are in world units, and the square reaches the radius to both sides of the
// centre.
struct AreaCase {
    const char* name;
    int32_t x, z, radius, moveClass, result;
};

class AreaIsClear : public TerrainFixture, public ::testing::WithParamInterface<AreaCase> {};

// A square that leaves the map is refused as a whole, not trimmed. The far edge counts as part of
// it: on this map of 256 units, 240 + 16 = 256 is already outside, while 240 + 15 = 255 still lies
// in the last column. Radius 1 around 96 spans 95 to 97, so it touches columns and rows 2 and 3
// and meets the rock.
TEST_P(AreaIsClear, TestsEveryCellOfTheSquareInsideTheMap)
{
    // Rock at (2, 2), a building at (5, 5).
    LoadAscii({"........", "........", "..#.....", "........", "........", "........", "........", "........"});
    Terrain_OccupancyCells()[Index(5, 5)] = 1;
    const AreaCase& c = GetParam();
    EXPECT_EQ(Terrain_AreaIsClear(c.x, c.z, c.radius, c.moveClass), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Squares, AreaIsClear,
    ::testing::Values(AreaCase{"RadiusZeroTakesOneAndTestsOneCell", 100, 100, 0, 0, 1},
                      AreaCase{"RadiusOneOnACellCornerTestsFourCells", 96, 96, 1, 0, 0},
                      AreaCase{"RadiusZeroReachesBackAcrossACorner", 64, 64, 0, 0, 0},
                      AreaCase{"AirCrossesRock", 96, 96, 1, 2, 1}, AreaCase{"AWallBlocksAir", 176, 176, 1, 2, 0},
                      AreaCase{"WideSquareOverRock", 160, 100, 80, 0, 0},
                      AreaCase{"CornerLeftOfTheMap", 16, 16, 32, 2, 0},
                      AreaCase{"CornerRightOfTheMap", 240, 40, 16, 2, 0},
                      AreaCase{"WholeLastColumn", 240, 40, 15, 0, 1}),
    test::CaseName());

TEST_F(Grids, PointQueriesAnswerZeroOffTheMap)
{
    LoadAscii({"....", "....", "....", "...."});
    Terrain_OccupancyCells()[Index(3, 2)] = 7;
    Mem_GetAddress(TerrainMap.RingGrid)[Index(3, 2)] = 9;
    EXPECT_EQ(Terrain_GetOccupancy(96, 64), 7);
    // (127, 95) is the last unit of the same cell (3, 2) that (96, 64) starts, so the pair checks
    // both ends of the cell.
    EXPECT_EQ(Terrain_GetRing(127, 95), 9);
    for (auto [x, z] : std::vector<std::pair<int32_t, int32_t>>{{-1, 64}, {96, -1}, {128, 64}, {96, 128}}) {
        EXPECT_EQ(Terrain_GetOccupancy(x, z), 0) << x << "," << z;
        EXPECT_EQ(Terrain_GetRing(x, z), 0) << x << "," << z;
    }
    EXPECT_EQ(Terrain_LandOpen(5, 0, 5, 0), 1);
    // 96 and 64, passed second and fourth, are the coordinates of the cell that holds 7.
    EXPECT_EQ(Terrain_LandOpen(5, 96, 5, 64), 0);
}

// Coordinates are doubled before the lookup: (1, 0) reads cell (2, 0), and (2, 0) would read
// column 4 of a grid 4 wide, so it answers 0.
TEST_F(Grids, GetCellReadsEverySecondCellOfAGridBlock)
{
    LoadAscii({"2.3.", "....", "4.5.", "...."});
    // Cells are two bytes, low byte first, so this sets the high byte and makes the cell 0x8105.
    // The query drops bit 15 and keeps bit 8, which gives 0x105.
    Terrain_CollisionCells()[2 * Index(2, 2) + 1] = 0x81;   // high bits other than the clear bit
    const MemHandle map = TerrainMap.CollisionMap;
    EXPECT_EQ(Terrain_GetCell(map, 0, 0), 2);
    EXPECT_EQ(Terrain_GetCell(map, 1, 0), 3);
    EXPECT_EQ(Terrain_GetCell(map, 0, 1), 4);
    EXPECT_EQ(Terrain_GetCell(map, 1, 1), 0x105);
    EXPECT_EQ(Terrain_GetCell(map, 2, 0), 0);
    EXPECT_EQ(Terrain_GetCell(map, -1, 0), 0);
    EXPECT_EQ(Terrain_GetCell(-1, 0, 0), 0);
    // A block too short for the size its header gives answers 0.
    const MemHandle small = Mem_Alloc(20);
    // The copied header still promises 4 x 4 cells, whose 32 bytes alone exceed the block. The
    // length has to be checked against the header before a cell is read.
    std::memcpy(Mem_GetAddress(small), Mem_GetAddress(map), 20);
    EXPECT_EQ(Terrain_GetCell(small, 0, 0), 0);
}

// ---- ground-clear bits

TEST_F(Grids, ClearBitsMarkInteriorTwoByTwoBlocksOfOpenLand)
{
    // The bit belongs to the upper left cell of each two by two block. Water at (2, 2) therefore
    // clears it at (1, 1), (2, 1), (1, 2) and (2, 2). The outer ring never carries the bit, but
    // its cells may complete a block, which is why row 3 is set from column 1 to 4.
    LoadAscii({"......", "......", "..~...", "......", "......"});
    EXPECT_EQ(ClearBits(), (std::vector<std::string>{"000000", "000110", "000110", "011110", "000000"}));
}

TEST_F(Grids, WallsKeepTheClearBitsOtherBuildingsDropThem)
{
    LoadAscii(std::vector<std::string>(6, "......"));
    DefineType(0, {"#"});
    DefineType(3, {"##", "#p"});
    Terrain_MarkBuildingLogged(0, 2, 2, 1, 1);
    EXPECT_EQ(ClearBits()[2], "011110");
    Terrain_MarkBuildingLogged(3, 3, 2, 2, 2);
    EXPECT_EQ(OccupancyRows()[2], "001440");
    EXPECT_EQ(OccupancyRows()[3], "000400");
    // Cell (4, 3) is placement-only, so it stays unoccupied and keeps its own bit. Cell (1, 1)
    // keeps its bit although its block includes the wall at (2, 2).
    EXPECT_EQ(ClearBits(), (std::vector<std::string>{"000000", "010000", "010000", "010010", "011110", "000000"}));
    Terrain_UnmarkBuildingLogged(3, 3, 2, 2, 2);
    EXPECT_EQ(OccupancyRows()[2], "001000");
    // Unmarking rebuilds the bits around the footprint, and the wall's own occupancy is left
    // alone.
    EXPECT_EQ(ClearBits(), (std::vector<std::string>{"000000", "011110", "011110", "011110", "011110", "000000"}));
}

// ---- footprints

TEST_F(Grids, MarkingSkipsFreeAndPlacementCellsUnmarkingClearsBoth)
{
    LoadAscii(std::vector<std::string>(5, "......"));
    DefineType(6, {"p#.", "##p"});
    Terrain_OccupancyCells()[Index(1, 1)] = 9;   // under a placement-only cell
    Terrain_OccupancyCells()[Index(3, 1)] = 9;   // under a free cell
    // Type 6 writes 7 into its '#' cells only, so both 9s survive the mark.
    Terrain_MarkBuildingLogged(6, 1, 1, 3, 2);
    EXPECT_EQ(OccupancyRows()[1], "097900");
    EXPECT_EQ(OccupancyRows()[2], "077000");
    // Unmarking is not the exact reverse of marking: the 9 under the placement-only cell goes too,
    // while the one under the free cell stays.
    Terrain_UnmarkBuildingLogged(6, 1, 1, 3, 2);
    EXPECT_EQ(OccupancyRows()[1], "000900");
    EXPECT_EQ(OccupancyRows()[2], "000000");
}

TEST_F(Grids, FootprintsAreCutAtTheMapEdge)
{
    LoadAscii(std::vector<std::string>(4, "....."));
    std::vector<std::string> full(16, std::string(16, '#'));
    DefineType(2, full);
    // Columns -1 to 1 leave only 0 and 1 on the map, and rows 2 to 41 are cut after row 3.
    Terrain_MarkBuildingLogged(2, -1, 2, 3, 40);   // taller than the footprint grid
    EXPECT_EQ(OccupancyRows(), (std::vector<std::string>{"00000", "00000", "33000", "33000"}));
    // Columns past the 16 of the footprint grid are no part of it.
    Terrain_MarkBuildingLogged(2, -20, 0, 1000000, 1);
    EXPECT_EQ(OccupancyRows()[0], "00000");
    // Type -1 names no footprint and empties the whole rectangle, here cut down to the map.
    Terrain_UnmarkBuildingLogged(-1, -5, -5, INT32_MAX, INT32_MAX);
    EXPECT_EQ(OccupancyRows(), std::vector<std::string>(4, "00000"));
}

TEST_F(Grids, TypesThatNameNoBuildingTypeChangeNothing)
{
    LoadAscii(std::vector<std::string>(4, "...."));
    Game.NetworkOn = 1;
    Terrain_OccupancyCells()[Index(1, 1)] = 6;
    // -1 is missing from this list because unmarking accepts it as a plain clear; marking has no
    // such meaning for it and must refuse it below.
    for (int32_t type : {kBuildingTypes, 255, INT32_MAX})
        Terrain_UnmarkBuildingLogged(type, 0, 0, 4, 4);
    for (int32_t type : {-1, kBuildingTypes, INT32_MAX}) {
        Terrain_MarkBuilding(type, 0, 0, 4, 4);
        Terrain_MarkBuildingLogged(type, 0, 0, 4, 4);
    }
    EXPECT_EQ(Occupancy(1, 1), 6);
    EXPECT_EQ(FootprintCount, 0);
}

TEST_F(Grids, ClearOccupancyEmptiesTheGridOnly)
{
    LoadAscii(std::vector<std::string>(4, "...."));
    DefineType(4, {"##", "##"});
    Terrain_MarkBuildingLogged(4, 1, 1, 2, 2);
    Terrain_ClearOccupancy();
    EXPECT_EQ(OccupancyRows(), std::vector<std::string>(4, "0000"));
    // The bit was dropped when the building was marked and stays dropped, so a caller that needs
    // current bits cannot rely on this call alone.
    EXPECT_EQ(Collision(1, 1) & kTerrainClearBit, 0);   // nothing rebuilt
}

// ---- waiting walls and the log

struct WallCase {
    const char* name;
    bool logged;
    // Any value but 0 counts as running, -1 included.
    int32_t wallTimer;
    bool removed;
};

class WaitingWall : public TerrainFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WaitingWall, UnderANewFootprintIsRemovedOnlyByALoggedMarkWithItsTimerRunning)
{
    LoadAscii(std::vector<std::string>(6, "......"));
    DefineType(0, {"#"});
    DefineType(1, {"##", "##"});
    // The wall stands on cell (3, 2), inside the 2 x 2 footprint placed at (2, 2).
    const int32_t wall = AddBuilding(0, 3 * 32, 2 * 32, GetParam().wallTimer);
    if (GetParam().logged)
        Terrain_MarkBuildingLogged(1, 2, 2, 2, 2);
    else
        Terrain_MarkBuilding(1, 2, 2, 2, 2);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(wall)].X == kBuildingRemoved, GetParam().removed);
    EXPECT_EQ(Occupancy(3, 2), 2);
}

INSTANTIATE_TEST_SUITE_P(Marks, WaitingWall,
                         ::testing::Values(WallCase{"LoggedTimerRunning", true, -1, true},
                                           WallCase{"LoggedTimerDone", true, 0, false},
                                           WallCase{"ReplayTimerRunning", false, 5, false}),
                         test::CaseName());

TEST_F(Grids, NetworkGamesLogEveryLoggedChangeInItsOrder)
{
    LoadAscii(std::vector<std::string>(6, "......"));
    DefineType(0, {"#"});
    DefineType(1, {"##", "##"});
    AddBuilding(0, 3 * 32, 2 * 32, -1);
    Terrain_MarkBuildingLogged(1, 2, 2, 2, 2);     // over the waiting wall
    Terrain_UnmarkBuildingLogged(-1, 0, 0, 6, 6);
    Terrain_MarkBuilding(1, 0, 0, 2, 2);           // replays are not logged
    EXPECT_EQ(FootprintCount, 0);

    Game.NetworkOn = 1;
    Game.PlayerNo = 3;
    // The first wall was removed by the logged mark above, so the second half needs a new one.
    AddBuilding(0, 3 * 32, 2 * 32, -1);
    Terrain_MarkBuildingLogged(1, 2, 2, 2, 2);
    Terrain_UnmarkBuildingLogged(-1, 0, 0, 6, 6);
    Terrain_UnmarkBuilding(1, 0, 0, 2, 2);
    ASSERT_EQ(FootprintCount, 3);
    const auto same = [](const FootprintEvent& a, const FootprintEvent& b) {
        return a.CellX == b.CellX && a.CellZ == b.CellZ && a.Type == b.Type && a.Width == b.Width &&
               a.Height == b.Height && a.Mode == b.Mode && a.Player == b.Player;
    };
    EXPECT_TRUE(same(FootprintLog[0], FootprintEvent{2, 2, 1, 2, 2, 0, 3}));
    // The mark is logged before the removal it causes. Mode 0 is a mark and mode 1 an unmark.
    EXPECT_TRUE(same(FootprintLog[1], FootprintEvent{3, 2, 0, 1, 1, 1, 3}));   // the wall's removal
    EXPECT_TRUE(same(FootprintLog[2], FootprintEvent{0, 0, -1, 6, 6, 1, 3}));
}

TEST_F(Grids, AFullLogCountsWhatItCouldNotHold)
{
    LoadAscii(std::vector<std::string>(4, "...."));
    DefineType(2, {"#"});
    Game.NetworkOn = 1;
    for (int32_t i = 0; i < kFootprintLogSize + 5; ++i)
        Terrain_MarkBuildingLogged(2, i % 4, 0, 1, 1);
    EXPECT_EQ(FootprintCount, kFootprintLogSize);
    EXPECT_EQ(FootprintDropped, 5);
    // The last slot holds the event of that same index, so a full log keeps its oldest events and
    // turns away new ones instead of wrapping round.
    EXPECT_EQ(FootprintLog[kFootprintLogSize - 1].CellX, (kFootprintLogSize - 1) % 4);
    // A count that came from elsewhere out of range is never written through.
    FootprintCount = -7;
    Terrain_MarkBuildingLogged(2, 0, 0, 1, 1);
    EXPECT_EQ(FootprintDropped, 6);
    Terrain_ResetFootprintLog();
    EXPECT_EQ(FootprintCount, 0);
    EXPECT_EQ(FootprintDropped, 0);
}

TEST(FootprintEventWire, SevenLittleEndianFieldsInRecordOrder)
{
    // The first value has four different bytes, so a wrong byte order shows, and the negative ones
    // check that the sign survives the trip back.
    const FootprintEvent e{0x01020304, -2, -1, 16, 3, 1, 7};
    std::array<uint8_t, kFootprintEventWireSize> bytes{};
    FootprintEvent_Write(e, bytes);
    const std::array<uint8_t, kFootprintEventWireSize> expected{
        4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    const FootprintEvent back = FootprintEvent_Read(bytes);
    EXPECT_EQ(back.CellX, e.CellX);
    EXPECT_EQ(back.CellZ, -2);
    EXPECT_EQ(back.Type, -1);
    EXPECT_EQ(back.Player, 7);
}

// ---- rings

TEST_F(Grids, RingsFallOffByTenARingAndAreCutAtTheEdge)
{
    LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
    Terrain_MarkRings(255, 20, 30);
    const uint8_t* ring = Mem_GetAddress(TerrainMap.RingGrid);
    for (int32_t x = 0; x < 40; ++x) {
        // The innermost ring is two cells wide, columns 19 and 20, so the left side runs one cell
        // further than the right: both x = 19 and x = 20 give 255.
        const int32_t expected = x < 20 ? 65 + 10 * x : 255 - 10 * (x - 20);
        EXPECT_EQ(ring[Index(x, 30)], expected) << "row 30, x " << x;
    }
    for (int32_t z = 0; z < 4; ++z)
        EXPECT_EQ(ring[Index(20, z)], 0) << "column 20, z " << z;
    // Row 4 lies 25 rings out from row 29, and 255 - 250 = 5. One ring further would be -5, which
    // is stored as 0.
    EXPECT_EQ(ring[Index(20, 4)], 5);
}

TEST_F(Grids, RingValuesStopAtZero)
{
    LoadAscii(std::vector<std::string>(60, std::string(60, '.')));
    Terrain_MarkRings(100, 30, 30);
    const uint8_t* ring = Mem_GetAddress(TerrainMap.RingGrid);
    EXPECT_EQ(ring[Index(30 - 1, 30)], 100);
    EXPECT_EQ(ring[Index(30 - 10, 30)], 10);
    // Eleven rings out the value would be 100 - 110 = -10, which would wrap to 246 in a byte if it
    // were not held at 0.
    EXPECT_EQ(ring[Index(30 - 12, 30)], 0);
    EXPECT_EQ(ring[Index(30 - 26, 30)], 0);
}

}  // namespace
