#pragma once
// The table of AI mode handlers that object types bind to their mode slots: each
// entry's display name, the entry whose handler it runs (entries 16 and 24 run the
// handler of entry 9) and that handler. Entry 0 binds no handler; entries whose
// handler is not in the game yet carry none either.

#include <array>
#include <cstdint>

#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/aihandlers.h"

// The handler of a table entry; null for entry 0, an entry outside the table, or one
// not in the game.
AiHandler AI_HandlerOfEntry(int32_t entry);
