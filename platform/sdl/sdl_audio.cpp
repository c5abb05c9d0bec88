// The SDL2 sound device: a signed 16-bit stereo stream pulled by SDL's audio thread.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

class SdlAudio final : public AudioDevice {
public:
    ~SdlAudio() override { Close(); }

    bool Open(int rate, Mixer mixer) override
    {
        if (device_ != 0)
            return true;
        if (rate <= 0 || !mixer)
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "No sound device: %s\n", SDL_GetError());
            return false;
        }
        mixer_ = std::move(mixer);
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;   // about 23 ms at 22050 Hz: flic frames are timed by playback
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            std::fprintf(stderr, "No sound device: %s\n", SDL_GetError());
            mixer_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override
    {
        if (device_ == 0)
            return;
        SDL_CloseAudioDevice(device_);   // waits for a running callback
        device_ = 0;
        mixer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsOpen() const override { return device_ != 0; }
    void Lock() override
    {
        if (device_ != 0)
            SDL_LockAudioDevice(device_);
    }
    void Unlock() override
    {
        if (device_ != 0)
            SDL_UnlockAudioDevice(device_);
    }

private:
    static void Callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlAudio*>(user);
        auto* samples = reinterpret_cast<int16_t*>(stream);   // SDL's buffer is suitably aligned
        const auto count = static_cast<size_t>(length) / sizeof(int16_t);
        std::span<int16_t> out(samples, count);
        for (auto& s : out)
            s = 0;
        if (self->mixer_)
            self->mixer_(out);
    }

    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudio()
{
    return std::make_unique<SdlAudio>();
}

}  // namespace platform
