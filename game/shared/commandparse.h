#pragma once
// Production orders write themselves down as the last command through the custom
// commands' parser.

#include <cstdint>

#include "game/shared/customcommand.h"
#include "game/shared/seam.h"

// Filled by Modify_ProvideCalls.
struct CommandParseCalls {
    int32_t (*parse)(CustomCommand& command, const char* line) = nullptr;
};
extern CommandParseCalls CommandParser;

// 0, or -1 when the flag word is unknown (param then keeps its value). An unknown code
// word is warned about and leaves the code as it was.
inline int32_t Command_Parse(CustomCommand& command, const char* line)
{
    return Seam_Call(CommandParser.parse, "Command_Parse")(command, line);
}
