#pragma once
// One step of play for the mission frame and, in a network game, the exchange of the
// world between the server and the clients, the leave handshake with host migration,
// and the mission-start exchange of sides and level.

#include <array>
#include <cstdint>

#include "game/qjnet/world.h"

// The mission loop's condition; cleared at mission start, set only by GameNet_FrameSync.
extern int32_t MissionEnd;

// The leave state of the running network mission.
struct GameNetNodeState {
    std::array<uint8_t, kNetSlots> nodeFlags{};   // leave flags gathered this frame
    QuitTableRecord quit{};                       // as last computed (server) or received
    uint8_t someoneLeaving = 0;                   // the server's block 1
    uint8_t ownLeave = 0;                         // a client's block 307
};
extern GameNetNodeState NetNodes;

// The digest of the world the tables hold, as a world packet.
uint64_t GameNet_WorldDigest();
// While a digest log is kept, notes the world at the frame's end.
void GameNet_NoteFrameWorld();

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

// Clears MissionEnd, the leave state and the count of refused packets; the
// new-server byte keeps its value.
void GameNet_ResetNodes();

// Drops this machine's own records from the footprint log (keeping the order of the
// rest) and replays the others on the occupancy grid.
void GameNet_ApplyFootprintEvents();
