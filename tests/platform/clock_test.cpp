#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/platform.h"

namespace {

TEST(VirtualClock, AdvanceWaitsForAttachedThreadsToCatchUp)
{
    platform::VirtualClock clock;
    std::atomic<bool> stop{false};
    std::atomic<int> wakes{0};
    std::atomic<bool> attached{false};
    std::thread t([&] {
        clock.Attach();
        attached = true;
        uint64_t deadline = 1000;
        while (clock.WaitUntil(deadline, stop)) {
            ++wakes;
            deadline += 1000;
        }
        clock.Detach();
    });
    while (!attached)
        std::this_thread::yield();
    clock.Advance(999);
    EXPECT_EQ(wakes.load(), 0);
    clock.Advance(1);
    EXPECT_EQ(wakes.load(), 1);
    clock.Advance(5000);
    EXPECT_EQ(wakes.load(), 6);
    stop = true;
    clock.Wake();
    t.join();
    clock.Advance(1000);  // nobody attached: returns at once
    EXPECT_EQ(clock.NowMicros(), 7000u);
}

TEST(SteadyClock, WaitUntilReachesItsDeadlineOrStops)
{
    platform::SteadyClock clock;
    std::atomic<bool> stop{false};
    const uint64_t start = clock.NowMicros();
    EXPECT_TRUE(clock.WaitUntil(start + 2000, stop));
    EXPECT_GE(clock.NowMicros(), start + 2000);
    stop = true;
    EXPECT_FALSE(clock.WaitUntil(clock.NowMicros() + 60'000'000, stop));
}

}  // namespace
