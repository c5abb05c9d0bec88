#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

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

// A program's own wait moves the time on: the attached timer thread sees every tick
// on the way, as if the test had advanced the clock, and the time ends at the deadline.
TEST(VirtualClock, AWaitMovesTheTimeOnWhenAskedTo)
{
    platform::VirtualClock clock;
    clock.SetAdvanceOnWait(true);
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::atomic<bool> attached{false};
    std::thread timer([&] {
        clock.Attach();
        attached = true;
        for (uint64_t deadline = 1000; clock.WaitUntil(deadline, stop); deadline += 1000)
            ++ticks;
        clock.Detach();
    });
    while (!attached)
        std::this_thread::yield();
    const std::atomic<bool> never{false};
    EXPECT_TRUE(clock.WaitUntil(2500, never));
    EXPECT_EQ(clock.NowMicros(), 2500u);
    EXPECT_EQ(ticks.load(), 2);
    clock.SleepMicros(1500);
    EXPECT_EQ(clock.NowMicros(), 4000u);
    EXPECT_EQ(ticks.load(), 4);
    stop = true;
    clock.Wake();
    timer.join();
}

// Threads that wait at once move the clock to the latest of their deadlines, never past
// it: each moves it to its own deadline, not on by a step it worked out before another
// moved it.
TEST(VirtualClock, WaitsAtOnceEndAtTheLatestDeadline)
{
    constexpr int kThreads = 4;
    for (int trial = 0; trial < 500; ++trial) {
        platform::VirtualClock clock;
        clock.SetAdvanceOnWait(true);
        const std::atomic<bool> never{false};
        std::atomic<int> ready{0};
        std::vector<std::thread> waiters;
        for (int t = 1; t <= kThreads; ++t)
            waiters.emplace_back([&clock, &never, &ready, t] {
                ++ready;
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                EXPECT_TRUE(clock.WaitUntil(uint64_t(t) * 1000, never));
            });
        for (std::thread& w : waiters)
            w.join();
        ASSERT_EQ(clock.NowMicros(), uint64_t{kThreads} * 1000) << "trial " << trial;
    }
}

// A campaign's days on a virtual clock go by only as the test lets them: the calendar is
// not the wall clock's, and neither the clock's own time nor a later start moves it; the
// skips do.
TEST(VirtualClock, TheCalendarMovesOnlyWithTheSkips)
{
    platform::VirtualClock clock;
    const uint64_t start = clock.CalendarSeconds();
    const auto wall = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    EXPECT_GT(wall > start ? wall - start : start - wall, 3600u) << "the wall clock's calendar";
    clock.Advance(2'500'000);
    EXPECT_EQ(clock.CalendarSeconds(), start) << "moved by the clock's own time";
    clock.SkipCalendar(3);
    EXPECT_EQ(clock.CalendarSeconds(), start + 3);
    EXPECT_EQ(platform::VirtualClock().CalendarSeconds(), start) << "another clock";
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

// "Never" deadlines and the ones around the steady clock's limits (2^63 micros, and
// the first whose nanoseconds overflow) must block until stopped, not come back at once.
TEST(SteadyClock, FarDeadlinesSleepUntilStopped)
{
    struct Case {
        const char* name;
        uint64_t deadline;
    };
    constexpr std::array cases{
        Case{"largest", UINT64_MAX},
        Case{"2^63", uint64_t{1} << 63},
        Case{"2^63 - 1", (uint64_t{1} << 63) - 1},
        Case{"nanoseconds overflow", static_cast<uint64_t>(INT64_MAX) / 1000 + 1},
    };
    platform::SteadyClock clock;
    std::atomic<bool> stop{false};
    std::array<std::atomic<int>, cases.size()> result{};   // 0 waiting, 1 reached, 2 stopped
    std::array<std::thread, cases.size()> threads;
    for (size_t i = 0; i < cases.size(); ++i)
        threads[i] = std::thread([&, i] { result[i] = clock.WaitUntil(cases[i].deadline, stop) ? 1 : 2; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(result[i].load(), 0) << cases[i].name << " did not wait";
    stop = true;
    clock.Wake();
    for (size_t i = 0; i < cases.size(); ++i) {
        threads[i].join();
        EXPECT_EQ(result[i].load(), 2) << cases[i].name;
    }
}

TEST(Clock, SleepPastTheEndOfTimeDoesNotWrap)
{
    platform::VirtualClock clock;
    clock.Advance(5);
    std::atomic<bool> attached{false}, woke{false};
    std::thread t([&] {
        clock.Attach();
        attached = true;
        clock.SleepMicros(UINT64_MAX);
        woke = true;
        clock.Detach();
    });
    while (!attached)
        std::this_thread::yield();
    clock.Advance(1);   // returns once the sleeper waits on a later deadline, or has left
    EXPECT_FALSE(woke.load());
    clock.Advance(UINT64_MAX - 6);
    t.join();
    EXPECT_TRUE(woke.load());
}

}  // namespace
