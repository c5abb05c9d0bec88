#pragma once
// PREREQ.TXT: blocks of what a network player must own before buying a thing.

#include <string>
#include <vector>

namespace datawriters {

struct PrereqBlock {
    std::string keyword;        // "BUILDING", "UNIT", "ITEM", "SATELLITE" or "TRIGGER"
    std::string displayName;    // written between quotes
    std::string name;
    std::vector<std::string> needs;
};

std::string PrereqText(const std::vector<PrereqBlock>& blocks);

}  // namespace datawriters
