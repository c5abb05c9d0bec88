/*
 * Checks printed text by reading back pixels and console bytes. The box fonts fill the frame of
 * character c with the value c, so a single pixel tells which character landed there. A pixel test
 * selects a font, makes a canvas the current portal, prints, and reads with At; the console tests
 * read the bytes of TextConsole and need neither font nor portal. Fonts, portals and the console
 * are global, so the fixture sets them up for each test on a new workspace and frees them before
 * that workspace is closed.
 */
#include "engine/text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "tests/support/portalpixel.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {


// A font whose frame c is a w × h box filled with the value c (0 for frame 0).
std::vector<uint8_t> BoxFont(int32_t w, int32_t h, int32_t frames = 128)
{
    return datawriters::SpriteBoxFont(w, h, frames);
}

class TextTest : public ::testing::Test {
protected:
    // The data folder comes first because Text_LoadFont is given bare file names, and memory comes
    // before the modules that keep their blocks in it.
    void SetUp() override
    {
        YRL_ClearDataFolders();
        ASSERT_EQ(YRL_AddDataFolder(root_.c_str()), 0);
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        Sprite_Init();
        Text_Init();
        Text_PrintMode = 1;
        TextConsole = TextConsoleRecord{};
    }
    // Releases in the opposite direction: fonts, sprites and portals go while the workspace that
    // holds their blocks still exists.
    void TearDown() override
    {
        Text_FreeAllFonts();
        Sprite_RemoveAll();
        Portal_DestroyAll();
        Mem_Close();
        YRL_ClearDataFolders();
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a font is loaded from it.
        std::ofstream(root_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A current portal of w × h pixels, cleared to 0xFFFF.
    int32_t Canvas(int32_t w, int32_t h)
    {
        // The fill 0xFFFF marks untouched pixels: box fonts draw values below 128 and can never
        // produce it.
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal_Select(p);
        Portal_Clear(0xFFFF);
        return p;
    }
    static uint16_t At(int32_t x, int32_t y) { return test::PortalPixel(CurrentPortal, x, y); }
    int32_t LoadBoxFont(int32_t w, int32_t h, const char* name = "box.spr")
    {
        Put(name, BoxFont(w, h));
        return Text_LoadFont(name);
    }

    // Must stay declared before root_, which refers to its path, since members are initialised in
    // order of declaration.
    test::TempFolder folder_{"tavrosk-text"};
    const std::filesystem::path& root_ = folder_.Path();
};

TEST_F(TextTest, TheBuiltInFontIsSlotZeroOfEightByNineWhiteOnBlack)
{
    EXPECT_EQ(FontSlots.count, 1);
    EXPECT_GE(FontSlots.sprite[0], 0);
    // The built-in font is loaded but not selected, so measuring gives 0 until Text_SetFont is
    // called.
    EXPECT_EQ(Text_CurrentFont, -1);
    EXPECT_EQ(Text_CharWidth('A'), 0);   // no font selected yet
    EXPECT_EQ(Text_SetFont(0), 0);
    EXPECT_EQ(Sprite_GetFrameCount(FontSlots.sprite[0]), 128);
    EXPECT_EQ(Text_CharWidth('A'), 8);
    EXPECT_EQ(Text_CharHeight('A'), 9);
    EXPECT_EQ(Text_CharWidth(200), 0);   // beyond its frames
    EXPECT_EQ(Text_StringWidth("Hi!"), 24);
    EXPECT_EQ(Text_StringWidth(""), 0);
    EXPECT_EQ(Text_StringHeight("ab"), 9);
    Canvas(16, 9);
    Text_Print(0, 0, "I");
    // 'I': a vertical bar in the glyph's middle column, serifs top and bottom.
    EXPECT_EQ(At(3, 1), 0xFFFF);
    EXPECT_EQ(At(3, 4), 0xFFFF);
    EXPECT_EQ(At(2, 4), 0x0000);
    EXPECT_EQ(At(0, 0), 0x0000);
    EXPECT_EQ(At(8, 0), 0xFFFF);   // beyond the character: untouched
    // The first and last pixel rows are blank in all 128 glyphs, which keeps lines printed 9
    // pixels apart from touching.
    for (int32_t c = 0; c < 128; ++c)
        EXPECT_EQ(Text_BuiltInRow(c, 0) | Text_BuiltInRow(c, 8), 0) << c;
}

struct Placed {
    char character;
    int32_t x;
    int32_t y;
};

struct LayoutCase {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t left;
    int32_t right;
    int32_t x;
    int32_t y;
    const char* text;
    std::vector<Placed> placed;   // where each character's top-left pixel lands
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the table below, so each layout runs on its own fresh portal.
class TextLayout : public TextTest, public ::testing::WithParamInterface<LayoutCase> {};

// Characters of the box font are 8 × 9 (the height of 'A' is the line height).
TEST_P(TextLayout, PlacesEveryCharacter)
{
    const LayoutCase& c = GetParam();
    // The loaded font gets slot 1, as the built-in font holds slot 0.
    ASSERT_EQ(Text_SetFont(LoadBoxFont(8, 9)), 1);
    Canvas(c.width, c.height);
    Text_LeftMargin = c.left;
    Text_RightMargin = c.right;
    Text_Print(c.x, c.y, c.text);
    for (const Placed& p : c.placed)
        EXPECT_EQ(At(p.x, p.y), static_cast<uint16_t>(p.character)) << p.character << " at " << p.x << "," << p.y;
}

// In WrapsAtTheRightEdge the portal is 30 wide: A, B and C start at 0, 8 and 16, D would end at
// 32, so it moves to 0, 9. A right margin of 10 in a width of 40 gives the same edge. In
// BelowTheBottomGoesBackToTheTop that second line would end at 18 in a height of 12, so D lands on
// A at the top. With margins wider than the portal even the first character wraps before it is
// drawn, hence A at 9 and B at 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    ::testing::Values(LayoutCase{"CarriageReturnLineFeed", 100, 50, 0, 0, 10, 10, "AB\r\nC", {{'A', 10, 10}, {'B', 18, 10}, {'C', 0, 19}}},
                      LayoutCase{"WrapsAtTheRightEdge", 30, 40, 0, 0, 0, 0, "ABCD", {{'C', 16, 0}, {'D', 0, 9}}},
                      LayoutCase{"RightMarginMovesTheEdge", 40, 40, 0, 10, 0, 0, "ABCD", {{'C', 16, 0}, {'D', 0, 9}}},
                      LayoutCase{"LeftMarginIsTheLineStart", 40, 40, 5, 0, 0, 3, "AB\r\nC", {{'A', 5, 3}, {'B', 13, 3}, {'C', 5, 12}}},
                      LayoutCase{"BelowTheBottomGoesBackToTheTop", 30, 12, 0, 0, 0, 0, "ABCD", {{'D', 0, 0}, {'B', 8, 0}}},
                      LayoutCase{"StartingBelowTheBottom", 30, 12, 0, 0, 0, 20, "AB", {{'A', 0, 0}, {'B', 8, 0}}},
                      LayoutCase{"LoneLineFeedIsACharacter", 40, 20, 0, 0, 0, 0, "A\nB", {{'\n', 8, 0}, {'B', 16, 0}}},
                      LayoutCase{"AboveTheTopGoesBackToTheTop", 30, 20, 0, 0, 4, -5, "AB", {{'A', 0, 0}, {'B', 8, 0}}},
                      LayoutCase{"MarginsWiderThanThePortal", 20, 30, 0, 40, 0, 0, "AB", {{'A', 0, 9}, {'B', 0, 18}}},
                      // Every line is below the bottom: each character starts over at the top.
                      LayoutCase{"FontTallerThanThePortal", 30, 5, 0, 0, 0, 0, "AB", {{'B', 0, 0}, {'B', 7, 4}}}),
    test::CaseName());

// Two different failures: no font was ever selected, and the selected slot has been emptied. The
// messages tell them apart.
TEST_F(TextTest, PrintingWithoutAFontIsFatal)
{
    Canvas(8, 8);
    EXPECT_EXIT(Text_Print(0, 0, "A"), ::testing::ExitedWithCode(1), "No Font Active");
    Text_SetFont(0);
    Text_FreeFont(0);
    EXPECT_EXIT(Text_Print(0, 0, "A"), ::testing::ExitedWithCode(1), "Font Handle Is Not Active");
}

TEST_F(TextTest, FontsFillTheFirstEmptySlot)
{
    EXPECT_EQ(LoadBoxFont(4, 5, "a.spr"), 1);
    EXPECT_EQ(LoadBoxFont(6, 7, "b.spr"), 2);
    EXPECT_EQ(FontSlots.count, 3);
    // Leaves slots 0 and 2 in use. The count is the number of fonts and not the highest slot, so
    // it falls to 2, and the next font takes slot 1 and not 3.
    Text_FreeFont(1);
    EXPECT_EQ(FontSlots.count, 2);
    EXPECT_EQ(LoadBoxFont(6, 3, "c.spr"), 1);
    Text_SetFont(1);
    EXPECT_EQ(Text_CharHeight('A'), 3);
    Text_FreeFont(5);   // empty: left alone
    EXPECT_EQ(FontSlots.count, 3);
    Text_FreeAllFonts();
    EXPECT_EQ(FontSlots.count, 0);
    for (int32_t s : FontSlots.sprite)
        EXPECT_EQ(s, -1);
}

TEST_F(TextTest, OutOfRangeSlotsWarnAndChangeNothing)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Text_SetFont(3), -1);
    EXPECT_TRUE(errors.Contains("Font handle:3 is out of range"));
    EXPECT_EQ(Text_CurrentFont, -1);
    Text_FreeFont(20);
    EXPECT_TRUE(errors.Contains("Number of fonts:20 is out of range"));
    // Starts at 1 because slot 0 is taken, and the loads must land in ascending slots until none
    // is left.
    for (int32_t i = 1; i < kFontSlots; ++i)
        ASSERT_EQ(LoadBoxFont(1, 1, ("f" + std::to_string(i) + ".spr").c_str()), i);
    // Every slot full: the font stays loaded but has no slot.
    EXPECT_EQ(LoadBoxFont(1, 1, "extra.spr"), -1);
}

