// Loading a level: the map list's sections, the sizes of 16- and 8-bit levels, the cloud
// pieces of a clear grid, the random fill variants, loading from an archive, and the
// refusal of missing and malformed files.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "game/shared/missingdata.h"
#include "tests/game/terain/terraintest.h"
#include "tests/support/filerights.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/map_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using namespace terraintest;
using datawriters::DataFile;

// Has Terrain_LoadMap read levels produced by the datawriters helpers, then compares what it
// leaves in the globals TerrainMap and Game. A test builds a spec or a file list, stores it under
// the fixture's data folder (one packs it into an archive instead), loads it and reads grids,
// sizes and sprite slots back. The globals outlive a test, so the fixture clears them and reopens
// memory, palettes and sprites around each one. Loads that must be refused end the process, so
// they run in an EXPECT_EXIT child and are judged by exit code and message. The Terrain_Random
// cases need no level and do without the fixture.
class TerrainLoad : public TerrainFixture {};

// ---- maps.txt

struct SectionCase {
    const char* name;
    bool lowMemory;
    int32_t level;
    // The width loaded tells which COLMAP line won: w5.map is 5 cells wide, so a CollisionWidth of
    // 5 means that line was the last one read in the section.
    int32_t collisionWidth;   // each collision map named in the list has its own width
};

class MapListSections : public TerrainFixture, public ::testing::WithParamInterface<SectionCase> {};

// Traced for level 3 in normal mode: MAP 3 opens the section and names w3.map, MAPLM 4 is passed
// over, its COLMAP replaces the name with w5.map, and MAP 4 closes the section, giving 5. In low
// memory mode the roles swap: level 4 opens at MAPLM 4, reads through MAP 4 and MAP 5 up to
// w6.map, and closes at MAPLM 3, giving 6.
TEST_P(MapListSections, OnlyTheKeywordOfTheMemoryModeOpensAndClosesSections)
{
    // MAP 5 names no BLKMAP or BLOCKS of its own. Level 5 in normal mode gets them from the lines
    // under MAPLM 3, which do not close its section, so that case fails if MAPLM ends a section
    // there.
    const std::string list =
        "MAP 3\nBLKMAP b.map\nBLOCKS s.blk\nCOLMAP w3.map\n"
        "MAPLM 4\nBLKMAP b.map\nBLOCKS s.blk\nCOLMAP w5.map\n"
        "MAP 4\nBLKMAP b.map\nBLOCKS s.blk\nCOLMAP w4.map\n"
        "MAP 5\nCOLMAP w6.map\n"
        "MAPLM 3\nBLKMAP b.map\nBLOCKS s.blk\nCOLMAP w7.map\n"
        "# MAP 3 written as a comment matches no key\n";
    Put("qj_data\\config\\maps.txt", list);
    // All three level folders receive the same full set of files, so a wrongly chosen section
    // shows up as a wrong width and not as a missing file.
    for (int32_t level : {3, 4, 5}) {
        const std::string folder = "qj_data\\levels\\lev_0" + std::to_string(level) + "\\";
        Put({{folder + "b.map", datawriters::TileMap(1, 1, {datawriters::BlockCell(1)})},
             {folder + "s.blk", datawriters::BlockSetFile({datawriters::SolidBlock16(1)})}});
        // Widths 3 to 7 cover the names used in the list. A map of w x 2 cells needs 2 * w values,
        // all set to 2 here.
        for (uint32_t w = 3; w <= 7; ++w)
            Put({{folder + "w" + std::to_string(w) + ".map", datawriters::TileMap(w, 2, std::vector<uint16_t>(2 * w, 2))}});
    }
    // The memory mode must be set before the load, since it decides which keyword opens a section.
    Game.MemorySwitch = GetParam().lowMemory ? 16 : 32;
    Game.Level = GetParam().level;
    Terrain_LoadMap();
    EXPECT_EQ(TerrainMap.CollisionWidth, GetParam().collisionWidth);
}

// The expected widths are the digits of the w files: the normal cases end on w5, w4 and w7, the
// low memory ones on w6 and w7.
INSTANTIATE_TEST_SUITE_P(
    Modes, MapListSections,
    ::testing::Values(SectionCase{"NormalMaplmLineLeavesTheSectionOpenAndTheLaterKeyWins", false, 3, 5},
                      SectionCase{"NormalSectionEndsAtTheNextMapLine", false, 4, 4},
                      SectionCase{"NormalLastSectionRunsToTheEnd", false, 5, 7},
                      SectionCase{"LowMemoryMapLinesAreOrdinaryLines", true, 4, 6},
                      SectionCase{"LowMemoryReadsItsOwnSection", true, 3, 7}),
    test::CaseName());

