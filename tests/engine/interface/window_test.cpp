// List windows: the pointer scripts (press, move, release; release off the window;
// raising a lower window; arrows; dragging the bars; stretching), keys, items, hit
// parts and drawing.

#include <array>
#include <string>
#include <vector>

#include "engine/draw/draw.h"
#include "tests/engine/interface/guitest.h"
#include "tests/support/testsupport.h"

namespace {

using guitest::GuiFixture;

// The built-in font: cells 8 wide, rows 9 + 4 = 13 high.
constexpr int32_t kCw = 8;
constexpr int32_t kRowH = 13;

class WindowTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Arrows 8 × 8, bars 8 × 6 (vertical) and 6 × 8 (horizontal), the corner 8 × 8.
        const std::array<uint16_t, 11> shades = {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606,
                                                 0x0707, 0x0808, 0x0909, 0x0A0A, 0x0B0B};
        for (size_t i = 0; i < 8; ++i)
            frame_[i] = LoadBox("ARROW" + std::to_string(i), 8, 8, shades[i]);
        frame_[8] = LoadBox("CORNER", 8, 8, shades[8]);
        frame_[9] = LoadBox("VBAR", 8, 6, shades[9]);
        frame_[10] = LoadBox("HBAR", 6, 8, shades[10]);
    }
    // A framed window at (0, 0) of 10 columns and `rows` rows with `count` items; item
    // i is "item" + i padded with dashes to `width` characters when wider.
    int32_t Framed(int32_t rows, int32_t count, int32_t width = 0)
    {
        const int32_t w = GUI_CreateWindow(0, 0, 10, rows, frame_.data());
        Fill(w, count, width);
        return w;
    }
    static void Fill(int32_t w, int32_t count, int32_t width = 0)
    {
        for (int32_t i = 0; i < count; ++i) {
            std::string text = "item" + std::to_string(i);
            if (static_cast<int32_t>(text.size()) < width)
                text.append(static_cast<size_t>(width) - text.size(), '-');
            EXPECT_EQ(GUI_AddListItem(w, text.c_str()), i);
        }
        GUI_FitWindow(w);
    }
    static const ListWindow& W(int32_t w) { return ListWindows[static_cast<size_t>(w)]; }

    std::array<int32_t, 11> frame_{};
};

// ---- scripts

struct Step {
    int32_t x, y, down;
    int32_t result;      // what GUI_WindowInput answers
    int32_t selection;   // of the window under test afterwards
    int32_t topRow;
    int32_t hScroll;
};
struct WindowScriptCase {
    std::string name;
    int32_t rows, count, width;
    std::vector<Step> steps;
};

class WindowScript : public WindowTest, public ::testing::WithParamInterface<WindowScriptCase> {};

TEST_P(WindowScript, EachCallMovesTheMachine)
{
    const WindowScriptCase& c = GetParam();
    const int32_t w = Framed(c.rows, c.count, c.width);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        int32_t out = -5;
        EXPECT_EQ(GUI_WindowInput(&out, s.x, s.y, s.down), s.result) << "step " << i;
        EXPECT_EQ(out, w) << "step " << i;
        EXPECT_EQ(W(w).selection, s.selection) << "step " << i;
        EXPECT_EQ(W(w).topRow, s.topRow) << "step " << i;
        EXPECT_EQ(W(w).hScroll, s.hScroll) << "step " << i;
    }
    EXPECT_EQ(WindowInputState.state, WST_IDLE);
}

