// A message for every player reaches one this machine has no link with through the
// host, which passes it on under the id of the connection it came by: no one can pass
// for another that way, and a member takes such a message from its host alone.

#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"

namespace platform::net {

// False when one of those players cannot be reached so (this machine hosts, or has no
// link with the host either).
bool TcpSession::RelayToUnlinked(std::span<const uint8_t> data)
{
    const Peer* host = Hosting() ? nullptr : FindPeer(HostId());
    const bool viaHost = host && host->conn && !host->conn->link.Closed() && Counted(*host->conn);
    bool everyone = true;
    for (const RoomMember& m : Room()) {
        const Peer* p = FindPeer(m.id);
        // One whose link the host lost is on its way out of the room: no one waits for it.
        if (m.id == localId_ || (Hosting() && rules_.Lost(m.id)) ||
            (p && p->conn && !p->conn->link.Closed() && Counted(*p->conn)))
            continue;
        if (viaHost)
            Queue(*host->conn, frames::Relay{m.id, data}.Encode());
        else
            everyone = false;
    }
    return everyone;
}

// Only the host passes messages on; one for a player that has gone meanwhile is lost
// with it. Until it has gone out it is paid from the sender's budget (spent, the sender
// is not read), never counted against the player it goes to: a sender cannot have
// another player dropped this way. False when it goes nowhere.
bool TcpSession::ForwardRelay(const Conn& c, const frames::Relay& relay)
{
    const Peer* p = FindPeer(relay.to);
    // Not to a newcomer before its welcome, which must come first on its link.
    if (!Hosting() || !p || relay.to == c.player || !rules_.InRoom(relay.to) || !p->conn || p->conn->link.Closed() ||
        !Counted(*p->conn))
        return false;
    p->conn->link.QueuePassed(frames::Relayed{c.player, relay.message}.Encode(), c.player, budget_, NowMillis());
    return true;
}

// Taken from this machine's host alone, and from a player in this room; paid from the
// sender's budget here, not the host's: past it, the word is lost, and costs the host
// nothing (true). False for a word out of place, which the link's sender pays.
bool TcpSession::TakeRelayed(const Conn& c, const frames::Relayed& relayed)
{
    if (c.player != HostId() || relayed.from == localId_ || !rules_.InRoom(relayed.from))
        return false;
    if (budget_.Room(relayed.from))
        Push(relayed.from, relayed.message);
    return true;
}

}  // namespace platform::net
