/*
 * Writes each block as a quoted heading and a braced body with the name and one requirement a
 * line.
 */
#include "tools/datawriters/prereq_writer.h"

namespace datawriters {

std::string PrereqText(const std::vector<PrereqBlock>& blocks)
{
    std::string text = "# What must be owned before a thing may be bought in a network game.\n";
    for (const PrereqBlock& b : blocks) {
        // A trigger is a bare word without braces; its other fields are ignored.
        if (b.keyword == "TRIGGER") {
            text += "TRIGGER\n";
            continue;
        }
        text += b.keyword + " \"" + b.displayName + "\"\n{\nNAME\n" + b.name + "\nREQUIRES\n";
        for (const std::string& r : b.needs)
            text += r + "\n";
        text += "}\n";
    }
    return text;
}

}  // namespace datawriters
