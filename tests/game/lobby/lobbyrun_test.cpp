// Three machines, each a process of its own on the generated set, meet in the lobby
// over TCP on 127.0.0.1 by scripted keys: one creates a game, two join it by the
// address given, the creator starts it, and every machine leaves the lobby with the
// same player table and runs the game's own exchange of the world. Then one machine
// is killed: a client, or the server, whose place the next slot takes.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/network/network.h"
#include "engine/portals/portals.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/lobby/lobby.h"
#include "game/qjnet/framesync.h"
#include "game/qjnet/qjnet.h"
#include "game/qjnet/world.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/game/qjnet/machines.h"
#include "tests/support/generateddata.h"
#include "tests/support/processes.h"
#include "tests/game/lobby/lobbyscript.h"

namespace {

using namespace lobbyscript;

// Frames are cheap here; enough of them that a loaded machine still kills the server
// long before the others are done.
constexpr int kLrFrames = 200;
constexpr int kLrMoreFrames = 10;

int LrMachine(test::ChildLink& link, test::GeneratedData& data, const std::string& join, bool host, uint32_t side,
              bool leave = false)
{
    platform::Install(platform::CreateHeadless(false));
    Game_ProvideCalls();   // the mission's frames pass through the slots of the exchange and the simulation
    lrGiveUpAt = LrNow() + 60000;
    if (!data.Start())
        return 2;
    Game = GameRecord{};
    Game.Side = side;
    Game.Level = 3;
    // The one who leaves has a name of its own: the next alien takes the usual one.
    const int32_t result = LrLobby(link, join, host, side, "17", 3, leave ? "dora" : "", leave);
    if (result != 1)
        return 3;
    link.Tell({kLrStarted, static_cast<uint8_t>(Net_GetLocalSlot()), static_cast<uint8_t>(Net_CountPlayers()),
               static_cast<uint8_t>(Net_IsServer()), NetPlayers[0].id, NetPlayers[1].id,
               static_cast<uint32_t>(Game.Level)});
    Net_State().timeoutBox = LrNoBox;
    Net_State().escapeHeld = LrHopeless;
    Game.NetworkOn = 1;
    Game.PlayerSide.fill(-1);
    Game.PlayerNo = Net_GetLocalSlot();
    test::NetMachineWorld();
    // As the mission's start does: while the machines set up and make their first
    // exchange, one that comes later than the others (a busy machine, a slow lobby) is
    // waited for, not dropped.
    Net_State().boxSuppressed = 1;
    GameNet_ExchangeSetup();
    // Past kLrFrames the machine plays on until the test says it has seen enough: after
    // a host migration the machines' frame counts may differ by one (see TheServer).
    for (int f = 1; f <= kLrFrames + kLrMoreFrames && MissionEnd == 0; ++f) {
        ++Game.FrameCount;
        GameNet_FrameSync(2048, 2048, 0, 0);
        Net_State().boxSuppressed = 0;
        link.Tell({kLrFrame, static_cast<uint8_t>(f), static_cast<uint8_t>(MissionEnd),
                   static_cast<uint8_t>(Net_CountPlayers()), test::NetMachineChecksum()});
        LrHoldIfOrdered(link, f);
        if (f >= kLrFrames && link.Order(0) != -1) {
            LobbySession.reset();
            return 0;
        }
    }
    link.Order(30000);
    LobbySession.reset();
    return 0;
}

class LobbyRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = std::make_unique<test::GeneratedData>(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { data_.reset(); }

    // The creator (human), then two who join (alien, human) one after the other. Machine
    // `hold` holds at kLrHoldAt.
    bool Meet(size_t hold = SIZE_MAX)
    {
        set_.machines.push_back(test::Spawn([](test::ChildLink& l) { return LrMachine(l, *data_, "", true, 1); }));
        if (hold == 0)
            set_.machines[0]->Order(kLrHold);
        if (!Await(0, kLrHosting)) {
            ADD_FAILURE() << "no game hosted: " << set_.machines[0]->notes.size() << " notes";
            return false;
        }
        const std::string address = "127.0.0.1:" + std::to_string(Last(0, kLrHosting)->x);
        for (uint32_t side : {2u, 1u}) {
            set_.machines.push_back(
                test::Spawn([address, side](test::ChildLink& l) { return LrMachine(l, *data_, address, false, side); }));
            if (hold == set_.machines.size() - 1)
                set_.machines.back()->Order(kLrHold);
            if (!Await(set_.machines.size() - 1, kLrJoined)) {
                ADD_FAILURE() << "machine " << set_.machines.size() - 1 << " did not join: "
                              << set_.machines.back()->notes.size() << " notes";
                return false;
            }
        }
        for (size_t m = 0; m < 3; ++m)
            if (!Await(m, kLrStarted)) {
                ADD_FAILURE() << "machine " << m << " did not start: " << set_.machines[m]->notes.size() << " notes";
                return false;
            }
        return true;
    }

    const test::Note* Last(size_t who, uint8_t kind, int frame = -1) const { return set_.Last(who, kind, frame); }
    bool Await(size_t who, uint8_t kind, int frame = -1) { return set_.Await(who, kind, frame, 40000); }
    // A frame is waited for as long as the machines play on: a loaded machine may play
    // slowly, but a game that stops fails.
    bool AwaitFrame(size_t who, int frame) { return set_.AwaitGoing(who, kLrFrame, frame, 40000); }

    // The machines played every frame to kLrFrames together: none of them lost a player
    // or ended, whatever the machine's load (a peer dropped by a time-out shows here).
    void ExpectPlayedTogether(std::initializer_list<size_t> machines)
    {
        for (size_t m : machines)
            ASSERT_TRUE(AwaitFrame(m, kLrFrames)) << "machine " << m << " stopped at frame "
                                                  << (Last(m, kLrFrame) ? Last(m, kLrFrame)->a : 0);
        for (size_t m : machines)
            for (int f = 1; f <= kLrFrames; ++f) {
                const test::Note* n = Last(m, kLrFrame, f);
                ASSERT_NE(n, nullptr) << "machine " << m << " frame " << f;
                ASSERT_EQ(n->c, machines.size()) << "machine " << m << " lost a player at frame " << f;
                ASSERT_EQ(n->b, 0) << "machine " << m << " ended at frame " << f;
            }
    }

    static std::unique_ptr<test::GeneratedData> data_;
    test::NetMachineSet set_;
};
std::unique_ptr<test::GeneratedData> LobbyRun::data_;

TEST_F(LobbyRun, ThreeMachinesMeetStartAndPlayTheSameWorld)
{
    ASSERT_TRUE(Meet());
    // Every machine holds the same table, the creator first, and knows its slot.
    for (size_t m = 0; m < 3; ++m) {
        const test::Note* s = Last(m, kLrStarted);
        EXPECT_EQ(s->a, m) << m;
        EXPECT_EQ(s->b, 3) << m;
        EXPECT_EQ(s->c, m == 0 ? 1 : 0) << m;
        EXPECT_EQ(s->x, Last(0, kLrStarted)->x) << m;
        EXPECT_EQ(s->y, Last(0, kLrStarted)->y) << m;
    }
    EXPECT_EQ(Last(0, kLrStarted)->z, 17u);   // the level typed by the creator
    ExpectPlayedTogether({0, 1, 2});
    // The last machine served ends every frame with the server's world.
    for (int f = 1; f <= kLrFrames; ++f)
        EXPECT_EQ(Last(0, kLrFrame, f)->x, Last(2, kLrFrame, f)->x) << f;
}

// A client that leaves the room with Esc leaves alone: the creator's room stays open,
// two more join it, and the three start.
TEST_F(LobbyRun, AClientsEscLeavesTheRoomOpenForTheOthers)
{
    set_.machines.push_back(test::Spawn([](test::ChildLink& l) { return LrMachine(l, *data_, "", true, 1); }));
    ASSERT_TRUE(Await(0, kLrHosting));
    const std::string address = "127.0.0.1:" + std::to_string(Last(0, kLrHosting)->x);
    set_.machines.push_back(
        test::Spawn([address](test::ChildLink& l) { return LrMachine(l, *data_, address, false, 2, true); }));
    ASSERT_TRUE(Await(1, kLrDone));
    EXPECT_EQ(Last(1, kLrDone)->a, 0);   // it left the lobby
    EXPECT_EQ(set_.machines[1]->Wait(30000), 3);
    // The creator saw it come; its room stays open for the next two (had the Esc ended
    // the game, the creator's session would be closed and they could not join).
    ASSERT_TRUE(Await(0, kLrPlayers, 2));
    for (uint32_t side : {2u, 1u})
        set_.machines.push_back(
            test::Spawn([address, side](test::ChildLink& l) { return LrMachine(l, *data_, address, false, side); }));
    for (size_t m : {0u, 2u, 3u}) {
        ASSERT_TRUE(Await(m, kLrStarted)) << m;
        EXPECT_EQ(Last(m, kLrStarted)->b, 3) << m;
        EXPECT_EQ(Last(m, kLrStarted)->x, Last(0, kLrStarted)->x) << m;
    }
    ExpectPlayedTogether({0, 2, 3});
}

class LobbyRunKill : public LobbyRun, public ::testing::WithParamInterface<LrKillCase> {};

TEST_P(LobbyRunKill, TheOthersPlayToTheEnd)
{
    const LrKillCase& c = GetParam();
    ASSERT_TRUE(Meet(c.killed));
    ASSERT_TRUE(Await(c.killed, kLrFrame, kLrHoldAt));
    set_.machines[c.killed]->Signal(SIGKILL);
    ASSERT_TRUE(AwaitFrame(c.last, kLrFrames));
    ASSERT_TRUE(AwaitFrame(c.server, kLrFrames + 1));
    const int ahead = LrServerAhead(set_, c, kLrFrames);
    ASSERT_NE(ahead, -1) << "the last machine's world is none of the server's";
    // From the first frame the killed machine can have had no part in. Its last note may
    // lag its play by a frame (killed after a frame's exchange, before its note), and it
    // may die in the next frame having served only the first client: the worlds agree
    // from the frame after that.
    const int killedAt = Last(c.killed, kLrFrame)->a;
    ASSERT_LT(killedAt + 3, kLrFrames);
    for (int f = killedAt + 3; f <= kLrFrames; ++f) {
        const test::Note* server = Last(c.server, kLrFrame, f + ahead);
        const test::Note* client = Last(c.last, kLrFrame, f);
        EXPECT_EQ(server->b, 0) << f;
        EXPECT_EQ(server->c, 2) << f;
        EXPECT_EQ(client->c, 2) << f;
        EXPECT_EQ(server->x, client->x) << f;
    }
    EXPECT_EQ(set_.machines[c.killed]->Wait(5000), -1);   // killed, not ended
}

INSTANTIATE_TEST_SUITE_P(Killed, LobbyRunKill,
                         ::testing::Values(LrKillCase{"AClient", 1, 0, 2}, LrKillCase{"TheServer", 0, 1, 2}),
                         test::CaseName());

}  // namespace
