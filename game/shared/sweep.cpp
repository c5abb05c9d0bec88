/*
 * Keeps the waiting sweeps as a bare count. Adding and taking return 0 even when nothing changed,
 * so only SatsQ_HasEntry tells whether one waits.
 */
#include "game/shared/sweep.h"

#include "game/shared/missionstate.h"

int32_t SatsQ_Add()
{
    if (MissionModes.SatsQueue < kSatsQueueSize)
        ++MissionModes.SatsQueue;
    return 0;
}

int32_t SatsQ_HasEntry() { return MissionModes.SatsQueue > 0 ? 1 : 0; }

int32_t SatsQ_Take()
{
    if (MissionModes.SatsQueue > 0)
        --MissionModes.SatsQueue;
    return 0;
}
