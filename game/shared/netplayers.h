#pragma once
// The network game's player slots that the simulation reads.

#include <array>
#include <cstdint>

#include "engine/network/network.h"

// The 8 player slots, filled by the lobby with the local player in slot 0.
extern std::array<NetPlayer, kNetSlots> NetPlayers;

// While a digest log is kept, the worlds of this frame's exchange as digests of the
// world packet: what the server sent each client and took back from it, what a client
// took from its server (the tables as they stood once read).
struct GameNetWorldNotes {
    bool keep = false;
    std::array<uint64_t, kNetSlots> sent{};
    std::array<uint8_t, kNetSlots> sentTo{};
    std::array<uint64_t, kNetSlots> back{};
    std::array<uint8_t, kNetSlots> backFrom{};
    uint64_t taken = 0;
    uint8_t took = 0;
    uint64_t world = 0;   // at the frame's end
    uint8_t worldNoted = 0;
};
extern GameNetWorldNotes NetWorldNotes;
