// The SDL2 backend: a real window, keyboard and mouse, and the sound device.
// SDL is used from this file only.
#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_audio.h"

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

class SdlWindow final : public Window {
public:
    ~SdlWindow() override { Close(); }

    bool Open(std::string_view title, int width, int height) override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            return true;
        std::string t(title);
        window_ = SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_)
            return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        return true;
    }

    void Close() override
    {
        std::lock_guard lock(mutex_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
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

    void Present(std::span<const uint16_t> pixels, int width, int height, int pitch) override
    {
        std::lock_guard lock(mutex_);
        if (!renderer_ || width <= 0 || height <= 0 || pitch < width ||
            pixels.size() < static_cast<size_t>(height - 1) * static_cast<size_t>(pitch) + static_cast<size_t>(width))
            return;
        if (!texture_ || texW_ != width || texH_ != height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
            texW_ = width;
            texH_ = height;
        }
        if (!texture_)
            return;
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), pitch * 2);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    static bool Translate(const SDL_Event& e, Event& out)
    {
        out = Event{};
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
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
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
    Clock& GetClock() override { return clock_; }
    Window& GetWindow() override { return window_; }
    AudioDevice& GetAudio() override { return *audio_; }
    void MessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override
    {
        std::string c(caption), t(text);
        uint32_t flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR
                         : icon == MessageIcon::Exclamation ? SDL_MESSAGEBOX_WARNING
                                                            : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr) != 0)
            std::fprintf(stderr, "[%s]\n%s\n", c.c_str(), t.c_str());
    }

private:
    SteadyClock clock_;
    SdlWindow window_;
    std::unique_ptr<AudioDevice> audio_ = CreateSdlAudio();
};

}  // namespace

std::unique_ptr<Backend> CreateSdl()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlBackend>();
}

}  // namespace platform
