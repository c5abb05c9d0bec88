// The SDL2 backend: a real window, keyboard and mouse, and the sound device.
// SDL is used from this file only.
#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/boxlayout.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/xbox.h"
#include "platform/sdl/xhandlers.h"

namespace platform {

namespace {

// SDL scancodes are USB HID usages, so they pass through unchanged.
uint32_t ModifiersOf(uint16_t mod)
{
    uint32_t m = 0;
    if (mod & KMOD_SHIFT) m |= ModShift;
    if (mod & KMOD_CTRL) m |= ModCtrl;
    if (mod & KMOD_ALT) m |= ModAlt;
    if (mod & KMOD_CAPS) m |= ModCaps;
    return m;
}

// The message box is shown by a fresh copy of the program, the program's own X box
// (xbox.h) or else SDL's: SDL shows its box from a child forked from the caller, and a
// child forked from a program with threads may find a lock held for good by a thread it
// did not inherit (the program's own handlers then run in it when the display goes).
// The copy's word on its command line, then the box's flags, caption and text.
constexpr const char* kBoxCopyWord = "--message-box-copy";
std::atomic<bool> boxCopies{false};   // the program starts such copies (RunMessageBoxCopy)
pid_t boxCopyPid = 0;                 // in the copy: its own pid

// In the copy, SDL's child: it goes when the copy does (else its box would stay up).
void BoxChildFollowsCopy()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxCopyPid)
        _exit(1);
}

// SDL's own box, where the program's cannot be shown (no X display): its font is not
// known here, so the text is broken for one of 7 pixels a character on a 640 by 480
// screen, and SDL centres it.
bool ShowSdlBox(uint32_t flags, const char* caption, const char* text)
{
    constexpr int kGuessedCharWidth = 7, kGuessedLineHeight = 16;
    const BoxLayout box = Box_Layout(text, kBoxMostWidth, 480, kGuessedLineHeight, [](std::string_view s) {
        return static_cast<int>(s.size()) * kGuessedCharWidth;
    });
    std::string lines;
    for (const std::string& line : box.lines)
        lines += line + "\n";
    return SDL_ShowSimpleMessageBox(flags, caption, lines.c_str(), nullptr) == 0;
}

