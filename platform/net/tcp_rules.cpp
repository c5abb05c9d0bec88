// The glue between the session and its rules (membership.h): every word the session
// says to them, what it reads of them, and the carrying out of what they decide. Who is
// in the room is the rules' alone; what the session keeps of a player (its name,
// address, token and link) goes when the rules no longer list it, nor expect it.

#include <algorithm>

#include "platform/net/admission.h"
#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"
#include "platform/net/wire.h"

namespace platform::net {

namespace {

// The frames carry the rules' words and whys as they are.
static_assert(static_cast<uint8_t>(RulesWord::Kind::Prepare) == 1 &&
              static_cast<uint8_t>(RulesWord::Kind::Pong) == frames::Rules::kLastKind);
static_assert(kWhyCount == frames::Why::kLast + 1);

RulesWord FromWire(const frames::Rules& f)
{
    RulesWord w;
    w.kind = static_cast<RulesWord::Kind>(f.kind);
    w.epoch = f.epoch;
    w.ballot = f.ballot;
    w.accepted = f.accepted;
    w.who = f.who;
    for (const frames::Rules::Member& m : f.room)
        w.room.push_back({m.id, m.order});
    return w;
}

frames::Rules ToWire(const RulesWord& w)
{
    frames::Rules f;
    f.kind = static_cast<uint8_t>(w.kind);
    f.epoch = w.epoch;
    f.ballot = w.ballot;
    f.accepted = w.accepted;
    f.who = w.who;
    for (const RoomMember& m : w.room)
        f.room.push_back({m.id, m.order});
    return f;
}

// What a word why tells a machine that it closes on about why it is out (None: nothing,
// as the other left, or the room went on without it for some reason told before).
Reason SaidReason(Why why)
{
    switch (why) {
    case Why::Silent:
        return Reason::Silent;
    case Why::Pace:
        return Reason::Pace;
    case Why::Budget:
        return Reason::Budget;
    case Why::Refused:
        return Reason::Refused;
    case Why::Moved:
    case Why::Out:
        break;
    }
    return Reason::None;
}

}  // namespace

// The players in the room, as the rules have it; none once the session is closed.
std::span<const RoomMember> TcpSession::Room() const
{
    if (!open_)
        return {};
    return rules_.Room();
}

void TcpSession::Created()
{
    rules_.SetMaxPlayers(static_cast<size_t>(info_.maxPlayers));
    rules_.Create(localId_, NowMillis());
}

void TcpSession::Welcomed(const frames::Welcome& welcome)
{
    std::vector<RoomMember> room;
    for (const frames::Welcome::Member& m : welcome.members)
        room.push_back({m.id, m.order});
    room.push_back({welcome.id, welcome.order});
    rules_.SetMaxPlayers(welcome.maxPlayers);
    rules_.Welcome(welcome.id, welcome.epoch, room, NowMillis());
    Apply();
}

// The host asks its rules to take a newcomer: its join order, 0 when it cannot come.
uint32_t TcpSession::Admitted(PlayerId id)
{
    return rules_.Admit(id, NowMillis());
}

void TcpSession::LinkedUp(PlayerId id)
{
    rules_.Linked(id, NowMillis());
}

// Each pass, before anything is read: true when this machine stood still long enough
// for the others to take it for silent.
bool TcpSession::Passed(int64_t now)
{
    return rules_.Pass(now);
}

// The rules count this link: it carries the player's words to the owner, keepalives go
// on it, and its silence is judged.
bool TcpSession::Counted(const Conn& c) const
{
    return c.player != 0 && !c.link.Finishing() && rules_.LinkedWith(c.player);
}

// A link with a player ended with no word why from it.
void TcpSession::LostLink(PlayerId id, Loss how)
{
    rules_.LinkLost(id, how, NowMillis());
    Apply();
}

// This machine gives these players up (their game takes no part, they fell behind, or
// flood it), as if they had fallen silent.
void TcpSession::GiveUp(const std::vector<PlayerId>& ids, Why why)
{
    for (PlayerId id : ids)
        rules_.Drop(id, NowMillis(), why);
    Apply();
}

void TcpSession::HeardRules(Conn& c, const frames::Rules& word)
{
    if (!RoomSound(word.room, static_cast<size_t>(info_.maxPlayers)))
        return Refused(c);
    payer_ = c.player;
    rules_.Heard(c.player, FromWire(word), NowMillis());
    Apply();
    payer_ = 0;
}

void TcpSession::HeardWhy(Conn& c, const frames::Why& word)
{
    c.told = true;
    // Why this machine is out, or may be: its host's first word, else another member's.
    // The host's comes behind the room it chose without this machine, in the pass that put
    // it out or, when another member's word told of that room first, later. Put out by its
    // own judgement, what comes in a later pass (a link that carries again after a cut)
    // came after this machine had judged for itself.
    const Reason said = SaidReason(static_cast<Why>(word.why));
    const bool toldOut = out_ && rules_.LeftOut() && c.player == lastHost_;
    if (said != Reason::None && (!out_ || pumps_ == outPump_ || toldOut)) {
        Reason& slot = c.player == (out_ ? lastHost_ : HostId()) ? hostSaid_ : otherSaid_;
        if (slot == Reason::None)
            slot = said;
    }
    payer_ = c.player;
    rules_.Said(c.player, static_cast<Why>(word.why), NowMillis());
    Apply();
    payer_ = 0;
    // It left, or was put out: the link is done with on this side too.
    if (static_cast<Why>(word.why) == Why::Out)
        Finish(c, Why::Moved);
}

// Carries out what the rules decided; what the session kept of players no longer in the
// room, nor coming, goes.
void TcpSession::Apply()
{
    for (std::vector<RulesAction> actions; !(actions = rules_.TakeActions()).empty();)
        for (const RulesAction& a : actions)
            Carry(a);
    const int64_t now = NowMillis();
    std::erase_if(peers_, [&](const Peer& p) {
        return p.id != localId_ && !rules_.InRoom(p.id) && !(p.coming && now < p.comingUntil);
    });
    for (auto& c : conns_)
        if (c->player != 0 && !FindPeer(c->player))
            Finish(*c, Why::Moved);
    if (!out_)
        lastHost_ = HostId();
}

void TcpSession::Carry(const RulesAction& a)
{
    Peer* p = FindPeer(a.id);
    Conn* c = p && p->conn && !p->conn->link.Closed() ? p->conn : nullptr;
    switch (a.kind) {
    case RulesAction::Kind::Send:
        if (c && !c->link.Finishing())
            Answer(*c, ToWire(a.word).Encode());
        return;
    case RulesAction::Kind::Say:
        if (c && !c->link.Finishing())
            Answer(*c, frames::Why{static_cast<uint8_t>(a.why)}.Encode());
        return;
    case RulesAction::Kind::Close:
        if (c)
            Finish(*c, a.why);
        return;
    case RulesAction::Kind::Depart: {
        std::vector<uint8_t> gone(kSysDestroySize);
        PutU32(gone.data(), kSysDestroyPlayer);
        PutU32(gone.data() + 4, a.id);
        PushSystem(std::move(gone));
        return;
    }
    case RulesAction::Kind::Add:
        if (p) {
            p->coming = false;
            if (c)
                LinkedUp(a.id);
        }
        // Its hello may have come before the word that it is in.
        return TakeWaitingHello(a.id);
    case RulesAction::Kind::Welcome:
        if (p && c)
            WelcomeNewcomer(*p);
        return;
    case RulesAction::Kind::Refuse:
        if (c) {
            Refuse(*c, Result::Failed);
            c->player = 0;
        }
        if (p)
            p->coming = false;
        return;
    case RulesAction::Kind::Host: {
        std::vector<uint8_t> host(kSysHostSize);
        PutU32(host.data(), kSysHost);
        PushSystem(std::move(host));
        return;
    }
    case RulesAction::Kind::Out:
        return GoOut();
    }
}

// A word of the rules: one that answers a player's word is paid from that player's
// budget until it has gone out, whichever link it goes on, and counts among its words as
// one more it said: so what its words make this machine say to the others stays well
// within what they take from this machine, and no flood of its has them give it up.
void TcpSession::Answer(Conn& c, std::span<const uint8_t> frame)
{
    if (payer_ == 0 || payer_ == localId_)
        return Queue(c, frame);
    c.link.QueuePassed(frame, payer_, budget_, NowMillis());
    budget_.ChargeWord(payer_, frame.size(), NowMillis());
}

// This machine is no longer in the session (it said so on every link): the owner learns
// that the session is lost.
void TcpSession::GoOut()
{
    out_ = true;
    outPump_ = pumps_;
    outAt_ = NowMillis();
    DropNotices();
}

}  // namespace platform::net
