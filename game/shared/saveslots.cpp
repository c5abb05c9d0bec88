/*
 * Defines the slot of the three save screen calls, null until filled.
 */
#include "game/shared/saveslots.h"

SaveSlotCalls SaveSlotScreens;
