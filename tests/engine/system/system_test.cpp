/*
 * Checks engine start-up and shutdown as a pair: what System_Init sets up in the error, portal,
 * palette and window state, and what System_Close gives back. All of that state is global, so a
 * test that runs in this process and opens a workspace with Mem_Init ends with Mem_Close, or the
 * next test would start on its leftovers. Cases expected to end the program run inside
 * EXPECT_EXIT, whose statement runs in a child process, so the state they leave half built never
 * reaches the other tests.
 */
#include "engine/system/system.h"

#include <gtest/gtest.h>

#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "tests/support/testsupport.h"

namespace {

TEST(System, InitAndCloseLeaveNothingAllocated)
{
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    // The handles are dropped on purpose: System_Close has to free blocks that nobody names to it.
    Mem_Alloc(100);
    Mem_Alloc(200);
    ErrorState.reporting = 1;
    EXPECT_EQ(System_Close(0), 0);
    EXPECT_EQ(ErrorState.stopActive, 0);
    EXPECT_EQ(MemWorkspace.free, MemWorkspace.size);
    // Left allocated so that System_Init has something to discard; the later count of two used
    // blocks would be three if it survived.
    Mem_Alloc(10);
    EXPECT_EQ(System_Init(0), 0);
    EXPECT_EQ(ErrorState.reporting, 0);
    EXPECT_EQ(ErrorState.textCount, 40);
    // Only the watch portal's pixels and the built-in font are left, and a fresh palette table.
    ASSERT_EQ(ErrorState.watchPortal, 0);
    const Portal& watch = Portals[0];
    EXPECT_EQ(watch.active, 1);
    EXPECT_EQ(watch.width, 168);
    EXPECT_EQ(watch.height, 168);
    EXPECT_EQ(watch.visibleWidth, 168);
    EXPECT_EQ(watch.bytesPerPixel, 2);
    EXPECT_EQ(watch.spriteList, -1);
    int used = 0;
    for (const auto& e : MemHandles)
        used += e.state == MEM_USED;
    EXPECT_EQ(used, 2);
    EXPECT_EQ(PaletteCount, kPaletteSlots);
    EXPECT_EQ(Palette_Alloc(-1, kPaletteKind16), 0);

    EXPECT_EQ(System_Close(0), 0);
    EXPECT_EQ(Portals[0].active, 0);
    EXPECT_EQ(PaletteCount, -1);
    EXPECT_EQ(MemWorkspace.free, MemWorkspace.size);
    Mem_Close();
}

TEST(System, InitForgetsTheToolkitWhoseBlocksItFreed)
{
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    System_Init(0);
    const int32_t key = GUI_CreateGroup(GUI_RADIO);
    ASSERT_EQ(key, 0);
    // Window and key outlive the restart as plain numbers. Afterwards the key must find no group,
    // and the window's slot must hold no first item, or it would refer to a block already freed.
    const int32_t window = GUI_CreateWindow(0, 0, 4, 4, kWindowNoFrame);
    ASSERT_EQ(GUI_AddListItem(window, "item"), 0);
    System_Close(0);
    System_Init(0);
    EXPECT_EQ(GUI_GroupIndex(key), -1);
    EXPECT_EQ(GuiState.highWater, 0);
    EXPECT_EQ(GUI_TopWindow(), -1);
    EXPECT_EQ(ListWindows[static_cast<size_t>(window)].firstItem, -1);
    EXPECT_EQ(GuiState.ready, 1);
    System_Close(0);
    Mem_Close();
}

TEST(System, WarningWithoutScreenBoxIsDroppedOnceTheWatchPortalExists)
{
    test::HeadlessPlatform platform;
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    System_Init(0);
    ASSERT_GE(ErrorState.watchPortal, 0);
    ErrorState.reporting = 1;
    ErrorState.screenBox = nullptr;
    Error_Handler("dropped", 0, ERROR_PLACE("t"));   // would end the process if it reached the box
    EXPECT_EQ(ErrorState.handlerActive, 0);
    ErrorState.reporting = 0;
    System_Close(0);
    Mem_Close();
}

TEST(System, WarningBeforeTheWatchPortalEndsTheProgram)
{
    // Only the error texts are set up here, because System_Init would also create the watch portal
    // and the warning would then be dropped.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Error_InitTexts();
            ErrorState.reporting = 1;
            Error_Handler("boxed", 0, ERROR_PLACE("t"));
        },
        ::testing::ExitedWithCode(1), "ONLY A WARNING");
}

TEST(System, SecondInitWithoutCloseIsFatal)
{
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Mem_Init(1 << 17);
            System_Init(0);
            System_Init(0);
        },
        ::testing::ExitedWithCode(1), "Palettes Already Allocated");
}

TEST(System, CloseDuringAStopDoesNothing)
{
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    const MemHandle h = Mem_Alloc(100);
    // Set by hand to imitate a stop in progress, and cleared again before Mem_Close so that later
    // tests can close normally.
    ErrorState.stopActive = 1;
    System_Close(0);
    EXPECT_EQ(MemHandles[static_cast<size_t>(h)].state, MEM_USED);
    ErrorState.stopActive = 0;
    Mem_Close();
}

TEST(System, CheckPointerAcceptsOnlyTheBlocksBytes)
{
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    test::ErrorCapture errors;
    const MemHandle h = Mem_Alloc(10);
    const uint8_t* p = Mem_GetAddress(h);
    // Ten bytes have offsets 0 to 9, so p + 9 is the last pointer accepted and p + 10 the first
    // refused.
    EXPECT_EQ(Error_CheckPointer(p + 9, h, ERROR_PLACE("t")), p + 9);
    EXPECT_EQ(Error_CheckPointer(p + 10, h, ERROR_PLACE("t")), nullptr);
    EXPECT_TRUE(errors.Contains("Pointer is out of range ** Pointer value:*"));
    Mem_Close();
}

}  // namespace

namespace {

TEST(System, CheckSkipChunkWantsWholeChunks)
{
    ASSERT_NE(Mem_Init(1 << 17), nullptr);
    test::ErrorCapture errors;
    // The chunk is built back to front: data, then its length 4, then the tag, giving 12 bytes
    // that start with "DATA".
    MemHandle h = Mem_NewInt(0x11223344);
    Mem_PrependInt(&h, 4);
    Mem_PrependTag(&h, "DATA");
    EXPECT_EQ(Error_CheckSkipChunk(h, ERROR_PLACE("t")), 0);
    Mem_AppendInt(&h, 7);  // four bytes that are no chunk
    EXPECT_EQ(Error_CheckSkipChunk(h, ERROR_PLACE("t")), -1);
    EXPECT_TRUE(errors.Contains("Bad data, does not conform to oruk ASCII-SKIP CHUNK format Memory Handle is " +
                                std::to_string(h)));
    Mem_Close();
}

}  // namespace
