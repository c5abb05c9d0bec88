#pragma once
// The campaign clock, below the research screen, runs its day of research.

#include "game/shared/seam.h"

// Filled by AlienRes_ProvideCalls.
struct ResearchDayCalls {
    void (*dayTick)() = nullptr;
};
extern ResearchDayCalls ResearchDay;

// One campaign day of the alien campaign: the running research counts down and ends.
inline void AlienRes_DayTick()
{
    Seam_Call(ResearchDay.dayTick, "AlienRes_DayTick")();
}
