#pragma once
// Machines of a network game, each a process of its own, for tests: the small world
// every machine plays, its checksum, and the test's view of the machines' notes.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/object/object.h"
#include "game/qjnet/world.h"
#include "tests/support/processes.h"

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
        std::vector<Child*> all;
        for (auto& m : machines)
            all.push_back(m.get());
        return Gather(all, [&] { return Last(who, kind, frame) != nullptr; }, millis);
    }

    std::vector<std::unique_ptr<Child>> machines;
};

}  // namespace test
