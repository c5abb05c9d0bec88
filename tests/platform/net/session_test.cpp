// The session layer over both backends: membership, delivery, leaving and host
// migration, enumeration, and strangers kept out. TCP runs on 127.0.0.1 with ports
// the system chooses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/net/budget.h"
#include "platform/net/membership.h"
#include "platform/net/session.h"
#include "platform/net/wire.h"
#include "platform/platform.h"
#include "tests/support/processes.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/session_writer.h"

namespace net = platform::net;

namespace {

using Clock = std::chrono::steady_clock;
// What a wait for the other side may take: generous, for a machine whose cores are all busy.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr uint32_t kPatienceMillis = 30000;

enum class Kind { Loopback, Tcp };

struct BackendCase {
    const char* name;
    Kind kind;
};

// The names a game that shows 16 characters of one takes by default.
const net::NamePolicy kShown16{16, nullptr};

std::unique_ptr<net::Provider> MakeProvider(Kind k)
{
    return k == Kind::Loopback ? net::CreateLoopbackProvider(nullptr, kShown16) : net::CreateTcpProvider(kShown16);
}

void PumpAll(std::vector<std::unique_ptr<net::Session>>& sessions)
{
    for (auto& s : sessions)
        if (s)
            s->Players();
}

// Joins while the existing sessions keep answering (TCP needs the host to pump).
net::Result JoinWhilePumping(net::Provider& provider, const std::string& address, const std::string& name,
                             std::vector<std::unique_ptr<net::Session>>& pumped, std::unique_ptr<net::Session>& out)
{
    auto joining = std::async(std::launch::async, [&] {
        return provider.Join(address, {name, "HUMAN"}, kPatienceMillis, out);
    });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(pumped);
    return joining.get();
}

// Pumps until every session lists `count` players.
bool Settle(std::vector<std::unique_ptr<net::Session>>& sessions, size_t count)
{
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
        bool all = true;
        for (auto& s : sessions)
            all = all && s->Players().size() == count;
        if (all)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

struct Got {
    net::Result result = net::Result::NoMessage;
    net::PlayerId from = 0;
    std::vector<uint8_t> bytes;
};

// Waits for the next message of one session while all of them pump.
Got Next(std::vector<std::unique_ptr<net::Session>>& sessions, size_t who, size_t room = net::kMaxMessage)
{
    std::vector<uint8_t> buffer(room);
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
        net::Received r = sessions[who]->Receive(buffer);
        if (r.result != net::Result::NoMessage) {
            Got g{r.result, r.from, {}};
            if (r.result == net::Result::Ok)
                g.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size));
            return g;
        }
        PumpAll(sessions);
        sessions[who]->Wait(1);
    }
    return {};
}

// Nothing arrives for a while.
bool Quiet(std::vector<std::unique_ptr<net::Session>>& sessions, size_t who)
{
    std::vector<uint8_t> buffer(net::kMaxMessage);
    auto until = Clock::now() + std::chrono::milliseconds(50);
    while (Clock::now() < until) {
        if (sessions[who]->Receive(buffer).result != net::Result::NoMessage)
            return false;
        PumpAll(sessions);
    }
    return true;
}

class SessionTest : public ::testing::TestWithParam<BackendCase> {
protected:
    // A host and count - 1 joined players, settled.
    void Open(size_t count)
    {
        provider = MakeProvider(GetParam().kind);
        std::unique_ptr<net::Session> host;
        net::CreateParams p;
        p.sessionName = "BATTLE";
        p.player = {"host", "HUMAN"};
        p.maxPlayers = 4;
        ASSERT_EQ(provider->Create(p, host), net::Result::Ok);
        address = host->Info().address;
        sessions.push_back(std::move(host));
        for (size_t i = 1; i < count; ++i) {
            std::unique_ptr<net::Session> s;
            ASSERT_EQ(JoinWhilePumping(*provider, address, "p" + std::to_string(i), sessions, s), net::Result::Ok);
            sessions.push_back(std::move(s));
        }
        ASSERT_TRUE(Settle(sessions, count));
    }

    std::unique_ptr<net::Provider> provider;
    std::string address;
    std::vector<std::unique_ptr<net::Session>> sessions;
};

std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

TEST_P(SessionTest, PlayersShareIdsAndJoinOrder)
{
    Open(3);
    auto first = sessions[0]->Players();
    for (auto& s : sessions) {
        auto list = s->Players();
        ASSERT_EQ(list.size(), 3u);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_NE(list[i].id, 0u);
            EXPECT_EQ(list[i].id, first[i].id);
            EXPECT_EQ(list[i].name.shortName, first[i].name.shortName);
        }
    }
    EXPECT_EQ(first[0].id, sessions[0]->LocalId());
    EXPECT_EQ(first[2].name.shortName, "p2");
    EXPECT_EQ(first[2].name.longName, "HUMAN");
    EXPECT_TRUE(sessions[0]->IsHost());
    EXPECT_FALSE(sessions[1]->IsHost());
}

TEST_P(SessionTest, DeliveryIsWholeInOrderAndNeverEchoed)
{
    Open(3);
    const net::PlayerId id1 = sessions[1]->LocalId();
    const net::PlayerId id2 = sessions[2]->LocalId();
    const std::vector<size_t> sizes = {1, 28, 65536, 300, 65535};
    for (size_t i = 0; i < sizes.size(); ++i)
        ASSERT_EQ(sessions[1]->Send(id2, Pattern(sizes[i], static_cast<uint8_t>(i))), net::Result::Ok);
    for (size_t i = 0; i < sizes.size(); ++i) {
        Got g = Next(sessions, 2);
        ASSERT_EQ(g.result, net::Result::Ok);
        EXPECT_EQ(g.from, id1);
        EXPECT_EQ(g.bytes, Pattern(sizes[i], static_cast<uint8_t>(i)));
    }
    EXPECT_EQ(sessions[1]->Send(id2, std::vector<uint8_t>(net::kMaxMessage + 1)), net::Result::TooLarge);
    EXPECT_EQ(sessions[1]->Send(0x12345u, Pattern(4, 0)), net::Result::NoSuchPlayer);

    ASSERT_EQ(sessions[2]->Send(net::kAllPlayers, Pattern(10, 9)), net::Result::Ok);
    for (size_t who : {0u, 1u}) {
        Got g = Next(sessions, who);
        ASSERT_EQ(g.result, net::Result::Ok);
        EXPECT_EQ(g.from, id2);
        EXPECT_EQ(g.bytes, Pattern(10, 9));
    }
    EXPECT_TRUE(Quiet(sessions, 2));
}

TEST_P(SessionTest, MessageLargerThanBufferIsDroppedAndReported)
{
    Open(2);
    ASSERT_EQ(sessions[0]->Send(sessions[1]->LocalId(), Pattern(600, 1)), net::Result::Ok);
    ASSERT_EQ(sessions[0]->Send(sessions[1]->LocalId(), Pattern(20, 2)), net::Result::Ok);
    Got big = Next(sessions, 1, 512);
    EXPECT_EQ(big.result, net::Result::TooLarge);
    Got small = Next(sessions, 1, 512);
    ASSERT_EQ(small.result, net::Result::Ok);
    EXPECT_EQ(small.bytes, Pattern(20, 2));
}

TEST_P(SessionTest, PlayerLeavingIsAnnounced)
{
    Open(3);
    const net::PlayerId gone = sessions[2]->LocalId();
    sessions[2]->Close();
    for (size_t who : {0u, 1u}) {
        Got g = Next(sessions, who);
        ASSERT_EQ(g.result, net::Result::Ok);
        EXPECT_EQ(g.from, net::kSystemSender);
        ASSERT_EQ(g.bytes.size(), net::kSysDestroySize);
        EXPECT_EQ(net::GetU32(g.bytes.data()), net::kSysDestroyPlayer);
        EXPECT_EQ(net::GetU32(g.bytes.data() + 4), gone);
        EXPECT_EQ(sessions[who]->Players().size(), 2u);
    }
    EXPECT_EQ(sessions[0]->Send(gone, Pattern(4, 0)), net::Result::NoSuchPlayer);
}

TEST_P(SessionTest, HostLeavingMovesHostAndSessionGoesOn)
{
    Open(3);
    const net::PlayerId oldHost = sessions[0]->LocalId();
    sessions[0]->Close();
    // The next in join order takes over; it alone is told.
    Got g1 = Next(sessions, 1);
    ASSERT_EQ(g1.from, net::kSystemSender);
    ASSERT_EQ(g1.bytes.size(), net::kSysDestroySize);
    EXPECT_EQ(net::GetU32(g1.bytes.data() + 4), oldHost);
    Got host = Next(sessions, 1);
    ASSERT_EQ(host.result, net::Result::Ok);
    ASSERT_EQ(host.bytes.size(), net::kSysHostSize);
    EXPECT_EQ(net::GetU32(host.bytes.data()), net::kSysHost);
    EXPECT_TRUE(sessions[1]->IsHost());
    Got g2 = Next(sessions, 2);
    ASSERT_EQ(g2.bytes.size(), net::kSysDestroySize);
    EXPECT_EQ(net::GetU32(g2.bytes.data()), net::kSysDestroyPlayer);
    EXPECT_FALSE(sessions[2]->IsHost());
    sessions.erase(sessions.begin());
    ASSERT_EQ(sessions[1]->Send(sessions[0]->LocalId(), Pattern(100, 3)), net::Result::Ok);
    Got data = Next(sessions, 0);
    EXPECT_EQ(data.bytes, Pattern(100, 3));
    // The new host admits a newcomer.
    std::unique_ptr<net::Session> late;
    ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "late", sessions, late), net::Result::Ok);
    sessions.push_back(std::move(late));
    ASSERT_TRUE(Settle(sessions, 3));
    ASSERT_EQ(sessions[2]->Send(net::kAllPlayers, Pattern(7, 5)), net::Result::Ok);
    EXPECT_EQ(Next(sessions, 0).bytes, Pattern(7, 5));
    EXPECT_EQ(Next(sessions, 1).bytes, Pattern(7, 5));
}

// A player waiting on the others sleeps until a message can be taken: a message that
// comes during a wait far longer than the patience ends it, as does one already sent.
TEST_P(SessionTest, WaitEndsWhenAMessageCanBeTaken)
{
    Open(2);
    std::vector<uint8_t> buffer(net::kMaxMessage);
    sessions[1]->Wait(1);
    EXPECT_EQ(sessions[1]->Receive(buffer).result, net::Result::NoMessage);

    std::atomic<bool> waiting{false};
    // Waits as a game does, each wait twice the patience; true when a message came in time.
    auto waitForMessage = [&] {
        const auto until = Clock::now() + kPatience;
        net::Received r;
        do {
            waiting.store(true);
            sessions[1]->Wait(2 * kPatienceMillis);
            r = sessions[1]->Receive(buffer);
        } while (r.result == net::Result::NoMessage && Clock::now() < until);
        return r.result == net::Result::Ok && Clock::now() < until;
    };
    std::thread sender([&] {
        while (!waiting.load())
            std::this_thread::yield();
        EXPECT_EQ(sessions[0]->Send(sessions[1]->LocalId(), Pattern(30, 4)), net::Result::Ok);
    });
    const bool came = waitForMessage();
    sender.join();
    ASSERT_TRUE(came) << "the wait outlasted the patience";
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 30), Pattern(30, 4));

    ASSERT_EQ(sessions[0]->Send(sessions[1]->LocalId(), Pattern(5, 6)), net::Result::Ok);
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5), Pattern(5, 6));
}

TEST_P(SessionTest, FullSessionRefusesAndEnumerationAsksOnlyGivenHosts)
{
    Open(4);
    std::unique_ptr<net::Session> fifth;
    EXPECT_EQ(JoinWhilePumping(*provider, address, "late", sessions, fifth), net::Result::Full);
    EXPECT_EQ(fifth, nullptr);
    std::vector<std::string> hosts = {address};
    auto listing = std::async(std::launch::async, [&] { return provider->Enumerate(hosts, kPatienceMillis); });
    while (listing.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(sessions);
    auto found = listing.get();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "BATTLE");
    EXPECT_EQ(found[0].players, 4);
    EXPECT_EQ(found[0].maxPlayers, 4);
    EXPECT_EQ(found[0].address, address);
}

// A game under way takes nobody else: locked, the host refuses a newcomer as started, and
// so does the next host once the first leaves (each machine locks its own session).
TEST_P(SessionTest, LockedSessionRefusesNewcomersAsStarted)
{
    Open(3);
    for (auto& s : sessions)
        s->Lock();
    std::unique_ptr<net::Session> late;
    EXPECT_EQ(JoinWhilePumping(*provider, address, "late", sessions, late), net::Result::Started);
    EXPECT_EQ(late, nullptr);
    sessions[0]->Close();
    sessions.erase(sessions.begin());
    ASSERT_TRUE(Settle(sessions, 2));
    ASSERT_TRUE(sessions[0]->IsHost());
    EXPECT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "late", sessions, late), net::Result::Started);
}

// A name stands for one player: a newcomer whose name reads as a member's (whatever the
// case or the blanks around it) is refused; another name gets in.
TEST_P(SessionTest, ANameTakenInTheSessionIsRefused)
{
    Open(2);
    for (const char* name : {"host", "HOST", " p1 "}) {
        std::unique_ptr<net::Session> s;
        EXPECT_EQ(JoinWhilePumping(*provider, address, name, sessions, s), net::Result::NameTaken) << name;
        EXPECT_EQ(s, nullptr) << name;
    }
    std::unique_ptr<net::Session> other;
    ASSERT_EQ(JoinWhilePumping(*provider, address, "hosts", sessions, other), net::Result::Ok);
    sessions.push_back(std::move(other));
    EXPECT_TRUE(Settle(sessions, 3));
}

// Only a name every screen shows whole and as it is comes in; one that would show like
// a name already in the room is taken.
TEST_P(SessionTest, NamesTheScreensCannotShowAreRefused)
{
    Open(2);
    const struct {
        std::string name;
        net::Result expected;
    } cases[] = {
        {std::string("p1\0", 3), net::Result::BadName},
        {std::string("p1\0zz", 5), net::Result::BadName},
        {"p1" + std::string(14, ' ') + "x", net::Result::NameTaken},   // the panel shows "p1"
        {"HOST" + std::string(12, ' ') + "yy", net::Result::NameTaken},
        {"", net::Result::BadName},
        {"   ", net::Result::BadName},
        {" lead", net::Result::BadName},
        {"tab\tx", net::Result::BadName},
        {"del\x7f", net::Result::BadName},
        {"\xe9t\xe9", net::Result::BadName},
        {std::string(17, 'q'), net::Result::BadName},
    };
    for (const auto& c : cases) {
        std::unique_ptr<net::Session> s;
        EXPECT_EQ(JoinWhilePumping(*provider, address, c.name, sessions, s), c.expected) << '"' << c.name << '"';
        EXPECT_EQ(s, nullptr);
    }
    EXPECT_EQ(sessions[0]->Players().size(), 2u);
    std::unique_ptr<net::Session> longest;
    ASSERT_EQ(JoinWhilePumping(*provider, address, std::string(16, 'q'), sessions, longest), net::Result::Ok);
    sessions.push_back(std::move(longest));
    EXPECT_TRUE(Settle(sessions, 3));
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionTest,
                         ::testing::Values(BackendCase{"Loopback", Kind::Loopback}, BackendCase{"Tcp", Kind::Tcp}),
                         test::CaseName());

