#pragma once
// The server's time over the last two silence limits, tick by tick: which player's
// exchange it was waiting on in each tick, and the frames it served. A player that holds
// the mission under half its pace is told apart from one that is only slow, and from
// the server's own standing still.

#include <array>
#include <cstdint>

// Ticks of silence before the time-out box.
constexpr uint32_t kNetTimeoutTicks = 188;
constexpr uint32_t kNetTickMicros = 55'000;
// What a player's waits are judged over: a player held up longer than a silence limit
// in it has held the mission under half its pace; one held up less, once, has not.
constexpr uint32_t kNetPaceTicks = 2 * kNetTimeoutTicks;

struct NetPaceTick {
    uint32_t tick = 0;
    uint32_t pacedMicros = 0;   // what the frames served in it take at the mission's pace
    uint16_t frames = 0;
    int8_t waitedOn = -1;       // the slot waited on, -1 none
    uint8_t used = 0;
};

struct NetPaceRecord {
    std::array<NetPaceTick, kNetPaceTicks> ticks{};
};

// One pass of a block wait: when it began, and whether its poll took another player's
// words, so that the time then went on those, not on the player waited on.
struct NetWaitPass {
    uint32_t previous = 0;
    bool others = false;
};

void NetPace_Reset(NetPaceRecord& pace);
// A frame served at `tick`, whose pace is `paceMicros` a frame.
void NetPace_Frame(NetPaceRecord& pace, uint32_t tick, uint32_t paceMicros);
// The ticks after `from` up to `to` went on waiting for the slot's exchange.
void NetPace_Waited(NetPaceRecord& pace, int32_t slot, uint32_t from, uint32_t to);
// A pass of a wait on the slot begins at `now`: the time since the pass before is
// charged to the slot, unless that pass took another player's words, or this machine
// stood still itself (more than a tenth of the time-out between two passes). True when
// something was charged.
bool NetPace_Pass(NetPaceRecord& pace, NetWaitPass& pass, int32_t slot, uint32_t now);
// True when over the window up to `now` the server waited on the slot longer than a
// silence limit, and over the rest of it, the player's longest hold-up (the most ticks
// waited on it between two frames served) left out when under a limit, waited on it
// more than half the time and served fewer frames than half that time would take at
// their pace: the mission ran under half its pace because of that player, not because
// of one stop. A window without a frame served judges nobody; a mission younger than
// the window is judged over its own time.
bool NetPace_Holding(const NetPaceRecord& pace, int32_t slot, uint32_t now);
