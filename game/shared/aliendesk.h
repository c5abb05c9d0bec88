#pragma once
// The alien command desk's state between the missions of an alien campaign, kept by the
// desk; the research screen and the main menu below the desk read and reset parts of it.

#include <array>
#include <cstdint>

constexpr int32_t kAlienHandFrames = 14;

struct AlienMapPoint {
    int32_t x = 600, y = 300;   // world-map pixels; (600, 300) is off the map
};

// The desk's state; the survey area and the markers outlive a visit.
// Why the desk starts no mission.
enum : int32_t { ALIEN_REFUSAL_NO_SILICON = 0, ALIEN_REFUSAL_NO_AREA = 1 };

struct AlienCmdStateRecord {
    // Globe.
    int32_t rotation = 0;        // map column at the globe's left edge, 0..599
    int32_t spunTo = 150;        // longitude last spun to
    int32_t spinStep = 0;        // -5, 0 or +5 columns a frame
    int32_t spinFrames = 0;
    int32_t centre = 150;        // (rotation + 150) mod 600
    int32_t dragging = 0, dragPrevious = 0;
    int32_t grabX = 0, grabY = 0;
    int32_t pickRequest = 0;
    int32_t surveyArea = 0;      // 0..29
    AlienMapPoint attackMarker, surveyMarker;
    int32_t areaPicked = 0;
    int32_t reflectLevel = 210;
    int32_t pointerSet = 0;      // 0 the "apse" set, 1 the "apmo" set
    int32_t pointerFrame = 0;
    // Desk.
    std::array<int32_t, kAlienHandFrames> handOriginX{}, handOriginY{};
    int32_t fireX = 0, fireY = 0;
    int32_t phase1 = 0, phase2 = 0;
    int32_t dx = 0, dy = 0;      // the hand's wobble
    int32_t animFrame = 0;       // 0..4
    int32_t quitBoxOpen = 0;
    int32_t paused = 0;
    int32_t refusalFrames = 0;   // frames left of the lines saying why no mission starts
    int32_t refusal = 0;         // which: ALIEN_REFUSAL_NO_SILICON or ALIEN_REFUSAL_NO_AREA
    char areaText[64] = {};
};
extern AlienCmdStateRecord AlienCmd;

// The research screen's info switch: 1 hides its subject texts.
extern int32_t InfoOff;
