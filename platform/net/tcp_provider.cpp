// TCP sessions found, created and joined. Games are found only where the player asks:
// every address given is asked at once, so that one that takes the connection and never
// answers holds up none of the others.

#include <poll.h>

#include <cerrno>

#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"
#include "platform/net/wire.h"

namespace platform::net {

namespace {

// One address asked for its session: connecting, the request going out, the reply
// coming in.
struct Asking {
    Fd fd;
    bool connected = false;
    std::vector<uint8_t> out;   // what is left of the request
    std::vector<uint8_t> in;
    bool over = false;          // answered, or nothing more to wait for
    bool answered = false;
    SessionInfo info;
};

// The reply read so far, once it is whole: true when it is a session's, or says that
// the program answering is of another version (whatever follows the reason).
bool ReadEnumReply(const std::vector<uint8_t>& in, SessionInfo& info)
{
    const std::span<const uint8_t> body = std::span<const uint8_t>(in).subspan(frames::kLengthSize);
    if (const auto refusal = frames::Refuse::Decode(body);
        refusal && refusal->why == static_cast<uint8_t>(Result::OtherVersion)) {
        info.otherVersion = true;
        return true;
    }
    const auto reply = frames::EnumReply::Decode(body);
    if (!reply || reply->maxPlayers > kMaxPlayers)
        return false;
    info.instance = reply->instance;
    info.players = reply->players;
    info.maxPlayers = reply->maxPlayers;
    info.name = reply->name;
    return true;
}

// Takes what the address has to say; over once the reply is whole, wrong or cut off.
void TakeReply(Asking& a)
{
    uint8_t chunk[512];
    const ssize_t n = ::recv(a.fd.Get(), chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        a.over = true;
        return;
    }
    a.in.insert(a.in.end(), chunk, chunk + n);
    if (a.in.size() > frames::kFirstFrameLimit) {
        a.over = true;
        return;
    }
    if (a.in.size() < 4 || a.in.size() < 4 + static_cast<size_t>(GetU32(a.in.data())))
        return;
    a.over = true;
    a.answered = a.in.size() == 4 + static_cast<size_t>(GetU32(a.in.data())) && ReadEnumReply(a.in, a.info);
}

// Sends what is left of the request once connected; over on a failed connection.
void PutRequest(Asking& a)
{
    if (!a.connected) {
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(a.fd.Get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            a.over = true;
            return;
        }
        a.connected = true;
    }
    const ssize_t n = ::send(a.fd.Get(), a.out.data(), a.out.size(), MSG_NOSIGNAL);
    if (n > 0)
        a.out.erase(a.out.begin(), a.out.begin() + n);
    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        a.over = true;
}

class TcpProvider final : public Provider {
public:
    TcpProvider(NamePolicy names, const std::atomic<bool>* stop) : names_(std::move(names)), stop_(stop) {}

    std::vector<SessionInfo> Enumerate(std::span<const std::string> hosts, uint32_t timeoutMs) override
    {
        const int64_t deadline = NowMillis() + timeoutMs;
        std::vector<Asking> asks(hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i) {
            Asking& a = asks[i];
            sockaddr_storage address{};
            a.over = !Resolve(hosts[i], address) || !StartConnect(a.fd, address);
            if (!a.over)
                a.out = frames::EnumRequest{}.Encode();
        }
        std::vector<pollfd> fds;
        std::vector<Asking*> polled;
        while (NowMillis() < deadline && !Stopped(stop_)) {
            fds.clear();
            polled.clear();
            for (Asking& a : asks)
                if (!a.over) {
                    fds.push_back({a.fd.Get(), static_cast<short>(a.out.empty() ? POLLIN : POLLOUT), 0});
                    polled.push_back(&a);
                }
            if (fds.empty())
                break;
            if (::poll(fds.data(), fds.size(), SliceUntil(deadline)) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (size_t i = 0; i < fds.size(); ++i) {
                Asking& a = *polled[i];
                if (fds[i].revents == 0)
                    continue;
                if (!a.out.empty())
                    PutRequest(a);
                else
                    TakeReply(a);
            }
        }
        std::vector<SessionInfo> out;
        for (size_t i = 0; i < asks.size(); ++i)
            if (asks[i].answered) {
                asks[i].info.address = hosts[i];
                out.push_back(asks[i].info);
            }
        return out;
    }

    Result Create(const CreateParams& params, std::unique_ptr<Session>& out) override
    {
        auto s = std::make_unique<TcpSession>(names_);
        Result r = s->Host(params);
        if (r == Result::Ok)
            out = std::move(s);
        return r;
    }

    Result Join(const std::string& address, const PlayerName& player, uint32_t timeoutMs,
                std::unique_ptr<Session>& out) override
    {
        auto s = std::make_unique<TcpSession>(names_);
        Result r = s->JoinHost(address, player, timeoutMs, stop_);
        if (r == Result::Ok)
            out = std::move(s);
        return r;
    }

private:
    const NamePolicy names_;
    const std::atomic<bool>* const stop_;
};

}  // namespace

HeldFigures TcpHeld(Session& session)
{
    const auto* tcp = dynamic_cast<const TcpSession*>(&session);
    return tcp ? tcp->Held() : HeldFigures{};
}

std::unique_ptr<Provider> CreateTcpProvider(NamePolicy names, const std::atomic<bool>* stop)
{
    return std::make_unique<TcpProvider>(std::move(names), stop);
}

}  // namespace platform::net
