// Players in processes of their own on 127.0.0.1 exchange numbered, checksummed
// blocks the way a game does (the server with each client in turn, every round),
// while the test kills the host, freezes a player, runs a player that never reads,
// or stalls links through a relay. Whatever happens, no block is lost or doubled,
// every wait ends by the session's word long before the time-out box, and the players
// still together have exactly one server.
//
// Each player runs on its own real clock, so nothing here bounds a time closely: the
// deadlines are generous, for a machine whose cores are all busy. Only a mishap that
// the session ends by silence shortens the silence limit, to leave that much room
// before the time-out box; elsewhere a player starved for seconds is not dropped.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "engine/network/network.h"
#include "platform/headless/headless.h"
#include "platform/net/session.h"
#include "platform/net/wire.h"
#include "platform/platform.h"
#include "tests/support/processes.h"
#include "tests/support/relay.h"
#include "tests/support/testsupport.h"

namespace {

using test::Child;
using test::ChildLink;
using test::Note;

// The shortened silence limit: a silent player is dropped after it, or after half of
// it more once another has said it lost the player, seconds before the box. A player
// (or the relay) stalled as long as the limit is dropped, and a drop delayed past the
// box shows it: 4 s leaves about as much room for either on a loaded machine.
constexpr uint32_t kSilence = 4000;
// What any wait may take: less than the silence that brings up the time-out box.
constexpr uint32_t kWaitBound = kNetTimeoutTicks * 55;
constexpr int kPatience = 60000;  // what the test waits for a step of the players
constexpr int kPlayMillis = 120000;  // what the players have for their rounds
constexpr int32_t kBlockType = 1009;
constexpr int32_t kNewsType = 2000;
constexpr int32_t kNewsSize = kNetPieceSize;
constexpr int32_t kRoom = 200000;

enum NoteKind : uint8_t {
    kListening = 1,  // x: port
    kJoined,
    kSettled,
    kSending,        // a: slot, x: serial
    kSent,           // a: slot, b: acknowledged, x: serial, z: milliseconds
    kReceived,       // a: slot, b: whole and in order, x: serial, y: round, z: milliseconds
    kWaitEnded,      // a: slot, z: milliseconds (a receive given up)
    kRound,          // x: round served
    kDropped,        // a: slot seen to leave
    kFault,          // a: what
    kFinished,       // x: last round
    kDone,           // a: server, b: players, c: session host, x: server slot, y: last round, z: boxes
    kOut,            // its session says it is out of the game (before kDone)
};

int64_t NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t Fnv(const uint8_t* p, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    platform::net::PutU32(b.data() + at, v);
}

uint32_t Get(const uint8_t* p)
{
    return platform::net::GetU32(p);
}

// A block: round, from, to, serial, then filler of a length the four choose, then
// the checksum of everything before it. Most are small, every fourth is large.
std::vector<uint8_t> MakeBlock(uint32_t round, uint32_t from, uint32_t to, uint32_t serial)
{
    uint32_t h = (round * 2654435761u) ^ (from << 8) ^ (to << 16) ^ (serial * 40503u);
    h ^= h >> 13;
    const size_t filler = (h & 3) == 0 ? h % 150000 : h % 2000;
    std::vector<uint8_t> b(16 + filler + 4);
    Put(b, 0, round);
    Put(b, 4, from);
    Put(b, 8, to);
    Put(b, 12, serial);
    for (size_t i = 0; i < filler; ++i)
        b[16 + i] = static_cast<uint8_t>(h + i * 31 + (i >> 7));
    Put(b, 16 + filler, Fnv(b.data(), 16 + filler));
    return b;
}

struct Plan {
    int players = 4;
    int rounds = 30;
    int paceMillis = 10;      // the server's pause between rounds
    uint8_t partners = 0xFF;  // slots the server exchanges blocks with
    int news = 0;             // full pieces the server sends to everyone each round
    uint32_t silence = platform::net::kSilenceMillis;
};

std::atomic<int> boxes{0};
int64_t giveUpAt = 0;
void CountBox(const char* const*) { ++boxes; }
// Esc only long after any wait should have ended, so that a fault cannot hang the run.
int32_t EscapeWhenHopeless() { return NowMillis() > giveUpAt ? 1 : 0; }

// One player: hosts (empty address) or joins, waits for the word to start, then
// plays the rounds. A silent player never reads after it joined.
int Player(ChildLink& link, const std::string& address, const Plan& plan, bool silent, int order = 0)
{
    platform::Install(platform::CreateHeadless(false));
    giveUpAt = NowMillis() + kPlayMillis + 20000;
    auto provider = platform::net::CreateTcpProvider();
    std::unique_ptr<platform::net::Session> session;
    if (address.empty()) {
        platform::net::CreateParams p;
        p.sessionName = "ROUNDS";
        p.player = {"host", "HUMAN"};
        if (provider->Create(p, session) != platform::net::Result::Ok)
            return 2;
        const std::string own = session->Info().address;
        link.Tell({kListening, 0, 0, 0, static_cast<uint32_t>(std::stoi(own.substr(own.rfind(':') + 1))), 0, 0});
    } else if (provider->Join(address, {"guest" + std::to_string(order), "ALIEN"}, kPatience, session) !=
               platform::net::Result::Ok) {
        return 3;
    }
    link.Tell({kJoined});
    const int64_t settleBy = NowMillis() + kPatience;
    while (session->Players().size() != static_cast<size_t>(plan.players)) {
        if (NowMillis() > settleBy)
            return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    link.Tell({kSettled});
    if (link.Order(2 * kPatience) != 'G')
        return 5;

    // Slots in join order, the same on every machine.
    std::array<NetPlayer, kNetSlots> slots{};
    const auto list = session->Players();
    for (size_t i = 0; i < list.size(); ++i)
        slots[i] = {1, list[i].id, {}};
    Net_Init();
    Net_SetSession(session.get(), session->LocalId());
    Net_SetPlayers(slots.data());
    Net_AllocBuffer(kNetBufferSize);
    Net_SetServer(session->IsHost() ? 1 : 0);
    Net_SetServerSlot(0);
    Net_State().timeoutBox = CountBox;
    Net_State().escapeHeld = EscapeWhenHopeless;
    const int32_t local = Net_GetLocalSlot();

    if (silent) {
        link.Order(60000);
        session->Close();
        return 0;
    }

    std::array<uint32_t, kNetSlots> sentSerial{}, gotSerial{};
    std::array<int32_t, kNetSlots> seen{};
    for (int32_t s = 0; s < kNetSlots; ++s)
        seen[static_cast<size_t>(s)] = slots[static_cast<size_t>(s)].present;
    auto watch = [&] {
        for (int32_t s = 0; s < kNetSlots; ++s)
            if (seen[static_cast<size_t>(s)] && !slots[static_cast<size_t>(s)].present) {
                seen[static_cast<size_t>(s)] = 0;
                link.Tell({kDropped, static_cast<uint8_t>(s)});
            }
    };
    auto send = [&](int32_t slot, uint32_t round) {
        const uint32_t serial = ++sentSerial[static_cast<size_t>(slot)];
        const auto block = MakeBlock(round, static_cast<uint32_t>(local), static_cast<uint32_t>(slot), serial);
        link.Tell({kSending, static_cast<uint8_t>(slot), 0, 0, serial, round, 0});
        const int64_t t0 = NowMillis();
        const int32_t r = Net_SendBlock(block.data(), slot, static_cast<int32_t>(block.size()), kBlockType);
        link.Tell({kSent, static_cast<uint8_t>(slot), r != 0, 0, serial, round, static_cast<uint32_t>(NowMillis() - t0)});
        return r != 0;
    };
    std::vector<uint8_t> room(kRoom);
    // Takes a block from the slot; its round, or 0 when the wait was given up.
    auto receive = [&](int32_t slot) -> uint32_t {
        int32_t from = slot, size = 0, type = 0;
        const int64_t t0 = NowMillis();
        const int32_t r = Net_ReceiveBlock(room.data(), kRoom, &size, &from, &type, kBlockType);
        const auto took = static_cast<uint32_t>(NowMillis() - t0);
        if (r != 0) {
            link.Tell({kWaitEnded, static_cast<uint8_t>(slot), 0, 0, 0, 0, took});
            return 0;
        }
        const uint8_t* b = room.data();
        const bool whole = size >= 20 && from == slot && type == kBlockType &&
                           Fnv(b, static_cast<size_t>(size) - 4) == Get(b + size - 4) &&
                           Get(b + 4) == static_cast<uint32_t>(from) && Get(b + 8) == static_cast<uint32_t>(local) &&
                           Get(b + 12) == gotSerial[static_cast<size_t>(from)] + 1 && Get(b) != 0;
        if (size >= 16)
            gotSerial[static_cast<size_t>(from)] = Get(b + 12);
        link.Tell({kReceived, static_cast<uint8_t>(from), whole, 0, size >= 16 ? Get(b + 12) : 0,
                   size >= 16 ? Get(b) : 0, took});
        return size >= 16 ? Get(b) : 0;
    };

    const std::vector<uint8_t> news(kNewsSize, 0x4E);
    uint32_t lastRound = 0;
    const int64_t playUntil = NowMillis() + kPlayMillis;
    while (lastRound < static_cast<uint32_t>(plan.rounds) && NowMillis() < playUntil && !Net_State().abort) {
        watch();
        if (Net_CountPlayers() < 2)
            break;
        if (Net_IsServer()) {
            const uint32_t round = lastRound + 1;
            for (int n = 0; n < plan.news; ++n)
                if (Net_SendPiece(news.data(), -1, kNewsType, kNewsSize, 1, 0, static_cast<int32_t>(round)) != 0)
                    link.Tell({kFault, 'N'});
            bool anyone = false, served = false;
            for (int32_t s = 0; s < kNetSlots; ++s) {
                if (s == local || !slots[static_cast<size_t>(s)].present || !((plan.partners >> s) & 1))
                    continue;
                anyone = true;
                served = (send(s, round) && receive(s) != 0) || served;
                watch();
            }
            if (!anyone)
                break;
            if (!served)
                continue;  // everyone it tried has left
            lastRound = round;
            link.Tell({kRound, 0, 0, 0, round});
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.paceMillis));
        } else {
            const int32_t server = Net_GetServerSlot();
            const uint32_t round = receive(server);
            if (round == 0)
                continue;  // the server left: the loop looks again at who serves
            if (round <= lastRound)
                link.Tell({kFault, 'R'});
            lastRound = round;
            send(server, round);
        }
    }
    // Until the test has seen every player settle, departures are still taken in.
    link.Tell({kFinished, 0, 0, 0, lastRound});
    while (link.Order(5) != 'E' && NowMillis() < playUntil + kPatience) {
        Net_Poll(nullptr, nullptr, nullptr);
        watch();
    }
    if (Net_State().lost)
        link.Tell({kOut});
    link.Tell({kDone, static_cast<uint8_t>(Net_IsServer()), static_cast<uint8_t>(Net_CountPlayers()),
               static_cast<uint8_t>(session->IsHost()), static_cast<uint32_t>(Net_GetServerSlot()), lastRound,
               static_cast<uint32_t>(boxes.load())});
    link.Order(kPatience);
    session->Close();
    return 0;
}