// True while a thread of this process is asleep (waiting on something).
bool ThreadSleeps(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// A clock that a test drives: a wait on it jumps the time to the wait's end at once.
class JumpingClock final : public platform::Clock {
public:
    uint64_t NowMicros() override { return now_.load(); }
    bool WaitUntil(uint64_t deadline, const std::atomic<bool>&) override
    {
        if (now_.load() < deadline)
            now_.store(deadline);
        return true;
    }
    void Wake() override {}
    void Attach() override {}
    void Detach() override {}

private:
    std::atomic<uint64_t> now_{0};
};

// In-process sessions given a clock wait on that clock's time, not the machine's: a wait
// of longer than the patience passes at once on a clock that jumps, and a message ends a
// wait on a clock that stands still.
TEST(LoopbackSession, WaitsTakeTheGivenClocksTime)
{
    JumpingClock jumping;
    platform::VirtualClock still;
    for (platform::Clock* clock : {static_cast<platform::Clock*>(&jumping), static_cast<platform::Clock*>(&still)}) {
        const bool jumps = clock == &jumping;
        auto provider = net::CreateLoopbackProvider(clock);
        std::unique_ptr<net::Session> host, guest;
        net::CreateParams params;
        params.sessionName = "CLOCK";
        ASSERT_EQ(provider->Create(params, host), net::Result::Ok);
        ASSERT_EQ(provider->Join(host->Info().address, {"guest", "HUMAN"}, 0, guest), net::Result::Ok);

        std::atomic<pid_t> waiterId{0};
        std::atomic<bool> woke{false};
        std::thread waiter([&] {
            waiterId.store(gettid());
            guest->Wait(2 * kPatienceMillis);
            woke.store(true);
        });
        const auto until = Clock::now() + kPatience;
        if (!jumps) {
            // The message comes once the waiter sleeps.
            while (!(waiterId.load() != 0 && ThreadSleeps(waiterId.load())) && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(host->Send(guest->LocalId(), Pattern(3, 1)), net::Result::Ok);
        }
        while (!woke.load() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(woke.load()) << (jumps ? "a wait took real time" : "a message did not end the wait");
        if (!woke.load() && !jumps)
            still.AdvanceMillis(2 * kPatienceMillis);
        waiter.join();
        if (jumps) {
            EXPECT_EQ(jumping.NowMicros(), uint64_t{2 * kPatienceMillis} * 1000);
        }
    }
}

TEST(TcpSession, ListensOnIpv6Loopback)
{
    auto provider = net::CreateTcpProvider();
    net::CreateParams p;
    p.sessionName = "SIX";
    p.bindAddress = "::1";
    std::unique_ptr<net::Session> host;
    if (provider->Create(p, host) != net::Result::Ok)
        GTEST_SKIP() << "no IPv6 loopback here";
    std::vector<std::unique_ptr<net::Session>> sessions;
    std::string address = host->Info().address;
    EXPECT_EQ(address.rfind("[::1]:", 0), 0u);
    sessions.push_back(std::move(host));
    std::unique_ptr<net::Session> guest;
    ASSERT_EQ(JoinWhilePumping(*provider, address, "guest", sessions, guest), net::Result::Ok);
    sessions.push_back(std::move(guest));
    ASSERT_TRUE(Settle(sessions, 2));
    ASSERT_EQ(sessions[1]->Send(sessions[0]->LocalId(), Pattern(9, 4)), net::Result::Ok);
    EXPECT_EQ(Next(sessions, 0).bytes, Pattern(9, 4));
}

TEST(TcpSession, BadAddressesFailCleanly)
{
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> s;
    for (const char* bad : {"", "127.0.0.1", "127.0.0.1:", "127.0.0.1:99999x", "[::1", "a:b:c"})
        EXPECT_EQ(provider->Join(bad, {"x", "HUMAN"}, 100, s), net::Result::Failed) << bad;
    EXPECT_EQ(s, nullptr);
}

// A stranger that connects and claims to be a player, or talks nonsense, is cut off
// and nothing it sends is delivered.
TEST(TcpSession, StrangersAreNotAdmitted)
{
    auto provider = net::CreateTcpProvider();
    net::CreateParams p;
    p.sessionName = "KEEP";
    std::unique_ptr<net::Session> host;
    ASSERT_EQ(provider->Create(p, host), net::Result::Ok);
    std::vector<std::unique_ptr<net::Session>> sessions;
    sessions.push_back(std::move(host));

    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string address = sessions[0]->Info().address;
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));

    auto attempt = [&](std::vector<uint8_t> bytes) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        EXPECT_TRUE(Quiet(sessions, 0));
        EXPECT_EQ(sessions[0]->Players().size(), 1u);
        ::close(fd);
    };
    // A data frame with no introduction.
    attempt({5, 0, 0, 0, 8, 'h', 'e', 'l', 'o'});
    // A peer hello with a made-up id and token.
    std::vector<uint8_t> hello(4 + 1 + 4 + 2 + 8 + 4 + 8 + 2);
    net::PutU32(hello.data(), static_cast<uint32_t>(hello.size() - 4));
    hello[4] = 7;
    net::PutU32(hello.data() + 5, 0x4B535654);
    net::PutU16(hello.data() + 9, 1);
    net::PutU64(hello.data() + 11, sessions[0]->Info().instance);
    net::PutU32(hello.data() + 19, 42);
    net::PutU16(hello.data() + 31, 5000);
    hello.insert(hello.end(), {5, 0, 0, 0, 8, 'h', 'e', 'l', 'o'});
    attempt(hello);
    // A frame length far beyond any frame.
    attempt({0xFF, 0xFF, 0xFF, 0x7F, 8});
}

// A host whose welcome lists a member it does not give in full (an address of port 0
// as the frame's last bytes) leaves the joining player with no session, not with an
// empty list of members.
TEST(TcpSession, AWelcomeWithAMemberMissingFailsTheJoin)
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);

    datawriters::SessionWelcome w;
    w.id = 11;
    w.maxPlayers = 8;
    w.members = {{3, 0, 0, {4, {127, 0, 0, 1}, 0}, {"", ""}}};
    std::vector<uint8_t> welcome = datawriters::SessionWelcomeFrame(w);
    welcome.resize(welcome.size() - 2);   // no names after the address
    net::PutU32(welcome.data(), static_cast<uint32_t>(welcome.size() - 4));
    std::thread host([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, welcome.data(), welcome.size(), MSG_NOSIGNAL), static_cast<ssize_t>(welcome.size()));
        uint8_t sink[256];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
        ::close(fd);
    });
    std::unique_ptr<net::Session> s;
    EXPECT_EQ(net::CreateTcpProvider()->Join("127.0.0.1:" + std::to_string(ntohs(a.sin_port)), {"x", "HUMAN"}, kPatienceMillis, s),
              net::Result::Failed);
    EXPECT_EQ(s, nullptr);
    host.join();
    ::close(listener);
}

}  // namespace

namespace {

// A TCP session hosted here, the first of `sessions`.
void HostTcp(net::Provider& provider, const char* name, std::vector<std::unique_ptr<net::Session>>& sessions)
{
    net::CreateParams p;
    p.sessionName = name;
    sessions.resize(1);
    ASSERT_EQ(provider.Create(p, sessions[0]), net::Result::Ok);
}

sockaddr_in LoopbackAddress(const std::string& address, uint32_t host = INADDR_LOOPBACK)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    return a;
}

// How many of the sockets the host has closed, once `expected` are or the patience
// has run out.
int ClosedByPeer(const std::vector<int>& fds, int expected, std::vector<std::unique_ptr<net::Session>>& sessions)
{
    auto until = Clock::now() + kPatience;
    for (;;) {
        int closed = 0;
        for (int fd : fds) {
            uint8_t byte = 0;
            closed += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        }
        if (closed >= expected || Clock::now() >= until)
            return closed;
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Connections that never say who they are take at most a few places per address and
// give way to a newcomer that does; a real join gets in either way.
struct IdleCase {
    const char* name;
    int addresses;       // the idle ones come from 127.0.0.2 onwards
    int refusedAtOnce;   // closed before anyone else comes
    int madeRoom;        // closed for the real joiner
};

class IdleConnectionTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleConnectionTest, RealJoinStillGetsIn)
{
    const IdleCase& c = GetParam();
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "CROWD", sessions));
    const std::string address = sessions[0]->Info().address;
    std::vector<int> idle;
    for (int i = 0; i < 16; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
        sockaddr_in from = LoopbackAddress("0:0", INADDR_LOOPBACK + 1 + static_cast<uint32_t>(i % c.addresses));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            for (int f : idle)
                ::close(f);
            GTEST_SKIP() << "cannot bind to 127.0.0.x here";
        }
        sockaddr_in to = LoopbackAddress(address);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        PumpAll(sessions);
    }
    EXPECT_EQ(ClosedByPeer(idle, c.refusedAtOnce, sessions), c.refusedAtOnce);

    std::unique_ptr<net::Session> guest;
    ASSERT_EQ(JoinWhilePumping(*provider, address, "guest", sessions, guest), net::Result::Ok);
    sessions.push_back(std::move(guest));
    EXPECT_TRUE(Settle(sessions, 2));
    EXPECT_EQ(ClosedByPeer(idle, c.refusedAtOnce + c.madeRoom, sessions), c.refusedAtOnce + c.madeRoom);
    for (int fd : idle)
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Tcp, IdleConnectionTest,
                         ::testing::Values(IdleCase{"AllFromOneAddress", 1, 12, 0},
                                           IdleCase{"EachFromItsOwnAddress", 16, 0, 1}),
                         test::CaseName());

// Every address is asked at once, each for the whole time given: one that takes the
// connection and never answers hides no game, whether it comes before it or after.
TEST(TcpSession, ASilentAddressHidesNoOtherGame)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "LIVE", sessions));
    const std::string live = sessions[0]->Info().address;
    // Listening, so that connections are taken, and never read or answered.
    const int silentFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silentFd, 0);
    sockaddr_in a = LoopbackAddress("0:0");
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(silentFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silentFd, 4), 0);
    ASSERT_EQ(::getsockname(silentFd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string silent = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    // Both orders at once, so that the test waits out the silent one's time only once.
    const std::vector<std::string> silentFirst = {silent, live}, liveFirst = {live, silent};
    auto first = std::async(std::launch::async, [&] { return provider->Enumerate(silentFirst, 5000); });
    auto second = std::async(std::launch::async, [&] { return provider->Enumerate(liveFirst, 5000); });
    for (auto* asking : {&first, &second})
        while (asking->wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            PumpAll(sessions);
    for (std::vector<net::SessionInfo> found : {first.get(), second.get()}) {
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].name, "LIVE");
        EXPECT_EQ(found[0].address, live);
    }
    ::close(silentFd);
}

// A join or an ask waiting on an address that takes the connection and never answers
// ends soon after the provider's stop is set, well before its time-out.
TEST(TcpSession, AJoinOrAnAskOnASilentAddressEndsWhenStopped)
{
    const int silentFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silentFd, 0);
    sockaddr_in a = LoopbackAddress("0:0");
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(silentFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silentFd, 4), 0);
    ASSERT_EQ(::getsockname(silentFd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string silent = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    const std::vector<std::string> hosts = {silent};
    const struct {
        const char* what;
        std::function<bool(net::Provider&)> wait;   // true: it ended as a stopped wait does
    } cases[] = {
        {"join",
         [&](net::Provider& p) {
             std::unique_ptr<net::Session> s;
             return p.Join(silent, {"ann", "HUMAN"}, 2 * kPatienceMillis, s) == net::Result::Failed && !s;
         }},
        {"ask", [&](net::Provider& p) { return p.Enumerate(hosts, 2 * kPatienceMillis).empty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{false};
        auto provider = net::CreateTcpProvider({}, &stop);
        const auto start = Clock::now();
        auto waiting = std::async(std::launch::async, [&] { return c.wait(*provider); });
        // Once the connection is taken the wait is on the silent side alone.
        pollfd p{silentFd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, static_cast<int>(kPatienceMillis)), 1);
        const int taken = ::accept(silentFd, nullptr, nullptr);
        stop = true;
        ASSERT_EQ(waiting.wait_for(kPatience), std::future_status::ready) << "the stop did not end the wait";
        EXPECT_TRUE(waiting.get());
        EXPECT_LT(Clock::now() - start, kPatience);
        ::close(taken);
    }
    ::close(silentFd);
}

// The host's welcome is checked like any peer's word: a joiner takes no welcome that
// lists itself, repeats an id or a join order, or holds more players than it allows.
struct WelcomeMember {
    uint32_t id;
    uint32_t order;
};

struct WelcomeCase {
    const char* name;
    uint8_t maxPlayers;
    std::vector<WelcomeMember> members;  // the host first
    net::Result expected;
};

constexpr uint32_t kJoinerId = 77;
constexpr uint32_t kJoinerOrder = 1;

std::vector<uint8_t> Welcome(const WelcomeCase& c, uint16_t hostPort)
{
    std::vector<uint8_t> f(4);
    auto u8 = [&](uint8_t v) { f.push_back(v); };
    auto u16 = [&](uint16_t v) { u8(static_cast<uint8_t>(v)); u8(static_cast<uint8_t>(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); };
    auto text = [&](const std::string& s) { u8(static_cast<uint8_t>(s.size())); f.insert(f.end(), s.begin(), s.end()); };
    u8(4);  // welcome
    u32(0x1234);
    u32(0);  // instance (u64)
    u32(kJoinerId);
    u32(kJoinerOrder);
    u32(1);  // the room's number
    u8(c.maxPlayers);
    text("HOSTED");
    u8(static_cast<uint8_t>(c.members.size()));
    for (const WelcomeMember& m : c.members) {
        u32(m.id);
        u32(m.order);
        u32(99);
        u32(0);  // token (u64)
        u8(4);
        for (uint8_t b : {127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            u8(b);
        u16(hostPort);
        text("p");
        text("HUMAN");
    }
    net::PutU32(f.data(), static_cast<uint32_t>(f.size() - 4));
    return f;
}

class WelcomeTest : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(WelcomeTest, JoinerChecksTheHostsWord)
{
    const WelcomeCase& c = GetParam();
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in here = LoopbackAddress("0:0");
    socklen_t len = sizeof here;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&here), sizeof here), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&here), &len), 0);
    const uint16_t port = ntohs(here.sin_port);

    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> joined;
    auto joining = std::async(std::launch::async, [&] {
        return provider->Join("127.0.0.1:" + std::to_string(port), {"me", "ALIEN"}, kPatienceMillis, joined);
    });
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kPatienceMillis)), 1);
    int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    // The join request, whole, before the answer.
    uint8_t head[4];
    ASSERT_EQ(::recv(fd, head, 4, MSG_WAITALL), 4);
    std::vector<uint8_t> request(net::GetU32(head));
    ASSERT_EQ(::recv(fd, request.data(), request.size(), MSG_WAITALL), static_cast<ssize_t>(request.size()));
    const auto welcome = Welcome(c, port);
    ASSERT_EQ(::send(fd, welcome.data(), welcome.size(), MSG_NOSIGNAL), static_cast<ssize_t>(welcome.size()));
    EXPECT_EQ(joining.get(), c.expected);
    if (c.expected == net::Result::Ok) {
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->LocalId(), kJoinerId);
        EXPECT_EQ(joined->Players().size(), c.members.size() + 1);
    } else {
        EXPECT_EQ(joined, nullptr);
    }
    joined.reset();
    ::close(fd);
    ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Tcp, WelcomeTest,
    ::testing::Values(WelcomeCase{"HostAlone", 8, {{5, 0}}, net::Result::Ok},
                      WelcomeCase{"ListsTheJoiner", 8, {{5, 0}, {kJoinerId, 2}}, net::Result::Failed},
                      WelcomeCase{"HostHasTheJoinersId", 8, {{kJoinerId, 0}}, net::Result::Failed},
                      WelcomeCase{"RepeatsAnId", 8, {{5, 0}, {9, 2}, {9, 3}}, net::Result::Failed},
                      WelcomeCase{"RepeatsAnOrder", 8, {{5, 0}, {9, 2}, {11, 2}}, net::Result::Failed},
                      WelcomeCase{"GivesTheJoinersOrder", 8, {{5, 0}, {9, kJoinerOrder}}, net::Result::Failed},
                      WelcomeCase{"ZeroId", 8, {{5, 0}, {0, 2}}, net::Result::Failed},
                      WelcomeCase{"MorePlayersThanItAllows", 2, {{5, 0}, {9, 2}}, net::Result::Failed}),
    test::CaseName());

