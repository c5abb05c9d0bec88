// Tile maps: cells to frames and orientations, empty cells, windows at the map's edges
// and bad map blocks.

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <vector>

#include "engine/draw/draw.h"
#include "engine/maps/maps.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/map_writer.h"

namespace {

using namespace spritetest;

// The checks need this to differ from 0, the black of an empty cell, and from the tile pixels 100
// to 105 and 200 to 205; otherwise an untouched pixel could pass for a drawn one.
constexpr uint16_t kBackground = Rgb(3, 3, 3);

// Draws small maps with a two-frame tile sprite and compares the screen either with the same tile
// plotted directly (Reference) or with single known pixels. Each tile covers 3 x 2 pixels, so the
// cell in window column j and row i starts at (3j, 2i).
class TileMaps : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // These two settings outlast a Map_Draw call, so they are set to known values before each
        // test and again in TearDown.
        Map_SetPlotMode(1);
        Map_SetNoClear(0);
        // Two 3 x 2 frames, every pixel different, with an origin the map must not apply.
        std::vector<datawriters::SpriteFrame> frames(2);
        // Frame 0 gets pixels 100 to 105 and frame 1 gets 200 to 205, so one pixel names both its
        // frame and its place in it. The top left pixel of frame 0 is 100 as stored, 102 mirrored,
        // 103 flipped and 105 with both.
        for (size_t f = 0; f < 2; ++f) {
            frames[f].width = 3;
            frames[f].height = 2;
            for (uint16_t i = 0; i < 6; ++i)
                frames[f].pixels.push_back(static_cast<uint16_t>(100 * (f + 1) + i));
            frames[f].points = {{"ORGN", -1, -1}};
        }
        tiles_ = AddSprite(datawriters::SpriteFile(frames), "tiles");
        Fill(kBackground);
    }
    void TearDown() override
    {
        Map_SetPlotMode(1);
        Map_SetNoClear(0);
        SpriteFixture::TearDown();
    }
    // Puts a map file into a block of exactly the file's size, so the last cell ends where the
    // block ends.
    static MemHandle MapBlock(uint32_t w, uint32_t h, const std::vector<uint16_t>& cells)
    {
        const std::vector<uint8_t> bytes = datawriters::TileMap(w, h, cells);
        const MemHandle m = Mem_Alloc(static_cast<int32_t>(bytes.size()));
        std::memcpy(Mem_GetAddress(m), bytes.data(), bytes.size());
        return m;
    }
    // What one tile looks like drawn straight through the plotter.
    std::vector<uint16_t> Reference(int32_t x, int32_t y, int32_t frame, uint32_t flags) const
    {
        // The caller's picture is put back before returning. EXPECT_EQ may evaluate Screen() and
        // Reference() in either order, and both orders must see the map's drawing.
        const std::vector<uint16_t> saved = Screen();
        Fill(kBackground);
        // Ignoring the origin matches what a map must do; with the origin of -1, -1 applied, the
        // reference would no longer line up with the cell's corner.
        Sprite_DirectFrame(x, y, tiles_, frame, 1 | PlotFlag_IgnoreOrigin | flags);
        std::vector<uint16_t> out = Screen();
        SetScreen(saved);
        return out;
    }
    // The tile rectangle at (x, y) holds `value` throughout.
    bool Box(int32_t x, int32_t y, uint16_t value) const
    {
        for (int32_t j = 0; j < 2; ++j)
            for (int32_t i = 0; i < 3; ++i)
                if (At(x + i, y + j) != value)
                    return false;
        return true;
    }

    int32_t tiles_ = -1;
};

// A cell holds a frame number counted from one in its low bits, with 0x4000 for mirrored and
// 0x8000 for flipped. So 0xC002 is frame 1 with both flags, and 0 is left for the empty cell.
struct CellCase {
    const char* name;
    uint16_t cell;
    int32_t frame;
    uint32_t flags;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class TileMapCells : public TileMaps, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TileMapCells, DrawTheirFrameInTheirOrientation)
{
    const CellCase& c = GetParam();
    const MemHandle map = MapBlock(1, 1, {c.cell});
    Map_Draw(5, 4, 1, 1, map, tiles_, 0, 0);
    EXPECT_EQ(Screen(), Reference(5, 4, c.frame, c.flags));
}

// Cell 3 asks for frame 2 of a sprite that has only frames 0 and 1; the map must then leave the
// same screen as the plotter does when given that frame directly.
INSTANTIATE_TEST_SUITE_P(Cells, TileMapCells,
                         ::testing::Values(CellCase{"One", 1, 0, 0}, CellCase{"Two", 2, 1, 0},
                                           CellCase{"Mirrored", 0x4001, 0, PlotFlag_MirrorX},
                                           CellCase{"Flipped", 0x8001, 0, PlotFlag_FlipY},
                                           CellCase{"Both", 0xC002, 1, PlotFlag_MirrorX | PlotFlag_FlipY},
                                           CellCase{"FramePastTheSprite", 3, 2, 0}),
                         test::CaseName());

TEST_F(TileMaps, EmptyCellsAreBlackUnlessNoClearIsSet)
{
    const MemHandle map = MapBlock(2, 1, {0, 1});
    // An unusual colour and mode are set first to show that blacking an empty cell neither uses
    // them nor leaves them changed: the cell must come out as plain 0 over the background, and
    // both globals must keep their values.
    Draw_SetColour(Rgb(1, 2, 3), 0, DRAW_XOR);
    Map_Draw(0, 0, 2, 1, map, tiles_, 0, 0);
    EXPECT_TRUE(Box(0, 0, 0));
    EXPECT_EQ(At(3, 0), 100);
    // Two tiles of three pixels end at x = 5, so x = 6 is the first pixel outside the window.
    EXPECT_EQ(At(6, 0), kBackground);
    EXPECT_EQ(Draw_Colour, Rgb(1, 2, 3));
    EXPECT_EQ(Draw_Mode, DRAW_XOR);

    Fill(kBackground);
    Map_SetNoClear(1);
    Map_Draw(0, 0, 2, 1, map, tiles_, 0, 0);
    EXPECT_TRUE(Box(0, 0, kBackground));
    EXPECT_EQ(At(3, 0), 100);
}

