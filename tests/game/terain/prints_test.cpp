// Ground prints and night: pixel arithmetic, placement, the printable area and which
// block a print lands on.
#include "engine/maths/bytes.h"
#include "engine/sprites/sprites.h"
#include "game/terain/drawing.h"
#include "game/terain/prints.h"
#include "tests/game/terain/terraintest.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

constexpr uint16_t Rgb(int32_t r, int32_t g, int32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

class PrintsTest : public terraintest::TerrainFixture {
protected:
    // A 16-bit level of 8 x 8 cells: block 1 everywhere but cell (2, 1), which shows
    // block 2; both blocks of one colour.
    void LoadLevel(uint16_t colour = Rgb(16, 32, 16), uint16_t second = Rgb(4, 8, 4))
    {
        datawriters::LevelSpec spec;
        spec.blockMapWidth = spec.blockMapHeight = 8;
        spec.blockCells.assign(64, datawriters::BlockCell(1));
        spec.blockCells[1 * 8 + 2] = datawriters::BlockCell(2);
        spec.blocks = {datawriters::SolidBlock16(colour), datawriters::SolidBlock16(second)};
        spec.collisionWidth = spec.collisionHeight = 16;
        spec.collisionCells.assign(256, datawriters::kGrass);
        Load(spec);
    }
    // A sprite file of RGB565 (or 8-bit) pixels, with an ORGN point when given.
    int32_t MakeSprite(const std::string& name, int32_t w, int32_t h, std::vector<uint16_t> pixels,
                       std::optional<std::pair<int32_t, int32_t>> origin = {}, bool eight = false)
    {
        datawriters::SpriteFrame f;
        f.colour = eight ? datawriters::SpriteColour::Pal8 : datawriters::SpriteColour::Rgb565;
        f.width = w;
        f.height = h;
        f.pixels = std::move(pixels);
        if (origin)
            f.points.push_back({"ORGN", origin->first, origin->second});
        Put({{"prints\\" + name + ".spr", datawriters::SpriteFile({f})}});
        return Sprite_Load(("prints\\" + name).c_str());
    }
    // Block pixel (bx, bz) of the ground as the map shows it: the cell's printed copy,
    // or else its block.
    static uint16_t Ground(int32_t bx, int32_t bz)
    {
        int32_t copy = 0;
        const uint8_t* pixels = Terrain_PrintedPixels(bx >> 5, bz >> 5, copy);
        return Bytes_GetLe<uint16_t>((pixels ? pixels : Block(bx >> 5, bz >> 5)) + 2 * ((bz & 31) * 32 + (bx & 31)));
    }
    // The pixels of the block that cell (x, z) names, as loaded.
    static const uint8_t* Block(int32_t x, int32_t z)
    {
        const uint8_t* cells = Mem_GetAddress(TerrainMap.BlockMap) + kTerrainGridHeader;
        const int32_t cell = Bytes_GetLe<uint16_t>(cells + 2 * (z * TerrainMap.BlockMapWidth + x));
        return Terrain_BlockPixels(Terrain_BlockSetOf(TerrainMap.BlockSet, 2), cell & kTerrainBlockNumberMask);
    }
    // Pixels of the whole map that show other than the colour; cell (2, 1) counts
    // against its own block.
    static int32_t ChangedPixels(uint16_t colour)
    {
        int32_t n = 0;
        for (int32_t bz = 0; bz < 32 * TerrainMap.BlockMapHeight; ++bz)
            for (int32_t bx = 0; bx < 32 * TerrainMap.BlockMapWidth; ++bx)
                n += Ground(bx, bz) != (bx >> 5 == 2 && bz >> 5 == 1 ? Bytes_GetLe<uint16_t>(Block(2, 1)) : colour);
        return n;
    }
};

TEST_F(PrintsTest, NightHalvesEveryChannel)
{
    const struct {
        uint16_t before, after;
    } cases[] = {{0xFFFF, 0x7BEF}, {0x0821, 0}, {Rgb(16, 32, 16), Rgb(8, 16, 8)}, {Rgb(31, 0, 1), Rgb(15, 0, 0)}};
    for (const auto& c : cases) {
        LoadLevel(c.before, c.before);
        Terrain_DarkenBlocks();
        EXPECT_EQ(Ground(40, 40), c.after) << std::hex << c.before;
        EXPECT_EQ(Ground(64 + 5, 32 + 5), c.after) << std::hex << c.before;
        TearDown();
        SetUp();
    }
}

TEST_F(PrintsTest, ScuffDarkensDownToAFloor)
{
    LoadLevel(Rgb(8, 16, 4));
    Terrain_Scuff(0, 100, 100, 0);
    int32_t changed = 0;
    for (int32_t bz = 44; bz <= 50; ++bz)
        for (int32_t bx = 44; bx <= 50; ++bx) {
            const uint16_t v = Ground(bx, bz);
            EXPECT_TRUE(v == Rgb(8, 16, 4) || v == Rgb(7, 14, 1)) << bx << "," << bz;
            changed += v != Rgb(8, 16, 4);
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(ChangedPixels(Rgb(8, 16, 4)), changed);   // nothing beyond 3 pixels away

    TearDown();
    SetUp();
    LoadLevel(Rgb(7, 15, 3));
    for (int32_t n = 0; n < 10; ++n)
        Terrain_Scuff(0, 100, 100, 0);
    EXPECT_EQ(ChangedPixels(Rgb(7, 15, 3)), 0);
}

TEST_F(PrintsTest, FootprintStoresTheAverageOnePixelToTheRight)
{
    LoadLevel();
    const int32_t one = MakeSprite("one", 1, 1, {Rgb(20, 40, 20)});
    Terrain_PrintFootprint(0, 80, 80, one, 1);   // block pixel (40, 40)
    EXPECT_EQ(Ground(40, 40), Rgb(16, 32, 16));
    EXPECT_EQ(Ground(41, 40), Rgb(17, 34, 17));   // (20 + 3 x 16) / 4, (40 + 3 x 32) / 4
    EXPECT_EQ(ChangedPixels(Rgb(16, 32, 16)), 1);
}

TEST_F(PrintsTest, AFootprintAcrossACellEdgeReadsAndWritesTheNeighbouringBlock)
{
    LoadLevel();
    const int32_t one = MakeSprite("one", 1, 1, {Rgb(20, 40, 20)});
    // Block pixel (63, 40): the last column of cell (1, 1); its right neighbour is
    // pixel (0, 8) of block 2, shown by cell (2, 1).
    Terrain_PrintFootprint(0, 126, 80, one, 1);
    const uint16_t want = Rgb((20 + 16 + 16 + 4) / 4, (40 + 32 + 32 + 8) / 4, (20 + 16 + 16 + 4) / 4);
    EXPECT_EQ(Ground(64, 40), want);
    EXPECT_EQ(Ground(63, 40), Rgb(16, 32, 16));
}

TEST_F(PrintsTest, BlendOfThreeByOne)
{
    LoadLevel(Rgb(10, 20, 10));
    const uint16_t p = Rgb(25, 50, 25);
    const int32_t sprite = MakeSprite("blend", 3, 1, {0, p, 0});
    Terrain_PrintBlend(0, 100, 100, sprite, 1);   // centred: columns 49..51 of row 50
    EXPECT_EQ(Ground(50, 50), Rgb((25 + 20) / 3, (50 + 40) / 3, (25 + 20) / 3));
    EXPECT_EQ(Ground(49, 50), Rgb((25 + 40) / 5, (50 + 80) / 5, (25 + 40) / 5));
    EXPECT_EQ(Ground(51, 50), Rgb((25 + 40) / 5, (50 + 80) / 5, (25 + 40) / 5));
    EXPECT_EQ(ChangedPixels(Rgb(10, 20, 10)), 3);
}

TEST_F(PrintsTest, MarkSubtractsAndPlacementFollowsTheOrigin)
{
    const uint16_t dark = Rgb(4, 8, 4);
    const struct {
        const char* name;
        std::optional<std::pair<int32_t, int32_t>> origin;
        int32_t direction, wantLeft, wantTop;
    } cases[] = {
        {"centred", std::nullopt, 1, 50 - 2, 50 - 1},
        {"origin", std::make_pair(3, -2), 1, 53, 48},
        {"origin mirrored", std::make_pair(3, -2), 2, 50 - (3 + 4), 48},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        LoadLevel();
        // A 4 x 2 sprite with one lit pixel in its top-left corner.
        const int32_t sprite = MakeSprite("mark" + std::to_string(n++), 4, 2, {dark, 0, 0, 0, 0, 0, 0, 0}, c.origin);
        Terrain_PrintBlend(0, 100, 100, sprite, c.direction);
        EXPECT_EQ(Ground(c.wantLeft, c.wantTop), Rgb((4 + 32) / 3, (8 + 64) / 3, (4 + 32) / 3)) << c.name;
        TearDown();
        SetUp();
    }
    LoadLevel();
    const int32_t mark = MakeSprite("scorch", 1, 1, {Rgb(20, 10, 3)});
    Terrain_PrintMark(0, 100, 100, mark);
    EXPECT_EQ(Ground(50, 50), Rgb(0, 22, 13));
    Terrain_PrintMark(0, 0, 100, mark);
    Terrain_PrintMark(0, 100, 0, mark);
    EXPECT_EQ(ChangedPixels(Rgb(16, 32, 16)), 1);
}

TEST_F(PrintsTest, NothingIsPrintedOnTheOuterRingOrInAnEightBitLevel)
{
    LoadLevel();
    const int32_t one = MakeSprite("one", 1, 1, {Rgb(31, 63, 31)});
    const int32_t big = MakeSprite("big", 40, 40, std::vector<uint16_t>(1600, Rgb(31, 63, 31)));
    Terrain_PrintFootprint(0, 2 * 31, 80, one, 1);   // block pixel 31: the outer ring
    EXPECT_EQ(ChangedPixels(Rgb(16, 32, 16)), 0);
    // Pixels 0..39 on both axes: only 32..39, block pixels 0..7 of cell (1, 1), change.
    Terrain_PrintBlend(0, 2 * 20, 2 * 20, big, 1);
    EXPECT_EQ(ChangedPixels(Rgb(16, 32, 16)), 8 * 8);
    EXPECT_NE(Ground(32 + 7, 32 + 7), Rgb(16, 32, 16));
    EXPECT_EQ(Ground(32 + 8, 32 + 7), Rgb(16, 32, 16));
    Game.SmallCells = 1;
    const uint16_t before = Ground(100, 100);
    Terrain_PrintBlend(0, 200, 200, big, 1);
    Terrain_PrintMark(0, 200, 200, big);
    EXPECT_EQ(Ground(100, 100), before);
}

TEST_F(PrintsTest, PrintsLandOnTheBlockTheDrawingShows)
{
    // Block numbers use bits 0..13: cell (3, 3) names block 4097, whose low 12 bits
    // would name block 1.
    datawriters::LevelSpec spec;
    spec.blockMapWidth = spec.blockMapHeight = 8;
    spec.blockCells.assign(64, datawriters::BlockCell(1));
    spec.blockCells[3 * 8 + 3] = 4097;
    spec.collisionWidth = spec.collisionHeight = 16;
    spec.collisionCells.assign(256, datawriters::kGrass);
    std::vector<datawriters::DataFile> files = datawriters::LevelFiles(terraintest::kDataPath, spec);
    // 4097 offsets: all but the last name block 1's bytes, the last a second block.
    std::vector<uint8_t> set(8, 0);
    const auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            set.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    u32(4097);
    const uint32_t blockBytes = 40 + 2048;
    for (int32_t k = 0; k < 4096; ++k)
        u32(0);
    u32(blockBytes);
    for (const uint16_t colour : {Rgb(16, 32, 16), Rgb(2, 4, 2)}) {
        set.insert(set.end(), 40, 0);
        const std::vector<uint8_t> b = datawriters::SolidBlock16(colour);
        set.insert(set.end(), b.begin(), b.end());
    }
    for (datawriters::DataFile& f : files)
        if (f.path.find("blocks.blk") != std::string::npos)
            f.bytes = set;
    Put(files);
    Terrain_LoadMap();

    const int32_t one = MakeSprite("one", 1, 1, {Rgb(30, 60, 30)});
    Terrain_PrintBlend(0, 2 * (3 * 32 + 5), 2 * (3 * 32 + 6), one, 1);
    EXPECT_EQ(Ground(3 * 32 + 5, 3 * 32 + 6), Rgb((30 + 4) / 3, (60 + 8) / 3, (30 + 4) / 3));
    EXPECT_EQ(Ground(5, 6 + 32), Rgb(16, 32, 16));   // block 1 is untouched
}

TEST_F(PrintsTest, APrintChangesOnlyTheCellItWasMadeOn)
{
    // Every cell but (2, 1) shows block 1. A scuff, a footprint, a blend and a mark, each
    // on cell (4, 4), change that cell's ground and no other cell's; block 1 itself stays
    // as loaded.
    const int32_t one = MakeSprite("one", 1, 1, {Rgb(20, 40, 20)});
    const struct {
        const char* name;
        void (*print)(int32_t sprite);
    } prints[] = {
        {"scuff", [](int32_t) { Terrain_Scuff(0, 4 * 64 + 32, 4 * 64 + 32, 0); }},
        {"footprint", [](int32_t s) { Terrain_PrintFootprint(0, 4 * 64 + 32, 4 * 64 + 32, s, 1); }},
        {"blend", [](int32_t s) { Terrain_PrintBlend(0, 4 * 64 + 32, 4 * 64 + 32, s, 1); }},
        {"mark", [](int32_t s) { Terrain_PrintMark(0, 4 * 64 + 32, 4 * 64 + 32, s); }},
    };
    for (const auto& p : prints) {
        LoadLevel();
        p.print(one);
        int32_t own = 0, others = 0;
        for (int32_t bz = 0; bz < 8 * 32; ++bz)
            for (int32_t bx = 0; bx < 8 * 32; ++bx) {
                const bool changed = Ground(bx, bz) != Bytes_GetLe<uint16_t>(Block(bx >> 5, bz >> 5));
                (bx >> 5 == 4 && bz >> 5 == 4 ? own : others) += changed;
            }
        EXPECT_GT(own, 0) << p.name;
        EXPECT_EQ(others, 0) << p.name;
        EXPECT_EQ(Bytes_GetLe<uint16_t>(Block(4, 4) + 2 * (16 * 32 + 16)), Rgb(16, 32, 16)) << p.name;
        EXPECT_EQ(Terrain_PrintedCount(), 1) << p.name;
    }
    // Night darkens a printed copy as it darkens the blocks, and a level loaded again
    // starts without copies.
    const uint16_t printed = Ground(4 * 32 + 16, 4 * 32 + 16);
    Terrain_DarkenBlocks();
    EXPECT_EQ(Ground(4 * 32 + 16, 4 * 32 + 16), (printed >> 1) & 0x7BEF);
    EXPECT_EQ(Ground(5 * 32 + 16, 4 * 32 + 16), Rgb(8, 16, 8));
    LoadLevel();
    EXPECT_EQ(Terrain_PrintedCount(), 0);
    EXPECT_EQ(Ground(4 * 32 + 16, 4 * 32 + 16), Rgb(16, 32, 16));
}

}  // namespace
