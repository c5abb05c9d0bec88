#pragma once
// One mission from its set-up through the frame loop to the clean-up.

#include <cstdint>
#include <string>

// Plays level 1..30; the outcome is Game.MissionResult.
void Mission_Run(int32_t level);
// The CD track of a level: 3, 4 or 5.
constexpr int32_t Mission_CdTrackOf(int32_t level) { return ((level - 1) % 3 + 3) % 3 + 3; }
// The view centre the mission starts with: the level's start point, else the map's centre.
void Mission_StartView();
// Where a recording of Game.DemoFile is written: inside the work folder.
std::string Mission_RecordPath();
// The debug statistics of the mission, four lines.
std::string Mission_GameInfText();
// Writes them to GAME.INF; only in debug mode.
void Mission_WriteGameInf();
