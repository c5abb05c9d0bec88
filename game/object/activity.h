#pragma once
// Animation sets: per kind of unit, frame sprites by direction and activity with their
// counts, switch frames, fire frames and plot modes, shadows per activity and the
// kind's palettes, described by the kind's activity.txt and loaded once per level by
// its procedure. The loader also keeps the loading screen alive.

#include <array>
#include <cstdint>

constexpr int32_t kActivities = 16;
constexpr int32_t kActivityDirections = 16;
constexpr int32_t kActivityFrames = 40;      // frames or shadows per list
constexpr int32_t kActivityPalettes = 20;
constexpr int32_t kActivitySpares = 16;

constexpr uint32_t kPlotPlain = 2;
constexpr uint32_t kPlotMirrored = 0x40000002u;   // plot mode 2 with the mirror bit

template <class T>
using ActivityGrid = std::array<std::array<T, kActivities>, kActivityDirections>;   // [direction][activity]

struct ActivitySet {
    std::array<std::array<int32_t, kActivityFrames>, kActivities> shadows{};
    std::array<uint8_t, kActivities> shadowCount{};
    ActivityGrid<std::array<int32_t, kActivityFrames>> frames{};
    ActivityGrid<uint8_t> frameCount{};
    ActivityGrid<uint8_t> fireFrame{};
    ActivityGrid<uint8_t> directionValue{};
    ActivityGrid<uint32_t> plotMode{};
    ActivityGrid<uint8_t> switchFrame{};   // where a pending activity takes over
    int32_t paletteCount = 0;
    std::array<int32_t, kActivityPalettes> palettes{};
    std::array<int32_t, kActivitySpares> spare{};   // the kind's own extra sprites
};

// The mission's loading screen while a level loads: the flic it plays and the portal
// it shows; -1 when none is open.
struct LoadingScreenRecord {
    int32_t flic = -1;
    int32_t portal = -1;
};
extern LoadingScreenRecord LoadingScreen;
// Key lines read by every load since the mission set it back to 0.
extern int32_t ActivityLoadCounter;

// Reads "<folder>\activity.txt" into set and points the type's set at it: 1, or 0
// (nothing changed) when the file cannot be opened. Counts beyond the set's room are
// cut to it; lines for activities or directions past 15 are ignored.
int32_t Activity_Load(int32_t type, const char* folder, ActivitySet& set);
// The human desktop's loading bar for the load counter, into the current portal.
void Activity_DrawLoadingBar(int32_t counter);
// Advances the loading flic and shows the loading portal.
void Activity_LoadingStep();
