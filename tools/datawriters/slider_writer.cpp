/*
 * Writes three counts and then one unbroken run of names, so the counts alone tell where a band
 * ends.
 */
#include "tools/datawriters/slider_writer.h"

namespace datawriters {

std::string SliderText(const std::vector<std::string>& artillery, const std::vector<std::string>& mobile,
                       const std::vector<std::string>& buildings)
{
    std::string text = "# the build slider: band counts, then the items in band order\n";
    text += "ARTILLERY " + std::to_string(artillery.size()) + "\n";
    text += "MOBILE " + std::to_string(mobile.size()) + "\n";
    text += "BUILDINGS " + std::to_string(buildings.size()) + "\n";
    // This order must match the count lines: with counts 2, 1 and 3, the third name is the mobile
    // one.
    for (const auto* band : {&artillery, &mobile, &buildings})
        for (const std::string& name : *band)
            text += name + "\n";
    return text;
}

}  // namespace datawriters
