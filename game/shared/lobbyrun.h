#pragma once
// The network lobby as the main menu below it runs it.

#include <cstdint>

// The whole lobby; 1 when a game starts (the session stays open for the mission and
// the transport has it, the player table and the server), 0 when the player leaves.
int32_t Lobby_Run();
