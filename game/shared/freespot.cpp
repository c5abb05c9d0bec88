/*
 * Holds the call table behind the free-spot search, empty until provided.
 */
#include "game/shared/freespot.h"

FreeSpotCalls FreeSpot;
