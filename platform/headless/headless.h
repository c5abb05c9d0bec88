#pragma once
// Parts of the headless backend that tests reach into.

#include <condition_variable>
#include <deque>
#include <mutex>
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