// Row r of the text area spans y 13r .. 13r + 12; the text is x 0..80, the vertical
// bar column x 81..88 (up arrow y 0..8, down arrow the last 8 rows' pixels), the
// bottom row y textH + 1 .. textH + 8 (left arrow x 0..8, right arrow the last 8).
INSTANTIATE_TEST_SUITE_P(
    Scripts, WindowScript,
    ::testing::Values(
        // 8 rows: text y 0..104.
        WindowScriptCase{"PressMoveReleaseAcceptsTheItemUnderTheRelease",
                   8, 10, 0,
                   {{5, 4 * kRowH + 5, 1, -1, 4, 0, 0},
                    {5, 6 * kRowH + 5, 1, -1, 6, 0, 0},
                    {5, 6 * kRowH + 5, 0, 6, 6, 0, 0}}},
        WindowScriptCase{"ReleaseOffTheWindowAcceptsNothing",
                   8, 10, 0,
                   {{5, 2 * kRowH + 5, 1, -1, 2, 0, 0},
                    {300, 300, 1, -1, 2, 0, 0},
                    {300, 300, 0, -1, 2, 0, 0}}},
        WindowScriptCase{"ComingBackOntoTheItemsSelectsAgain",
                   8, 10, 0,
                   {{5, 2 * kRowH + 5, 1, -1, 2, 0, 0},
                    {300, 300, 1, -1, 2, 0, 0},
                    {5, 3 * kRowH + 5, 1, -1, 3, 0, 0},
                    {5, 3 * kRowH + 5, 0, 3, 3, 0, 0}}},
        WindowScriptCase{"APressOutsideIgnoresTheItemsUntilRelease",
                   8, 10, 0,
                   {{300, 300, 1, -1, 0, 0, 0},
                    {5, 3 * kRowH + 5, 1, -1, 0, 0, 0},
                    {5, 3 * kRowH + 5, 0, -1, 0, 0, 0}}},
        WindowScriptCase{"RowsBeyondTheLastVisibleClampToIt",
                   3, 10, 0,
                   {{5, 2 * kRowH + 12, 1, -1, 2, 0, 0},
                    {5, 3 * kRowH, 1, -1, 2, 0, 0},
                    {5, 3 * kRowH, 0, 2, 2, 0, 0}}},
        // 5 rows: text y 0..65; the down arrow is y 57..65.
        WindowScriptCase{"AHeldArrowScrollsOnEveryCallWhileOnIt",
                   5, 20, 0,
                   {{84, 60, 1, -1, 1, 1, 0},
                    {84, 60, 1, -1, 2, 2, 0},
                    {84, 30, 1, -1, 2, 2, 0},   // left the arrow: holds still
                    {84, 60, 1, -1, 3, 3, 0},
                    {84, 60, 0, -1, 3, 3, 0},
                    {84, 4, 1, -1, 3, 2, 0},
                    {84, 4, 0, -1, 3, 2, 0}}},
        // Track of the vertical bar: 0 + 8 + 3 = 11 to 65 - (3 + 8) = 54, span 43; range 15.
        WindowScriptCase{"DraggingTheVerticalBarFollowsThePointerAnywhere",
                   5, 20, 0,
                   {{84, 30, 1, -1, 0, 0, 0},      // press on the track: no move yet
                    {84, 54, 1, -1, 15, 15, 0},    // bottom of the track: last page
                    {84, 11 + 20, 1, -1, 10, 6, 0},   // 20 / 43 × 15 = 6.97
                    {300, -50, 1, -1, 4, 0, 0},    // off the window: clamped to the top
                    {300, -50, 0, -1, 4, 0, 0},
                    {300, 54, 1, -1, 4, 0, 0},     // after release a press elsewhere does nothing
                    {300, 54, 0, -1, 4, 0, 0}}},
        WindowScriptCase{"DraggingTheVerticalBarOfAShortListKeepsTheTop",
                   5, 3, 0,
                   {{84, 30, 1, -1, 0, 0, 0}, {84, 54, 1, -1, 0, 0, 0}, {84, 54, 0, -1, 0, 0, 0}}},
        // Items of 30 characters: range 20. Track x 8 + 3 = 11 to 80 - (3 + 8) = 69, span 58.
        WindowScriptCase{"DraggingTheHorizontalBarScrollsTheColumns",
                   5, 4, 30,
                   {{40, 69, 1, -1, 0, 0, 0},
                    {69, 69, 1, -1, 0, 0, 20},
                    {11 + 29, 10, 1, -1, 0, 0, 10},
                    {0, 0, 1, -1, 0, 0, 0},
                    {0, 0, 0, -1, 0, 0, 0}}},
        WindowScriptCase{"HorizontalArrowsStepOneColumnAndStopAtTheEnds",
                   5, 4, 12,
                   {{76, 69, 1, -1, 0, 0, 1},
                    {76, 69, 1, -1, 0, 0, 2},
                    {76, 69, 1, -1, 0, 0, 2},
                    {76, 69, 0, -1, 0, 0, 2},
                    {4, 69, 1, -1, 0, 0, 1},
                    {4, 69, 0, -1, 0, 0, 1}}}),
    test::CaseName());