// ---- sizes

struct SizeCase {
    const char* name;
    bool eightBit;
    // Overlay sizes count cells, world sizes count units of 64 per overlay column and cloud row:
    // 40 * 64 = 2560 and 30 * 64 = 1920. In the 8-bit case the depth goes by the 14 cloud rows,
    // not the 15 overlay rows: 14 * 64 = 896.
    int32_t overlayWidth, overlayHeight, cloudRows, worldWidth, worldDepth;
};

class LevelSizes : public TerrainFixture, public ::testing::WithParamInterface<SizeCase> {};

// Both kinds share one 40 x 30 block map and one 40 x 30 collision map, so the differing results
// come from the kind of blocks. The 8-bit level has half the overlay cells each way, 20 x 15.
TEST_P(LevelSizes, FollowTheBlockMapAndThePrintsLine)
{
    const SizeCase& c = GetParam();
    datawriters::LevelSpec spec = AsciiLevel(std::vector<std::string>(30, std::string(40, '.')));
    // AsciiLevel halves the collision size and would give a 20 x 15 block map. Width, height and
    // cells are replaced together, because the cell list must hold width * height entries.
    spec.blockMapWidth = 40;
    spec.blockMapHeight = 30;
    spec.blockCells.assign(40 * 30, datawriters::BlockCell(1));
    if (c.eightBit) {
        // The palette goes with the 8-bit blocks: without one that loads, the level is treated as
        // a 16-bit level.
        spec.blocks = {datawriters::SolidBlock8(7)};
        spec.palette.assign(256, 0x1234);
    }
    Load(spec);
    EXPECT_EQ(Game.SmallCells, c.eightBit ? 1 : 0);
    EXPECT_EQ(TerrainMap.PaletteSlot >= 0, c.eightBit);
    EXPECT_EQ(TerrainMap.BlockMapWidth, 40);
    EXPECT_EQ(TerrainMap.BlockMapHeight, 30);
    EXPECT_EQ(TerrainMap.OverlayWidth, c.overlayWidth);
    EXPECT_EQ(TerrainMap.OverlayHeight, c.overlayHeight);
    EXPECT_EQ(TerrainMap.CloudRows, c.cloudRows);
    EXPECT_EQ(TerrainMap.WorldWidth, c.worldWidth);
    EXPECT_EQ(TerrainMap.WorldDepth, c.worldDepth);
    EXPECT_EQ(TerrainMap.CollisionWidth, 40);
    EXPECT_EQ(TerrainMap.CollisionHeight, 30);
    // The offset is two overlay rows, and the grid holds four rows more than the overlay. For 40 x
    // 30 that is an offset of 80 in a block of 40 * 34 = 1360 bytes.
    EXPECT_EQ(TerrainMap.CloudGridOffset, 2 * c.overlayWidth);
    EXPECT_EQ(Mem_BlockSize(TerrainMap.CloudGrid), c.overlayWidth * (c.overlayHeight + 4));
    // Four bytes per overlay cell: 4 * 40 * 30 = 4800 in the 16-bit case, 4 * 20 * 15 = 1200 in
    // the 8-bit one.
    EXPECT_EQ(Mem_BlockSize(TerrainMap.CloudPieces), 4 * c.overlayWidth * c.overlayHeight);
    // These grids hold two bytes per collision cell, 2400 in both cases, and do not shrink with
    // the overlay.
    for (MemHandle grid : {TerrainMap.RegionSmall, TerrainMap.RegionLarge, TerrainMap.RegionSmallAlt,
                           TerrainMap.RegionLargeAlt, TerrainMap.RouteDebugGrid})
        EXPECT_EQ(Mem_BlockSize(grid), 2 * 40 * 30);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelSizes,
                         ::testing::Values(SizeCase{"SixteenBit", false, 40, 30, 30, 2560, 1920},
                                           SizeCase{"EightBitWithPrints", true, 20, 15, 14, 1280, 896}),
                         test::CaseName());

// ---- state after loading

