#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/winshell.h"
#include "tests/support/testsupport.h"

namespace {

// Portals shown on a game screen without the window thread: messages to the window
// run at once on the test's thread.
class PortalDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mem_Init(4 << 20);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Win_WndProc(WM_CREATE, 0, 0);
        platform_.Window().Open("Tavrosk", 640, 24);
        PortalDoubling = 0;
    }
    void TearDown() override
    {
        if (WinDisplay.fullScreen)
            Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
        MainWindow = nullptr;
        PortalDoubling = 0;
        Palette_FreeAll();
        Portal_DestroyAll();
        Mem_Close();
    }

    // A w x h portal at (x, y) holding the given pixels row by row.
    int32_t MakePortal16(int32_t w, int32_t h, int32_t x, int32_t y, const std::vector<uint16_t>& pixels)
    {
        const int32_t index = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal* p = Portal_GetInfo(index);
        std::memcpy(Mem_GetAddress(p->pixels), pixels.data(), pixels.size() * 2);
        p->screenX = x;
        p->screenY = y;
        return index;
    }
    int32_t MakePortal8(int32_t w, int32_t h, int32_t x, int32_t y, const std::vector<uint8_t>& pixels, int32_t slot)
    {
        const int32_t index = Portal_Create(w, h, w, h, 0, 0, 1, 0);
        Portal* p = Portal_GetInfo(index);
        std::memcpy(Mem_GetAddress(p->pixels), pixels.data(), pixels.size());
        p->screenX = x;
        p->screenY = y;
        p->paletteSlot = slot;
        return index;
    }
    static void SetPalette(int32_t slot)
    {
        Palette_Alloc(slot, kPaletteKind16);
        uint8_t* t = Palette_GetAddress(slot);
        const uint16_t colours[4] = {0xFFFF, 0xF800, 0x07E0, 0x001F};
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = static_cast<uint8_t>(colours[i] & 0xFF);
            t[2 * i + 1] = static_cast<uint8_t>(colours[i] >> 8);
        }
    }
    static std::vector<uint8_t> BackRow(int32_t row, int32_t x, int32_t bytes)
    {
        const auto* b = WinDisplay.backBuffer.data() + row * WinDisplay.backRowBytes + x * WinDisplay.backBytes;
        return {b, b + bytes};
    }
    void FullScreen(platform::PixelFormat surface16)
    {
        platform_.Window().SetSurfaceFormat16(surface16);
        MainWindow = &platform_.Window();
        WinDisplay.directDraw = Win_InitDirectDraw();
        WinDisplay.fullScreenAllowed = 1;
        Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
        ASSERT_EQ(WinDisplay.fullScreen.load(), 1);
    }
    static std::vector<uint8_t> SurfaceRow(int32_t row, int32_t x, int32_t bytes)
    {
        const int32_t bpp = (WinDisplay.surfaceFormat.bits + 7) / 8;
        const auto* b = WinDisplay.surface.data() + row * WinDisplay.surfacePitch + x * bpp;
        return {b, b + bytes};
    }

    test::HeadlessPlatform platform_;
};

// White, red, green, blue in a 2 x 2 portal at (1, 1) of an 8 x 4 screen.
const std::vector<uint16_t> kColours16{0xFFFF, 0xF800, 0x07E0, 0x001F};
const std::vector<uint8_t> kIndices{0, 1, 2, 3};

struct WindowedCase {
    const char* name;
    int32_t sourceBytes;
    int32_t depth;
    std::vector<uint8_t> row1;   // screen row 1 from x = 1
    std::vector<uint8_t> row2;
};

class WindowedModes : public PortalDisplayTest, public ::testing::WithParamInterface<WindowedCase> {};

