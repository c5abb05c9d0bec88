#pragma once
// The table of AI mode handlers that object types bind to their mode slots: each
// entry's display name and the entry whose handler it runs (entries 16 and 24 run the
// handler of entry 9). Entry 0 binds no handler.

#include <array>
#include <cstdint>

#include "game/object/objtype.h"

struct AiHandlerEntry {
    const char* name;
    int32_t handler;   // the entry that defines the handler run; 0 none
};

extern const std::array<AiHandlerEntry, kAiHandlerEntries> AiHandlerTable;
