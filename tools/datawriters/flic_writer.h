#pragma once
// Flic images (FLI/FLC and the 16-bit FLH forms) for tests, benchmarks and tools:
// chunk encoders, frames made of any chunks, whole animations from pictures with
// delta frames and the ring frame, RNC-packed frames and sound tracks.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datawriters {

constexpr uint16_t kFlicMagicFli = 0xAF11;
constexpr uint16_t kFlicMagicFlc = 0xAF12;
constexpr uint16_t kFlicMagicFlh15 = 0xAF43;
constexpr uint16_t kFlicMagicOwn = 0x1234;

struct FlicSubchunk {
    uint16_t type = 0;
    std::vector<uint8_t> data;     // without the 6-byte head
    int64_t declaredSize = -1;     // the size field; -1: the true size
};

struct FlicFrameChunks {
    std::vector<FlicSubchunk> chunks;
    int64_t declaredSize = -1;     // the frame chunk's size field; -1: the true size
    int32_t declaredCount = -1;    // subchunk count field; -1: the true count
};

struct FlicSoundTrack {
    uint32_t rate = 22050;
    uint8_t channels = 1;
    uint8_t bits = 16;
    uint32_t chunkSize = 0;        // bytes of sound per frame
    uint16_t preRead = 8;
};

struct FlicHeaderFields {
    uint16_t magic = kFlicMagicFlc;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t depth = 8;
    uint16_t fps = 25;
    int32_t frames = -1;           // the frame count field; -1: frames without the ring frame
    int64_t fileSize = -1;         // the size field; -1: the true size
    bool packedFrames = false;     // "RNCF"
    bool sound = false;            // "FSDD" and the track fields
    FlicSoundTrack track;
};

// ---- chunk encoders (data without the subchunk head)
// Colour chunk 4 (levels 0..255) or 11 (levels as given): one packet of 256 colours.
std::vector<uint8_t> FlicColourAll(std::span<const uint8_t> rgb768);
// Byte run of 8-bit pixels, or of 16-bit pixels.
std::vector<uint8_t> FlicByteRun8(std::span<const uint8_t> pixels, int width, int height);
std::vector<uint8_t> FlicByteRun16(std::span<const uint16_t> pixels, int width, int height);
// FLC word delta of 8-bit pixels from prev to cur (odd widths use the last-pixel op).
std::vector<uint8_t> FlicDeltaFlc8(std::span<const uint8_t> prev, std::span<const uint8_t> cur, int width,
                                   int height);
// 16-bit word delta for the magic: skips in bytes (most), in pixels (0xAF43), or
// with the sign-only ops (0x1234).
std::vector<uint8_t> FlicDeltaFlc16(std::span<const uint16_t> prev, std::span<const uint16_t> cur, int width,
                                    int height, uint16_t magic);
// FLI line delta of 8-bit pixels.
std::vector<uint8_t> FlicDeltaFli(std::span<const uint8_t> prev, std::span<const uint8_t> cur, int width,
                                  int height);
std::vector<uint8_t> FlicCopy8(std::span<const uint8_t> pixels);
std::vector<uint8_t> FlicCopy16(std::span<const uint16_t> pixels);
// A whole RGB565 picture RNC-packed, for chunk 0x5555.
std::vector<uint8_t> FlicPackedPicture(std::span<const uint16_t> pixels);

// ---- files
// Header, frames in order (the caller adds the ring frame as the last one).
std::vector<uint8_t> FlicImage(const FlicHeaderFields& header, const std::vector<FlicFrameChunks>& frames);

// An animation of 8-bit pictures: frame 1 colours and byte run, then word deltas (or
// FLI line deltas for magic 0xAF11), and the ring frame back to the first picture.
// With a track every frame carries one sound chunk of the next bytes of `sound`.
std::vector<uint8_t> FlicAnimation8(const FlicHeaderFields& header, const std::vector<std::vector<uint8_t>>& pictures,
                                    std::span<const uint8_t> rgb768, std::span<const uint8_t> sound = {});
// An animation of 16-bit pictures (pixels as the magic stores them): byte run, then
// word deltas; with packedFrames every frame is one RNC-packed whole picture.
std::vector<uint8_t> FlicAnimation16(const FlicHeaderFields& header,
                                     const std::vector<std::vector<uint16_t>>& pictures,
                                     std::span<const uint8_t> sound = {});

}  // namespace datawriters
