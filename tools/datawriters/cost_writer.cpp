/*
 * Writes the two kinds of price list as text, one line per entry in the order given. Only the
 * master list's description is quoted, so it alone may hold blanks without shifting columns.
 */
#include "tools/datawriters/cost_writer.h"

namespace datawriters {

std::string CostMasterText(const std::vector<CostLine>& lines)
{
    std::string text = "# name type side price sell icon flic \"description\"\n";
    for (const CostLine& l : lines)
        text += l.name + " " + l.type + " " + l.side + " " + l.price + " " + l.sell + " " + l.icon + " " + l.flic +
                " \"" + l.description + "\"\n";
    return text;
}

std::string CostLevelText(const std::vector<CostOffer>& offers, bool withExtras, const std::vector<CostExtraLine>& extras)
{
    std::string text = "# what this level offers: name and free units (255: a terraform slot)\n";
    for (const CostOffer& o : offers)
        text += o.name + " " + std::to_string(o.count) + "\n";
    // The flag decides, not the list: true with no extras still writes the heading, and false
    // drops any extras passed.
    if (withExtras) {
        text += "EXTRAS\n";
        for (const CostExtraLine& e : extras)
            text += e.name + " " + std::to_string(e.available) + " " + std::to_string(e.value) + "\n";
    }
    return text;
}

}  // namespace datawriters
