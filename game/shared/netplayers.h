#pragma once
// The network game's player slots that the simulation reads.

#include <array>

#include "engine/network/network.h"

// The 8 player slots, filled by the lobby with the local player in slot 0.
extern std::array<NetPlayer, kNetSlots> NetPlayers;
