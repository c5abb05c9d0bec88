#pragma once
// The mission loop's step of play: the mission module runs the loop, the network module
// provides the step, since in a network game every frame passes through the exchange of
// the world.

#include <cstdint>

// The mission loop's condition; cleared at mission start, set only by GameNet_FrameSync.
extern int32_t MissionEnd;

// Runs the local input and one update of the objects; in a network game exchanges
// the world and runs the leave handshake. A leave request (bit 0 of leaveFlags) ends
// a single-player mission at once and a network one through the handshake.
void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags);

// Mission start of a network game of two or more: the server hands every client the
// players' sides, the side table and the level. Empties the footprint log. Returns 0.
int32_t GameNet_ExchangeSetup();

// On the server of a network game: the objects of every absent slot die and its rows
// pass to the server's slot.
void GameNet_ClaimAbsentPlayers();

// While a digest log is kept, notes the world at the frame's end.
void GameNet_NoteFrameWorld();
