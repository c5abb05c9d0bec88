#pragma once
// The campaign clock, below the research screen, runs its day of research.

// One campaign day of the alien campaign: the running research counts down and ends.
void AlienRes_DayTick();
