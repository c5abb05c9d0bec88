// Portals presented on the screen: converted into the back buffer or the full-screen
// surface, clipped, doubled, in rectangles and groups, and the banked video copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/portals/wportals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/winshell.h"
#include "tests/support/testsupport.h"

namespace {

// Portals shown on a game screen without the window thread: messages to the window
// run at once on the test's thread.
class PortalDisplayTest : public ::testing::Test {
protected:
    // MainWindow stays unset here; tests that need paints or a full screen point it at the
    // platform's window themselves. Memory comes first, since portal pixels and palettes are
    // blocks in it.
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
        // IDM_FULLSCREEN toggles, so it is sent only when the screen is full, and while MainWindow
        // is still set.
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
        // The arguments are the portal's size, its visible size, the visible part's offset and the
        // bytes per pixel, so here the whole portal is visible.
        const int32_t index = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal* p = Portal_GetInfo(index);
        // Copies as many pixels as the list holds, so the list must not be longer than w * h.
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
        // A slot of -1 leaves the choice to the default palette.
        p->paletteSlot = slot;
        return index;
    }
    // Allocates the slot, which must be free, and sets entries 0 to 3 to white, red, green and
    // blue, the same colours as kColours16. The rest of the table is not set, so test pixels
    // should stay within 0 to 3.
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
    // Here x counts pixels but `bytes` counts bytes, because a pixel's size changes with the
    // screen depth: two pixels are 2, 4 or 6 bytes.
    static std::vector<uint8_t> BackRow(int32_t row, int32_t x, int32_t bytes)
    {
        const auto* b = WinDisplay.backBuffer.data() + row * WinDisplay.backRowBytes + x * WinDisplay.backBytes;
        return {b, b + bytes};
    }
    // Switches to a full screen whose surface has the given 16-bit format. The format is set
    // before DirectDraw starts, and the toggle comes last, once full screen is allowed. The game's
    // screen mode must already be set. A failed assertion here leaves only this helper, not the
    // calling test.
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
        // Rounds up to whole bytes, so 15 and 16 bits both give 2.
        const int32_t bpp = (WinDisplay.surfaceFormat.bits + 7) / 8;
        const auto* b = WinDisplay.surface.data() + row * WinDisplay.surfacePitch + x * bpp;
        return {b, b + bytes};
    }

    test::HeadlessPlatform platform_;
};

// White, red, green, blue in a 2 x 2 portal at (1, 1) of an 8 x 4 screen.
const std::vector<uint16_t> kColours16{0xFFFF, 0xF800, 0x07E0, 0x001F};
// Through SetPalette these indices give the colours of kColours16, so 8-bit and 16-bit portals can
// share expected bytes.
const std::vector<uint8_t> kIndices{0, 1, 2, 3};

// `sourceBytes` is the portal's pixel size, 1 or 2, and `depth` is the screen's bits per pixel.
// The rows hold raw bytes, whose number follows from the depth.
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
    // The 8-bit portal names no palette, so the case relies on the default being slot 0, which
    // SetPalette has just filled.
    const int32_t index = c.sourceBytes == 2 ? MakePortal16(2, 2, 1, 1, kColours16) : MakePortal8(2, 2, 1, 1, kIndices, -1);
    // Raised by hand so that the check below can see the display clear it.
    Portal_GetInfo(index)->updateFlag = 1;
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(Portal_GetInfo(index)->updateFlag, 0);
    EXPECT_EQ(BackRow(1, 1, static_cast<int32_t>(c.row1.size())), c.row1);
    EXPECT_EQ(BackRow(2, 1, static_cast<int32_t>(c.row2.size())), c.row2);
    // Nothing outside the portal's place was written.
    EXPECT_EQ(BackRow(0, 0, WinDisplay.backRowBytes), std::vector<uint8_t>(static_cast<size_t>(WinDisplay.backRowBytes), 0));
    EXPECT_EQ(BackRow(1, 0, WinDisplay.backBytes), std::vector<uint8_t>(static_cast<size_t>(WinDisplay.backBytes), 0));
}

