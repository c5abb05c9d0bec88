/*
 * Defines the player slots and digest notes, all zeroed at start.
 */
#include "game/shared/netplayers.h"

std::array<NetPlayer, kNetSlots> NetPlayers{};
GameNetWorldNotes NetWorldNotes{};
