#pragma once
// A machine of a network game run by scripted keys through the lobby, for tests that
// start several in processes of their own: the keys each step types, and the notes the
// machine sends the test as it goes.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "game/gamebeg/calls.h"
#include "game/lobby/lobby.h"
#include "platform/net/session.h"
#include "tests/game/qjnet/machines.h"
#include "tests/support/processes.h"

namespace lobbyscript {

enum LrNote : uint8_t {
    kLrHosting = 1,   // x: port
    kLrJoined,
    kLrPlayers,       // a: players in the room
    kLrStarted,       // a: local slot, b: players, c: server flag, x, y: ids of slots 0, 1
    kLrFrame,         // a: frame, b: MissionEnd, c: players present, x: world checksum
    kLrDone,          // a: Lobby_Run's result
};

inline int64_t LrNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

inline int64_t lrGiveUpAt = 0;
inline int32_t LrHopeless() { return LrNow() > lrGiveUpAt ? 1 : 0; }
inline void LrNoBox(const char* const*) {}

// What the machine types, step by step: a step's keys go in once every key before them
// has been taken and a frame has been shown since, so that no screen's flush eats them.
struct LrScript {
    test::ChildLink* link = nullptr;
    bool host = false;
    size_t players = 3;                // the host starts once the room holds them
    std::vector<std::string> steps;    // "\n" stands for Return
    size_t next = 0;
    int64_t presents = 0;
    int64_t typedAt = 0;
    size_t roomTold = 0;
    bool sessionTold = false;
    bool leave = false;                // a client that leaves the room with Esc once in it
};
inline LrScript lr;

inline void LrType(const std::string& keys)
{
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (char c : keys) {
        uint8_t scan = 0;
        if (c >= 'a' && c <= 'z')
            scan = kLetters[c - 'a'];
        else if (c >= '1' && c <= '9')
            scan = static_cast<uint8_t>(0x02 + (c - '1'));
        else if (c == '0')
            scan = 0x0B;
        else if (c == '\n')
            scan = KEY_RETURN;
        else if (c == '\x1b')
            scan = KEY_ESC;
        Keys_ScanCodeIn(scan);
        Keys_ScanCodeIn(static_cast<uint8_t>(scan | 0x80));
    }
}

inline void LrOnPresent(int32_t)
{
    ++lr.presents;
    if (LobbySession && !lr.sessionTold) {
        lr.sessionTold = true;
        const std::string address = LobbySession->Info().address;
        lr.link->Tell({lr.host ? kLrHosting : kLrJoined, 0, 0, 0,
                       static_cast<uint32_t>(std::stoi(address.substr(address.rfind(':') + 1)))});
    }
    const size_t inRoom = LobbySession ? LobbySession->Players().size() : 0;
    if (inRoom != lr.roomTold) {
        lr.roomTold = inRoom;
        lr.link->Tell({kLrPlayers, static_cast<uint8_t>(inRoom)});
    }
    if (KeyBuffer.count.load() != 0 || lr.presents < lr.typedAt + 2)
        return;
    if (lr.next < lr.steps.size()) {
        LrType(lr.steps[lr.next++]);
        lr.typedAt = lr.presents;
    } else if (lr.leave && inRoom >= 2) {
        LrType("\x1b");
        lr.leave = false;
    } else if (lr.host && inRoom == lr.players) {
        LrType("g");
        lr.typedAt = lr.presents;
    }
}

// Runs the lobby by the script: the host (join empty) names itself and creates a game
// of the level given; the others join the first game found at `join` (and, with `leave`,
// leave its room with Esc). Lobby_Run's result. The host starts once the room holds
// `players`.
inline int32_t LrLobby(test::ChildLink& link, const std::string& join, bool host, uint32_t side,
                       const std::string& level, size_t players = 3, const std::string& name = "", bool leave = false)
{
    lr = LrScript{};
    lr.link = &link;
    lr.host = host;
    lr.players = players;
    lr.leave = leave;
    // Name; the addresses as given; then N, the game's name and its level, or the first
    // game found.
    const std::string own = !name.empty() ? name : host ? "anna" : side == 2 ? "bart" : "cleo";
    lr.steps = host ? std::vector<std::string>{own + "\n", "\n", "n", "duel\n", level + "\n"}
                    : std::vector<std::string>{own + "\n", "\n", "1"};
    LobbyAddresses = {};
    LobbyAddresses.listen = "127.0.0.1:0";
    if (!join.empty())
        LobbyAddresses.ask = {join};
    PortalDisplayHook = LrOnPresent;
    Game_ProvideCalls();
    const int32_t result = Lobby_Run();
    PortalDisplayHook = nullptr;
    // The start may come before the room was ever shown.
    if (result == 1 && !lr.sessionTold)
        link.Tell({host ? kLrHosting : kLrJoined});
    link.Tell({kLrDone, static_cast<uint8_t>(result)});
    return result;
}

// A machine ordered to hold stops after telling this frame until it is killed, so that
// it dies mid-game however busy the machine running the test is.
constexpr int kLrHoldAt = 3;
constexpr uint8_t kLrHold = 'H';

// After telling `frame`: holds there if the test ordered it (generous: it is killed).
inline void LrHoldIfOrdered(test::ChildLink& link, int frame)
{
    if (frame == kLrHoldAt && link.Order(0) == kLrHold)
        link.Order(180000);
}

// A machine killed while the others play.
struct LrKillCase {
    const char* name;
    size_t killed;
    size_t server;   // serves when the killed one is gone
    size_t last;     // the last machine served
};

// The world travels from the server to each client in turn and back, and carries no
// frame number. A server killed after it served one client of a frame but before the
// next leaves the first a frame ahead of the second: the machines go on with the same
// world, but the new server's frame k+1 is then the last client's frame k. Whichever
// it is, it stays so to the end. How many frames the server is ahead (0 or 1) by the
// last client's world at `frame`, -1 when that world is none of the server's.
inline int LrServerAhead(const test::NetMachineSet& set, const LrKillCase& c, int frame)
{
    const test::Note* last = set.Last(c.last, kLrFrame, frame);
    for (int d : {0, 1})
        if (const test::Note* server = set.Last(c.server, kLrFrame, frame + d); server && last && server->x == last->x)
            return d;
    return -1;
}

}  // namespace lobbyscript