// Each colour is stored as its screen depth needs. Red 0xF800 is 00 F8 at 16 bits, low byte first;
// 00 00 F8 at 24 bits, in the order blue, green, red; and 0xE0 at 8 bits, where red has the top
// three bits, green the next three and blue the last two. White becomes F8 F8 F8 because the
// 24-bit form keeps only the top five bits of each channel.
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
    // 15 marks a surface with five bits for each channel, and this is what calls for the remap.
    EXPECT_EQ(WinDisplay.surfaceKind, 15);
    const int32_t index = MakePortal16(2, 2, 3, 0, kColours16);
    ASSERT_EQ(Portal_Display(index), 0);
    // The remap drops green's lowest bit and moves red down by one: 0xFFFF becomes 0x7FFF, stored
    // as FF 7F, and red 0xF800 becomes 0x7C00.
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
    // White went to the surface as 0x7FFF, with green 31 of 31. Widened to six bits that is 62,
    // not 63, so the window gets 0xFFDF, stored as DF FF. The picture comes from the surface, not
    // from the portal.
    EXPECT_EQ(BackRow(0, 3, 4), (std::vector<uint8_t>{0xDF, 0xFF, 0x00, 0xF8}));   // 555 has no low green bit
}

TEST_F(PortalDisplayTest, ClipsAPortalOffTheTopLeft)
{
    Win_SetScreenMode(8, 4, 16, 0);
    // Pixels count from 1, so a 0 on the screen means that nothing was written there.
    std::vector<uint16_t> px(9);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint16_t>(i + 1);
    const int32_t index = MakePortal16(3, 3, -1, -2, px);
    ASSERT_EQ(Portal_Display(index), 0);
    // Source row 2, columns 1 and 2, at the screen's corner.
    EXPECT_EQ(BackRow(0, 0, 6), (std::vector<uint8_t>{8, 0, 9, 0, 0, 0}));
    // With two of its three rows above the screen, the portal fills only screen row 0.
    EXPECT_EQ(BackRow(1, 0, 2), (std::vector<uint8_t>{0, 0}));
    // Off the bottom right too.
    Portal_GetInfo(index)->screenX = 7;
    // At (7, 3) of the 8 x 4 screen only the portal's first pixel fits, and its value is 1.
    Portal_GetInfo(index)->screenY = 3;
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(BackRow(3, 7, 2), (std::vector<uint8_t>{1, 0}));
}

TEST_F(PortalDisplayTest, DoublingFillsTheScreenFromTheCorner)
{
    Win_SetScreenMode(640, 480, 16, 0);
    // Doubling turns 320 x 240 into exactly 640 x 480, so the portal's place at (100, 100) has to
    // be ignored.
    PortalDoubling = 1;
    std::vector<uint16_t> px(320 * 240);
    // 76,800 pixels do not fit in 16 bits, so the numbers wrap: the last is 76,799 - 65,536 =
    // 11,263. Neighbours still differ, which is all the checks need.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint16_t>(i);
    const int32_t index = MakePortal16(320, 240, 100, 100, px);
    ASSERT_EQ(Portal_Display(index), 0);
    const auto* back = reinterpret_cast<const uint16_t*>(WinDisplay.backBuffer.data());
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 0);
    // Index 640 is the start of the second screen row. It repeats source pixel 0, as index 1 does,
    // while index 3 already shows source pixel 1.
    EXPECT_EQ(back[640], 0);
    EXPECT_EQ(back[3], 1);
    // The last screen pixel, 639 across and 479 down, must come from the last source pixel.
    EXPECT_EQ(back[639 * 1 + 479 * 640], px.back());
}

// Both cases succeed without drawing, but they differ in the update flag: a portal with no visible
// width keeps it, while a 24-bit portal has it cleared as though it had been shown.
TEST_F(PortalDisplayTest, EmptyOrTwentyFourBitPortalsShowNothing)
{
    Win_SetScreenMode(8, 4, 16, 0);
    const int32_t empty = Portal_Create(4, 4, 4, 4, 0, 0, 2, 0);
    Portal_GetInfo(empty)->visibleWidth = 0;
    Portal_GetInfo(empty)->updateFlag = 1;
    int busySeen = 0;
    EXPECT_EQ(Portal_Display(empty), 0);
    // Even the early return must leave the display marked as not busy.
    busySeen += WinDisplay.displayBusy;
    EXPECT_EQ(Portal_GetInfo(empty)->updateFlag, 1);
    const int32_t deep = Portal_Create(2, 2, 2, 2, 0, 0, 3, 0);
    // Fills all 2 x 2 x 3 bytes, so any pixel copied by mistake would break the check for a blank
    // buffer.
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
    // The paint delivers its frame to this window.
    MainWindow = &platform_.Window();
    const int32_t index = MakePortal16(2, 2, 0, 0, kColours16);
    ASSERT_EQ(Portal_Display(index), 0);
    // Throws away frames that came before, so the count below is of this paint alone.
    platform_.Window().TakeFrames();
    Win_WndProc(WM_PAINT, 0, 0);
    auto frames = platform_.Window().TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{0xFFFF, 0xF800, 0, 0, 0x07E0, 0x001F, 0, 0}));
}