// A player that never takes what it is sent falls behind and is dropped; the session
// goes on for the others, and no send ever says Busy. The silence limit is the default
// one: a shortened one could drop players heard all along on a machine whose cores are
// all busy (the flood keeps every thread here at work).
struct BehindCase {
    const char* name;
    bool broadcast;
};

class BehindTest : public ::testing::TestWithParam<BehindCase> {};

TEST_P(BehindTest, PlayerThatNeverReadsIsDroppedAndTheOthersGoOn)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "FLOOD", sessions));
    for (const char* name : {"reader", "sleeper"}) {
        std::unique_ptr<net::Session> s;
        ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, name, sessions, s), net::Result::Ok);
        sessions.push_back(std::move(s));
    }
    ASSERT_TRUE(Settle(sessions, 3));
    net::Session& host = *sessions[0];
    net::Session& reader = *sessions[1];
    const net::PlayerId sleeper = sessions[2]->LocalId();
    std::vector<uint8_t> message(net::kMaxMessage), in(net::kMaxMessage);
    uint32_t sent = 0, taken = 0;
    bool dropped = false, sleeperGoneForReader = false;
    auto drain = [&] {
        for (net::Received r = reader.Receive(in); r.result == net::Result::Ok; r = reader.Receive(in)) {
            if (r.from == net::kSystemSender) {
                sleeperGoneForReader = sleeperGoneForReader || (net::GetU32(in.data()) == net::kSysDestroyPlayer &&
                                                                net::GetU32(in.data() + 4) == sleeper);
                continue;
            }
            EXPECT_EQ(net::GetU32(in.data()), taken + 1);
            taken = net::GetU32(in.data());
        }
    };
    // 1500 messages of 64 kB is far more than a sleeper can hold back.
    for (int n = 0; n < 1500 && !dropped; ++n) {
        net::PutU32(message.data(), sent + 1);
        net::Result r = host.Send(GetParam().broadcast ? net::kAllPlayers : sleeper, message);
        if (r == net::Result::NoSuchPlayer && !GetParam().broadcast) {
            dropped = true;
            break;
        }
        ASSERT_EQ(r, net::Result::Ok) << "send " << n;
        ++sent;
        drain();
        dropped = host.Players().size() == 2;
    }
    ASSERT_TRUE(dropped);
    EXPECT_EQ(host.Send(sleeper, message), net::Result::NoSuchPlayer);
    auto until = Clock::now() + kPatience;
    while ((!sleeperGoneForReader || (GetParam().broadcast && taken < sent)) && Clock::now() < until) {
        drain();
        reader.Wait(1);
    }
    EXPECT_TRUE(sleeperGoneForReader);
    EXPECT_EQ(taken, GetParam().broadcast ? sent : 0u);
}

INSTANTIATE_TEST_SUITE_P(Tcp, BehindTest,
                         ::testing::Values(BehindCase{"Broadcast", true}, BehindCase{"ToThatPlayerAlone", false}),
                         test::CaseName());

// The state of each thread of a process, as /proc lists them ("RS": one runnable, one
// asleep; "gone" when it has none).
std::string ThreadStates(pid_t pid)
{
    std::error_code ec;
    std::string states;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        states += close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
    }
    return states.empty() ? "gone" : states;
}

// Every thread of the process stopped (a stopped process writes nothing more).
bool AllStopped(pid_t pid)
{
    const std::string states = ThreadStates(pid);
    return states.find_first_not_of("Tt") == std::string::npos;  // "gone" is not stopped
}

// The host's clock for the length of a test: held still, moved by hand.
class HeldTcpClock {
public:
    HeldTcpClock() { net::SetTcpClock(&clock_); }
    ~HeldTcpClock() { net::SetTcpClock(nullptr); }
    HeldTcpClock(const HeldTcpClock&) = delete;
    HeldTcpClock& operator=(const HeldTcpClock&) = delete;
    void AdvanceMillis(uint64_t millis) { clock_.AdvanceMillis(millis); }

private:
    platform::VirtualClock clock_;
};

int ConnectTo(const std::string& address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = LoopbackAddress(address);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A member that keeps to the wire but not to the rules, on its own thread: it joins by
// hand (as mallory unless named) and keeps its host and the connections it takes
// hearing from it; what it does with the host's frames and the connections made to it
// is the kind's.
class RawMember {
public:
    explicit RawMember(const std::string& hostAddress, const std::string& name = "mallory")
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in here = LoopbackAddress("0:0");
        socklen_t len = sizeof here;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
            ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&here), &len) != 0)
            return;
        port_ = ntohs(here.sin_port);
        host_ = ConnectTo(hostAddress);
        if (host_ < 0 || !SendAll(host_, datawriters::SessionJoinRequest(port_, name, "ALIEN")))
            return;
        std::vector<uint8_t> welcome;
        if (!ReadFrame(host_, welcome) || welcome.size() < 13 || welcome[0] != 4)
            return;
        instance_ = net::GetU64(welcome.data() + 1);
        id_ = net::GetU32(welcome.data() + 9);
        welcomed_ = true;
    }
    virtual ~RawMember()
    {
        for (int fd : peers_)
            ::close(fd);
        for (int fd : {listen_, host_})
            if (fd >= 0)
                ::close(fd);
    }
    RawMember(const RawMember&) = delete;
    RawMember& operator=(const RawMember&) = delete;
    bool Joined() const { return thread_.joinable(); }
    net::PlayerId Id() const { return id_; }
    uint16_t Port() const { return port_; }
    uint64_t Instance() const { return instance_; }

protected:
    // Each kind starts the thread once it is whole, and stops it before it goes.
    void Start()
    {
        if (welcomed_)
            thread_ = std::thread([this] { Run(); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // A connection made to it: kept (true) or closed.
    virtual bool Take(int) { return true; }
    virtual void FromHost(std::span<const uint8_t> body) = 0;
    // Once a pass.
    virtual void Look() {}

    int host_ = -1;
    std::vector<int> peers_;
    bool readsHost_ = true;       // false: what the host sends is left unread
    bool keepsHostHearing_ = true;  // false: no keepalives to the host (they could wait on a full socket)

private:
    static bool ReadFrame(int fd, std::vector<uint8_t>& body)
    {
        uint8_t head[4];
        if (::recv(fd, head, 4, MSG_WAITALL) != 4)
            return false;
        body.resize(net::GetU32(head));
        return ::recv(fd, body.data(), body.size(), MSG_WAITALL) == static_cast<ssize_t>(body.size());
    }

    void Run()
    {
        auto lastKeepalive = Clock::now();
        std::vector<uint8_t> in;
        while (!stop_) {
            std::vector<pollfd> fds = {{listen_, POLLIN, 0}, {host_, static_cast<short>(readsHost_ ? POLLIN : 0), 0}};
            for (int fd : peers_)
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 5);
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0 && Take(fd))
                    peers_.push_back(fd);
                else if (fd >= 0)
                    ::close(fd);
            }
            if (fds[1].revents & POLLIN) {
                uint8_t chunk[4096];
                const ssize_t n = ::recv(host_, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0)
                    in.insert(in.end(), chunk, chunk + n);
                while (in.size() >= 4 && in.size() >= 4 + net::GetU32(in.data())) {
                    const size_t length = net::GetU32(in.data());
                    FromHost(std::span<const uint8_t>(in).subspan(4, length));
                    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(4 + length));
                }
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                uint8_t sink[4096];
                if (fds[i].revents & POLLIN)
                    (void)::recv(fds[i].fd, sink, sizeof sink, MSG_DONTWAIT);
            }
            Look();
            if (Clock::now() - lastKeepalive > std::chrono::milliseconds(200)) {
                lastKeepalive = Clock::now();
                if (keepsHostHearing_)
                    SendAll(host_, datawriters::SessionKeepalive());
                for (int fd : peers_)
                    SendAll(fd, datawriters::SessionKeepalive());
            }
        }
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    uint64_t instance_ = 0;
    net::PlayerId id_ = 0;
    bool welcomed_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The moment the host tells it of a newcomer, it shows the newcomer's id with the token
// it was told to another member, over a connection it opened to that member
// beforehand, so that it comes before the newcomer.
class Impostor final : public RawMember {
public:
    explicit Impostor(const std::string& hostAddress) : RawMember(hostAddress) { Start(); }
    ~Impostor() override
    {
        Stop();
        if (aim_ >= 0)
            ::close(aim_);
    }
    // The member the next newcomer's hello goes to; call before the newcomer joins.
    void Aim(const std::string& address) { aim_ = ConnectTo(address); }
    bool HelloSent() const { return sent_; }
    bool AimClosed() const { return aimClosed_; }

private:
    void FromHost(std::span<const uint8_t> body) override
    {
        if (body.size() >= 17 && body[0] == 6 && aim_ >= 0 && !sent_) {
            const net::PlayerId id = net::GetU32(body.data() + 1);
            const uint64_t token = net::GetU64(body.data() + 9);
            sent_ = SendAll(aim_, datawriters::SessionPeerHello(Instance(), id, token, Port()));
        }
    }
    void Look() override
    {
        uint8_t sink[256];
        if (aim_ >= 0 && ::recv(aim_, sink, sizeof sink, MSG_DONTWAIT) == 0)
            aimClosed_ = true;
    }

    std::atomic<int> aim_{-1};
    std::atomic<bool> sent_{false};
    std::atomic<bool> aimClosed_{false};
};

// Joins while the host (the first of `sessions`) alone is pumped by the test; the other
// members are left to their own service threads.
net::Result JoinWhileTheHostPumps(net::Provider& provider, const std::string& address, const std::string& name,
                                  std::vector<std::unique_ptr<net::Session>>& sessions, std::unique_ptr<net::Session>& out)
{
    auto joining = std::async(std::launch::async, [&] {
        return provider.Join(address, {name, "HUMAN"}, kPatienceMillis, out);
    });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        sessions[0]->Players();
    return joining.get();
}

// A TCP game hosted here (the first of `sessions`) with a raw member of the kind made
// by `args` after the host (mallory) and bob after it (the second), settled; null when
// that did not come to be.
template <typename Member, typename... Args>
std::unique_ptr<Member> HostRawMemberAndBob(net::Provider& provider, const char* game,
                                            std::vector<std::unique_ptr<net::Session>>& sessions, Args... args)
{
    HostTcp(provider, game, sessions);
    if (!sessions[0])
        return nullptr;
    const std::string address = sessions[0]->Info().address;
    auto joining = std::async(std::launch::async, [&] { return std::make_unique<Member>(address, args...); });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(sessions);
    std::unique_ptr<Member> member = joining.get();
    std::unique_ptr<net::Session> bob;
    if (JoinWhilePumping(provider, address, "bob", sessions, bob) != net::Result::Ok)
        return nullptr;
    sessions.push_back(std::move(bob));
    return Settle(sessions, 3) ? std::move(member) : nullptr;
}

bool Eventually(std::vector<std::unique_ptr<net::Session>>& sessions, const std::function<bool()>& done)
{
    auto until = Clock::now() + kPatience;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A member told of a newcomer cannot pass for it: the hello it sends first with what it
// was told is refused, the newcomer comes in as itself everywhere, every room lists
// the same players, and a second hello for a player already in is refused at once.
TEST(TcpSession, NoMemberCanPassForTheNewcomer)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto impostor = HostRawMemberAndBob<Impostor>(*provider, "TRUST", sessions);
    ASSERT_TRUE(impostor && impostor->Joined());
    const std::string address = sessions[0]->Info().address;
    std::unique_ptr<net::Session> carol;
    impostor->Aim(sessions[1]->Info().address);
    // Bob is left to his own service thread meanwhile, which reads now and then: the
    // impostor, who acts the moment it is told, comes before carol.
    ASSERT_EQ(JoinWhileTheHostPumps(*provider, address, "carol", sessions, carol), net::Result::Ok);
    sessions.push_back(std::move(carol));
    ASSERT_TRUE(Settle(sessions, 4));
    ASSERT_TRUE(Eventually(sessions, [&] { return impostor->HelloSent(); }));
    EXPECT_TRUE(Eventually(sessions, [&] { return impostor->AimClosed(); })) << "the impostor was let in";

    // Every room lists the same four, carol under her own id; bob hears her, she him.
    const net::PlayerId carolId = sessions[2]->LocalId();
    const auto list = sessions[0]->Players();
    for (auto& s : sessions) {
        const auto other = s->Players();
        ASSERT_EQ(other.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(other[i].id, list[i].id) << i;
            EXPECT_EQ(other[i].name.shortName, list[i].name.shortName) << i;
        }
    }
    EXPECT_EQ(list[1].id, impostor->Id());
    EXPECT_EQ(list[3].id, carolId);
    const uint8_t hers[] = {'c'}, his[] = {'b'};
    ASSERT_EQ(sessions[2]->Send(sessions[1]->LocalId(), hers), net::Result::Ok);
    Got got = Next(sessions, 1);
    EXPECT_EQ(got.result, net::Result::Ok);
    EXPECT_EQ(got.from, carolId);
    EXPECT_EQ(got.bytes, std::vector<uint8_t>(hers, hers + 1));
    ASSERT_EQ(sessions[1]->Send(carolId, his), net::Result::Ok);
    got = Next(sessions, 2);
    EXPECT_EQ(got.result, net::Result::Ok);
    EXPECT_EQ(got.from, sessions[1]->LocalId());

    // With the clock held, a hello that waited would wait for good: this one is refused.
    HeldTcpClock clock;
    const int again = ConnectTo(sessions[1]->Info().address);
    ASSERT_GE(again, 0);
    ASSERT_TRUE(SendAll(again, datawriters::SessionPeerHello(impostor->Instance(), carolId, 1,
                                                                       impostor->Port())));
    EXPECT_EQ(ClosedByPeer({again}, 1, sessions), 1);
    ::close(again);
    EXPECT_EQ(sessions[1]->Players().size(), 4u);
    ASSERT_EQ(sessions[2]->Send(sessions[1]->LocalId(), hers), net::Result::Ok);
    got = Next(sessions, 1);
    EXPECT_EQ(got.from, carolId);
}

// Told of a newcomer, it says it has lost the newcomer and drops every connection the
// newcomer makes to it; or it closes every connection made to it at once; or it only
// keeps to the wire.
enum class Hostility { SaysItLostTheNewcomer, ClosesEveryConnection, Quiet };

