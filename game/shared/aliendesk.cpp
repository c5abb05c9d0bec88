/*
 * Storage for the desk's state; research subject texts start out hidden.
 */
#include "game/shared/aliendesk.h"

AlienCmdStateRecord AlienCmd;
int32_t InfoOff = 1;