// ---- raising, moving, stretching

TEST_F(WindowTest, APressOnALowerWindowRaisesItAndASecondPressOnItsTitleMovesIt)
{
    const int32_t lower = GUI_CreateWindow(10, 20, 10, 4, kWindowNoFrame);
    GUI_SetWindowTitle(lower, 12, 0x1F, 0x0F, "Lower");
    Fill(lower, 5);
    const int32_t upper = GUI_CreateWindow(50, 30, 10, 4, kWindowNoFrame);
    Fill(upper, 5);
    EXPECT_EQ(GUI_TopWindow(), upper);

    int32_t out = -1;
    // Press on the lower window's title where the upper one does not cover it.
    EXPECT_EQ(GUI_WindowInput(&out, 15, 25, 1), -1);
    EXPECT_EQ(out, lower);
    EXPECT_EQ(GUI_TopWindow(), lower);
    EXPECT_EQ(WindowInputState.state, WST_RAISED);
    EXPECT_EQ(GUI_WindowInput(&out, 40, 45, 1), -1);   // dragging on: nothing moves
    EXPECT_EQ(W(lower).x, 10);
    EXPECT_EQ(W(lower).y, 20);
    EXPECT_EQ(W(lower).selection, 0);
    GUI_WindowInput(&out, 40, 45, 0);

    GUI_WindowInput(&out, 15, 25, 1);   // the title of the topmost window
    EXPECT_EQ(WindowInputState.state, WST_MOVE);
    GUI_WindowInput(&out, 18, 21, 1);
    EXPECT_EQ(W(lower).x, 13);
    EXPECT_EQ(W(lower).y, 16);
    GUI_WindowInput(&out, 118, 221, 1);   // follows wherever the pointer goes
    EXPECT_EQ(W(lower).x, 113);
    EXPECT_EQ(W(lower).y, 216);
    GUI_WindowInput(&out, 118, 221, 0);
    GUI_WindowInput(&out, 0, 0, 1);
    EXPECT_EQ(W(lower).x, 113);
    EXPECT_EQ(W(upper).x, 50);
}

TEST_F(WindowTest, TheStretchCornerResizesWithinTheLimits)
{
    const int32_t w = Framed(5, 30);
    EXPECT_EQ(GUI_HitWindow(w, 84, 69), 0);   // not stretchable at its created size
    GUI_SetWindowLimits(w, 12, 8, 4, 2);      // pairs put in order
    EXPECT_EQ(W(w).minColumns, 4);
    EXPECT_EQ(W(w).maxColumns, 12);
    EXPECT_EQ(W(w).minRows, 2);
    EXPECT_EQ(W(w).maxRows, 8);
    EXPECT_EQ(GUI_HitWindow(w, 84, 69), WEV_STRETCH);
    int32_t out = -1;
    GUI_WindowInput(&out, 84, 69, 1);
    GUI_WindowInput(&out, 6 * kCw + 3, 3 * kRowH + 2, 1);
    EXPECT_EQ(W(w).columns, 6);
    EXPECT_EQ(W(w).rows, 3);
    GUI_WindowInput(&out, 1000, 1000, 1);
    EXPECT_EQ(W(w).columns, 12);
    EXPECT_EQ(W(w).rows, 8);
    GUI_WindowInput(&out, -100, -100, 1);
    EXPECT_EQ(W(w).columns, 4);
    EXPECT_EQ(W(w).rows, 2);
    GUI_WindowInput(&out, -100, -100, 0);
}

// ---- keys