class HostileMember final : public RawMember {
public:
    HostileMember(const std::string& hostAddress, Hostility how) : RawMember(hostAddress), how_(how) { Start(); }
    ~HostileMember() override { Stop(); }
    // It has acted on the newcomer (said it lost it, or closed a connection of its).
    bool Acted() const { return acted_; }

private:
    bool Take(int) override
    {
        const bool refuse = how_ == Hostility::ClosesEveryConnection ||
                            (how_ == Hostility::SaysItLostTheNewcomer && victim_ != 0);
        acted_ = acted_ || (refuse && victim_ != 0);
        return !refuse;
    }
    void FromHost(std::span<const uint8_t> body) override
    {
        if (body.size() < 5 || body[0] != 6 || victim_ != 0)
            return;
        victim_ = net::GetU32(body.data() + 1);
        if (how_ != Hostility::SaysItLostTheNewcomer)
            return;
        // A room without the newcomer, said to be in effect by one that does not host it.
        const net::frames::Rules without{5, 100, 0, 0, 0, {{Id(), 1}}};
        SendAll(host_, datawriters::SessionRules(without));
        for (int fd : peers_)
            SendAll(fd, datawriters::SessionRules(without));
    }

    const Hostility how_;
    std::atomic<net::PlayerId> victim_{0};
    std::atomic<bool> acted_{false};
};

// Connections to a member from the newcomer's own address while she joins, each one
// saying hello for a player no one announced: more than the member keeps waiting from
// one address.
class Flood {
public:
    Flood(const std::string& address, uint64_t instance)
    {
        for (uint32_t t = 0; t < 4; ++t)
            threads_.emplace_back([this, address, instance, t] {
                for (uint32_t n = 0; n < 40 && !stop_; ++n) {
                    const int fd = ConnectTo(address);
                    if (fd < 0)
                        continue;
                    SendAll(fd, datawriters::SessionPeerHello(instance, 1000 + 40 * t + n, 1, 5000));
                    std::lock_guard lock(mutex_);
                    fds_.push_back(fd);
                }
            });
    }
    ~Flood()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
        for (int fd : fds_)
            ::close(fd);
    }

private:
    std::mutex mutex_;
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct HostileCase {
    const char* name;
    Hostility how;
    bool flood;   // connections from the newcomer's address to bob while she joins
};

class HostileMemberTest : public ::testing::TestWithParam<HostileCase> {};

// No member's word, refusal or crowd puts a newcomer out: she joins as herself, every
// honest room lists the same four players once any report would have been judged, and
// she and the host still hear each other.
TEST_P(HostileMemberTest, TheNewcomerKeepsHerPlaceInEveryRoom)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto mallory = HostRawMemberAndBob<HostileMember>(*provider, "HOSTILE", sessions, GetParam().how);
    ASSERT_TRUE(mallory && mallory->Joined());
    const std::string address = sessions[0]->Info().address;
    std::unique_ptr<net::Session> carol;
    {
        std::unique_ptr<Flood> flood;
        if (GetParam().flood)
            flood = std::make_unique<Flood>(sessions[1]->Info().address, sessions[1]->Info().instance);
        // Bob is left to his own service thread, which takes in the connections that
        // came meanwhile a few dozen times a second, hers among the crowd's.
        ASSERT_EQ(JoinWhileTheHostPumps(*provider, address, "carol", sessions, carol), net::Result::Ok);
        sessions.push_back(std::move(carol));
    }
    const net::PlayerId carolId = sessions[2]->LocalId();
    if (GetParam().how != Hostility::Quiet) {
        ASSERT_TRUE(Eventually(sessions, [&] { return mallory->Acted(); }));
        // Carol has taken in that mallory will not hear her.
        ASSERT_TRUE(Eventually(sessions, [&] {
            return sessions[2]->Send(mallory->Id(), std::vector<uint8_t>{1}) == net::Result::NoSuchPlayer;
        }));
    }
    // Past the time a player said to be lost has to be heard in, well within the
    // silence limit (the clock held: no one is heard meanwhile, nor falls silent).
    HeldTcpClock clock;
    PumpAll(sessions);
    clock.AdvanceMillis(net::kSilenceMillis / 2 + 1);
    for (int i = 0; i < 3; ++i)
        PumpAll(sessions);

    const auto list = sessions[0]->Players();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].id, mallory->Id());
    EXPECT_EQ(list[3].id, carolId);
    for (auto& s : sessions) {
        const auto other = s->Players();
        ASSERT_EQ(other.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(other[i].id, list[i].id) << i;
    }
    const uint8_t hers[] = {'c'};
    ASSERT_EQ(sessions[2]->Send(sessions[0]->LocalId(), hers), net::Result::Ok);
    Got got = Next(sessions, 0);
    EXPECT_EQ(got.result, net::Result::Ok);
    EXPECT_EQ(got.from, carolId);
}

INSTANTIATE_TEST_SUITE_P(Tcp, HostileMemberTest,
                         ::testing::Values(HostileCase{"SaysItLostTheNewcomer", Hostility::SaysItLostTheNewcomer, false},
                                           HostileCase{"ClosesEveryConnection", Hostility::ClosesEveryConnection, false},
                                           HostileCase{"FloodFromTheNewcomersAddress", Hostility::Quiet, true}),
                         test::CaseName());

// The default silence limit, with a player frozen in a process of its own. The host's
// clock stands still while the player is last heard and frozen, then moves by hand:
// the player is dropped once the limit has passed, and not a millisecond before,
// however late a loaded machine runs either process.
TEST(TcpSession, FrozenPlayerIsDroppedAfterTheDefaultSilenceLimit)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "FROZEN", sessions));
    const std::string address = sessions[0]->Info().address;
    auto child = test::Spawn([address](test::ChildLink& link) {
        auto own = net::CreateTcpProvider();
        std::unique_ptr<net::Session> s;
        if (own->Join(address, {"cold", "HUMAN"}, kPatienceMillis, s) != net::Result::Ok)
            return 1;
        link.Tell({1});
        const uint8_t word[] = {'w'};
        while (link.Order(60000) == 'W')
            s->Send(net::kAllPlayers, word);
        return 0;
    });
    ASSERT_NE(child, nullptr);
    std::vector<test::Child*> children{child.get()};
    net::Session& host = *sessions[0];
    ASSERT_TRUE(test::Gather(children, [&] { return host.Players().size() == 2 && !child->notes.empty(); },
                             kPatienceMillis));
    HeldTcpClock clock;
    // Heard once the clock stands still, then frozen: whatever it sent before it
    // stopped is heard at the same time.
    child->Order('W');
    std::vector<uint8_t> in(net::kMaxMessage);
    auto until = Clock::now() + kPatience;
    net::Received r;
    while ((r = host.Receive(in)).result != net::Result::Ok && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(r.result, net::Result::Ok);
    child->Signal(SIGSTOP);
    while (!AllStopped(child->Pid()) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(AllStopped(child->Pid()));
    const auto players = host.Players();
    ASSERT_EQ(players.size(), 2u);
    // The host looks all the while (a pass every twentieth of the limit): a machine's
    // own standing still is not charged to its links.
    for (int step = 0; step < 19; ++step) {
        clock.AdvanceMillis(net::kSilenceMillis / 20);
        ASSERT_EQ(host.Players().size(), 2u) << "dropped before the silence limit";
    }
    clock.AdvanceMillis(net::kSilenceMillis / 20 - 1);
    EXPECT_EQ(host.Players().size(), 2u) << "dropped before the silence limit";
    clock.AdvanceMillis(1);
    EXPECT_EQ(host.Players().size(), 1u) << "kept past the silence limit";
    r = host.Receive(in);
    EXPECT_EQ(r.result, net::Result::Ok);
    EXPECT_EQ(r.from, net::kSystemSender);
    EXPECT_EQ(net::GetU32(in.data()), net::kSysDestroyPlayer);
    EXPECT_EQ(net::GetU32(in.data() + 4), players[1].id);
    child->Signal(SIGKILL);
}

// Both ends of a link held up together (one process, or one machine, suspended just
// under the silence limit, a little after they last heard each other): neither takes
// the other for silent, its own standing still is not charged to the link.
TEST(TcpSession, APairHeldUpTogetherKeepsItsLink)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "HELD", sessions));
    std::unique_ptr<net::Session> member;
    ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "held", sessions, member), net::Result::Ok);
    sessions.push_back(std::move(member));
    ASSERT_TRUE(Settle(sessions, 2));
    HeldTcpClock clock;
    for (int i = 0; i < 3; ++i)
        PumpAll(sessions);
    clock.AdvanceMillis(net::kSilenceMillis / 12);
    PumpAll(sessions);
    clock.AdvanceMillis(net::kSilenceMillis * 95 / 100);
    for (auto& s : sessions)
        EXPECT_EQ(s->Players().size(), 2u) << "a machine held up took its peer for silent";
}

// Every message from `who`'s inbox that comes within a short quiet spell, with its sender.
std::vector<Got> Drain(std::vector<std::unique_ptr<net::Session>>& sessions, size_t who)
{
    std::vector<Got> got;
    std::vector<uint8_t> buffer(net::kMaxMessage);
    for (auto quietUntil = Clock::now() + std::chrono::milliseconds(100); Clock::now() < quietUntil;) {
        const net::Received r = sessions[who]->Receive(buffer);
        if (r.result == net::Result::Ok && r.from != net::kSystemSender) {
            got.push_back({r.result, r.from, {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size)}});
            quietUntil = Clock::now() + std::chrono::milliseconds(100);
        }
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

// Two members with no link between them (bob gave his up; each stays in every room):
// what either sends to every player reaches the other through the host, under its
// sender's id, and every other player once.
TEST(TcpSession, AMessageForEveryPlayerReachesOnesWithNoLinkThroughTheHost)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "RELAY", sessions));
    const std::string address = sessions[0]->Info().address;
    for (const char* name : {"bob", "carol"}) {
        std::unique_ptr<net::Session> s;
        ASSERT_EQ(JoinWhilePumping(*provider, address, name, sessions, s), net::Result::Ok);
        sessions.push_back(std::move(s));
    }
    ASSERT_TRUE(Settle(sessions, 3));
    const net::PlayerId bob = sessions[1]->LocalId(), carol = sessions[2]->LocalId();
    sessions[1]->Drop(carol);
    ASSERT_TRUE(Eventually(sessions, [&] {
        return sessions[2]->Send(bob, std::vector<uint8_t>{}) == net::Result::NoSuchPlayer;
    }));
    ASSERT_EQ(sessions[1]->Send(carol, std::vector<uint8_t>{}), net::Result::NoSuchPlayer);

    const std::vector<uint8_t> his = Pattern(300, 1), hers = Pattern(3, 2);
    EXPECT_EQ(sessions[1]->Send(net::kAllPlayers, his), net::Result::Ok);
    EXPECT_EQ(sessions[2]->Send(net::kAllPlayers, hers), net::Result::Ok);
    const std::vector<Got> host = Drain(sessions, 0), atBob = Drain(sessions, 1), atCarol = Drain(sessions, 2);
    ASSERT_EQ(host.size(), 2u);
    EXPECT_EQ(host[host[0].from == bob ? 0 : 1].bytes, his);
    EXPECT_EQ(host[host[0].from == bob ? 1 : 0].bytes, hers);
    ASSERT_EQ(atBob.size(), 1u);
    EXPECT_EQ(atBob[0].from, carol);
    EXPECT_EQ(atBob[0].bytes, hers);
    ASSERT_EQ(atCarol.size(), 1u);
    EXPECT_EQ(atCarol[0].from, bob);
    EXPECT_EQ(atCarol[0].bytes, his);
    for (auto& s : sessions)
        EXPECT_EQ(s->Players().size(), 3u);
}

// A machine put out learns why: the host gives carol up for a silence, the pace, her
// budget or a word out of place, and her session, reading as closed, says which, in a
// room of three (the room without her waits on bob) and of two (it takes effect at
// once); bob, who gave up his host himself, was told nothing and has lost the game's
// connection. None of the others is out.
TEST(TcpSession, AMachinePutOutLearnsWhy)
{
    const net::Reason reasons[] = {net::Reason::Silent, net::Reason::Pace, net::Reason::Budget,
                                   net::Reason::Refused};
    for (const size_t players : {size_t{3}, size_t{2}})
        for (const net::Reason why : reasons) {
            SCOPED_TRACE(std::to_string(players) + " players, reason " + std::to_string(static_cast<int>(why)));
            auto provider = net::CreateTcpProvider();
            std::vector<std::unique_ptr<net::Session>> sessions;
            ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "WHY", sessions));
            const std::string address = sessions[0]->Info().address;
            for (const char* name : {"bob", "carol"}) {
                if (sessions.size() == players)
                    break;
                std::unique_ptr<net::Session> s;
                ASSERT_EQ(JoinWhilePumping(*provider, address, name, sessions, s), net::Result::Ok);
                sessions.push_back(std::move(s));
            }
            ASSERT_TRUE(Settle(sessions, players));
            net::Session& carol = *sessions.back();
            EXPECT_EQ(carol.Out(), net::Reason::None);
            sessions[0]->Drop(carol.LocalId(), why);
            std::vector<uint8_t> in(net::kMaxMessage);
            ASSERT_TRUE(Eventually(sessions, [&] { return carol.Receive(in).result == net::Result::Closed; }));
            EXPECT_EQ(carol.Out(), why);
            ASSERT_TRUE(Eventually(sessions, [&] { return sessions[0]->Players().size() == players - 1; }));
            for (size_t i = 0; i + 1 < players; ++i)
                EXPECT_EQ(sessions[i]->Out(), net::Reason::None) << i;
            if (players != 3 || why != net::Reason::Silent)
                continue;
            ASSERT_TRUE(Eventually(sessions, [&] { return sessions[1]->Players().size() == 2; }));
            sessions[1]->Drop(sessions[0]->LocalId());
            ASSERT_TRUE(Eventually(sessions, [&] { return sessions[1]->Receive(in).result == net::Result::Closed; }));
            EXPECT_EQ(sessions[1]->Out(), net::Reason::Lost);
            EXPECT_EQ(sessions[0]->Out(), net::Reason::None);
        }
}

// A member no one can reach (it closes every connection made to it, as one behind a
// wall would), that keeps what the host passes on to it and asks the host to pass
// messages on for it.
class Unreachable final : public RawMember {
public:
    explicit Unreachable(const std::string& hostAddress) : RawMember(hostAddress) { Start(); }
    ~Unreachable() override { Stop(); }
    void PassOn(net::PlayerId to, const std::vector<uint8_t>& message)
    {
        std::lock_guard lock(mutex_);
        outgoing_.push_back(datawriters::SessionRelay(to, message));
    }
    // What the host passed on to it: the body of each frame.
    std::vector<std::vector<uint8_t>> Passed() const
    {
        std::lock_guard lock(mutex_);
        return passed_;
    }

private:
    bool Take(int) override { return false; }
    void FromHost(std::span<const uint8_t> body) override
    {
        if (!body.empty() && body[0] == static_cast<uint8_t>(datawriters::SessionFrameKind::Relayed)) {
            std::lock_guard lock(mutex_);
            passed_.emplace_back(body.begin(), body.end());
        }
    }
    void Look() override
    {
        std::lock_guard lock(mutex_);
        for (const auto& frame : outgoing_)
            SendAll(host_, frame);
        outgoing_.clear();
    }

    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> outgoing_;
    std::vector<std::vector<uint8_t>> passed_;
};

