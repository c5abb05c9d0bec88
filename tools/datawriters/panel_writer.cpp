/*
 * Builds three text tables, each with a comment line naming the columns and then one line per
 * entry. Fields are parted by single spaces and names are not quoted, so a space inside a name
 * would shift the columns after it.
 */
#include "tools/datawriters/panel_writer.h"

#include "tools/datawriters/textlines.h"

namespace datawriters {

std::string EventsText(const std::vector<PanelEventLine>& lines)
{
    TextLines out;
    out.Add("# number flic sample threshold");
    for (const PanelEventLine& l : lines)
        out.Add(std::to_string(l.number) + " " + l.flic + " " + std::to_string(l.sample) + " " +
                std::to_string(l.threshold));
    return out.text;
}

std::string StatsText(const std::vector<StatsLine>& lines)
{
    TextLines out;
    out.Add("# name speed health ammo fuel time icons");
    for (const StatsLine& l : lines) {
        std::string line = l.name;
        // Ten numbers follow the name in a fixed order: four bars, the time, five icons.
        for (int32_t v : l.bars)
            line += " " + std::to_string(v);
        line += " " + std::to_string(l.time);
        for (int32_t v : l.icons)
            line += " " + std::to_string(v);
        out.Add(line);
    }
    return out.text;
}

std::string PowerText(const std::vector<PowerLine>& lines)
{
    TextLines out;
    out.Add("# name use range falloff spare link-range");
    // The column headed spare takes fourth, written even when 0 so that linkRange stays last.
    for (const PowerLine& l : lines)
        out.Add(l.name + " " + std::to_string(l.use) + " " + std::to_string(l.range) + " " + std::to_string(l.falloff) +
                " " + std::to_string(l.fourth) + " " + std::to_string(l.linkRange));
    return out.text;
}

}  // namespace datawriters
