// Terrain drawing: each block plotter against a slow sampler, the view's geometry, the
// composition of a whole view in both kinds of level, and no write outside the portal.
#include <random>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/maths/bytes.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "engine/sprites/plot.h"
#include "game/main/mission.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/prints.h"
#include "tests/support/portalpixel.h"
#include "tools/datawriters/sprite_writer.h"
#include "tests/game/terain/terraintest.h"

namespace {

using terraintest::TerrainFixture;

// Source pixel (sc, sr) that tile pixel (c, r) shows, from the definition of the
// sampling rule.
struct Sample {
    int32_t sc, sr;
};
// Column and row mirror differently on purpose. X flips the tile column before scaling, Y flips
// the source row after it. At s = 32, t = 64 the two agree, but when shrinking they part: for s =
// 32, t = 4, index 1 gives column (4 - 1 - 1) * 32 / 4 = 16 mirrored in X, yet row 31 - 8 = 23
// mirrored in Y. Using one formula for both would make the expected pixels wrong.
Sample Sampled(int32_t c, int32_t r, int32_t s, int32_t t, bool mirrorX, bool mirrorY)
{
    const int32_t sc = mirrorX ? (t - 1 - c) * s / t : c * s / t;
    const int32_t sr = mirrorY ? (s - 1) - r * s / t : r * s / t;
    return {sc, sr};
}

// Bit 15 is set in each entry and the largest product, 255 * 97 = 24735, stays below it, so the
// 256 colours are distinct and none is 0. A wrong index therefore shows as a wrong colour, and
// palette colours cannot be mistaken for the 0 of a hole or off-map ground.
std::array<uint16_t, 256> TestPalette()
{
    std::array<uint16_t, 256> p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint16_t>(0x8000 | i * 97);
    return p;
}

TEST(BlockPlotters, EveryUsedRowAndSlotMatchesTheSamplerAndStaysInItsTile)
{
    // One row of BlockPlotterTable and what its plotters are expected to do.
    struct Case {
        // Source is the side of the square source block in pixels, and 0 for the black rows, which
        // have no source to sample.
        int32_t row, source;
        bool eight, mirrorX, mirrorY, transparent, black;
        // Slots from 0 up to this count hold a plotter; the remaining ones must be null.
        int32_t slots;
    };
    const Case cases[] = {
        {0, 32, true, false, false, false, false, 5},   {2, 32, true, true, false, false, false, 5},
        {4, 32, true, false, true, false, false, 5},    {6, 32, true, true, true, false, false, 5},
        {1, 0, true, false, false, false, true, 5},     {16, 32, false, false, false, false, false, 4},
        {20, 32, false, true, false, false, false, 4},  {24, 32, false, false, true, false, false, 4},
        {28, 32, false, true, true, false, false, 4},   {17, 0, false, false, false, false, true, 4},
        {18, 64, false, false, false, false, false, 4}, {19, 64, false, false, false, true, false, 4},
    };
    const std::array<uint16_t, 256> palette = TestPalette();
    Plot_Palette = reinterpret_cast<const uint8_t*>(palette.data());
    std::mt19937 rng(7);
    for (const Case& k : cases) {
        for (int32_t slot = 0; slot < kBlockPlotterSlots; ++slot) {
            const BlockPlotter plot = BlockPlotterTable[static_cast<size_t>(k.row)][static_cast<size_t>(slot)];
            // An entry past the row's last tile size has to be null rather than some leftover
            // plotter.
            if (slot >= k.slots) {
                EXPECT_EQ(plot, nullptr) << "row " << k.row << " slot " << slot;
                continue;
            }
            // This must be an assert, because the pointer is called a few lines down.
            ASSERT_NE(plot, nullptr) << "row " << k.row << " slot " << slot;
            // Each slot halves the tile side: slot 0 draws 64 pixels, slot 3 draws 8 and slot 4
            // draws 4.
            const int32_t t = 64 >> slot;
            const int32_t bpp = k.eight ? 1 : 2;
            // The two extra bytes keep the vector from being empty when the source side is 0, so
            // data() still points at real storage.
            std::vector<uint8_t> source(static_cast<size_t>(k.source * k.source * bpp) + 2);
            // Zero is forced for about a quarter of the bytes. A 16-bit pixel is transparent only
            // if both its bytes are 0, which purely random bytes would almost never give; this way
            // roughly one pixel in sixteen is.
            for (uint8_t& b : source)
                b = rng() % 4 == 0 ? 0 : static_cast<uint8_t>(rng());
            // A guard of 8 pixels right of the tile and a row above and below.
            const int32_t stride = 2 * t + 16;
            // Stride counts bytes: for t = 64 it is 144, that is 64 tile pixels and 8 guard
            // pixels, over 66 rows. The fill byte makes an untouched pixel read 0xABAB.
            std::vector<uint8_t> out(static_cast<size_t>(stride * (t + 2)), 0xAB);
            PlotStride = stride;
            // Starting one stride in puts tile row 0 on buffer row 1. There is no guard to the
            // left of the tile, but a write just left of a row lands in the right-hand guard of
            // the row above and is caught there.
            plot(source.data(), out.data() + stride);
            // The scan covers the whole buffer, guards included, so one comparison checks both the
            // picture and the bounds.
            for (int32_t y = 0; y < t + 2; ++y) {
                for (int32_t x = 0; x < stride / 2; ++x) {
                    uint16_t got;
                    std::memcpy(&got, out.data() + y * stride + 2 * x, 2);
                    uint16_t want = 0xABAB;
                    // Outside the tile the expected value stays at the fill; x needs no lower
                    // check because the tile starts at column 0.
                    if (y >= 1 && y <= t && x < t) {
                        const Sample s = Sampled(x, y - 1, k.source, t, k.mirrorX, k.mirrorY);
                        const size_t at = static_cast<size_t>(s.sr * k.source + s.sc);
                        uint16_t v = 0;
                        // Black rows expect 0 without touching the source, whose sampled position
                        // means nothing when its side is 0. Otherwise an 8-bit pixel goes through
                        // the palette and a 16-bit one is joined low byte first.
                        if (!k.black)
                            v = k.eight ? palette[source[at]] : static_cast<uint16_t>(source[2 * at] | source[2 * at + 1] << 8);
                        // A transparent plotter must leave the fill showing where the source pixel
                        // is 0; the opaque ones must write that 0.
                        want = k.transparent && v == 0 ? 0xABAB : v;
                    }
                    ASSERT_EQ(got, want) << "row " << k.row << " slot " << slot << " pixel " << x << "," << y - 1;
                }
            }
        }
    }
}

TEST(ViewGeometry, WindowOfTheMainView)
{
    struct Case {
        const char* name;
        int32_t x, z, zoom;
        TerrainWindow want;
    };
    // Each expected window puts world (x, z) on portal pixel 288, which is 64 + 448 / 2. At zoom 1
    // tiles are 32 pixels and 1000 lies 40 units into cell 15, so 44 + (15 - 8) * 32 + 40 / 2 =
    // 288. The tiles also reach the far edge at 512: 44 + 15 * 32 = 524.
    const Case cases[] = {
        {"zoom 0 on (1000, 1000)", 1000, 1000, 0, {56, 56, 8, 8, 12, 12}},
        {"zoom 0 on (992, 992): py 64", 992, 992, 0, {64, 64, 8, 8, 12, 12}},
        {"zoom 1", 1000, 1000, 1, {44, 44, 15, 15, 8, 8}},
        {"zoom 2", 1000, 1000, 2, {54, 54, 29, 29, 1, 1}},
    };
    for (const Case& c : cases) {
        const TerrainWindow w = View_MapWindow(c.x, c.z, 448, 448, c.zoom);
        EXPECT_EQ(std::tie(w.px, w.py, w.columns, w.rows, w.cellX, w.cellZ),
                  std::tie(c.want.px, c.want.py, c.want.columns, c.want.rows, c.want.cellX, c.want.cellZ))
            << c.name;
    }
}

// LoadPatterned builds a map by formula and Ground predicts its pixels from the same formulas, so
// the tests can compare a drawn view with a colour worked out without the drawing code. The two
// must be changed together.
class DrawingTest : public TerrainFixture {
protected:
    // In 64-unit cells, so the map spans 2560 world units each way.
    static constexpr int32_t kSide = 40;

