/*
 * Builds RIFF WAVE images in memory and writes byte buffers to disk. Samples go from Sine16
 * through Pcm16 to bytes, and WavImage wraps those with a format chunk by way of RiffImage.
 * RiffImage can also be called directly with lengths that differ from the real sizes.
 */
#include "tools/datawriters/wav_writer.h"

#include <cmath>
#include <numbers>
#include <cstdio>

namespace datawriters {

namespace {

void PutWav16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutWav32(std::vector<uint8_t>& out, uint32_t v)
{
    PutWav16(out, v & 0xFFFF);
    PutWav16(out, v >> 16);
}

void PutWavTag(std::vector<uint8_t>& out, const std::string& tag)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
}

}  // namespace

std::vector<uint8_t> WavFmtBody(const WavFormat& f)
{
    std::vector<uint8_t> b;
    // Bytes in one frame across the channels: 16-bit stereo gives 4, and at 22050 frames a second
    // a byte rate of 88200.
    const uint32_t block = static_cast<uint32_t>(f.channels) * (f.bits / 8u);
    PutWav16(b, 1);   // PCM
    PutWav16(b, f.channels);
    PutWav32(b, f.rate);
    PutWav32(b, f.rate * block);
    PutWav16(b, block);
    PutWav16(b, f.bits);
    return b;
}

std::vector<uint8_t> RiffImage(const std::vector<RiffChunk>& chunks, int64_t riffSize, bool padOdd)
{
    std::vector<uint8_t> out;
    PutWavTag(out, "RIFF");
    PutWav32(out, 0);
    PutWavTag(out, "WAVE");
    for (const auto& c : chunks) {
        PutWavTag(out, c.tag);
        // A negative declared length means the body's real size. The body is written whole either
        // way.
        PutWav32(out, static_cast<uint32_t>(c.declaredLength >= 0 ? c.declaredLength : static_cast<int64_t>(c.body.size())));
        out.insert(out.end(), c.body.begin(), c.body.end());
        // Padding follows the real body size, and the pad byte is not counted in the chunk's
        // length.
        if (padOdd && (c.body.size() & 1))
            out.push_back(0);
    }
    // The true size leaves out the first 8 bytes but includes pads: a WavImage with 3 data bytes
    // is 48 bytes long and stores 40.
    const uint32_t size = static_cast<uint32_t>(riffSize >= 0 ? riffSize : static_cast<int64_t>(out.size()) - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

std::vector<uint8_t> WavImage(const WavFormat& format, std::span<const uint8_t> data)
{
    return RiffImage({{"fmt ", WavFmtBody(format)}, {"data", std::vector<uint8_t>(data.begin(), data.end())}}, -1, true);
}

std::vector<uint8_t> Pcm16(std::span<const int16_t> samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples)
        PutWav16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> Sine16(uint32_t frames, uint16_t channels, uint32_t rate, double hertz, int16_t amplitude)
{
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        // Multiplying by hertz first keeps the division in floating point. The rate must not be 0;
        // 441 Hz at 22050 repeats every 50 frames.
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate)));
        for (uint16_t c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Both the write and the close must succeed; a failure may leave a partial file behind.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace datawriters
