// Whole machines, each in a process of its own over TCP on 127.0.0.1, every one
// running the game's own exchange: the set-up, frames of play, a player who leaves.
// Each machine tells the test its state after the set-up and after every frame.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/network.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/qjnet/framesync.h"
#include "game/qjnet/qjnet.h"
#include "game/qjnet/world.h"
#include "platform/headless/headless.h"
#include "platform/net/session.h"
#include "platform/platform.h"
#include "tests/game/qjnet/machines.h"
#include "tests/support/processes.h"

namespace {

enum MtNote : uint8_t {
    kMtListening = 1,   // x: port
    kMtJoined,
    kMtSettled,
    kMtSetUp,           // a: level, b: side of slot 0, c: side of slot 1
    kMtFrame,           // a: frame, b: MissionEnd, c: players present, x: world checksum, y, z: Timer of rows 0, 1
    kMtDropped,         // the raw player is out: c: players its session still lists
    kMtEnded,           // its frames are over: a: MissionEnd, b: its session was lost
};

int64_t MtNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t mtGiveUpAt = 0;
// Esc only long after any wait should have ended, so that a fault cannot hang the run.
int32_t MtHopeless() { return MtNow() > mtGiveUpAt ? 1 : 0; }
void MtNoBox(const char* const*) {}

struct MtPlan {
    int players = 2;
    int leaver = 1;    // slot that asks to leave
    int leaveAt = 2;   // from this frame on
    int frames = 5;
    int raw = -1;      // slot that answers every world with a packet that cannot be used
    int stalls = -1;   // slot that stops reading after the set-up; its session still answers
    // What the raw slot's worlds do: cannot be read, take the others' units over or out,
    // or add to the others' units.
    enum class Raw { Broken, Grabbing, Adding } worlds = Raw::Broken;
    int dropper = -1;   // slot that drops slot `dropped` by its session's own call at frame 2
    int dropped = -1;
    int paceMillis = 0;           // the server's wait in every frame
    uint32_t silenceMillis = 0;   // the sessions' silence limit (0: the default)
};

// The raw player: answers each world with a bad one until it is out of the session.
void MtRawPlayer(test::ChildLink& link, platform::net::Session& session, MtPlan::Raw worlds)
{
    test::NetReply reply;
    if (worlds == MtPlan::Raw::Grabbing)
        reply = [](int n, std::span<const uint8_t> world) { return test::NetGrabbingWorld(n, world, Game.PlayerNo); };
    if (worlds == MtPlan::Raw::Adding)
        reply = [](int, std::span<const uint8_t> world) { return test::NetAddingWorld(world, Game.PlayerNo); };
    test::NetRawPlayer(
        session, mtGiveUpAt,
        [&](int n) { link.Tell({kMtFrame, static_cast<uint8_t>(n), 0, static_cast<uint8_t>(Net_CountPlayers())}); },
        reply);
}

int MtMachine(test::ChildLink& link, const std::string& address, const MtPlan& plan, uint32_t side, int32_t level,
              int order = 0)
{
    platform::Install(platform::CreateHeadless(false));
    Game_ProvideCalls();   // the frames pass through the slots of the exchange and the simulation
    mtGiveUpAt = MtNow() + 40000;
    platform::net::SetTcpSilenceLimit(plan.silenceMillis);
    auto provider = platform::net::CreateTcpProvider();
    std::unique_ptr<platform::net::Session> session;
    if (address.empty()) {
        platform::net::CreateParams p;
        p.sessionName = "MISSION";
        p.player = {"host", "HUMAN"};
        if (provider->Create(p, session) != platform::net::Result::Ok)
            return 2;
        const std::string own = session->Info().address;
        link.Tell({kMtListening, 0, 0, 0, static_cast<uint32_t>(std::stoi(own.substr(own.rfind(':') + 1))), 0, 0});
    } else if (provider->Join(address, {"guest" + std::to_string(order), "ALIEN"}, 60000, session) !=
               platform::net::Result::Ok) {
        return 3;
    }
    link.Tell({kMtJoined});
    while (session->Players().size() != static_cast<size_t>(plan.players)) {
        if (MtNow() > mtGiveUpAt)
            return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    link.Tell({kMtSettled});
    if (link.Order(20000) != 'G')
        return 5;

    const auto list = session->Players();
    NetPlayers = {};
    for (size_t i = 0; i < list.size(); ++i)
        NetPlayers[i] = {1, list[i].id, {}};
    Net_Init();
    Net_SetSession(session.get(), session->LocalId());
    Net_SetPlayers(NetPlayers.data());
    Net_AllocBuffer(kNetBufferSize);
    Net_SetServer(session->IsHost() ? 1 : 0);
    Net_SetServerSlot(0);
    Net_State().timeoutBox = MtNoBox;
    Net_State().escapeHeld = MtHopeless;

    Game.NetworkOn = 1;
    Game.Side = side;
    Game.Level = level;
    Game.PlayerSide.fill(-1);
    Game.PlayerNo = Net_GetLocalSlot();
    test::NetMachineWorld();
    GameNet_ExchangeSetup();
    link.Tell({kMtSetUp, static_cast<uint8_t>(Game.Level), static_cast<uint8_t>(Game.PlayerSide[0]),
               static_cast<uint8_t>(Game.PlayerSide[1])});
    if (Game.PlayerNo == plan.raw) {
        MtRawPlayer(link, *session, plan.worlds);
        link.Tell({kMtDropped, 0, 0, static_cast<uint8_t>(session->Players().size())});
        link.Order(20000);
        return 0;
    }
    if (Game.PlayerNo == plan.stalls) {
        // Reads nothing more; the session's own thread still sends keepalives.
        link.Order(40000);
        return 0;
    }
    for (int f = 1; f <= plan.frames && MissionEnd == 0; ++f) {
        if (Game.PlayerNo == plan.dropper && f == 2)
            session->Drop(NetPlayers[static_cast<size_t>(plan.dropped)].id);
        if (Net_IsServer() && plan.paceMillis > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.paceMillis));
        ++Game.FrameCount;
        GameNet_FrameSync(2048, 2048, 0, Game.PlayerNo == plan.leaver && f >= plan.leaveAt ? 1 : 0);
        link.Tell({kMtFrame, static_cast<uint8_t>(f), static_cast<uint8_t>(MissionEnd),
                   static_cast<uint8_t>(Net_CountPlayers()), test::NetMachineChecksum(), static_cast<uint32_t>(ObjectTable[0].Timer),
                   static_cast<uint32_t>(ObjectTable[1].Timer)});
    }
    link.Tell({kMtEnded, static_cast<uint8_t>(MissionEnd), static_cast<uint8_t>(Net_State().lost)});
    link.Order(20000);
    session->Close();
    return 0;
}

class MtMachines : public test::NetMachineSet {
public:
    explicit MtMachines(const MtPlan& plan)
    {
        MtPlan p = plan;
        machines.push_back(test::Spawn([p](test::ChildLink& l) { return MtMachine(l, "", p, 1, 5); }));
        if (!machines[0] || !Await(0, kMtListening))
            return;
        const std::string address = "127.0.0.1:" + std::to_string(Last(0, kMtListening)->x);
        for (int i = 1; i < plan.players; ++i) {
            machines.push_back(
                test::Spawn([p, address, i](test::ChildLink& l) { return MtMachine(l, address, p, 2, 9, i); }));
            // One at a time, so that machine i has slot i.
            if (!machines.back() || !Await(machines.size() - 1, kMtJoined))
                return;
        }
        for (size_t i = 0; i < machines.size(); ++i)
            if (!Await(i, kMtSettled))
                return;
        for (auto& m : machines)
            m->Order('G');
        started = true;
    }

