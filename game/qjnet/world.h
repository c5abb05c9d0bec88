#pragma once
// The world packet of a network game: the game tables in eight run-length packed
// blocks, built in and read from one packet buffer, and the leave table that the
// server sends after the world exchanges.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/network/network.h"
#include "game/building/building.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/terain/grids.h"
#include "game/weapon/projectile.h"

// Message types.
constexpr int32_t kWorldMessage = 1009;
constexpr int32_t kQuitTableMessage = 306;
constexpr int32_t kQuitAckMessage = 308;
constexpr int32_t kSetupMessage = 1012;

// Block types, in packet order; the last block is kBlockLeaving from the server and
// kBlockOwnLeave from a client.
enum WorldBlockType : int32_t {
    kBlockObjects = 1009,
    kBlockEffects = 1011,
    kBlockProjectiles = 1010,
    kBlockBuildings = 1004,
    kBlockKeyMap = 1005,
    kBlockKeyKind = 1006,
    kBlockFootprints = 1012,
    kBlockLeaving = 1,
    kBlockOwnLeave = 307,
};
constexpr int32_t kWorldBlocks = 8;
constexpr size_t kWorldBlockHeader = 12;
constexpr size_t kKeyTableBytes = kObjectKeys * 4;

// Largest unpacked size of each block of a packet.
constexpr size_t kWorldTableBytes[kWorldBlocks] = {
    size_t{kObjectRows} * kObjectWireSize,
    size_t{kFxRows} * kFxWireSize,
    size_t{kProjectileRows} * kProjectileWireSize,
    size_t{kBuildingTableSize} * kBuildingWireSize,
    kKeyTableBytes,
    kKeyTableBytes,
    size_t{kFootprintLogSize} * kFootprintEventWireSize,
    1,
};
constexpr size_t GameNet_WorstPacket()
{
    size_t total = 0;
    for (size_t bytes : kWorldTableBytes)
        total += kWorldBlockHeader + Net_PackedBound(bytes);
    return total;
}
// The packet buffer holds full tables even when nothing in them packs, so a packet
// can always be built (about 280 KB, allocated once).
constexpr size_t kGameNetPacketBuffer = GameNet_WorstPacket();

// A packet being built: blocks are appended at `at`.
struct GameNetPacketOut {
    std::span<uint8_t> buffer;
    size_t at = 0;
};
// A packet being read: blocks are taken from `at`.
struct GameNetPacketIn {
    std::span<const uint8_t> buffer;
    size_t at = 0;
};

// Appends a block of the data packed; an empty block is a header of size 0 and flag
// 0. False, with nothing appended, when the block does not fit.
bool GameNet_PushBlock(GameNetPacketOut& packet, std::span<const uint8_t> data, int32_t type);

enum class BlockRead {
    Ok,
    WrongType,   // a block of another type: skipped, nothing taken
    Malformed,   // a header past the end, a bad size or flag, or more data than dest holds
    Damaged,     // packed bytes that do not unpack
};
// Takes the next block into dest; size gets the unpacked length (0 for an empty
// block or anything but Ok). Only Ok and WrongType move the cursor on.
BlockRead GameNet_PopBlock(GameNetPacketIn& packet, std::span<uint8_t> dest, int32_t* size, int32_t type);

// Builds the world packet of the current tables into buffer with `last` (type) and
// its one-byte flag at the end; its length, or -1 when the buffer is too small.
int32_t GameNet_BuildWorld(std::span<uint8_t> buffer, int32_t lastType, uint8_t lastFlag);

enum class WorldRead {
    Ok,          // tables replaced (blocks of a wrong type leave their table as it was)
    Malformed,   // nothing changed: sizes, counts, keys or rows a table cannot hold
    Damaged,     // nothing changed: a block whose packed bytes do not unpack
    NotItsOwn,   // nothing changed: another player's unit or building gone or changed hands
};
// Reads a world packet into the tables, all or nothing: every block is checked
// before any table changes. lastFlag gets the last block's flag (0 unless Ok).
// wrongTypes counts blocks of an unexpected type. With a sender (a client's slot, on
// the server) the packet must bring back every unit and building of the other
// players that the tables hold, in their order, each of the same kind and owner: a
// client's frame runs only its own rows, which may hit and kill the others' but
// never take them out of the table or over (its compaction drops its own alone).
WorldRead GameNet_ReadWorld(std::span<const uint8_t> packet, int32_t lastType, uint8_t* lastFlag,
                            int32_t* wrongTypes, int32_t sender = -1);

// The leave table: the leave flag of each slot and the new server's slot (255 none).
constexpr size_t kQuitTableSize = kNetSlots + 1;
constexpr uint8_t kNoNewServer = 255;
struct QuitTableRecord {
    std::array<uint8_t, kNetSlots> leaving{};
    uint8_t newServer = kNoNewServer;
};
void QuitTable_Write(const QuitTableRecord& table, std::span<uint8_t, kQuitTableSize> out);
// False when the bytes are no leave table (a flag other than 0 or 1, a new server
// that is no slot); the table is then unchanged.
bool QuitTable_Read(std::span<const uint8_t> in, QuitTableRecord& table);
