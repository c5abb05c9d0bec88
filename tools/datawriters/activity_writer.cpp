/*
 * Turns an activity spec into lines of text in the order the spec holds its entries, closing each
 * activity with EVENTLIST. A list goes out as a heading with its count, then one name a line.
 */
#include "tools/datawriters/activity_writer.h"

#include "tools/datawriters/textlines.h"

namespace datawriters {

namespace {

void List(TextLines& out, const char* key, const std::vector<std::string>& names)
{
    out.Add(std::string(key) + " " + std::to_string(names.size()));
    for (const std::string& name : names)
        out.Add(name);
}

}  // namespace

std::string ActivityFile(const ActivitySpec& spec)
{
    TextLines out;
    out.Add("# animation set");
    for (const ActivityBlock& a : spec.activities) {
        out.Add("ACTIVITY " + std::to_string(a.activity));
        if (!a.shadows.empty())
            List(out, "SHADOW", a.shadows);
        for (const ActivityDirection& d : a.directions) {
            out.Add("DIRECTION " + std::to_string(d.direction) + " " + d.word + " " + std::to_string(d.value) + " " +
                    std::to_string(d.switchFrame));
            // Written even when empty, as FRAMES 0, while an empty shadow list leaves no line.
            List(out, "FRAMES", d.frames);
            // Tests for presence, not value: a fire frame of 0 is still written.
            if (d.fireFrame)
                out.Add("FIREFRAME " + std::to_string(*d.fireFrame));
        }
        out.Add("EVENTLIST");
    }
    if (!spec.palettes.empty())
        List(out, "PALETTE", spec.palettes);
    return out.text;
}

}  // namespace datawriters
