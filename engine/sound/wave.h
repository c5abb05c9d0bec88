#pragma once
// Sound files: a RIFF WAVE file is walked chunk by chunk; anything else is raw
// 16-bit mono data at 22050 Hz.

#include <cstdint>
#include <span>

struct WaveInfo {
    bool riff = false;          // the file begins with "RIFF"
    uint32_t bits = 0;          // from the "fmt " chunk; 0 when there is none
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t format = 0;        // 0x8000 for 8-bit data
    uint32_t dataOffset = 0;    // from the file's first byte; 0 when there is no "data" chunk
    uint32_t dataLength = 0;    // never reaches past the file's end
};

// Walks the chunks from offset 12 while they lie inside the RIFF body and the file.
// Chunks follow each other with no pad byte. A length reaching past the file's end
// is cut there and ends the walk.
WaveInfo Sound_ParseWave(std::span<const uint8_t> file);
