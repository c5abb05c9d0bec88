// A host in a process of its own, crowded by connections that hold places without
// joining: idle ones from the joiner's own address, renewed as they expire, and ones
// that say hello and nothing more from addresses of their own. A real player can
// still join every time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/session.h"
#include "platform/net/wire.h"
#include "tests/support/processes.h"
#include "tests/support/testsupport.h"

namespace {

namespace net = platform::net;

constexpr uint8_t kCrowdHosting = 1;  // x: port, y and z: the session's instance

int CrowdHost(test::ChildLink& link)
{
    auto provider = net::CreateTcpProvider();
    net::CreateParams p;
    p.sessionName = "CROWD";
    p.player = {"host", "HUMAN"};
    std::unique_ptr<net::Session> host;
    if (provider->Create(p, host) != net::Result::Ok)
        return 2;
    const net::SessionInfo info = host->Info();
    link.Tell({kCrowdHosting, 0, 0, 0, static_cast<uint32_t>(std::stoi(info.address.substr(info.address.rfind(':') + 1))),
               static_cast<uint32_t>(info.instance), static_cast<uint32_t>(info.instance >> 32)});
    // The session's own thread serves the connections; the host waits for the end.
    link.Order(120000);
    host->Close();
    return 0;
}

struct CrowdSocket {
    int fd = -1;
    ~CrowdSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A connection to the host from 127.0.0.`from`; -1 when that source cannot be used.
int CrowdConnect(uint16_t port, uint8_t from)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A peer hello for a player the host has never admitted: it waits for the host's word.
std::vector<uint8_t> CrowdHello(uint64_t instance, uint32_t id)
{
    std::vector<uint8_t> hello(4 + 1 + 4 + 2 + 8 + 4 + 8 + 2);
    net::PutU32(hello.data(), static_cast<uint32_t>(hello.size() - 4));
    hello[4] = 7;
    net::PutU32(hello.data() + 5, 0x4B535654);
    net::PutU16(hello.data() + 9, 2);
    net::PutU64(hello.data() + 11, instance);
    net::PutU32(hello.data() + 19, id);
    net::PutU16(hello.data() + 31, 5000);
    return hello;
}

struct CrowdCase {
    const char* name;
    int connections;   // held open before each join
    int addresses;     // spread over 127.0.0.2 onwards, or 0: from 127.0.0.1, the joiner's own
    bool greet;        // each says hello first
};

class CrowdTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdTest, EveryRealJoinGetsIn)
{
    const CrowdCase& c = GetParam();
    auto host = test::Spawn(CrowdHost);
    ASSERT_TRUE(host);
    std::vector<test::Child*> children{host.get()};
    ASSERT_TRUE(test::Gather(children, [&] { return !host->notes.empty(); }, 20000));
    const test::Note hosting = host->notes.front();
    const auto port = static_cast<uint16_t>(hosting.x);
    const uint64_t instance = hosting.y | (static_cast<uint64_t>(hosting.z) << 32);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    auto provider = net::CreateTcpProvider();
    // Each round renews the crowd, as a pest would before its places expire.
    for (int round = 0; round < 3; ++round) {
        std::vector<CrowdSocket> crowd(static_cast<size_t>(c.connections));
        for (int i = 0; i < c.connections; ++i) {
            const auto from = static_cast<uint8_t>(c.addresses == 0 ? 1 : 2 + i % c.addresses);
            crowd[static_cast<size_t>(i)].fd = CrowdConnect(port, from);
            if (crowd[static_cast<size_t>(i)].fd < 0)
                GTEST_SKIP() << "cannot connect from 127.0.0." << int{from} << " here";
            if (c.greet) {
                const std::vector<uint8_t> hello = CrowdHello(instance, 1000u + static_cast<uint32_t>(i));
                ASSERT_EQ(::send(crowd[static_cast<size_t>(i)].fd, hello.data(), hello.size(), MSG_NOSIGNAL),
                          static_cast<ssize_t>(hello.size()));
            }
        }
        std::unique_ptr<net::Session> guest;
        EXPECT_EQ(provider->Join(address, {"guest" + std::to_string(round), "ALIEN"}, 60000, guest), net::Result::Ok)
            << round;
        if (guest) {
            EXPECT_EQ(guest->Players().size(), 2u) << round;
            guest->Close();
        }
    }
    host->Order('Q');
    EXPECT_EQ(host->Wait(60000), 0);
}

INSTANTIATE_TEST_SUITE_P(Tcp, CrowdTest,
                         ::testing::Values(CrowdCase{"IdleFromTheJoinersAddress", 4, 0, false},
                                           CrowdCase{"GreetedAndSilentFromManyAddresses", 16, 4, true},
                                           CrowdCase{"GreetedAndSilentFromTheJoinersAddress", 16, 0, true}),
                         test::CaseName());

}  // namespace
