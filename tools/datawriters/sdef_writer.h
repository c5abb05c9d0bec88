#pragma once
// sdef.txt, the alien desktop's screen animations, for tests and tools: ANIM blocks
// (the word ANIM, frame count, x, y, then one sprite name a line) and free lines.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/textlines.h"

namespace datawriters {

class SdefWriter {
public:
    // An ANIM block whose count is the number of names.
    SdefWriter& Anim(int32_t x, int32_t y, const std::vector<std::string>& frames);
    // An ANIM line with any count, and no frame lines.
    SdefWriter& AnimLine(int32_t count, int32_t x, int32_t y);
    SdefWriter& Line(const std::string& raw);
    const std::string& Text() const { return lines_.text; }

private:
    TextLines lines_;
};

}  // namespace datawriters
