#pragma once
// The sound device: a stream of signed 16-bit stereo frames pulled by the device.

#include <cstdint>
#include <functional>
#include <span>

namespace platform {

class AudioDevice {
public:
    // Fills the span with interleaved left/right samples; runs on the device's thread.
    using Mixer = std::function<void(std::span<int16_t> interleavedStereo)>;
    virtual ~AudioDevice() = default;
    // Starts pulling at the rate (frames a second). False when there is no device.
    virtual bool Open(int rate, Mixer mixer) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Keeps the callback and its state out while held (for changes the mixer reads).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

}  // namespace platform
