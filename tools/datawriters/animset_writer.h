#pragma once
// Animation-set files for tests and tools: the part path prefix, the set's name and
// fields, frame records laid out one after another in the part data, and the part
// names.

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

struct AnimSetPart {
    int32_t part = -1;   // index into the part names; negative: no part
    int16_t dx = 0;
    int16_t dy = 0;
};

struct AnimSetFrame {
    int16_t k = 0;                     // 8-byte words in front of the parts (written as zeros)
    std::vector<AnimSetPart> parts;    // padded with empty parts to the set's parts per frame
};

struct AnimSetSpec {
    std::string prefix;                // up to 255 characters
    std::string name;                  // up to 7 characters
    int16_t info = 0;
    int16_t flags = 0;                 // bit 0: loops
    int16_t partsPerFrame = 1;
    std::vector<AnimSetFrame> frames;
    std::vector<std::string> partNames;   // up to 7 characters each
};

// Byte positions of the fixed fields.
constexpr size_t kAnimSetInfoAt = 264;
constexpr size_t kAnimSetPartsAt = 266;
constexpr size_t kAnimSetFlagsAt = 268;
constexpr size_t kAnimSetFramesAt = 270;
constexpr size_t kAnimSetOffsetsAt = 272;

std::vector<uint8_t> AnimSetFile(const AnimSetSpec& spec);
// Where the part data starts in a file of F frames (behind the offsets and the size).
constexpr size_t AnimSetPartDataAt(size_t frames) { return kAnimSetOffsetsAt + 4 * frames + 4; }

}  // namespace datawriters
