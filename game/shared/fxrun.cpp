/*
 * Holds the call table through which the object module drives the effects.
 */
#include "game/shared/fxrun.h"

FxRunCalls FxRun;
