#pragma once
// Custom commands: every production order and menu choice of the local player written
// down as "CREATE <flag> <number>", the last one kept for the repeat key, and typed
// command lines of the debug prompt carried out the same way.

#include <array>
#include <cstdint>

#include "game/shared/commandparse.h"
#include "game/shared/customcommand.h"

// 1..6, or 255 with a warning.
int32_t Command_ParseFlag(const char* word);
// What Command_Perform answers, or 0 while the desktop is busy.
int32_t Command_Execute(const CustomCommand& command);
// 1 a unit was ordered; 0 not, or a placement mode was entered; -2 building refused;
// 255 invalid flag.
int32_t Command_Perform(const CustomCommand& command);
// Parses into a record of its own (LastCommand stays) and executes it: 0, or 255 for an
// unknown flag word.
int32_t Command_Run(const char* line);
// The record on the debug text output.
void ShowCommand(const CustomCommand& command);

// Fills the slot of the production orders' command parser.
void Modify_ProvideCalls();
