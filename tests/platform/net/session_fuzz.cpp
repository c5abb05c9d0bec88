// Any bytes on a TCP connection to a session, in each place a stranger can speak:
// to a host (enumeration, join requests, and frames once admitted), as the host a
// joining player talks to (its welcome or refusal, then what a host sends), as a
// newcomer knocking on a member, and as the answer to an enumeration. Nothing may
// crash or hang; every connection ends when its peer's bytes do. Addresses that a
// welcome lists are turned to a closed port on this machine, so that nothing goes out.
//
// The side that ends a connection first keeps its port in TIME_WAIT for a minute, and
// the system hands out no port that any socket holds: so that a long run does not use up
// the machine's ports, our hosts listen on one port for the whole run, and a session
// that has closed first is answered with a reset, which leaves it nothing to wait out.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/membership.h"
#include "platform/net/session.h"
#include "tests/support/fuzzseeds.h"
#include "tools/datawriters/session_writer.h"

namespace {

namespace net = platform::net;
namespace dw = datawriters;

enum Mode : uint8_t { kToHost = 0, kToJoiner = 1, kEnumReply = 2 };
constexpr int kWaitMillis = 2000;

uint16_t PortOf(const std::string& address)
{
    return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A port on this machine that refuses every connection: bound, never listening.
uint16_t ClosedPort()
{
    static const uint16_t port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        return ntohs(a.sin_port);   // the socket stays open for the run
    }();
    return port;
}

// Closes with a reset rather than a goodbye: no TIME_WAIT is left behind.
void Abort(int fd)
{
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

int Connect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        std::abort();
    return fd;
}

// Writes the bytes and says no more, then reads until the other side closes, turning
// `pump` (the session's own calls) between reads, and closes. False when the session
// never closed. A session that has already closed is answered with a reset.
bool Talk(int fd, const uint8_t* data, size_t size, const std::function<void()>& pump)
{
    size_t sent = 0;
    for (int i = 0; i < 10000 && sent < size; ++i) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<size_t>(n);
        pump();
    }
    pollfd gone{fd, POLLRDHUP, 0};
    if (::poll(&gone, 1, 0) == 1) {
        Abort(fd);
        return true;
    }
    ::shutdown(fd, SHUT_WR);
    for (int i = 0; i < kWaitMillis; ++i) {
        pump();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) == 1) {
            uint8_t sink[4096];
            if (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) {
                ::close(fd);
                return true;
            }
        }
    }
    ::close(fd);
    return false;
}

// The port our hosts listen on, the same for the whole run.
int HostListener()
{
    static const int fd = [] {
        const int l = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        if (l < 0 || ::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l, 4) != 0)
            std::abort();
        return l;
    }();
    return fd;
}

