/*
 * Defines the parser hook that Command_Parse calls through, null until filled.
 */
#include "game/shared/commandparse.h"

CommandParseCalls CommandParser;
