#pragma once
// The group centre of the local player's move order; a new level and a new selection
// clear it.

#include <cstdint>

struct GroupCentreRecord {
    int32_t Count = 0;                 // land units counted; 0: no group offsets
    int32_t CentreX = 0, CentreZ = 0;
    int32_t ExtentX = 32, ExtentZ = 32;
};
extern GroupCentreRecord GroupCentre;
