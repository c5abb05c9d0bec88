// TCP sessions over POSIX sockets: every player listens, the host admits new players
// and tells the others, and the newcomer connects to each of them, so that every pair
// of players has its own connection. Each call pumps the sockets without blocking
// (poll with no wait), and so does the session's own service thread a few dozen
// times a second, under the same lock: that thread keeps players answered while the
// owner is busy elsewhere.
//
// Frames on a connection: u32 body length, then the body: u8 kind and its fields,
// all little-endian.
//
// Admission: the host gives each member a token of its own for the newcomer and the
// newcomer all of them; a member takes the first connection that shows the newcomer's
// id with its token, and no later one for that id. So no member holds what admits
// anyone but the newcomer, and no one can pass for a player already in.
//
// Who is in and who hosts is for the rules (membership.h): this file tells them what
// happened on the sockets (a connection admitted or ended, a player silent past the
// limit, a word, a goodbye, each pass) and carries out what they decide: the words to
// send, the connections to close, the notices for the owner. Keepalives go out every
// tenth of the silence limit.
//
// A message for every player reaches one this machine has no link with through the
// host, which passes it on under the id of the connection it came by: no one can pass
// for another that way, and a member takes such a message from its host alone.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/net/membership.h"
#include "platform/net/session.h"
#include "platform/net/wire.h"
#include "platform/platform.h"

namespace platform::net {
namespace {

constexpr uint32_t kMagic = 0x4B535654;  // "TVSK"
constexpr uint16_t kVersion = 4;

// A refusal's reason is the Result's number; one of another version reads this one.
static_assert(static_cast<uint8_t>(Result::OtherVersion) == 12);

enum Kind : uint8_t {
    kEnumRequest = 1,
    kEnumReply = 2,
    kJoinRequest = 3,
    kWelcome = 4,
    kRefuse = 5,
    kAddPlayer = 6,
    kPeerHello = 7,
    kData = 8,
    kLeave = 9,
    kKeepalive = 10,
    kGone = 11,  // u32 id: the host has dropped that player
    kRelay = 12,    // u32 to, the message: for the host to pass on to that player
    kRelayed = 13,  // u32 from, the message: passed on by the host from that player
};

// Limits: a peer that breaks them is disconnected (treated as having left).
constexpr size_t kHandshakeFrameLimit = 1024;           // frames before a connection is admitted
constexpr size_t kFrameLimit = 1 + 4 + kMaxMessage;     // a frame passed on, at most (a data frame: 4 bytes less)
constexpr size_t kOutboxLimit = 8u << 20;               // bytes queued to one player before it is dropped
// What a peer causes is paid from its own budget, counted in bytes with kMessageCost
// more for each message (an empty one too), so that a flood of small words holds no
// more and holds up others' words no longer than a few large ones. Over a budget, the
// peer's connection is not read until the owner has taken (or the host has sent on)
// enough of what it caused; words passed on for it that find its budget spent are lost.
constexpr size_t kMessageCost = 1024;
constexpr size_t kInboxLimit = 16u << 20;               // received but not taken, from all: reading pauses
constexpr size_t kInboxShare = 1u << 20;                // of it, caused by one player
constexpr size_t kRelayShare = 1u << 20;                // queued by the host to pass on for one player
constexpr size_t kReadChunk = 256u << 10;               // bytes read from one connection per pump
constexpr size_t kWaitingLimit = 1u << 20;              // bytes kept from a newcomer not yet vouched for
constexpr int kPendingLimit = 16;                       // connections not yet admitted
constexpr int kPendingPerAddress = 4;                   // of them from one address
constexpr int64_t kPendingMillis = 5000;                // time to say who you are
constexpr int64_t kAdmitMillis = 10000;                 // time for a newcomer to reach a member
constexpr int64_t kCloseFlushMillis = 250;              // time to flush the goodbye on Close
constexpr uint32_t kMaxWaitMillis = 5;                  // longest Wait under the lock
constexpr int64_t kStopSliceMillis = 50;                // a join's or ask's wait between looks at the stop

std::atomic<uint32_t> silenceLimit{kSilenceMillis};
std::atomic<Clock*> testClock{nullptr};
std::atomic<int64_t> testClockOffset{0};   // steady milliseconds when the test clock stood at 0

int64_t SteadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t NowMillis()
{
    if (Clock* clock = testClock.load())
        return testClockOffset.load() + static_cast<int64_t>(clock->NowMicros() / 1000);
    return SteadyMillis();
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            Reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

bool SetNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void SetNoDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// "host:port" or "[host]:port" to a socket address.
bool Resolve(const std::string& address, sockaddr_storage& out, socklen_t& outLen)
{
    std::string host, port;
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':')
            return false;
        host = address.substr(1, close - 1);
        port = address.substr(close + 2);
    } else {
        size_t colon = address.find(':');
        if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos)
            return false;
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
    }
    if (host.empty() || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res)
        return false;
    std::memcpy(&out, res->ai_addr, res->ai_addrlen);
    outLen = res->ai_addrlen;
    freeaddrinfo(res);
    return true;
}

std::string FormatAddress(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = {};
    uint16_t port = 0;
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        port = ntohs(v4->sin_port);
        return std::string(host) + ":" + std::to_string(port);
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    port = ntohs(v6->sin6_port);
    std::string text;
    text.reserve(sizeof host + 8);
    text.append("[").append(host).append("]:").append(std::to_string(port));
    return text;
}

// The network address alone (no port), to count connections by where they come from.
std::string HostPart(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, host, sizeof host);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, host, sizeof host);
    return host;
}

socklen_t AddressLength(const sockaddr_storage& a)
{
    return a.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

void SetPort(sockaddr_storage& a, uint16_t port)
{
    if (a.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&a)->sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6*>(&a)->sin6_port = htons(port);
}

uint16_t GetPort(const sockaddr_storage& a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port);
}

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

// How long the next wait of a join or an ask may take: up to the deadline, in slices
// short enough that a stop asked for ends it soon.
int SliceUntil(int64_t deadline)
{
    return static_cast<int>(std::clamp<int64_t>(deadline - NowMillis(), 0, kStopSliceMillis));
}

