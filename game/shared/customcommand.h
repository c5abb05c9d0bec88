#pragma once
// A custom command: a production order or menu choice written down as
// "CREATE <flag> <number>"; the last one is kept for the repeat key.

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
