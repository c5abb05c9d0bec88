#pragma once
// The platform seam. Engine and game code talk to the machine only through these
// interfaces; the backend behind them is chosen when the program starts.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/console.h"
#include "platform/window.h"

namespace platform {

// Monotonic time in microseconds. Threads that pace themselves on the clock (the
// sound kit's timer thread) attach to it, so that a virtual clock can tell when they
// have all caught up with it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMicros() = 0;
    // Blocks until NowMicros() >= deadline or `stop` is true after a Wake().
    // Returns true when the deadline was reached.
    virtual bool WaitUntil(uint64_t deadlineMicros, const std::atomic<bool>& stop) = 0;
    // Makes every waiter recheck its stop flag.
    virtual void Wake() = 0;
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    void SleepMicros(uint64_t micros);
    // Whole seconds of the calendar (since 1970): the wall clock, for which a clock of
    // repeatable runs may give its own time.
    virtual uint64_t CalendarSeconds();
    // Moves the calendar on, as if the seconds had passed: a test lets a campaign's
    // days go by without waiting for them.
    void SkipCalendar(uint64_t seconds) { calendarSkip_ += seconds; }

protected:
    std::atomic<uint64_t> calendarSkip_{0};
};

// Real time from the steady clock.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    uint64_t NowMicros() override;
    bool WaitUntil(uint64_t deadlineMicros, const std::atomic<bool>& stop) override;
    void Wake() override;
    void Attach() override {}
    void Detach() override {}
private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Time that moves only when told to. Advance() returns once every attached thread
// has seen the new time and is waiting again for a later deadline (or has detached),
// so that tests observe every timer callback that fell due.
class VirtualClock final : public Clock {
public:
    VirtualClock();
    uint64_t NowMicros() override;
    bool WaitUntil(uint64_t deadlineMicros, const std::atomic<bool>& stop) override;
    void Wake() override;
    void Attach() override;
    void Detach() override;
    void Advance(uint64_t micros);
    void AdvanceMillis(uint64_t millis) { Advance(millis * 1000); }
    // On: a thread that is not attached and waits for a later time moves the clock on
    // to it (as Advance does) instead of blocking, so that a single-threaded program's
    // time is its own waits and whatever the test advances, whatever the machine's load.
    void SetAdvanceOnWait(bool on);
    // The calendar of repeatable runs: a fixed moment, moved on only by the skips (a
    // test lets a campaign's days go by), never by the wall clock.
    uint64_t CalendarSeconds() override;
    static constexpr uint64_t kCalendarStart = 1'000'000'000;
private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

enum class MessageIcon { Information, Exclamation, Error };

// One backend: the whole machine as the program sees it.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string_view Name() const = 0;
    virtual Clock& GetClock() = 0;
    virtual Window& GetWindow() = 0;
    virtual AudioDevice& GetAudio() = 0;
    // The debug console window beside the main window.
    virtual ConsoleWindow& GetConsole() = 0;
    // A modal message box owned by the main window; returns when dismissed.
    virtual void MessageBox(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
    // Whether the game thread's idle waits for input really wait: they only pace the
    // screens in real time. A test backend turns them off to run screens flat out.
    virtual bool PacedIdle() const { return true; }
    // Whether input comes in real time, whenever the player acts, rather than scripted
    // in step with the game's frames: only then are quick taps held for the next frame.
    virtual bool RealTimeInput() const { return false; }
};

// The installed backend (the headless one until another is installed); any thread may ask.
Backend& Get();
// Installs a backend; the previous one is destroyed. Not safe while other threads use it.
void Install(std::unique_ptr<Backend> backend);

// Headless backend: virtual clock, message boxes to standard error, injected
// window events, presented frames kept in memory, no sound device.
std::unique_ptr<Backend> CreateHeadless(bool virtualClock = true);
// SDL2 backend (only in programs linked with platform_sdl); null, with the reason on
// standard error, when SDL cannot start or, with `requireDisplay`, when its video
// driver shows nothing (no display answered): the program then runs headless.
std::unique_ptr<Backend> CreateSdl(bool requireDisplay = true);
// A program whose SDL backend shows its message boxes in a fresh copy of itself calls
// this first thing in main: in such a copy it shows the box and gives the status to end
// with; in the program itself it gives nothing. (A box shown from a copy forked from the
// program, as SDL shows it, may hang there for good: the program has threads.)
std::optional<int> RunMessageBoxCopy(int argc, char** argv);

// The display went away under the program (the X server ended, or another client
// destroyed the window). The backend calls the handler on the thread that found it, says
// so on standard error and ends the process with kDisplayLostStatus; the handler has a
// few seconds to stop the game thread, so that nothing is left half-written. Null: none.
constexpr int kDisplayLostStatus = 4;
void SetDisplayLostHandler(void (*handler)());
void DisplayLost(const char* why);

// Ends the process at once with the code, after flushing the C streams; no
// destructors run, so threads still running cannot trip over torn-down globals.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
