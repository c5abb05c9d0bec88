/*
 * Builds two line-based text files by appending to a string in the caller's order, without sorting
 * or checking the entries.
 */
#include "tools/datawriters/briefing_writer.h"

#include <cstdio>

namespace datawriters {

std::string ScoreFileText(const std::vector<ScorePoints>& human, const std::vector<ScorePoints>& alien)
{
    std::string out;
    // The pairs hold pointers, so the rows are not copied; a side without rows still gets its
    // header.
    for (const auto& [header, rows] : {std::pair{"HUMAN", &human}, std::pair{"ALIEN", &alien}}) {
        out += header;
        out += '\n';
        for (const ScorePoints& p : *rows)
            out += p.type + " " + std::to_string(p.points) + "\n";
    }
    return out;
}

std::string MissionTextFile(const std::vector<MissionTextSection>& sections, const std::string& endWord)
{
    std::string out;
    for (const MissionTextSection& s : sections) {
        out += s.header + "\n";
        for (const MissionTextEntry& m : s.missions) {
            char key[16];
            // Pads to two digits and widens when needed: 7 gives LEVEL07, 123 gives LEVEL123.
            std::snprintf(key, sizeof key, "LEVEL%02d", m.mission);
            out += std::string(key) + "\n";
            for (const std::string& line : m.lines)
                out += line + "\n";
            out += endWord + "\n";
        }
    }
    return out;
}

}  // namespace datawriters
