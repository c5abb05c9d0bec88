/*
 * Defines the computer side's shared player number, 0 until first assigned.
 */
#include "game/shared/computerplayer.h"

int32_t ComputerPlayer = 0;