TEST_F(TextTest, NumbersAndFormattedTextNeverOverrun)
{
    // One pixel per character, so the column read is the character's position in the line.
    Text_SetFont(LoadBoxFont(1, 1));
    Canvas(64, 4);
    const std::string lengthy(3000, 'x');
    // The 3000 characters are cut to 1023, which is also the value returned. At 64 per row they
    // wrap round the four rows and cover the whole canvas with 'x'.
    EXPECT_EQ(Text_Printf(0, 1, "%s", lengthy.c_str()), 1023);
    EXPECT_EQ(At(63, 1), 'x');
    // Text that starts with a blank prints nothing and returns 0. Pixel 1 of row 0 still holds the
    // 'x' of the earlier text, where printing would have put 'l'.
    EXPECT_EQ(Text_Printf(0, 0, " leading blank"), 0);
    EXPECT_EQ(At(1, 0), 'x');
    Text_PrintNumber(0, 0, -42);
    EXPECT_EQ(At(0, 0), '-');
    EXPECT_EQ(At(2, 0), '2');
}

// Sides come from the font file: a font claiming frames two thousand million pixels
// wide is measured as no plottable frame is larger, and sums stay in range.
TEST_F(TextTest, HugeFramesAreMeasuredWithoutOverflow)
{
    std::vector<uint8_t> chunk = {'R', 'A', 'W', ' ', 12, 0, 0, 0, '6', '4', 'K', ' '};
    // Appends the two sides, each as four bytes with the lowest first. No pixels follow, so the
    // frames are claimed but not backed by data.
    for (uint32_t side : {2080406567u, 520101632u})
        for (int i = 0; i < 4; ++i)
            chunk.push_back(static_cast<uint8_t>(side >> (8 * i)));
    Put("huge.spr", datawriters::SpriteFileOfChunks(std::vector<std::vector<uint8_t>>(128, chunk)));
    ASSERT_EQ(Text_SetFont(Text_LoadFont("huge.spr")), 1);
    EXPECT_EQ(Text_CharWidth('A'), kImageMaxSide);
    // The sum over 40000 such characters exceeds the range, so it stops at INT32_MAX and does not
    // wrap to a negative width.
    EXPECT_EQ(Text_StringWidth(std::string(40000, 'A').c_str()), INT32_MAX);
    Canvas(8, 8);
    // Starting this close to the limit, adding any character width or line height to the position
    // would overflow; the canvas must stay as it was cleared.
    Text_Print(INT32_MAX - 5, INT32_MAX - 5, "AB\r\nC");
    char text[] = "A B C";
    Text_WordWrap(INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX, text);
    EXPECT_EQ(At(0, 0), 0xFFFF);
}

