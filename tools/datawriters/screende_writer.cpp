/*
 * Writes the human section and then the alien one through one helper, so an empty list still gives
 * its #ifdef and #endif pair.
 */
#include "tools/datawriters/screende_writer.h"

#include <cstdio>

namespace datawriters {

namespace {

void Section(std::string& out, const char* side, std::span<const PanelPlace> places)
{
    out += "#ifdef ";
    out += side;
    out += "\n";
    // Three 11-character numbers make a line of 42 characters plus the null, so no line is cut.
    char line[64];
    for (const PanelPlace& p : places) {
        std::snprintf(line, sizeof line, "PANEL %d %d %d\n", p.panel, p.x, p.y);
        out += line;
    }
    out += "#endif\n";
}

}  // namespace

std::string ScreendeText(std::span<const PanelPlace> human, std::span<const PanelPlace> alien)
{
    std::string out = "# information panel positions on the desktop\n";
    Section(out, "HUMAN", human);
    Section(out, "ALIEN", alien);
    return out;
}

}  // namespace datawriters
