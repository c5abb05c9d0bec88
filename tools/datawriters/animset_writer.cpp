/*
 * Builds the part data in its own buffer first, because the offset table and the data's size stand
 * in front of it in the file. Numbers go out low byte first and texts in fixed-width, zero-filled
 * fields.
 */
#include "tools/datawriters/animset_writer.h"

#include <algorithm>
#include <cstring>

namespace datawriters {

namespace {

void PutAnim16(std::vector<uint8_t>& out, int32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutAnim32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t bytes)
{
    // One byte is kept for the closing zero, so longer text is cut: 8 bytes hold at most 7
    // characters. The width must be at least 1.
    const size_t n = std::min(text.size(), bytes - 1);
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(i < n ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

std::vector<uint8_t> AnimSetFile(const AnimSetSpec& spec)
{
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    for (const AnimSetFrame& frame : spec.frames) {
        // Counted from the start of the part data, not of the file. With k = 1 and 2 parts a frame
        // takes 4 + 8 + 20 bytes, so the next offset is 32.
        offsets.push_back(static_cast<uint32_t>(data.size()));
        PutAnim16(data, frame.k);
        PutAnim16(data, 0);
        data.insert(data.end(), static_cast<size_t>(std::max<int32_t>(0, frame.k)) * 8, 0);
        // Parts beyond partsPerFrame are dropped and missing ones go out with part -1, so the
        // records differ in size only through k.
        for (int32_t i = 0; i < spec.partsPerFrame; ++i) {
            const AnimSetPart part = static_cast<size_t>(i) < frame.parts.size() ? frame.parts[static_cast<size_t>(i)]
                                                                                 : AnimSetPart{};
            PutAnim32(data, static_cast<uint32_t>(part.part));
            PutAnim16(data, part.dx);
            PutAnim16(data, part.dy);
            PutAnim16(data, 0);
        }
    }

    std::vector<uint8_t> out;
    PutText(out, spec.prefix, 256);
    PutText(out, spec.name, 8);
    PutAnim16(out, spec.info);
    PutAnim16(out, spec.partsPerFrame);
    PutAnim16(out, spec.flags);
    PutAnim16(out, static_cast<int32_t>(spec.frames.size()));
    for (uint32_t o : offsets)
        PutAnim32(out, o);
    PutAnim32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    PutAnim32(out, static_cast<uint32_t>(spec.partNames.size()));
    for (const std::string& name : spec.partNames)
        PutText(out, name, 8);
    return out;
}

}  // namespace datawriters
