/*
 * Holds the entry call that the program's start reaches the game flow through.
 */
#include "game/shared/gameflow.h"

GameFlowEntryCalls GameFlowEntry;