TEST_F(TerrainLoad, AClearGridShowsTheFullCloudOnItsBorderAndTheBorderPresetsInside)
{
    // 14 x 12 collision cells give 7 x 6 block-map cells, the size of the table below; the two
    // asserts stop the test before it could index past that table.
    datawriters::LevelSpec spec = AsciiLevel(std::vector<std::string>(12, std::string(14, '.')));
    ASSERT_EQ(spec.blockMapWidth, 7);
    ASSERT_EQ(spec.blockMapHeight, 6);
    Load(spec);
    const std::vector<std::vector<int32_t>> expected = {
        {1, 1, 1, 1, 1, 1, 1},  {1, 10, 6, 6, 6, 11, 1}, {1, 4, 0, 0, 0, 8, 1},
        {1, 4, 0, 0, 0, 8, 1}, {1, 13, 2, 2, 2, 12, 1}, {1, 1, 1, 1, 1, 1, 1},
    };
    const uint8_t* grid = Mem_GetAddress(TerrainMap.CloudGrid);
    // Goes over the whole block, spare rows included, to show that the border clouds come from the
    // piece records and not from values in the cloud grid.
    for (int32_t i = 0; i < Mem_BlockSize(TerrainMap.CloudGrid); ++i)
        ASSERT_EQ(grid[i], 0) << "cloud byte " << i;
    // A record is four bytes with the piece number in byte 2. Cell (1, 1) is at byte 4 * (1 * 7 +
    // 1) + 2 = 34 and must hold 10, the top left corner of the inner ring.
    const uint8_t* pieces = Mem_GetAddress(TerrainMap.CloudPieces);
    for (int32_t z = 0; z < 6; ++z)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_EQ(pieces[4 * (z * 7 + x) + 2], expected[static_cast<size_t>(z)][static_cast<size_t>(x)])
                << "(" << x << ", " << z << ")";
}

// Replays the generator to check the fill variants. This also pins the order of draws: a random
// number taken during the load before the variants would shift the sequence and fail the
// comparison.
TEST_F(TerrainLoad, SpritesAndFillVariantsComeInTheirOrder)
{
    Game.Side = 2;
    int32_t i = 0, j = 0;
    // The generator's position has to be saved before the load, which moves it on.
    Rand_GetIndex(&i, &j);
    LoadAscii(std::vector<std::string>(4, "...."));
    std::array<uint8_t, kTerrainCloudSlots> variants = TerrainMap.CloudFillVariants;
    // The 128 slots take the first 128 numbers the generator gives after the start.
    Rand_SetIndex(i, j);
    for (size_t s = 0; s < variants.size(); ++s)
        ASSERT_EQ(variants[s], Terrain_Random(3)) << "slot " << s;

    for (int32_t d = 0; d < kTerrainDirtSprites; ++d)
        EXPECT_STREQ(SpriteList[static_cast<size_t>(TerrainMap.DirtSprites[static_cast<size_t>(d)])].name,
                     ("dirt" + std::to_string(d + 1)).c_str());
    // Sets count from 0 and sprite names from 01, so set 0 ends in 01 and set 15 in 16. A set with
    // two sprites keeps -1 in its third place.
    const CloudPieceSet& first = TerrainMap.CloudPieceSprites[0];
    ASSERT_EQ(first.Count, 3);
    EXPECT_STREQ(SpriteList[static_cast<size_t>(first.Sprites[0])].name, "soxy01");
    EXPECT_STREQ(SpriteList[static_cast<size_t>(first.Sprites[2])].name, "boxy01");
    const CloudPieceSet& last = TerrainMap.CloudPieceSprites[15];
    ASSERT_EQ(last.Count, 2);
    EXPECT_STREQ(SpriteList[static_cast<size_t>(last.Sprites[1])].name, "aoxy16");
    EXPECT_EQ(last.Sprites[2], -1);
}

// The counts must still be 3 and 2 after the second load; appending to the sets of the first level
// would give 6 and 4.
TEST_F(TerrainLoad, ASecondLevelRefillsThePieceSets)
{
    LoadAscii(std::vector<std::string>(4, "...."));
    LoadAscii(std::vector<std::string>(4, "...."));
    EXPECT_EQ(TerrainMap.CloudPieceSprites[0].Count, 3);
    EXPECT_EQ(TerrainMap.CloudPieceSprites[1].Count, 2);
}

struct RandomCase {
    const char* name;
    int32_t n;
    // Whether a call moves the generator on. It matters to code that replays a sequence, as the
    // fill variant test does.
    bool draws;
    int32_t low, high;
};

class TerrainRandom : public ::testing::TestWithParam<RandomCase> {};