TEST_F(WindowTest, KeysMoveTheSelectionOfTheTopmostWindowAndAcceptReturnsIt)
{
    const int32_t w = Framed(5, 3);
    GUI_SetWindowKeys(w, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_RETURN);
    int32_t out = -7;
    KeyState[KEY_DOWN].store(255);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(GUI_WindowInput(&out, 300, 300, 0), -1);
    EXPECT_EQ(W(w).selection, 2);   // stops at the last item
    KeyState[KEY_DOWN].store(0);
    KeyState[KEY_UP].store(255);
    GUI_WindowInput(&out, 300, 300, 0);
    EXPECT_EQ(W(w).selection, 1);
    KeyState[KEY_UP].store(0);
    KeyState[KEY_RETURN].store(255);
    out = -7;
    EXPECT_EQ(GUI_WindowInput(&out, 300, 300, 0), 1);
    EXPECT_EQ(out, -7);   // the accept key leaves the out window alone

    // Scrolling follows the selection down a long list.
    KeyState[KEY_RETURN].store(0);
    const int32_t longer = Framed(2, 6);
    GUI_SetWindowKeys(longer, KEY_UP, KEY_DOWN, -1, -1, -1);
    KeyState[KEY_DOWN].store(255);
    for (int32_t i = 0; i < 3; ++i)
        GUI_WindowInput(&out, 300, 300, 0);
    EXPECT_EQ(out, longer);
    EXPECT_EQ(W(longer).selection, 3);
    EXPECT_EQ(W(longer).topRow, 2);
    EXPECT_EQ(W(w).selection, 1);   // the lower window took no keys
}

// ---- items and hit parts

TEST_F(WindowTest, ItemsAppendInOrderAndTheFirstIsSelectedOnlyAfterAFit)
{
    const int32_t w = GUI_CreateWindow(0, 0, 10, 4, kWindowNoFrame);
    EXPECT_EQ(GUI_AddListItem(w, "alpha"), 0);
    EXPECT_EQ(W(w).selection, -1);
    GUI_FitWindow(w);
    EXPECT_EQ(W(w).selection, 0);
    EXPECT_EQ(GUI_AddListItem(w, "a much longer item"), 1);
    EXPECT_EQ(W(w).longest, 18);
    EXPECT_STREQ(GUI_GetListItem(w, 1), "a much longer item");
    EXPECT_EQ(GUI_GetListItem(w, 2), nullptr);
    EXPECT_EQ(GUI_GetListItem(w, -1), nullptr);
    const int32_t used = test::UsedBlocks();
    GUI_ClearWindow(w);
    EXPECT_EQ(test::UsedBlocks(), used - 4);
    EXPECT_EQ(W(w).count, 0);
    EXPECT_EQ(W(w).selection, -1);
    EXPECT_EQ(GUI_GetListItem(w, 0), nullptr);
    GUI_FitWindow(w);
    EXPECT_EQ(W(w).selection, -1);
}

TEST_F(WindowTest, EightWindowsAtMostAndClosingKeepsTheOrderOfTheRest)
{
    std::vector<int32_t> windows;
    for (int32_t i = 0; i < kListWindows; ++i)
        windows.push_back(GUI_CreateWindow(i, 0, 2, 2, kWindowNoFrame));
    EXPECT_EQ(GUI_CreateWindow(0, 0, 2, 2, kWindowNoFrame), -1);
    GUI_AddListItem(windows[3], "x");
    const int32_t used = test::UsedBlocks();
    GUI_CloseWindow(windows[3]);
    EXPECT_EQ(test::UsedBlocks(), used - 2);
    EXPECT_EQ(WindowOrder.count, kListWindows - 1);
    EXPECT_EQ(WindowOrder.windows[3], windows[4]);
    EXPECT_EQ(GUI_CreateWindow(0, 0, 2, 2, kWindowNoFrame), windows[3]);
    EXPECT_EQ(GUI_TopWindow(), windows[3]);
    GUI_CloseAllWindows();
    EXPECT_EQ(GUI_TopWindow(), -1);
    int32_t out = 9;
    EXPECT_EQ(GUI_WindowInput(&out, 0, 0, 1), -1);
    EXPECT_EQ(out, 9);
}

struct HitCase {
    std::string name;
    int32_t x, y;
    bool titled;
    int32_t part;
};
class WindowHit : public WindowTest, public ::testing::WithParamInterface<HitCase> {};