// Shows the box in a copy and waits for it; false when no copy could show it.
bool ShowBoxInCopy(uint32_t flags, const std::string& caption, const std::string& text)
{
    const std::string flagText = std::to_string(flags);
    const char* const argv[] = {"tavrosk", kBoxCopyWord, flagText.c_str(), caption.c_str(), text.c_str(), nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Only calls that are safe after a fork until the exec. The copy goes with this
        // program, and holds none of its files or connections.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        close_range(3, ~0U, 0);
        execv("/proc/self/exe", const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SDL's user event that stands for Wake().
uint32_t WakeEventType()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// Window calls are made on the window thread (SDL wants its video calls on the
// thread that made the window); the few marked "any thread" only set SDL state.
class SdlWindow final : public Window {
public:
    ~SdlWindow() override { Close(); }

    bool Open(std::string_view title, int width, int height) override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            return true;
        bordered_ = resizable_ = true;
        maxWidth_ = maxHeight_ = 0;
        std::string t(title);
        // The desktop's first place for a new window, its top-left corner, rather than
        // SDL's centre: the window grows from its top-left corner once the game sets its
        // screen size, and a small window centred first would grow off the bottom.
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            usable = SDL_Rect{0, 0, 0, 0};
        // Hidden until the renderer exists: making it may replace the window (SDL
        // re-creates it for OpenGL, also behind a software renderer's surface), and
        // only the window that stays should ever be shown.
        window_ = SDL_CreateWindow(t.c_str(), usable.x, usable.y, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!window_)
            return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        SDL_ShowWindow(window_);
        SetGameXWindow(window_);
        return true;
    }

    void Close() override
    {
        std::lock_guard lock(mutex_);
        if (window_) {
            SDL_SetWindowGrab(window_, SDL_FALSE);
            SDL_SetWindowFullscreen(window_, 0);
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            SetGameXWindow(nullptr);
            SDL_DestroyWindow(window_);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    bool IsOpen() const override
    {
        std::lock_guard lock(mutex_);
        return window_ != nullptr;
    }

    bool WaitEvent(Event& event, int timeoutMs) override
    {
        SDL_Event e;
        const uint32_t until = SDL_GetTicks() + static_cast<uint32_t>(timeoutMs > 0 ? timeoutMs : 0);
        for (;;) {
            int remaining = static_cast<int>(until - SDL_GetTicks());
            int got = remaining > 0 ? SDL_WaitEventTimeout(&e, remaining) : SDL_PollEvent(&e);
            if (!got)
                return false;
            if (Translate(e, event))
                return true;
        }
    }

    void PostQuit() override
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

    void Wake(intptr_t data = 0) override
    {
        SDL_Event e{};
        e.type = WakeEventType();
        e.user.data1 = reinterpret_cast<void*>(data);
        SDL_PushEvent(&e);
    }

    void PresentFrame(std::span<const uint8_t> bytes, int width, int height, int pitchBytes, PixelFormat format,
                      bool stretch) override
    {
        std::lock_guard lock(mutex_);
        const int bpp = (format.bits + 7) / 8;
        if (!renderer_ || width <= 0 || height <= 0 || bpp < 1 || bpp > 3 || pitchBytes < width * bpp ||
            bytes.size() < static_cast<size_t>(height - 1) * static_cast<size_t>(pitchBytes) +
                               static_cast<size_t>(width) * static_cast<size_t>(bpp))
            return;
        if (bpp == 1) {
            // Palette indices go through the realised palette.
            indexed_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes);
                uint8_t* out = indexed_.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
                for (int x = 0; x < width; ++x) {
                    const PaletteColour& c = palette_[row[x]];
                    out[3 * x] = c.blue;
                    out[3 * x + 1] = c.green;
                    out[3 * x + 2] = c.red;
                }
            }
            bytes = indexed_;
            pitchBytes = width * 3;
            format = kBGR24;
        }
        const int texBpp = (format.bits + 7) / 8;
        const uint32_t sdlFormat = texBpp == 3 ? static_cast<uint32_t>(SDL_PIXELFORMAT_BGR24)
                                            : SDL_MasksToPixelFormatEnum(16, format.red, format.green, format.blue, 0);
        if (sdlFormat == SDL_PIXELFORMAT_UNKNOWN)
            return;
        if (!texture_ || texW_ != width || texH_ != height || texFormat_ != sdlFormat) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
            texW_ = width;
            texH_ = height;
            texFormat_ = sdlFormat;
        }
        if (!texture_)
            return;
        SDL_UpdateTexture(texture_, nullptr, bytes.data(), pitchBytes);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (fullScreen_) {
            const SDL_Rect to = FullScreenRect();
            SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        } else if (stretch) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        } else {
            SDL_Rect to{0, 0, width, height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        }
        SDL_RenderPresent(renderer_);
    }

    void SetClientSize(int width, int height) override
    {
        std::lock_guard lock(mutex_);
        if (window_ && !fullScreen_)
            SDL_SetWindowSize(window_, width, height);
    }

    void GetClientSize(int& width, int& height) const override
    {
        std::lock_guard lock(mutex_);
        width = height = 0;
        if (fullScreen_) {
            width = fullWidth_;
            height = fullHeight_;
        } else if (window_) {
            SDL_GetWindowSize(window_, &width, &height);
        }
    }

    Placement GetPlacement() const override
    {
        std::lock_guard lock(mutex_);
        Placement p;
        if (window_) {
            SDL_GetWindowPosition(window_, &p.x, &p.y);
            SDL_GetWindowSize(window_, &p.width, &p.height);
            p.bordered = (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) == 0;
        }
        return p;
    }

    void SetPlacement(const Placement& p) override
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        bordered_ = p.bordered;
        SDL_SetWindowBordered(window_, p.bordered ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(window_, p.bordered ? SDL_FALSE : SDL_TRUE);
        ApplySizing(p.width, p.height);
        SDL_SetWindowSize(window_, p.width, p.height);
        SDL_SetWindowPosition(window_, p.x, p.y);
    }

    void GetDesktopSize(int& width, int& height) const override
    {
        SDL_DisplayMode m;
        width = 640;
        height = 480;
        if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
            width = m.w;
            height = m.h;
        }
    }

    void SetSizing(bool resizable, int maxWidth, int maxHeight) override
    {
        std::lock_guard lock(mutex_);
        resizable_ = resizable;
        if (maxWidth > 0 && maxHeight > 0) {
            maxWidth_ = maxWidth;
            maxHeight_ = maxHeight;
        }
        if (!window_)
            return;
        int w = 0, h = 0;
        if (!bordered_)
            SDL_GetWindowSize(window_, &w, &h);
        ApplySizing(w, h);
    }

    void SetMinimised(bool minimised) override
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        if (minimised)
            SDL_MinimizeWindow(window_);
        else
            SDL_RestoreWindow(window_);
    }

    // The picture goes through a texture, so any mode size the display has can show
    // a game screen of any depth.
    std::vector<DisplayMode> DisplayModes() override
    {
        std::vector<DisplayMode> out;
        const int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) != 0)
                continue;
            for (int bits : {8, 16, 24}) {
                DisplayMode d{m.w, m.h, bits};
                bool seen = false;
                for (const auto& o : out)
                    seen = seen || o == d;
                if (!seen)
                    out.push_back(d);
            }
        }
        return out;
    }

    bool SetFullScreen(bool on, int width, int height, int) override
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return false;
        if (!on) {
            fullScreen_ = false;
            return SDL_SetWindowFullscreen(window_, 0) == 0;
        }
        // The desktop keeps its mode: the game's screen is scaled into it with its
        // shape kept (bars at the sides or above and below), where a mode switch would
        // leave the monitor to stretch it.
        if (width <= 0 || height <= 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return false;
        fullWidth_ = width;
        fullHeight_ = height;
        fullScreen_ = true;
        return true;
    }

    PixelFormat SurfaceFormat(int bits) const override
    {
        if (bits == 8)
            return PixelFormat{8, 0, 0, 0};
        if (bits == 24)
            return kBGR24;
        return kRGB565;
    }

    void SetCursorGrab(bool grab) override
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
        if (grab) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            SDL_WarpMouseInWindow(window_, w / 2, h / 2);
        }
    }

    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    int DesktopBits() const override
    {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) != 0)
            return 32;
        return static_cast<int>(SDL_BITSPERPIXEL(m.format));
    }

    void RealisePalette(std::span<const PaletteColour> colours) override
    {
        std::lock_guard lock(mutex_);
        palette_ = {};
        for (size_t i = 0; i < colours.size() && i < palette_.size(); ++i)
            palette_[i] = colours[i];
    }

    bool ScreenSaverEnabled() const override { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

    void SetScreenSaver(bool enabled) override
    {
        if (enabled)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

private:
    // The sizing limit is for the user's drags, but SDL holds the program's own
    // resizing to it too: it is raised as far as the size the program keeps (the flat
    // window filling the desktop). A borderless window is not sized by hand.
    void ApplySizing(int keepWidth, int keepHeight)
    {
        SDL_SetWindowResizable(window_, resizable_ && bordered_ ? SDL_TRUE : SDL_FALSE);
        if (maxWidth_ > 0 && maxHeight_ > 0)
            SDL_SetWindowMaximumSize(window_, std::max(maxWidth_, keepWidth), std::max(maxHeight_, keepHeight));
    }

    // Where the full-screen picture stands in the window: as large as it fits with its
    // shape kept, centred. With the lock held.
    SDL_Rect FullScreenRect() const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const FitRect r = FitKeepingShape(w, h, fullWidth_, fullHeight_);
        return SDL_Rect{r.x, r.y, r.w, r.h};
    }

    // In full screen the window's client area is the game's screen: a pointer position
    // is given in the picture's pixels.
    void ToPicture(int& x, int& y) const
    {
        std::lock_guard lock(mutex_);
        if (!fullScreen_ || !window_)
            return;
        const SDL_Rect r = FullScreenRect();
        AreaToPicture(FitRect{r.x, r.y, r.w, r.h}, fullWidth_, fullHeight_, x, y);
    }

    bool Translate(const SDL_Event& e, Event& out) const
    {
        out = Event{};
        if (e.type == WakeEventType()) {
            out.type = EventType::Wake;
            out.data = reinterpret_cast<intptr_t>(e.user.data1);
            return true;
        }
        switch (e.type) {
        case SDL_QUIT: out.type = EventType::Quit; return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            out.key = static_cast<int>(e.key.keysym.scancode);
            out.repeat = e.key.repeat != 0;
            out.modifiers = ModifiersOf(e.key.keysym.mod);
            return true;
        case SDL_MOUSEMOTION:
            out.type = EventType::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            ToPicture(out.x, out.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
            ToPicture(out.x, out.y);
            out.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3;
            out.clicks = e.button.clicks;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; return true;
            case SDL_WINDOWEVENT_EXPOSED: out.type = EventType::Exposed; return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.type = EventType::Resized;
                out.width = e.window.data1;
                out.height = e.window.data2;
                return true;
            default: return false;
            }
        default: return false;
        }
    }

    mutable std::mutex mutex_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    uint32_t texFormat_ = 0;
    bool fullScreen_ = false;
    int fullWidth_ = 0, fullHeight_ = 0;
    bool bordered_ = true, resizable_ = true;
    int maxWidth_ = 0, maxHeight_ = 0;
    std::array<PaletteColour, 256> palette_{};
    std::vector<uint8_t> indexed_;
};