// Connects with a deadline (or until `stop` is set); the socket comes back non-blocking.
Fd ConnectTo(const sockaddr_storage& address, int64_t deadline, const std::atomic<bool>* stop)
{
    Fd fd(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid() || !SetNonBlocking(fd.Get()))
        return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(address)) != 0) {
        if (errno != EINPROGRESS)
            return {};
        pollfd p{fd.Get(), POLLOUT, 0};
        for (;;) {
            if (Stopped(stop) || NowMillis() >= deadline)
                return {};
            const int n = ::poll(&p, 1, SliceUntil(deadline));
            if (n == 1)
                break;
            if (n < 0 && errno != EINTR)
                return {};
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return {};
    }
    SetNoDelay(fd.Get());
    return fd;
}

Fd Listen(sockaddr_storage& address)
{
    Fd fd(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return {};
    int one = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(address)) != 0 ||
        ::listen(fd.Get(), 16) != 0 || !SetNonBlocking(fd.Get()))
        return {};
    socklen_t len = sizeof address;
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &len);
    return fd;
}

// Builds one frame body field by field.
class Writer {
public:
    explicit Writer(uint8_t kind) { bytes_.resize(4); U8(kind); }
    Writer& U8(uint8_t v) { bytes_.push_back(v); return *this; }
    Writer& U16(uint16_t v) { uint8_t b[2]; PutU16(b, v); bytes_.insert(bytes_.end(), b, b + 2); return *this; }
    Writer& U32(uint32_t v) { uint8_t b[4]; PutU32(b, v); bytes_.insert(bytes_.end(), b, b + 4); return *this; }
    Writer& U64(uint64_t v) { uint8_t b[8]; PutU64(b, v); bytes_.insert(bytes_.end(), b, b + 8); return *this; }
    Writer& Text(const std::string& s)
    {
        size_t n = std::min(s.size(), kMaxNameLength);
        U8(static_cast<uint8_t>(n));
        bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    Writer& Bytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); return *this; }
    std::vector<uint8_t>& Finish()
    {
        PutU32(bytes_.data(), static_cast<uint32_t>(bytes_.size() - 4));
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
};

// Reads a frame body; any read past its end marks it bad and yields zeros.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : b_(b) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == b_.size(); }
    std::span<const uint8_t> Rest() const { return b_.subspan(pos_); }
    const uint8_t* Take(size_t n)
    {
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = b_.data() + pos_;
        pos_ += n;
        return p;
    }
    uint8_t U8() { const uint8_t* p = Take(1); return p ? p[0] : 0; }
    uint16_t U16() { const uint8_t* p = Take(2); return p ? GetU16(p) : 0; }
    uint32_t U32() { const uint8_t* p = Take(4); return p ? GetU32(p) : 0; }
    uint64_t U64() { const uint8_t* p = Take(8); return p ? GetU64(p) : 0; }
    std::string Text()
    {
        uint8_t n = U8();
        if (n > kMaxNameLength) {
            ok_ = false;
            return {};
        }
        const uint8_t* p = Take(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }

private:
    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Address of a member as the host saw it: family (4 or 6), 16 address bytes, port.
void WriteAddress(Writer& w, const sockaddr_storage& a)
{
    uint8_t raw[16] = {};
    if (a.ss_family == AF_INET) {
        w.U8(4);
        std::memcpy(raw, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, 4);
    } else {
        w.U8(6);
        std::memcpy(raw, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, 16);
    }
    w.Bytes(raw);
    w.U16(GetPort(a));
}

bool ReadAddress(Reader& r, sockaddr_storage& a)
{
    uint8_t family = r.U8();
    const uint8_t* raw = r.Take(16);
    uint16_t port = r.U16();
    if (!raw || port == 0)
        return false;
    a = {};
    if (family == 4) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
        v4->sin_family = AF_INET;
        std::memcpy(&v4->sin_addr, raw, 4);
    } else if (family == 6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
        v6->sin6_family = AF_INET6;
        std::memcpy(&v6->sin6_addr, raw, 16);
    } else {
        return false;
    }
    SetPort(a, port);
    return true;
}

struct Conn {
    Fd fd;
    std::vector<uint8_t> in;
    size_t inPos = 0;
    std::vector<uint8_t> out;
    size_t outPos = 0;
    PlayerId player = 0;        // 0 until admitted
    bool toHost = false;        // the joiner's connection to the host before its welcome
    bool closeWhenFlushed = false;
    bool dead = false;
    int64_t deadline = 0;       // for connections not yet admitted
    std::vector<uint8_t> hello; // a peer hello that waits for the host's word
    bool introduced = false;    // a first frame came
    std::string from;           // the address it came from (accepted connections)
    int64_t lastHeard = 0;      // when bytes last came
    int64_t lastQueued = 0;     // when a frame was last queued to it
    // Frames queued to it that the host passes on for others, in the order they go out:
    // paid from their senders' budgets until sent, and no sign of its falling behind.
    struct Passed {
        uint64_t end = 0;       // where the frame ends, counted in bytes ever queued
        PlayerId payer = 0;
        size_t bytes = 0;
    };
    std::deque<Passed> passed;
    size_t passedBytes = 0;     // of the output, the frames in `passed`
    uint64_t queuedEver = 0;
    uint64_t sentEver = 0;
};

struct TcpMember {
    PlayerInfo info;
    uint32_t order = 0;         // join order, the same on every machine
    Conn* conn = nullptr;       // null for the local player and a player not (or no longer) linked
    sockaddr_storage listen{};  // where the player accepts connections
    uint64_t token = 0;         // what the player's hello is admitted by here; 0 once used
};

struct Inbound {
    PlayerId from = 0;
    std::vector<uint8_t> bytes;
};

// What a message costs the budget of the player it came from.
size_t Cost(size_t bytes)
{
    return bytes + kMessageCost;
}

class TcpSession final : public Session {
public:
    explicit TcpSession(NamePolicy names)
        : names_(std::move(names)),
          random_(std::random_device{}()),
          silenceMillis_(std::max<uint32_t>(silenceLimit.load(), 100)),
          keepaliveMillis_(silenceMillis_ / 10),
          serviceMillis_(std::clamp<int64_t>(silenceMillis_ / 40, 5, 50)),
          rules_(silenceMillis_, kAdmitMillis)
    {
    }
    ~TcpSession() override { Close(); }

