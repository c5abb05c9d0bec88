/*
 * Holds the mission loop's end flag and the call table for its frame step.
 */
#include "game/shared/framestep.h"

int32_t MissionEnd = 0;
FrameStepCalls FrameStep;
