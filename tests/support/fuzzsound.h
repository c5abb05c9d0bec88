#pragma once
// Sound for fuzz targets (header only): a headless machine whose sound device opens
// but never pulls on its own, so that a target mixes the voices itself, on its own
// thread, with sosDIGIMix.

#include <memory>

#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace fuzz {

class ManualAudio final : public platform::AudioDevice {
public:
    bool Open(int, Mixer) override
    {
        open_ = true;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void Lock() override {}
    void Unlock() override {}

private:
    bool open_ = false;
};

// Installs the headless backend with the manual device; call once, before sound starts.
inline void InstallManualSound()
{
    auto backend = std::make_unique<platform::HeadlessBackend>(true);
    backend->SetAudio(std::make_unique<ManualAudio>());
    platform::Install(std::move(backend));
}

}  // namespace fuzz
