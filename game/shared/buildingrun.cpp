/*
 * Defines the call table behind the header's inline building functions, null until filled.
 */
#include "game/shared/buildingrun.h"

BuildingRunCalls BuildingRun;
