#pragma once
// The network lobby as the main menu below it runs it.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Lobby_ProvideCalls.
struct LobbyRunCalls {
    int32_t (*run)() = nullptr;
};
extern LobbyRunCalls LobbyRun;

// The whole lobby; 1 when a game starts (the session stays open for the mission and
// the transport has it, the player table and the server), 0 when the player leaves.
inline int32_t Lobby_Run()
{
    return Seam_Call(LobbyRun.run, "Lobby_Run")();
}