const Note* Last(const Child& c, uint8_t kind)
{
    for (auto it = c.notes.rbegin(); it != c.notes.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

size_t Count(const Child& c, uint8_t kind, int slot = -1)
{
    return static_cast<size_t>(std::count_if(c.notes.begin(), c.notes.end(), [&](const Note& n) {
        return n.kind == kind && (slot < 0 || n.a == slot);
    }));
}

// A session of players in processes of their own, the host first, each joining
// after the one before it; joiners reach the host through a relay when asked.
class Game {
public:
    Game(const Plan& plan, bool throughRelay, int silentSlot = -1) : plan_(plan)
    {
        platform::net::SetTcpSilenceLimit(plan.silence);
        players.push_back(test::Spawn([plan](ChildLink& l) { return Player(l, "", plan, false); }));
        if (!players[0] || !Await(*players[0], kListening))
            return;
        uint32_t port = Last(*players[0], kListening)->x;
        if (throughRelay) {
            relay = test::Spawn([port](ChildLink& l) {
                return test::RunRelay(l, static_cast<uint16_t>(port), kPlayMillis + 4 * kPatience);
            });
            if (!relay || !Await(*relay, test::kRelayListening))
                return;
            port = Last(*relay, test::kRelayListening)->x;
        }
        const std::string address = "127.0.0.1:" + std::to_string(port);
        for (int i = 1; i < plan.players; ++i) {
            const bool silent = i == silentSlot;
            players.push_back(test::Spawn([&, silent, i](ChildLink& l) { return Player(l, address, plan, silent, i); }));
            if (!players.back() || !Await(*players.back(), kJoined))
                return;
        }
        for (auto& p : players)
            if (!Await(*p, kSettled))
                return;
        for (auto& p : players)
            p->Order('G');
        started_ = true;
    }

    ~Game()
    {
        for (auto& p : players)
            if (p)
                p->Order('Q');
        if (relay)
            relay->Order(test::kRelayEnd);
        for (auto& p : players)
            if (p)
                p->Wait(3000);
        platform::net::SetTcpSilenceLimit(0);
    }

    bool Started() const { return started_; }

    std::vector<Child*> All()
    {
        std::vector<Child*> all;
        for (auto& p : players)
            all.push_back(p.get());
        if (relay)
            all.push_back(relay.get());
        return all;
    }

    bool Await(Child& c, uint8_t kind, int millis = kPatience)
    {
        auto all = All();
        return test::Gather(all, [&] { return Last(c, kind) != nullptr; }, millis);
    }

    bool AwaitRound(size_t who, uint32_t round)
    {
        auto all = All();
        return test::Gather(all, [&] {
            const Note* n = Last(*players[who], kRound);
            return n && n->x >= round;
        }, kPatience);
    }

    // Waits until every player not in `gone` has played its rounds and, when a slot
    // is to leave, every other one has seen it leave; then has them tell how they ended.
    bool AwaitDone(std::vector<size_t> gone = {}, int leaving = -1)
    {
        auto all = All();
        auto playing = [&](size_t i) { return std::find(gone.begin(), gone.end(), i) == gone.end(); };
        auto each = [&](uint8_t kind, int slot) {
            for (size_t i = 0; i < players.size(); ++i)
                if (playing(i) && static_cast<int>(i) != slot && Count(*players[i], kind, slot) == 0)
                    return false;
            return true;
        };
        if (!test::Gather(all, [&] { return each(kFinished, -1); }, kPlayMillis + kPatience))
            return false;
        if (leaving >= 0)
            test::Gather(all, [&] { return each(kDropped, leaving); }, kPatience);
        for (size_t i = 0; i < players.size(); ++i)
            if (playing(i))
                players[i]->Order('E');
        return test::Gather(all, [&] { return each(kDone, -1); }, kPatience);
    }

    // No block lost, doubled, damaged or out of order between any two players; no
    // wait longer than the bound; no time-out box.
    void CheckBlocks(std::vector<size_t> killed = {})
    {
        auto wasKilled = [&](size_t i) { return std::find(killed.begin(), killed.end(), i) != killed.end(); };
        for (size_t from = 0; from < players.size(); ++from)
            for (size_t to = 0; to < players.size(); ++to) {
                if (from == to || wasKilled(to))
                    continue;
                uint32_t attempted = 0, acknowledged = 0, received = 0;
                for (const Note& n : players[from]->notes) {
                    if (n.a != to)
                        continue;
                    if (n.kind == kSending)
                        attempted = std::max(attempted, n.x);
                    if (n.kind == kSent && n.b)
                        acknowledged = std::max(acknowledged, n.x);
                }
                for (const Note& n : players[to]->notes)
                    if (n.kind == kReceived && n.a == from) {
                        EXPECT_TRUE(n.b) << "block " << n.x << " from " << from << " to " << to;
                        EXPECT_EQ(n.x, received + 1) << "from " << from << " to " << to;
                        received = n.x;
                    }
                EXPECT_GE(received, acknowledged) << "from " << from << " to " << to;
                EXPECT_LE(received, attempted) << "from " << from << " to " << to;
            }
        for (size_t i = 0; i < players.size(); ++i)
            for (const Note& n : players[i]->notes) {
                if (n.kind == kSent || n.kind == kReceived || n.kind == kWaitEnded) {
                    EXPECT_LE(n.z, kWaitBound) << "player " << i << " waited on slot " << int{n.a};
                }
                EXPECT_NE(n.kind, kFault) << "player " << i << " fault " << n.a;
                if (n.kind == kDone) {
                    EXPECT_EQ(n.z, 0u) << "player " << i << " saw the time-out box";
                }
            }
    }

    // The players in `together` finished every round with `server` serving them,
    // and only it thinks itself the server (and the session's host).
    void CheckTogether(std::vector<size_t> together, size_t server)
    {
        for (size_t i : together) {
            const Note* done = Last(*players[i], kDone);
            ASSERT_NE(done, nullptr) << "player " << i;
            EXPECT_EQ(done->y, static_cast<uint32_t>(plan_.rounds)) << "player " << i;
            EXPECT_EQ(done->x, server) << "player " << i;
            EXPECT_EQ(done->b, together.size()) << "player " << i;
            EXPECT_EQ(done->a, i == server) << "player " << i;
            EXPECT_EQ(done->c, i == server) << "player " << i;
        }
    }

    // The player cut off knows it is out of the game: it serves no game of its own.
    void CheckPutOut(size_t who)
    {
        const Note* done = Last(*players[who], kDone);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(Count(*players[who], kOut), 1u);
        EXPECT_EQ(done->c, 0);
        EXPECT_LT(done->y, static_cast<uint32_t>(plan_.rounds));
    }

    void CheckAllSawDrop(std::vector<size_t> who, uint8_t slot)
    {
        for (size_t i : who)
            EXPECT_EQ(Count(*players[i], kDropped, slot), 1u) << "player " << i;
    }

    std::vector<std::unique_ptr<Child>> players;
    std::unique_ptr<Child> relay;

private:
    Plan plan_;
    bool started_ = false;
};

TEST(PlayerProcesses, FourExchangeEveryRoundThroughADelayingRelay)
{
    Plan plan;
    plan.rounds = 20;
    Game game(plan, true);
    ASSERT_TRUE(game.Started());
    game.relay->Order(test::kRelayDelay);
    game.relay->Order(1);  // 10 ms each way between the host and every other player
    ASSERT_TRUE(game.AwaitDone());
    game.CheckBlocks();
    game.CheckTogether({0, 1, 2, 3}, 0);
}

TEST(PlayerProcesses, PlayerThatNeverReadsIsDroppedAndTheOthersGoOn)
{
    Plan plan;
    plan.rounds = 24;
    plan.partners = 0x07;  // the server exchanges with slots 1 and 2 only
    plan.news = 48;         // about 3 MB to everyone each round
    Game game(plan, false, 3);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.AwaitDone({3}, 3));
    game.CheckBlocks();
    game.CheckAllSawDrop({0, 1, 2}, 3);
    for (size_t i : {0u, 1u, 2u}) {
        const Note* done = Last(*game.players[i], kDone);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->y, static_cast<uint32_t>(plan.rounds));
        EXPECT_EQ(done->b, 3);
        EXPECT_EQ(done->a, i == 0);
    }
}

