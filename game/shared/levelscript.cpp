/*
 * Holds the call table that connects the level to the computer player's script.
 */
#include "game/shared/levelscript.h"

LevelScriptCalls LevelScript;
