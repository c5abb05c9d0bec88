#pragma once
// Custom commands: every production order and menu choice of the local player written
// down as "CREATE <flag> <number>", the last one kept for the repeat key, and typed
// command lines of the debug prompt carried out the same way.

#include <array>
#include <cstdint>

enum CommandCode : uint8_t { NO_COMMAND = 0, CREATE = 1 };
enum CommandFlag : uint8_t {
    BARRACK_UNIT = 1,
    FACTORY_UNIT = 2,
    AGEN_UNIT = 3,
    AIR_UNIT = 4,
    BUILDING_UNIT = 5,
    STATIC_UNIT = 6,
    COMMAND_FLAG_INVALID = 255,
};

struct CustomCommand {
    uint8_t code = NO_COMMAND;
    uint8_t flags = 0;
    std::array<int32_t, 4> param{};   // param[0]: unit number, building type or cost entry
};

// Kept from mission to mission.
extern CustomCommand LastCommand;

// 0, or -1 when the flag word is unknown (param then keeps its value). An unknown code
// word is warned about and leaves the code as it was.
int32_t Command_Parse(CustomCommand& command, const char* line);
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
