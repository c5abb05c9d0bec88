#pragma once
// Sockets for TCP sessions: the descriptor that closes itself, addresses ("host:port",
// "[v6host]:port") resolved and written, connecting with a deadline, listening, and an
// address as the welcome carries it.

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/net/frames.h"

namespace platform::net {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset();

private:
    int fd_ = -1;
};

bool SetNonBlocking(int fd);
// Small frames go out at once (each one a player waits on).
void SetNoDelay(int fd);
// Lost segments sent again at most a second apart, where the kernel allows it (Linux
// 6.15 on): with the kernel's own back-off, a link cut for more than about half a
// silence limit is heard again only past the limit, though it came back long before.
void SetQuickRetransmits(int fd);

// "host:port" or "[host]:port" to a socket address.
bool Resolve(const std::string& address, sockaddr_storage& out);
// A host ("127.0.0.1", "::1", "0.0.0.0") and a port to listen on.
bool ResolveListen(const std::string& host, uint16_t port, sockaddr_storage& out);
std::string FormatAddress(const sockaddr_storage& a);
// The network address alone (no port), to count connections by where they come from.
std::string HostPart(const sockaddr_storage& a);
void SetPort(sockaddr_storage& a, uint16_t port);
uint16_t GetPort(const sockaddr_storage& a);
// Where the other end of a connection is, and this end.
bool PeerAddress(int fd, sockaddr_storage& out);
bool LocalAddress(int fd, sockaddr_storage& out);

// A member's address as the welcome carries it, and back (false: no such address).
frames::Address ToWire(const sockaddr_storage& a);
bool FromWire(const frames::Address& wire, sockaddr_storage& out);

bool Stopped(const std::atomic<bool>* stop);
// How long the next wait of a join or an ask may take: up to the deadline, in slices
// short enough that a stop asked for ends it soon.
int SliceUntil(int64_t deadline);

// Connects with a deadline (or until `stop` is set); the socket comes back non-blocking.
Fd ConnectTo(const sockaddr_storage& address, int64_t deadline, const std::atomic<bool>* stop);
// Starts connecting without waiting (false: it failed at once).
bool StartConnect(Fd& fd, const sockaddr_storage& address);
// Listens at the address, which then holds the port listened on.
Fd Listen(sockaddr_storage& address);

}  // namespace platform::net
