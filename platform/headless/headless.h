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
    void Wake(intptr_t data = 0) override;
    void PresentFrame(std::span<const uint8_t> bytes, int width, int height, int pitchBytes, PixelFormat format,
                      bool stretch) override;
    void SetClientSize(int width, int height) override;
    void GetClientSize(int& width, int& height) const override;
    Placement GetPlacement() const override;
    void SetPlacement(const Placement& placement) override;
    void GetDesktopSize(int& width, int& height) const override;
    void SetSizing(bool resizable, int maxWidth, int maxHeight) override;
    void SetMinimised(bool minimised) override;
    std::vector<DisplayMode> DisplayModes() override;
    bool SetFullScreen(bool on, int width, int height, int bits) override;
    PixelFormat SurfaceFormat(int bits) const override;
    int DesktopBits() const override;
    void RealisePalette(std::span<const PaletteColour> colours) override;
    void SetCursorGrab(bool grab) override;
    void SetCursorVisible(bool visible) override;
    bool ScreenSaverEnabled() const override;
    void SetScreenSaver(bool enabled) override;

    // Test side.
    void Inject(const Event& event);
    struct Frame {
        int width = 0, height = 0;
        PixelFormat format;
        bool stretch = true;
        std::vector<uint16_t> pixels;  // 16-bit formats: width * height, rows packed
        std::vector<uint8_t> bytes;    // every format: the rows packed
    };
    // Tests look at the last frame or two; a mission presents one a frame, and each
    // kept one is a whole screen.
    static constexpr size_t kKeptFrames = 2;
    std::vector<Frame> TakeFrames();
    size_t FrameCount() const;
    int Width() const;
    int Height() const;
    // The desktop as tests set it up: the modes offered, the 16-bit surface layout,
    // whether switching to full screen works.
    void SetDisplayModes(std::vector<DisplayMode> modes);
    void SetSurfaceFormat16(PixelFormat format);
    void SetFullScreenFails(bool fails);
    bool FullScreen() const;
    bool CursorGrabbed() const;
    bool CursorVisible() const;
    bool Resizable() const;
    bool Minimised() const;
    void SetDesktopBits(int bits);
    // The palette last realised, and how many times one was.
    std::vector<PaletteColour> RealisedPalette() const;
    int PaletteRealisations() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Event> events_;
    std::vector<Frame> frames_;
    size_t frameCount_ = 0;
    bool open_ = false;
    int width_ = 0, height_ = 0;
    Placement placement_{};
    bool fullScreen_ = false, fullScreenFails_ = false;
    bool grabbed_ = false, cursorVisible_ = true, screenSaver_ = true;
    bool resizable_ = true, minimised_ = false;
    int maxWidth_ = 0, maxHeight_ = 0;
    std::vector<DisplayMode> modes_{{640, 480, 8}, {640, 480, 16}, {640, 480, 24},
                                    {800, 600, 16}, {1024, 768, 16}};
    PixelFormat surface16_ = kRGB565;
    int desktopBits_ = 32;
    std::vector<PaletteColour> palette_;
    int realisations_ = 0;
};

// The console as cells in memory.
class HeadlessConsole final : public ConsoleWindow {
public:
    bool Open(std::string_view title, int x, int y, int width, int height) override;
    void Close() override;
    bool IsOpen() const override;
    void DrawText(int x, int y, std::string_view text) override;
    void Present() override;

    // Test side.
    std::string Row(int row) const { return cells_.Row(row); }
    int Presents() const;
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Place Placement() const;
    // The rows drawn into before the last Present.
    std::vector<int> LastPresented() const;

private:
    mutable std::mutex mutex_;
    ConsoleCells cells_;
    bool open_ = false;
    Place place_;
    int presents_ = 0;
    std::vector<int> lastPresented_;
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
    ConsoleWindow& GetConsole() override { return console_; }
    void MessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override;
    bool PacedIdle() const override
    {
        idleWaits_.fetch_add(1);
        if (const uint64_t step = idleStep_.load())
            if (auto* clock = dynamic_cast<VirtualClock*>(clock_.get()))
                clock->Advance(step);
        return pacedIdle_.load();
    }

    // Injected input is scripted in step with the frames, unless a test says otherwise.
    bool RealTimeInput() const override { return realTimeInput_.load(); }
    void SetRealTimeInput(bool on) { realTimeInput_.store(on); }

    HeadlessWindow& Headless() { return window_; }
    // Off: idle waits for input return at once (frames then come as fast as drawn).
    void SetPacedIdle(bool on) { pacedIdle_.store(on); }
    // How many idle waits for input the game thread has begun (each asks PacedIdle
    // once): a test's window thread learns from it that the game thread is waiting.
    uint64_t IdleWaits() const { return idleWaits_.load(); }
    // On a virtual clock: each idle wait for input moves the time on by this much (0
    // none), so that a screen that waits for its time by looking at the clock between
    // idle waits goes on by the program's own steps, whatever the machine's load.
    void SetIdleStep(uint64_t micros) { idleStep_.store(micros); }
    HeadlessConsole& Console() { return console_; }
    // Replaces the audio device (tests give a clock-driven one).
    void SetAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }
    VirtualClock* Virtual() { return dynamic_cast<VirtualClock*>(clock_.get()); }

private:
    std::unique_ptr<Clock> clock_;
    HeadlessWindow window_;
    std::atomic<bool> realTimeInput_{false};
    HeadlessConsole console_;
    std::unique_ptr<AudioDevice> audio_ = std::make_unique<NullAudio>();
    std::atomic<bool> pacedIdle_{true};
    mutable std::atomic<uint64_t> idleWaits_{0};
    std::atomic<uint64_t> idleStep_{0};
};

}  // namespace platform