// A framed window at (20, 10) of 10 × 5 cells: text x 0..80, y 0..65 (+ 12 with a
// title), frame column and row 8 pixels.
TEST_P(WindowHit, PartsOfAFramedWindow)
{
    const HitCase& c = GetParam();
    const int32_t w = GUI_CreateWindow(20, 10, 10, 5, frame_.data());
    GUI_SetWindowLimits(w, 5, 2, 20, 9);
    if (c.titled)
        GUI_SetWindowTitle(w, 12, 1, 2, "T");
    const int32_t dy = c.titled ? 12 : 0;
    EXPECT_EQ(GUI_HitWindow(w, 20 + c.x, 10 + dy + c.y), c.part);
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowHit,
                         ::testing::Values(HitCase{"TextTopLeft", 0, 0, false, WEV_TEXT},
                                           HitCase{"TextBottomRight", 80, 65, false, WEV_TEXT},
                                           HitCase{"LeftOfTheWindow", -1, 5, false, 0},
                                           HitCase{"AboveTheWindow", 5, -1, false, 0},
                                           HitCase{"BeyondTheFrame", 89, 5, false, 0},
                                           HitCase{"BelowTheFrame", 5, 74, false, 0},
                                           HitCase{"UpArrow", 84, 8, false, WEV_UP},
                                           HitCase{"VerticalTrack", 84, 9, false, WEV_VTRACK},
                                           HitCase{"DownArrow", 84, 57, false, WEV_DOWN},
                                           HitCase{"LeftArrow", 8, 70, false, WEV_LEFT},
                                           HitCase{"HorizontalTrack", 9, 70, false, WEV_HTRACK},
                                           HitCase{"RightArrow", 72, 70, false, WEV_RIGHT},
                                           HitCase{"StretchCorner", 85, 70, false, WEV_STRETCH},
                                           HitCase{"Title", 40, -1, true, WEV_TITLE},
                                           HitCase{"TitleTopEdge", 40, -12, true, WEV_TITLE},
                                           HitCase{"TextBelowTheTitle", 40, 1, true, WEV_TEXT}),
                         test::CaseName());

TEST_F(WindowTest, HiddenBarsAndNoFrameLeaveOnlyTheText)
{
    const int32_t w = Framed(5, 20);
    GUI_ResetWindowScroll(w, 0);
    EXPECT_EQ(GUI_HitWindow(w, 84, 4), 0);
    EXPECT_EQ(GUI_HitWindow(w, 40, 70), WEV_HTRACK);
    GUI_ResetWindowScroll(w, 1);
    EXPECT_EQ(GUI_HitWindow(w, 40, 70), 0);
    GUI_ShowScrollBar(w, 0);
    EXPECT_EQ(GUI_HitWindow(w, 84, 4), WEV_UP);
    const int32_t bare = GUI_CreateWindow(200, 0, 10, 5, kWindowNoFrame);
    GUI_ShowScrollBar(bare, 0);   // only a framed window has bars
    EXPECT_EQ(W(bare).vBarShown, 1);
    EXPECT_EQ(GUI_HitWindow(bare, 284, 4), 0);
    EXPECT_EQ(GUI_HitWindow(bare, 280, 4), WEV_TEXT);
}

// ---- drawing

class WindowDraw : public WindowTest {
protected:
    // White pixels (font ink) in a rectangle of the current portal.
    static int32_t Ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += At(x, y) == 0xFFFF ? 1 : 0;
        return n;
    }
};

TEST_F(WindowDraw, ColoursTitleHighlightAndFrameLandWhereTheLayoutSays)
{
    Canvas(160, 120, 0x1234);
    const int32_t w = Framed(5, 20);
    GUI_SetWindowColours(w, 0x0010, 0x07E0);
    GUI_SetWindowTitle(w, 12, 0xF800, 0x001F, "A title far longer than the bar");
    GUI_MoveWindow(w, 10, 10);
    GUI_DrawWindows();
    // Title bar: 10 columns + the up arrow's 8 = 88 wide, 12 high, in the topmost colour.
    EXPECT_EQ(At(10, 10), 0xF800);
    EXPECT_EQ(At(97, 21), 0xF800);
    EXPECT_EQ(At(98, 10), 0x1234);
    // The title is cut to (88 - 8) / 8 = 10 characters from x + 4.
    EXPECT_GT(Ink(14, 10, 14 + 80, 22), 0);
    EXPECT_EQ(Ink(14 + 80, 10, 98, 22), 0);
    // Selection 0 highlighted on row 0; the rest of the text area in the background.
    EXPECT_EQ(At(89, 22), 0x07E0);
    EXPECT_EQ(At(89, 22 + kRowH), 0x0010);
    // Frame: up arrow at the top of the bar column, down arrow at the bottom, the
    // vertical bar at the top of its track, the left and right arrows below, no corner.
    EXPECT_EQ(At(91, 22), 0x0101);
    EXPECT_EQ(At(91, 22 + 65 - 1), 0x0303);
    EXPECT_EQ(At(91, 22 + 8), 0x0A0A);
    EXPECT_EQ(At(10, 22 + 65), 0x0505);
    EXPECT_EQ(At(10 + 79, 22 + 65), 0x0707);
    EXPECT_EQ(At(18, 22 + 65), 0x0B0B);
    EXPECT_EQ(At(91, 22 + 66), 0x1234);

    // A held arrow shows its pressed sprite; the vertical bar sits at the bottom of its
    // track on the last page; a second window on top greys this title.
    int32_t out = -1;
    for (int32_t i = 0; i < 20; ++i)
        GUI_WindowInput(&out, 10 + 84, 22 + 60, 1);
    EXPECT_EQ(W(w).topRow, 15);
    GUI_DrawWindows();
    EXPECT_EQ(At(91, 22 + 65 - 1), 0x0404);
    EXPECT_EQ(At(91, 22 + 8 + 45), 0x0A0A);   // track 65 - 8 - 6 - 8 = 43, bar at its end
    GUI_WindowInput(&out, 0, 0, 0);
    GUI_CreateWindow(140, 100, 1, 1, kWindowNoFrame);
    GUI_DrawWindows();
    EXPECT_EQ(At(10, 10), 0x001F);
    EXPECT_EQ(At(91, 22 + 65 - 1), 0x0303);
}

