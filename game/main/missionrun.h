#pragma once
// One mission from its set-up through the frame loop to the clean-up.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A step of the set-up: it runs when it applies (always without a test).
struct MissionStep {
    const char* name;
    bool (*applies)();
    void (*run)();
};

// Runs the steps that apply, in order; each test is made just before its step.
void Mission_RunSteps(std::span<const MissionStep> steps);
// The set-up of Mission_Run and of Mission_Init, in order.
std::span<const MissionStep> Mission_SetupSteps();
std::span<const MissionStep> Mission_InitSteps();
// The names of the set-up steps that apply in the present state, Mission_Init's own
// steps nested as "Mission_Init: name". Runs nothing.
std::vector<std::string> Mission_SetupPlan();

// Plays level 1..30; the outcome is Game.MissionResult.
void Mission_Run(int32_t level);
// The level Mission_Run was given.
extern int32_t MissionLevel;
// The briefing of the launch screen was cut short by a key.
extern int32_t BriefingCut;
// The CD track of a level: 3, 4 or 5.
constexpr int32_t Mission_CdTrackOf(int32_t level) { return ((level - 1) % 3 + 3) % 3 + 3; }
// The view centre the mission starts with: the level's start point, else the map's centre.
void Mission_StartView();
// Clouds uncovered by a CLEAR_MAP level: centre and half sizes in block cells.
struct CloudRect {
    int32_t cx, cz, hw, hh;
};
CloudRect Mission_ClearMapRect(int32_t width, int32_t height, bool smallCells);
// Where a recording of Game.DemoFile is written: inside the work folder.
std::string Mission_RecordPath();
// The clean-up after the frame loop.
void Mission_CleanUp();
// The debug statistics of the mission, four lines.
std::string Mission_GameInfText();
// Writes them to GAME.INF; only in debug mode.
void Mission_WriteGameInf();
