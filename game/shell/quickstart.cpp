/*
 * Defines the one quick-start record, which begins with nothing requested.
 */
#include "game/shell/quickstart.h"

QuickStartRecord QuickStart;
