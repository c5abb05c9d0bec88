// The kit's timer thread. Each event keeps its own schedule of exact deadlines
// (start + k * 1000000 / rate microseconds), so the long-run rate never drifts.
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/sos/sos.h"

namespace {

struct TimerEvent {
    bool used = false;
    uint16_t rate = 0;
    SosTimerCallback callback = nullptr;
    uint64_t start = 0;   // microseconds on the platform clock
    uint64_t calls = 0;   // calls made so far
    uint64_t Due() const { return start + (calls + 1) * 1000000ull / rate; }
};

struct TimerSystem {
    std::recursive_mutex mutex;   // held while callbacks run; a callback may remove events
    std::array<TimerEvent, kSosMaxTimerEvents> events;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> interrupt{false};
    platform::Clock* clock = nullptr;

    // A program that exits (a fatal error, the display going away) while the thread
    // runs stops it here; destroying a running thread would abort the exit.
    ~TimerSystem();
};

TimerSystem& Timers()
{
    static TimerSystem t;
    return t;
}

constexpr uint64_t kIdleWait = 3600ull * 1000000ull;

void TimerThread()
{
    TimerSystem& t = Timers();
    platform::Clock& clock = *t.clock;
    while (t.running.load()) {
        // Cleared before the schedule is read, so a registration made meanwhile
        // still interrupts the wait below.
        t.interrupt.store(false);
        uint64_t next = clock.NowMicros() + kIdleWait;
        {
            std::lock_guard lock(t.mutex);
            for (auto& e : t.events)
                if (e.used && e.Due() < next)
                    next = e.Due();
        }
        if (!clock.WaitUntil(next, t.interrupt))
            continue;
        const uint64_t now = clock.NowMicros();
        std::lock_guard lock(t.mutex);
        for (auto& e : t.events) {
            // After a long stall (a suspended machine) make at most a second's worth of
            // calls, then carry on from now.
            uint64_t burst = 0;
            while (e.used && e.Due() <= now && t.running.load()) {
                if (++burst > e.rate) {
                    e.start = now;
                    e.calls = 0;
                    break;
                }
                ++e.calls;
                e.callback();
            }
        }
    }
    clock.Detach();
}

void Interrupt()
{
    TimerSystem& t = Timers();
    t.interrupt.store(true);
    if (t.clock)
        t.clock->Wake();
}

TimerSystem::~TimerSystem()
{
    if (!thread.joinable())
        return;
    running.store(false);
    Interrupt();
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

}  // namespace

int sosTIMERInitSystem(int)
{
    TimerSystem& t = Timers();
    if (t.running.load())
        return 0;
    t.clock = &platform::Get().GetClock();
    for (auto& e : t.events)
        e = TimerEvent{};
    t.running.store(true);
    // The thread must attach before anything can advance a virtual clock past it.
    std::atomic<bool> started{false};
    t.thread = std::thread([&started, &t] {
        t.clock->Attach();
        started.store(true);
        TimerThread();
    });
    while (!started.load())
        std::this_thread::yield();
    return 0;
}

int sosTIMERUnInitSystem()
{
    TimerSystem& t = Timers();
    if (!t.running.exchange(false))
        return 0;
    Interrupt();
    if (t.thread.joinable()) {
        if (t.thread.get_id() == std::this_thread::get_id())
            t.thread.detach();
        else
            t.thread.join();
    }
    std::lock_guard lock(t.mutex);
    for (auto& e : t.events)
        e = TimerEvent{};
    return 0;
}

int32_t sosTIMERRegisterEvent(uint16_t rate, SosTimerCallback callback)
{
    TimerSystem& t = Timers();
    if (!t.running.load() || rate == 0 || callback == nullptr)
        return -1;
    int32_t handle = -1;
    {
        std::lock_guard lock(t.mutex);
        for (int i = 0; i < kSosMaxTimerEvents; ++i) {
            auto& e = t.events[static_cast<size_t>(i)];
            if (!e.used) {
                e = TimerEvent{true, rate, callback, t.clock->NowMicros(), 0};
                handle = i;
                break;
            }
        }
    }
    if (handle >= 0)
        Interrupt();
    return handle;
}

int sosTIMERRemoveEvent(int32_t handle)
{
    TimerSystem& t = Timers();
    if (handle < 0 || handle >= kSosMaxTimerEvents)
        return -1;
    std::lock_guard lock(t.mutex);
    t.events[static_cast<size_t>(handle)] = TimerEvent{};
    return 0;
}

int32_t sosTIMERGetEventRate(int32_t handle)
{
    TimerSystem& t = Timers();
    if (handle < 0 || handle >= kSosMaxTimerEvents)
        return -1;
    std::lock_guard lock(t.mutex);
    const auto& e = t.events[static_cast<size_t>(handle)];
    return e.used ? e.rate : -1;
}