TEST_F(TileMaps, TheMapPlotModeIsAddedToEveryTile)
{
    const MemHandle map = MapBlock(1, 1, {0x4001});
    Map_SetPlotMode(2);
    Map_Draw(5, 4, 1, 1, map, tiles_, 0, 0);
    Map_SetPlotMode(1);
    // Reference plots with mode 1, so mode 2 is expected to give the same pixels here, with the
    // cell's mirror flag still in force.
    EXPECT_EQ(Screen(), Reference(5, 4, 0, PlotFlag_MirrorX));
}

// A 2 x 2 map of frames 0 and 1; windows placed at (0, 0), one tile a cell.
struct WindowCase {
    const char* name;
    int32_t columns, rows, firstColumn, firstRow;
    std::vector<int32_t> tiles;   // row by row: frame drawn, -1 empty (black)
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class TileMapWindows : public TileMaps, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TileMapWindows, ReadTheCellsTheyReach)
{
    const WindowCase& c = GetParam();
    const MemHandle map = MapBlock(2, 2, {1, 2, 2, 1});
    Map_Draw(0, 0, c.columns, c.rows, map, tiles_, c.firstColumn, c.firstRow);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < c.rows; ++i)
        for (int32_t j = 0; j < c.columns; ++j) {
            // The top left pixel is enough to name the frame, as no cell here is turned. Anything
            // unexpected, such as background left undrawn, becomes -2, which no case lists.
            const uint16_t first = At(j * 3, i * 2);
            seen.push_back(first == 0 ? -1 : first == 100 ? 0 : first == 200 ? 1 : -2);
        }
    EXPECT_EQ(seen, c.tiles);
}

// Cells are read by their running index, firstRow * 2 + firstColumn plus the step, without a check
// on the column. Three columns from column 1 read indexes 1, 2 and 3, which hold 2, 2, 1 and so
// draw frames 1, 1, 0. An index below 0 or above 3 counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Windows, TileMapWindows,
    ::testing::Values(WindowCase{"Whole", 2, 2, 0, 0, {0, 1, 1, 0}},
                      WindowCase{"LastRowThenEmpty", 2, 2, 0, 1, {1, 0, -1, -1}},
                      WindowCase{"PastTheRightEdgeRunsOn", 3, 1, 1, 0, {1, 1, 0}},
                      WindowCase{"NarrowSkipsTheRest", 1, 2, 1, 0, {1, 0}},
                      WindowCase{"BeforeTheMap", 2, 1, -2, 0, {-1, -1}},
                      WindowCase{"FarPastTheMap", 2, 2, 0, 5000, {-1, -1, -1, -1}}),
    test::CaseName());

TEST_F(TileMaps, BadMapBlocksAreRefusedOrReadAsFarAsTheyGo)
{
    test::ErrorCapture errors;
    // The value -7 marks the outputs as unwritten; a refused Map_GetSpecs must leave both alone.
    int32_t w = -7, h = -7;
    const MemHandle map = MapBlock(4, 3, std::vector<uint16_t>(12, 1));
    EXPECT_EQ(Map_GetSpecs(map, &w, &h), 0);
    EXPECT_EQ(std::vector<int32_t>({w, h}), std::vector<int32_t>({4, 3}));

    w = h = -7;
    const MemHandle shortBlock = Mem_Alloc(12);
    const MemHandle freed = Mem_Alloc(32);
    Mem_Free(freed);
    // -1 and kMemHandles lie just outside the handle range, one on each side; the other two are in
    // range but name a released block and one of 12 bytes, too short to be accepted as a map.
    for (MemHandle bad : {MemHandle{-1}, MemHandle{kMemHandles}, freed, shortBlock}) {
        // Cleared for each handle so that a message left by the one before cannot satisfy the
        // checks.
        errors.Clear();
        EXPECT_EQ(Map_GetSpecs(bad, &w, &h), -1);
        EXPECT_TRUE(errors.Contains("Invalid Map Handle in Map_GetSpecs"));
        Map_Draw(0, 0, 2, 2, bad, tiles_, 0, 0);
        EXPECT_TRUE(errors.Contains("Invalid Map Handle in Map_Draw"));
    }
    EXPECT_EQ(std::vector<int32_t>({w, h}), std::vector<int32_t>({-7, -7}));
    EXPECT_EQ(Screen(), std::vector<uint16_t>(static_cast<size_t>(width_ * height_), kBackground));

    // A header that claims more cells than the block holds: the missing ones are empty.
    std::vector<uint8_t> bytes = datawriters::TileMap(1000, 1000, {2, 1});
    // The block has room for two cells of the claimed million. They draw frames 1 and 0, and the
    // third cell of the window lies past the block's end and must come out black.
    const MemHandle cut = Mem_Alloc(static_cast<int32_t>(bytes.size()));
    std::memcpy(Mem_GetAddress(cut), bytes.data(), bytes.size());
    Map_Draw(0, 0, 3, 1, cut, tiles_, 0, 0);
    EXPECT_EQ(At(0, 0), 200);
    EXPECT_EQ(At(3, 0), 100);
    EXPECT_TRUE(Box(6, 0, 0));
    EXPECT_TRUE(GuardsIntact());
}

}  // namespace
