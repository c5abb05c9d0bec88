#include "engine/network/pace.h"

#include <algorithm>
#include <limits>

namespace {

// Two passes of a wait further apart than this: the machine stood still itself.
constexpr uint32_t kStillTicks = kNetTimeoutTicks / 10;

NetPaceTick& Stamped(NetPaceRecord& pace, uint32_t tick)
{
    NetPaceTick& t = pace.ticks[tick % kNetPaceTicks];
    if (!t.used || t.tick != tick)
        t = NetPaceTick{tick, 0, 0, -1, 1};
    return t;
}

}  // namespace

void NetPace_Reset(NetPaceRecord& pace)
{
    pace.ticks.fill(NetPaceTick{});
}

void NetPace_Frame(NetPaceRecord& pace, uint32_t tick, uint32_t paceMicros)
{
    NetPaceTick& t = Stamped(pace, tick);
    if (t.frames < std::numeric_limits<uint16_t>::max())
        ++t.frames;
    t.pacedMicros = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{t.pacedMicros} + paceMicros, std::numeric_limits<uint32_t>::max()));
}

void NetPace_Waited(NetPaceRecord& pace, int32_t slot, uint32_t from, uint32_t to)
{
    const uint32_t ticks = std::min(to - from, kNetPaceTicks);
    for (uint32_t t = to - ticks + 1; t != to + 1; ++t)
        Stamped(pace, t).waitedOn = static_cast<int8_t>(slot);
}

bool NetPace_Pass(NetPaceRecord& pace, NetWaitPass& pass, int32_t slot, uint32_t now)
{
    const auto gap = static_cast<int32_t>(now - pass.previous);
    const bool charged = gap > 0 && gap <= static_cast<int32_t>(kStillTicks) && !pass.others;
    if (charged)
        NetPace_Waited(pace, slot, pass.previous, now);
    pass.previous = now;
    return charged;
}

bool NetPace_Holding(const NetPaceRecord& pace, int32_t slot, uint32_t now)
{
    uint32_t waited = 0, frames = 0, span = 0;
    uint64_t paced = 0;
    // The hold-up: the most ticks waited on the slot between two frames served.
    uint32_t holdUp = 0, run = 0;
    for (uint32_t age = kNetPaceTicks; age-- != 0;) {
        const NetPaceTick& t = pace.ticks[(now - age) % kNetPaceTicks];
        if (!t.used || t.tick != now - age)
            continue;
        span = std::max(span, age + 1);
        waited += t.waitedOn == slot ? 1 : 0;
        frames += t.frames;
        paced += t.pacedMicros;
        if (t.frames != 0)
            run = 0;
        else if (t.waitedOn == slot)
            holdUp = std::max(holdUp, ++run);
    }
    if (frames == 0 || 2 * waited <= kNetPaceTicks)
        return false;
    // One hold-up shorter than a silence limit is left out: the rest of the window
    // judges the player, so that one stop early in a mission, when the window is short,
    // does not count as the mission's pace.
    if (holdUp < kNetTimeoutTicks) {
        waited -= holdUp;
        span -= holdUp;
    }
    return 2 * waited > span && 2 * paced < uint64_t{span} * kNetTickMicros;
}
