#pragma once
// The table of AI mode handlers that object types bind to their mode slots: each
// entry's display name, the entry whose handler it runs (entries 16 and 24 run the
// handler of entry 9) and that handler. Entry 0 binds no handler; entries whose
// handler is not in the game yet carry none either.

#include <array>
#include <cstdint>

#include "game/object/object.h"
#include "game/object/objtype.h"

// A mode handler: (object row, the frame's input, turn, thrust, turret, extra). The four
// outputs are never null; the result is not used.
using AiHandler = int32_t (*)(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust,
                              int32_t* turret, int32_t* extra);

struct AiHandlerEntry {
    const char* name;
    int32_t handler;   // the entry that defines the handler run; 0 none
    AiHandler run;
};

extern const std::array<AiHandlerEntry, kAiHandlerEntries> AiHandlerTable;

// The handler of a table entry; null for entry 0, an entry outside the table, or one
// not in the game.
AiHandler AI_HandlerOfEntry(int32_t entry);
