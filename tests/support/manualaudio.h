#pragma once
// A sound device that opens but never pulls on its own (header only: benchmarks and
// fuzz targets link no test library), so that the caller mixes the voices itself, on
// its own thread, with sosDIGIMix.

#include "platform/audio.h"

namespace test {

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

}  // namespace test