// The generator's position is a pair of indices, so a change in either counts as a draw. Results
// are checked against bounds, and reaching both ends of the range is not demanded.
TEST_P(TerrainRandom, StaysInRangeAndDrawsOnlyWhenAsked)
{
    const RandomCase& c = GetParam();
    for (int32_t k = 0; k < 300; ++k) {
        int32_t i0 = 0, j0 = 0, i1 = 0, j1 = 0;
        Rand_GetIndex(&i0, &j0);
        const int32_t r = Terrain_Random(c.n);
        Rand_GetIndex(&i1, &j1);
        ASSERT_GE(r, c.low);
        ASSERT_LE(r, c.high);
        ASSERT_EQ(i0 != i1 || j0 != j1, c.draws);
    }
}

// For positive n the result lies in 0 to n - 1, and n = 1 still uses up a number although the
// answer can only be 0. The edges differ: -5 gives 0 without a draw, while 0 draws and gives -1.
INSTANTIATE_TEST_SUITE_P(Ranges, TerrainRandom,
                         ::testing::Values(RandomCase{"Negative", -5, false, 0, 0}, RandomCase{"Zero", 0, true, -1, -1},
                                           RandomCase{"One", 1, true, 0, 0}, RandomCase{"Three", 3, true, 0, 2},
                                           RandomCase{"Large", 100000, true, 0, 99999}),
                         test::CaseName());

// Nothing of this level is written as loose files; it exists in the archive alone. The collision
// size is twice the 16 x 12 block map, 32 x 24.
TEST_F(TerrainLoad, LoadsALevelFromAnArchiveLibrary)
{
    datawriters::WadWriter wad;
    for (const DataFile& f : datawriters::LevelFiles("QJ_DATA", datawriters::SampleLevel(1, 16, 12)))
        wad.AddFile(f.path, f.bytes, f.path.find(".txt") == std::string::npos);   // text is read unpacked
    const std::string path = (data_->Root() / "QJ_DATA.WAD").string();
    ASSERT_TRUE(wad.Write(path));
    ASSERT_NE(YRL_OpenLibrary(path.c_str(), 1), nullptr);
    // Replaces the fixture's path, which has a leading backslash and the loose folder's name, with
    // the folder name under which the files were added to the archive.
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "QJ_DATA");
    Terrain_LoadMap();
    EXPECT_EQ(TerrainMap.BlockMapWidth, 16);
    EXPECT_EQ(TerrainMap.CollisionWidth, 32);
    EXPECT_EQ(TerrainMap.CollisionHeight, 24);
}

// ---- files that are missing or do not fit their sizes

using Spec = datawriters::LevelSpec;
using Files = std::vector<DataFile>;

// A good level, spoiled before its files are written (level) or after (files).
struct BadLevelCase {
    const char* name;
    // Either function may be null, which leaves that stage unspoiled.
    void (*level)(Spec&);
    void (*files)(Files&);
    // A regular expression searched for in the child's error output, hence the escaped brackets
    // and the dots that stand for path separators.
    const char* message;
    const char* unreadable = nullptr;   // the file, by the end of its name, left without read permission
};

class BadLevel : public TerrainFixture, public ::testing::WithParamInterface<BadLevelCase> {};

// Returns the first file whose path ends in tail, as a reference into the vector, so it must not
// be kept across changes to the list. Throwing on no match keeps a misspelt case from running
// against an undamaged level.
DataFile& FileNamed(Files& files, const std::string& tail)
{
    for (DataFile& f : files)
        if (f.path.size() >= tail.size() && f.path.compare(f.path.size() - tail.size(), tail.size(), tail) == 0)
            return f;
    throw std::runtime_error("no file " + tail);
}