TEST_P(WindowedModes, ConvertsIntoTheBackBuffer)
{
    const auto& c = GetParam();
    Win_SetScreenMode(8, 4, c.depth, 0);
    SetPalette(0);
    const int32_t index = c.sourceBytes == 2 ? MakePortal16(2, 2, 1, 1, kColours16) : MakePortal8(2, 2, 1, 1, kIndices, -1);
    Portal_GetInfo(index)->updateFlag = 1;
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(Portal_GetInfo(index)->updateFlag, 0);
    EXPECT_EQ(BackRow(1, 1, static_cast<int32_t>(c.row1.size())), c.row1);
    EXPECT_EQ(BackRow(2, 1, static_cast<int32_t>(c.row2.size())), c.row2);
    // Nothing outside the portal's place was written.
    EXPECT_EQ(BackRow(0, 0, WinDisplay.backRowBytes), std::vector<uint8_t>(static_cast<size_t>(WinDisplay.backRowBytes), 0));
    EXPECT_EQ(BackRow(1, 0, WinDisplay.backBytes), std::vector<uint8_t>(static_cast<size_t>(WinDisplay.backBytes), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WindowedModes,
    ::testing::Values(
        WindowedCase{"Rgb565", 2, 16, {0xFF, 0xFF, 0x00, 0xF8}, {0xE0, 0x07, 0x1F, 0x00}},
        WindowedCase{"Bgr24", 2, 24, {0xF8, 0xF8, 0xF8, 0, 0, 0xF8}, {0, 0xF8, 0, 0xF8, 0, 0}},
        WindowedCase{"ThreeThreeTwo", 2, 8, {0xFF, 0xE0}, {0x1C, 0x03}},
        WindowedCase{"Palette565", 1, 16, {0xFF, 0xFF, 0x00, 0xF8}, {0xE0, 0x07, 0x1F, 0x00}},
        WindowedCase{"PaletteBgr24", 1, 24, {0xF8, 0xF8, 0xF8, 0, 0, 0xF8}, {0, 0xF8, 0, 0xF8, 0, 0}},
        WindowedCase{"Palette332", 1, 8, {0xFF, 0xE0}, {0x1C, 0x03}}),
    test::CaseName());

TEST_F(PortalDisplayTest, FullScreenOn555RemapsWhileTheBackBufferKeeps565)
{
    Win_SetScreenMode(640, 480, 16, 1);
    FullScreen(platform::kRGB555);
    EXPECT_EQ(WinDisplay.surfaceKind, 15);
    const int32_t index = MakePortal16(2, 2, 3, 0, kColours16);
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(SurfaceRow(0, 3, 4), (std::vector<uint8_t>{0xFF, 0x7F, 0x00, 0x7C}));
    EXPECT_EQ(SurfaceRow(1, 3, 4), (std::vector<uint8_t>{0xE0, 0x03, 0x1F, 0x00}));
    // 8-bit portals go through the palette and the remap.
    SetPalette(5);
    const int32_t p8 = MakePortal8(2, 2, 0, 2, kIndices, 5);
    ASSERT_EQ(Portal_Display(p8), 0);
    EXPECT_EQ(SurfaceRow(2, 0, 4), (std::vector<uint8_t>{0xFF, 0x7F, 0x00, 0x7C}));
    // Back in a window the picture is RGB565 again.
    Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
    ASSERT_EQ(WinDisplay.fullScreen.load(), 0);
    EXPECT_EQ(BackRow(0, 3, 4), (std::vector<uint8_t>{0xDF, 0xFF, 0x00, 0xF8}));   // 555 has no low green bit
}

TEST_F(PortalDisplayTest, ClipsAPortalOffTheTopLeft)
{
    Win_SetScreenMode(8, 4, 16, 0);
    std::vector<uint16_t> px(9);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint16_t>(i + 1);
    const int32_t index = MakePortal16(3, 3, -1, -2, px);
    ASSERT_EQ(Portal_Display(index), 0);
    // Source row 2, columns 1 and 2, at the screen's corner.
    EXPECT_EQ(BackRow(0, 0, 6), (std::vector<uint8_t>{8, 0, 9, 0, 0, 0}));
    EXPECT_EQ(BackRow(1, 0, 2), (std::vector<uint8_t>{0, 0}));
    // Off the bottom right too.
    Portal_GetInfo(index)->screenX = 7;
    Portal_GetInfo(index)->screenY = 3;
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(BackRow(3, 7, 2), (std::vector<uint8_t>{1, 0}));
}

TEST_F(PortalDisplayTest, DoublingFillsTheScreenFromTheCorner)
{
    Win_SetScreenMode(640, 480, 16, 0);
    PortalDoubling = 1;
    std::vector<uint16_t> px(320 * 240);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint16_t>(i);
    const int32_t index = MakePortal16(320, 240, 100, 100, px);
    ASSERT_EQ(Portal_Display(index), 0);
    const auto* back = reinterpret_cast<const uint16_t*>(WinDisplay.backBuffer.data());
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[640], 0);
    EXPECT_EQ(back[3], 1);
    EXPECT_EQ(back[639 * 1 + 479 * 640], px.back());
}

TEST_F(PortalDisplayTest, EmptyOrTwentyFourBitPortalsShowNothing)
{
    Win_SetScreenMode(8, 4, 16, 0);
    const int32_t empty = Portal_Create(4, 4, 4, 4, 0, 0, 2, 0);
    Portal_GetInfo(empty)->visibleWidth = 0;
    Portal_GetInfo(empty)->updateFlag = 1;
    int busySeen = 0;
    EXPECT_EQ(Portal_Display(empty), 0);
    busySeen += WinDisplay.displayBusy;
    EXPECT_EQ(Portal_GetInfo(empty)->updateFlag, 1);
    const int32_t deep = Portal_Create(2, 2, 2, 2, 0, 0, 3, 0);
    std::memset(Mem_GetAddress(Portal_GetInfo(deep)->pixels), 0x77, 12);
    Portal_GetInfo(deep)->updateFlag = 1;
    EXPECT_EQ(Portal_Display(deep), 0);
    EXPECT_EQ(Portal_GetInfo(deep)->updateFlag, 0);
    EXPECT_EQ(busySeen, 0);
    for (uint8_t b : WinDisplay.backBuffer)
        ASSERT_EQ(b, 0);
}

TEST_F(PortalDisplayTest, BadIndexIsAWarning)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Portal_Display(100), -1);
    EXPECT_TRUE(errors.Contains("Portal handle"));
}