// Mid-run, a player is killed by its pid (at once, or after it was frozen and dropped
// for its silence), or links to the host stall without a reset or are cut through
// the relay. Those still together go on with one server; a player cut off knows it
// is out of the game. When links fail, every machine drops the same player (the later to join of
// the two that lost each other), so those still together never get two servers.
enum class Mishap { Killed, FrozenThenKilled, LinkStalled, LinkCut };

struct MishapCase {
    const char* name;
    Mishap mishap;
    size_t victim;   // killed, or left alone
    uint8_t link;    // relay connection stalled (each joiner's link to the host)
    size_t server;   // who serves the others afterwards
};

class MishapTest : public ::testing::TestWithParam<MishapCase> {};

TEST_P(MishapTest, PlayersStillTogetherGoOnWithOneServer)
{
    const MishapCase& c = GetParam();
    const bool killed = c.mishap == Mishap::Killed || c.mishap == Mishap::FrozenThenKilled;
    Plan plan;
    if (c.mishap != Mishap::Killed)
        plan.silence = kSilence;   // ended by silence, or by a report weighed over half of it
    Game game(plan, !killed);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.AwaitRound(0, 8));
    if (c.mishap == Mishap::FrozenThenKilled) {
        game.players[c.victim]->Signal(SIGSTOP);
        auto all = game.All();
        ASSERT_TRUE(test::Gather(all, [&] { return Count(*game.players[c.server], kDropped, c.victim) > 0; },
                                 kPatience));
    }
    if (killed) {
        game.players[c.victim]->Signal(SIGKILL);
    } else {
        game.relay->Order(c.mishap == Mishap::LinkCut ? test::kRelayCut : test::kRelayStall);
        game.relay->Order(c.link);
    }
    std::vector<size_t> gone, together;
    if (killed)
        gone.push_back(c.victim);
    for (size_t i = 0; i < game.players.size(); ++i)
        if (i != c.victim)
            together.push_back(i);
    ASSERT_TRUE(game.AwaitDone(gone, static_cast<int>(c.victim)));
    game.CheckBlocks(gone);
    game.CheckTogether(together, c.server);
    game.CheckAllSawDrop(together, static_cast<uint8_t>(c.victim));
    if (!killed)
        game.CheckPutOut(c.victim);
}

INSTANTIATE_TEST_SUITE_P(PlayerProcesses, MishapTest,
                         ::testing::Values(MishapCase{"HostKilled", Mishap::Killed, 0, 0, 1},
                                           MishapCase{"PlayerFrozenThenKilled", Mishap::FrozenThenKilled, 2, 0, 0},
                                           MishapCase{"HostCutOff", Mishap::LinkStalled, 0, test::kRelayEvery, 1},
                                           MishapCase{"OneLinkToTheHostStalled", Mishap::LinkStalled, 1, 0, 0},
                                           MishapCase{"OneLinkToTheHostCut", Mishap::LinkCut, 2, 1, 0}),
                         test::CaseName());

}  // namespace
