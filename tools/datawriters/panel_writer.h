#pragma once
// The interface's tables for tests and tools: events.txt (numbered panel events),
// stats.txt (unit properties) and power.txt (the power grid's consumers).

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

struct PanelEventLine {
    int32_t number = 0;
    std::string flic = "NULL";   // in the flic folder
    int32_t sample = -1;
    int32_t threshold = 0;
};
std::string EventsText(const std::vector<PanelEventLine>& lines);

struct StatsLine {
    std::string name;
    int32_t bars[4] = {};
    int32_t time = 0;             // production time in ticks
    int32_t icons[5] = {};
};
std::string StatsText(const std::vector<StatsLine>& lines);

struct PowerLine {
    std::string name;
    int32_t use = 0;
    int32_t range = 0;
    int32_t falloff = 0;
    int32_t fourth = 0;
    int32_t linkRange = 0;
};
std::string PowerText(const std::vector<PowerLine>& lines);

}  // namespace datawriters