    bool started = false;
};

TEST(NetMachines, ClientLeavesAndTheServerPlaysOn)
{
    MtMachines game({2, 1, 2, 5});
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.Await(0, kMtFrame, 5));
    ASSERT_TRUE(game.Await(1, kMtFrame, 3));
    // The client took the server's level and both sides.
    for (size_t m : {0u, 1u}) {
        const test::Note* s = game.Last(m, kMtSetUp);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->a, 5) << m;
        EXPECT_EQ(s->b, 1) << m;
        EXPECT_EQ(s->c, 2) << m;
    }
    // Both machines end every shared frame with the same world, each having run its own rows.
    for (int f = 1; f <= 3; ++f) {
        const test::Note* server = game.Last(0, kMtFrame, f);
        const test::Note* client = game.Last(1, kMtFrame, f);
        ASSERT_TRUE(server && client) << f;
        EXPECT_EQ(server->x, client->x) << f;
        EXPECT_EQ(client->y, static_cast<uint32_t>(f)) << f;
        EXPECT_EQ(client->z, static_cast<uint32_t>(f)) << f;
    }
    // Asked on frame 2, announced and handed over on frame 3.
    EXPECT_EQ(game.Last(1, kMtFrame, 2)->b, 0);
    EXPECT_EQ(game.Last(1, kMtFrame, 3)->b, 1);
    EXPECT_EQ(game.Last(1, kMtFrame, 3)->c, 1);
    EXPECT_EQ(game.Last(1, kMtFrame, 4), nullptr);
    const test::Note* alone = game.Last(0, kMtFrame, 5);
    EXPECT_EQ(alone->b, 0);
    EXPECT_EQ(alone->c, 1);
    EXPECT_EQ(alone->y, 5u);
}