    Result Host(const CreateParams& p)
    {
        sockaddr_storage a{};
        socklen_t len = 0;
        if (p.maxPlayers < 1 || p.maxPlayers > kMaxPlayers ||
            !Resolve((p.bindAddress.find(':') != std::string::npos ? "[" + p.bindAddress + "]" : p.bindAddress) + ":" +
                         std::to_string(p.port),
                     a, len))
            return Result::Failed;
        listen_ = Listen(a);
        if (!listen_.Valid())
            return Result::Failed;
        info_.name = p.sessionName.substr(0, kMaxNameLength);
        info_.maxPlayers = p.maxPlayers;
        info_.address = FormatAddress(a);
        info_.instance = random_() | 1;
        localId_ = NewId();
        TcpMember self;
        self.info = {localId_, {p.player.shortName.substr(0, kMaxNameLength), p.player.longName.substr(0, kMaxNameLength)}};
        self.listen = a;
        members_.push_back(self);
        rules_.SetMaxPlayers(static_cast<size_t>(info_.maxPlayers));
        rules_.Create(localId_, NowMillis());
        open_ = true;
        StartService();
        return Result::Ok;
    }

    Result JoinHost(const std::string& address, const PlayerName& player, uint32_t timeoutMs,
                    const std::atomic<bool>* stop)
    {
        int64_t deadline = NowMillis() + timeoutMs;
        sockaddr_storage host{};
        socklen_t len = 0;
        if (!Resolve(address, host, len))
            return Result::Failed;
        Fd fd = ConnectTo(host, deadline, stop);
        if (Stopped(stop))
            return Result::Failed;
        if (!fd.Valid())
            return Result::NotFound;
        // Listen on the address that reaches the host, on a port of the system's choosing.
        sockaddr_storage local{};
        socklen_t localLen = sizeof local;
        getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&local), &localLen);
        SetPort(local, 0);
        listen_ = Listen(local);
        if (!listen_.Valid())
            return Result::Failed;
        listenAddress_ = FormatAddress(local);
        listenSockaddr_ = local;
        Conn* c = AddConn(std::move(fd));
        c->toHost = true;
        Queue(*c, Writer(kJoinRequest).U32(kMagic).U16(kVersion).U16(GetPort(local)).Text(player.shortName)
                      .Text(player.longName).Finish());
        localName_ = {player.shortName.substr(0, kMaxNameLength), player.longName.substr(0, kMaxNameLength)};
        while (!open_ && joinResult_ == Result::Ok) {
            if (Stopped(stop))
                return Result::Failed;
            if (NowMillis() >= deadline || c->dead)
                return Result::NotFound;
            Pump(SliceUntil(deadline));
        }
        if (joinResult_ != Result::Ok)
            return joinResult_;
        // Reach every member but the host, so that each pair has its own connection. A
        // member that cannot be reached (or will not take the connection) stays in, with
        // no link: the host alone says who is in.
        for (TcpMember& m : members_) {
            if (m.info.id == localId_ || m.conn)
                continue;
            const uint64_t token = std::exchange(m.token, 0);
            Fd peer = ConnectTo(m.listen, std::min(deadline, NowMillis() + kPendingMillis), stop);
            if (!peer.Valid())
                continue;
            Conn* pc = AddConn(std::move(peer));
            pc->player = m.info.id;
            m.conn = pc;
            rules_.Linked(m.info.id);
            Queue(*pc, Writer(kPeerHello).U32(kMagic).U16(kVersion).U64(info_.instance).U32(localId_)
                           .U64(token).U16(GetPort(listenSockaddr_)).Finish());
        }
        Pump(0);
        StartService();
        return Result::Ok;
    }

    PlayerId LocalId() const override { return localId_; }

    bool IsHost() const override
    {
        std::lock_guard lock(mutex_);
        return Hosting();
    }

    SessionInfo Info() const override
    {
        std::lock_guard lock(mutex_);
        SessionInfo i = info_;
        i.players = static_cast<int>(members_.size());
        return i;
    }

    std::vector<PlayerInfo> Players() override
    {
        std::lock_guard lock(mutex_);
        Pump(0);
        std::vector<const TcpMember*> sorted;
        for (const TcpMember& m : members_)
            sorted.push_back(&m);
        std::sort(sorted.begin(), sorted.end(), [](const TcpMember* a, const TcpMember* b) { return a->order < b->order; });
        std::vector<PlayerInfo> out;
        for (const TcpMember* m : sorted)
            out.push_back(m->info);
        return out;
    }

    Received Receive(std::span<uint8_t> buffer) override
    {
        std::lock_guard lock(mutex_);
        // Out of the session, what came before the word is still taken, then nothing.
        if ((out_ || !open_) && inbox_.empty())
            return {Result::Closed, 0, 0, 0};
        Pump(0);
        if (inbox_.empty())
            return out_ ? Received{Result::Closed, 0, 0, 0} : Received{};
        Inbound m = std::move(inbox_.front());
        inbox_.pop_front();
        Taken(m);
        if (m.bytes.size() > buffer.size())
            return {Result::TooLarge, m.from, localId_, m.bytes.size()};
        std::copy(m.bytes.begin(), m.bytes.end(), buffer.begin());
        return {Result::Ok, m.from, localId_, m.bytes.size()};
    }

    void Wait(uint32_t millis) override
    {
        std::lock_guard lock(mutex_);
        if (!open_ || out_ || !inbox_.empty())
            return;
        // The service thread waits for the lock meanwhile: keep it short.
        Pump(static_cast<int>(std::min<uint32_t>(millis, kMaxWaitMillis)));
    }

    void Close() override
    {
        StopService();
        std::lock_guard lock(mutex_);
        if (!open_ && conns_.empty())
            return;
        if (open_ && !out_) {
            for (auto& c : conns_)
                if (c->player != 0 && !c->dead)
                    Queue(*c, Writer(kLeave).Finish());
            int64_t until = NowMillis() + kCloseFlushMillis;
            while (NowMillis() < until && AnyOutput())
                Pump(10);
        }
        open_ = false;
        conns_.clear();
        members_.clear();
        listen_.Reset();
    }

    void Drop(PlayerId id) override
    {
        std::lock_guard lock(mutex_);
        if (open_) {
            rules_.LinkLost(id, Loss::Silent, NowMillis());
            Apply();
        }
        Pump(0);
    }

    void Lock() override
    {
        std::lock_guard lock(mutex_);
        locked_ = true;
    }

    HeldFigures Held() const
    {
        std::lock_guard lock(mutex_);
        HeldFigures f{inbox_.size(), inboxBytes_, 0, 0};
        for (const auto& c : conns_) {
            f.inBytes += c->in.size() - c->inPos;
            f.outBytes += c->out.size() - c->outPos;
        }
        return f;
    }

