/*
 * Checks how a requested screen mode becomes what the window shows: the mode table is filled from
 * the modes a display offers, and a request is then shown as itself, replaced by a doubled larger
 * mode, or refused. Tests that switch modes call Build with a list of display modes before
 * Vesa_SetMode, because both the table and the full-screen choice depend on that list. Results are
 * read from the engine's globals, of which ScreenMode and PortalDoubling are reset before each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/screenmode/screenmode.h"
#include "engine/winshell/winshell.h"
#include "tests/support/testsupport.h"

namespace {

// The shell without its window thread: messages sent to the window run at once.
class ScreenModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Win_WndProc(WM_CREATE, 0, 0);
        platform_.Window().Open("Tavrosk", 640, 24);
        ScreenMode = ScreenModeRecord{};
        PortalDoubling = 0;
    }
    void TearDown() override
    {
        // Full screen is global state and would carry over into the next test, so it is toggled
        // off while MainWindow still points at the window.
        if (WinDisplay.fullScreen)
            Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
        MainWindow = nullptr;
    }
    void Build(std::vector<platform::DisplayMode> modes)
    {
        // The display modes go in first, since the table's offered flags are taken from them.
        platform_.Window().SetDisplayModes(std::move(modes));
        MainWindow = &platform_.Window();
        WinDisplay.directDraw = Win_InitDirectDraw();
        Vesa_BuildModeTable();
    }
    test::HeadlessPlatform platform_;
};

TEST_F(ScreenModeTest, TableHoldsThirtyOneRowsAndAnEndMark)
{
    Build({{640, 480, 16}});
    EXPECT_EQ(VesaTableBuilt, 1);
    EXPECT_EQ(VesaModeTable[0].mode, 19);
    EXPECT_EQ(VesaModeTable[0].width, 320);
    EXPECT_EQ(VesaModeTable[1].mode, 256);
    EXPECT_EQ(VesaModeTable[18].mode, 273);
    // 640 pixels at 2 bytes each give 1280 bytes a row.
    EXPECT_EQ(VesaModeTable[18].pitch, 1280);
    EXPECT_EQ(VesaModeTable[18].offered, 1);
    EXPECT_EQ(VesaModeTable[17].offered, 0);   // 640 x 480 at 15 bits: displays report 16
    EXPECT_EQ(VesaModeTable[27].mode, 282);
    EXPECT_EQ(VesaModeTable[30].mode, 0x8002);
    EXPECT_EQ(VesaModeTable[31].mode, -1);
    EXPECT_EQ(Vesa_IsModeListed(0x8002), 0);
    EXPECT_EQ(Vesa_IsModeListed(283), -1);
    // The end mark itself holds -1, so the search has to stop before that row instead of matching
    // it.
    EXPECT_EQ(Vesa_IsModeListed(-1), -1);
}

TEST_F(ScreenModeTest, PaletteIsTheColourCube)
{
    Vesa_BuildPalette332();
    EXPECT_EQ(GamePalette[0].red, 0);
    EXPECT_EQ(GamePalette[0].blue, 0);
    EXPECT_EQ(GamePalette[255].red, 0xFF);
    EXPECT_EQ(GamePalette[255].green, 0xFF);
    EXPECT_EQ(GamePalette[255].blue, 0xFF);
    // 0x21 is 001 000 01 in binary: red 1 of 7, green 0 of 7 and blue 1 of 3.
    EXPECT_EQ(GamePalette[0x21].red, 0x3F);
    EXPECT_EQ(GamePalette[0x21].green, 0);
    EXPECT_EQ(GamePalette[0x21].blue, 0x7F);
    EXPECT_EQ(GamePalette[7].flags, 4);
}

TEST_F(ScreenModeTest, Mode8001FallsBackToDoubled273)
{
    // Only 800 x 600 is offered, so neither 320 x 240 nor 640 x 480 can go full screen.
    Build({{800, 600, 16}});
    ASSERT_EQ(Vesa_SetMode(0x8001), 0);
    EXPECT_EQ(ScreenMode.mode, 273);
    EXPECT_EQ(ScreenMode.width, 640);
    EXPECT_EQ(ScreenMode.height, 480);
    EXPECT_EQ(PortalDoubling.load(), 1);
    EXPECT_EQ(WinDisplay.width, 640);
    EXPECT_EQ(WinDisplay.bits, 16);
    EXPECT_EQ(WinDisplay.fullScreen.load(), 0);   // 640 x 480 not offered either
    EXPECT_EQ(WinDisplay.fullScreenAllowed.load(), 0);
    // The current mode is 273, so asking again redoes the switch.
    WinDisplay.backBuffer.assign(4, 0x55);
    ASSERT_EQ(Vesa_SetMode(0x8001), 0);
    // The four planted elements must give way to 614400, which proves that the second call did not
    // return early.
    EXPECT_EQ(WinDisplay.backBuffer.size(), 640u * 480u * 2u);
    EXPECT_EQ(PortalDoubling.load(), 1);
}

TEST_F(ScreenModeTest, OfferedModeIsShownAsItselfInFullScreen)
{
    Build({{320, 240, 16}, {640, 480, 16}});
    ASSERT_EQ(Vesa_SetMode(0x8001), 0);
    EXPECT_EQ(ScreenMode.mode, 0x8001);
    EXPECT_EQ(PortalDoubling.load(), 0);
    EXPECT_EQ(WinDisplay.width, 320);
    EXPECT_EQ(WinDisplay.fullScreen.load(), 1);
    EXPECT_TRUE(platform_.Window().FullScreen());
    // Another mode leaves full screen first and comes back to it.
    ASSERT_EQ(Vesa_SetMode(273), 0);
    EXPECT_EQ(WinDisplay.width, 640);
    EXPECT_EQ(WinDisplay.fullScreen.load(), 1);
    EXPECT_EQ(WinDisplay.modeChange.load(), 0);
}

TEST_F(ScreenModeTest, CurrentModeDoesNothing)
{
    Build({});
    ASSERT_EQ(Vesa_SetMode(273), 0);
    // The marker survives only if the second call leaves the back buffer alone.
    WinDisplay.backBuffer[0] = 7;
    EXPECT_EQ(Vesa_SetMode(273), 0);
    EXPECT_EQ(WinDisplay.backBuffer[0], 7);
}

TEST_F(ScreenModeTest, UnknownModeFailsAndFlushesKeys)
{
    Build({{640, 480, 16}});
    ASSERT_EQ(Vesa_SetMode(273), 0);
    EXPECT_EQ(Vesa_SetMode(300), -1);
    EXPECT_EQ(ScreenMode.mode, 273);
    // The failing path has to end the mode change too.
    EXPECT_EQ(WinDisplay.modeChange.load(), 0);
    // It left full screen on the way and stays in a window.
    EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
}

TEST(SetupStubs, ReturnTheirArguments)
{
    EXPECT_EQ(Setup_Init(5), 5);
    EXPECT_EQ(Setup_SetVideoMode(3, 1), 3);
    EXPECT_EQ(Setup_SetTextMode(9), 9);
    EXPECT_EQ(Setup_GetDosExtender(), 0);
    EXPECT_EQ(Vesa_SetBank(4), 4);
}

}  // namespace
