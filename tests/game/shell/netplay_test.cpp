// A network game through the game's own flow, three machines each a process of its own
// on a fresh generated set: the front end's place is taken by the lobby run by scripted
// keys (one creates the game, two join it), and then the flow stages the network
// mission, sets it up (the mission-start exchange, the level, every player's place) and
// plays its frames with the world going round. The world carries no frame number and
// is handed from the server to each client in turn: at the end of a frame the server
// and the last client served hold the same world, and a client served earlier holds it
// as it was when it handed it back, so those two are the machines compared each frame.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/main/frame.h"
#include "game/qjnet/framesync.h"
#include "game/qjnet/qjnet.h"
#include "tests/game/lobby/lobbyscript.h"
#include "tests/game/qjnet/machines.h"
#include "tests/game/shell/missionplay.h"

namespace {

using namespace lobbyscript;

enum NpNote : uint8_t {
    kNpMission = 20,   // a: local slot, b: players, c: server flag, x: level, y, z: NpHeld
    kNpEnded,          // a: MissionEnd
    kNpRawOut,         // the raw player is out: a: bad worlds sent, c: players its session still lists
};

constexpr int kNpFrames = 30;

// What slots 0..3 hold in the world, a byte each (slot 0 lowest): their object rows, or
// their buildings in play. Noted with every frame in y and z.
uint32_t NpHeld(bool buildings)
{
    uint32_t held = 0;
    const auto add = [&](uint8_t slot) {
        if (slot < 4)
            held += 1u << (8 * slot);
    };
    if (buildings) {
        for (int32_t r = 0; r < BuildingCount; ++r)
            if (BuildingTable[static_cast<size_t>(r)].X != kBuildingRemoved)
                add(BuildingTable[static_cast<size_t>(r)].PNO);
    } else {
        for (int32_t r = 0; r < ObjectCount; ++r)
            add(ObjectTable[static_cast<size_t>(r)].PlayerNo);
    }
    return held;
}

uint32_t NpHeldBy(uint32_t held, size_t slot) { return (held >> (8 * slot)) & 0xFF; }

struct NpMachine {
    test::ChildLink* link = nullptr;
    bool host = false;
    uint32_t side = 1;
    size_t players = 3;   // the host starts with this many in the room
    bool raw = false;     // answers every world with one that cannot be used
    int menus = 0;
};
NpMachine np;

// The menus' place: the lobby once, and the second time the way out.
void NpMenus()
{
    if (np.menus++ > 0) {
        MenuResult = 1;
        return;
    }
    Game.Side = np.side;
    Game.Difficulty = 1;
    std::string join;
    if (!np.host) {
        // Started alongside the creator: the test hands over its port when it is this
        // machine's turn to join.
        const int high = np.link->Order(180000), low = np.link->Order(180000);
        if (high < 0 || low < 0) {
            MenuResult = 1;
            return;
        }
        join = "127.0.0.1:" + std::to_string(high << 8 | low);
    }
    const int32_t result = LrLobby(*np.link, join, np.host, np.side, "15", np.players, np.raw ? "dora" : "");
    if (result != 1) {
        MenuResult = 1;
        return;
    }
    // As the menu's NETWORK row leaves it when the lobby started a game.
    MenuResult = 0;
    GameActive = 1;
    Game.NetworkOn = 1;
    Game.Players = Net_CountPlayers();
    Game.MissionFlag = 255;
    Net_State().timeoutBox = LrNoBox;
    Net_State().escapeHeld = LrHopeless;
}

// The mission's frames; past kNpFrames every machine asks to leave, and the mission
// ends on each through the leave handshake.
void NpMission(int32_t level)
{
    if (np.raw) {
        // Takes its side and the level at the start, then sends only what cannot be used.
        GameNet_ExchangeSetup();
        int sent = 0;
        test::NetRawPlayer(*LobbySession, lrGiveUpAt, [&](int n) { sent = n; });
        np.link->Tell({kNpRawOut, static_cast<uint8_t>(sent), 0, static_cast<uint8_t>(LobbySession->Players().size())});
        MissionEnd = 1;
        return;
    }
    missionplay::SetUp(level);
    np.link->Tell({kNpMission, static_cast<uint8_t>(Net_GetLocalSlot()), static_cast<uint8_t>(Net_CountPlayers()),
                   static_cast<uint8_t>(Net_IsServer()), static_cast<uint32_t>(level), NpHeld(false), NpHeld(true)});
    for (int f = 1; f <= kNpFrames + 40 && MissionEnd == 0; ++f) {
        LeaveRequest = f > kNpFrames ? 1 : 0;
        missionplay::Frame();
        np.link->Tell({kLrFrame, static_cast<uint8_t>(f), static_cast<uint8_t>(MissionEnd),
                       static_cast<uint8_t>(Net_CountPlayers()), test::NetMachineChecksum(), NpHeld(false),
                       NpHeld(true)});
        LrHoldIfOrdered(*np.link, f);
    }
    np.link->Tell({kNpEnded, static_cast<uint8_t>(MissionEnd)});
    LeaveRequest = 0;
    MissionEnd = 1;
}

void NpNoDebrief(int32_t) {}

int NpRun(test::ChildLink& link, bool host, uint32_t side, size_t players, bool raw)
{
    lrGiveUpAt = LrNow() + 180000;
    np = NpMachine{&link, host, side, players, raw};
    GameFlow.introRun = NpMenus;
    GameFlow.frontDebrief = NpNoDebrief;
    missionplay::Run(NpMission, gendata::StartAt::FrontEnd);
    LobbySession.reset();
    return np.menus == 2 ? 0 : 4;
}

class NetPlay : public ::testing::Test {
protected:
    // Made and its libraries packed once, before the machines are forked, so that none
    // of them does it again.
    static void SetUpTestSuite()
    {
        test::DataFolder folder;
        ASSERT_TRUE(test::WriteGeneratedSet(folder.Root(), gendata::StartAt::FrontEnd));
    }