protected:
    Result DoSend(PlayerId to, std::span<const uint8_t> data) override
    {
        std::lock_guard lock(mutex_);
        if (!open_ || out_)
            return Result::Closed;
        Pump(0);
        if (out_)
            return Result::Closed;
        // A player this far behind has stopped reading: it goes, the others go on. What
        // the host passes on to it for others is theirs to pay, not a sign of that.
        const size_t frame = 5 + data.size();
        auto behind = [frame](const TcpMember& m) {
            if (!m.conn)
                return false;
            // A frame passed on may be partly sent already: its whole size is still counted.
            const size_t queued = m.conn->out.size() - m.conn->outPos;
            return queued - std::min(queued, m.conn->passedBytes) + frame > kOutboxLimit;
        };
        if (to == kAllPlayers) {
            std::vector<PlayerId> slow;
            for (const TcpMember& m : members_)
                if (behind(m))
                    slow.push_back(m.info.id);
            for (PlayerId id : slow)
                rules_.LinkLost(id, Loss::Silent, NowMillis());
            Apply();
            for (TcpMember& m : members_)
                if (m.conn)
                    QueueData(*m.conn, data);
            if (!RelayToUnlinked(data)) {
                Pump(0);
                return Result::NoSuchPlayer;
            }
        } else {
            TcpMember* m = FindMember(to);
            if (!m || !m->conn)
                return Result::NoSuchPlayer;
            if (behind(*m)) {
                rules_.LinkLost(to, Loss::Silent, NowMillis());
                Apply();
                return Result::NoSuchPlayer;
            }
            QueueData(*m->conn, data);
        }
        Pump(0);
        return Result::Ok;
    }

