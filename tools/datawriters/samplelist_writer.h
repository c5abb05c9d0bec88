#pragma once
// Sample lists (sounds32.txt and its siblings) for tests and tools: entry lines, NULL
// lines, comments and "#ifdef HUMAN" / "#ifdef ALIEN" sections, in the order added.

#include <cstdint>
#include <string>

#include "tools/datawriters/textlines.h"

namespace datawriters {

class SampleListWriter {
public:
    // "number name enabled drift loop".
    SampleListWriter& Entry(int32_t number, const std::string& file, int32_t enabled = 1, int32_t drift = 0,
                            int32_t loop = 0);
    // An entry that clears its number.
    SampleListWriter& Null(int32_t number);
    SampleListWriter& Comment(const std::string& text);
    // "#ifdef word" and "#endif".
    SampleListWriter& Section(const std::string& word);
    SampleListWriter& EndSection();
    // Any line as it stands.
    SampleListWriter& Line(const std::string& raw);
    const std::string& Text() const { return lines_.text; }

private:
    TextLines lines_;
};

}  // namespace datawriters