TEST(NetMachines, ServerLeavesAndTheNextSlotServes)
{
    MtMachines game({3, 0, 2, 5});
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.Await(0, kMtFrame, 3));
    ASSERT_TRUE(game.Await(1, kMtFrame, 5));
    ASSERT_TRUE(game.Await(2, kMtFrame, 5));
    EXPECT_EQ(game.Last(0, kMtFrame, 3)->b, 1);
    EXPECT_EQ(game.Last(0, kMtFrame, 4), nullptr);
    for (int f = 1; f <= 5; ++f) {
        // The last machine served holds the world its server ends the frame with.
        const test::Note* last = game.Last(2, kMtFrame, f);
        const test::Note* server = game.Last(f <= 3 ? 0 : 1, kMtFrame, f);
        ASSERT_TRUE(last && server) << f;
        EXPECT_EQ(server->x, last->x) << f;
        EXPECT_EQ(last->b, 0) << f;
        EXPECT_EQ(last->c, f <= 2 ? 3 : 2) << f;
    }
    // Slot 1 served on: its own rows went on counting after the old server left.
    EXPECT_EQ(game.Last(2, kMtFrame, 5)->z, 5u);
    EXPECT_EQ(game.Last(2, kMtFrame, 5)->y, 3u);
}

// A player that answers the server with malformed and damaged worlds changes nothing
// and ends nothing: each is refused, the third drops it, and the others play on with
// the same world every frame.
class NetRawMachines : public ::testing::TestWithParam<MtPlan::Raw> {};

TEST_P(NetRawMachines, RawPlayerSendingBadWorldsIsDroppedAndChangesNothing)
{
    MtPlan plan{3, -1, 0, 6, 2};
    plan.worlds = GetParam();
    MtMachines game(plan);
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.Await(0, kMtFrame, 6));
    ASSERT_TRUE(game.Await(1, kMtFrame, 6));
    ASSERT_TRUE(game.Await(2, kMtDropped));
    EXPECT_EQ(game.Last(2, kMtDropped)->c, 1);
    EXPECT_EQ(game.Last(2, kMtFrame, 4), nullptr);   // refused three, and heard no more
    for (int f = 1; f <= 6; ++f) {
        const test::Note* server = game.Last(0, kMtFrame, f);
        const test::Note* client = game.Last(1, kMtFrame, f);
        ASSERT_TRUE(server && client) << f;
        EXPECT_EQ(server->x, client->x) << f;
        EXPECT_EQ(server->b, 0) << f;
        EXPECT_EQ(client->b, 0) << f;
        // Its own row never counted a frame it did not play; the others count every one.
        EXPECT_EQ(server->y, static_cast<uint32_t>(f)) << f;
        EXPECT_EQ(server->z, static_cast<uint32_t>(f)) << f;
        EXPECT_EQ(server->c, f < 3 ? 3 : 2) << f;
    }
    EXPECT_EQ(game.machines[0]->Wait(0), -1);   // still running: nothing ended it
}