// The box of 40 × 27 holds three lines of five characters. "AB CD" fills the first exactly,
// "EFGHI" the second, and "J K" the third, with K two cells in at x = 16.
TEST_F(TextTest, WordWrapBreaksAtBlanksInTheCallersText)
{
    Text_SetFont(LoadBoxFont(8, 9));
    Canvas(200, 40);
    // An array and not a string literal, because the wrapping writes zeros into the text it is
    // given.
    char text[] = "AB CD EFGHIJ K";
    Text_WordWrap(0, 0, 40, 27, text);
    EXPECT_EQ(std::string(text), "AB CD");   // the blank after CD became a zero
    EXPECT_EQ(At(24, 0), 'C');
    EXPECT_EQ(At(0, 9), 'E');      // the word of six is cut at five
    EXPECT_EQ(At(32, 9), 'I');
    EXPECT_EQ(At(0, 18), 'J');     // third and last line
    EXPECT_EQ(At(16, 18), 'K');
}

TEST_F(TextTest, ConsoleRowsAttributesAndEdges)
{
    Text_ConsolePrint(0, 5, "AB", 19, 1);
    // A cell takes two bytes, the character and then its attribute, so row 5 begins at 5 * 80 * 2.
    const uint8_t* row5 = TextConsole.colour.data() + 5 * kConsoleColumns * 2;
    EXPECT_EQ(row5[0], 'A');
    EXPECT_EQ(row5[1], 19);
    EXPECT_EQ(row5[2], 'B');
    // The last argument 1 fills the rest of the row with blanks in the same attribute.
    for (int32_t c = 2; c < 80; ++c) {
        EXPECT_EQ(row5[c * 2], ' ');
        EXPECT_EQ(row5[c * 2 + 1], 19);
    }
    EXPECT_EQ(TextConsole.column, 80);

    // Control characters are skipped; a long text runs on into the next row.
    Text_ConsolePrint(78, 7, "x\ty z", 2, 0);
    EXPECT_EQ(TextConsole.colour[(7 * 80 + 78) * 2], 'x');
    EXPECT_EQ(TextConsole.colour[(7 * 80 + 79) * 2], 'y');
    EXPECT_EQ(TextConsole.colour[(8 * 80 + 0) * 2], ' ');
    EXPECT_EQ(TextConsole.colour[(8 * 80 + 1) * 2], 'z');

    // The monochrome console; the cursor column and row are kept when -1.
    Text_ConsolePrint(3, 1, "M", 7, kConsoleMono);
    // Continues where M ended, at row 1 and column 4, which is byte 1 * 160 + 8.
    Text_ConsolePrint(-1, -1, "N", 7, kConsoleMono);
    EXPECT_EQ(TextConsole.mono[1 * 160 + 6], 'M');
    EXPECT_EQ(TextConsole.mono[1 * 160 + 8], 'N');

    // Past the last row nothing is written.
    const TextConsoleRecord before = TextConsole;
    // One cell remains in the last row, so a single 'q' of the 500 is stored; the monochrome
    // buffer must not pick up the rest.
    Text_ConsolePrint(79, kConsoleRows - 1, std::string(500, 'q').c_str(), 1, 1);
    EXPECT_EQ(TextConsole.colour[TextConsole.colour.size() - 2], 'q');
    EXPECT_EQ(std::memcmp(TextConsole.mono.data(), before.mono.data(), before.mono.size()), 0);
    // This row and the negative column of the next call lie outside the console; both calls only
    // have to return.
    Text_ConsolePrint(0, kConsoleRows + 3, "far", 1, 0);
    Text_ConsolePrint(-5, 0, "neg", 1, 0);
}

