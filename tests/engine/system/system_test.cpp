#include "engine/system/system.h"

#include <gtest/gtest.h>

#include "engine/error/error.h"
#include "engine/memory/memory.h"
#include "tests/support/testsupport.h"

namespace {

TEST(System, InitAndCloseLeaveNothingAllocated)
{
    ASSERT_NE(Mem_Init(1 << 16), nullptr);
    Mem_Alloc(100);
    Mem_Alloc(200);
    ErrorState.reporting = 1;
    EXPECT_EQ(System_Close(0), 0);
    EXPECT_EQ(ErrorState.stopActive, 0);
    EXPECT_EQ(MemWorkspace.free, MemWorkspace.size);
    Mem_Alloc(10);
    EXPECT_EQ(System_Init(0), 0);
    EXPECT_EQ(ErrorState.reporting, 0);
    EXPECT_EQ(ErrorState.textCount, 40);
    for (const auto& e : MemHandles)
        ASSERT_EQ(e.state, MEM_FREE);
    Mem_Close();
}

TEST(System, CloseDuringAStopDoesNothing)
{
    ASSERT_NE(Mem_Init(1 << 16), nullptr);
    const MemHandle h = Mem_Alloc(100);
    ErrorState.stopActive = 1;
    System_Close(0);
    EXPECT_EQ(MemHandles[static_cast<size_t>(h)].state, MEM_USED);
    ErrorState.stopActive = 0;
    Mem_Close();
}

TEST(System, CheckPointerAcceptsOnlyTheBlocksBytes)
{
    ASSERT_NE(Mem_Init(1 << 16), nullptr);
    test::ErrorCapture errors;
    const MemHandle h = Mem_Alloc(10);
    const uint8_t* p = Mem_GetAddress(h);
    EXPECT_EQ(Error_CheckPointer(p + 9, h, ERROR_PLACE("t")), p + 9);
    EXPECT_EQ(Error_CheckPointer(p + 10, h, ERROR_PLACE("t")), nullptr);
    EXPECT_TRUE(errors.Contains("Pointer is out of range ** Pointer value:*"));
    Mem_Close();
}

}  // namespace