// Worlds that cannot be read, and worlds read whole that take another's unit over or
// out of the table, or add a copy of one.
INSTANTIATE_TEST_SUITE_P(Worlds, NetRawMachines,
                         ::testing::Values(MtPlan::Raw::Broken, MtPlan::Raw::Grabbing, MtPlan::Raw::Adding),
                         [](const ::testing::TestParamInfo<MtPlan::Raw>& i) {
                             return i.param == MtPlan::Raw::Broken     ? "Broken"
                                    : i.param == MtPlan::Raw::Grabbing ? "Grabbing"
                                                                       : "Adding";
                         });

// A client that drops another by its session's own call puts no one out: the game is not
// split in two, the server and the dropped player play on together with the same world
// every frame, all three present, long past the time a report of a lost player waits.
TEST(NetMachines, AClientsDropOfAnotherPlayerSplitsNothing)
{
    MtPlan plan{3, -1, 0, 40};
    plan.dropper = 1;
    plan.dropped = 2;
    plan.paceMillis = 75;   // 40 frames: about 3 s
    plan.silenceMillis = 4000;
    MtMachines game(plan);
    ASSERT_TRUE(game.started);
    for (size_t who = 0; who < 3; ++who)
        ASSERT_TRUE(game.AwaitGoing(who, kMtFrame, 40)) << who;
    for (int f = 1; f <= 40; ++f) {
        const test::Note* server = game.Last(0, kMtFrame, f);
        const test::Note* dropped = game.Last(2, kMtFrame, f);
        ASSERT_TRUE(server && dropped) << f;
        EXPECT_EQ(server->x, dropped->x) << f;
        EXPECT_EQ(server->c, 3) << f;
        EXPECT_EQ(dropped->c, 3) << f;
        EXPECT_EQ(server->b, 0) << f;
        EXPECT_EQ(dropped->b, 0) << f;
    }
}

// A player whose session still answers but who reads nothing is dropped within the
// transport's time-out; the others play on.
TEST(NetMachines, PlayerThatStopsReadingIsDroppedWithinTheTimeOut)
{
    MtMachines game({3, -1, 0, 3, -1, 2});
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.Await(0, kMtFrame, 3));
    ASSERT_TRUE(game.Await(1, kMtFrame, 3));
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(game.Last(0, kMtFrame, f)->c, 2) << f;
        EXPECT_EQ(game.Last(0, kMtFrame, f)->x, game.Last(1, kMtFrame, f)->x) << f;
        EXPECT_EQ(game.Last(1, kMtFrame, f)->b, 0) << f;
    }
}

// A machine stopped mid-mission past the silence limit (a client, or the server) and
// resumed: the others drop it and play on together with one server and the same world
// every frame; it learns it is out of the game, and its mission ends as a lost
// connection, with no world of its own played on.
struct MtStopCase {
    const char* name;
    int players;
    int stopped;
};

class NetStoppedMachine : public ::testing::TestWithParam<MtStopCase> {};

