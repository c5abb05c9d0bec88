/*
 * Runs the mouse pointer against a headless platform whose clock the tests move by hand.
 * Pointer_Start makes a portal for a sprite and a timer event; as the clock advances, the event
 * draws the portal at the mouse position into the back buffer, and the display hook counts each
 * showing. Memory, portals, palettes, sprites, screen and timer must all be up before the pointer
 * starts, and it must stop before any of them goes down.
 */
#include "engine/pointer/pointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/timer/timer.h"
#include "engine/winshell/winshell.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// Atomic, so that a display hook running on a timer's thread may count while the test reads.
std::atomic<int> shown{0};
void CountShown(int32_t) { ++shown; }

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        Win_WndProc(WM_CREATE, 0, 0);
        // A screen of 8 x 4 pixels at 16 bits, small enough to put the pointer at its edge.
        Win_SetScreenMode(8, 4, 16, 0);
        ASSERT_EQ(Timer_Open(), 0);
        shown = 0;
        PortalDisplayHook = CountShown;
        InputState.x = 3;
        InputState.y = 1;
    }
    void TearDown() override
    {
        // The timer event draws through the portal and the sprite, so it has to end before they
        // are released.
        Pointer_Stop();
        PortalDisplayHook = nullptr;
        Timer_Close();
        Sprite_RemoveAll();
        Palette_FreeAll();
        Portal_DestroyAll();
        Mem_Close();
    }
    // A 2 x 1 sprite of two RGB565 pixels.
    static int32_t TwoPixelSprite()
    {
        datawriters::SpriteFrame frame;
        frame.width = 2;
        frame.height = 1;
        frame.pixels = {0x1234, 0x5678};
        const auto image = datawriters::SpriteImage(datawriters::SpriteFile({frame}));
        // The sprite data is copied into a pool block, whose handle then goes to Sprite_Register;
        // the local image may vanish on return.
        const MemHandle block = Mem_Alloc(static_cast<int32_t>(image.size()));
        std::memcpy(Mem_GetAddress(block), image.data(), image.size());
        return Sprite_Register("ptr", block);
    }
    static uint16_t Back(int32_t x, int32_t y)
    {
        uint16_t v;
        // The buffer is raw bytes, so the two of a pixel are copied out rather than read through a
        // cast pointer.
        std::memcpy(&v, WinDisplay.backBuffer.data() + y * WinDisplay.backRowBytes + x * 2, 2);
        return v;
    }

    // Constructed before SetUp and destroyed after TearDown, so the clock outlasts the timer.
    test::HeadlessPlatform platform_;
};

TEST_F(PointerTest, ShowsTheSpriteAtTheMouseFiftyTimesASecond)
{
    const int32_t sprite = TwoPixelSprite();
    ASSERT_GE(sprite, 0);
    // Selected as the game's own portal, to show that starting and drawing the pointer leave the
    // selection alone.
    const int32_t current = Portal_Create(4, 4, 4, 4, 0, 0, 2, 0);
    Portal_Select(current);
    const int32_t portal = Pointer_Start(sprite);
    ASSERT_GE(portal, 0);
    EXPECT_EQ(CurrentPortal, current);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.visibleHeight, 1);
    EXPECT_EQ(p.spriteCapacity, 10);
    EXPECT_EQ(Timer_GetEventRate(PointerEvent), kPointerRate);

    InputState.leftPresses = 2;
    InputState.buttons = 3;
    // At 50 runs a second the event is due every 20 ms, so 1000 ms give 50 showings.
    platform_.Clock().AdvanceMillis(1000);
    EXPECT_EQ(shown.load(), 50);
    EXPECT_EQ(Back(3, 1), 0x1234);
    EXPECT_EQ(Back(4, 1), 0x5678);
    // The game thread's state is untouched: its portal, its clicks, its double-click bit.
    EXPECT_EQ(CurrentPortal, current);
    EXPECT_EQ(InputState.leftPresses.load(), 2);
    EXPECT_EQ(InputState.buttons.load(), 3);

    // The pointer follows the mouse, even partly off the screen.
    InputState.x = 7;
    // (7, 3) is the last pixel of the screen, so only the first of the sprite's two pixels fits.
    InputState.y = 3;
    platform_.Clock().AdvanceMillis(20);
    EXPECT_EQ(Back(7, 3), 0x1234);

    Pointer_Stop();
    EXPECT_EQ(PointerPortal, -1);
    EXPECT_FALSE(Portals[static_cast<size_t>(portal)].active);
    const int before = shown.load();
    // Ten periods pass, and none may show the pointer.
    platform_.Clock().AdvanceMillis(200);
    EXPECT_EQ(shown.load(), before);
}

TEST_F(PointerTest, RefusedWithoutASpriteOrATimer)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Pointer_Start(-1), -1);
    EXPECT_EQ(PointerPortal, -1);
    const int32_t sprite = TwoPixelSprite();
    Timer_Close();
    EXPECT_EQ(Pointer_Start(sprite), -1);
    EXPECT_EQ(PointerPortal, -1);
    // The start without a timer must also give back any portal it had made.
    for (const Portal& p : Portals)
        EXPECT_EQ(p.active, 0);
    ASSERT_EQ(Timer_Open(), 0);
    // A restart replaces the running pointer.
    const int32_t first = Pointer_Start(sprite);
    ASSERT_GE(first, 0);
    const int32_t second = Pointer_Start(sprite);
    // The same index comes back because the first pointer's portal was released before the new one
    // was made.
    EXPECT_EQ(second, first);
    EXPECT_EQ(Timer_GetEventRate(PointerEvent), kPointerRate);
}

}  // namespace
