#pragma once
// One step of play for the mission frame and, in a network game, the exchange of the
// world between the server and the clients, the leave handshake with host migration,
// and the mission-start exchange of sides and level.

#include <array>
#include <cstdint>

#include "game/qjnet/world.h"
#include "game/shared/framestep.h"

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

// Clears MissionEnd, the leave state and the count of refused packets; the
// new-server byte keeps its value.
void GameNet_ResetNodes();

// Drops this machine's own records from the footprint log (keeping the order of the
// rest) and replays the others on the occupancy grid.
void GameNet_ApplyFootprintEvents();

// Fills the slots of the setup's steps (the mission-start exchange, the absent players).
void GameNet_ProvideSetupCalls();
