// The glue between the session and its rules (membership.h): every word the session
// says to them, what it reads of them, and the carrying out of what they decide. Who is
// in the room is the rules' alone; what the session keeps of a player (its name,
// address, token and link) goes when the rules no longer list it.

#include <algorithm>

#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"
#include "platform/net/wire.h"

namespace platform::net {

// The players in the room, as the rules have it; none once the session is closed.
std::span<const Membership::Member> TcpSession::Room() const
{
    if (!open_)
        return {};
    return rules_.Members();
}

void TcpSession::Created()
{
    rules_.SetMaxPlayers(static_cast<size_t>(info_.maxPlayers));
    rules_.Create(localId_, NowMillis());
}

void TcpSession::Welcomed(const frames::Welcome& welcome)
{
    std::vector<Membership::Member> rows;
    for (const frames::Welcome::Member& m : welcome.members)
        rows.push_back({m.id, m.order, false, 0});
    rules_.SetMaxPlayers(welcome.maxPlayers);
    rules_.Welcome(welcome.id, welcome.order, welcome.members.front().id, rows, NowMillis());
}

// The host takes a newcomer: its join order.
uint32_t TcpSession::Admitted(PlayerId id)
{
    return rules_.Admit(id, NowMillis());
}

void TcpSession::LinkedUp(PlayerId id)
{
    rules_.Linked(id);
}

// Each pass, before anything is read: true when this machine stood still long enough
// for the others to take it for silent.
bool TcpSession::Passed(int64_t now)
{
    return rules_.Pass(now);
}

// The connection is over, and with it this machine's link to its player: the rules say
// what that means. A player fallen silent may be told before its link closes.
void TcpSession::Lost(Conn& c, Loss how, bool goodbye)
{
    if (c.link.Closed())
        return;
    if (c.toHost && !open_)
        joinResult_ = Result::NotFound;
    const PlayerId id = c.player;
    const Peer* p = id != 0 ? FindPeer(id) : nullptr;
    if (!p || p->conn != &c || out_) {
        c.link.Close();
        return;
    }
    if (how != Loss::Silent)
        c.link.Close();
    if (goodbye)
        rules_.Goodbye(id, NowMillis());
    else
        rules_.LinkLost(id, how, NowMillis());
    Apply();
    if (c.player == id)
        c.link.Close();
}

// This machine gives these players up as fallen silent (their game no longer takes part).
void TcpSession::GiveUp(const std::vector<PlayerId>& ids)
{
    for (PlayerId id : ids)
        rules_.LinkLost(id, Loss::Silent, NowMillis());
    Apply();
}

void TcpSession::GoneWord(PlayerId teller, PlayerId id)
{
    rules_.GoneWord(teller, id, NowMillis());
    Apply();
}

// A word of a newcomer: false when it is out of place.
bool TcpSession::AddWord(PlayerId teller, const frames::AddPlayer& word, std::span<const uint8_t> body)
{
    const Membership::Verdict v = rules_.AddWord(teller, word.id, word.order, body, NowMillis());
    if (v == Membership::Verdict::Refused)
        return false;
    if (v == Membership::Verdict::Take)
        TakeNewcomer(word);
    Apply();
    return true;
}

// Carries out what the rules decided; what the session kept of players no longer in the
// room goes.
void TcpSession::Apply()
{
    for (std::vector<RulesAction> actions; !(actions = rules_.TakeActions()).empty();)
        for (RulesAction& a : actions)
            Carry(a);
    std::erase_if(peers_, [this](const Peer& p) { return !rules_.Find(p.id); });
}

void TcpSession::Carry(RulesAction& a)
{
    switch (a.kind) {
    case RulesAction::Kind::Unlink:
        if (Peer* p = FindPeer(a.id))
            CloseLink(*p, false);
        return;
    case RulesAction::Kind::Depart: {
        Peer* p = FindPeer(a.id);
        if (!p)
            return;
        CloseLink(*p, a.tell);
        std::vector<uint8_t> gone(kSysDestroySize);
        PutU32(gone.data(), kSysDestroyPlayer);
        PutU32(gone.data() + 4, a.id);
        PushSystem(std::move(gone));
        return;
    }
    case RulesAction::Kind::SendGone:
        if (const Peer* p = FindPeer(a.to); p && p->conn && !p->conn->link.Closed())
            Queue(*p->conn, frames::Gone{a.id}.Encode());
        return;
    case RulesAction::Kind::Host: {
        std::vector<uint8_t> host(kSysHostSize);
        PutU32(host.data(), kSysHost);
        PushSystem(std::move(host));
        return;
    }
    case RulesAction::Kind::Add:
        if (const auto word = frames::AddPlayer::Decode(a.body))
            TakeNewcomer(*word);
        return;
    case RulesAction::Kind::Out:
        return GoOut();
    }
}

// Closes the link to a player; the connection is no longer its.
void TcpSession::CloseLink(Peer& p, bool tell)
{
    Conn* c = std::exchange(p.conn, nullptr);
    p.token = 0;
    if (!c || c->link.Closed())
        return;
    if (!tell) {
        c->link.Close();
        return;
    }
    // Told first, where the link still carries: a player that fell silent (a stopped
    // machine) finds the word waiting when it comes back.
    Queue(*c, frames::Gone{p.id}.Encode());
    c->player = 0;
    c->link.CloseWhenSent();
    c->deadline = NowMillis() + kCloseFlushMillis;
    Flush(*c);
}

// This machine is no longer in the session: whatever links are left hear its goodbye,
// and the owner learns that the session is lost.
void TcpSession::GoOut()
{
    out_ = true;
    for (auto& c : conns_) {
        if (c->link.Closed())
            continue;
        if (c->player != 0)
            Queue(*c, frames::Leave{}.Encode());
        c->player = 0;
        c->toHost = false;
        c->link.CloseWhenSent();
        c->deadline = NowMillis() + kCloseFlushMillis;
    }
    for (Peer& p : peers_)
        p.conn = nullptr;
    // The players' words that came stay; notices of who left or hosts would tell the
    // owner of a room it is no longer in.
    std::erase_if(inbox_, [this](const Inbound& m) {
        if (m.from != kSystemSender)
            return false;
        Taken(m);
        return true;
    });
}

}  // namespace platform::net