// Overwrites four bytes in little-endian order; -1 becomes FF FF FF FF. The caller must keep at +
// 4 within the file, as no bounds are checked. The cases use 8 and 12: width and height in a grid
// file, block count and first block offset in a block set.
void SetI32(Files& files, const std::string& tail, size_t at, int32_t v)
{
    std::vector<uint8_t>& bytes = FileNamed(files, tail).bytes;
    for (size_t b = 0; b < 4; ++b)
        bytes[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
}

// Replaces every occurrence and leaves the list unchanged if there is none, in which case the
// level loads and the case fails for want of an exit.
void ReplaceInList(Files& files, const std::string& from, const std::string& to)
{
    DataFile& list = FileNamed(files, "maps.txt");
    std::string text(list.bytes.begin(), list.bytes.end());
    // The search resumes behind the inserted text. Replacing BLOCKS with "# BLOCKS" puts the old
    // word back in, and resuming at the same place would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    list.bytes.assign(text.begin(), text.end());
}

// Spoils the spec, turns it into files in memory, spoils those, and only then writes them, so a
// renamed file never exists under its proper name. The child must exit with code 1 and print the
// message.
TEST_P(BadLevel, EndsTheProgramNamingTheFile)
{
    // 6 x 6 collision cells and a 3 x 3 block map, the numbers quoted in the messages. The
    // collision file has 88 bytes: a 16-byte header and 36 cells of two bytes.
    Spec spec = AsciiLevel(std::vector<std::string>(6, "......"));
    if (GetParam().level)
        GetParam().level(spec);
    Files files = datawriters::LevelFiles(kDataPath, spec);
    if (GetParam().files)
        GetParam().files(files);
    Put(files);
    // Rights are removed after Put, since the file has to be written first. The child then gives
    // up its own file rights, as a privileged user could read the file regardless; if that fails
    // it exits with 3, which fails the case.
    if (GetParam().unreadable) {
        std::string path = FileNamed(files, GetParam().unreadable).path;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::filesystem::permissions(data_->Root() / path, std::filesystem::perms::none);
    }
    // A missing map list ends in the warning box, which is shown even after an earlier
    // Ignore and is answered at once; the box says its message on the error output too,
    // and the other ends theirs on standard output, which the check reads with it.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            if (!test::DropFileRights())
                std::_Exit(3);
            IgnoreWarnings = 1;
            Portal_Init();
            Text_Init();
            Text_SetFont(0);
            KeysWaitHook = [](int32_t) {
                // Answers the box's wait for a key, which would otherwise hold up the child. The
                // second code is the first with its high bit set, the release that follows the
                // press.
                Keys_ScanCodeIn(0x1C);
                Keys_ScanCodeIn(0x9C);
            };
            Terrain_LoadMap();
        },
        ::testing::ExitedWithCode(1), GetParam().message);
}

// Stands in the level place of a case whose spec is written unchanged.
constexpr void (*kAsWritten)(Spec&) = nullptr;

