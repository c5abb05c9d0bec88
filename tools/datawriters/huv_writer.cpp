/*
 * Builds an interface file front to back: magic, fixed words, group count, directory text, then
 * for each group its button count and buttons. No offsets are stored, so the padded size of one
 * text decides where the next field starts.
 */
#include "tools/datawriters/huv_writer.h"

#include "tools/datawriters/wad_writer.h"

namespace datawriters {

void PutHuvText(std::vector<uint8_t>& out, const std::string& text)
{
    // Leaves room for at least one zero and a multiple of four: lengths 0 and 3 take 4 bytes,
    // length 4 takes 8.
    const size_t field = (text.size() + 4) & ~size_t{3};
    out.insert(out.end(), text.begin(), text.end());
    out.resize(out.size() + (field - text.size()), 0);
}

std::vector<uint8_t> HuvFile(const HuvSpec& spec)
{
    std::vector<uint8_t> out = {'H', 'U', 'V', ' '};
    // Twelve bytes the loader does not read: a version word and two spare words.
    PutU32(out, 1);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(spec.groups.size()));
    PutHuvText(out, spec.directory);
    for (const auto& group : spec.groups) {
        PutU32(out, static_cast<uint32_t>(group.size()));
        for (const HuvButtonSpec& b : group) {
            for (int i = 0; i < 4; ++i)   // unread head of the button
                PutU32(out, 0);
            PutU32(out, static_cast<uint32_t>(b.x));
            PutU32(out, static_cast<uint32_t>(b.y));
            PutHuvText(out, b.normal);
            PutHuvText(out, b.selected);
            PutHuvText(out, b.hover);
        }
    }
    return out;
}

}  // namespace datawriters