TEST_F(TextTest, ConsoleScrollMovesRowsUp)
{
    Text_ConsolePrint(0, 2, "two", 1, 0);
    Text_ConsolePrint(0, 3, "three", 1, 0);
    // Scrolls columns 0 to 3 of rows 1 to 3 up by one and prints in the freed bottom row. "two"
    // moves to row 1 and the first four letters of "three" to row 2. The fifth letter lies
    // outside, so column 4 of row 2 keeps the zero it had from SetUp.
    Text_ConsolePrintBottom(0, 1, 3, 3, "new", 4, 0);
    EXPECT_EQ(TextConsole.colour[1 * 160], 't');
    EXPECT_EQ(TextConsole.colour[1 * 160 + 2], 'w');
    EXPECT_EQ(TextConsole.colour[2 * 160 + 2], 'h');
    EXPECT_EQ(TextConsole.colour[2 * 160 + 8], 0);   // column 4 is outside the scrolled columns
    EXPECT_EQ(TextConsole.colour[3 * 160], 'n');
    EXPECT_EQ(TextConsole.colour[3 * 160 + 1], 4);
    EXPECT_EQ(TextConsole.row, 3);
    Text_ConsoleScroll(-10, -10, 500, 500, kConsoleMono);   // clamped to the buffer
    // "12ab" has four characters; the last is in column 3, at byte 6.
    EXPECT_EQ(Text_ConsolePrintf(0, 0, 1, 0, "%d%s", 12, "ab"), 4);
    EXPECT_EQ(TextConsole.colour[6], 'b');
}

}  // namespace