TEST_F(PortalDisplayTest, PresentsTheFrameOnThePaint)
{
    Win_SetScreenMode(4, 2, 16, 0);
    MainWindow = &platform_.Window();
    const int32_t index = MakePortal16(2, 2, 0, 0, kColours16);
    ASSERT_EQ(Portal_Display(index), 0);
    platform_.Window().TakeFrames();
    Win_WndProc(WM_PAINT, 0, 0);
    auto frames = platform_.Window().TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{0xFFFF, 0xF800, 0, 0, 0x07E0, 0x001F, 0, 0}));
}

TEST(PortalDisplayDeathTest, InvalidPaletteSlotIsFatal)
{
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Mem_Init(1 << 20);
            Portal_Init();
            Palette_Init(kPaletteSlots);
            Win_SetScreenMode(8, 4, 16, 0);
            const int32_t index = Portal_Create(2, 2, 2, 2, 0, 0, 1, 0);
            Portal_GetInfo(index)->paletteSlot = 7;   // never allocated
            Portal_Display(index);
        },
        ::testing::ExitedWithCode(1), "Portal Palette Handle is Invalid");
}

}  // namespace

namespace {

TEST(WinScreenCopy, SaveTakesTheSurfaceAndRestorePutsItBack)
{
    const int32_t width = WinDisplay.width, height = WinDisplay.height, bytes = WinDisplay.backBytes,
                  rowBytes = WinDisplay.backRowBytes, pitch = WinDisplay.surfacePitch;
    WinDisplay.width = 2;
    WinDisplay.height = 2;
    WinDisplay.backBytes = 2;
    WinDisplay.backRowBytes = 4;
    WinDisplay.surfacePitch = 6;  // a padded surface row
    WinDisplay.surface = {1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE};
    WinDisplay.backBuffer.assign(8, 0);
    Win_SaveScreen(nullptr);
    EXPECT_EQ(WinDisplay.backBuffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    WinDisplay.surface.assign(12, 0);
    Win_RestoreScreen(nullptr);
    EXPECT_EQ(WinDisplay.surface, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0}));
    WinDisplay.width = width;
    WinDisplay.height = height;
    WinDisplay.backBytes = bytes;
    WinDisplay.backRowBytes = rowBytes;
    WinDisplay.surfacePitch = pitch;
    WinDisplay.surface.clear();
    WinDisplay.backBuffer.clear();
}

}  // namespace
