// The interface's tables: the numbered panel events (each with its flic), the
// unit properties with their production times, and the power grid's consumers.
#include <cstdio>

#include "tools/datawriters/panel_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kPanelLibrary = "QJ_DATA.WAD";

}  // namespace

void AddPanelTables(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kPanelLibrary);
    std::vector<datawriters::PanelEventLine> events;
    for (int32_t n = 0; n < kEventFlicCount; ++n) {
        char flic[32];
        std::snprintf(flic, sizeof flic, "event%02d.flc", n);
        events.push_back({n, flic, -1, 0});
    }
    const std::string eventsText = datawriters::EventsText(events);
    wad.AddFile("EVENTS.TXT", std::vector<uint8_t>(eventsText.begin(), eventsText.end()));

    // speed, health, ammunition, fuel bars; production time in ticks; five icon flags
    const std::vector<datawriters::StatsLine> stats = {
        {"HumanGrenade", {4, 60, 20, 0}, 150, {1, 0, 0, 0, 0}},   {"HumanBazooka", {4, 60, 20, 0}, 180, {1, 0, 0, 0, 0}},
        {"HumanMortar", {3, 60, 20, 0}, 200, {1, 0, 0, 0, 0}},    {"HumanTrooper", {5, 60, 40, 0}, 120, {1, 0, 0, 0, 0}},
        {"HumanFThrower", {4, 60, 30, 0}, 180, {1, 0, 0, 0, 0}},  {"HumanPurify", {4, 50, 20, 0}, 200, {1, 0, 0, 0, 0}},
        {"HumanBuilder", {4, 50, 0, 0}, 160, {0, 1, 0, 0, 0}},    {"HumanSpy", {6, 40, 0, 0}, 240, {0, 0, 1, 0, 0}},
        {"HumanTank", {6, 100, 60, 80}, 300, {0, 0, 0, 1, 0}},    {"HumanFTank", {6, 100, 60, 80}, 320, {0, 0, 0, 1, 0}},
        {"HumanCannonTank", {5, 100, 80, 80}, 360, {0, 0, 0, 1, 0}}, {"HumanJeep", {9, 70, 40, 60}, 240, {0, 0, 0, 1, 0}},
        {"HumanBike", {10, 50, 30, 50}, 200, {0, 0, 0, 1, 0}},
        {"HumanHeli", {12, 60, 20, 100}, 400, {0, 1, 0, 1, 1}},   {"HumanHarrier", {16, 60, 80, 100}, 450, {1, 0, 0, 1, 1}},
    };
    const std::string statsText = datawriters::StatsText(stats);
    wad.AddFile("STATS.TXT", std::vector<uint8_t>(statsText.begin(), statsText.end()));

    // A building gets full power within 8 cells of its plant, so the computer's script
    // places its buildings round its own base.
    const std::string powerText = datawriters::PowerText({
        {"Barracks", 40, 8, 10, 0, 8},
        {"Factory", 50, 8, 10, 0, 8},
        {"AGen", 40, 8, 10, 0, 8},
        {"HeliPad", 10, 8, 10, 0, 8},
        {"Launcher", 30, 8, 10, 0, 8},
        {"HumanGunTower", 5, 8, 10, 0, 6},
        {"HumanSAM", 5, 8, 10, 0, 6},
        {"HumanBunker", 5, 8, 10, 0, 6},
    });
    wad.AddFile("POWER.TXT", std::vector<uint8_t>(powerText.begin(), powerText.end()));
}

}  // namespace gendata
