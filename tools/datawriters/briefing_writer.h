#pragma once
// The front end's text files for tests and tools: score.txt (points per object type of
// each side) and the mission text files (each side's briefing texts by mission).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datawriters {

struct ScorePoints {
    std::string type;
    int32_t points = 0;
};
// "HUMAN" and its lines, then "ALIEN" and its lines; every line ends with a line break.
std::string ScoreFileText(const std::vector<ScorePoints>& human, const std::vector<ScorePoints>& alien);

struct MissionTextEntry {
    int32_t mission = 0;                 // written as LEVEL%02d
    std::vector<std::string> lines;
};
// A side's section: its header word ("HUMAN", "BIONIC" or "ALIEN") and the missions'
// texts, each closed by the end word ("END", or "ENDE" in German files).
struct MissionTextSection {
    std::string header;
    std::vector<MissionTextEntry> missions;
};
std::string MissionTextFile(const std::vector<MissionTextSection>& sections, const std::string& endWord = "END");

}  // namespace datawriters
