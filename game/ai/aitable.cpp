/*
 * Turns an AI table entry number into the function that runs that mode. The position in the array
 * is the entry number, so AI_Harrier answers to 14 and AI_Helicopter to 17; inserting a line in
 * the middle would shift every later mode.
 */
#include "game/ai/aitable.h"

#include "game/ai/air.h"
#include "game/ai/alien.h"
#include "game/ai/guns.h"
#include "game/ai/handlers.h"
#include "game/ai/human.h"

namespace {

// The handler each table entry runs, by entry.
const std::array<AiHandler, kAiHandlerEntries> kHandlerRuns = {{
    nullptr,
    AI_MouseControlled,
    AI_KeyControlled,
    AI_MouseControlled16,
    AI_KeyControlled16,
    AI_Guard,
    AI_WalkAround,
    AI_Aircraft,
    AI_MenControlled,
    AI_TankControl,
    AI_MenHunt,
    AI_MenRampage,
    AI_TankRampage,
    AI_TankHunt,
    AI_Harrier,
    AI_GlidderRaider,
    AI_TankControl,
    AI_Helicopter,
    AI_FlameThrowerControlled,
    AI_TankControl2,
    AI_SpyControlled,
    AI_BuilderControlled,
    AI_BuilderSearch,
    AI_DontKnow,
    AI_TankControl,
    AI_MineLayer,
    AI_AlienGlidder,
    AI_MenGuard,
    AI_TankGuard,
    AI_MenEscort,
    AI_MenSeek,
    AI_TankEscort,
    AI_TankSeek,
    AI_PatrolGuardHelp,
    AI_GlidderControl,
    AI_GlidderRampage,
    AI_Gold,
    AI_Crystal,
    AI_BikeControl,
    AI_PurifierControl,
    AI_PurifierEscort,
    AI_PulserRampage,
    AI_HeliHunt,
    AI_GlidderHunt,
}};

}  // namespace

AiHandler AI_HandlerOfEntry(int32_t entry)
{
    // The range is checked before the cast, since a negative entry would become a huge index.
    // Callers must expect null.
    if (entry <= 0 || entry >= kAiHandlerEntries)
        return nullptr;
    return kHandlerRuns[static_cast<size_t>(entry)];
}