TEST_F(WindowDraw, ItemsShowColumnsCharactersFromTheHorizontalScroll)
{
    Canvas(200, 60, 0);
    const int32_t w = GUI_CreateWindow(0, 0, 4, 3, kWindowNoFrame);
    GUI_SetWindowColours(w, 0x0001, 0x0001);
    GUI_AddListItem(w, "abc");
    GUI_AddListItem(w, "WWWWWWWWWWWW");
    GUI_DrawWindows();
    // Row 0: "abc" in 3 cells; row 1: 4 of the 12 characters; nothing past column 4.
    EXPECT_GT(Ink(16, 2, 24, 2 + 9), 0);
    EXPECT_EQ(Ink(24, 2, 32, 2 + 9), 0);
    EXPECT_GT(Ink(24, 15, 32, 15 + 9), 0);
    EXPECT_EQ(Ink(32, 0, 200, 60), 0);
    // Scrolled by 3: "abc" shows nothing, the long item still 4 cells.
    ListWindows[static_cast<size_t>(w)].hScroll = 3;
    Portal_Clear(0);
    GUI_DrawWindows();
    EXPECT_EQ(Ink(0, 0, 32, 13), 0);
    EXPECT_GT(Ink(24, 15, 32, 15 + 9), 0);
}

TEST_F(WindowDraw, TheDefaultFrameComesFromTheNamedSprites)
{
    const char* names[] = {"U_B_Out", "U_B_In", "D_B_Out", "D_B_In", "L_B_Out", "L_B_In",
                           "R_B_Out", "R_B_In", "SlideBar", "SlideBar", "StretchB"};
    for (const char* n : names)
        Put(std::string("oruksys/") + n + ".raw", BoxSprite(8, 8, 0x4444));
    const int32_t w = GUI_CreateWindow(0, 0, 5, 5, nullptr);
    ASSERT_GE(w, 0);
    EXPECT_EQ(W(w).frame, 1);
    EXPECT_GE(W(w).upOut, 0);
    EXPECT_EQ(W(w).hBarSprite, W(w).vBarSprite);
    EXPECT_NE(W(w).stretchSprite, W(w).vBarSprite);
    // A table of the screen's own, and back.
    const char* mine[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "bar", "bar", "corner"};
    GUI_SetWindowSprites(mine);
    for (const char* n : mine)
        Put(std::string(n) + ".raw", BoxSprite(4, 4, 0x5555));
    const int32_t other = GUI_CreateWindow(0, 0, 5, 5, nullptr);
    EXPECT_EQ(Sprite_GetWidth(W(other).upOut), 4);
    GUI_SetWindowSprites(nullptr);
}

TEST_F(WindowTest, AMissingDefaultFrameSpriteIsFatal)
{
    EXPECT_EXIT(GUI_CreateWindow(0, 0, 5, 5, nullptr), ::testing::ExitedWithCode(1), "No Such Sprite");
}

}  // namespace
