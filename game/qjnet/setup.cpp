#include <array>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/network/network.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingrecord.h"
#include "game/shared/game.h"
#include "game/object/damage.h"
#include "game/qjnet/framesync.h"
#include "game/qjnet/qjnet.h"
#include "game/terain/grids.h"

namespace {

constexpr const char* kSetupModule = "..\\qjnet\\qjnet";
constexpr size_t kSetupWord = 4;
constexpr size_t kSideTableBytes = kGamePlayerSlots * 4;   // 64
constexpr int32_t kLastLevel = 30;

bool SetupSlotPresent(int32_t slot) { return NetPlayers[static_cast<size_t>(slot)].present != 0; }

// A level that is none of the game's names no level's files.
bool LevelValue(int32_t level) { return level >= 1 && level <= kLastLevel; }

void SendWord(int32_t slot, int32_t value)
{
    std::array<uint8_t, kSetupWord> word{};
    Bytes_PutLe<int32_t>(word.data(), value);
    Net_SendBlock(word.data(), slot, static_cast<int32_t>(word.size()), kSetupMessage);
}

// A set-up message of exactly `want` bytes from the slot into `into`; false when none
// came or it had another size.
bool ReceiveExactly(int32_t slot, std::span<uint8_t> into)
{
    int32_t size = 0, from = slot, type = 0;
    if (Net_ReceiveBlock(into.data(), static_cast<int32_t>(into.size()), &size, &from, &type, kSetupMessage) != 0)
        return false;
    if (static_cast<size_t>(size) == into.size())
        return true;
    Error_Handler("Malformed set-up message ignored", 0, ERROR_PLACE(kSetupModule));
    return false;
}

// The word from the slot when it came whole and `valid` takes it; else `fallback`.
template <typename Check>
int32_t ReceiveWord(int32_t slot, int32_t fallback, Check valid)
{
    std::array<uint8_t, kSetupWord> word{};
    if (!ReceiveExactly(slot, word))
        return fallback;
    const int32_t value = Bytes_GetLe<int32_t>(word.data());
    if (valid(value))
        return value;
    Error_Handler("Malformed set-up message ignored", 0, ERROR_PLACE(kSetupModule));
    return fallback;
}

void ServerSetup(int32_t local)
{
    const auto side = static_cast<int32_t>(Game.Side);
    for (int32_t s = 0; s < kNetSlots; ++s) {
        if (!SetupSlotPresent(s))
            continue;
        int32_t& entry = Game.PlayerSide[static_cast<size_t>(s)];
        if (s == local) {
            entry = side;
            continue;
        }
        SendWord(s, 0);
        entry = ReceiveWord(s, entry, [](int32_t) { return true; });
    }
    std::array<uint8_t, kSideTableBytes> table{};
    for (size_t i = 0; i < Game.PlayerSide.size(); ++i)
        Bytes_PutLe<int32_t>(table.data() + 4 * i, Game.PlayerSide[i]);
    std::array<uint8_t, kSetupWord> reply{};
    for (int32_t s = 0; s < kNetSlots; ++s) {
        if (s == local || !SetupSlotPresent(s))
            continue;
        Net_SendBlock(table.data(), s, static_cast<int32_t>(table.size()), kSetupMessage);
        ReceiveExactly(s, reply);
    }
    for (int32_t s = 0; s < kNetSlots; ++s) {
        if (s == local || !SetupSlotPresent(s))
            continue;
        SendWord(s, Game.Level);
        ReceiveExactly(s, reply);
    }
}

void ClientSetup()
{
    const int32_t server = Net_GetServerSlot();
    std::array<uint8_t, kSetupWord> word{};
    ReceiveExactly(server, word);   // the request; its contents say nothing
    SendWord(server, static_cast<int32_t>(Game.Side));

    std::array<uint8_t, kSideTableBytes> table{};
    if (ReceiveExactly(server, table))
        for (size_t i = 0; i < Game.PlayerSide.size(); ++i)
            Game.PlayerSide[i] = Bytes_GetLe<int32_t>(table.data() + 4 * i);
    SendWord(server, 0);

    Game.Level = ReceiveWord(server, Game.Level, LevelValue);
    SendWord(server, Game.Level);
}

int32_t ExchangeSetup()
{
    FootprintCount = 0;
    if (Game.NetworkOn == 0 || Net_CountPlayers() <= 1)
        return 0;
    GameNet_ResetNodes();
    Net_ResetSequences();
    if (Net_IsServer())
        ServerSetup(Net_GetLocalSlot());
    else
        ClientSetup();
    return 0;
}

void ClaimAbsentPlayers()
{
    if (Game.NetworkOn == 0 || !Net_IsServer())
        return;
    const int32_t server = Net_GetServerSlot();
    for (int32_t s = 0; s < kNetSlots; ++s) {
        if (SetupSlotPresent(s))
            continue;
        Object_DestroyPlayer(s);
        Object_ChangePlayer(s, server);
    }
    // Their buildings leave play too: nobody runs them, and one left standing would keep
    // its ground taken and its owner counted for the rest of the mission. Each counts as
    // its owner's loss, its footprint's release goes to the others in the log, and its
    // row goes to the server, whose compaction drops it.
    for (int32_t row = 0; row < BuildingCount; ++row) {
        Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.PNO >= kNetSlots || SetupSlotPresent(b.PNO))
            continue;
        if (b.X != kBuildingRemoved)
            Building_Remove(row);
        b.PNO = static_cast<uint8_t>(server);
    }
}

}  // namespace

void GameNet_ProvideSetupCalls()
{
    FrameStep.exchangeSetup = &ExchangeSetup;
    FrameStep.claimAbsentPlayers = &ClaimAbsentPlayers;
}