    // The creator (human), two who join (alien, human) and, with `raw`, a fourth (alien)
    // that plays no mission of its own. Machine `hold` holds at kLrHoldAt.
    bool Meet(bool raw = false, size_t hold = SIZE_MAX)
    {
        // Every machine starts at once; the joiners are handed the creator's port one
        // after the other, so that machine m takes slot m.
        const size_t players = raw ? 4 : 3;
        for (size_t m = 0; m < players; ++m) {
            const uint32_t side = m % 2 == 1 ? 2 : 1;
            const bool bad = m == 3;
            set_.machines.push_back(test::Spawn(
                [m, side, players, bad](test::ChildLink& l) { return NpRun(l, m == 0, side, players, bad); }));
        }
        if (hold == 0)
            set_.machines[0]->Order(kLrHold);
        if (!set_.Await(0, kLrHosting, -1, 120000))
            return false;
        const uint32_t port = set_.Last(0, kLrHosting)->x;
        for (size_t m = 1; m < players; ++m) {
            set_.machines[m]->Order(static_cast<uint8_t>(port >> 8));
            set_.machines[m]->Order(static_cast<uint8_t>(port & 0xFF));
            if (hold == m)
                set_.machines[m]->Order(kLrHold);
            if (!set_.Await(m, kLrJoined, -1, 120000))
                return false;
        }
        for (size_t m = 0; m < 3; ++m)
            if (!set_.Await(m, kNpMission, -1, 120000))
                return false;
        return true;
    }

    // The machines' missions ended by the leave handshake and their programs by the
    // menus' way out.
    void ExpectEnded(std::initializer_list<size_t> machines)
    {
        for (size_t m : machines) {
            ASSERT_TRUE(set_.Await(m, kNpEnded, -1, 90000)) << m;
            EXPECT_EQ(set_.Last(m, kNpEnded)->a, 1) << m;
            EXPECT_EQ(set_.machines[m]->Wait(60000), 0) << m;
        }
    }

    // Kills one machine mid-mission; the others play on and end.
    void KillOne(const LrKillCase& c);

    // A player gone mid-mission had units and buildings on every machine at the start
    // and has none left on any machine that played on.
    void ExpectGoneHoldsNothing(size_t gone, std::initializer_list<size_t> machines)
    {
        for (size_t m : machines) {
            const test::Note* start = set_.Last(m, kNpMission);
            const test::Note* end = set_.Last(m, kLrFrame, kNpFrames);
            ASSERT_TRUE(start && end) << m;
            EXPECT_GT(NpHeldBy(start->y, gone), 0u) << m;
            EXPECT_GT(NpHeldBy(start->z, gone), 0u) << m;
            EXPECT_EQ(NpHeldBy(end->y, gone), 0u) << "units, machine " << m;
            EXPECT_EQ(NpHeldBy(end->z, gone), 0u) << "buildings, machine " << m;
        }
    }

