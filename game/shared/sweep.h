#pragma once
// The laser satellite's sweep across the map on the human side, its queue of waiting
// sweeps and the campaign mission's time limit that starts one.

#include <cstdint>

constexpr int32_t kSatsQueueSize = 10;

// One more waiting sweep, up to ten; returns 0.
int32_t SatsQ_Add();
int32_t SatsQ_HasEntry();
// One waiting sweep fewer; returns 0.
int32_t SatsQ_Take();
// A sweep at zoom 2 on the frame whose number is Game.TimeLimit (-1 never).
void Mission_CheckTimeLimit();
// On the human side with no sweep running, the next waiting one starts.
void Sweep_StartFromQueue();
// Q and Z steer a running sweep on the human side.
void Sweep_Steer();
// Draws the satellite and its beam (at zoom 2 on the human side) and moves it east;
// past the map's east edge the sweep ends.
void Sweep_DrawAndMove();
