#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <list>

namespace platform {

void Clock::SleepMicros(uint64_t micros)
{
    std::atomic<bool> never{false};
    const uint64_t now = NowMicros();
    // A sleep past the end of time sleeps for good rather than wrapping into the past.
    WaitUntil(micros > UINT64_MAX - now ? UINT64_MAX : now + micros, never);
}

uint64_t Clock::CalendarSeconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()) +
           calendarSkip_.load();
}

// ---------------------------------------------------------------- steady clock

struct SteadyClock::Impl {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::condition_variable cv;
};

SteadyClock::SteadyClock() : impl_(std::make_shared<Impl>()) {}

uint64_t SteadyClock::NowMicros()
{
    auto d = std::chrono::steady_clock::now() - impl_->start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

bool SteadyClock::WaitUntil(uint64_t deadlineMicros, const std::atomic<bool>& stop)
{
    // Deadlines up to the largest uint64_t are allowed ("never"), but the steady
    // clock's time points overflow long before that: wait in bounded steps and
    // compare in this clock's own microseconds.
    constexpr uint64_t kLongestStep = 3'600'000'000;   // an hour
    std::unique_lock lock(impl_->mutex);
    while (!stop.load()) {
        const uint64_t now = NowMicros();
        if (now >= deadlineMicros)
            return true;
        const uint64_t step = std::min(deadlineMicros - now, kLongestStep);
        impl_->cv.wait_for(lock, std::chrono::microseconds(static_cast<int64_t>(step)));
    }
    return false;
}

void SteadyClock::Wake()
{
    std::lock_guard lock(impl_->mutex);
    impl_->cv.notify_all();
}

// ---------------------------------------------------------------- virtual clock

struct VirtualClock::Impl {
    struct Waiter {
        uint64_t deadline;
        uint64_t seenWake;   // the last Wake() this waiter has looked at
    };
    std::mutex mutex;
    std::condition_variable changed;   // time moved or Wake() was called
    std::condition_variable settled;   // an attached thread went back to waiting
    uint64_t now = 0;
    uint64_t wakes = 0;
    int attached = 0;
    bool advanceOnWait = false;
    std::list<Waiter> waiting;         // attached threads now blocked
    // Every attached thread is blocked on a future deadline and has seen every Wake().
    bool Settled() const
    {
        if (static_cast<int>(waiting.size()) < attached)
            return false;
        for (const auto& w : waiting)
            if (w.deadline <= now || w.seenWake != wakes)
                return false;
        return true;
    }
    // Moves the time to `to` (never back) and waits until every attached thread has
    // caught up. The time is set under the lock the caller already holds: a step worked
    // out before would add to whatever another thread moved meanwhile.
    void MoveTo(std::unique_lock<std::mutex>& lock, uint64_t to)
    {
        if (to > now)
            now = to;
        changed.notify_all();
        // A waiter whose deadline passed leaves the waiting count as soon as it wakes;
        // wait until each has done its work and waits again (or has detached). Waiters
        // still short of their deadline stay counted, so this cannot wait forever.
        settled.wait(lock, [this] { return Settled(); });
    }
};

VirtualClock::VirtualClock() : impl_(std::make_shared<Impl>()) {}

uint64_t VirtualClock::NowMicros()
{
    std::lock_guard lock(impl_->mutex);
    return impl_->now;
}

namespace {
thread_local const void* tlsAttachedTo = nullptr;
}

bool VirtualClock::WaitUntil(uint64_t deadlineMicros, const std::atomic<bool>& stop)
{
    const bool attached = tlsAttachedTo == impl_.get();
    std::unique_lock lock(impl_->mutex);
    std::list<Impl::Waiter>::iterator entry;
    if (attached)
        entry = impl_->waiting.insert(impl_->waiting.end(), Impl::Waiter{deadlineMicros, impl_->wakes});
    bool reached = false;
    for (;;) {
        if (impl_->now >= deadlineMicros) { reached = true; break; }
        if (stop.load()) break;
        if (!attached && impl_->advanceOnWait) {
            impl_->MoveTo(lock, deadlineMicros);
            continue;
        }
        if (attached) {
            entry->seenWake = impl_->wakes;
            impl_->settled.notify_all();
        }
        impl_->changed.wait(lock);
    }
    if (attached)
        impl_->waiting.erase(entry);
    return reached;
}

void VirtualClock::Wake()
{
    std::lock_guard lock(impl_->mutex);
    ++impl_->wakes;
    impl_->changed.notify_all();
}

void VirtualClock::Attach()
{
    std::lock_guard lock(impl_->mutex);
    tlsAttachedTo = impl_.get();
    ++impl_->attached;
}

void VirtualClock::Detach()
{
    std::lock_guard lock(impl_->mutex);
    if (tlsAttachedTo == impl_.get()) {
        tlsAttachedTo = nullptr;
        --impl_->attached;
        impl_->settled.notify_all();
    }
}

void VirtualClock::SetAdvanceOnWait(bool on)
{
    std::lock_guard lock(impl_->mutex);
    impl_->advanceOnWait = on;
}

uint64_t VirtualClock::CalendarSeconds()
{
    return kCalendarStart + calendarSkip_.load();
}

void VirtualClock::Advance(uint64_t micros)
{
    std::unique_lock lock(impl_->mutex);
    impl_->MoveTo(lock, impl_->now + micros);
}

}  // namespace platform