// The console is the program's standard error: every Present writes the rows that
// changed since the last one.
class SdlConsole final : public ConsoleWindow {
public:
    bool Open(std::string_view, int, int, int, int) override
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            cells_.Clear();
        open_ = true;
        return true;
    }
    void Close() override
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    bool IsOpen() const override
    {
        std::lock_guard lock(mutex_);
        return open_;
    }
    void DrawText(int x, int y, std::string_view text) override
    {
        if (IsOpen())
            cells_.Draw(x, y, text);
    }
    void Present() override
    {
        if (!IsOpen())
            return;
        for (int row : cells_.TakeChanged()) {
            const std::string text = cells_.Row(row);
            std::fprintf(stderr, "console %2d| %s\n", row, text.c_str());
        }
        std::fflush(stderr);
    }

private:
    mutable std::mutex mutex_;
    ConsoleCells cells_;
    bool open_ = false;
};

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override
    {
        audio_->Close();
        window_.Close();
        SDL_Quit();
    }
    std::string_view Name() const override { return "sdl"; }
    bool RealTimeInput() const override { return true; }
    Clock& GetClock() override { return clock_; }
    Window& GetWindow() override { return window_; }
    AudioDevice& GetAudio() override { return *audio_; }
    ConsoleWindow& GetConsole() override { return console_; }
    void MessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override
    {
        std::string c(caption), t(text);
        // Also on standard error, whole, before the box: a box may go unseen (a remote
        // session, a display that goes) and may not hold all of a long report, and a log
        // keeps it.
        std::fprintf(stderr, "[%s]\n%s\n", c.c_str(), t.c_str());
        std::fflush(stderr);
        uint32_t flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR
                         : icon == MessageIcon::Exclamation ? SDL_MESSAGEBOX_WARNING
                                                            : SDL_MESSAGEBOX_INFORMATION;
        if (boxCopies.load())
            ShowBoxInCopy(flags, c, t);
        else
            ShowSdlBox(flags, c.c_str(), t.c_str());
    }