// A joiner that cannot reach a member still joins, with no link to it: what either
// sends to every player reaches the other through the host, under its sender's id.
TEST(TcpSession, AJoinerThatCannotReachAMemberStillHearsItThroughTheHost)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto walled = HostRawMemberAndBob<Unreachable>(*provider, "WALLED", sessions);
    ASSERT_TRUE(walled && walled->Joined());
    std::unique_ptr<net::Session> carol;
    ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "carol", sessions, carol), net::Result::Ok);
    sessions.push_back(std::move(carol));
    ASSERT_TRUE(Settle(sessions, 4));
    ASSERT_TRUE(Eventually(sessions, [&] {
        return sessions[2]->Send(walled->Id(), std::vector<uint8_t>{}) == net::Result::NoSuchPlayer;
    }));

    const std::vector<uint8_t> hers = Pattern(40, 3), its = Pattern(5, 4);
    ASSERT_EQ(sessions[2]->Send(net::kAllPlayers, hers), net::Result::Ok);
    std::vector<uint8_t> passed(5);
    passed[0] = static_cast<uint8_t>(datawriters::SessionFrameKind::Relayed);
    net::PutU32(passed.data() + 1, sessions[2]->LocalId());
    passed.insert(passed.end(), hers.begin(), hers.end());
    EXPECT_TRUE(Eventually(sessions, [&] { return !walled->Passed().empty(); }));
    EXPECT_EQ(walled->Passed(), std::vector<std::vector<uint8_t>>{passed});

    walled->PassOn(sessions[2]->LocalId(), its);
    const Got got = Next(sessions, 2);
    EXPECT_EQ(got.result, net::Result::Ok);
    EXPECT_EQ(got.from, walled->Id());
    EXPECT_EQ(got.bytes, its);
}

// Linked to bob and carol, it sends each of them, on its own connections, messages said
// to be passed on by the host from the host, bob and carol, and asks them (not the host)
// to pass one on; then asks the host to pass one on to carol; then a message of its own
// to each, which comes after the forged ones.
class Forger final : public RawMember {
public:
    explicit Forger(const std::string& hostAddress) : RawMember(hostAddress) { Start(); }
    ~Forger() override { Stop(); }
    void Aim(std::vector<net::PlayerId> ids, net::PlayerId carol)
    {
        ids_ = std::move(ids);
        carol_ = carol;
        aimed_ = true;
    }
    bool Done() const { return done_; }

private:
    void FromHost(std::span<const uint8_t>) override {}
    void Look() override
    {
        if (!aimed_ || done_ || peers_.size() < 2)
            return;
        const std::vector<uint8_t> forged = {'f'}, passed = {'m'}, own = {'o'};
        for (int fd : peers_) {
            for (net::PlayerId id : ids_)
                SendAll(fd, datawriters::SessionRelayed(id, forged));
            for (net::PlayerId id : ids_)
                SendAll(fd, datawriters::SessionRelay(id, forged));
        }
        SendAll(host_, datawriters::SessionRelay(carol_, passed));
        for (int fd : peers_)
            SendAll(fd, datawriters::SessionData(own));
        done_ = true;
    }

    std::vector<net::PlayerId> ids_;
    net::PlayerId carol_ = 0;
    std::atomic<bool> aimed_{false};
    std::atomic<bool> done_{false};
};

// No member passes for another through the host's passing on: a member takes what is
// passed on from its host alone, only the host passes anything on, and under the id of
// the connection it came by.
TEST(TcpSession, NoMemberCanPassForAnotherThroughTheHost)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto forger = HostRawMemberAndBob<Forger>(*provider, "FORGE", sessions);
    ASSERT_TRUE(forger && forger->Joined());
    std::unique_ptr<net::Session> carol;
    ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "carol", sessions, carol), net::Result::Ok);
    sessions.push_back(std::move(carol));
    ASSERT_TRUE(Settle(sessions, 4));
    const net::PlayerId host = sessions[0]->LocalId(), bob = sessions[1]->LocalId(), carolId = sessions[2]->LocalId();
    forger->Aim({host, bob, carolId}, carolId);
    ASSERT_TRUE(Eventually(sessions, [&] { return forger->Done(); }));

    const std::vector<Got> atHost = Drain(sessions, 0), atBob = Drain(sessions, 1), atCarol = Drain(sessions, 2);
    EXPECT_TRUE(atHost.empty());
    ASSERT_EQ(atBob.size(), 1u);
    EXPECT_EQ(atBob[0].bytes, std::vector<uint8_t>{'o'});
    ASSERT_EQ(atCarol.size(), 2u);
    for (const Got& g : atCarol) {
        EXPECT_EQ(g.from, forger->Id());
        EXPECT_NE(g.bytes, std::vector<uint8_t>{'f'});
    }
    for (auto& s : sessions)
        EXPECT_EQ(s->Players().size(), 4u);
}

// Faults on the real transport, with a silence limit short enough to keep the test
// quick, yet long enough that a loaded machine starving a session for a moment does not
// make it miss the others: one machine in a process of its own is stopped and resumed,
// or killed, by its pid; the others are here. After each, every machine still in lists the same players
// with one host among them, and a machine put out knows it (its session reads as closed).
constexpr uint32_t kFaultSilence = 1500;

enum FaultNote : uint8_t {
    kFnListening = 1,   // x: port
    kFnJoined,          // x: its id
    kFnOut,             // its session says it is out
    kFnRoom,            // a: players, b: hosts, x: the sum of their ids
};

uint32_t IdSum(const std::vector<net::PlayerInfo>& list)
{
    uint32_t sum = 0;
    for (const net::PlayerInfo& p : list)
        sum += p.id;
    return sum;
}

// Creates the game (no address) or joins it, then takes what comes until the session
// says it is out; 'R' asks for its room, 'Q' ends it.
int FaultMachine(test::ChildLink& link, const std::string& address, const char* name = "away")
{
    net::SetTcpSilenceLimit(kFaultSilence);
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> s;
    if (address.empty()) {
        net::CreateParams p;
        p.sessionName = "FAULTS";
        if (provider->Create(p, s) != net::Result::Ok)
            return 1;
        const std::string own = s->Info().address;
        link.Tell({kFnListening, 0, 0, 0, static_cast<uint32_t>(std::stoi(own.substr(own.rfind(':') + 1)))});
    } else if (provider->Join(address, {name, "HUMAN"}, kPatienceMillis, s) != net::Result::Ok) {
        return 2;
    }
    link.Tell({kFnJoined, 0, 0, 0, s->LocalId()});
    std::vector<uint8_t> buffer(net::kMaxMessage);
    bool out = false;
    for (int order = 0; order != 'Q';) {
        order = link.Order(5);
        for (net::Received r; !out && (r = s->Receive(buffer)).result != net::Result::NoMessage;) {
            if (r.result == net::Result::Closed) {
                out = true;
                link.Tell({kFnOut});
            }
        }
        if (order == 'R') {
            const auto list = s->Players();
            link.Tell({kFnRoom, static_cast<uint8_t>(list.size()), static_cast<uint8_t>(s->IsHost()), 0, IdSum(list)});
        }
    }
    s->Close();
    return 0;
}

enum class Blow { Stop, Kill };

