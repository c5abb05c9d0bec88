#pragma once
// The human build slider of single missions: a row of the level's purchasable items
// read from slider.txt in the work folder, in three bands (artillery, mobile units,
// buildings), and the four side windows of the alien desktop.

#include <array>
#include <cstdint>

#include "game/shared/sidewindows.h"

constexpr int32_t kSliderEntries = 40;

struct SliderEntryRecord {
    int32_t position = 0;     // x on the strip
    char item[80] = {};       // cost-table name
    int32_t buildings = 0;    // in the buildings band
};
extern std::array<SliderEntryRecord, kSliderEntries> SliderEntry;
extern int32_t SliderLast;    // last index; 0 for an empty slider as well

// Reads slider.txt; a missing file or more than 40 entries is fatal.
void Slider_Load();
// The first entry of 0..SliderLast nearest to x; 0 when none is nearer than 32768.
int32_t Slider_NearestEntry(int32_t x);

// Every side window empty and resting.
void Panel_ResetWindows();
