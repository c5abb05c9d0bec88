#pragma once
// Who a session takes in, apart from the sockets: the host's verdict on a join, a
// member's on a newcomer's hello, the joiner's check of the host's welcome and
// reading of its refusal, and the check of a room another machine's rules name.
//
// The host gives each member a token of its own for the newcomer and the newcomer all
// of them; a member takes the first connection that shows the newcomer's id with its
// token, and no later one for that id. So no member holds what admits anyone but the
// newcomer, and no one can pass for a player already in.

#include <cstdint>
#include <span>
#include <string>

#include "platform/net/frames.h"
#include "platform/net/session.h"

namespace platform::net {

// The room a join asks to come into, as its host sees it.
struct JoinRoom {
    bool hosting = false;   // this machine hosts the session
    bool locked = false;    // its game has started
    int players = 0;
    int maxPlayers = 0;
    std::span<const std::string> names;   // the players' short names
};

// Ok, or why the host refuses the newcomer: NotFound, Started, Full, NameTaken or BadName.
Result JoinVerdict(const JoinRoom& room, const std::string& shortName, const NamePolicy& names);

// What a member knows of the newcomer a hello names.
struct Expected {
    bool known = false;     // the host's word of it came
    bool linked = false;    // a connection shows it already
    uint64_t token = 0;     // what its hello is admitted by here; 0 once used
};

enum class HelloVerdict : uint8_t {
    Admit,
    Wait,      // the host's word of the newcomer may still be on its way
    Refuse,
};

HelloVerdict JudgeHello(const frames::PeerHello& hello, uint64_t instance, PlayerId local, const Expected& expected);

// The host's welcome is checked like any peer's word: the joiner's id and join order,
// every member's id and order once, at least the host and fewer players than the room
// takes.
bool WelcomeSound(const frames::Welcome& welcome);
// A room another machine's rules name: every player's id and order once, none 0, and no
// more players than the session takes.
bool RoomSound(std::span<const frames::Rules::Member> room, size_t maxPlayers);

// What the joiner makes of the host's refusal.
Result RefusalResult(uint8_t why);

}  // namespace platform::net
