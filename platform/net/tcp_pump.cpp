// The pump: a pass over the sockets (accepting, reading, sending), keepalives, silent
// players found, and the frames of admitted players taken apart and dispatched.

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"

namespace platform::net {

namespace {

Loss LossOf(const Link::Outcome& o)
{
    return LossOfEnd(o.closed ? 0 : o.error);
}

}  // namespace

// Before anything is read, and again after the wait (a stop may fall in it): a machine
// that stood still itself (stopped, its lid closed, or not given the processor) charges
// no link's silence, nor any player's staying past its budget, with that time, beyond a
// keepalive's; past a stall it counts both from now.
void TcpSession::Looked()
{
    const int64_t now = NowMillis();
    if (const int64_t still = now - lastPump_ - keepaliveMillis_; lastPump_ != 0 && still > 0) {
        for (auto& c : conns_)
            c->link.HeardAt(std::min(c->link.LastHeard() + still, now));
        budget_.Excuse(still, now);
    }
    lastPump_ = now;
    if (Passed(now)) {
        for (auto& c : conns_)
            c->link.HeardAt(std::max(c->link.LastHeard(), now));
        budget_.Restart(now);
    }
    Apply();
}

void TcpSession::Pump(int timeoutMs)
{
    ++pumps_;
    Looked();
    // Frames kept while their sender's budget was spent are taken once it is not.
    for (size_t i = 0; i < conns_.size(); ++i)
        if (conns_[i]->link.Unread() > 0 && !Spent(*conns_[i]))
            Frames(*conns_[i]);
    std::vector<pollfd> fds;
    fds.reserve(conns_.size() + 1);
    if (listen_.Valid())
        fds.push_back({listen_.Get(), POLLIN, 0});
    for (auto& c : conns_) {
        short events = 0;
        if (!budget_.Full() && !Spent(*c) && !c->link.Closing())
            events |= POLLIN;
        if (c->link.Sending())
            events |= POLLOUT;
        // Closed by the other side while it is not read: its end is taken once it is read
        // again, and does not wake every wait meanwhile.
        fds.push_back({c->hungUp && events == 0 ? -1 : c->link.Socket(), events, 0});
    }
    const int ready = fds.empty() ? 0 : ::poll(fds.data(), fds.size(), timeoutMs);
    Looked();
    if (ready > 0) {
        const size_t first = listen_.Valid() ? 1 : 0;
        const size_t connCount = fds.size() - first;
        for (size_t i = 0; i < connCount; ++i) {
            Conn& c = *conns_[i];
            const short re = fds[first + i].revents;
            if (re & (POLLHUP | POLLERR))
                c.hungUp = true;
            if (re & POLLOUT)
                Flush(c);
            if (re & (POLLIN | POLLHUP | POLLERR))
                ReadFrom(c);
        }
        if (first && (fds[0].revents & POLLIN))
            AcceptAll();
    }
    Tend();
    Expire();
}

// Keepalives on quiet connections; players silent past the limit are lost, and so are
// players past their budget for as long (this machine spends its time on their floods)
// and players that let more than the outbox limit wait for them.
void TcpSession::Tend()
{
    const int64_t now = NowMillis();
    // While the owner lets the inbox fill, nothing is read: no one can be heard.
    const bool listening = !budget_.Full();
    budget_.Watch(now);
    std::vector<Conn*> silent;
    std::vector<PlayerId> flooding;
    for (auto& c : conns_) {
        if (c->link.Closed() || !Counted(*c))
            continue;
        // Whatever waits for it, the rules' words too: past the outbox limit it has stopped
        // reading.
        if (c->link.UnsentOwn() > kOutboxLimit) {
            flooding.push_back(c->player);
            continue;
        }
        if (!listening || Spent(*c))
            c->link.HeardAt(now);
        if (now - c->link.LastHeard() >= silenceMillis_) {
            silent.push_back(c.get());
            continue;
        }
        if (budget_.Overdue(c->player, now, silenceMillis_)) {
            flooding.push_back(c->player);
            continue;
        }
        if (c->link.Quiet(now, keepaliveMillis_)) {
            Queue(*c, frames::Keepalive{}.Encode());
            Flush(*c);
        }
    }
    // Every silence of the pass is told before the rules judge: what the losses mean
    // together is what is said on each.
    for (Conn* c : silent)
        rules_.LinkLost(c->player, Loss::Silent, now);
    if (!silent.empty())
        Apply();
    if (!flooding.empty())
        GiveUp(flooding, Why::Budget);
}

void TcpSession::Flush(Conn& c)
{
    if (const Link::Outcome o = c.link.Flush(budget_); o.Lost())
        Ended(c, LossOf(o));
}

void TcpSession::ReadFrom(Conn& c)
{
    size_t got = 0;
    while (!c.link.Closing() && got < kReadChunk && !budget_.Full() && !Spent(c)) {
        size_t bytes = 0;
        const Link::Outcome o = c.link.Read(NowMillis(), bytes);
        if (bytes > 0) {
            got += bytes;
            Frames(c);
            continue;
        }
        if (o.closed)
            Frames(c);
        if (o.Lost())
            Ended(c, LossOf(o));
        return;
    }
}

void TcpSession::Frames(Conn& c)
{
    // Read to its close, so that the word why goes ahead of it, and read no more: still
    // paid for by its sender.
    if (c.refused) {
        if (const size_t dropped = c.link.Discard(); dropped > 0)
            budget_.ChargeWord(c.player, dropped, NowMillis());
        return;
    }
    while (!c.link.Closing() && c.link.Unread() >= frames::kLengthSize && !Spent(c)) {
        if (c.player == 0 && c.hello) {
            // Said who it is, but the host's word has not come yet: keep what follows.
            if (c.link.Unread() > kWaitingLimit)
                Refused(c);
            return;
        }
        std::span<const uint8_t> body;
        const Link::Next next = c.link.NextFrame(c.player != 0 ? frames::kFrameLimit : frames::kFirstFrameLimit, body);
        if (next == Link::Next::Bad)
            return Refused(c);
        if (next == Link::Next::Partial)
            break;
        Handle(c, body);
    }
    c.link.Compact();
}

// A connection whose player has spent its budget here is not read meanwhile.
bool TcpSession::Spent(const Conn& c) const
{
    return budget_.Spent(c.player);
}

// A frame of an admitted player; anything out of place and the player is given up. On
// a link this machine is done with, or one the rules no longer count, only the rules'
// words are read, for what they tell of what the player took part in. What waits for no
// one (and what is passed on to no one) is paid from the sender's words at once.
void TcpSession::Handle(Conn& c, std::span<const uint8_t> body)
{
    if (c.toHost)
        return HandleFromHost(c, body);
    if (c.player == 0)
        return HandleFirst(c, body);
    using frames::Kind;
    const auto kind = static_cast<Kind>(frames::KindOf(body));
    bool paid = false;
    if (c.link.Finishing() || !Counted(c)) {
        if (kind != Kind::Rules && kind != Kind::Why) {
            budget_.ChargeWord(c.player, body.size(), NowMillis());
            return;
        }
    } else if (kind == Kind::Data) {
        if (const auto f = frames::Data::Decode(body))
            return Push(c.player, f->message);
        return Refused(c);
    } else if (kind == Kind::Relay) {
        const auto f = frames::Relay::Decode(body);
        if (!f)
            return Refused(c);
        paid = ForwardRelay(c, *f);
    } else if (kind == Kind::Relayed) {
        const auto f = frames::Relayed::Decode(body);
        if (!f)
            return Refused(c);
        paid = TakeRelayed(c, *f);
    }
    if (!paid)
        budget_.ChargeWord(c.player, body.size(), NowMillis());
    switch (kind) {
    case Kind::Data:
    case Kind::Relay:
    case Kind::Relayed:
        return;
    case Kind::Rules:
        if (const auto f = frames::Rules::Decode(body))
            return HeardRules(c, *f);
        break;
    case Kind::Why:
        if (const auto f = frames::Why::Decode(body))
            return HeardWhy(c, *f);
        break;
    case Kind::AddPlayer:
        if (const auto f = frames::AddPlayer::Decode(body); f && c.player == HostId())
            return TakeNewcomer(c, *f);
        break;
    case Kind::Keepalive:
        if (frames::Keepalive::Decode(body))
            return;
        break;
    default:
        break;
    }
    Refused(c);
}

}  // namespace platform::net
