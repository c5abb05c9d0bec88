#pragma once
// Small helpers the rules share over rooms, lists of players and ballots.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/membership.h"

namespace platform::net::rooms {

// How far a peer's numbers may lie past this machine's own: rooms ahead of its room, join
// orders above the latest in its room, ballot rounds above the highest it knows. An honest
// peer never comes near them; nothing a peer says moves a counter to where it could wrap.
constexpr uint32_t kRoomWindow = 64;
constexpr uint32_t kOrderWindow = 1024;
constexpr uint32_t kRoundWindow = 1024;
constexpr uint32_t kTopRound = 0x7fffffff;
constexpr uint32_t kTopEpoch = 0x7fffffff;
constexpr uint32_t kTopOrder = 0x7fffffff;

// Tenths of a silence limit a host waits at most, after taking a player for silent, for the
// others to say they are alive before it proposes the room without it.
constexpr int64_t kSilenceSettles = 10;

constexpr uint64_t Ballot(uint32_t round, uint32_t order)
{
    return (static_cast<uint64_t>(round) << 32) | order;
}

constexpr uint32_t RoundOf(uint64_t ballot)
{
    return static_cast<uint32_t>(ballot >> 32);
}

inline bool Lists(std::span<const RoomMember> room, PlayerId id)
{
    return std::any_of(room.begin(), room.end(), [id](const RoomMember& m) { return m.id == id; });
}

inline bool Has(std::span<const PlayerId> ids, PlayerId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

inline void AddOnce(std::vector<PlayerId>& ids, PlayerId id)
{
    if (!Has(ids, id))
        ids.push_back(id);
}

inline void SortRoom(std::vector<RoomMember>& room)
{
    std::sort(room.begin(), room.end(), [](const RoomMember& a, const RoomMember& b) { return a.order < b.order; });
}

}  // namespace platform::net::rooms
