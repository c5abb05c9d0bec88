#include "platform/net/tcp_session.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#include "platform/net/tcp_clock.h"
#include "platform/net/wire.h"

namespace platform::net {

TcpSession::TcpSession(NamePolicy names)
    : names_(std::move(names)),
      random_(std::random_device{}()),
      silenceMillis_(std::max<uint32_t>(TcpSilenceLimit(), 100)),
      keepaliveMillis_(silenceMillis_ / 10),
      serviceMillis_(std::clamp<int64_t>(silenceMillis_ / 40, 5, 50)),
      rules_(silenceMillis_),
      budget_(silenceMillis_)
{
}

Result TcpSession::Host(const CreateParams& p)
{
    sockaddr_storage a{};
    if (p.maxPlayers < 1 || p.maxPlayers > kMaxPlayers || !ResolveListen(p.bindAddress, p.port, a))
        return Result::Failed;
    listen_ = Listen(a);
    if (!listen_.Valid())
        return Result::Failed;
    info_.name = p.sessionName.substr(0, kMaxNameLength);
    info_.maxPlayers = p.maxPlayers;
    info_.address = FormatAddress(a);
    info_.instance = random_() | 1;
    localId_ = NewId();
    const PlayerName name{p.player.shortName.substr(0, kMaxNameLength), p.player.longName.substr(0, kMaxNameLength)};
    peers_.push_back({localId_, name, a, 0, nullptr, false, 0, {}});
    Created();
    open_ = true;
    StartService();
    return Result::Ok;
}

bool TcpSession::IsHost() const
{
    std::lock_guard lock(mutex_);
    return Hosting();
}

SessionInfo TcpSession::Info() const
{
    std::lock_guard lock(mutex_);
    SessionInfo i = info_;
    i.players = static_cast<int>(Room().size());
    return i;
}

std::vector<PlayerInfo> TcpSession::Players()
{
    std::lock_guard lock(mutex_);
    Pump(0);
    std::vector<PlayerInfo> out;
    for (const RoomMember& m : Room())   // in join order
        if (const Peer* p = FindPeer(m.id))
            out.push_back({m.id, p->name});
    return out;
}

Received TcpSession::Receive(std::span<uint8_t> buffer)
{
    std::lock_guard lock(mutex_);
    // Out of the session, what came before the word is still taken, then nothing (once
    // the host's word why has come, where one is on its way).
    if ((out_ || !open_) && inbox_.empty() && !WhyComing())
        return {Result::Closed, 0, 0, 0};
    Pump(0);
    // After this machine's own stall, nothing until the others say its room still stands:
    // what came meanwhile may have been said before they went on without it.
    if (inbox_.empty() || (!out_ && !rules_.Confirmed()))
        return out_ && !WhyComing() ? Received{Result::Closed, 0, 0, 0} : Received{};
    Inbound m = std::move(inbox_.front());
    inbox_.pop_front();
    Taken(m);
    if (m.bytes.size() > buffer.size())
        return {Result::TooLarge, m.from, localId_, m.bytes.size()};
    std::copy(m.bytes.begin(), m.bytes.end(), buffer.begin());
    return {Result::Ok, m.from, localId_, m.bytes.size()};
}

void TcpSession::Wait(uint32_t millis)
{
    std::lock_guard lock(mutex_);
    if (!open_ || (out_ && !WhyComing()) || !inbox_.empty())
        return;
    // The service thread waits for the lock meanwhile: keep it short.
    Pump(static_cast<int>(std::min<uint32_t>(millis, kMaxWaitMillis)));
}

void TcpSession::Close()
{
    StopService();
    std::lock_guard lock(mutex_);
    if (!open_ && conns_.empty())
        return;
    if (open_ && !out_) {
        // Every link hears that this player leaves.
        rules_.Leave(NowMillis());
        Apply();
        const int64_t until = NowMillis() + kCloseFlushMillis;
        while (NowMillis() < until && AnyOutput())
            Pump(10);
    }
    open_ = false;
    conns_.clear();
    peers_.clear();
    listen_.Reset();
}

void TcpSession::Drop(PlayerId id, Reason why)
{
    std::lock_guard lock(mutex_);
    if (open_)
        GiveUp({id}, why == Reason::Pace      ? Why::Pace
                     : why == Reason::Budget  ? Why::Budget
                     : why == Reason::Refused ? Why::Refused
                                              : Why::Silent);
    Pump(0);
}

// Put out by a room its host chose without it, whose word another member brought first,
// this machine waits a little for the host's word why, which comes behind the room.
bool TcpSession::WhyComing() const
{
    if (!open_ || !out_ || !rules_.LeftOut() || hostSaid_ != Reason::None || NowMillis() >= outAt_ + kWhyMillis)
        return false;
    return std::any_of(conns_.begin(), conns_.end(), [this](const std::unique_ptr<Conn>& c) {
        return c->player == lastHost_ && !c->link.Closed();
    });
}

Reason TcpSession::Out() const
{
    std::lock_guard lock(mutex_);
    if (!open_ || !out_)
        return Reason::None;
    return hostSaid_ != Reason::None ? hostSaid_ : otherSaid_ != Reason::None ? otherSaid_ : Reason::Lost;
}

void TcpSession::Lock()
{
    std::lock_guard lock(mutex_);
    locked_ = true;
}

HeldFigures TcpSession::Held() const
{
    std::lock_guard lock(mutex_);
    HeldFigures f{inbox_.size(), budget_.Held(), 0, 0};
    for (const auto& c : conns_) {
        f.inBytes += c->link.Unread();
        f.outBytes += c->link.Unsent();
    }
    return f;
}

Result TcpSession::DoSend(PlayerId to, std::span<const uint8_t> data)
{
    std::lock_guard lock(mutex_);
    if (!open_ || out_)
        return Result::Closed;
    Pump(0);
    if (out_)
        return Result::Closed;
    // A player this far behind has stopped reading: it goes, the others go on. What
    // the host passes on to it for others is theirs to pay, not a sign of that.
    const size_t frame = frames::Data::kHeadSize + data.size();
    auto linked = [this](const Peer* p) { return p && p->conn && !p->conn->link.Closed() && Counted(*p->conn); };
    auto behind = [&](const Peer* p) { return linked(p) && p->conn->link.UnsentOwn() + frame > kOutboxLimit; };
    if (to == kAllPlayers) {
        std::vector<PlayerId> slow;
        for (const RoomMember& m : Room())
            if (behind(FindPeer(m.id)))
                slow.push_back(m.id);
        GiveUp(slow);
        for (const RoomMember& m : Room())
            if (const Peer* p = FindPeer(m.id); linked(p))
                QueueData(*p->conn, data);
        if (!RelayToUnlinked(data)) {
            Pump(0);
            return Result::NoSuchPlayer;
        }
    } else {
        const Peer* p = FindPeer(to);
        if (!linked(p))
            return Result::NoSuchPlayer;
        if (behind(p)) {
            GiveUp({to});
            return Result::NoSuchPlayer;
        }
        QueueData(*p->conn, data);
    }
    Pump(0);
    return Result::Ok;
}

// A token no one can work out from what the session has sent before (the ids and the
// instance come from random_, whose state its outputs give away).
uint64_t TcpSession::Secret()
{
    for (;;) {
        const uint64_t t = (static_cast<uint64_t>(secret_()) << 32) | secret_();
        if (t != 0)
            return t;
    }
}

PlayerId TcpSession::NewId()
{
    for (;;) {
        auto id = static_cast<PlayerId>(random_());
        if (id != 0 && !FindPeer(id))
            return id;
    }
}

TcpSession::Peer* TcpSession::FindPeer(PlayerId id)
{
    return const_cast<Peer*>(std::as_const(*this).FindPeer(id));
}

const TcpSession::Peer* TcpSession::FindPeer(PlayerId id) const
{
    const auto it = std::find_if(peers_.begin(), peers_.end(), [id](const Peer& p) { return p.id == id; });
    return it == peers_.end() ? nullptr : &*it;
}

TcpSession::Conn* TcpSession::AddConn(Fd fd)
{
    const int64_t now = NowMillis();
    conns_.push_back(std::make_unique<Conn>(std::move(fd), now));
    conns_.back()->deadline = now + kPendingMillis;
    return conns_.back().get();
}

void TcpSession::Queue(Conn& c, std::span<const uint8_t> frame)
{
    c.link.Queue(frame, NowMillis());
}

// A data frame, written straight into the output.
void TcpSession::QueueData(Conn& c, std::span<const uint8_t> data)
{
    const frames::Data frame{data};
    frame.EncodeInto(c.link.Append(frames::Data::kHeadSize + data.size(), NowMillis()));
}

void TcpSession::StartService()
{
    service_ = std::thread([this] { Serve(); });
    // Named, so that a look at the process's threads tells it from the owner's.
    pthread_setname_np(service_.native_handle(), "session");
}

void TcpSession::StopService()
{
    {
        std::lock_guard lock(mutex_);
        stopService_ = true;
    }
    wake_.notify_all();
    if (service_.joinable())
        service_.join();
}

// The service thread: pumps now and then, so keepalives go out and come in (and silent
// players are found) whatever the owner is doing.
void TcpSession::Serve()
{
    std::unique_lock lock(mutex_);
    while (!stopService_) {
        wake_.wait_for(lock, std::chrono::milliseconds(serviceMillis_), [this] { return stopService_; });
        if (!stopService_ && open_)
            Pump(0);
    }
}

bool TcpSession::AnyOutput() const
{
    return std::any_of(conns_.begin(), conns_.end(), [](const auto& c) { return !c->link.Closed() && c->link.Sending(); });
}

void TcpSession::PushSystem(std::vector<uint8_t> bytes)
{
    budget_.Charge(kSystemSender, bytes.size());
    inbox_.push_back({kSystemSender, std::move(bytes)});
}

// A player's word for the owner, paid from that player's budget.
void TcpSession::Push(PlayerId from, std::span<const uint8_t> data)
{
    budget_.Charge(from, data.size());
    inbox_.push_back({from, {data.begin(), data.end()}});
}

// Out of the session: the players' words that came stay; notices of who left or hosts
// would tell the owner of a room it is no longer in.
void TcpSession::DropNotices()
{
    std::erase_if(inbox_, [this](const Inbound& m) {
        if (m.from != kSystemSender)
            return false;
        Taken(m);
        return true;
    });
}

// A message leaves the inbox: what it cost goes back to its sender's budget.
void TcpSession::Taken(const Inbound& m)
{
    budget_.Repay(m.from, m.bytes.size());
}

}  // namespace platform::net