struct FaultCase {
    const char* name;
    int players;
    int away;          // the machine in a process of its own: 0 the creator
    Blow blow;
    int stopTenths;    // Stop: for so many tenths of the silence limit
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {
protected:
    ~FaultTest() override { net::SetTcpSilenceLimit(0); }

    // The session, met: the machine away joins in its place in the order.
    bool Meet()
    {
        const FaultCase& c = GetParam();
        net::SetTcpSilenceLimit(kFaultSilence);
        provider = net::CreateTcpProvider();
        std::string address;
        for (int i = 0; i < c.players; ++i) {
            if (i == c.away) {
                away = test::Spawn([address](test::ChildLink& l) { return FaultMachine(l, address); });
                if (!away || !Note(kFnJoined))
                    return false;
                awayId = Last(kFnJoined)->x;
                if (i == 0)
                    address = "127.0.0.1:" + std::to_string(Last(kFnListening)->x);
            } else if (i == 0) {
                HostTcp(*provider, "FAULTS", here);
                address = here[0]->Info().address;
            } else {
                std::unique_ptr<net::Session> s;
                if (JoinWhilePumping(*provider, address, "p" + std::to_string(i), here, s) != net::Result::Ok)
                    return false;
                here.push_back(std::move(s));
            }
            if (!Settle(here, static_cast<size_t>(i + 1)))
                return false;
        }
        return AwayRoom() && Last(kFnRoom)->a == c.players;
    }

    bool Note(uint8_t kind)
    {
        std::vector<test::Child*> children{away.get()};
        return test::Gather(children, [&] { PumpAll(here); return Last(kind) != nullptr; }, kPatienceMillis);
    }
    const test::Note* Last(uint8_t kind) const
    {
        for (auto it = away->notes.rbegin(); it != away->notes.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }
    // The away machine's room, asked for now.
    bool AwayRoom()
    {
        const size_t before = away->notes.size();
        away->Order('R');
        std::vector<test::Child*> children{away.get()};
        return test::Gather(children, [&] {
            PumpAll(here);
            return away->notes.size() > before && away->notes.back().kind == kFnRoom;
        }, kPatienceMillis);
    }

    std::unique_ptr<net::Provider> provider;
    std::vector<std::unique_ptr<net::Session>> here;
    std::unique_ptr<test::Child> away;
    net::PlayerId awayId = 0;
};

TEST_P(FaultTest, OneHostAndOneRoomStandAndAMachinePutOutKnowsIt)
{
    const FaultCase& c = GetParam();
    ASSERT_TRUE(Meet());
    const bool putOut = c.blow == Blow::Kill || c.stopTenths > 10;
    if (c.blow == Blow::Kill) {
        away->Signal(SIGKILL);
    } else {
        away->Signal(SIGSTOP);
        auto until = Clock::now() + kPatience;
        while (!AllStopped(away->Pid()) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(AllStopped(away->Pid()));
        // The stop itself: the others go on meanwhile on their own threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(kFaultSilence * c.stopTenths / 10));
        away->Signal(SIGCONT);
    }
    const size_t stay = static_cast<size_t>(c.players) - (putOut ? 1 : 0);
    if (c.blow == Blow::Stop && putOut) {
        EXPECT_TRUE(Note(kFnOut)) << "the machine put out did not learn it";
    }
    ASSERT_TRUE(Settle(here, stay)) << [&] {
        std::string rooms;
        for (auto& s : here)
            rooms += std::to_string(s->Players().size()) + (s->IsHost() ? " (host) " : " ");
        return rooms;
    }();
    // A while more: nothing changes any more.
    const auto calm = Clock::now() + std::chrono::milliseconds(kFaultSilence / 2);
    while (Clock::now() < calm) {
        PumpAll(here);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto list = here[0]->Players();
    ASSERT_EQ(list.size(), stay);
    int hosts = 0;
    for (auto& s : here) {
        EXPECT_EQ(IdSum(s->Players()), IdSum(list));
        hosts += s->IsHost();
    }
    if (c.blow == Blow::Stop && !putOut) {
        ASSERT_TRUE(AwayRoom());
        EXPECT_EQ(Last(kFnRoom)->a, stay);
        EXPECT_EQ(Last(kFnRoom)->x, IdSum(list));
        hosts += Last(kFnRoom)->b;
        EXPECT_EQ(Last(kFnOut), nullptr);
    } else {
        EXPECT_TRUE(std::none_of(list.begin(), list.end(), [&](const net::PlayerInfo& p) { return p.id == awayId; }));
    }
    EXPECT_EQ(hosts, 1);
    // The creator hosts while in; else the next in join order.
    EXPECT_TRUE(here[0]->IsHost());
    if (c.blow == Blow::Stop && putOut) {
        ASSERT_TRUE(AwayRoom());
        EXPECT_EQ(Last(kFnRoom)->b, 0) << "the machine put out hosts a game of its own";
    }
    away->Order('Q');
}

INSTANTIATE_TEST_SUITE_P(
    Tcp, FaultTest,
    ::testing::Values(FaultCase{"MemberStoppedHalfTheLimit3", 3, 2, Blow::Stop, 5},
                      FaultCase{"MemberStoppedTwiceTheLimit3", 3, 2, Blow::Stop, 20},
                      FaultCase{"MemberStoppedSixTimesTheLimit3", 3, 1, Blow::Stop, 60},
                      FaultCase{"MemberStoppedHalfTheLimit4", 4, 1, Blow::Stop, 5},
                      FaultCase{"MemberStoppedTwiceTheLimit4", 4, 3, Blow::Stop, 20},
                      FaultCase{"MemberStoppedSixTimesTheLimit4", 4, 2, Blow::Stop, 60},
                      FaultCase{"CreatorStoppedTwiceTheLimit3", 3, 0, Blow::Stop, 20},
                      FaultCase{"CreatorStoppedTwiceTheLimit4", 4, 0, Blow::Stop, 20},
                      FaultCase{"CreatorKilled3", 3, 0, Blow::Kill, 0},
                      FaultCase{"CreatorKilled4", 4, 0, Blow::Kill, 0},
                      FaultCase{"MemberKilled3", 3, 1, Blow::Kill, 0},
                      FaultCase{"MemberKilled4", 4, 2, Blow::Kill, 0}),
    test::CaseName());

// The old host stopped, one member notices long before the others: the next in line
// hosts once more than half of the room has lost the old host (not before: the slower
// members answer no one while they hear their host), a newcomer joins it at once, and
// every room then lists the same players. The old host, resumed, learns it is out.
class EarlyJoinTest : public FaultTest {};

TEST_P(EarlyJoinTest, ANewcomerJoiningTheNextHostEarlySplitsNoRoom)
{
    const FaultCase& c = GetParam();
    // The creator away; the next in line notices a silence first.
    net::SetTcpSilenceLimit(kFaultSilence);
    provider = net::CreateTcpProvider();
    away = test::Spawn([](test::ChildLink& l) { return FaultMachine(l, ""); });
    ASSERT_TRUE(away && Note(kFnJoined));
    const std::string address = "127.0.0.1:" + std::to_string(Last(kFnListening)->x);
    // The slower limit keeps its keepalives (a tenth of it) well inside the quicker one.
    constexpr uint32_t kQuick = 1500, kSlow = 5000;
    for (int i = 1; i < c.players; ++i) {
        net::SetTcpSilenceLimit(i == 1 ? kQuick : kSlow);
        std::unique_ptr<net::Session> s;
        ASSERT_EQ(JoinWhilePumping(*provider, address, "p" + std::to_string(i), here, s), net::Result::Ok);
        here.push_back(std::move(s));
        ASSERT_TRUE(Settle(here, static_cast<size_t>(i + 1)));
    }
    away->Signal(SIGSTOP);
    ASSERT_TRUE(Eventually(here, [&] { return here[0]->IsHost(); }));
    std::unique_ptr<net::Session> newcomer;
    ASSERT_EQ(JoinWhilePumping(*provider, here[0]->Info().address, "late", here, newcomer), net::Result::Ok);
    here.push_back(std::move(newcomer));
    ASSERT_TRUE(Settle(here, static_cast<size_t>(c.players)));
    // Till the slower members have lost the old host too (they list as many meanwhile).
    const auto calm = Clock::now() + std::chrono::milliseconds(kSlow);
    while (Clock::now() < calm) {
        PumpAll(here);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto list = here[0]->Players();
    ASSERT_EQ(list.size(), static_cast<size_t>(c.players));
    int hosts = 0;
    for (auto& s : here) {
        EXPECT_EQ(IdSum(s->Players()), IdSum(list));
        hosts += s->IsHost();
    }
    EXPECT_EQ(hosts, 1);
    EXPECT_TRUE(here[0]->IsHost());
    away->Signal(SIGCONT);
    EXPECT_TRUE(Note(kFnOut)) << "the old host did not learn it is out";
    away->Order('Q');
}

INSTANTIATE_TEST_SUITE_P(Tcp, EarlyJoinTest,
                         ::testing::Values(FaultCase{"CreatorStopped3", 3, 0, Blow::Stop, 0},
                                           FaultCase{"CreatorStopped4", 4, 0, Blow::Stop, 0}),
                         test::CaseName());

// Two members struck together, each in a process of its own: stopped just under the
// silence limit (the others may or may not take them for silent, as their last words
// fell) or well past it, or killed (their connections close). Then one room stands: the
// machines still in list the same players with one host among them, the others know
// they are out; a survivor of two killed plays on.
struct PairCase {
    const char* name;
    int players;        // the last two are struck
    Blow blow;
    int stopPercent;    // Stop: for so many hundredths of the silence limit
    int stay;           // machines that must still be in at the end; -1: any one room
};

class PairFaultTest : public ::testing::TestWithParam<PairCase> {
protected:
    ~PairFaultTest() override { net::SetTcpSilenceLimit(0); }

    bool Meet()
    {
        const PairCase& c = GetParam();
        net::SetTcpSilenceLimit(kFaultSilence);
        provider = net::CreateTcpProvider();
        HostTcp(*provider, "FAULTS", here);
        const std::string address = here[0]->Info().address;
        for (int i = 1; i < c.players; ++i) {
            if (i < c.players - 2) {
                std::unique_ptr<net::Session> s;
                if (JoinWhilePumping(*provider, address, "p" + std::to_string(i), here, s) != net::Result::Ok)
                    return false;
                here.push_back(std::move(s));
            } else {
                const std::string name = "away" + std::to_string(i);
                away.push_back(test::Spawn([address, name](test::ChildLink& l) {
                    return FaultMachine(l, address, name.c_str());
                }));
                if (!away.back() || !Wait([&] { return Last(*away.back(), kFnJoined) != nullptr; }))
                    return false;
            }
            if (!Settle(here, static_cast<size_t>(i + 1)))
                return false;
        }
        return Rooms() && std::all_of(away.begin(), away.end(), [&](auto& a) {
            return Last(*a, kFnRoom)->a == c.players;
        });
    }

    bool Wait(const std::function<bool()>& done)
    {
        std::vector<test::Child*> children;
        for (auto& a : away)
            children.push_back(a.get());
        return test::Gather(children, [&] { PumpAll(here); return done(); }, kPatienceMillis);
    }
    static const test::Note* Last(const test::Child& child, uint8_t kind)
    {
        for (auto it = child.notes.rbegin(); it != child.notes.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }
    // Every away machine's room, asked for now; false with the pids of those that did
    // not answer, each with the states of its threads from /proc (its process did not run).
    bool Rooms(std::string* unanswered = nullptr)
    {
        std::vector<size_t> before;
        for (auto& a : away) {
            before.push_back(a->notes.size());
            a->Order('R');
        }
        auto answered = [&](size_t i) {
            return away[i]->notes.size() > before[i] && away[i]->notes.back().kind == kFnRoom;
        };
        if (Wait([&] {
                for (size_t i = 0; i < away.size(); ++i)
                    if (!answered(i))
                        return false;
                return true;
            }))
            return true;
        for (size_t i = 0; unanswered && i < away.size(); ++i)
            if (!answered(i))
                *unanswered += " " + std::to_string(away[i]->Pid()) + " (" + ThreadStates(away[i]->Pid()) + ")";
        return false;
    }
    // A machine here is out once its session reads as closed.
    bool OutHere(size_t i)
    {
        std::vector<uint8_t> buffer(net::kMaxMessage);
        for (net::Received r; !outHere[i] && (r = here[i]->Receive(buffer)).result != net::Result::NoMessage;)
            outHere[i] = r.result == net::Result::Closed;
        return outHere[i];
    }

    std::unique_ptr<net::Provider> provider;
    std::vector<std::unique_ptr<net::Session>> here;
    std::vector<std::unique_ptr<test::Child>> away;
    std::map<size_t, bool> outHere;
};

TEST_P(PairFaultTest, OneRoomStandsAndTheMachinesPutOutKnowIt)
{
    const PairCase& c = GetParam();
    ASSERT_TRUE(Meet());
    if (c.blow == Blow::Kill) {
        for (auto& a : away)
            a->Signal(SIGKILL);
    } else {
        for (auto& a : away)
            a->Signal(SIGSTOP);
        auto until = Clock::now() + kPatience;
        while (!(AllStopped(away[0]->Pid()) && AllStopped(away[1]->Pid())) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(AllStopped(away[0]->Pid()) && AllStopped(away[1]->Pid()));
        // The stop itself: the others go on meanwhile on their own threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(kFaultSilence * c.stopPercent / 100));
        for (auto& a : away)
            a->Signal(SIGCONT);
    }
    // Every machine in one room or out, for a while more than the silence limit (the
    // others' notices, the words held, are all past by then).
    struct Standing {
        size_t in = 0;
        int hosts = 0;
        bool agree = true;
        std::string unanswered;     // the away machines that did not say their room
    };
    auto look = [&] {
        Standing st;
        std::set<uint32_t> sums;
        for (size_t i = 0; i < here.size(); ++i)
            if (!OutHere(i)) {
                ++st.in;
                st.hosts += here[i]->IsHost();
                sums.insert(IdSum(here[i]->Players()) * 16 + static_cast<uint32_t>(here[i]->Players().size()));
            }
        // An away machine that does not answer cannot be counted, nor taken for out.
        if (c.blow == Blow::Stop && Rooms(&st.unanswered))
            for (auto& a : away)
                if (!Last(*a, kFnOut)) {
                    ++st.in;
                    st.hosts += Last(*a, kFnRoom)->b;
                    sums.insert(Last(*a, kFnRoom)->x * 16 + Last(*a, kFnRoom)->a);
                }
        st.agree = st.unanswered.empty() && sums.size() <= 1 &&
                   (st.in == 0 || (st.hosts == 1 && *sums.begin() % 16 == st.in));
        return st;
    };
    const auto settled = Clock::now() + std::chrono::milliseconds(kFaultSilence * 5 / 2);
    while (Clock::now() < settled) {
        PumpAll(here);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Standing st = look();
    for (const auto until = Clock::now() + kPatience; !st.agree && Clock::now() < until; st = look())
        PumpAll(here);
    ASSERT_TRUE(st.unanswered.empty()) << "no answer from the away machine(s)" << st.unanswered;
    EXPECT_TRUE(st.agree) << st.in << " in, " << st.hosts << " hosts";
    if (c.stay >= 0) {
        EXPECT_EQ(st.in, static_cast<size_t>(c.stay));
    }
    for (auto& a : away)
        if (c.blow == Blow::Stop)
            a->Order('Q');
}

INSTANTIATE_TEST_SUITE_P(
    Tcp, PairFaultTest,
    ::testing::Values(PairCase{"TwoMembersStoppedJustUnderTheLimit3", 3, Blow::Stop, 95, -1},
                      PairCase{"TwoMembersStoppedJustUnderTheLimit4", 4, Blow::Stop, 95, -1},
                      // The one left running goes; the pair, or one of it, plays on.
                      PairCase{"TwoMembersStoppedPastTheLimit3", 3, Blow::Stop, 300, -1},
                      PairCase{"TwoMembersStoppedPastTheLimit4", 4, Blow::Stop, 300, 2},
                      PairCase{"TwoMembersKilledAtOnce3", 3, Blow::Kill, 0, 1},
                      PairCase{"TwoMembersKilledAtOnce4", 4, Blow::Kill, 0, 2}),
    test::CaseName());

// A member that says goodbye over the connection bob made to it, and to no one else,
// then goes on as before.
class GoodbyeToOne final : public RawMember {
public:
    explicit GoodbyeToOne(const std::string& hostAddress) : RawMember(hostAddress) { Start(); }
    ~GoodbyeToOne() override { Stop(); }
    void SayIt() { say_ = true; }
    bool Closed() const { return closed_; }

private:
    void FromHost(std::span<const uint8_t>) override {}
    void Look() override
    {
        if (peers_.empty())
            return;
        if (say_.exchange(false))
            SendAll(peers_[0], datawriters::SessionWhy(3));
        uint8_t byte = 0;
        if (::recv(peers_[0], &byte, 1, MSG_DONTWAIT) == 0)
            closed_ = true;
    }

    std::atomic<bool> say_{false};
    std::atomic<bool> closed_{false};
};

class GoodbyeTest : public ::testing::TestWithParam<FaultCase> {};

// A goodbye counts where the host hears it: one said to bob alone ends his link to the
// member and nothing more; every room still lists it.
TEST_P(GoodbyeTest, AGoodbyeToOneMemberCountsInNoRoom)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto mallory = HostRawMemberAndBob<GoodbyeToOne>(*provider, "FAREWELL", sessions);
    ASSERT_TRUE(mallory && mallory->Joined());
    if (GetParam().players == 4) {
        std::unique_ptr<net::Session> carol;
        ASSERT_EQ(JoinWhilePumping(*provider, sessions[0]->Info().address, "carol", sessions, carol), net::Result::Ok);
        sessions.push_back(std::move(carol));
        ASSERT_TRUE(Settle(sessions, 4));
    }
    mallory->SayIt();
    ASSERT_TRUE(Eventually(sessions, [&] { return mallory->Closed(); }));
    // Past the time a word of the host's would have come.
    const auto calm = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < calm) {
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto& s : sessions) {
        const auto list = s->Players();
        EXPECT_EQ(list.size(), static_cast<size_t>(GetParam().players));
        EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const net::PlayerInfo& p) { return p.id == mallory->Id(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Tcp, GoodbyeTest,
                         ::testing::Values(FaultCase{"ThreePlayers", 3, 1, Blow::Stop, 0},
                                           FaultCase{"FourPlayers", 4, 1, Blow::Stop, 0}),
                         test::CaseName());

// ---- Budgets: what a member causes is paid from its own budget.

// Sends its host `count` copies of a frame, as fast as the host takes them and never
// waiting on a full socket: a host that stops reading it holds it up, nothing more.
class Flooder final : public RawMember {
public:
    explicit Flooder(const std::string& hostAddress, bool readsHost = true) : RawMember(hostAddress)
    {
        keepsHostHearing_ = false;
        readsHost_ = readsHost;
        Start();
    }
    ~Flooder() override { Stop(); }
    void Flood(std::vector<uint8_t> frame, size_t count)
    {
        std::lock_guard lock(mutex_);
        frame_ = std::move(frame);
        left_ = count;
        moved_ = Clock::now();
    }
    // Every frame sent, or none taken for a while.
    bool Spent(std::chrono::milliseconds quiet) const
    {
        std::lock_guard lock(mutex_);
        return (left_ == 0 && at_ == pending_.size()) || Clock::now() - moved_ > quiet;
    }
    // The first word why the host said on its link (0: none yet).
    uint8_t HeardWhy() const { return why_; }
    // The rules' words and the whys the host has sent her.
    size_t Answers() const { return answers_; }

private:
    void FromHost(std::span<const uint8_t> body) override
    {
        if (body.size() == 2 && body[0] == 15 && why_ == 0)
            why_ = body[1];
        if (!body.empty() && (body[0] == 14 || body[0] == 15))
            ++answers_;
    }
    std::atomic<uint8_t> why_{0};
    void Look() override
    {
        std::lock_guard lock(mutex_);
        for (;;) {
            if (at_ == pending_.size()) {
                pending_.clear();
                at_ = 0;
                for (; left_ > 0 && pending_.size() < (256u << 10); --left_)
                    pending_.insert(pending_.end(), frame_.begin(), frame_.end());
                if (pending_.empty())
                    return;
            }
            const ssize_t n = ::send(host_, pending_.data() + at_, pending_.size() - at_, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at_ += static_cast<size_t>(n);
            moved_ = Clock::now();
        }
    }

    mutable std::mutex mutex_;
    std::vector<uint8_t> frame_;
    size_t left_ = 0;
    std::vector<uint8_t> pending_;
    size_t at_ = 0;
    Clock::time_point moved_ = Clock::now();
    std::atomic<size_t> answers_{0};
};

// A member whose machine has stopped reading: what the host sends it stays queued there.
class Sleeper final : public RawMember {
public:
    explicit Sleeper(const std::string& hostAddress) : RawMember(hostAddress, "sleeper")
    {
        readsHost_ = false;
        Start();
    }
    ~Sleeper() override { Stop(); }

private:
    void FromHost(std::span<const uint8_t>) override {}
};

// She floods on, past her budget at the host all the while, then its clock moves by just
// under a keepalive at a time (no stall of its own), every machine looking between and
// the members of our own sending their keepalives (on the real clock): she is put out of
// the host's room and bob's once a silence limit has passed, and not a moment before.
void PutOutAfterALimit(std::vector<std::unique_ptr<net::Session>>& sessions, HeldTcpClock& clock, Flooder& mallory,
                       const std::vector<uint8_t>& frame, size_t frames, size_t players)
{
    net::Session& host = *sessions[0];
    mallory.Flood(frame, frames);
    ASSERT_TRUE(Eventually(sessions, [&] { return mallory.Spent(std::chrono::milliseconds(300)); }));
    constexpr int64_t kStep = net::kSilenceMillis / 10 - 1;
    for (int64_t moved = 0; moved < net::kSilenceMillis - 1; moved += kStep) {
        clock.AdvanceMillis(std::min(kStep, net::kSilenceMillis - 1 - moved));
        for (const auto heard = Clock::now() + std::chrono::milliseconds(250); Clock::now() < heard;)
            PumpAll(sessions);
        ASSERT_EQ(host.Players().size(), players) << "put out before the silence limit";
    }
    clock.AdvanceMillis(1);
    EXPECT_TRUE(Eventually(sessions, [&] {
        return host.Players().size() == players - 1 && sessions[1]->Players().size() == players - 1;
    })) << "kept past the silence limit";
    for (const net::PlayerInfo& p : host.Players())
        EXPECT_NE(p.id, mallory.Id());
}

// She floods on, the host's clock moving two silence limits by just under a keepalive at
// a time: however long her words wait at bob, whose owner takes none meanwhile, bob and
// the host keep each other.
void HonestKeptPastTwoLimits(std::vector<std::unique_ptr<net::Session>>& sessions, HeldTcpClock& clock,
                             Flooder& mallory, const std::vector<uint8_t>& frame, size_t frames)
{
    net::Session& host = *sessions[0];
    net::Session& bob = *sessions[1];
    mallory.Flood(frame, frames);
    ASSERT_TRUE(Eventually(sessions, [&] { return mallory.Spent(std::chrono::milliseconds(300)); }));
    constexpr int64_t kStep = net::kSilenceMillis / 10 - 1;
    for (int64_t moved = 0; moved < 2 * net::kSilenceMillis; moved += kStep) {
        clock.AdvanceMillis(kStep);
        for (const auto heard = Clock::now() + std::chrono::milliseconds(250); Clock::now() < heard;)
            PumpAll(sessions);
    }
    auto lists = [](net::Session& s, net::PlayerId id) {
        const auto list = s.Players();
        return std::any_of(list.begin(), list.end(), [id](const net::PlayerInfo& p) { return p.id == id; });
    };
    EXPECT_TRUE(lists(host, bob.LocalId())) << "the host gave bob up";
    EXPECT_TRUE(lists(bob, host.LocalId())) << "bob gave his host up";
    const uint8_t mark[] = {'k'};
    EXPECT_EQ(bob.Send(host.LocalId(), mark), net::Result::Ok);
}

enum class FloodOf { EmptyData, EmptyRelays, FullRelays };

struct FloodCase {
    const char* name;
    FloodOf what;
    size_t frames;
    bool putOut;    // she stays past her budget at the host (the empty words passed on, it
                    // sends on as they come)
};

class FloodTest : public ::testing::TestWithParam<FloodCase> {};

// Mallory floods: empty words for the host, empty ones passed on to bob (whose owner
// takes nothing meanwhile), or full ones passed on to a player that has stopped reading.
// Every machine holds a bounded few of them; mallory waits (held up, not dropped, and
// nobody else is), and the others' words still come soon after: bob's to the host after
// a budget's worth of hers at most, the host's to whoever she aimed at. The host's clock
// stands still meanwhile, then moves by hand: flooding on past her budget there, she is
// put out once she has been so for a silence limit, and not a moment before; what the
// host passes on as it comes puts no one out, however long it waits at bob.
TEST_P(FloodTest, AFloodOfWordsIsHeldUpAtItsSendersCostAlone)
{
    const FloodCase& c = GetParam();
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto mallory = HostRawMemberAndBob<Flooder>(*provider, "FLOOD", sessions);
    ASSERT_TRUE(mallory && mallory->Joined());
    net::Session& host = *sessions[0];
    const net::PlayerId bob = sessions[1]->LocalId();
    std::unique_ptr<Sleeper> sleeper;
    if (c.what == FloodOf::FullRelays) {
        const std::string address = host.Info().address;
        auto joining = std::async(std::launch::async, [&] { return std::make_unique<Sleeper>(address); });
        while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            PumpAll(sessions);
        sleeper = joining.get();
        ASSERT_TRUE(sleeper->Joined());
        ASSERT_TRUE(Settle(sessions, 4));
    }
    const size_t players = sessions[0]->Players().size();
    const std::vector<uint8_t> full(net::kMaxMessage, 0x5A);
    const std::vector<uint8_t> frame = c.what == FloodOf::EmptyData     ? datawriters::SessionData({})
                                       : c.what == FloodOf::EmptyRelays ? datawriters::SessionRelay(bob, {})
                                                                        : datawriters::SessionRelay(sleeper->Id(), full);
    HeldTcpClock clock;
    auto putOutAfterALimit = [&] {
        PutOutAfterALimit(sessions, clock, *mallory, frame, c.frames, players);
        // She is told it was for her budget.
        EXPECT_TRUE(Eventually(sessions, [&] { return mallory->HeardWhy() != 0; }));
        EXPECT_EQ(mallory->HeardWhy(), static_cast<uint8_t>(net::Why::Budget));
    };
    mallory->Flood(frame, c.frames);
    ASSERT_TRUE(Eventually(sessions, [&] { return mallory->Spent(std::chrono::milliseconds(300)); }));
    // A while longer, every machine reading what it will.
    for (const auto calm = Clock::now() + std::chrono::milliseconds(200); Clock::now() < calm;) {
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (size_t i = 0; i < sessions.size(); ++i) {
        const net::HeldFigures f = net::TcpHeld(*sessions[i]);
        EXPECT_LE(f.messages, 2048u) << i;
        EXPECT_LE(f.cost, 4u << 20) << i;
        EXPECT_LE(f.inBytes + f.outBytes, 4u << 20) << i;
        EXPECT_EQ(sessions[i]->Players().size(), players) << i;
    }
    if (c.what == FloodOf::FullRelays) {
        // The host's own word of the largest size still finds room: she has not had the
        // player taken for one too far behind.
        EXPECT_EQ(host.Send(sleeper->Id(), full), net::Result::Ok);
        EXPECT_EQ(host.Players().size(), players);
        if (c.putOut)
            putOutAfterALimit();
        return;
    }
    // Bob's word, or the host's, after a budget's worth of hers at most.
    const uint8_t mark[] = {'m'};
    net::Session& from = c.what == FloodOf::EmptyData ? *sessions[1] : host;
    const size_t to = c.what == FloodOf::EmptyData ? 0 : 1;
    ASSERT_EQ(from.Send(sessions[to]->LocalId(), mark), net::Result::Ok);
    size_t before = 0;
    std::vector<uint8_t> in(net::kMaxMessage);
    for (auto until = Clock::now() + kPatience; Clock::now() < until;) {
        const net::Received r = sessions[to]->Receive(in);
        if (r.result == net::Result::Ok && r.from == from.LocalId() && r.size == 1 && in[0] == 'm')
            break;
        if (r.result == net::Result::Ok && r.from == mallory->Id())
            ++before;
        if (r.result == net::Result::NoMessage)
            PumpAll(sessions);
    }
    EXPECT_LE(before, 2048u);
    for (auto& s : sessions)
        EXPECT_EQ(s->Players().size(), players);
    if (c.putOut)
        putOutAfterALimit();
    else
        HonestKeptPastTwoLimits(sessions, clock, *mallory, frame, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Tcp, FloodTest,
    ::testing::Values(FloodCase{"EmptyDataToTheHost", FloodOf::EmptyData, 200000, true},
                      FloodCase{"EmptyRelaysToBob", FloodOf::EmptyRelays, 200000, false},
                      FloodCase{"FullRelaysToAPlayerThatStoppedReading", FloodOf::FullRelays, 300, true}),
    test::CaseName());

// Words that wait for no one, each of a kind a member may send (about a room long gone,
// where the rules answer with the room that followed it, or about no one), flooded at the
// host as fast as it takes them.
struct WordFloodCase {
    const char* name;
    std::function<std::vector<uint8_t>(net::PlayerId mallory)> word;
    bool readsAnswers;   // she reads what the host sends her, or lets it wait
};

class WordFloodTest : public ::testing::TestWithParam<WordFloodCase> {};

// Each word is paid from her budget at the host, the answers it causes too (as words of
// hers): the host takes and answers a bounded few while its clock stands still, holds a bounded few
// bytes, hears bob all the while and keeps her in; flooding on past her budget she is
// put out once she has been so for a silence limit.
TEST_P(WordFloodTest, AFloodOfWordsCostsItsSenderAlone)
{
    const WordFloodCase& c = GetParam();
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    HostTcp(*provider, "WORDS", sessions);
    ASSERT_TRUE(sessions[0]);
    const std::string address = sessions[0]->Info().address;
    auto joining = std::async(std::launch::async,
                              [&] { return std::make_unique<Flooder>(address, c.readsAnswers); });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(sessions);
    const std::unique_ptr<Flooder> mallory = joining.get();
    ASSERT_TRUE(mallory->Joined());
    std::unique_ptr<net::Session> bob;
    ASSERT_EQ(JoinWhilePumping(*provider, address, "bob", sessions, bob), net::Result::Ok);
    sessions.push_back(std::move(bob));
    ASSERT_TRUE(Settle(sessions, 3));
    const std::vector<uint8_t> frame = c.word(mallory->Id());
    HeldTcpClock clock;
    const size_t before = mallory->Answers();
    mallory->Flood(frame, 100000);
    ASSERT_TRUE(Eventually(sessions, [&] { return mallory->Spent(std::chrono::milliseconds(300)); }));
    const net::HeldFigures f = net::TcpHeld(*sessions[0]);
    // What the host answered has gone, and a while longer for her to read it.
    ASSERT_TRUE(Eventually(sessions, [&] { return !c.readsAnswers || net::TcpHeld(*sessions[0]).outBytes == 0; }));
    for (const auto calm = Clock::now() + std::chrono::milliseconds(200); Clock::now() < calm;) {
        PumpAll(sessions);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A word answered costs her two: the word and its answer.
    const size_t answered = net::Budget::kWordsShare / (2 * net::Budget::kMessageCost);
    EXPECT_LE(mallory->Answers() - before, answered) << "answered past her budget";
    EXPECT_LE(f.cost, 1u << 20);
    EXPECT_LE(f.inBytes + f.outBytes, 2u << 20);
    // Bob is heard meanwhile.
    const uint8_t mark[] = {'b'};
    ASSERT_EQ(sessions[1]->Send(sessions[0]->LocalId(), mark), net::Result::Ok);
    const Got got = Next(sessions, 0);
    EXPECT_EQ(got.result, net::Result::Ok);
    EXPECT_EQ(got.from, sessions[1]->LocalId());
    ASSERT_NO_FATAL_FAILURE(PutOutAfterALimit(sessions, clock, *mallory, frame, 100000, 3));
}

net::frames::Rules Word(uint8_t kind, uint32_t epoch, std::vector<net::frames::Rules::Member> room = {})
{
    return net::frames::Rules{kind, epoch, 1, 0, 0, std::move(room)};
}

using Id = net::PlayerId;
INSTANTIATE_TEST_SUITE_P(
    Tcp, WordFloodTest,
    ::testing::Values(
        WordFloodCase{"Pings", [](Id) { return datawriters::SessionRules(Word(7, 0)); }, true},
        WordFloodCase{"PingsWithTheAnswersLeftUnread", [](Id) { return datawriters::SessionRules(Word(7, 0)); }, false},
        WordFloodCase{"Pongs", [](Id) { return datawriters::SessionRules(Word(8, 0)); }, true},
        WordFloodCase{"PreparesForARoomGone", [](Id) { return datawriters::SessionRules(Word(1, 0)); }, true},
        WordFloodCase{"AcceptsForARoomGone", [](Id m) { return datawriters::SessionRules(Word(3, 0, {{m, 1}})); }, false},
        WordFloodCase{"Promises", [](Id) { return datawriters::SessionRules(Word(2, 0)); }, true},
        WordFloodCase{"Accepteds", [](Id m) { return datawriters::SessionRules(Word(4, 0, {{m, 1}})); }, true},
        WordFloodCase{"ChosenRoomsGone", [](Id m) { return datawriters::SessionRules(Word(5, 0, {{m, 1}})); }, true},
        WordFloodCase{"EndsOfNoOne",
                      [](Id) { return datawriters::SessionRules(net::frames::Rules{6, 0, 0, 0, 4242, {}}); }, true},
        WordFloodCase{"Keepalives", [](Id) { return datawriters::SessionKeepalive(); }, true},
        WordFloodCase{"WordsPassedOnToNoOne", [](Id) { return datawriters::SessionRelay(4242, {}); }, true}),
    test::CaseName());

// A data frame holds a message of at most kMaxMessage bytes; one longer (though within
// what a frame passed on may hold) is out of place, and its sender goes.
struct OversizeCase {
    const char* name;
    size_t size;
    bool taken;
};

class OversizeTest : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(OversizeTest, ADataFrameHoldsNoMoreThanAMessage)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto mallory = HostRawMemberAndBob<Flooder>(*provider, "BOUND", sessions);
    ASSERT_TRUE(mallory && mallory->Joined());
    mallory->Flood(datawriters::SessionData(std::vector<uint8_t>(GetParam().size, 7)), 1);
    if (GetParam().taken) {
        const Got got = Next(sessions, 0);
        EXPECT_EQ(got.result, net::Result::Ok);
        EXPECT_EQ(got.from, mallory->Id());
        EXPECT_EQ(got.bytes.size(), GetParam().size);
        return;
    }
    // Gone from every room, her word never taken (well before her silence would count).
    std::vector<uint8_t> in(net::kMaxMessage + 8);
    size_t taken = 0;
    EXPECT_TRUE(Eventually(sessions, [&] {
        for (net::Received r = sessions[0]->Receive(in); r.result != net::Result::NoMessage; r = sessions[0]->Receive(in))
            taken += r.from == mallory->Id();
        return sessions[0]->Players().size() == 2 && sessions[1]->Players().size() == 2;
    }));
    EXPECT_EQ(taken, 0u);
}

INSTANTIATE_TEST_SUITE_P(Tcp, OversizeTest,
                         ::testing::Values(OversizeCase{"Largest", net::kMaxMessage, true},
                                           OversizeCase{"OneByteOver", net::kMaxMessage + 1, false},
                                           OversizeCase{"FourBytesOver", net::kMaxMessage + 4, false}),
                         test::CaseName());

// Reads one frame's body, waiting up to the patience.
bool ReadBody(int fd, std::vector<uint8_t>& body)
{
    pollfd p{fd, POLLIN, 0};
    uint8_t head[4];
    if (::poll(&p, 1, static_cast<int>(kPatienceMillis)) != 1 || ::recv(fd, head, 4, MSG_WAITALL) != 4)
        return false;
    body.resize(net::GetU32(head));
    return ::recv(fd, body.data(), body.size(), MSG_WAITALL) == static_cast<ssize_t>(body.size());
}

// A hello for a player no one announced waits a while for the host's word of it, then
// is turned away with a word why before the close: its sender must not take that close
// for the end of this program.
TEST(TcpSession, AHelloNoOneAnnouncedIsTurnedAwaySayingSo)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "UNANNOUNCED", sessions));
    const int fd = ConnectTo(sessions[0]->Info().address);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, datawriters::SessionPeerHello(sessions[0]->Info().instance, 4242, 1, 5000)));
    std::vector<uint8_t> body;
    ASSERT_TRUE(ReadBody(fd, body));
    const std::vector<uint8_t> why = datawriters::SessionWhy(4);   // refused: a word out of place
    EXPECT_EQ(body, std::vector<uint8_t>(why.begin() + 4, why.end()));
    pollfd end{fd, POLLIN, 0};
    uint8_t more = 0;
    EXPECT_EQ(::poll(&end, 1, static_cast<int>(kPatienceMillis)), 1);
    EXPECT_EQ(::recv(fd, &more, 1, MSG_DONTWAIT), 0);
    ::close(fd);
}

// A member that stands still for good (it never reads, answers or closes): its link, given
// up and said why on, is kept reading for the linger and then let go, whatever it holds.
class StillMember final : public RawMember {
public:
    using RawMember::RawMember;
    int HostSocket() const { return host_; }

private:
    void FromHost(std::span<const uint8_t>) override {}
};

TEST(TcpSession, ALinkGivenUpIsLetGoAfterItsLinger)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "LINGER", sessions));
    std::unique_ptr<StillMember> still;
    auto joining = std::async(std::launch::async,
                              [&] { still = std::make_unique<StillMember>(sessions[0]->Info().address); });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(sessions);
    ASSERT_NE(still->Id(), 0u);
    HeldTcpClock clock;
    sessions[0]->Drop(still->Id());
    for (int i = 0; i < 3; ++i)
        PumpAll(sessions);
    ASSERT_EQ(sessions[0]->Players().size(), 1u);
    // The sockets this process holds (the host's and the still member's ends alike).
    const auto sockets = [] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            n += std::filesystem::read_symlink(e.path(), error).string().starts_with("socket:");
        }
        return n;
    };
    clock.AdvanceMillis(net::kSilenceMillis);
    for (int i = 0; i < 3; ++i)
        PumpAll(sessions);
    const int within = sockets();
    clock.AdvanceMillis(uint64_t{net::kLingerLimits} * net::kSilenceMillis);
    for (int i = 0; i < 3; ++i)
        PumpAll(sessions);
    EXPECT_EQ(sockets(), within - 1) << "the link given up is still kept past its linger";
}

// A member that has not read what its host sent it for a while (the test reads it later,
// on its own socket) and sends nothing of itself.
class Deaf final : public RawMember {
public:
    explicit Deaf(const std::string& hostAddress) : RawMember(hostAddress, "deaf")
    {
        readsHost_ = false;
        keepsHostHearing_ = false;
        Start();
    }
    ~Deaf() override { Stop(); }
    int HostSocket() const { return host_; }

private:
    void FromHost(std::span<const uint8_t>) override {}
};

// A word out of place from a member with megabytes still on their way to it: the host
// puts it out, and its word why comes behind all that was sent before and ahead of the
// close, so that the member does not take the close for the host program's end.
TEST(TcpSession, ARefusedLinkSaysWhyAheadOfItsClose)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    const auto deaf = HostRawMemberAndBob<Deaf>(*provider, "REFUSED", sessions);
    ASSERT_TRUE(deaf && deaf->Joined());
    net::Session& host = *sessions[0];
    const std::vector<uint8_t> full(net::kMaxMessage, 0x5A);
    for (int i = 0; i < 96; ++i)
        ASSERT_EQ(host.Send(deaf->Id(), full), net::Result::Ok) << i;
    ASSERT_GT(net::TcpHeld(host).outBytes, 1u << 20) << "nothing waits to go to it";
    const uint8_t nothing[] = {0};
    ASSERT_TRUE(SendAll(deaf->HostSocket(), datawriters::SessionFrame(static_cast<net::frames::Kind>(99), nothing)));
    ASSERT_TRUE(Eventually(sessions, [&] { return host.Players().size() == 2; }));
    std::vector<uint8_t> last;
    size_t messages = 0;
    auto reading = std::async(std::launch::async, [&] {
        for (std::vector<uint8_t> body; ReadBody(deaf->HostSocket(), body); last = body)
            messages += !body.empty() && body[0] == 8 && body.size() == 1 + net::kMaxMessage;
    });
    while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpAll(sessions);
    EXPECT_EQ(messages, 96u);
    const std::vector<uint8_t> why = datawriters::SessionWhy(static_cast<uint8_t>(net::Why::Refused));
    EXPECT_EQ(last, std::vector<uint8_t>(why.begin() + 4, why.end())) << "closed with no word why";
}

