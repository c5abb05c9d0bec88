#pragma once
// Production orders write themselves down as the last command through the custom
// commands' parser.

#include <cstdint>

#include "game/shared/customcommand.h"

// 0, or -1 when the flag word is unknown (param then keeps its value). An unknown code
// word is warned about and leaves the code as it was.
int32_t Command_Parse(CustomCommand& command, const char* line);