// Two portals presented in a group, one of them a rectangle and the group nested in
// another: both are in the screen picture when each hook runs its turn, and the
// window is asked for one paint, when the outer group ends, showing both. A group
// that presents nothing asks for none.
TEST_F(PortalDisplayTest, AGroupOfPresentationsIsPaintedOnce)
{
    Win_SetScreenMode(4, 2, 16, 0);
    MainWindow = &platform_.Window();
    const int32_t left = MakePortal16(2, 2, 0, 0, kColours16);
    const int32_t right = MakePortal16(4, 2, 0, 0, std::vector<uint16_t>(8, 0x1234));
    // Static, so the hook can reach it without capturing anything; it is cleared because it would
    // keep its contents if the test ran again in the same process.
    static std::vector<int32_t> hooked;
    hooked.clear();
    PortalDisplayHook = PortalDisplayRectHook = [](int32_t index) { hooked.push_back(index); };
    // The counter runs on through the process, so the checks compare against its value at the
    // start.
    const int64_t before = PortalPaintRequests;
    {
        const PortalPresentGroup outer;
        {
            const PortalPresentGroup inner;
            ASSERT_EQ(Portal_Display(left), 0);
            ASSERT_EQ(Portal_DisplayRect(right, 2, 0, 2, 2), 0);
        }
        // The inner group has ended, but the outer one still holds the request back.
        EXPECT_EQ(PortalPaintRequests, before);
    }
    PortalDisplayHook = PortalDisplayRectHook = nullptr;
    EXPECT_EQ(PortalPaintRequests, before + 1);
    // The hooks are not held back by the group: they run once for each presentation, in order.
    EXPECT_EQ(hooked, (std::vector<int32_t>{left, right}));
    platform_.Window().TakeFrames();
    Win_WndProc(WM_PAINT, 0, 0);
    auto frames = platform_.Window().TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{0xFFFF, 0xF800, 0x1234, 0x1234, 0x07E0, 0x001F, 0x1234, 0x1234}));

    { const PortalPresentGroup empty; }
    EXPECT_EQ(PortalPaintRequests, before + 1);
    // Outside a group each presentation asks for its paint; an unmatched end changes nothing.
    Portal_EndPresent();
    ASSERT_EQ(Portal_Display(left), 0);
    ASSERT_EQ(Portal_Display(left), 0);
    // One request from the group and one from each of the two displays after it make three.
    EXPECT_EQ(PortalPaintRequests, before + 3);
}

// Only slot 3 holds a palette, so the right colours can come from nowhere but the default set
// here.
TEST_F(PortalDisplayTest, SlotMinusOneUsesTheDefaultPalette)
{
    Win_SetScreenMode(8, 4, 16, 0);
    SetPalette(3);
    Portal_SetDefaultPalette(3);
    const int32_t index = MakePortal8(2, 2, 0, 0, kIndices, -1);
    ASSERT_EQ(Portal_Display(index), 0);
    EXPECT_EQ(BackRow(0, 0, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0xF8}));
}

// The copy stage on its own: a 2 x 2 source at (1, 1) of an 8 x 4 screen.
struct SecondCase {
    // The two expected outputs differ only where the copy converts, since the second destination
    // is meant to keep the RGB565 picture.
    const char* name;
    CopyMode mode;
    std::vector<uint8_t> first;    // row 1 from x = 1 of the destination
    std::vector<uint8_t> second;   // the same place of the second destination
};

class WPortalSecond : public PortalDisplayTest, public ::testing::WithParamInterface<SecondCase> {};

