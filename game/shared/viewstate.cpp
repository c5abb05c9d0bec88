/*
 * Holds the shared view record and the frame's follow and scroll state.
 */
#include "game/shared/viewstate.h"

ViewStateRecord ViewState;

int32_t TrackKey = -1;
int32_t TrackLastX = 0, TrackLastZ = 0;
int32_t FollowedKey = -1;
int32_t Following = 0;
int32_t ManualControlOn = 0;
int32_t EdgeDX = 0, EdgeDZ = 0;
