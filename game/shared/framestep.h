#pragma once
// The mission loop's step of play: the mission module runs the loop, the network module
// provides the step, since in a network game every frame passes through the exchange of
// the world.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by QjNet_ProvideCalls.
struct FrameStepCalls {
    void (*frameSync)(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags) = nullptr;
    int32_t (*exchangeSetup)() = nullptr;
    void (*claimAbsentPlayers)() = nullptr;
    void (*noteFrameWorld)() = nullptr;
};
extern FrameStepCalls FrameStep;

// The mission loop's condition; cleared at mission start, set only by GameNet_FrameSync.
extern int32_t MissionEnd;

// Runs the local input and one update of the objects; in a network game exchanges
// the world and runs the leave handshake. A leave request (bit 0 of leaveFlags) ends
// a single-player mission at once and a network one through the handshake.
inline void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    Seam_Call(FrameStep.frameSync, "GameNet_FrameSync")(centreX, centreZ, zoom, leaveFlags);
}

// Mission start of a network game of two or more: the server hands every client the
// players' sides, the side table and the level. Empties the footprint log. Returns 0.
inline int32_t GameNet_ExchangeSetup()
{
    return Seam_Call(FrameStep.exchangeSetup, "GameNet_ExchangeSetup")();
}

// On the server of a network game: the objects of every absent slot die, its buildings
// are removed, and its rows pass to the server's slot.
inline void GameNet_ClaimAbsentPlayers()
{
    Seam_Call(FrameStep.claimAbsentPlayers, "GameNet_ClaimAbsentPlayers")();
}

// While a digest log is kept, notes the world at the frame's end.
inline void GameNet_NoteFrameWorld()
{
    Seam_Call(FrameStep.noteFrameWorld, "GameNet_NoteFrameWorld")();
}