private:
    // A token no one can work out from what the session has sent before (the ids and
    // the instance come from random_, whose state its outputs give away).
    uint64_t Secret()
    {
        for (;;) {
            const uint64_t t = (static_cast<uint64_t>(secret_()) << 32) | secret_();
            if (t != 0)
                return t;
        }
    }

    PlayerId NewId()
    {
        for (;;) {
            auto id = static_cast<PlayerId>(random_());
            if (id != 0 && !FindMember(id))
                return id;
        }
    }

    TcpMember* FindMember(PlayerId id)
    {
        for (TcpMember& m : members_)
            if (m.info.id == id)
                return &m;
        return nullptr;
    }

    bool Hosting() const { return open_ && !out_ && rules_.Hosting(); }

    Conn* AddConn(Fd fd)
    {
        SetNonBlocking(fd.Get());
        SetNoDelay(fd.Get());
        auto c = std::make_unique<Conn>();
        c->fd = std::move(fd);
        const int64_t now = NowMillis();
        c->deadline = now + kPendingMillis;
        c->lastHeard = now;
        c->lastQueued = now;
        conns_.push_back(std::move(c));
        return conns_.back().get();
    }

    // Makes room at the end of the connection's output for n bytes.
    uint8_t* Append(Conn& c, size_t n)
    {
        if (c.outPos == c.out.size()) {
            c.out.clear();
            c.outPos = 0;
        }
        c.lastQueued = NowMillis();
        c.queuedEver += n;
        size_t at = c.out.size();
        c.out.resize(at + n);
        return c.out.data() + at;
    }

    void Queue(Conn& c, const std::vector<uint8_t>& frame)
    {
        std::memcpy(Append(c, frame.size()), frame.data(), frame.size());
    }

    // A data frame, written straight into the output.
    void QueueData(Conn& c, std::span<const uint8_t> data)
    {
        uint8_t* p = Append(c, 5 + data.size());
        PutU32(p, static_cast<uint32_t>(1 + data.size()));
        p[4] = kData;
        if (!data.empty())
            std::memcpy(p + 5, data.data(), data.size());
    }

    void StartService()
    {
        service_ = std::thread([this] { Serve(); });
    }

    void StopService()
    {
        {
            std::lock_guard lock(mutex_);
            stopService_ = true;
        }
        wake_.notify_all();
        if (service_.joinable())
            service_.join();
    }

    // The service thread: pumps now and then, so keepalives go out and come in (and
    // silent players are found) whatever the owner is doing.
    void Serve()
    {
        std::unique_lock lock(mutex_);
        while (!stopService_) {
            wake_.wait_for(lock, std::chrono::milliseconds(serviceMillis_), [this] { return stopService_; });
            if (!stopService_ && open_)
                Pump(0);
        }
    }

    bool AnyOutput() const
    {
        return std::any_of(conns_.begin(), conns_.end(),
                           [](const auto& c) { return !c->dead && c->outPos < c->out.size(); });
    }

    void PushSystem(std::vector<uint8_t> bytes)
    {
        inboxBytes_ += Cost(bytes.size());
        inbox_.push_back({kSystemSender, std::move(bytes)});
    }

    // A player's word for the owner, paid from that player's budget.
    void Push(PlayerId from, std::span<const uint8_t> data)
    {
        inboxBytes_ += Cost(data.size());
        inboxBy_[from] += Cost(data.size());
        inbox_.push_back({from, {data.begin(), data.end()}});
    }

    // A message leaves the inbox: what it cost goes back to its sender's budget.
    void Taken(const Inbound& m)
    {
        inboxBytes_ -= Cost(m.bytes.size());
        if (m.from == kSystemSender)
            return;
        auto it = inboxBy_.find(m.from);
        if (it != inboxBy_.end() && (it->second -= Cost(m.bytes.size())) == 0)
            inboxBy_.erase(it);
    }

    size_t Owed(const std::unordered_map<PlayerId, size_t>& by, PlayerId id) const
    {
        const auto it = by.find(id);
        return it == by.end() ? 0 : it->second;
    }

    // A connection whose player has spent its budget here is not read meanwhile.
    bool Spent(const Conn& c) const
    {
        return c.player != 0 && (Owed(inboxBy_, c.player) >= kInboxShare || Owed(relayBy_, c.player) >= kRelayShare);
    }

    // What went out of the connection: the frames passed on in it are paid for.
    void Sent(Conn& c, size_t n)
    {
        c.sentEver += n;
        while (!c.passed.empty() && c.passed.front().end <= c.sentEver)
            Repay(c);
    }

    void Repay(Conn& c)
    {
        const Conn::Passed p = c.passed.front();
        c.passed.pop_front();
        c.passedBytes -= p.bytes;
        auto it = relayBy_.find(p.payer);
        if (it != relayBy_.end() && (it->second -= Cost(p.bytes)) == 0)
            relayBy_.erase(it);
    }

    // A message for every player goes to each one this machine has no link with through
    // the host. False when one of them cannot be reached so (this machine hosts, or has
    // no link with the host either).
    bool RelayToUnlinked(std::span<const uint8_t> data)
    {
        const TcpMember* host = Hosting() ? nullptr : FindMember(rules_.Host());
        bool everyone = true;
        for (const TcpMember& m : members_) {
            if (m.info.id == localId_ || m.conn)
                continue;
            if (host && host->conn && !host->conn->dead)
                Queue(*host->conn, Writer(kRelay).U32(m.info.id).Bytes(data).Finish());
            else
                everyone = false;
        }
        return everyone;
    }

    // A member asks the host to pass a message on to a player it has no link with: it
    // goes under the id of the connection it came by. Only the host passes messages on;
    // one for a player that has gone meanwhile is lost with it. Until it has gone out it
    // is paid from the sender's budget (spent, the sender is not read), never counted
    // against the player it goes to: a sender cannot have another player dropped this way.
    bool ForwardRelay(const Conn& c, Reader& r)
    {
        const PlayerId to = r.U32();
        if (!r.Ok())
            return false;
        const std::span<const uint8_t> data = r.Rest();
        TcpMember* m = FindMember(to);
        if (!Hosting() || !m || to == c.player || !m->conn || m->conn->dead)
            return true;
        Conn& target = *m->conn;
        Queue(target, Writer(kRelayed).U32(c.player).Bytes(data).Finish());
        const size_t bytes = 9 + data.size();
        target.passed.push_back({target.queuedEver, c.player, bytes});
        target.passedBytes += bytes;
        relayBy_[c.player] += Cost(bytes);
        return true;
    }

    // A message another player sent through the host, under the id the host put on it:
    // taken from this machine's host alone, and from a player in this room.
    bool TakeRelayed(const Conn& c, Reader& r)
    {
        const PlayerId from = r.U32();
        if (!r.Ok())
            return false;
        const std::span<const uint8_t> data = r.Rest();
        // Paid from the sender's budget here, not the host's: past it, the word is lost.
        if (c.player != rules_.Host() || from == localId_ || !FindMember(from) || Owed(inboxBy_, from) >= kInboxShare)
            return true;
        Push(from, data);
        return true;
    }

    // Closes the link to a player; the connection is no longer its.
    void CloseLink(TcpMember& m, bool tell)
    {
        Conn* c = std::exchange(m.conn, nullptr);
        m.token = 0;
        if (!c || c->dead)
            return;
        if (!tell) {
            c->dead = true;
            return;
        }
        // Told first, where the link still carries: a player that fell silent (a stopped
        // machine) finds the word waiting when it comes back.
        Queue(*c, Writer(kGone).U32(m.info.id).Finish());
        c->player = 0;
        c->closeWhenFlushed = true;
        c->deadline = NowMillis() + kCloseFlushMillis;
        Flush(*c);
    }

    // Carries out what the rules decided.
    void Apply()
    {
        for (std::vector<RulesAction> actions; !(actions = rules_.TakeActions()).empty();)
            for (RulesAction& a : actions)
                Carry(a);
    }

    void Carry(RulesAction& a)
    {
        switch (a.kind) {
        case RulesAction::Kind::Unlink:
            if (TcpMember* m = FindMember(a.id))
                CloseLink(*m, false);
            return;
        case RulesAction::Kind::Depart: {
            auto it = std::find_if(members_.begin(), members_.end(), [&](const TcpMember& m) { return m.info.id == a.id; });
            if (it == members_.end())
                return;
            CloseLink(*it, a.tell);
            members_.erase(it);
            std::vector<uint8_t> gone(kSysDestroySize);
            PutU32(gone.data(), kSysDestroyPlayer);
            PutU32(gone.data() + 4, a.id);
            PushSystem(std::move(gone));
            return;
        }
        case RulesAction::Kind::SendGone:
            if (TcpMember* m = FindMember(a.to); m && m->conn && !m->conn->dead)
                Queue(*m->conn, Writer(kGone).U32(a.id).Finish());
            return;
        case RulesAction::Kind::Host: {
            std::vector<uint8_t> host(kSysHostSize);
            PutU32(host.data(), kSysHost);
            PushSystem(std::move(host));
            return;
        }
        case RulesAction::Kind::Add: {
            Reader r(a.body);
            r.U8();
            TcpMember m;
            if (ReadAddPlayer(r, m))
                TakeNewcomer(std::move(m));
            return;
        }
        case RulesAction::Kind::Out:
            return GoOut();
        }
    }

    // This machine is no longer in the session: whatever links are left hear its goodbye,
    // and the owner learns that the session is lost.
    void GoOut()
    {
        out_ = true;
        for (auto& c : conns_) {
            if (c->dead)
                continue;
            if (c->player != 0)
                Queue(*c, Writer(kLeave).Finish());
            c->player = 0;
            c->toHost = false;
            c->closeWhenFlushed = true;
            c->deadline = NowMillis() + kCloseFlushMillis;
        }
        for (TcpMember& m : members_)
            m.conn = nullptr;
        std::erase_if(members_, [this](const TcpMember& m) { return m.info.id != localId_; });
        // The players' words that came stay; notices of who left or hosts would tell the
        // owner of a room it is no longer in.
        std::erase_if(inbox_, [this](const Inbound& m) {
            if (m.from != kSystemSender)
                return false;
            Taken(m);
            return true;
        });
    }

    // Before anything is read, and again after the wait (a stop may fall in it): a machine
    // that stood still itself (stopped, its lid closed, or not given the processor)
    // charges no link's silence with that time, beyond a keepalive's; past a stall it
    // counts the others' silence from now.
    void Looked()
    {
        const int64_t now = NowMillis();
        if (const int64_t still = now - lastPump_ - keepaliveMillis_; lastPump_ != 0 && still > 0)
            for (auto& c : conns_)
                c->lastHeard = std::min(c->lastHeard + still, now);
        lastPump_ = now;
        if (rules_.Pass(now))
            for (auto& c : conns_)
                c->lastHeard = std::max(c->lastHeard, now);
        Apply();
    }

    void Pump(int timeoutMs)
    {
        Looked();
        // Frames kept while their sender's budget was spent are taken once it is not.
        for (size_t i = 0; i < conns_.size(); ++i)
            if (conns_[i]->inPos < conns_[i]->in.size() && !Spent(*conns_[i]))
                Frames(*conns_[i]);
        std::vector<pollfd> fds;
        fds.reserve(conns_.size() + 1);
        if (listen_.Valid())
            fds.push_back({listen_.Get(), POLLIN, 0});
        for (auto& c : conns_) {
            short events = 0;
            if (inboxBytes_ < kInboxLimit && !Spent(*c))
                events |= POLLIN;
            if (c->outPos < c->out.size())
                events |= POLLOUT;
            fds.push_back({c->fd.Get(), events, 0});
        }
        const int ready = fds.empty() ? 0 : ::poll(fds.data(), fds.size(), timeoutMs);
        Looked();
        if (ready <= 0) {
            Tend();
            Expire();
            return;
        }
        size_t first = listen_.Valid() ? 1 : 0;
        size_t connCount = fds.size() - first;
        for (size_t i = 0; i < connCount; ++i) {
            Conn& c = *conns_[i];
            short re = fds[first + i].revents;
            if (re & POLLOUT)
                Flush(c);
            if (re & (POLLIN | POLLHUP | POLLERR))
                ReadFrom(c);
        }
        if (first && (fds[0].revents & POLLIN))
            AcceptAll();
        Tend();
        Expire();
    }

    // Keepalives on quiet connections; players silent past the limit are dropped.
    void Tend()
    {
        const int64_t now = NowMillis();
        // While the owner lets the inbox fill, nothing is read: no one can be heard.
        const bool listening = inboxBytes_ < kInboxLimit;
        for (auto& c : conns_) {
            if (c->player == 0 || c->dead)
                continue;
            if (!listening || Spent(*c))
                c->lastHeard = now;
            if (now - c->lastHeard >= silenceMillis_) {
                Lost(*c, Loss::Silent);
                continue;
            }
            if (c->outPos == c->out.size() && now - c->lastQueued >= keepaliveMillis_) {
                Queue(*c, Writer(kKeepalive).Finish());
                Flush(*c);
            }
        }
    }

    bool Pending(const Conn& c) const { return c.player == 0 && !c.toHost && !c.dead; }

    void AcceptAll()
    {
        for (int n = 0; n < kPendingLimit; ++n) {
            sockaddr_storage peer{};
            socklen_t len = sizeof peer;
            int fd = ::accept4(listen_.Get(), reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            Fd owned(fd);
            // A few at a time from one address and a few dozen in all. When a limit is
            // reached the newcomer still comes in and the one that has waited longest
            // makes room, one that has not said a word first: connections left open,
            // idle or half-open, or renewed by someone else cannot keep a player out,
            // who says who it is at once and is admitted.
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

    // Ends the pending connection among `which` that came first, preferring one that
    // has not said a word.
    template <typename Which>
    void Evict(Which which)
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
            oldest->dead = true;
    }

    void Flush(Conn& c)
    {
        while (!c.dead && c.outPos < c.out.size()) {
            ssize_t n = ::send(c.fd.Get(), c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n > 0) {
                c.outPos += static_cast<size_t>(n);
                Sent(c, static_cast<size_t>(n));
            } else {
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    return;
                Lost(c, n < 0 ? ErrorLoss(errno) : Loss::Closed);
                return;
            }
        }
        if (c.outPos == c.out.size()) {
            c.out.clear();
            c.outPos = 0;
            if (c.closeWhenFlushed)
                c.dead = true;
        }
    }

    void ReadFrom(Conn& c)
    {
        size_t got = 0;
        uint8_t chunk[16384];
        while (!c.dead && got < kReadChunk && inboxBytes_ < kInboxLimit && !Spent(c)) {
            ssize_t n = ::recv(c.fd.Get(), chunk, sizeof chunk, 0);
            if (n > 0) {
                c.in.insert(c.in.end(), chunk, chunk + n);
                got += static_cast<size_t>(n);
                c.lastHeard = NowMillis();
                Frames(c);
            } else if (n == 0) {
                Frames(c);
                Lost(c);
                return;
            } else {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    Lost(c, ErrorLoss(errno));
                return;
            }
        }
    }

    void Frames(Conn& c)
    {
        while (!c.dead && c.in.size() - c.inPos >= 4 && !Spent(c)) {
            if (c.player == 0 && !c.hello.empty()) {
                // Said who it is, but the host's word has not come yet: keep what follows.
                if (c.in.size() - c.inPos > kWaitingLimit)
                    Lost(c);
                return;
            }
            uint32_t len = GetU32(c.in.data() + c.inPos);
            size_t limit = c.player != 0 ? kFrameLimit : kHandshakeFrameLimit;
            if (len == 0 || len > limit) {
                Lost(c);
                return;
            }
            if (c.in.size() - c.inPos < 4 + static_cast<size_t>(len))
                break;
            std::span<const uint8_t> body(c.in.data() + c.inPos + 4, len);
            c.inPos += 4 + len;
            Handle(c, body);
        }
        if (c.inPos == c.in.size()) {
            c.in.clear();
            c.inPos = 0;
        } else if (c.inPos > (1u << 20)) {
            c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(c.inPos));
            c.inPos = 0;
        }
    }

    // The connection is over, and with it this machine's link to its player: the rules
    // say what that means. A player fallen silent may be told before its link closes.
    // The other side's end (its program ended: the connection reset) says nothing of the
    // network; another error may be this machine's cut.
    static Loss ErrorLoss(int error)
    {
        return error == ECONNRESET || error == EPIPE ? Loss::Closed : Loss::Broken;
    }

    void Lost(Conn& c, Loss how = Loss::Closed, bool goodbye = false)
    {
        if (c.dead)
            return;
        if (c.toHost && !open_)
            joinResult_ = Result::NotFound;
        const PlayerId id = c.player;
        const TcpMember* m = id != 0 ? FindMember(id) : nullptr;
        if (!m || m->conn != &c || out_) {
            c.dead = true;
            return;
        }
        if (how != Loss::Silent)
            c.dead = true;
        if (goodbye)
            rules_.Goodbye(id, NowMillis());
        else
            rules_.LinkLost(id, how, NowMillis());
        Apply();
        if (c.player == id)
            c.dead = true;
    }

    void Handle(Conn& c, std::span<const uint8_t> body)
    {
        Reader r(body);
        uint8_t kind = r.U8();
        if (c.toHost)
            return HandleFromHost(c, kind, r);
        if (c.player == 0)
            return HandleFirst(c, kind, r, body);
        switch (kind) {
        case kData: {
            std::span<const uint8_t> rest = r.Rest();
            if (rest.size() > kMaxMessage)
                break;
            Push(c.player, rest);
            return;
        }
        case kAddPlayer: {
            TcpMember m;
            if (!ReadAddPlayer(r, m))
                break;
            const Membership::Verdict v = rules_.AddWord(c.player, m.info.id, m.order, body, NowMillis());
            if (v == Membership::Verdict::Refused)
                break;
            if (v == Membership::Verdict::Take)
                TakeNewcomer(std::move(m));
            Apply();
            return;
        }
        case kKeepalive:
            if (r.AtEnd())
                return;
            break;
        case kGone: {
            PlayerId id = r.U32();
            if (!r.Ok() || !r.AtEnd())
                break;
            rules_.GoneWord(c.player, id, NowMillis());
            Apply();
            return;
        }
        case kLeave:
            return Lost(c, Loss::Closed, true);
        case kRelay:
            if (ForwardRelay(c, r))
                return;
            break;
        case kRelayed:
            if (TakeRelayed(c, r))
                return;
            break;
        default:
            break;
        }
        // Anything out of place: the player is gone.
        Lost(c);
    }

    // A word of a newcomer, as the wire has it (whether it is taken is the rules').
    static bool ReadAddPlayer(Reader& r, TcpMember& m)
    {
        m.info.id = r.U32();
        m.order = r.U32();
        m.token = r.U64();
        m.info.name.shortName = r.Text();
        m.info.name.longName = r.Text();
        return r.Ok() && r.AtEnd() && m.info.id != 0 && m.token != 0;
    }

    // The host's word of a newcomer, taken: in this room from now on, linked once its
    // hello comes.
    void TakeNewcomer(TcpMember m)
    {
        members_.push_back(std::move(m));
        // The newcomer may have knocked already.
        for (auto& pc : conns_)
            if (pc->player == 0 && !pc->hello.empty() && !pc->dead) {
                std::vector<uint8_t> hello = pc->hello;
                Reader hr(hello);
                hr.U8();
                PeerHello(*pc, hr);
                if (pc->player != 0)
                    Frames(*pc);
            }
    }

    void HandleFirst(Conn& c, uint8_t kind, Reader& r, std::span<const uint8_t> body)
    {
        if (r.U32() != kMagic || !r.Ok())
            return Lost(c);
        const uint16_t version = r.U16();
        if (!r.Ok())
            return Lost(c);
        c.introduced = true;
        // A program of another version that asks or joins is told so, with this one's.
        if (version != kVersion) {
            if (kind != kEnumRequest && kind != kJoinRequest)
                return Lost(c);
            Queue(c, Writer(kRefuse).U8(static_cast<uint8_t>(Result::OtherVersion)).U32(kMagic).U16(kVersion).Finish());
            c.closeWhenFlushed = true;
            return;
        }
        switch (kind) {
        case kEnumRequest:
            if (!Hosting() || !r.AtEnd())
                return Lost(c);
            Queue(c, Writer(kEnumReply).U64(info_.instance).U8(static_cast<uint8_t>(members_.size()))
                         .U8(static_cast<uint8_t>(info_.maxPlayers)).Text(info_.name).Finish());
            c.closeWhenFlushed = true;
            c.deadline = NowMillis() + kPendingMillis;
            return;
        case kJoinRequest:
            return JoinRequest(c, r);
        case kPeerHello:
            if (!c.hello.empty())
                return Lost(c);
            c.hello.assign(body.begin(), body.end());
            {
                Reader hr(c.hello);
                hr.U8();
                PeerHello(c, hr);
            }
            return;
        default:
            return Lost(c);
        }
    }

    void Refuse(Conn& c, Result why)
    {
        Queue(c, Writer(kRefuse).U8(static_cast<uint8_t>(why)).Finish());
        c.closeWhenFlushed = true;
    }

    void JoinRequest(Conn& c, Reader& r)
    {
        uint16_t port = r.U16();
        PlayerName name;
        name.shortName = r.Text();
        name.longName = r.Text();
        if (!r.Ok() || !r.AtEnd() || port == 0)
            return Lost(c);
        if (!Hosting())
            return Refuse(c, Result::NotFound);
        if (locked_)
            return Refuse(c, Result::Started);
        if (static_cast<int>(members_.size()) >= info_.maxPlayers)
            return Refuse(c, Result::Full);
        const auto taken = [&](const PlayerInfo& p) { return SameName(p.name.shortName, name.shortName, names_.shownLength); };
        if (std::any_of(members_.begin(), members_.end(), [&](const TcpMember& m) { return taken(m.info); }))
            return Refuse(c, Result::NameTaken);
        if (!names_.Shown(name.shortName))
            return Refuse(c, Result::BadName);
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (getpeername(c.fd.Get(), reinterpret_cast<sockaddr*>(&peer), &len) != 0)
            return Lost(c);
        SetPort(peer, port);
        TcpMember m;
        m.info = {NewId(), name};
        m.order = rules_.Admit(m.info.id, NowMillis());
        m.conn = &c;
        m.listen = peer;
        // Each member gets a token of its own for the newcomer, and only the newcomer
        // gets them all: no member holds what would admit another as the newcomer.
        Writer w(kWelcome);
        w.U64(info_.instance).U32(m.info.id).U32(m.order).U8(static_cast<uint8_t>(info_.maxPlayers))
            .Text(info_.name).U8(static_cast<uint8_t>(members_.size()));
        for (TcpMember& other : members_) {
            const uint64_t token = other.conn ? Secret() : 0;
            if (other.conn)
                Queue(*other.conn, Writer(kAddPlayer).U32(m.info.id).U32(m.order).U64(token).Text(name.shortName)
                                       .Text(name.longName).Finish());
            w.U32(other.info.id).U32(other.order).U64(token);
            WriteAddress(w, other.listen);
            w.Text(other.info.name.shortName).Text(other.info.name.longName);
        }
        Queue(c, w.Finish());
        c.player = m.info.id;
        members_.push_back(m);
    }

    void PeerHello(Conn& c, Reader& r)
    {
        if (r.U32() != kMagic || r.U16() != kVersion)
            return Lost(c);
        uint64_t instance = r.U64();
        PlayerId id = r.U32();
        uint64_t token = r.U64();
        uint16_t port = r.U16();
        if (!r.Ok() || !r.AtEnd() || instance != info_.instance || port == 0)
            return Lost(c);
        // The first to show the token came in; a second hello for the id is someone else.
        TcpMember* m = FindMember(id);
        if (!m)
            return;  // the host's word may still be on its way; wait until the deadline
        if (m->conn || m->token == 0 || m->token != token || id == localId_)
            return Lost(c);
        socklen_t len = sizeof m->listen;
        if (getpeername(c.fd.Get(), reinterpret_cast<sockaddr*>(&m->listen), &len) != 0)
            return Lost(c);
        SetPort(m->listen, port);
        m->conn = &c;
        m->token = 0;
        c.hello.clear();
        c.player = id;
        rules_.Linked(id);
    }

    void HandleFromHost(Conn& c, uint8_t kind, Reader& r)
    {
        if (kind == kRefuse) {
            uint8_t why = r.U8();
            joinResult_ = why == static_cast<uint8_t>(Result::Full)        ? Result::Full
                          : why == static_cast<uint8_t>(Result::Started)   ? Result::Started
                          : why == static_cast<uint8_t>(Result::NameTaken) ? Result::NameTaken
                          : why == static_cast<uint8_t>(Result::BadName)   ? Result::BadName
                          : why == static_cast<uint8_t>(Result::OtherVersion) ? Result::OtherVersion
                                                                           : Result::NotFound;
            c.dead = true;
            return;
        }
        if (kind != kWelcome) {
            joinResult_ = Result::Failed;
            c.dead = true;
            return;
        }
        info_.instance = r.U64();
        localId_ = r.U32();
        uint32_t order = r.U32();
        info_.maxPlayers = r.U8();
        info_.name = r.Text();
        uint8_t count = r.U8();
        std::vector<TcpMember> members;
        for (uint8_t i = 0; i < count && r.Ok(); ++i) {
            TcpMember m;
            m.info.id = r.U32();
            m.order = r.U32();
            m.token = r.U64();
            if (!ReadAddress(r, m.listen))
                break;
            m.info.name.shortName = r.Text();
            m.info.name.longName = r.Text();
            members.push_back(m);
        }
        // The host's word is checked like any peer's: every id and join order once.
        bool unique = localId_ != 0;
        for (size_t i = 0; i < members.size() && unique; ++i) {
            unique = members[i].info.id != 0 && members[i].info.id != localId_ && members[i].order != order;
            for (size_t j = 0; j < i && unique; ++j)
                unique = members[j].info.id != members[i].info.id && members[j].order != members[i].order;
        }
        if (!r.Ok() || !r.AtEnd() || !unique || count == 0 || count >= kMaxPlayers || members.size() != count ||
            info_.maxPlayers > kMaxPlayers || count >= info_.maxPlayers) {
            joinResult_ = Result::Failed;
            c.dead = true;
            return;
        }
        // The host is the first member it lists.
        const PlayerId hostId = members.front().info.id;
        members.front().conn = &c;
        c.player = hostId;
        std::vector<Membership::Member> rows;
        for (const TcpMember& m : members)
            rows.push_back({m.info.id, m.order, false, 0});
        rules_.SetMaxPlayers(info_.maxPlayers);
        rules_.Welcome(localId_, order, hostId, rows, NowMillis());
        c.toHost = false;
        TcpMember self;
        self.info = {localId_, localName_};
        self.order = order;
        self.listen = listenSockaddr_;
        members.push_back(self);
        members_ = std::move(members);
        // Where this player takes joins should it become the host.
        info_.address = listenAddress_;
        open_ = true;
    }

    // A newcomer's hello whose word from the next host is held waits for it.
    bool AwaitsHeldWord(const Conn& c) const
    {
        if (c.hello.size() < 19)
            return false;
        return rules_.AddHeldFor(GetU32(c.hello.data() + 15));
    }

    void Expire()
    {
        int64_t now = NowMillis();
        for (auto& c : conns_)
            if (c->player == 0 && !c->toHost && now >= c->deadline && !AwaitsHeldWord(*c))
                c->dead = true;
        // What was to be passed on over a connection that ends is lost, and paid back.
        for (auto& c : conns_)
            while (c->dead && !c->passed.empty())
                Repay(*c);
        std::erase_if(conns_, [](const auto& c) { return c->dead; });
    }

    const NamePolicy names_;    // the names this machine takes, should it host
    mutable std::mutex mutex_;  // everything below; held by every call and the service thread
    std::condition_variable wake_;
    std::thread service_;
    bool stopService_ = false;
    std::mt19937_64 random_;
    std::random_device secret_;
    const int64_t silenceMillis_;
    const int64_t keepaliveMillis_;
    const int64_t serviceMillis_;
    Membership rules_;      // who is in and who hosts
    Fd listen_;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<TcpMember> members_;
    std::deque<Inbound> inbox_;
    size_t inboxBytes_ = 0;                          // what the inbox holds costs, in all
    std::unordered_map<PlayerId, size_t> inboxBy_;   // of it, each player's
    std::unordered_map<PlayerId, size_t> relayBy_;   // what the host passes on for each player costs
    SessionInfo info_;
    PlayerName localName_;
    std::string listenAddress_;
    sockaddr_storage listenSockaddr_{};
    PlayerId localId_ = 0;
    bool open_ = false;
    bool out_ = false;      // put out of the session: it reads as closed
    bool locked_ = false;   // takes no more players
    int64_t lastPump_ = 0;
    Result joinResult_ = Result::Ok;
};

