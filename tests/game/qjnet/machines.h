#pragma once
// Machines of a network game, each a process of its own, for tests: the small world
// every machine plays, its checksum, and the test's view of the machines' notes.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/network/network.h"

#include "game/object/object.h"
#include "game/qjnet/world.h"
#include "tests/support/processes.h"
#include "tests/support/waitfor.h"

namespace test {

// Rows 0..2 of players 0..2 of a type that has no procedure: each machine's update
// counts only its own rows' Timer.
inline void NetMachineWorld()
{
    ObjectTable.fill(Object{});
    KeyMap.fill(-1);
    KeyKind.fill(KEY_FREE);
    for (int32_t r = 0; r < 3; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        o.Key = 20 + r;
        o.Type = 900;
        o.Status = OBJ_INUSE;
        o.PlayerNo = static_cast<uint8_t>(r);
        o.X = (300 + 10 * r) << 16;
        KeyMap[static_cast<size_t>(o.Key)] = r;
        KeyKind[static_cast<size_t>(o.Key)] = KEY_OBJECT;
    }
    ObjectCount = 3;
    FxCount = ProjectileCount = BuildingCount = FootprintCount = 0;
}

// The world as the exchange carries it, hashed.
inline uint32_t NetMachineChecksum()
{
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    const int32_t n = GameNet_BuildWorld(packet, kBlockLeaving, 0);
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < n; ++i)
        h = (h ^ packet[static_cast<size_t>(i)]) * 16777619u;
    return h;
}

// A reply the server must refuse: malformed (a block size past the end) or damaged
// (packed bytes that do not unpack), the two in turn.
inline std::vector<uint8_t> NetBadWorld(int n)
{
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    const int32_t length = GameNet_BuildWorld(packet, kBlockOwnLeave, 1);
    packet.resize(static_cast<size_t>(length));
    if (n % 2 == 0) {
        packet[4] = 0xFF;   // the first block's packed size, far past the packet
        packet[7] = 0x7F;
    } else {
        // The first block's end marker becomes a run longer than the stated length.
        const size_t end = kWorldBlockHeader + (packet[4] | (packet[5] << 8) | (packet[6] << 16));
        packet[end - 4] = 0xFF;
        packet[end - 3] = 0xFF;
    }
    return packet;
}

// A well-formed world that the client's frame could not have made: the n-th takes the
// first unit of another player over for `self`, or takes it out of the table.
inline std::vector<uint8_t> NetGrabbingWorld(int n, std::span<const uint8_t> got, int32_t self)
{
    GameNet_ReadWorld(got, kBlockLeaving, nullptr, nullptr);
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.PlayerNo == self)
            continue;
        if (n % 2 == 0) {
            o.PlayerNo = static_cast<uint8_t>(self);
        } else {
            KeyMap[static_cast<size_t>(o.Key)] = -1;
            KeyKind[static_cast<size_t>(o.Key)] = KEY_FREE;
            for (int32_t m = r + 1; m < ObjectCount; ++m) {
                ObjectTable[static_cast<size_t>(m - 1)] = ObjectTable[static_cast<size_t>(m)];
                KeyMap[static_cast<size_t>(ObjectTable[static_cast<size_t>(m - 1)].Key)] = m - 1;
            }
            --ObjectCount;
        }
        break;
    }
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    packet.resize(static_cast<size_t>(GameNet_BuildWorld(packet, kBlockOwnLeave, 0)));
    return packet;
}

// A well-formed world that the client's frame could not have made: a copy of the first
// unit of another player, that player's still, under a key no row has.
inline std::vector<uint8_t> NetAddingWorld(std::span<const uint8_t> got, int32_t self)
{
    GameNet_ReadWorld(got, kBlockLeaving, nullptr, nullptr);
    int32_t key = 1;
    while (key < kObjectKeys && KeyKind[static_cast<size_t>(key)] != KEY_FREE)
        ++key;
    for (int32_t r = 0; r < ObjectCount && key < kObjectKeys && ObjectCount < kObjectRows; ++r) {
        if (ObjectTable[static_cast<size_t>(r)].PlayerNo == self)
            continue;
        ObjectTable[static_cast<size_t>(ObjectCount)] = ObjectTable[static_cast<size_t>(r)];
        ObjectTable[static_cast<size_t>(ObjectCount)].Key = key;
        KeyMap[static_cast<size_t>(key)] = ObjectCount++;
        KeyKind[static_cast<size_t>(key)] = KEY_OBJECT;
        break;
    }
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    packet.resize(static_cast<size_t>(GameNet_BuildWorld(packet, kBlockOwnLeave, 0)));
    return packet;
}

