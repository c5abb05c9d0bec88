#pragma once
// Interface files ("HUV "): a sprite directory and groups of buttons, each a
// position and a normal sprite name with optional selected and hover names.

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

struct HuvButtonSpec {
    int32_t x = 0;
    int32_t y = 0;
    std::string normal;
    std::string selected;   // empty: written as a zero word
    std::string hover;
};

struct HuvSpec {
    std::string directory;
    std::vector<std::vector<HuvButtonSpec>> groups;
};

// A zero-terminated text in its padded field: (length + 4) bytes, two low bits cleared.
void PutHuvText(std::vector<uint8_t>& out, const std::string& text);
std::vector<uint8_t> HuvFile(const HuvSpec& spec);

}  // namespace datawriters
