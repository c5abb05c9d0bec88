#pragma once
// The game's side of network play: the player slots and the packed small messages.

#include <array>
#include <cstdint>
#include <span>

#include "engine/network/network.h"
#include "game/shared/netplayers.h"


constexpr size_t kNetPlayersWireSize = kNetSlots * kNetPlayerWireSize;  // 304
// Room for the packed form of a small message.
constexpr int32_t kGameNetSmallBuffer = 35200;

// The slots in their wire form (present, id, 30-byte name, little-endian).
void NetPlayers_Write(std::span<const NetPlayer, kNetSlots> players, std::span<uint8_t, kNetPlayersWireSize> out);
// The name of each slot is kept NUL-terminated whatever the bytes say.
void NetPlayers_Read(std::span<const uint8_t, kNetPlayersWireSize> in, std::span<NetPlayer, kNetSlots> players);

// Packs `size` bytes and sends them as one block to the slot; size 0 sends an empty
// message. Returns what Net_SendBlock returns (0 also when the data does not pack
// into the small-message buffer).
int32_t GameNet_SendPacked(const void* data, int32_t slot, int32_t size, int32_t type);
// Packets that could not be used, by the slot that sent them, this mission. A peer
// that sends kGameNetBadPacketLimit of them is dropped: one bad packet, or a few, are
// refused, but a peer that keeps sending them is broken or hostile.
extern std::array<int32_t, kNetSlots> NetBadPackets;
constexpr int32_t kGameNetBadPacketLimit = 3;
// Counts a refused packet from the slot and drops the peer at the limit.
void GameNet_BadPacket(int32_t slot, const char* what);

// Receives one block and unpacks it into dest (at most destSize bytes); size gets the
// unpacked length, 0 for an empty message. Returns what Net_ReceiveBlock returns; a
// packed message that does not unpack is refused (GameNet_BadPacket) and gives 1.
int32_t GameNet_ReceivePacked(void* dest, int32_t destSize, int32_t* size, int32_t* slot, int32_t* type,
                              int32_t wanted);

// Fills the slots through which the mission runs its step of play and the network's
// mission start.
void QjNet_ProvideCalls();
