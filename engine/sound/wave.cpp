/*
 * Finds the format and the sample data in a file image held in memory, without copying or changing
 * it. Fields are taken only where the file holds their bytes, so a cut-off file leaves the rest at
 * 0.
 */
#include "engine/sound/wave.h"

#include <algorithm>
#include <cstring>

#include "engine/maths/bytes.h"

namespace {

// The caller makes sure that four bytes can be read at this offset.
bool TagIs(std::span<const uint8_t> f, uint64_t at, const char* tag)
{
    return std::memcmp(f.data() + at, tag, 4) == 0;
}

}  // namespace

WaveInfo Sound_ParseWave(std::span<const uint8_t> file)
{
    WaveInfo w;
    const uint64_t size = file.size();
    if (size < 4 || !TagIs(file, 0, "RIFF"))
        return w;
    w.riff = true;
    if (size < 8)
        return w;
    // The size field leaves out its own 8 bytes: a value of 36 gives an end of 44.
    const uint64_t end = std::min<uint64_t>(8 + static_cast<uint64_t>(Bytes_GetLe<uint32_t>(file.data() + 4)), size);
    uint64_t pos = 12;
    while (pos < end && pos + 8 <= size) {
        const uint64_t length = Bytes_GetLe<uint32_t>(file.data() + pos + 4);
        const uint64_t data = pos + 8;
        const uint64_t inFile = size - data;
        if (TagIs(file, pos, "fmt ")) {
            if (data + 4 <= size)
                w.channels = uint32_t{Bytes_GetLe<uint16_t>(file.data() + data + 2)};
            if (data + 8 <= size)
                w.rate = Bytes_GetLe<uint32_t>(file.data() + data + 4);
            if (data + 16 <= size)
                w.bits = uint32_t{Bytes_GetLe<uint16_t>(file.data() + data + 14)};
            w.format = w.bits == 8 ? 0x8000u : 0u;
        } else if (TagIs(file, pos, "data")) {
            w.dataOffset = static_cast<uint32_t>(data);
            w.dataLength = static_cast<uint32_t>(std::min(length, inFile));
        }
        // Tested before moving on, so pos never passes the end of the file.
        if (length >= inFile)
            break;
        pos = data + length;
    }
    return w;
}