// A one-connection host of our own on a thread: takes a connection, answers with the
// bytes, and reads until it is closed.
class FakeHost {
public:
    explicit FakeHost(std::vector<uint8_t> answer) : answer_(std::move(answer))
    {
        DropStale();
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeHost() { thread_.join(); }
    std::string Address() const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (::getsockname(HostListener(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        return "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }

private:
    // A connection that an earlier input's session left waiting is not this input's.
    static void DropStale()
    {
        pollfd p{HostListener(), POLLIN, 0};
        while (::poll(&p, 1, 0) == 1) {
            const int fd = ::accept(HostListener(), nullptr, nullptr);
            if (fd < 0)
                return;
            Abort(fd);
        }
    }
    void Serve()
    {
        pollfd p{HostListener(), POLLIN, 0};
        if (::poll(&p, 1, kWaitMillis) != 1)
            return;
        const int fd = ::accept(HostListener(), nullptr, nullptr);
        if (fd < 0)
            return;
        Talk(fd, answer_.data(), answer_.size(), [] {});
    }
    std::vector<uint8_t> answer_;
    std::thread thread_;
};

// Turns the addresses of the members that welcomes list into the closed port on this
// machine; everything else is left as it came.
void KeepAddressesHome(std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    while (at + 5 <= bytes.size()) {
        const size_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | size_t{bytes[at + 3]} << 24;
        const size_t body = at + 4, end = std::min(bytes.size(), body + length);
        if (length == 0)
            return;
        if (bytes[body] == static_cast<uint8_t>(dw::SessionFrameKind::Welcome)) {
            size_t p = body + 1 + 8 + 4 + 4 + 8 + 1;
            auto text = [&] { p += p < end ? 1 + bytes[p] : 1; };
            text();
            const size_t count = p < end ? bytes[p] : 0;
            ++p;
            for (size_t m = 0; m < count && p + 8 + 1 + 16 + 2 <= end; ++m) {
                p += 8;
                uint8_t* family = &bytes[p];
                uint8_t* raw = &bytes[p + 1];
                uint8_t* port = &bytes[p + 17];
                if (*family == 4 || *family == 6) {
                    *family = 4;
                    std::fill(raw, raw + 16, uint8_t{0});
                    raw[0] = 127;
                    raw[3] = 1;
                    if (port[0] | port[1]) {
                        port[0] = static_cast<uint8_t>(ClosedPort());
                        port[1] = static_cast<uint8_t>(ClosedPort() >> 8);
                    }
                }
                p += 19;
                text();
                text();
            }
        }
        at = body + length;
    }
}

const std::unique_ptr<net::Provider>& Provider()
{
    static const std::unique_ptr<net::Provider> provider = net::CreateTcpProvider();
    return provider;
}

void PumpSession(net::Session& s)
{
    static std::vector<uint8_t> buffer(net::kMaxMessage);
    s.Receive(buffer);
    s.Players();
}

// The bytes from a stranger connected to a host.
void ToHost(const uint8_t* data, size_t size)
{
    net::CreateParams p;
    p.sessionName = "HOST";
    p.maxPlayers = 2 + (size & 3);
    std::unique_ptr<net::Session> host;
    if (Provider()->Create(p, host) != net::Result::Ok)
        std::abort();
    const int fd = Connect(PortOf(host->Info().address));
    if (!Talk(fd, data, size, [&] { PumpSession(*host); }))
        std::abort();
    PumpSession(*host);
}

// The bytes from a host to a joining player, split where the first two bytes say: the
// rest is what a newcomer then says to the player that joined.
void ToJoiner(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const size_t split = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    std::vector<uint8_t> fromHost(data + 2, data + 2 + split);
    KeepAddressesHome(fromHost);
    std::unique_ptr<net::Session> joined;
    {
        FakeHost host(std::move(fromHost));
        if (Provider()->Join(host.Address(), {"joiner", "HUMAN"}, 300, joined) == net::Result::Ok) {
            for (int i = 0; i < 4; ++i)
                PumpSession(*joined);
            const int fd = Connect(PortOf(joined->Info().address));
            if (!Talk(fd, data + 2 + split, size - 2 - split, [&] { PumpSession(*joined); }))
                std::abort();
            joined->Close();
        }
    }
}

void EnumReply(const uint8_t* data, size_t size)
{
    FakeHost host(std::vector<uint8_t>(data, data + size));
    const std::string address = host.Address();
    Provider()->Enumerate(std::span<const std::string>(&address, 1), 300);
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A join, data and a message to pass on from an admitted player; an enumeration; a
// welcome followed by a newcomer the host vouched for and a message it passes on from
// it, the newcomer then sending data and a message to pass on (which only a host does);
// a welcome and the host's word that it is done with the joiner, then a newcomer knocking; a
// refusal; an enumeration answer.
fuzz::Seeds Seeds()
{
    constexpr uint8_t kWhyOut = static_cast<uint8_t>(platform::net::Why::Out);
    const std::vector<uint8_t> hello = fuzz::Text("hello from the other side");
    dw::SessionWelcome w;
    w.instance = 0x1234567;
    w.id = 11;
    w.order = 1;
    w.maxPlayers = 8;
    w.sessionName = "GAME";
    w.members = {{3, 0, 99, {4, {127, 0, 0, 1}, 4000}, {"host", "ALIEN"}}};
    // The host's room with the newcomer in it, in effect.
    platform::net::frames::Rules chosen;
    chosen.kind = static_cast<uint8_t>(platform::net::RulesWord::Kind::Chosen);
    chosen.epoch = w.epoch;
    chosen.room = {{3, 0}, {11, 1}, {12, 2}};
    const std::vector<uint8_t> fromHost =
        Cat({dw::SessionWelcomeFrame(w), dw::SessionAddPlayer(12, 2, 77, "third", "HUMAN"), dw::SessionRules(chosen),
             dw::SessionData(hello), dw::SessionRelayed(12, hello)});
    const std::vector<uint8_t> newcomer = Cat({dw::SessionPeerHello(w.instance, 12, 77, 4001), dw::SessionData(hello),
                                               dw::SessionRelay(3, hello), dw::SessionWhy(kWhyOut)});
    const auto split = [](const std::vector<uint8_t>& host, const std::vector<uint8_t>& rest) {
        std::vector<uint8_t> out = {static_cast<uint8_t>(host.size()), static_cast<uint8_t>(host.size() >> 8)};
        out.insert(out.end(), host.begin(), host.end());
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const std::vector<uint8_t> joiner = split(fromHost, newcomer);
    const std::vector<uint8_t> putOut =
        split(Cat({dw::SessionWelcomeFrame(w), dw::SessionData(hello), dw::SessionWhy(kWhyOut)}), newcomer);
    return {
        fuzz::Prefixed(kToHost, Cat({dw::SessionJoinRequest(5000, "stranger", "HUMAN"), dw::SessionData(hello),
                                     dw::SessionData({}), dw::SessionRelay(1, hello), dw::SessionWhy(kWhyOut)})),
        fuzz::Prefixed(kToHost, dw::SessionEnumRequest()),
        fuzz::Prefixed(kToJoiner, joiner),
        fuzz::Prefixed(kToJoiner, putOut),
        fuzz::Prefixed(kToJoiner, Cat({{5, 0}, dw::SessionRefuse(6)})),
        fuzz::Prefixed(kEnumReply, dw::SessionEnumReply(42, 3, 8, "GAME")),
    };
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case kToHost: ToHost(data + 1, size - 1); break;
    case kToJoiner: ToJoiner(data + 1, size - 1); break;
    default: EnumReply(data + 1, size - 1); break;
    }
    return 0;
}