// The reply of a raw player to the n-th world it was sent.
using NetReply = std::function<std::vector<uint8_t>(int n, std::span<const uint8_t> world)>;

// A raw player of a started game: takes each world from the server and answers with a
// bad one, or what `reply` makes of it (`each` is told how many it has sent), until it
// is no longer in the session or the clock passes `giveUpAt` (steady-clock milliseconds).
inline void NetRawPlayer(platform::net::Session& session, int64_t giveUpAt, const std::function<void(int)>& each,
                         const NetReply& reply = {})
{
    using namespace std::chrono;
    auto now = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
    std::vector<uint8_t> in(kGameNetPacketBuffer);
    for (int n = 0; now() < giveUpAt; ++n) {
        int32_t size = 0, from = Net_GetServerSlot(), type = 0;
        if (Net_ReceiveBlock(in.data(), static_cast<int32_t>(in.size()), &size, &from, &type, kWorldMessage) != 0)
            break;
        const std::vector<uint8_t> bad =
            reply ? reply(n, std::span<const uint8_t>(in.data(), static_cast<size_t>(size))) : NetBadWorld(n);
        if (Net_SendBlock(bad.data(), from, static_cast<int32_t>(bad.size()), kWorldMessage) == 0)
            break;
        each(n + 1);
    }
    // Dropped: the session says so within the silence limit at most.
    while (now() < giveUpAt && session.Players().size() > 1)
        std::this_thread::sleep_for(milliseconds(5));
}

// The machines started so far; each is told to end ('Q') and waited for when the set goes.
class NetMachineSet {
public:
    NetMachineSet() = default;
    NetMachineSet(const NetMachineSet&) = delete;
    NetMachineSet& operator=(const NetMachineSet&) = delete;
    ~NetMachineSet()
    {
        for (auto& m : machines)
            if (m)
                m->Order('Q');
        for (auto& m : machines)
            if (m)
                m->Wait(5000);
    }

    // The machine's last note of the kind (and, for frame >= 0, with that frame in a).
    const Note* Last(size_t who, uint8_t kind, int frame = -1) const
    {
        const auto& notes = machines[who]->notes;
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->kind == kind && (frame < 0 || it->a == frame))
                return &*it;
        return nullptr;
    }

    bool Await(size_t who, uint8_t kind, int frame = -1, int millis = 30000)
    {
        return Gather(All(), [&] { return Last(who, kind, frame) != nullptr; }, millis);
    }

    // The same for as long as the machines go on: false when none of them has told
    // anything for `millis`, as when the game has stopped, and false once `limit` has
    // passed, as when the game goes on for ever without the note. A busy machine that
    // plays it slowly makes it take longer, never fail.
    bool AwaitGoing(size_t who, uint8_t kind, int frame = -1, int millis = 30000,
                    std::chrono::milliseconds limit = test::kGoingLimit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const size_t before = Told();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            Gather(All(), [&] { return Last(who, kind, frame) != nullptr || Told() != before; },
                   static_cast<int>(std::clamp<int64_t>(left.count(), 0, millis)));
            if (Last(who, kind, frame))
                return true;
            if (Told() == before || std::chrono::steady_clock::now() >= until)
                return false;
        }
    }

    std::vector<std::unique_ptr<Child>> machines;

private:
    std::vector<Child*> All() const
    {
        std::vector<Child*> all;
        for (const auto& m : machines)
            all.push_back(m.get());
        return all;
    }

    size_t Told() const
    {
        size_t n = 0;
        for (const auto& m : machines)
            n += m->notes.size();
        return n;
    }
};

}  // namespace test
