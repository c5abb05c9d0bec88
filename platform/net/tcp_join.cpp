// The handshakes: a joiner's join and the host's welcome, the host's answer to an ask
// or a join, a newcomer's hello to each member, and the connections that have not said
// who they are.

#include <algorithm>

#include "platform/net/admission.h"
#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"

namespace platform::net {

Result TcpSession::JoinHost(const std::string& address, const PlayerName& player, uint32_t timeoutMs,
                            const std::atomic<bool>* stop)
{
    const int64_t deadline = NowMillis() + timeoutMs;
    sockaddr_storage host{};
    if (!Resolve(address, host))
        return Result::Failed;
    Fd fd = ConnectTo(host, deadline, stop);
    if (Stopped(stop))
        return Result::Failed;
    if (!fd.Valid())
        return Result::NotFound;
    // Listen on the address that reaches the host, on a port of the system's choosing.
    sockaddr_storage local{};
    LocalAddress(fd.Get(), local);
    SetPort(local, 0);
    listen_ = Listen(local);
    if (!listen_.Valid())
        return Result::Failed;
    listenSockaddr_ = local;
    Conn* c = AddConn(std::move(fd));
    c->toHost = true;
    Queue(*c, frames::JoinRequest{frames::kVersion, GetPort(local), player}.Encode());
    localName_ = {player.shortName.substr(0, kMaxNameLength), player.longName.substr(0, kMaxNameLength)};
    while (!open_ && joinResult_ == Result::Ok) {
        if (Stopped(stop))
            return Result::Failed;
        // A pump may end the connection and let it go: it is looked for, not held.
        const bool linked = std::any_of(conns_.begin(), conns_.end(),
                                        [](const auto& x) { return x->toHost && !x->link.Closed(); });
        if (NowMillis() >= deadline || !linked)
            return Result::NotFound;
        Pump(SliceUntil(deadline));
    }
    if (joinResult_ != Result::Ok)
        return joinResult_;
    // Reach every member but the host, so that each pair has its own connection. A
    // member that cannot be reached (or will not take the connection) stays in, with no
    // link: the host alone says who is in.
    std::vector<PlayerId> others;
    for (const RoomMember& m : Room())
        if (m.id != localId_)
            others.push_back(m.id);
    for (PlayerId id : others) {
        Peer* p = FindPeer(id);
        if (!p || p->conn)
            continue;
        const uint64_t token = std::exchange(p->token, 0);
        Fd peer = ConnectTo(p->listen, std::min(deadline, NowMillis() + kPendingMillis), stop);
        if (!peer.Valid())
            continue;
        Conn* pc = AddConn(std::move(peer));
        pc->player = id;
        p->conn = pc;
        LinkedUp(id);
        Queue(*pc, frames::PeerHello{frames::kVersion, info_.instance, localId_, token, GetPort(listenSockaddr_)}.Encode());
    }
    Pump(0);
    StartService();
    return Result::Ok;
}

// Ends the pending connection among `which` that came first, preferring one that has
// not said a word.
template <typename Which>
void TcpSession::Evict(Which which)
{
    Conn* oldest = nullptr;
    for (auto& c : conns_) {
        if (!Pending(*c) || !which(*c))
            continue;
        if (!oldest || (oldest->introduced && !c->introduced) ||
            (oldest->introduced == c->introduced && c->deadline < oldest->deadline))
            oldest = c.get();
    }
    if (oldest)
        oldest->link.Close();
}

void TcpSession::AcceptAll()
{
    for (int n = 0; n < kPendingLimit; ++n) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listen_.Get(), reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Fd owned(fd);
        // A few at a time from one address and a few dozen in all. When a limit is
        // reached the newcomer still comes in and the one that has waited longest makes
        // room, one that has not said a word first: connections left open, idle or
        // half-open, or renewed by someone else cannot keep a player out, who says who
        // it is at once and is admitted.
        std::string from = HostPart(peer);
        int pending = 0, fromThere = 0;
        for (auto& c : conns_)
            if (Pending(*c)) {
                ++pending;
                fromThere += c->from == from;
            }
        if (fromThere >= kPendingPerAddress)
            Evict([&from](const Conn& c) { return c.from == from; });
        else if (pending >= kPendingLimit)
            Evict([](const Conn&) { return true; });
        AddConn(std::move(owned))->from = std::move(from);
    }
}

