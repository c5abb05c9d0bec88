#pragma once
// The table of AI mode handlers that object types bind to their mode slots: each
// entry's display name and the entry whose handler it runs (entries 16 and 24 run the
// handler of entry 9). Entry 0 binds no handler. The debug pages print the names; the
// AI module holds the handlers themselves (AI_HandlerOfEntry).

#include <array>
#include <cstdint>

constexpr int32_t kAiHandlerEntries = 44;      // entry 0 binds nothing

struct ObjectInputRecord;

// A mode handler: (object row, the frame's input, turn, thrust, turret, extra). The four
// outputs are never null; the result is not used.
using AiHandler = int32_t (*)(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                              int32_t* turret, int32_t* extra);

struct AiHandlerEntry {
    const char* name;
    int32_t handler;   // the entry that defines the handler run; 0 none
};

extern const std::array<AiHandlerEntry, kAiHandlerEntries> AiHandlerTable;