private:
    SteadyClock clock_;
    SdlWindow window_;
    SdlConsole console_;
    std::unique_ptr<AudioDevice> audio_ = CreateSdlAudio();
};

}  // namespace

std::unique_ptr<Backend> CreateSdl(bool requireDisplay)
{
    // Keep the desktop's screen saver as it is; the shell switches it off itself
    // and restores it when the program ends.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s; running headless.\n", SDL_GetError());
        return nullptr;
    }
    // When no display answers (DISPLAY naming a dead X server, say) SDL falls back
    // to a driver that draws into memory: the window would never be seen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    const bool showsNothing = name.empty() || name == "offscreen" || name == "dummy" || SDL_GetNumVideoDisplays() < 1;
    if (requireDisplay && showsNothing) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "No display can show the window (DISPLAY \"%s\", SDL video driver \"%s\"); running headless.\n",
                     display ? display : "", driver ? driver : "none");
        SDL_Quit();
        return nullptr;
    }
    if (name == "x11")
        InstallXHandlers();
    return std::make_unique<SdlBackend>();
}

std::optional<int> RunMessageBoxCopy(int argc, char** argv)
{
    boxCopies = true;
    if (argc != 5 || std::string_view(argv[1]) != kBoxCopyWord)
        return std::nullopt;
    boxCopyPid = getpid();
    pthread_atfork(nullptr, nullptr, BoxChildFollowsCopy);
    const auto flags = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (ShowXMessageBox(argv[3], argv[4]))
        return 0;
    return ShowSdlBox(flags, argv[3], argv[4]) ? 0 : 1;
}

}  // namespace platform