// The first frame of a connection: an ask, a join or a newcomer's hello, in this
// program's version. A program of another version that asks or joins is told so, with
// this one's.
void TcpSession::HandleFirst(Conn& c, std::span<const uint8_t> body)
{
    const std::optional<uint16_t> version = frames::VersionOf(body);
    if (!version)
        return Refused(c);
    c.introduced = true;
    using frames::Kind;
    const auto kind = static_cast<Kind>(frames::KindOf(body));
    if (*version != frames::kVersion) {
        if (kind != Kind::EnumRequest && kind != Kind::JoinRequest)
            return Refused(c);
        Queue(c, frames::Refuse{static_cast<uint8_t>(Result::OtherVersion), frames::kVersion}.Encode());
        c.link.CloseWhenSent();
        return;
    }
    switch (kind) {
    case Kind::EnumRequest:
        if (!Hosting() || !frames::EnumRequest::Decode(body))
            return Refused(c);
        Queue(c, frames::EnumReply{info_.instance, static_cast<uint8_t>(Room().size()),
                                   static_cast<uint8_t>(info_.maxPlayers), info_.name}.Encode());
        c.link.CloseWhenSent();
        c.deadline = NowMillis() + kPendingMillis;
        return;
    case Kind::JoinRequest:
        if (const auto ask = frames::JoinRequest::Decode(body))
            return JoinRequest(c, *ask);
        return Refused(c);
    case Kind::PeerHello:
        if (c.hello)
            return Refused(c);
        c.hello = frames::PeerHello::Decode(body);
        if (!c.hello)
            return Refused(c);
        return PeerHello(c);
    default:
        return Refused(c);
    }
}

void TcpSession::Refuse(Conn& c, Result why)
{
    Queue(c, frames::Refuse{static_cast<uint8_t>(why), std::nullopt}.Encode());
    c.link.CloseWhenSent();
    // Time for the answer to go, also on a connection the rules refuse long after it came.
    c.deadline = NowMillis() + kPendingMillis;
}

void TcpSession::JoinRequest(Conn& c, const frames::JoinRequest& ask)
{
    std::vector<std::string> names;
    for (const RoomMember& m : Room())
        if (const Peer* p = FindPeer(m.id))
            names.push_back(p->name.shortName);
    for (const Peer& p : peers_)
        if (p.coming)
            names.push_back(p.name.shortName);
    const JoinRoom room{Hosting(), locked_, static_cast<int>(Room().size()), info_.maxPlayers, names};
    if (const Result verdict = JoinVerdict(room, ask.name.shortName, names_); verdict != Result::Ok)
        return Refuse(c, verdict);
    sockaddr_storage listen{};
    if (!PeerAddress(c.link.Socket(), listen))
        return Refused(c);
    SetPort(listen, ask.port);
    const PlayerId id = NewId();
    const uint32_t order = Admitted(id);
    if (order == 0)
        return Refuse(c, Result::Full);
    Peer newcomer{id, ask.name, listen, 0, &c, true, NowMillis() + kAdmitMillis, {}};
    // Each member gets a token of its own for the newcomer, and only the newcomer gets
    // them all (in its welcome, once the room with it takes effect): no member holds what
    // would admit another as the newcomer.
    for (const RoomMember& m : Room()) {
        const Peer* other = FindPeer(m.id);
        if (m.id == localId_ || !other || !other->conn || other->conn->link.Closed() || other->conn->link.Finishing())
            continue;
        const uint64_t token = Secret();
        Queue(*other->conn, frames::AddPlayer{id, order, token, ask.name}.Encode());
        newcomer.tokens.push_back({m.id, token});
    }
    c.player = id;
    peers_.push_back(std::move(newcomer));
    LinkedUp(id);
    Apply();
}

// The room the newcomer is in has taken effect: its welcome, with every other member and
// the token the newcomer shows each.
void TcpSession::WelcomeNewcomer(Peer& newcomer)
{
    const RoomMember* self = nullptr;
    for (const RoomMember& m : Room())
        if (m.id == newcomer.id)
            self = &m;
    if (!self)
        return;
    frames::Welcome w{info_.instance, newcomer.id, self->order, rules_.Epoch(), static_cast<uint8_t>(info_.maxPlayers),
                      info_.name, {}};
    for (const RoomMember& m : Room()) {
        const Peer* other = FindPeer(m.id);
        if (m.id == newcomer.id || !other)
            continue;
        uint64_t token = 0;
        for (const auto& [id, t] : newcomer.tokens)
            if (id == m.id)
                token = t;
        w.members.push_back({m.id, m.order, token, ToWire(other->listen), other->name});
    }
    newcomer.coming = false;
    newcomer.tokens.clear();
    Queue(*newcomer.conn, w.Encode());
}

