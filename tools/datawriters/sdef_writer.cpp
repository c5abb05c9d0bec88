/*
 * Builds animation text line by line; the methods all append through Line, so output follows call
 * order and calls can be chained.
 */
#include "tools/datawriters/sdef_writer.h"

namespace datawriters {

SdefWriter& SdefWriter::Anim(int32_t x, int32_t y, const std::vector<std::string>& frames)
{
    // The count comes from the list itself; an empty list gives a lone count-0 line.
    AnimLine(static_cast<int32_t>(frames.size()), x, y);
    for (const std::string& f : frames)
        Line(f);
    return *this;
}

SdefWriter& SdefWriter::AnimLine(int32_t count, int32_t x, int32_t y)
{
    return Line("ANIM " + std::to_string(count) + " " + std::to_string(x) + " " + std::to_string(y));
}

SdefWriter& SdefWriter::Line(const std::string& raw)
{
    lines_.Add(raw);
    return *this;
}

}  // namespace datawriters