// A stranger that asks again and again on one connection, reading nothing, is answered
// once and the connection closed: its asks cost the host no memory past the first.
TEST(TcpSession, AStrangerIsAnsweredOnceAConnection)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "ASKED", sessions));
    for (const auto& first : {datawriters::SessionEnumRequest(), datawriters::SessionEnumRequest(4)}) {
        const int fd = ConnectTo(sessions[0]->Info().address);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> asks;
        for (int i = 0; i < 200; ++i) {
            const auto& ask = i == 0 ? first : datawriters::SessionEnumRequest();
            asks.insert(asks.end(), ask.begin(), ask.end());
        }
        ASSERT_TRUE(SendAll(fd, asks));
        int answers = 0;
        auto reading = std::async(std::launch::async, [&] {
            for (std::vector<uint8_t> body; ReadBody(fd, body);)
                ++answers;
        });
        while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            PumpAll(sessions);
        EXPECT_EQ(answers, 1);
        ::close(fd);
    }
}

// A program of another version that asks for the game or joins it is told that this one
// is another version (its reason, then the magic and this version); one told so says so.
TEST(TcpSession, AProgramOfAnotherVersionIsToldSo)
{
    auto provider = net::CreateTcpProvider();
    std::vector<std::unique_ptr<net::Session>> sessions;
    ASSERT_NO_FATAL_FAILURE(HostTcp(*provider, "VERSION", sessions));
    const std::string address = sessions[0]->Info().address;
    const std::vector<uint8_t> told = datawriters::SessionRefuseOtherVersion(datawriters::kSessionVersion);
    for (const uint16_t version : {uint16_t{datawriters::kSessionVersion - 1}, uint16_t{datawriters::kSessionVersion + 1}}) {
        for (const auto& request : {datawriters::SessionEnumRequest(version),
                                    datawriters::SessionJoinRequest(4000, "old", "HUMAN", version)}) {
            const int fd = ConnectTo(address);
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(SendAll(fd, request));
            std::vector<uint8_t> body;
            auto reading = std::async(std::launch::async, [&] { return ReadBody(fd, body); });
            while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
                PumpAll(sessions);
            EXPECT_TRUE(reading.get()) << version;
            EXPECT_EQ(body, std::vector<uint8_t>(told.begin() + 4, told.end())) << version;
            ::close(fd);
        }
    }
    EXPECT_EQ(sessions[0]->Players().size(), 1u);

    // A host of another version answers this program so.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in here = LoopbackAddress("0:0");
    socklen_t len = sizeof here;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&here), sizeof here), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&here), &len), 0);
    const std::string other = "127.0.0.1:" + std::to_string(ntohs(here.sin_port));
    std::thread answering([listener] {
        for (int n = 0; n < 2; ++n) {
            const int fd = ::accept(listener, nullptr, nullptr);
            std::vector<uint8_t> request;
            if (fd >= 0 && ReadBody(fd, request))
                SendAll(fd, datawriters::SessionRefuseOtherVersion(6));
            if (fd >= 0)
                ::close(fd);
        }
    });
    const std::vector<net::SessionInfo> found = provider->Enumerate(std::span<const std::string>(&other, 1), kPatienceMillis);
    std::unique_ptr<net::Session> joined;
    const net::Result joining = provider->Join(other, {"new", "HUMAN"}, kPatienceMillis, joined);
    answering.join();
    ::close(listener);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].otherVersion);
    EXPECT_EQ(found[0].address, other);
    EXPECT_EQ(joining, net::Result::OtherVersion);
    EXPECT_EQ(joined, nullptr);
}

