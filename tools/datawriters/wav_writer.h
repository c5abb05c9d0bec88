#pragma once
// RIFF WAVE images for tests and tools: well-formed files and, chunk by chunk,
// malformed ones (odd lengths without pad bytes, lengths that lie, cut files).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datawriters {

struct WavFormat {
    uint16_t bits = 16;
    uint16_t channels = 1;
    uint32_t rate = 22050;
};

struct RiffChunk {
    std::string tag;                  // 4 characters
    std::vector<uint8_t> body;
    int64_t declaredLength = -1;      // the length field; -1: the body's size
};

// The 16-byte body of a PCM "fmt " chunk.
std::vector<uint8_t> WavFmtBody(const WavFormat& format);
// "RIFF", size, "WAVE" and the chunks in order. riffSize -1: the true size.
// padOdd adds the pad byte that standard files put after an odd-sized chunk.
std::vector<uint8_t> RiffImage(const std::vector<RiffChunk>& chunks, int64_t riffSize = -1, bool padOdd = false);
// A standard file: "fmt " then "data".
std::vector<uint8_t> WavImage(const WavFormat& format, std::span<const uint8_t> data);
// 16-bit samples as little-endian bytes.
std::vector<uint8_t> Pcm16(std::span<const int16_t> samples);
// Frames of a sine wave (every channel the same), 16-bit.
std::vector<int16_t> Sine16(uint32_t frames, uint16_t channels, uint32_t rate, double hertz, int16_t amplitude);
bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace datawriters
