/*
 * Wraps the POSIX calls that a TCP link starts from: text is turned into a sockaddr_storage, which
 * is then connected to or listened on, and the open socket is handed back in an Fd that closes it.
 * Addresses also go the other way, into text or into the fixed wire form, with the address family
 * deciding how the storage is read. Failures come back as false or an empty Fd, never as
 * exceptions of its own. Waits are cut into short slices on the NowMillis clock, so a deadline or
 * a stop flag is noticed soon.
 */
#include "platform/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/tcp_clock.h"

// Older headers lack it; older kernels refuse it.
#ifndef TCP_RTO_MAX_MS
#define TCP_RTO_MAX_MS 44
#endif

namespace platform::net {

namespace {

constexpr int64_t kStopSliceMillis = 50;    // a join's or ask's wait between looks at the stop
constexpr int kRetransmitMaxMillis = 1000;  // the least the kernel takes
// 60 * 60 * 1000 = 3,600,000 ms; unsigned because TCP_USER_TIMEOUT takes an unsigned int.
constexpr unsigned kUnansweredMillis = 60u * 60 * 1000;   // what is sent may wait an hour unanswered

// connect and bind want the length of the family's own structure, not of the larger storage.
// Anything but AF_INET counts as IPv6.
socklen_t AddressLength(const sockaddr_storage& a)
{
    return a.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept
{
    // Without this test a self-assignment would close the descriptor and lose it.
    if (this != &o) {
        Reset();
        fd_ = o.fd_;
        // The source gives up ownership, so the descriptor is closed once only.
        o.fd_ = -1;
    }
    return *this;
}

void Fd::Reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Forgetting the number makes a second Reset harmless; closing it again could hit a descriptor
    // opened since under the same number.
    fd_ = -1;
}

bool SetNonBlocking(int fd)
{
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void SetNoDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void SetQuickRetransmits(int fd)
{
    // An older kernel refuses it: the link backs off as it always did.
    const int most = kRetransmitMaxMillis;
    setsockopt(fd, IPPROTO_TCP, TCP_RTO_MAX_MS, &most, sizeof most);
    // Nor does the kernel give a connection up on its own through a long cut: a reset of
    // its would read as the other program's end.
    const unsigned patience = kUnansweredMillis;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &patience, sizeof patience);
}

bool Resolve(const std::string& address, sockaddr_storage& out)
{
    std::string host, port;
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        // "[::1]:80" has its bracket at 4 and the colon at 5, giving host "::1" and port "80". The
        // size test comes before the character after the bracket is looked at.
        if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':')
            return false;
        host = address.substr(1, close - 1);
        port = address.substr(close + 2);
    } else {
        size_t colon = address.find(':');
        // A second colon means a bare IPv6 address, where the port could not be told from the last
        // group; those need brackets.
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
    // The port is digits already, so no service name is looked up. The host may still be a name,
    // and then getaddrinfo can block on the resolver.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res)
        return false;
    // Only the first address found is used; `out` is untouched on every failure above.
    std::memcpy(&out, res->ai_addr, res->ai_addrlen);
    freeaddrinfo(res);
    return true;
}

bool ResolveListen(const std::string& host, uint16_t port, sockaddr_storage& out)
{
    // Brackets go on only when the host holds a colon: "::1" with port 0 becomes "[::1]:0", which
    // Resolve accepts.
    return Resolve((host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port), out);
}

// Writes the form Resolve reads, so IPv6 gets its brackets back.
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

std::string HostPart(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, host, sizeof host);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, host, sizeof host);
    // A family that is neither IPv4 nor IPv6 gives an empty string.
    return host;
}

// Takes the port in host byte order. The family must be set beforehand, since it picks the
// structure written to.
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

bool PeerAddress(int fd, sockaddr_storage& out)
{
    socklen_t len = sizeof out;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&out), &len) == 0;
}

bool LocalAddress(int fd, sockaddr_storage& out)
{
    socklen_t len = sizeof out;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&out), &len) == 0;
}

frames::Address ToWire(const sockaddr_storage& a)
{
    frames::Address wire;
    if (a.ss_family == AF_INET) {
        wire.family = 4;
        // An IPv4 address fills just the first 4 bytes, which is where FromWire looks for it.
        std::memcpy(wire.bytes.data(), &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, 4);
    } else {
        wire.family = 6;
        std::memcpy(wire.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, 16);
    }
    wire.port = GetPort(a);
    return wire;
}

bool FromWire(const frames::Address& wire, sockaddr_storage& out)
{
    if (wire.port == 0)
        return false;
    // Clears the fields the wire does not carry before the family is filled in.
    out = {};
    if (wire.family == 4) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
        v4->sin_family = AF_INET;
        std::memcpy(&v4->sin_addr, wire.bytes.data(), 4);
    } else if (wire.family == 6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
        v6->sin6_family = AF_INET6;
        std::memcpy(&v6->sin6_addr, wire.bytes.data(), 16);
    } else {
        return false;
    }
    SetPort(out, wire.port);
    return true;
}

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

int SliceUntil(int64_t deadline)
{
    // With 200 ms left this gives 50, with 30 left 30, and past the deadline 0: a negative value
    // would make poll wait forever.
    return static_cast<int>(std::clamp<int64_t>(deadline - NowMillis(), 0, kStopSliceMillis));
}

// True may mean still connecting: the caller waits until the socket is writable, then reads
// SO_ERROR for the outcome. Whatever `fd` held before is closed.
bool StartConnect(Fd& fd, const sockaddr_storage& address)
{
    fd = Fd(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    return fd.Valid() &&
           (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(address)) == 0 ||
            errno == EINPROGRESS);
}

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
            // A time-out (0) or an interrupted wait goes round again, back to the stop and
            // deadline checks.
            const int n = ::poll(&p, 1, SliceUntil(deadline));
            if (n == 1)
                break;
            if (n < 0 && errno != EINTR)
                return {};
        }
        // poll also reports a refused connection as ready, so SO_ERROR tells success from failure.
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
    // On Linux this lets the port be bound again while old connections on it linger in TIME_WAIT.
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), AddressLength(address)) != 0 ||
        ::listen(fd.Get(), 16) != 0 || !SetNonBlocking(fd.Get()))
        return {};
    // Asked for port 0, the system has picked one by now; reading it back lets the caller announce
    // it.
    LocalAddress(fd.Get(), address);
    return fd;
}

}  // namespace platform::net
