/*
 * Checks what the console window draws from a buffer of character cells, and the bitmap header and
 * palette that the shell prepares for painting. The fixture opens a console of 80 x 3 cells on a
 * headless platform, the tests paint pixel rectangles or strings, and the rows that the headless
 * console recorded are compared as text. The header and palette tests use no fixture: they call
 * the shell and read the results from the global WinDisplay.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/winshell/winshell.h"
#include "tests/support/testsupport.h"

namespace {

// The console window without the window thread: paints run on the test's thread.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cells_.fill(0);
        // A cell is two bytes, the character first, so only even offsets are filled. The letters
        // run on through the rows: row 1 starts with 80 % 26 = 2, a 'c', and row 2 with 160 % 26 =
        // 4, an 'e'.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 80; ++c)
                cells_[static_cast<size_t>((r * 80 + c) * 2)] = static_cast<uint8_t>('a' + (r * 80 + c) % 26);
        ASSERT_EQ(Win_ConsoleOpen(cells_.data(), 80, 3), 0);
    }
    void TearDown() override { Win_ConsoleClose(); }
    platform::HeadlessConsole& Shown() { return platform_.Backend().Console(); }

    test::HeadlessPlatform platform_;
    std::array<uint8_t, 80 * 2 * 3> cells_{};
};

struct PaintCase {
    const char* name;
    int32_t left, top, right, bottom;
    std::array<const char*, 3> rows;
};

// Built once before the case table below (same file, so in order).
const std::string kCutRow = std::string(78, ' ') + "ef";

class ConsolePaints : public ConsoleTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(ConsolePaints, DrawOnlyTheCellsOfTheUpdateRectangle)
{
    const PaintCase& c = GetParam();
    Win_ConsolePaint(c.left, c.top, c.right, c.bottom);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Shown().Row(r), std::string(c.rows[static_cast<size_t>(r)])) << "row " << r;
}

// The rectangles are in pixels, with cells of 9 x 15 and the right and bottom edges left out.
// PartCells spans x 10 to 18 and y 16, which touches columns 1 and 2 of row 1: cells 81 and 82,
// 'd' and 'e'. The space before them is column 0, which was not drawn. In the cut case columns 78
// and 79 of row 2 are cells 238 and 239, 'e' and 'f'.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ConsolePaints,
    ::testing::Values(PaintCase{"FirstCell", 0, 0, 9, 15, {"a", "", ""}},
                      // Partly covered cells are drawn whole.
                      PaintCase{"PartCells", 10, 16, 19, 17, {"", " de", ""}},
                      PaintCase{"PastTheBufferIsCut", 9 * 78, 15 * 2, 5000, 5000,
                                {"", "", kCutRow.c_str()}},
                      PaintCase{"Empty", 50, 50, 50, 50, {"", "", ""}},
                      PaintCase{"Negative", -100, -100, -1, -1, {"", "", ""}}),
    test::CaseName());

TEST_F(ConsoleTest, PlacementsAndStrings)
{
    // Opened centred on the desktop (headless: 1024 x 768).
    const auto centred = Shown().Placement();
    int dw = 0, dh = 0;
    platform_.Window().GetDesktopSize(dw, dh);
    EXPECT_EQ(centred.width, 720);
    EXPECT_EQ(centred.height, 45);
    // With 1024 x 768 this is x = 152 and y = 361, the half pixel of 723 / 2 being dropped.
    EXPECT_EQ(centred.x, (dw - 720) / 2);
    EXPECT_EQ(centred.y, (dh - 45) / 2);
    Win_ConsoleDialogCorner();
    const auto corner = Shown().Placement();
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.width, 320);
    EXPECT_EQ(corner.height, 200);

    // Pixel 18, 15 is column 2 of row 1. The control character after the letters shows as a blank.
    Win_ConsoleDrawString(18, 15, "hi\x01");
    EXPECT_EQ(Shown().Row(1), "  hi ");
    // Marks beyond the rows it has paint nothing; a null text marks nothing.
    Win_ConsoleInvalidate(70, "x");
    Win_ConsoleInvalidate(0, nullptr);
    Win_ConsolePaintPending();
    EXPECT_EQ(Shown().Row(0), "");

    // This closes the console ahead of TearDown, whose Win_ConsoleClose then finds it closed
    // already.
    Win_ConsoleDialogClosed();
    EXPECT_FALSE(Win_ConsoleIsOpen());
    EXPECT_FALSE(Shown().IsOpen());
    Win_ConsolePaint(0, 0, 720, 45);   // forgotten: nothing drawn
    Win_ConsoleDrawString(0, 0, "late");
    EXPECT_EQ(Shown().Row(0), "");
    EXPECT_EQ(Win_ConsoleOpen(nullptr, 80, 3), -1);
}

}  // namespace

namespace {

struct HeaderCase {
    const char* name;
    int32_t bits;
    uint32_t compression;
    std::array<uint8_t, 4> colour0, colour1, colour3;
};

class BitmapHeaders : public ::testing::TestWithParam<HeaderCase> {};

uint32_t Read32(const uint8_t* p)
{
    // The top byte is widened before its shift, because a value of 128 or more moved up 24 bits
    // would not fit a signed int.
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

TEST_P(BitmapHeaders, DescribeTheBackBuffer)
{
    const HeaderCase& c = GetParam();
    // Only red changes with the index, so each colour entry shows which palette entry it came from
    // and that its bytes are stored as blue, green, red, 0.
    for (int i = 0; i < 256; ++i)
        GamePalette[static_cast<size_t>(i)] = WinPaletteEntry{static_cast<uint8_t>(i), 0x22, 0x33, 4};
    Win_FillBitmapHeader(5, 3, c.bits);
    const uint8_t* h = WinDisplay.bitmap.header.data();
    EXPECT_EQ(Read32(h), 40u);
    EXPECT_EQ(Read32(h + 4), 5u);
    EXPECT_EQ(static_cast<int32_t>(Read32(h + 8)), -3);   // rows top-down
    EXPECT_EQ(h[12], 1);
    EXPECT_EQ(h[14], c.bits);
    EXPECT_EQ(Read32(h + 16), c.compression);
    // Rows are not padded in this size: 5 x 3 pixels at 8 bits give 15 bytes, and at 24 bits 45.
    EXPECT_EQ(Read32(h + 20), static_cast<uint32_t>(5 * 3 * ((c.bits + 7) / 8)));
    EXPECT_EQ(WinDisplay.bitmap.colours[0], c.colour0);
    EXPECT_EQ(WinDisplay.bitmap.colours[1], c.colour1);
    EXPECT_EQ(WinDisplay.bitmap.colours[3], c.colour3);
    // The 16-bit masks replace only the start of the table, so its last entry holds a palette
    // colour at every depth.
    EXPECT_EQ(WinDisplay.bitmap.colours[255], (std::array<uint8_t, 4>{0x33, 0x22, 0xFF, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapHeaders,
    ::testing::Values(
        HeaderCase{"Eight", 8, kBitmapRGB, {0x33, 0x22, 0, 0}, {0x33, 0x22, 1, 0}, {0x33, 0x22, 3, 0}},
        // 16-bit pictures keep their masks in the first three entries.
        HeaderCase{"Sixteen", 16, kBitmapBitfields, {0x00, 0xF8, 0, 0}, {0xE0, 0x07, 0, 0}, {0, 0, 0, 0}},
        HeaderCase{"TwentyFour", 24, kBitmapRGB, {0x33, 0x22, 0, 0}, {0x33, 0x22, 1, 0}, {0x33, 0x22, 3, 0}}),
    test::CaseName());

TEST(WinCreate, MakesTheIdentityPalette)
{
    Win_WndProc(WM_CREATE, 0, 0);
    // The checks sit on both edges of the range 10 to 245: the entries just outside it stay zero,
    // those just inside are black with the no-collapse flag.
    EXPECT_EQ(WinDisplay.identityPalette[9], (platform::PaletteColour{}));
    EXPECT_EQ(WinDisplay.identityPalette[10], (platform::PaletteColour{0, 0, 0, kPaletteNoCollapse}));
    EXPECT_EQ(WinDisplay.identityPalette[245], (platform::PaletteColour{0, 0, 0, kPaletteNoCollapse}));
    EXPECT_EQ(WinDisplay.identityPalette[246], (platform::PaletteColour{}));
    EXPECT_EQ(WinDisplay.gamePaletteMade, 0);
    EXPECT_EQ(WinDisplay.bitmap.header[14], 16);
}

}  // namespace
