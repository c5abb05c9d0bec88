/*
 * Checks ticks, counted opens and rate-driven callbacks against a clock that the tests advance by
 * hand. The callbacks only add to two file-wide counters, so a test steps the clock and compares a
 * counter with rate times elapsed time. Events need an open timer, so those tests call Timer_Open
 * first, and TearDown closes whatever is still open. The exit test uses no fixture and runs its
 * body in a child process.
 */
#include "engine/timer/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/sos/sos.h"
#include "tests/support/testsupport.h"

namespace {

std::atomic<int> calls70{0};
std::atomic<int> calls50{0};
void Tick70() { ++calls70; }
void Tick50() { ++calls50; }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls70 = 0;
        calls50 = 0;
    }
    void TearDown() override
    {
        // Opens are counted, so one close is not enough after a test that opened twice or stopped
        // early at a failed ASSERT.
        while (Timer_GetUseCount() > 0)
            Timer_Close();
    }
    test::HeadlessPlatform platform;
};

TEST_F(TimerTest, TicksAreMillisecondsOver55)
{
    EXPECT_EQ(Timer_GetTicks(), 0u);
    platform.Clock().AdvanceMillis(54);
    EXPECT_EQ(Timer_GetTicks(), 0u);
    platform.Clock().AdvanceMillis(1);
    EXPECT_EQ(Timer_GetTicks(), 1u);
    // 55 ms have passed already, so the total is 55 * 182 ms, exactly 182 ticks.
    platform.Clock().AdvanceMillis(55 * 181);
    EXPECT_EQ(Timer_GetTicks(), 182u);
}

// The milliseconds wrap at 32 bits; the ticks must go on counting through that.
TEST_F(TimerTest, TicksGoOnThroughTheMillisecondWrap)
{
    constexpr uint64_t kWrapMillis = uint64_t{1} << 32;
    platform.Clock().AdvanceMillis(kWrapMillis - 55);
    const uint32_t before = Timer_GetTicks();
    EXPECT_EQ(before, (kWrapMillis - 55) / 55);
    // From 4294967241 ms, another 110 ms pass 2^32 and leave the milliseconds at 55, while the
    // ticks go from 78090313 to 78090315.
    platform.Clock().AdvanceMillis(110);
    EXPECT_EQ(Timer_GetTicks() - before, 2u);
    EXPECT_LT(Timer_GetMillis(), 100u);
}

TEST_F(TimerTest, EventsNeedAnOpenTimer)
{
    EXPECT_EQ(Timer_AddEvent(70, Tick70), -1);
    EXPECT_EQ(Timer_GetEventRate(0), -1);
    EXPECT_EQ(Timer_RemoveEvent(0), 0);
}

TEST_F(TimerTest, OpensAreCountedAndTheLastCloseStopsTheKit)
{
    ASSERT_EQ(Timer_Open(), 0);
    ASSERT_EQ(Timer_Open(), 0);
    EXPECT_EQ(Timer_GetUseCount(), 2);
    const int32_t e = Timer_AddEvent(70, Tick70);
    ASSERT_GE(e, 0);
    Timer_Close();
    EXPECT_EQ(Timer_GetEventRate(e), 70);
    Timer_Close();
    EXPECT_EQ(Timer_GetUseCount(), 0);
    EXPECT_EQ(Sound_KitUseCount(), 0);
    // A close with nothing open returns 0 and does not take the count below zero.
    EXPECT_EQ(Timer_Close(), 0);
    EXPECT_EQ(Timer_GetUseCount(), 0);
}

TEST_F(TimerTest, CallbacksRunAtTheirRatesWithoutDrift)
{
    ASSERT_EQ(Timer_Open(), 0);
    const int32_t e70 = Timer_AddEvent(70, Tick70);
    const int32_t e50 = Timer_AddEvent(50, Tick50);
    ASSERT_GE(e70, 0);
    ASSERT_GE(e50, 0);
    EXPECT_EQ(Timer_GetEventRate(e70), 70);
    // 1000 / 70 is not whole: 10 seconds in 1 ms steps must still give exactly 700.
    for (int ms = 0; ms < 10000; ++ms)
        platform.Clock().AdvanceMillis(1);
    EXPECT_EQ(calls70.load(), 700);
    EXPECT_EQ(calls50.load(), 500);
    Timer_RemoveEvent(e70);
    platform.Clock().AdvanceMillis(1000);
    EXPECT_EQ(calls70.load(), 700);
    EXPECT_EQ(calls50.load(), 550);
}

TEST_F(TimerTest, ALargeStepCatchesUpWithinASecond)
{
    ASSERT_EQ(Timer_Open(), 0);
    ASSERT_GE(Timer_AddEvent(70, Tick70), 0);
    // One step of half a second owes 70 * 0.5 = 35 calls, and all of them are made by the time the
    // advance returns.
    platform.Clock().AdvanceMillis(500);
    EXPECT_EQ(calls70.load(), 35);
}

TEST_F(TimerTest, KitRefusesBadRegistrations)
{
    ASSERT_EQ(Timer_Open(), 0);
    EXPECT_EQ(sosTIMERRegisterEvent(0, Tick70), -1);
    EXPECT_EQ(sosTIMERRegisterEvent(10, nullptr), -1);
    // All slots must still be free after Timer_Open, and one callback may take several of them.
    for (int i = 0; i < kSosMaxTimerEvents; ++i)
        EXPECT_GE(sosTIMERRegisterEvent(10, Tick50), 0);
    EXPECT_EQ(sosTIMERRegisterEvent(10, Tick50), -1);
    EXPECT_EQ(sosTIMERGetEventRate(kSosMaxTimerEvents), -1);
}

}  // namespace

namespace {

// A program that exits while the timer thread runs ends with its own status.
TEST(TimerExit, ExitingWithTheThreadRunningKeepsTheStatus)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking
    // it, which matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            sosTIMERInitSystem(0);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