    test::NetMachineSet set_;
};

TEST_F(NetPlay, ThreeMachinesPlayTheSameMission)
{
    ASSERT_TRUE(Meet());
    for (size_t m = 0; m < 3; ++m) {
        const test::Note* s = set_.Last(m, kNpMission);
        EXPECT_EQ(s->a, m) << m;
        EXPECT_EQ(s->b, 3) << m;
        EXPECT_EQ(s->c, m == 0 ? 1 : 0) << m;
    }
    for (size_t m = 0; m < 3; ++m)
        ASSERT_TRUE(set_.Await(m, kLrFrame, kNpFrames, 90000)) << m;
    for (int f = 1; f <= kNpFrames; ++f) {
        EXPECT_EQ(set_.Last(0, kLrFrame, f)->x, set_.Last(2, kLrFrame, f)->x) << f;
        EXPECT_EQ(set_.Last(1, kLrFrame, f)->c, 3) << f;
    }
    // Everyone leaves: the mission ends on every machine, and so does the program, by
    // the menus' way out.
    ExpectEnded({0, 1, 2});
}

// As in the lobby's own test of a killed machine, the new server may be a frame ahead
// of the last client (LrServerAhead).
void NetPlay::KillOne(const LrKillCase& c)
{
    ASSERT_TRUE(Meet(false, c.killed));
    ASSERT_TRUE(set_.Await(c.killed, kLrFrame, kLrHoldAt, 90000));
    set_.machines[c.killed]->Signal(SIGKILL);
    ASSERT_TRUE(set_.Await(c.last, kLrFrame, kNpFrames, 90000));
    ASSERT_TRUE(set_.Await(c.server, kLrFrame, kNpFrames + 1, 90000));
    const int killedAt = set_.Last(c.killed, kLrFrame)->a;
    ASSERT_LT(killedAt, kNpFrames - 2);
    const int ahead = LrServerAhead(set_, c, kNpFrames);
    ASSERT_NE(ahead, -1) << "the last machine's world is none of the server's";
    // The server claims the killed player's objects at the end of the frame in which
    // it finds the player gone, after the last client had the world: from the frame
    // after both know, the two hold the same world again.
    int from = killedAt + 2;
    while (from < kNpFrames && (set_.Last(c.server, kLrFrame, from - 1 + ahead)->c != 2 ||
                                set_.Last(c.last, kLrFrame, from - 1)->c != 2))
        ++from;
    ASSERT_LT(from, kNpFrames - 10);
    for (int f = from; f <= kNpFrames; ++f) {
        EXPECT_EQ(set_.Last(c.server, kLrFrame, f + ahead)->x, set_.Last(c.last, kLrFrame, f)->x) << f;
        EXPECT_EQ(set_.Last(c.server, kLrFrame, f + ahead)->c, 2) << f;
        EXPECT_EQ(set_.Last(c.last, kLrFrame, f)->c, 2) << f;
    }
    ExpectGoneHoldsNothing(c.killed, {c.server, c.last});
    ExpectEnded({c.server, c.last});
    EXPECT_EQ(set_.machines[c.killed]->Wait(5000), -1);   // killed, not ended
}

// A fourth player that answers every world with a malformed or a damaged one: each is
// refused and leaves the world as it was, the third drops it, its units and buildings
// leave play, and the game goes on to its end. The world is the same on the server and the last client served every frame
// but the one at whose end the server claims the dropped player's objects.
TEST_F(NetPlay, ARawPlayerChangesNothingEndsNothingAndIsDropped)
{
    ASSERT_TRUE(Meet(true));
    EXPECT_EQ(set_.Last(0, kNpMission)->b, 4);
    ASSERT_TRUE(set_.Await(3, kNpRawOut, -1, 90000));
    EXPECT_EQ(set_.Last(3, kNpRawOut)->a, kGameNetBadPacketLimit);
    EXPECT_EQ(set_.Last(3, kNpRawOut)->c, 1);
    for (size_t m = 0; m < 3; ++m)
        ASSERT_TRUE(set_.Await(m, kLrFrame, kNpFrames, 90000)) << m;
    int claimed = 0;
    for (int f = 1; f <= kNpFrames; ++f) {
        const test::Note* server = set_.Last(0, kLrFrame, f);
        const test::Note* client = set_.Last(2, kLrFrame, f);
        if (server->c != (f == 1 ? 4 : set_.Last(0, kLrFrame, f - 1)->c)) {
            ++claimed;
            continue;
        }
        EXPECT_EQ(server->x, client->x) << f;
        EXPECT_EQ(server->b, 0) << f;
    }
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(set_.Last(0, kLrFrame, kNpFrames)->c, 3);
    // Dropped as a killed player is: nothing of it stays in play.
    ExpectGoneHoldsNothing(3, {0, 1, 2});
    ExpectEnded({0, 1, 2});
    EXPECT_EQ(set_.machines[3]->Wait(60000), 0);
}

TEST_F(NetPlay, AClientKilledTheOthersPlayOnAndEnd) { KillOne({"AClient", 1, 0, 2}); }
TEST_F(NetPlay, TheServerKilledTheNextServesAndTheOthersPlayOnAndEnd) { KillOne({"TheServer", 0, 1, 2}); }

}  // namespace