TEST_P(WPortalSecond, EveryWrittenPixelGoesToBothDestinations)
{
    const SecondCase& c = GetParam();
    Win_SetScreenMode(8, 4, 16, 0);
    // The second destination's row step comes from ScreenMode.pitch, not from an argument: 8
    // pixels of 2 bytes are 16.
    ScreenMode.pitch = 16;
    std::vector<uint16_t> remap(kConvTableSize);
    // The masks are those of a 5-5-5 surface, with red in bits 10 to 14. Both modes get the table,
    // but only Remap changes the pixels.
    DDraw_BuildFormatTable(0x7C00, 0x03E0, 0x001F, ConvTable16(remap.data(), kConvTableSize));
    const int32_t bytes = WPortal_DestinationBytes(c.mode);
    std::vector<uint8_t> first(static_cast<size_t>(8 * bytes * 4)), second(16 * 4);
    // WPortal_Display takes its source from this global and not as an argument: the pixels, a
    // pitch of 4 bytes, the 2 x 2 size, the place (1, 1), the pixel size of 2 bytes and the copy
    // mode.
    WPortal_Source = WPortalSourceRecord{reinterpret_cast<const uint8_t*>(kColours16.data()), 4, 2, 2, 1, 1, 2, c.mode};
    ASSERT_EQ(WPortal_Display(first, second, CopyTables{nullptr, remap.data(), nullptr}, 8 * bytes), 0);
    // Skips one row of 8 pixels and then one pixel, and takes two pixels. With 2 bytes a pixel
    // these are bytes 18 to 21.
    EXPECT_EQ(std::vector<uint8_t>(first.begin() + 8 * bytes + bytes, first.begin() + 8 * bytes + 3 * bytes), c.first);
    // `second` holds two pixels, so half its size is one pixel. Row 1 starts at byte 16, and 16 +
    // 2 = 18 is its pixel at x = 1.
    const size_t at = 16 + static_cast<size_t>(c.second.size() / 2);
    EXPECT_EQ(std::vector<uint8_t>(second.begin() + static_cast<ptrdiff_t>(at),
                                   second.begin() + static_cast<ptrdiff_t>(at + c.second.size())),
              c.second);
    // A destination too small for the copy is left alone; the copy says so.
    std::vector<uint8_t> tiny(4);
    EXPECT_EQ(WPortal_Display(tiny, {}, CopyTables{nullptr, remap.data(), nullptr}, 8 * bytes), -1);
    EXPECT_EQ(tiny, std::vector<uint8_t>(4, 0));
    // Resets the shared record, so that no later copy can start from this test's source.
    WPortal_Source = WPortalSourceRecord{};
    ScreenMode.pitch = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WPortalSecond,
    ::testing::Values(SecondCase{"Straight", CopyMode::Straight, {0xFF, 0xFF, 0x00, 0xF8}, {0xFF, 0xFF, 0x00, 0xF8}},
                      // The remap's second picture keeps RGB565.
                      SecondCase{"RemapUnconverted", CopyMode::Remap, {0xFF, 0x7F, 0x00, 0x7C}, {0xFF, 0xFF, 0x00, 0xF8}}),
    test::CaseName());

// Doubles a 2 x 2 source into two 4 x 4 pictures at once. Each row is 4 pixels of 2 bytes, so the
// pitch is 8 and each destination is 32 bytes.
TEST_F(PortalDisplayTest, DisplayDoubleWritesTheSecondDestinationToo)
{
    Win_SetScreenMode(4, 4, 16, 0);
    ScreenMode.pitch = 8;
    const std::vector<uint16_t> px{1, 2, 3, 4};
    std::vector<uint8_t> first(32), second(32);
    WPortal_Source = WPortalSourceRecord{reinterpret_cast<const uint8_t*>(px.data()), 4, 2, 2, 0, 0, 2};
    ASSERT_EQ(WPortal_DisplayDouble(first, second, nullptr, 8), 0);
    EXPECT_EQ(first, second);
    // Bytes 8 to 15 are the second screen row, which must repeat the first source row with each
    // pixel twice: 1, 1, 2, 2.
    EXPECT_EQ((std::vector<uint8_t>(first.begin() + 8, first.begin() + 16)), (std::vector<uint8_t>{1, 0, 1, 0, 2, 0, 2, 0}));
    // The record points into px, which dies with this test.
    WPortal_Source = WPortalSourceRecord{};
    ScreenMode.pitch = 0;
}

