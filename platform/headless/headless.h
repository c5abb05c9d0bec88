#pragma once
// Parts of the headless backend that tests reach into.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace platform {

class HeadlessWindow final : public Window {
public:
    bool Open(std::string_view title, int width, int height) override;
    void Close() override;
    bool IsOpen() const override;
    bool WaitEvent(Event& event, int timeoutMs) override;
    void PostQuit() override;
    void Present(std::span<const uint16_t> pixels, int width, int height, int pitch) override;

    // Test side.
    void Inject(const Event& event);
    struct Frame {
        int width = 0, height = 0;
        std::vector<uint16_t> pixels;  // width * height, rows packed
    };
    static constexpr size_t kKeptFrames = 64;
    std::vector<Frame> TakeFrames();
    int Width() const;
    int Height() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Event> events_;
    std::vector<Frame> frames_;
    bool open_ = false;
    int width_ = 0, height_ = 0;
};

// No device: Open fails, so the game runs silent.
class NullAudio final : public AudioDevice {
public:
    bool Open(int, Mixer) override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    void Lock() override {}
    void Unlock() override {}
};

// A silent device paced by a clock: every period it pulls the frames that fell due
// since it opened (rate * elapsed time), so on a virtual clock the mixer runs exactly
// as far as the clock has been advanced. What it pulled is kept for tests.
class ClockAudio final : public AudioDevice {
public:
    explicit ClockAudio(Clock& clock, uint64_t periodMicros = 10000, size_t keptFrames = 22050 * 8);
    ~ClockAudio() override;
    bool Open(int rate, Mixer mixer) override;
    void Close() override;
    bool IsOpen() const override;
    void Lock() override;
    void Unlock() override;

    // Test side.
    uint64_t FramesPulled() const;
    // Interleaved stereo pulled since the last call (the latest keptFrames at most).
    std::vector<int16_t> TakeOutput();

private:
    void Run();
    Clock& clock_;
    const uint64_t period_;
    const size_t keptFrames_;
    mutable std::mutex mutex_;     // guards the mixer call and the kept output
    Mixer mixer_;
    int rate_ = 0;
    uint64_t start_ = 0;
    uint64_t pulled_ = 0;
    std::deque<int16_t> kept_;
    std::thread thread_;
    std::atomic<bool> open_{false};
    std::atomic<bool> stop_{false};
};

// The headless backend itself, for tests that need its window or clock by type.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(bool virtualClock);
    std::string_view Name() const override { return "headless"; }
    Clock& GetClock() override { return *clock_; }
    Window& GetWindow() override { return window_; }
    AudioDevice& GetAudio() override { return *audio_; }
    void MessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override;

    HeadlessWindow& Headless() { return window_; }
    // Replaces the audio device (tests give a clock-driven one).
    void SetAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }
    VirtualClock* Virtual() { return dynamic_cast<VirtualClock*>(clock_.get()); }

private:
    std::unique_ptr<Clock> clock_;
    HeadlessWindow window_;
    std::unique_ptr<AudioDevice> audio_ = std::make_unique<NullAudio>();
};

}  // namespace platform
