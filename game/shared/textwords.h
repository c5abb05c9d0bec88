#pragma once
// Splitting a text line into words, as the object module reads its text files; the
// sound list is read the same way.

#include <array>
#include <cstddef>
#include <string_view>

namespace objtext {

// The blank- or tab-separated words of a line; at most kMaxWords are kept.
constexpr int kMaxWords = 64;
struct Words {
    std::array<std::string_view, kMaxWords> word{};
    int count = 0;
    std::string_view operator[](int i) const { return i < count ? word[static_cast<size_t>(i)] : std::string_view{}; }
};
Words Split(std::string_view line);

}  // namespace objtext