TEST_F(PortalDisplayTest, DisplayRectCopiesOnlyTheRectangleToTheSamePlace)
{
    Win_SetScreenMode(4, 3, 16, 0);
    std::vector<uint16_t> px(5 * 4);
    // Each value tells its place: row r, column c of this 5-wide portal holds 0x100 + 5 * r + c.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint16_t>(0x100 + i);
    const int32_t index = MakePortal16(5, 4, 2, 2, px);   // the screen position plays no part
    ASSERT_EQ(Portal_DisplayRect(index, 1, 1, 2, 1), 0);
    // The rectangle starts at (1, 1) in the portal and lands at (1, 1) on the screen. Its first
    // pixel is 0x100 + 5 + 1 = 0x106.
    EXPECT_EQ(BackRow(1, 0, 8), (std::vector<uint8_t>{0, 0, 0x06, 0x01, 0x07, 0x01, 0, 0}));
    EXPECT_EQ(BackRow(0, 0, 8), std::vector<uint8_t>(8, 0));
    // Cut at the screen's right and bottom edges and the portal's; negative corners start at 0.
    ASSERT_EQ(Portal_DisplayRect(index, -3, 2, 100, 100), 0);
    // The corner (-3, 2) becomes (0, 2), where the portal holds 0x10A. The row's fifth pixel,
    // 0x10E, lies past the 4-pixel screen and is cut.
    EXPECT_EQ(BackRow(2, 0, 8), (std::vector<uint8_t>{0x0A, 0x01, 0x0B, 0x01, 0x0C, 0x01, 0x0D, 0x01}));
    // A rectangle wholly outside has nothing to copy, and that counts as success.
    EXPECT_EQ(Portal_DisplayRect(index, 10, 10, 2, 2), 0);
    // 8-bit portals and 8-bit screens have no such copy.
    const int32_t p8 = MakePortal8(2, 2, 0, 0, kIndices, 0);
    EXPECT_EQ(Portal_DisplayRect(p8, 0, 0, 2, 2), -1);
    Win_SetScreenMode(4, 3, 8, 0);
    EXPECT_EQ(Portal_DisplayRect(index, 0, 0, 2, 2), -1);
}

TEST_F(PortalDisplayTest, DisplayRectRemapsOnA555Surface)
{
    Win_SetScreenMode(640, 480, 16, 1);
    FullScreen(platform::kRGB555);
    const int32_t index = MakePortal16(2, 2, 0, 0, kColours16);
    ASSERT_EQ(Portal_DisplayRect(index, 0, 0, 2, 1), 0);
    EXPECT_EQ(SurfaceRow(0, 0, 4), (std::vector<uint8_t>{0xFF, 0x7F, 0x00, 0x7C}));
    // The pointer to the surface's bytes must be null once the copy is over, so nothing can go on
    // writing through it.
    EXPECT_EQ(Screen_SurfaceBits.load(), nullptr);
}

// One of the three copy calls and the screen row it should leave. With the portal at x = -1, the
// first pixel it would draw is cut off.
struct VgaCase {
    const char* name;
    int32_t (*copy)(int32_t);
    std::vector<uint16_t> row0;   // screen row 0 after a 3 x 1 portal {0, 5, 6} at (-1, 0) over 7s
};

class VgaCopies : public PortalDisplayTest, public ::testing::WithParamInterface<VgaCase> {};

TEST_P(VgaCopies, PlaceClipAndSkip)
{
    Win_SetScreenMode(4, 2, 16, 0);
    // A background of 7 tells a pixel that was skipped from one written as 0.
    ASSERT_EQ(Vga_FillScreen(7), 0);
    const int32_t index = MakePortal16(3, 1, -1, 0, {0, 5, 6});
    ASSERT_EQ(GetParam().copy(index), 0);
    std::vector<uint16_t> row(4);
    std::memcpy(row.data(), WinDisplay.backBuffer.data(), 8);
    EXPECT_EQ(row, GetParam().row0);
    EXPECT_EQ(BackRow(1, 0, 2), (std::vector<uint8_t>{7, 0}));
}

// The mirror turns {0, 5, 6} into {6, 5, 0} before the clip takes the first, leaving 5 and 0. The
// others lose the 0 instead, so the keyed copy matches the opaque one here; skipping zeros has its
// own test below.
INSTANTIATE_TEST_SUITE_P(Kinds, VgaCopies,
                         ::testing::Values(VgaCase{"Opaque", Vga_CopyPortal, {5, 6, 7, 7}},
                                           VgaCase{"Mirror", Vga_CopyPortalMirror, {5, 0, 7, 7}},
                                           VgaCase{"Key", Vga_CopyPortalKey, {5, 6, 7, 7}}),
                         test::CaseName());

// The 0 in the middle of {5, 0, 6} lets the background through, giving 7, 5, 7, 6. An 8-bit portal
// on a 16-bit screen is refused before anything is written.
TEST_F(PortalDisplayTest, VgaKeySkipsZeroAndDepthsMustMatch)
{
    Win_SetScreenMode(4, 1, 16, 0);
    Vga_FillScreen(7);
    const int32_t index = MakePortal16(3, 1, 1, 0, {5, 0, 6});
    ASSERT_EQ(Vga_CopyPortalKey(index), 0);
    EXPECT_EQ(BackRow(0, 0, 8), (std::vector<uint8_t>{7, 0, 5, 0, 7, 0, 6, 0}));
    const int32_t p8 = MakePortal8(2, 1, 0, 0, {1, 2}, 0);
    EXPECT_EQ(Vga_CopyPortal(p8), -1);
    EXPECT_EQ(BackRow(0, 0, 2), (std::vector<uint8_t>{7, 0}));
}