// A newcomer's hello, kept in the connection: taken, refused, or kept waiting for the
// host's word of it.
void TcpSession::PeerHello(Conn& c)
{
    const frames::PeerHello& hello = *c.hello;
    Peer* p = FindPeer(hello.id);
    const Expected expected = p ? Expected{true, p->conn != nullptr, p->token} : Expected{};
    switch (JudgeHello(hello, info_.instance, localId_, expected)) {
    case HelloVerdict::Wait:
        return;
    case HelloVerdict::Refuse:
        return Refused(c);
    case HelloVerdict::Admit:
        break;
    }
    if (!PeerAddress(c.link.Socket(), p->listen))
        return Refused(c);
    SetPort(p->listen, hello.port);
    p->conn = &c;
    p->token = 0;
    c.player = hello.id;
    c.hello.reset();
    LinkedUp(c.player);
}

// The host's answer to a join: a refusal, or the welcome that makes this machine a member.
void TcpSession::HandleFromHost(Conn& c, std::span<const uint8_t> body)
{
    using frames::Kind;
    const auto kind = static_cast<Kind>(frames::KindOf(body));
    if (kind == Kind::Refuse) {
        const auto refusal = frames::Refuse::Decode(body);
        joinResult_ = RefusalResult(refusal ? refusal->why : 0);
        c.link.Close();
        return;
    }
    // Said to the room the newcomer comes into, before its welcome: the welcome says it.
    if (kind == Kind::Rules || kind == Kind::Keepalive)
        return;
    const auto welcome = kind == Kind::Welcome ? frames::Welcome::Decode(body) : std::nullopt;
    if (!welcome || !WelcomeSound(*welcome)) {
        joinResult_ = Result::Failed;
        c.link.Close();
        return;
    }
    info_.instance = welcome->instance;
    localId_ = welcome->id;
    info_.maxPlayers = welcome->maxPlayers;
    info_.name = welcome->sessionName;
    for (const frames::Welcome::Member& m : welcome->members) {
        Peer p{m.id, m.name, {}, m.token, nullptr, false, 0, {}};
        FromWire(m.address, p.listen);
        peers_.push_back(std::move(p));
    }
    peers_.push_back({localId_, localName_, listenSockaddr_, 0, nullptr, false, 0, {}});
    // The host is the first member it lists.
    peers_.front().conn = &c;
    c.player = peers_.front().id;
    c.toHost = false;
    Welcomed(*welcome);
    // Where this player takes joins should it become the host.
    info_.address = FormatAddress(listenSockaddr_);
    open_ = true;
}

// The host's word of a newcomer: expected for a while, in the room once the rules say so,
// linked once its hello comes.
void TcpSession::TakeNewcomer(const Conn&, const frames::AddPlayer& word)
{
    if (word.id == localId_ || rules_.InRoom(word.id))
        return;
    const int64_t until = NowMillis() + kAdmitMillis;
    if (Peer* p = FindPeer(word.id)) {
        p->token = word.token;
        p->comingUntil = until;
        return;
    }
    peers_.push_back({word.id, word.name, {}, word.token, nullptr, true, until, {}});
    // The newcomer may have knocked already.
    TakeWaitingHello(word.id);
}

// A hello of the newcomer that waited for the word of it is judged again, and what came
// behind it read once it is taken.
void TcpSession::TakeWaitingHello(PlayerId id)
{
    for (auto& pc : conns_)
        if (pc->player == 0 && pc->hello && pc->hello->id == id && !pc->link.Closed()) {
            PeerHello(*pc);
            if (pc->player != 0)
                Frames(*pc);
        }
}

// A newcomer's hello the host's word of which has not come yet waits for it, while the
// rules expect the newcomer.
bool TcpSession::AwaitsHeldWord(const Conn& c) const
{
    return c.hello && rules_.Coming(c.hello->id);
}

void TcpSession::Expire()
{
    const int64_t now = NowMillis();
    for (auto& c : conns_) {
        // A link given up and said why on is read for its linger, then let go, whoever
        // holds the other end.
        if (c->link.Finishing() && now >= c->deadline) {
            c->link.Close();
            continue;
        }
        if (c->player == 0 && !c->toHost && now >= c->deadline && !AwaitsHeldWord(*c)) {
            // A hello no one announced in time is turned away saying so: its sender must
            // not take the close for this program's end. Then it lingers as any link.
            if (c->hello && !c->link.Finishing())
                Finish(*c, Why::Refused);
            else
                c->link.Close();
        }
    }
    // What was to be passed on over a connection that ends is lost, and paid back.
    for (auto& c : conns_)
        if (c->link.Closed())
            c->link.RepayAll(budget_);
    // A player kept in the room after its link ended keeps no hold on the link.
    for (Peer& p : peers_)
        if (p.conn && p.conn->link.Closed())
            p.conn = nullptr;
    std::erase_if(conns_, [](const auto& c) { return c->link.Closed(); });
}

}  // namespace platform::net
