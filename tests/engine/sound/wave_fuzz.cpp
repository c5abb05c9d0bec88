// The RIFF walk on arbitrary bytes: whatever it finds must lie inside the file.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const WaveInfo w = Sound_ParseWave(std::span<const uint8_t>(data, size));
    if (w.dataOffset != 0 && static_cast<uint64_t>(w.dataOffset) + w.dataLength > size)
        std::abort();
    if (w.dataOffset == 0 && w.dataLength != 0)
        std::abort();
    return 0;
}
