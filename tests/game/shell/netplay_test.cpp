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

#include <memory>
#include <string>

#include "game/gamebeg/flow.h"
#include "game/gamebeg/game.h"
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
    kNpMission = 20,   // a: local slot, b: players, c: server flag, x: level
    kNpEnded,          // a: MissionEnd
};

constexpr int kNpFrames = 30;

struct NpMachine {
    test::ChildLink* link = nullptr;
    std::string join;
    bool host = false;
    uint32_t side = 1;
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
    const int32_t result = LrLobby(*np.link, np.join, np.host, np.side, "15");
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
    missionplay::SetUp(level);
    np.link->Tell({kNpMission, static_cast<uint8_t>(Net_GetLocalSlot()), static_cast<uint8_t>(Net_CountPlayers()),
                   static_cast<uint8_t>(Net_IsServer()), static_cast<uint32_t>(level)});
    for (int f = 1; f <= kNpFrames + 40 && MissionEnd == 0; ++f) {
        LeaveRequest = f > kNpFrames ? 1 : 0;
        missionplay::Frame();
        np.link->Tell({kLrFrame, static_cast<uint8_t>(f), static_cast<uint8_t>(MissionEnd),
                       static_cast<uint8_t>(Net_CountPlayers()), test::NetMachineChecksum()});
    }
    np.link->Tell({kNpEnded, static_cast<uint8_t>(MissionEnd)});
    LeaveRequest = 0;
    MissionEnd = 1;
}

void NpNoDebrief(int32_t) {}

int NpRun(test::ChildLink& link, const std::string& join, bool host, uint32_t side)
{
    lrGiveUpAt = LrNow() + 90000;
    np = NpMachine{&link, join, host, side};
    GameFlow.introRun = NpMenus;
    GameFlow.frontDebrief = NpNoDebrief;
    missionplay::Run(NpMission, gendata::StartAt::FrontEnd);
    LobbySession.reset();
    return np.menus == 2 ? 0 : 4;
}

class NetPlay : public ::testing::Test {
protected:
    bool Meet()
    {
        set_.machines.push_back(test::Spawn([](test::ChildLink& l) { return NpRun(l, "", true, 1); }));
        if (!set_.Await(0, kLrHosting, -1, 60000))
            return false;
        const std::string address = "127.0.0.1:" + std::to_string(set_.Last(0, kLrHosting)->x);
        for (uint32_t side : {2u, 1u}) {
            set_.machines.push_back(
                test::Spawn([address, side](test::ChildLink& l) { return NpRun(l, address, false, side); }));
            if (!set_.Await(set_.machines.size() - 1, kLrJoined, -1, 60000))
                return false;
        }
        for (size_t m = 0; m < 3; ++m)
            if (!set_.Await(m, kNpMission, -1, 90000))
                return false;
        return true;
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
    for (size_t m = 0; m < 3; ++m) {
        ASSERT_TRUE(set_.Await(m, kNpEnded, -1, 90000)) << m;
        EXPECT_EQ(set_.Last(m, kNpEnded)->a, 1) << m;
        EXPECT_EQ(set_.machines[m]->Wait(60000), 0) << m;
    }
}

}  // namespace
