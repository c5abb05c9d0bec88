// World packets and leave tables as a peer may send them: the readers take or refuse
// them whole and never read or write outside the packet or the tables; a taken packet
// leaves every count within its table and every key naming a row its kind can have.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/qjnet/world.h"
#include "tests/support/fuzzseeds.h"

namespace {

void WfTables(int32_t rows)
{
    ObjectTable.fill(Object{});
    BuildingTable.fill(Building{});
    KeyMap.fill(-1);
    KeyKind.fill(KEY_FREE);
    for (int32_t r = 0; r < rows; ++r) {
        ObjectTable[static_cast<size_t>(r)].Key = r;
        ObjectTable[static_cast<size_t>(r)].PlayerNo = static_cast<uint8_t>(r % 8);
        KeyMap[static_cast<size_t>(r)] = r;
        KeyKind[static_cast<size_t>(r)] = KEY_OBJECT;
    }
    ObjectCount = rows;
    BuildingTable[0].Key = 500;
    BuildingTable[0].Type = 4;
    BuildingCount = 1;
    KeyMap[500] = 0;
    KeyKind[500] = KEY_BUILDING;
    FxTable[0].NUMBER = 3;
    FxCount = 1;
    ProjectileCount = 2;
    FootprintLog[0] = {1, 2, 4, 3, 3, 0, 1};
    FootprintCount = 1;
}

// Mode byte: bit 0 reads a leave table, else a world packet.
fuzz::Seeds Seeds()
{
    fuzz::Seeds seeds;
    for (int32_t rows : {0, 3, 40}) {
        WfTables(rows);
        std::vector<uint8_t> packet(kGameNetPacketBuffer);
        packet.resize(static_cast<size_t>(GameNet_BuildWorld(packet, kBlockLeaving, 1)));
        seeds.push_back(fuzz::Prefixed(0, packet));
    }
    seeds.push_back(fuzz::Prefixed(1, {0, 1, 0, 0, 0, 0, 0, 0, 255}));
    seeds.push_back(fuzz::Prefixed(1, {1, 1, 0, 0, 0, 0, 0, 0, 2}));
    return seeds;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const uint8_t> in(data + 1, size - 1);
    if (data[0] & 1) {
        QuitTableRecord table;
        if (QuitTable_Read(in, table)) {
            for (uint8_t f : table.leaving)
                Check(f <= 1);
            Check(table.newServer < kNetSlots || table.newServer == kNoNewServer);
        }
        return 0;
    }
    WfTables(3);
    uint8_t flag = 0;
    int32_t wrong = 0;
    const WorldRead r = GameNet_ReadWorld(in, kBlockLeaving, &flag, &wrong);
    if (r != WorldRead::Ok) {
        Check(ObjectCount == 3 && BuildingCount == 1 && FxCount == 1 && ProjectileCount == 2 && FootprintCount == 1);
        return 0;
    }
    Check(ObjectCount >= 0 && ObjectCount <= kObjectRows && FxCount >= 0 && FxCount <= kFxRows &&
          ProjectileCount >= 0 && ProjectileCount <= kProjectileRows && BuildingCount >= 0 &&
          BuildingCount <= kBuildingTableSize && FootprintCount >= 0 && FootprintCount <= kFootprintLogSize);
    for (int32_t k = 0; k < kObjectKeys; ++k) {
        const int32_t kind = KeyKind[static_cast<size_t>(k)];
        const int32_t row = KeyMap[static_cast<size_t>(k)];
        Check(kind >= KEY_FREE && kind <= KEY_BUILDING && row >= -1 &&
              row < (kind == KEY_OBJECT ? kObjectRows : kBuildingTableSize));
    }
    return 0;
}