// The banked copy goes to the surface on the full screen only (in a window that could
// have it, to the back buffer), and clips a portal off the top as off the left.
TEST_F(PortalDisplayTest, VgaCopiesToTheSurfaceOnlyOnTheFullScreen)
{
    Win_SetScreenMode(640, 480, 16, 1);
    FullScreen(platform::kRGB565);
    const int32_t index = MakePortal16(2, 3, 1, -1, {1, 2, 3, 4, 5, 6});   // its top row above the screen
    ASSERT_EQ(Vga_CopyPortal(index), 0);
    EXPECT_EQ(SurfaceRow(0, 1, 4), (std::vector<uint8_t>{3, 0, 4, 0}));
    EXPECT_EQ(SurfaceRow(1, 1, 4), (std::vector<uint8_t>{5, 0, 6, 0}));
    Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
    ASSERT_EQ(WinDisplay.fullScreen.load(), 0);
    // DirectDraw is still there in the window, so its presence alone must not send the copy to the
    // surface.
    ASSERT_NE(WinDisplay.directDraw, 0);
    Portal_GetInfo(index)->screenX = 3;   // clear of what the window took from the surface
    ASSERT_EQ(Vga_CopyPortal(index), 0);
    EXPECT_EQ(BackRow(0, 3, 4), (std::vector<uint8_t>{3, 0, 4, 0}));
    EXPECT_EQ(BackRow(1, 3, 4), (std::vector<uint8_t>{5, 0, 6, 0}));
}

TEST_F(PortalDisplayTest, ReadScreenIntoFillsTheVisibleWindowClipped)
{
    Win_SetScreenMode(4, 2, 16, 0);
    for (size_t i = 0; i < WinDisplay.backBuffer.size(); i += 2)
        WinDisplay.backBuffer[i] = static_cast<uint8_t>(i / 2 + 1);
    // A 4 x 3 portal whose visible window is its 2 x 2 lower-right corner.
    const int32_t index = Portal_Create(4, 3, 2, 2, 2, 1, 2, 0);
    uint8_t* block = Mem_GetAddress(Portal_GetInfo(index)->pixels);
    // 4 x 3 pixels of 2 bytes are 24. The fill value appears nowhere on the screen, so bytes left
    // alone can be recognised.
    std::memset(block, 0xAA, 24);
    ASSERT_EQ(Portal_ReadScreenInto(index, 1, 0), 0);
    // A portal row is 8 bytes and the visible window starts at column 2 of row 1, so its first
    // pixel is at 8 + 4 = 12 and its second row at 20. Reading from (1, 0) brings pixels 2 and 3,
    // then 6 and 7.
    EXPECT_EQ(std::vector<uint8_t>(block + 12, block + 16), (std::vector<uint8_t>{2, 0, 3, 0}));
    EXPECT_EQ(std::vector<uint8_t>(block + 20, block + 24), (std::vector<uint8_t>{6, 0, 7, 0}));
    EXPECT_EQ(block[8], 0xAA);   // outside the visible window
    // Off the screen's left edge: the window's first column stays.
    std::memset(block, 0xAA, 24);
    ASSERT_EQ(Portal_ReadScreenInto(index, -1, 1), 0);
    // From (-1, 1) the window's first column lies left of the screen and its second gets pixel 5.
    // Its second row would be screen row 2, below the last one, so that stays as it was too.
    EXPECT_EQ(std::vector<uint8_t>(block + 12, block + 16), (std::vector<uint8_t>{0xAA, 0xAA, 5, 0}));
    EXPECT_EQ(std::vector<uint8_t>(block + 20, block + 24), (std::vector<uint8_t>(4, 0xAA)));
    test::ErrorCapture errors;
    EXPECT_EQ(Portal_ReadScreenInto(100, 0, 0), -1);
    EXPECT_TRUE(errors.Contains("Portal handle"));
}

// An 8-bit portal cannot be shown without its palette, and a slot that was never allocated ends
// the program instead of giving a warning. EXPECT_EXIT runs the block in a child process, which is
// why it sets up its own platform, memory and screen and needs no fixture.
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