    void SetUp() override
    {
        TerrainFixture::SetUp();
        Portal_Init();
    }
    void TearDown() override
    {
        // Portals go first, the reverse of SetUp, so that they are released while the base fixture
        // is still in place.
        Portal_DestroyAll();
        TerrainFixture::TearDown();
    }

    // The low bit keeps ground pixels odd. They can never equal the 0 of holes and off-map cells,
    // nor the even fill values 0x1234 and 0x5A5A used to spot untouched pixels. The largest sum,
    // 18566 for block 4 at (31, 31), fits in 16 bits.
    static uint16_t Pattern16(int32_t block, int32_t x, int32_t y)
    {
        return static_cast<uint16_t>((block * 4099 + y * 67 + x * 3) | 1);
    }
    // A map of kSide x kSide cells of four patterned blocks in all four orientations,
    // with a hole (block 0) at cell (3, 3). 8-bit levels have 32-unit cells.
    void LoadPatterned(bool eight)
    {
        datawriters::LevelSpec spec;
        // Cells half as wide need twice as many per side to cover the same world area, so the same
        // centres work for both kinds of level.
        const int32_t side = eight ? 2 * kSide : kSide;
        spec.blockMapWidth = spec.blockMapHeight = side;
        // Cells are pushed row by row, z outermost. Cell (15, 15), for example, gets block 1 + 45
        // % 4 = 2 in orientation 60 % 4 = 0.
        for (int32_t z = 0; z < side; ++z)
            for (int32_t x = 0; x < side; ++x)
                spec.blockCells.push_back(x == 3 && z == 3 ? 0
                                                           : datawriters::BlockCell(static_cast<uint16_t>(1 + (x + 2 * z) % 4),
                                                                                    static_cast<uint16_t>((x * 3 + z) % 4)));
        // Blocks are numbered from 1 in the order pushed, since cell value 0 stands for the hole.
        for (int32_t b = 1; b <= 4; ++b) {
            if (eight) {
                std::vector<uint8_t> block;
                for (int32_t y = 0; y < 32; ++y)
                    for (int32_t x = 0; x < 32; ++x)
                        block.push_back(static_cast<uint8_t>(b * 61 + y * 7 + x));
                spec.blocks.push_back(block);
            } else {
                std::vector<uint16_t> pixels;
                for (int32_t y = 0; y < 32; ++y)
                    for (int32_t x = 0; x < 32; ++x)
                        pixels.push_back(Pattern16(b, x, y));
                spec.blocks.push_back(datawriters::Block16(pixels));
            }
        }
        // Only 8-bit levels get a palette, and Ground later tells the two kinds apart by the
        // palette slot.
        if (eight) {
            const std::array<uint16_t, 256> p = TestPalette();
            spec.palette.assign(p.begin(), p.end());
        }
        // Both kinds end up with 80 x 80 collision cells: one per block cell in 8-bit levels, two
        // each way in 16-bit ones.
        spec.collisionWidth = spec.collisionHeight = side * (eight ? 1 : 2);
        spec.collisionCells.assign(static_cast<size_t>(spec.collisionWidth * spec.collisionHeight), datawriters::kGrass);
        Load(spec);
    }
    int32_t MainPortal()
    {
        // The 448 x 448 view sits at (64, 64) in a 512 x 584 pixel block, leaving a margin above
        // and to the left and 72 rows below. At reads coordinates of the whole block, margins
        // included.
        const int32_t p = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
        // View_DrawMap takes no portal argument, so the new one has to be selected before drawing.
        Portal_Select(p);
        return p;
    }
    static uint16_t At(int32_t portal, int32_t x, int32_t y) { return test::PortalPixel(portal, x, y); }
    // The colour of the ground at world point (x, z) at a tile pixel of a tile of T
    // pixels: the block of the cell, read through the cell's orientation.
    uint16_t Ground(int32_t cx, int32_t cz, int32_t c, int32_t r, int32_t t) const
    {
        // Cell coordinates are in the loaded level's own cells: 32 units wide for 8-bit, 64 for
        // 16-bit.
        const bool eight = TerrainMap.PaletteSlot != -1;
        const int32_t side = TerrainMap.BlockMapWidth;
        // The range check has to come before the block formula, because a negative coordinate
        // would give a negative remainder. Off the map and on the hole the ground is 0.
        if (cx < 0 || cz < 0 || cx >= side || cz >= TerrainMap.BlockMapHeight || (cx == 3 && cz == 3))
            return 0;
        const int32_t block = 1 + (cx + 2 * cz) % 4;
        const int32_t orientation = (cx * 3 + cz) % 4;
        // Orientation bit 0 mirrors X and bit 1 mirrors Y.
        const Sample s = Sampled(c, r, 32, t, orientation & 1, orientation & 2);
        if (eight)
            return TestPalette()[static_cast<uint8_t>(block * 61 + s.sr * 7 + s.sc)];
        return Pattern16(block, s.sc, s.sr);
    }
};

TEST_F(DrawingTest, WorldPointOfTheCentreLandsOnThePortalCentre)
{
    LoadPatterned(false);
    const int32_t portal = MainPortal();
    View_DrawMap(1000, 1000, 448, 448, 0);
    // World (1000, 1000): cell (15, 15), block pixel (20, 20) of it, shown 2 x 2.
    EXPECT_EQ(At(portal, 288, 288), Ground(15, 15, 40, 40, 64));
    // Pixel 56 lies in the margin, where the window's first tile begins, so partly visible tiles
    // are drawn in full there rather than cut at the view's edge.
    EXPECT_EQ(At(portal, 56, 56), Ground(12, 12, 0, 0, 64));
}

TEST_F(DrawingTest, ATopEdgeOnTheMarginDrawsOneRowFewer)
{
    LoadPatterned(false);
    const int32_t portal = MainPortal();
    // The marker is even and therefore differs from any patterned ground pixel, so rows that were
    // not drawn can be recognised.
    Portal_Clear(0x1234);
    View_DrawMap(992, 992, 448, 448, 0);
    // This is the last pixel row of the seventh tile row: y = 511 is row 63 of cell 12 + 6 = 18,
    // and x = 100 is column 100 - 64 = 36 of cell 12.
    EXPECT_EQ(At(portal, 100, 64 + 7 * 64 - 1), Ground(12, 18, 36, 63, 64));
    for (int32_t y = 64 + 7 * 64; y < 584; y += 7)
        EXPECT_EQ(At(portal, 100, y), 0x1234) << y;
}

TEST_F(DrawingTest, EveryViewPixelShowsItsCellsBlockAtEveryZoomInBothKindsOfLevel)
{
    for (const bool eight : {false, true}) {
        LoadPatterned(eight);
        const int32_t portal = MainPortal();
        // The first centre keeps the view inside the map up to zoom 2. The second runs off the top
        // left from zoom 1 on, and the third runs off the bottom right at every zoom, so off-map
        // ground is compared too.
        const struct {
            int32_t x, z;
        } centres[] = {{1000, 1000}, {300, 250}, {2500, 2400}};
        for (int32_t zoom = 0; zoom <= 3; ++zoom) {
            for (const auto& centre : centres) {
                View_DrawMap(centre.x, centre.z, 448, 448, zoom);
                const TerrainWindow w = View_MapWindow(centre.x, centre.z, 448, 448, zoom);
                const int32_t t = eight ? 32 >> zoom : 64 >> zoom;
                // View_MapWindow counts in 64-unit cells for both kinds of level, so an 8-bit
                // level's first cell is twice the reported one, with tiles half the size.
                const int32_t cellX = eight ? 2 * w.cellX : w.cellX;
                const int32_t cellZ = eight ? 2 * w.cellZ : w.cellZ;
                // Steps of 3 and 5 share no factor with the power-of-two tile sizes, so the
                // samples drift across every row and column offset within a tile instead of
                // hitting the same few.
                for (int32_t y = 64; y < 512; y += 3)
                    for (int32_t x = 64; x < 512; x += 5) {
                        const int32_t j = (x - w.px) / t, i = (y - w.py) / t;
                        ASSERT_EQ(At(portal, x, y), Ground(cellX + j, cellZ + i, (x - w.px) % t, (y - w.py) % t, t))
                            << (eight ? "8-bit" : "16-bit") << " zoom " << zoom << " centre " << centre.x << ","
                            << centre.z << " pixel " << x << "," << y;
                    }
            }
        }
        EXPECT_EQ(View_MapWindow(1000, 1000, 448, 448, 2).columns * 2, 58);
        Portal_DestroyAll();
        // The fixture is rebuilt by hand so the second kind of level loads into a fresh state. The
        // SetUp after the last round is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(DrawingTest, APrintShowsOnItsOwnCellAndNotOnCellsOfTheSameBlock)
{
    // Cells (12, 12) and (16, 12) show block 1 the same way round. A 4 x 4 scorch on
    // cell (12, 12) shows there at every zoom, drawn whole or shrunk, and cell (16, 12)
    // still shows the block.
    LoadPatterned(false);
    datawriters::SpriteFrame f;
    f.colour = datawriters::SpriteColour::Rgb565;
    f.width = f.height = 4;
    f.pixels.assign(16, 0x0841);
    Put({{"prints\\scorch.spr", datawriters::SpriteFile({f})}});
    // World (800, 800) is the centre of cell (12, 12), so the small mark stays clear of the
    // neighbouring cells.
    Terrain_PrintMark(0, 12 * 64 + 32, 12 * 64 + 32, Sprite_Load("prints\\scorch"));
    const int32_t portal = MainPortal();
    for (int32_t zoom = 0; zoom <= 2; ++zoom) {
        View_DrawMap(1000, 1000, 448, 448, zoom);
        const TerrainWindow w = View_MapWindow(1000, 1000, 448, 448, zoom);
        const int32_t t = 64 >> zoom;
        int32_t printed = 0;
        for (int32_t r = 0; r < t; ++r)
            for (int32_t c = 0; c < t; ++c) {
                const int32_t y = w.py + (12 - w.cellZ) * t + r;
                // Counts pixels that differ from the bare block. The exact number depends on how
                // the mark scales, so only its being above zero is required.
                printed += At(portal, w.px + (12 - w.cellX) * t + c, y) != Ground(12, 12, c, r, t);
                // Both cells use the same block, so a mark drawn into the shared block pixels
                // would turn up here as well.
                ASSERT_EQ(At(portal, w.px + (16 - w.cellX) * t + c, y), Ground(16, 12, c, r, t))
                    << "zoom " << zoom << " pixel " << c << "," << r;
            }
        EXPECT_GT(printed, 0) << "zoom " << zoom;
    }
}

TEST_F(DrawingTest, NothingIsWrittenOutsideThePortalAtAnyZoomOrPosition)
{
    LoadPatterned(false);
    Cloud_Fill(1);
    Cloud_Reveal(10, 10, 4, 4);
    // Guard blocks on both sides of the portal's pixel block.
    const MemHandle before = Mem_Alloc(4096);
    const int32_t portal = Portal_Create(192, 128, 160, 100, 16, 14, 2, 0);
    const MemHandle after = Mem_Alloc(4096);
    const Portal& info = *Portal_GetInfo(portal);
    uint8_t* base = Portal_PixelBase(info);
    ASSERT_EQ(Mem_GetAddress(before) + 4096, base);
    ASSERT_EQ(base + Portal_PixelBytes(info), Mem_GetAddress(after));
    std::memset(Mem_GetAddress(before), 0x5A, 4096);
    std::memset(Mem_GetAddress(after), 0x5A, 4096);
    Portal_Select(portal);
    std::mt19937 rng(11);
    // The ranges reach past every side: tile origins run from -200 to 199 on a 192 x 128 portal,
    // and cells from -10 to 49 on a 40-cell map. The fixed seed makes a failure repeatable.
    for (int32_t n = 0; n < 400; ++n) {
        const int32_t zoom = static_cast<int32_t>(rng() % 4);
        const int32_t px = static_cast<int32_t>(rng() % 400) - 200;
        const int32_t py = static_cast<int32_t>(rng() % 400) - 200;
        const int32_t cx = static_cast<int32_t>(rng() % 60) - 10;
        const int32_t cz = static_cast<int32_t>(rng() % 60) - 10;
        Terrain_Draw(px, py, 12, 12, TerrainMap.BlockMap, TerrainMap.BlockSet, cx, cz, zoom);
        Cloud_Draw(px, py, 12, 12, 0, 0, cx, cz, zoom);
        Viewport_DrawTerrain(portal, cx * 64, cz * 64, 192, 128, zoom);
        Viewport_DrawMap(portal, cx * 64, cz * 64, 192, 128, zoom);
        // Terrain_Draw and Cloud_Draw use the selected portal, so it is selected again for the
        // next round whatever the viewport calls left behind.
        Portal_Select(portal);
    }
    const uint8_t* b = Mem_GetAddress(before);
    const uint8_t* a = Mem_GetAddress(after);
    EXPECT_TRUE(std::all_of(b, b + 4096, [](uint8_t v) { return v == 0x5A; }));
    EXPECT_TRUE(std::all_of(a, a + 4096, [](uint8_t v) { return v == 0x5A; }));
}

// Writes one little-endian 16-bit grid cell. A negative value is stored in two's complement, so -3
// becomes 0xFFFD.
void PutCell(MemHandle grid, int32_t cx, int32_t cz, int32_t v)
{
    Bytes_PutLe<uint16_t>(Mem_GetAddress(grid) + 2 * Terrain_CellIndex(cx, cz), static_cast<uint16_t>(v));
}

// Each debug switch outlines the collision cells its grid picks out, 16 pixels a cell
// at zoom 1, and leaves the others alone; none draws outside debug mode.
TEST_F(DrawingTest, DebugOverlaysOutlineTheCellsOfTheirGrid)
{
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture and may reach only
        // globals and static helpers.
        void (*set)();
        int32_t cx, cz;   // collision cell whose grid value the case writes
        void (*write)(int32_t cx, int32_t cz);
        int32_t colour;   // of its box; -1 none
    };
    // The first case needs no write because cell (3, 1) is the '#' of the map loaded below. In the
    // ring and occupancy cases the value written is itself the blue part of the expected colour.
    const Case cases[] = {
        {"closed to land", [] { MissionModes.DebugOverlay = 1; }, 3, 1, [](int32_t, int32_t) {},
         Col_RGBTo565(255, 0, 128)},
        {"open to land", [] { MissionModes.DebugOverlay = 1; }, 2, 2, [](int32_t, int32_t) {}, -1},
        {"ring", [] { MissionModes.DebugMode2 = 1; }, 2, 2,
         [](int32_t cx, int32_t cz) { Mem_GetAddress(TerrainMap.RingGrid)[Index(cx, cz)] = 200; },
         Col_RGBTo565(30, 60, 200)},
        {"occupancy", [] { MissionModes.DebugMode3 = 1; }, 4, 3,
         [](int32_t cx, int32_t cz) { Terrain_OccupancyCells()[Index(cx, cz)] = 9; }, Col_RGBTo565(30, 60, 9)},
        {"route count", [] { DebugShowCycle = 1; }, 2, 2,
         [](int32_t cx, int32_t cz) { PutCell(TerrainMap.RouteDebugGrid, cx, cz, 7); }, Col_RGBTo565(255, 128, 128)},
        {"route count and mark", [] { DebugShowCycle = 1; }, 2, 2,
         [](int32_t cx, int32_t cz) { PutCell(TerrainMap.RouteDebugGrid, cx, cz, 0x1007); }, Col_RGBTo565(0, 255, 0)},
        {"collision high byte", [] { DebugShowCycle = 2; }, 5, 2,
         [](int32_t cx, int32_t cz) { Bytes_PutLe<uint16_t>(Terrain_CollisionCells() + 2 * Index(cx, cz), 0x0402); },
         Col_RGBTo565(0, 255, 0)},
        {"region label", [] { DebugShowCycle = 3; }, 2, 4,
         [](int32_t cx, int32_t cz) { PutCell(TerrainMap.RegionLargeAlt, cx, cz, 12); }, Col_RGBTo565(0, 255, 0)},
        {"no label", [] { DebugShowCycle = 3; }, 2, 4,
         [](int32_t cx, int32_t cz) { PutCell(TerrainMap.RegionLargeAlt, cx, cz, -3); }, -1},
    };
    Text_Init();   // the numbers print in the built-in font
    Text_SetFont(0);
    for (const bool debug : {true, false}) {
        for (const Case& c : cases) {
            // The level is reloaded for each case so that no written value carries over. Its 8 x 6
            // collision cells make the 4 x 3 blocks drawn below.
            LoadAscii({"........", "...#....", "........", "........", "........", "........"});
            Terrain_BuildClearBits();
            // Grids the case does not look at are emptied so only its cell stands out.
            for (const MemHandle g : {TerrainMap.RouteDebugGrid, TerrainMap.RegionLargeAlt})
                std::memset(Mem_GetAddress(g), 0, static_cast<size_t>(Mem_BlockSize(g)));
            // Dropping the high bytes leaves the cell a case writes as the only one with a value
            // for the high-byte overlay to show.
            for (int32_t cz = 0; cz < 6; ++cz)
                for (int32_t cx = 0; cx < 8; ++cx)
                    Bytes_PutLe<uint16_t>(Terrain_CollisionCells() + 2 * Index(cx, cz), static_cast<uint16_t>(Collision(cx, cz) & 0xFF));
            const int32_t portal = Portal_Create(192, 128, 192, 128, 0, 0, 2, 0);
            Portal_Select(portal);
            Game.DebugMode = debug;
            // All switches are cleared before the case sets its own, so exactly one overlay is on.
            MissionModes = MissionModesRecord{};
            DebugShowCycle = 0;
            c.set();
            c.write(c.cx, c.cz);
            Terrain_Draw(0, 0, 4, 3, TerrainMap.BlockMap, TerrainMap.BlockSet, 0, 0, 1);
            // Outside debug mode, or with no box expected, the pixel must still be the plain
            // ground colour.
            const int32_t want = debug && c.colour >= 0 ? c.colour : 0x07E0;
            // The box's left edge, below the printed number's corner.
            EXPECT_EQ(At(portal, 16 * c.cx, 16 * c.cz + 4), want) << c.name << (debug ? "" : " outside debug mode");
            // A neighbouring cell keeps its ground.
            EXPECT_EQ(At(portal, 16 * c.cx + 8, 16 * (c.cz + 1) + 8), 0x07E0) << c.name;
            // Drawing in debug mode must leave the pen in this fixed state whichever switch was
            // on, including the cases that draw no box at their cell.
            if (debug) {
                int32_t colour, colour2, mode;
                Draw_GetColour(&colour, &colour2, &mode);
                EXPECT_EQ(std::make_tuple(colour, colour2, mode),
                          std::make_tuple(Col_RGBTo565(255, 0, 255), Col_RGBTo565(255, 255, 255), int32_t{DRAW_SOLID}));
            }
            Portal_DestroyAll();
            Portal_Init();
        }
    }
    // These are globals that outlive the fixture, so they are put back for the tests that follow.
    MissionModes = MissionModesRecord{};
    DebugShowCycle = 0;
    Game.DebugMode = 0;
}

}  // namespace

namespace {

// The panel-window map draws the terrain of its clamped centre, one row further down,
// wherever the plain viewport draw wrote.
TEST_F(DrawingTest, ViewportMapDrawsItsClampedCentre)
{
    LoadPatterned(false);
    const int32_t portal = Portal_Create(320, 260, 160, 100, 16, 14, 2, 0);
    const Portal& info = *Portal_GetInfo(portal);
    // Fills the portal with a known byte, draws, and returns a copy, so the second draw can reuse
    // the same pixels without disturbing the first result.
    const auto snapshot = [&](auto draw) {
        std::memset(Portal_PixelBase(info), 0x5A, Portal_PixelBytes(info));
        draw();
        return std::vector<uint8_t>(Portal_PixelBase(info), Portal_PixelBase(info) + Portal_PixelBytes(info));
    };
    struct Case {
        int32_t x, z, zoom, clampedX, clampedZ;
    };
    // The first centre is already within range and stays put. The corner (0, 0) is moved inwards,
    // and further at zoom 2 than at zoom 0.
    for (const Case c : {Case{500, 400, 2, 500, 400}, Case{0, 0, 2, 384, 264}, Case{0, 0, 0, 144, 114}}) {
        const auto plain = snapshot([&] { Viewport_DrawTerrain(portal, c.clampedX, c.clampedZ, 192, 128, c.zoom); });
        const auto map = snapshot([&] { Viewport_DrawMap(portal, c.x, c.z, 192, 128, c.zoom); });
        size_t written = 0, same = 0;
        // Steps one 16-bit pixel at a time. Only pixels the plain draw changed are compared,
        // because the map draw may also cover others. Block pixels are odd, so none can pass for
        // the 0x5A5A fill.
        for (size_t i = 0; i + 1 < plain.size(); i += 2)
            if (plain[i] != 0x5A || plain[i + 1] != 0x5A) {
                ++written;
                same += plain[i] == map[i] && plain[i + 1] == map[i + 1];
            }
        // Without this, a plain draw that wrote nothing would let the comparison below pass with 0
        // equal to 0.
        EXPECT_GT(written, 0u) << c.x << "," << c.z;
        EXPECT_EQ(same, written) << c.x << "," << c.z << " zoom " << c.zoom;
    }
}

}  // namespace
