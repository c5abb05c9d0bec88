#pragma once
// Animation-set descriptions (activity.txt in a kind's picture folder): activities with
// their shadows and directions, each direction with its frames, then the set's
// palettes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datawriters {

struct ActivityDirection {
    int32_t direction = 0;
    std::string word = "PLAIN";            // XFLIP mirrors the frames
    int32_t value = 0;                     // the DIRECTION line's first number
    int32_t switchFrame = 0;               // its last number
    std::vector<std::string> frames;       // sprite names in the folder
    std::optional<int32_t> fireFrame;
};

struct ActivityBlock {
    int32_t activity = 0;
    std::vector<std::string> shadows;
    std::vector<ActivityDirection> directions;
};

struct ActivitySpec {
    std::vector<ActivityBlock> activities;
    std::vector<std::string> palettes;     // palette file names in the folder
};

std::string ActivityFile(const ActivitySpec& spec);

}  // namespace datawriters
