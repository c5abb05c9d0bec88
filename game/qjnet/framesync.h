#pragma once
// One step of play for the mission frame.

#include <cstdint>

// The mission loop's condition; cleared at mission start, set only by GameNet_FrameSync.
extern int32_t MissionEnd;

// Runs the local input and one update of the objects; a leave request (bit 0 of
// leaveFlags) ends the mission.
void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags);