// The sizes in the messages follow from the formats: 6 x 100000 cells need 16 + 2 * 600000 =
// 1200016 bytes, and 1000 blocks need 12 + 4 * 1000 = 4012 bytes of offsets. Block offset 9 is
// itself well inside the 2104 bytes, so that case shows that a block's end counts as well as its
// start. Block-map cell 4 of the 3 x 3 map is cell (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Files, BadLevel,
    ::testing::Values(
        BadLevelCase{"MapListMissing", kAsWritten, [](Files& f) { FileNamed(f, "maps.txt").path += ".old"; },
                     "CD read error on qj_data.config.maps.txt"},
        BadLevelCase{"NoSectionForTheLevel", kAsWritten, [](Files& f) { ReplaceInList(f, " 1\n", " 2\n"); },
                     "Bad map list qj_data.config.maps.txt: no MAP 1 section for this level"},
        BadLevelCase{"LevelFileMissing", kAsWritten, [](Files& f) { FileNamed(f, "colmap.map").path += ".old"; },
                     "CD Read Error On Map Files \\(qj_data.levels.lev_01.colmap.map\\): not found"},
        BadLevelCase{"LevelFileUnreadable", kAsWritten, nullptr,
                     "CD Read Error On Map Files \\(qj_data.levels.lev_01.colmap.map\\): cannot be read: "
                     "Permission denied",
                     "colmap.map"},
        BadLevelCase{"LevelFileEmpty", kAsWritten, [](Files& f) { FileNamed(f, "blkmap.map").bytes.clear(); },
                     "Bad level file qj_data.levels.lev_01.blkmap.map: the file is empty"},
        BadLevelCase{"FolderInPlaceOfALevelFile", kAsWritten,
                     [](Files& f) { FileNamed(f, "colmap.map").path += "\\inside"; },
                     "Bad level file qj_data.levels.lev_01.colmap.map: a folder stands in place of the file"},
        BadLevelCase{"LevelFileNameTooLong", kAsWritten,
                     [](Files& f) { ReplaceInList(f, "blkmap.map", std::string(400, 'b')); },
                     "Bad map list qj_data.config.maps.txt line 3: "
                     "the BLKMAP file name has 400 characters, at most 79"},
        BadLevelCase{"LevelFileNotNamed", kAsWritten, [](Files& f) { ReplaceInList(f, "BLOCKS", "# BLOCKS"); },
                     "Bad map list qj_data.config.maps.txt: the MAP 1 section names no BLOCKS file"},
        BadLevelCase{"LevelFileKeyWithoutAName", kAsWritten,
                     [](Files& f) { ReplaceInList(f, "BLOCKS blocks.blk", "BLOCKS"); },
                     "the MAP 1 section names no BLOCKS file"},
        BadLevelCase{"GridShorterThanItsHeader", kAsWritten,
                     [](Files& f) { FileNamed(f, "blkmap.map").bytes.resize(15); },
                     "Bad level file qj_data.levels.lev_01.blkmap.map: 15 bytes hold no grid header"},
        BadLevelCase{"NegativeWidth", kAsWritten, [](Files& f) { SetI32(f, "colmap.map", 8, -1); },
                     "colmap.map: a grid of -1 x 6 cells"},
        BadLevelCase{"ZeroHeight", kAsWritten, [](Files& f) { SetI32(f, "blkmap.map", 12, 0); },
                     "blkmap.map: a grid of 3 x 0 cells"},
        BadLevelCase{"CellsPastTheEnd", kAsWritten, [](Files& f) { SetI32(f, "colmap.map", 12, 100000); },
                     "colmap.map: 6 x 100000 cells need 1200016 bytes, the file has 88"},
        BadLevelCase{"CellCountPastThirtyTwoBits", kAsWritten,
                     [](Files& f) {
                         // The product must be formed in more than 32 bits. Cut to 32 bits,
                         // 0x7FFFFFFF * 0x7FFFFFFF is 1, so the map would seem to need 18 bytes
                         // and would pass against a file of 88.
                         SetI32(f, "colmap.map", 8, 0x7FFFFFFF);
                         SetI32(f, "colmap.map", 12, 0x7FFFFFFF);
                     },
                     "colmap.map: 2147483647 x 2147483647 cells need"},
        BadLevelCase{"BlockCountPastTheEnd", kAsWritten, [](Files& f) { SetI32(f, "blocks.blk", 8, 1000); },
                     "blocks.blk: 1000 blocks need 4012 bytes of offsets, the file has 2104"},
        BadLevelCase{"NegativeBlockCount", kAsWritten, [](Files& f) { SetI32(f, "blocks.blk", 8, -3); },
                     "blocks.blk: -3 blocks need"},
        BadLevelCase{"BlockOffsetPastTheEnd", kAsWritten, [](Files& f) { SetI32(f, "blocks.blk", 12, 9); },
                     "blocks.blk: block 1 at offset 9 lies outside the file"},
        BadLevelCase{"NegativeBlockOffset", kAsWritten, [](Files& f) { SetI32(f, "blocks.blk", 12, -16); },
                     "blocks.blk: block 1 at offset -16 lies outside the file"},
        BadLevelCase{"CellNamesABlockPastTheSet", [](Spec& s) { s.blockCells[4] = datawriters::BlockCell(2, 3); },
                     nullptr, "blkmap.map: cell \\(1, 1\\) names block 2 of 1"},
        // An 8-bit level whose palette cannot be loaded is drawn as a 16-bit level.
        BadLevelCase{"EightBitBlocksWithoutTheirPalette",
                     [](Spec& s) {
                         s.blocks = {datawriters::SolidBlock8(3)};
                         // The palette is given so that level.pal is in the file list for the next
                         // step to rename; the load then finds 8-bit blocks but no palette.
                         s.palette.assign(256, 1);
                     },
                     [](Files& f) { FileNamed(f, "level.pal").path += ".old"; },
                     "blocks.blk: block 1 at offset 0 lies outside the file"},
        BadLevelCase{"NameStepsOutOfTheLevelFolder", kAsWritten,
                     [](Files& f) { ReplaceInList(f, "colmap.map", "..\\lev_02\\colmap.map"); },
                     "Bad level file name in maps.txt: ..\\\\lev_02"},
        BadLevelCase{"NameWithADriveLetter", kAsWritten,
                     [](Files& f) { ReplaceInList(f, "blocks.blk", "C:\\blocks.blk"); },
                     "Bad level file name in maps.txt: C:"},
        BadLevelCase{"AbsoluteName", kAsWritten, [](Files& f) { ReplaceInList(f, "blkmap.map", "/etc/blkmap.map"); },
                     "Bad level file name in maps.txt: /etc/blkmap.map"},
        BadLevelCase{"AbsolutePaletteName", kAsWritten,
                     [](Files& f) { ReplaceInList(f, "COLMAP colmap.map", "COLMAP colmap.map\nPALETTE \\x.pal"); },
                     "Bad level file name in maps.txt: .x.pal"}),
    test::CaseName());

}  // namespace
