/*
 * Carries TCP connections between clients and one loopback target from a single-threaded loop.
 * Each round takes at most one order, accepts at most one connection, then moves bytes both ways
 * for the connections neither closed nor stalled. Bytes read are queued with the time they fall
 * due and sent on once it comes, which is how the delay is made. Notes sent over the link tell the
 * test the port and each connection's number.
 */
#include "tests/support/relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace test {

namespace {

int64_t NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Port 0 asks the system for a free port when bound.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// `pos` counts the bytes already sent, so a partial send resumes where it stopped.
struct Chunk {
    int64_t due = 0;
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

// One direction of a carried connection.
struct Way {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    // Unsent bytes over all chunks, which Take checks against kQueueLimit.
    size_t queued = 0;
    bool ended = false;  // `from` closed; `to` is shut once the queue is out
    bool shut = false;
};

// Owns both sockets; the two Ways only borrow their numbers. `closed` keeps Close from closing a
// number the system may have given out again.
struct Carried {
    int client = -1;
    int server = -1;
    Way up, down;
    bool stalled = false;
    bool closed = false;

    void Close()
    {
        if (closed)
            return;
        ::close(client);
        ::close(server);
        closed = true;
    }
};

// 4 MiB for each direction. At the limit Take stops reading, and TCP's own flow control then holds
// the sender back.
constexpr size_t kQueueLimit = 4u << 20;

// Reads what `w.from` has; false when it closed.
void Take(Way& w, int64_t due)
{
    uint8_t chunk[65536];
    // The cap on reads keeps one busy sender from holding up the orders and the other connections.
    for (int n = 0; n < 64 && !w.ended && w.queued < kQueueLimit; ++n) {
        ssize_t got = ::recv(w.from, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            w.queue.push_back({due, std::vector<uint8_t>(chunk, chunk + got), 0});
            w.queued += static_cast<size_t>(got);
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            w.ended = true;
        } else {
            return;
        }
    }
}

void Give(Way& w, int64_t now)
{
    // Only the front is looked at, which keeps the bytes in order when the delay drops: with a
    // chunk due at 1500 in front, one behind it due at 1100 also waits until 1500.
    while (!w.queue.empty() && w.queue.front().due <= now) {
        Chunk& c = w.queue.front();
        ssize_t sent = ::send(w.to, c.bytes.data() + c.pos, c.bytes.size() - c.pos, MSG_DONTWAIT | MSG_NOSIGNAL);
        // A full or failed socket leaves the chunk queued for a later round.
        if (sent <= 0)
            return;
        c.pos += static_cast<size_t>(sent);
        w.queued -= static_cast<size_t>(sent);
        if (c.pos < c.bytes.size())
            return;
        w.queue.pop_front();
    }
    // The close is passed on only after the last queued byte, and only for this direction, so the
    // other can still deliver.
    if (w.ended && w.queue.empty() && !w.shut) {
        ::shutdown(w.to, SHUT_WR);
        w.shut = true;
    }
}

}  // namespace

int RunRelay(ChildLink& link, uint16_t targetPort, int limitMillis)
{
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in here = Loopback(0);
    socklen_t len = sizeof here;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&here), &len) != 0)
        return 1;
    // Sent after listen, so a test that waits for this note can connect at once.
    link.Tell({kRelayListening, 0, 0, 0, ntohs(here.sin_port), 0, 0});

    std::vector<std::unique_ptr<Carried>> carried;
    int64_t delay = 0;
    bool stallEvery = false;
    const int64_t until = NowMillis() + limitMillis;
    while (NowMillis() < until) {
        // Orders.
        int order = link.Order(0);
        if (order == kRelayEnd)
            break;
        if (order >= 0) {
            int arg = link.Order(60000);   // sent right after the order, however late it comes
            if (arg < 0)
                break;  // the test has gone
            // Numbers are indexes into `carried`, so closed connections stay in it to keep later
            // numbers valid. A number not yet given out touches nothing.
            auto each = [&](auto act) {
                for (size_t i = 0; i < carried.size(); ++i)
                    if (arg == kRelayEvery || static_cast<size_t>(arg) == i)
                        act(*carried[i]);
            };
            // An argument of 25 makes 250 ms. Bytes already queued keep their old due time.
            if (order == kRelayDelay)
                delay = int64_t{arg} * 10;
            else if (order == kRelayStall) {
                // Stays set, so connections accepted later start stalled too.
                stallEvery = stallEvery || arg == kRelayEvery;
                each([](Carried& c) { c.stalled = true; });
            } else if (order == kRelayCut)
                each([](Carried& c) { c.Close(); });
        }
        // Traffic.
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        // A stalled connection with bytes waiting would end every poll at once, and a closed one
        // has no valid descriptors.
        for (auto& c : carried)
            if (!c->closed && !c->stalled) {
                fds.push_back({c->client, POLLIN, 0});
                fds.push_back({c->server, POLLIN, 0});
            }
        ::poll(fds.data(), fds.size(), 2);
        if (fds[0].revents & POLLIN) {
            int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in target = Loopback(targetPort);
                // When the target can't be reached, the client is closed and no number is used up.
                if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                    ::close(client);
                    if (server >= 0)
                        ::close(server);
                } else {
                    // Small writes go out at once, so that Nagle's algorithm adds no delay to the
                    // one ordered.
                    int one = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    auto c = std::make_unique<Carried>();
                    c->client = client;
                    c->server = server;
                    c->up.from = client;
                    c->up.to = server;
                    c->down.from = server;
                    c->down.to = client;
                    c->stalled = stallEvery;
                    // The size before push_back is the index the connection is about to get.
                    link.Tell({kRelayCarried, static_cast<uint8_t>(carried.size()), 0, 0, 0, 0, 0});
                    carried.push_back(std::move(c));
                }
            }
        }
        const int64_t now = NowMillis();
        for (auto& c : carried) {
            if (c->closed || c->stalled)
                continue;
            // Taking before giving lets bytes pass in the same round when the delay is 0.
            Take(c->up, now + delay);
            Take(c->down, now + delay);
            Give(c->up, now);
            Give(c->down, now);
            if (c->up.shut && c->down.shut)
                c->Close();
        }
    }
    for (auto& c : carried)
        c->Close();
    ::close(listener);
    return 0;
}

}  // namespace test