// One address asked for its session: connecting, the request going out, the reply
// coming in. Every address is asked at once, so that one that takes the connection and
// never answers holds up none of the others.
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
    Reader r(std::span<const uint8_t>(in).subspan(4));
    const uint8_t kind = r.U8();
    if (kind == kRefuse && r.U8() == static_cast<uint8_t>(Result::OtherVersion) && r.Ok()) {
        info.otherVersion = true;
        return true;
    }
    if (kind != kEnumReply)
        return false;
    info.instance = r.U64();
    info.players = r.U8();
    info.maxPlayers = r.U8();
    info.name = r.Text();
    return r.Ok() && r.AtEnd() && info.maxPlayers <= kMaxPlayers;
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
    if (a.in.size() > kHandshakeFrameLimit) {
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
            a.over = true;
            sockaddr_storage address{};
            socklen_t len = 0;
            if (!Resolve(hosts[i], address, len))
                continue;
            a.fd = Fd(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            if (!a.fd.Valid())
                continue;
            if (::connect(a.fd.Get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(address)) != 0 &&
                errno != EINPROGRESS)
                continue;
            a.out = Writer(kEnumRequest).U32(kMagic).U16(kVersion).Finish();
            a.over = false;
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

void SetTcpSilenceLimit(uint32_t millis)
{
    silenceLimit = millis ? millis : kSilenceMillis;
}

void SetTcpClock(Clock* clock)
{
    if (clock)
        testClockOffset = SteadyMillis() - static_cast<int64_t>(clock->NowMicros() / 1000);
    testClock = clock;
}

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