TEST_P(NetStoppedMachine, IsPutOutAndKnowsItWhileTheOthersPlayOnTogether)
{
    const MtStopCase& c = GetParam();
    constexpr int kFrames = 50;
    MtPlan plan{c.players, -1, 0, kFrames};
    plan.paceMillis = 30;
    plan.silenceMillis = 1500;
    MtMachines game(plan);
    ASSERT_TRUE(game.started);
    const auto who = static_cast<size_t>(c.stopped);
    ASSERT_TRUE(game.Await(who, kMtFrame, 8));
    game.machines[who]->Signal(SIGSTOP);
    // Twice the silence limit: the others drop it meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * plan.silenceMillis));
    game.machines[who]->Signal(SIGCONT);
    ASSERT_TRUE(game.AwaitGoing(who, kMtEnded));
    EXPECT_EQ(game.Last(who, kMtEnded)->a, 1) << "its mission went on";
    EXPECT_EQ(game.Last(who, kMtEnded)->b, 1) << "it does not know it is out";
    EXPECT_EQ(game.Last(who, kMtFrame, kFrames), nullptr);

    // Who serves afterwards, and the last machine served.
    const size_t server = c.stopped == 0 ? 1 : 0;
    const size_t last = static_cast<size_t>(c.players - 1) == who ? who - 1 : static_cast<size_t>(c.players - 1);
    for (size_t m = 0; m < game.machines.size(); ++m) {
        if (m != who) {
            ASSERT_TRUE(game.AwaitGoing(m, kMtFrame, kFrames)) << m;
        }
    }
    // From two frames after the last machine played without it, it holds the world its
    // server ends the frame with (a new server may be a frame ahead: it served the
    // frame in which the old one stopped).
    int from = 1;
    while (from < kFrames && game.Last(last, kMtFrame, from)->c == c.players)
        ++from;
    ASSERT_LT(from, kFrames - 10);
    int ahead = 0;
    while (ahead < 2 && game.Last(server, kMtFrame, kFrames - 5 + ahead)->x != game.Last(last, kMtFrame, kFrames - 5)->x)
        ++ahead;
    ASSERT_LT(ahead, 2) << "the last machine's world is not its server's";
    for (int f = from + 2; f + ahead <= kFrames; ++f) {
        EXPECT_EQ(game.Last(server, kMtFrame, f + ahead)->x, game.Last(last, kMtFrame, f)->x) << f;
        EXPECT_EQ(game.Last(last, kMtFrame, f)->c, c.players - 1) << f;
        EXPECT_EQ(game.Last(last, kMtFrame, f)->b, 0) << f;
    }
    for (size_t m = 0; m < game.machines.size(); ++m)
        if (m != who) {
            ASSERT_TRUE(game.AwaitGoing(m, kMtEnded)) << m;
            EXPECT_EQ(game.Last(m, kMtEnded)->b, 0) << m;
        }
}

// Two clients killed at once mid-mission (their connections close): the machines left
// play on to the end with one server and the same world every frame, and none of them
// ends as a lost connection.
TEST(NetMachines, TwoClientsKilledAtOnceLeaveTheOthersPlaying)
{
    for (const int players : {3, 4}) {
        constexpr int kFrames = 40;
        MtPlan plan{players, -1, 0, kFrames};
        plan.paceMillis = 30;
        plan.silenceMillis = 1500;
        MtMachines game(plan);
        ASSERT_TRUE(game.started) << players;
        ASSERT_TRUE(game.Await(1, kMtFrame, 8)) << players;
        const size_t last = static_cast<size_t>(players - 1);
        game.machines[1]->Signal(SIGKILL);
        game.machines[last]->Signal(SIGKILL);
        const size_t left = players == 4 ? 2 : 0;
        for (size_t m : {size_t{0}, left}) {
            ASSERT_TRUE(game.AwaitGoing(m, kMtEnded)) << players << " " << m;
            EXPECT_EQ(game.Last(m, kMtEnded)->b, 0) << players << " " << m << " was put out";
            ASSERT_NE(game.Last(m, kMtFrame, kFrames), nullptr) << players << " " << m;
            EXPECT_EQ(game.Last(m, kMtFrame, kFrames)->c, players - 2) << players << " " << m;
        }
        for (int f = kFrames - 5; f <= kFrames; ++f)
            EXPECT_EQ(game.Last(0, kMtFrame, f)->x, game.Last(left, kMtFrame, f)->x) << players << " " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Tcp, NetStoppedMachine,
                         ::testing::Values(MtStopCase{"ClientOfThree", 3, 2}, MtStopCase{"ClientOfFour", 4, 1},
                                           MtStopCase{"ServerOfThree", 3, 0}, MtStopCase{"ServerOfFour", 4, 0}),
                         [](const ::testing::TestParamInfo<MtStopCase>& i) { return i.param.name; });

}  // namespace