// A room holds no more players than the session's own maximum: a word of a newcomer
// past it, even from the host, is refused.
// The host's word of a room that cannot be (more players than the session takes, or
// player 0; every other unsound room is the verdict's, tested with it) is refused: the link to the host ends, and no such room is
// taken.
class UnsoundRoomTest : public ::testing::TestWithParam<std::pair<const char*, net::frames::Rules>> {};

TEST_P(UnsoundRoomTest, IsRefused)
{
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in here = LoopbackAddress("0:0");
    socklen_t len = sizeof here;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&here), sizeof here), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&here), &len), 0);
    const uint16_t port = ntohs(here.sin_port);
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> joined;
    auto joining = std::async(std::launch::async, [&] {
        return provider->Join("127.0.0.1:" + std::to_string(port), {"me", "ALIEN"}, kPatienceMillis, joined);
    });
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kPatienceMillis)), 1);
    const int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> request;
    ASSERT_TRUE(ReadBody(fd, request));
    ASSERT_TRUE(SendAll(fd, Welcome(WelcomeCase{"ThreeAtMost", 3, {{5, 0}}, net::Result::Ok}, port)));
    ASSERT_EQ(joining.get(), net::Result::Ok);
    ASSERT_TRUE(SendAll(fd, datawriters::SessionAddPlayer(20, 2, 1, "q", "HUMAN")));
    ASSERT_TRUE(SendAll(fd, datawriters::SessionAddPlayer(21, 3, 1, "r", "HUMAN")));
    // The host's word that such a room follows this one.
    ASSERT_TRUE(SendAll(fd, datawriters::SessionRules(GetParam().second)));
    uint8_t sink[256];
    bool ended = false;
    std::vector<net::PlayerInfo> list;
    for (auto until = Clock::now() + kPatience; Clock::now() < until && !ended;) {
        list = joined->Players();
        if (list.size() > 3)
            break;
        ended = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    list = joined->Players();
    EXPECT_LE(list.size(), 3u);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const net::PlayerInfo& i) { return i.id == 21 || i.id == 0; }));
    joined.reset();
    ::close(fd);
    ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, UnsoundRoomTest,
    ::testing::Values(
        std::pair{"FourInARoomOfThree", net::frames::Rules{5, 1, 0, 0, 0, {{5, 0}, {kJoinerId, kJoinerOrder}, {20, 2}, {21, 3}}}},
        std::pair{"PlayerZero", net::frames::Rules{5, 1, 0, 0, 0, {{5, 0}, {kJoinerId, kJoinerOrder}, {0, 2}}}}),
    [](const auto& info) { return std::string(info.param.first); });

// ---- A host played by hand, the session under test joined to it.

// A host that keeps to the wire and says only what a test makes it say: it welcomes the
// session that joins (player kJoinerId, order kJoinerOrder, in room 1 with the host, id
// 5) and then, on a thread of its own, keeps it hearing from it and notes the kind of
// every rules word it sends back.
class HandHost {
public:
    HandHost()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in here = LoopbackAddress("0:0");
        socklen_t len = sizeof here;
        if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&here), sizeof here) == 0 &&
            ::listen(listener_, 4) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&here), &len) == 0)
            port_ = ntohs(here.sin_port);
    }
    ~HandHost()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int fd : {fd_, listener_})
            if (fd >= 0)
                ::close(fd);
    }
    HandHost(const HandHost&) = delete;
    HandHost& operator=(const HandHost&) = delete;

    // `provider` joins it; the joined session, or null.
    std::unique_ptr<net::Session> Join(net::Provider& provider)
    {
        std::unique_ptr<net::Session> joined;
        auto joining = std::async(std::launch::async, [&] {
            return provider.Join("127.0.0.1:" + std::to_string(port_), {"me", "ALIEN"}, kPatienceMillis, joined);
        });
        pollfd p{listener_, POLLIN, 0};
        std::vector<uint8_t> request;
        if (::poll(&p, 1, static_cast<int>(kPatienceMillis)) == 1 && (fd_ = ::accept(listener_, nullptr, nullptr)) >= 0 &&
            ReadBody(fd_, request))
            SendAll(fd_, Welcome(WelcomeCase{"", 8, {{5, 0}}, net::Result::Ok}, port_));
        if (joining.get() != net::Result::Ok)
            return nullptr;
        thread_ = std::thread([this] { Run(); });
        return joined;
    }
    void Say(const std::vector<uint8_t>& frame)
    {
        std::lock_guard lock(mutex_);
        SendAll(fd_, frame);
    }
    // How many rules words of `kind` the session has sent it.
    size_t Heard(uint8_t kind) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count(kinds_.begin(), kinds_.end(), kind));
    }

private:
    static bool ReadBody(int fd, std::vector<uint8_t>& body)
    {
        uint8_t head[4];
        if (::recv(fd, head, 4, MSG_WAITALL) != 4)
            return false;
        body.resize(net::GetU32(head));
        return ::recv(fd, body.data(), body.size(), MSG_WAITALL) == static_cast<ssize_t>(body.size());
    }
    void Run()
    {
        std::vector<uint8_t> in;
        auto lastKeepalive = Clock::now();
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            uint8_t chunk[4096];
            if (::poll(&p, 1, 5) == 1) {
                const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0)
                    in.insert(in.end(), chunk, chunk + n);
            }
            while (in.size() >= 4 && in.size() >= 4 + net::GetU32(in.data())) {
                const size_t length = net::GetU32(in.data());
                if (length >= 2 && in[4] == 14) {
                    std::lock_guard lock(mutex_);
                    kinds_.push_back(in[5]);
                }
                in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(4 + length));
            }
            if (Clock::now() - lastKeepalive > std::chrono::milliseconds(100)) {
                lastKeepalive = Clock::now();
                Say(datawriters::SessionKeepalive());
            }
        }
    }

    int listener_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<uint8_t> kinds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The threads of this process that serve a session.
int ServiceThreads()
{
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        n += std::getline(comm, name) && name == "session";
    }
    return n;
}

// A session that joined answers while its owner is busy elsewhere (here: never calls
// it): it is served on a thread of its own from the join on, and answers its host's ask
// after a stall.
TEST(TcpSession, AJoinedSessionIsServedWhileItsOwnerIsBusy)
{
    HandHost host;
    auto provider = net::CreateTcpProvider();
    const int before = ServiceThreads();
    const std::unique_ptr<net::Session> joined = host.Join(*provider);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(ServiceThreads(), before + 1) << "no thread serves the joined session";
    host.Say(datawriters::SessionRules(net::frames::Rules{7, 1, 0, 0, 0, {}}));
    const auto until = Clock::now() + kPatience;
    while (host.Heard(8) == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(host.Heard(8), 1u) << "the ask after a stall is not answered";
}

constexpr net::PlayerId kNewcomer = 20;
constexpr uint64_t kNewcomerToken = 0xC0FFEE;

// The host's word of a newcomer, and the newcomer's hello to the joined session over a
// connection of its own (-1 when it cannot connect).
int NewcomerKnocks(HandHost& host, net::Session& joined)
{
    host.Say(datawriters::SessionAddPlayer(kNewcomer, 2, kNewcomerToken, "carol", "HUMAN"));
    joined.Players();
    const int fd = ConnectTo(joined.Info().address);
    if (fd >= 0 && !SendAll(fd, datawriters::SessionPeerHello(0x1234, kNewcomer, kNewcomerToken, 5000)))
        return -1;
    return fd;
}

// The next frame's body on `fd`, the session pumped meanwhile; empty at the connection's
// end or when nothing came within the patience.
std::vector<uint8_t> NextBody(int fd, net::Session& session)
{
    std::vector<uint8_t> body;
    auto reading = std::async(std::launch::async, [&] { return ReadBody(fd, body); });
    while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        session.Players();
    return reading.get() ? body : std::vector<uint8_t>{};
}

// A newcomer's hello that came before the room with it took effect here (the host chose it
// without asking this machine): once the room does, its link is the rules' too, and
// carries what this machine sends it.
TEST(TcpSession, ANewcomersEarlyLinkCountsOnceItIsIn)
{
    HandHost host;
    auto provider = net::CreateTcpProvider();
    const std::unique_ptr<net::Session> joined = host.Join(*provider);
    ASSERT_NE(joined, nullptr);
    const int fd = NewcomerKnocks(host, *joined);
    ASSERT_GE(fd, 0);
    // Its hello taken (nothing is said on the link before the room), the room with it.
    for (auto until = Clock::now() + std::chrono::milliseconds(200); Clock::now() < until;)
        joined->Players();
    host.Say(datawriters::SessionRules(net::frames::Rules{5, 1, 0, 0, 0, {{5, 0}, {kJoinerId, kJoinerOrder}, {kNewcomer, 2}}}));
    std::vector<net::PlayerInfo> list;
    for (auto until = Clock::now() + kPatience; Clock::now() < until && list.size() != 3;)
        list = joined->Players();
    ASSERT_EQ(list.size(), 3u);
    const uint8_t hi[] = {'h', 'i'};
    ASSERT_EQ(joined->Send(kNewcomer, hi), net::Result::Ok) << "the newcomer's link is not counted";
    std::vector<uint8_t> body;
    do
        body = NextBody(fd, *joined);
    while (!body.empty() && body[0] != 8);
    EXPECT_EQ(body, std::vector<uint8_t>({8, 'h', 'i'}));
    ::close(fd);
}

// A newcomer announced but never taken in is forgotten once it is no longer expected:
// its connection is finished with a word why ahead of the close, so that it does not take
// the close for this program's end.
TEST(TcpSession, AForgottenNewcomerIsToldWhy)
{
    HandHost host;
    auto provider = net::CreateTcpProvider();
    const std::unique_ptr<net::Session> joined = host.Join(*provider);
    ASSERT_NE(joined, nullptr);
    HeldTcpClock clock;
    const int fd = NewcomerKnocks(host, *joined);
    ASSERT_GE(fd, 0);
    // Time goes on by just under a keepalive at a time (no stall of its own), the host
    // heard all the while, past the time a newcomer is expected.
    constexpr int64_t kStep = net::kSilenceMillis / 10 - 1;
    for (int64_t moved = 0; moved < 2 * net::kSilenceMillis; moved += kStep) {
        clock.AdvanceMillis(kStep);
        for (const auto heard = Clock::now() + std::chrono::milliseconds(150); Clock::now() < heard;)
            joined->Players();
    }
    ASSERT_EQ(joined->Players().size(), 2u);
    std::vector<uint8_t> body;
    do
        body = NextBody(fd, *joined);
    while (!body.empty() && body[0] == 10);
    const std::vector<uint8_t> why = datawriters::SessionWhy(static_cast<uint8_t>(net::Why::Moved));
    EXPECT_EQ(body, std::vector<uint8_t>(why.begin() + 4, why.end())) << "closed without a word why";
    ::close(fd);
}

}  // namespace

