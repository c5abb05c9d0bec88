#pragma once
// The unit properties of stats.txt: four bars scaled against the largest value of
// their column, a production time in ticks and five icon flags per name.

#include <array>
#include <cstdint>

#include "game/shared/panelpost.h"

constexpr int32_t kStatsEntries = 70;

struct StatsEntry {
    char Name[80] = {};
    std::array<int32_t, 4> Bars{};    // 0..100
    int32_t Value = 0;                // the fifth number: production time in ticks
    std::array<uint8_t, 5> Icons{};
};

extern std::array<StatsEntry, kStatsEntries> StatsTable;
extern int32_t StatsCount;

// Reads the properties file; a missing one is fatal. At most 70 lines are kept.
void Panel_LoadStats(const char* path);
// Entry of exactly that name, or -1.
int32_t Panel_FindStats(const char* name);

// Fills the slot of the unit property look-up.
void Properties_ProvideCalls();
