/*
 * Turns the world's tables into one packet of typed, packed blocks and takes such a packet back
 * into the tables. Both directions go through a shared staging area: building serialises each
 * table there before packing it, and reading unpacks there first. A packet read is checked for
 * shape, for values other code uses as indexes and, when a sender is given, for changes to other
 * players' rows. The live tables change after the last of these checks, so a refused packet leaves
 * them as they were. The short quit table has its own writer and checked reader.
 */
#include "game/qjnet/world.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/maths/fields.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "game/shared/game.h"
#include "game/shared/netplayers.h"

namespace {

// A block's place in this list is also its index in the staging area: 0 objects, 3 buildings, 4
// and 5 the key tables, 6 footprints, with the closing flag at 7. The functions below use these
// numbers directly, so a change of order must be made there too.
constexpr int32_t kWorldOrder[kWorldBlocks - 1] = {kBlockObjects, kBlockEffects, kBlockProjectiles, kBlockBuildings,
                                                   kBlockKeyMap,  kBlockKeyKind, kBlockFootprints};

// The unpacked blocks of a packet between reading and taking them into the tables;
// one per table, allocated once.
struct WorldStaging {
    // These keep their full size; `length` says how many of the bytes belong to the current
    // packet.
    std::array<std::vector<uint8_t>, kWorldBlocks> bytes;
    std::array<int32_t, kWorldBlocks> length{};
    // True when the block arrived under its expected type; a table whose entry is false keeps its
    // live contents.
    std::array<bool, kWorldBlocks> take{};
    WorldStaging()
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i].resize(kWorldTableBytes[i]);
    }
};

// Building and reading use the same staging, so nothing left in it may be relied on across calls.
WorldStaging& Staging()
{
    static WorldStaging staging;
    return staging;
}

// Serialises `count` rows with the record's writer into out; the byte length.
template <size_t Size, typename Row, typename Writer>
size_t WriteRows(std::span<const Row> rows, int32_t count, std::vector<uint8_t>& out, Writer write)
{
    // A count outside the table is clamped: -1 writes no rows, and one above the capacity writes
    // the whole table.
    const size_t n = static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(rows.size())));
    for (size_t i = 0; i < n; ++i)
        write(rows[i], std::span<uint8_t, Size>(out.data() + i * Size, Size));
    return n * Size;
}

size_t WriteKeys(const std::array<int32_t, kObjectKeys>& keys, std::vector<uint8_t>& out)
{
    for (size_t i = 0; i < keys.size(); ++i)
        Bytes_PutLe<int32_t>(out.data() + 4 * i, keys[i]);
    return kKeyTableBytes;
}

// Length 0 passes, which is how a table with no rows arrives.
bool RowsFit(int32_t length, size_t rowSize) { return static_cast<size_t>(length) % rowSize == 0; }

// Fields that other modules use as indexes of per-player and type tables must name
// one of their rows.
bool ObjectsSound(std::span<const uint8_t> bytes)
{
    // RowsFit must have passed first: the loop takes a full row at each step and would read past
    // the end on a partial one.
    for (size_t at = 0; at < bytes.size(); at += kObjectWireSize) {
        Object o;
        Object_ReadWire(std::span<const uint8_t, kObjectWireSize>(bytes.data() + at, kObjectWireSize), o);
        if (o.PlayerNo >= kGamePlayerSlots)
            return false;
    }
    return true;
}

bool BuildingsSound(std::span<const uint8_t> bytes)
{
    for (size_t at = 0; at < bytes.size(); at += kBuildingWireSize) {
        Building b;
        Building_ReadWire(std::span<const uint8_t, kBuildingWireSize>(bytes.data() + at, kBuildingWireSize), b);
        // Besides the player slots, 255 is accepted as a building's owner.
        if (!BuildingType_IsId(b.Type) || (b.PNO >= kGamePlayerSlots && b.PNO != 255))
            return false;
    }
    return true;
}

bool EffectsSound(std::span<const uint8_t> bytes)
{
    for (size_t at = 0; at < bytes.size(); at += kFxWireSize) {
        FxEffect e;
        Fx_ReadWire(std::span<const uint8_t, kFxWireSize>(bytes.data() + at, kFxWireSize), e);
        if (e.NUMBER >= kFxTypes)
            return false;
    }
    return true;
}

bool FootprintsSound(std::span<const uint8_t> bytes)
{
    for (size_t at = 0; at < bytes.size(); at += kFootprintEventWireSize) {
        const FootprintEvent e = FootprintEvent_Read(
            std::span<const uint8_t, kFootprintEventWireSize>(bytes.data() + at, kFootprintEventWireSize));
        if (!BuildingType_IsId(e.Type))
            return false;
    }
    return true;
}

// Every key names nothing or a row that its kind's table has.
bool KeysSound(std::span<const uint8_t> map, std::span<const uint8_t> kind)
{
    for (size_t i = 0; i < size_t{kObjectKeys}; ++i) {
        const int32_t k = Bytes_GetLe<int32_t>(kind.data() + 4 * i);
        const int32_t row = Bytes_GetLe<int32_t>(map.data() + 4 * i);
        // The bound is the table's capacity, not its current count. A free key is held to the
        // building table's bound.
        const int32_t rows = k == KEY_OBJECT ? kObjectRows : kBuildingTableSize;
        if (k < KEY_FREE || k > KEY_BUILDING || row < -1 || row >= rows)
            return false;
    }
    return true;
}

// What a client's frame may make of the other players' rows of one table (`now`, the
// rows the server sent). Every row that is not the sender's comes back, in order (rows
// of the sender's may come between them), with its key, its type and its owner; only
// a row that was dead already may be missing (a leaving player's frame drops every dead
// row). A row of another player that the server did not send is one of the sender's
// handed over to a player of its side, or one that `made` says the frame could make
// (`made` sees the row and every sent row with what came back of it).
template <size_t Size, typename Row, typename Reader, typename Owner, typename Dead, typename Made>
bool OthersKept(std::span<const Row> now, std::span<const uint8_t> back, int32_t sender, Reader read, Owner owner,
                Dead dead, Made made)
{
    // Maps each key to the index of the sent row that carries it. Keys outside the range are left
    // out, so a returned row with such a key is treated as a new one below.
    std::array<int32_t, kObjectKeys> rowOf;
    rowOf.fill(-1);
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].Key >= 0 && now[i].Key < kObjectKeys)
            rowOf[static_cast<size_t>(now[i].Key)] = static_cast<int32_t>(i);
    std::vector<std::pair<const Row*, Row>> kept;
    std::vector<Row> fresh;
    // Cursor into the sent rows. It moves forward and does not go back, which is what enforces the
    // order.
    size_t next = 0;
    for (size_t at = 0; at + Size <= back.size(); at += Size) {
        Row got;
        read(std::span<const uint8_t, Size>(back.data() + at, Size), got);
        // The sender may change its own rows freely, so they are not compared.
        if (owner(got) == sender)
            continue;
        const int32_t was = got.Key >= 0 && got.Key < kObjectKeys ? rowOf[static_cast<size_t>(got.Key)] : -1;
        if (was < 0) {
            fresh.push_back(got);
            continue;
        }
        const Row& row = now[static_cast<size_t>(was)];
        // The row belonged to the sender and came back under another owner: a hand-over, which
        // must keep the type and go to a player that Object_NetHandOverAllowed accepts. The cursor
        // stays put, since the sender's rows are skipped anyway.
        if (owner(row) == sender) {
            if (got.Type != row.Type || !Object_NetHandOverAllowed(sender, owner(got)))
                return false;
            continue;
        }
        // Steps over rows that may be absent here: the sender's own, and dead ones other than the
        // row just read. Say player 0 sends, and the table held A (player 1), B (player 0), C
        // (player 1, dead) and D (player 2). If A and D come back, the cursor passes B and C and
        // stops at D. If D comes first, it stops at A, which is alive, and the frame is refused.
        while (next < now.size() && (owner(now[next]) == sender || (dead(now[next]) && now[next].Key != got.Key)))
            ++next;
        // Comparing addresses demands this very row, so a row returned twice fails as well: the
        // cursor has already passed it.
        if (next == now.size() || &now[next] != &row || got.Type != row.Type || owner(got) != owner(row))
            return false;
        kept.emplace_back(&row, got);
        ++next;
    }
    // Rows left after the last match were not returned, which is allowed for the sender's and for
    // dead ones.
    for (; next < now.size(); ++next)
        if (owner(now[next]) != sender && !dead(now[next]))
            return false;
    // New rows are judged last because `made` needs the complete list of kept pairs.
    return std::all_of(fresh.begin(), fresh.end(), [&](const Row& row) { return made(row, kept); });
}

// A frame makes a row of another player in one way: a hit that unmasks a disguised
// unit of that player puts the transition back in its place (a new row of the player's,
// its disguise killed). Each such row stands for a disguise of that player that was
// alive and came back dead.
struct Unmasked {
    // Index of the transition type; while it is negative, each new row is refused.
    int32_t transition = -1;
    // For each player, how many killed disguises are still unmatched by a transition row.
    std::array<int32_t, kGamePlayerSlots> left{};
    bool counted = false;

    bool operator()(const Object& row, const std::vector<std::pair<const Object*, Object>>& kept)
    {
        // The tally is made on the first call and used up by later ones, so the same object has to
        // judge all the new rows of a frame. If player 2 lost one disguise, left[2] starts at 1:
        // the first transition row of player 2 passes and brings it to 0, and a second is refused.
        if (!counted) {
            counted = true;
            transition = Object_FindType("T_Object");
            for (const auto& [sent, got] : kept)
                if (sent->FakeT != 0 && (sent->Status & OBJ_DEAD) == 0 && (got.Status & OBJ_DEAD) != 0 &&
                    sent->PlayerNo < kGamePlayerSlots)
                    ++left[sent->PlayerNo];
        }
        if (transition < 0 || row.Type != transition || row.PlayerNo >= kGamePlayerSlots || left[row.PlayerNo] == 0)
            return false;
        --left[row.PlayerNo];
        return true;
    }
};

template <size_t Size, typename Row, typename Reader>
int32_t ReadRows(const std::vector<uint8_t>& bytes, int32_t length, std::span<Row> rows, Reader read)
{
    // The length was checked to be whole rows. The count returned becomes the table's new count,
    // and rows beyond it keep their old bytes.
    const int32_t count = length / static_cast<int32_t>(Size);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        read(std::span<const uint8_t, Size>(bytes.data() + i * Size, Size), rows[i]);
    return count;
}

void ReadKeys(const std::vector<uint8_t>& bytes, std::array<int32_t, kObjectKeys>& keys)
{
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = Bytes_GetLe<int32_t>(bytes.data() + 4 * i);
}

// Each block's header: its type, the packed body's length, and whether a body follows.
struct BlockHeader {
    int32_t type = 0;
    int32_t packed = 0;
    int32_t hasBody = 0;
};
constexpr std::array kBlockHeaderFields = {Fields_At<&BlockHeader::type>(0), Fields_At<&BlockHeader::packed>(4),
                                           Fields_At<&BlockHeader::hasBody>(8)};
static_assert(Fields_Cover(kBlockHeaderFields, kWorldBlockHeader));

}  // namespace

// Appends one block at packet.at. On failure the position does not move, though bytes after it may
// have been written.
bool GameNet_PushBlock(GameNetPacketOut& packet, std::span<const uint8_t> data, int32_t type)
{
    // Testing the position first keeps the unsigned subtraction from wrapping.
    if (packet.at > packet.buffer.size() || packet.buffer.size() - packet.at < kWorldBlockHeader)
        return false;
    BlockHeader head{type, 0, data.empty() ? 0 : 1};
    if (!data.empty()) {
        // The body is packed into its final place before the header is written, because the header
        // has to state the packed length.
        head.packed = Net_PackRuns(data, packet.buffer.subspan(packet.at + kWorldBlockHeader));
        if (head.packed < 0)
            return false;
    }
    Fields_Write(kBlockHeaderFields, head, packet.buffer.subspan(packet.at).first<kWorldBlockHeader>());
    packet.at += kWorldBlockHeader + static_cast<size_t>(head.packed);
    return true;
}

// Reads the block at packet.at, which must have the given type. Ok and WrongType move past the
// block, so the caller can go on with the next one; Malformed and Damaged leave the position where
// it was.
BlockRead GameNet_PopBlock(GameNetPacketIn& packet, std::span<uint8_t> dest, int32_t* size, int32_t type)
{
    if (size)
        *size = 0;
    const size_t total = packet.buffer.size();
    if (packet.at > total || total - packet.at < kWorldBlockHeader)
        return BlockRead::Malformed;
    BlockHeader head;
    Fields_Read(kBlockHeaderFields, packet.buffer.subspan(packet.at).first<kWorldBlockHeader>(), head);
    const int32_t blockType = head.type, packed = head.packed, flag = head.hasBody;
    // The packed length is compared with what remains after the header, so the skip below cannot
    // leave the packet. A body needs at least 4 bytes because its stated length is read from them.
    if (packed < 0 || static_cast<size_t>(packed) > total - packet.at - kWorldBlockHeader || flag < 0 || flag > 1 ||
        (flag == 1 && packed < 4))
        return BlockRead::Malformed;
    const std::span<const uint8_t> body = packet.buffer.subspan(packet.at + kWorldBlockHeader, static_cast<size_t>(packed));
    // The body of an unexpected block is skipped without being unpacked.
    if (blockType != type) {
        packet.at += kWorldBlockHeader + static_cast<size_t>(packed);
        return BlockRead::WrongType;
    }
    int32_t length = 0;
    if (flag == 1) {
        // The packed form states its length first: more than dest holds is no table of ours.
        const int32_t stated = Bytes_GetLe<int32_t>(body.data());
        if (stated < 0 || static_cast<size_t>(stated) > dest.size())
            return BlockRead::Malformed;
        length = Net_UnpackRuns(body, dest);
        if (length < 0)
            return BlockRead::Damaged;
    }
    packet.at += kWorldBlockHeader + static_cast<size_t>(packed);
    if (size)
        *size = length;
    return BlockRead::Ok;
}

// Writes the seven tables and then a one-byte block of type lastType holding lastFlag. Returns the
// bytes used, or -1 as soon as one block does not fit; the buffer then holds an incomplete packet.
int32_t GameNet_BuildWorld(std::span<uint8_t> buffer, int32_t lastType, uint8_t lastFlag)
{
    WorldStaging& s = Staging();
    GameNetPacketOut packet{buffer, 0};
    // One index picks both the staging buffer and the block type. The row writer runs as an
    // argument, so the buffer is filled before it is packed.
    auto push = [&](size_t block, size_t length) {
        return GameNet_PushBlock(packet, std::span<const uint8_t>(s.bytes[block].data(), length), kWorldOrder[block]);
    };
    bool ok = push(0, WriteRows<kObjectWireSize>(std::span<const Object>(ObjectTable), ObjectCount, s.bytes[0],
                                                 Object_WriteWire));
    ok = ok && push(1, WriteRows<kFxWireSize>(std::span<const FxEffect>(FxTable), FxCount, s.bytes[1], Fx_WriteWire));
    ok = ok && push(2, WriteRows<kProjectileWireSize>(std::span<const Projectile>(ProjectileTable), ProjectileCount,
                                                      s.bytes[2], Projectile_WriteWire));
    ok = ok && push(3, WriteRows<kBuildingWireSize>(std::span<const Building>(BuildingTable), BuildingCount,
                                                    s.bytes[3], Building_WriteWire));
    ok = ok && push(4, WriteKeys(KeyMap, s.bytes[4]));
    ok = ok && push(5, WriteKeys(KeyKind, s.bytes[5]));
    ok = ok && push(6, WriteRows<kFootprintEventWireSize>(std::span<const FootprintEvent>(FootprintLog),
                                                          FootprintCount, s.bytes[6], FootprintEvent_Write));
    const uint8_t flag[1] = {lastFlag};
    ok = ok && GameNet_PushBlock(packet, flag, lastType);
    return ok ? static_cast<int32_t>(packet.at) : -1;
}

// Works in three stages: unpack each block into staging, check the lot, then copy into the live
// tables. A negative sender skips the comparison with other players' rows.
WorldRead GameNet_ReadWorld(std::span<const uint8_t> packet, int32_t lastType, uint8_t* lastFlag,
                            int32_t* wrongTypes, int32_t sender)
{
    if (lastFlag)
        *lastFlag = 0;
    if (wrongTypes)
        *wrongTypes = 0;
    WorldStaging& s = Staging();
    GameNetPacketIn in{packet, 0};
    uint8_t flag = 0;
    for (size_t b = 0; b < size_t{kWorldBlocks}; ++b) {
        // The first seven blocks must follow kWorldOrder; the last one goes into the single flag
        // byte.
        const int32_t type = b + 1 < size_t{kWorldBlocks} ? kWorldOrder[b] : lastType;
        const std::span<uint8_t> dest = b + 1 < size_t{kWorldBlocks} ? std::span<uint8_t>(s.bytes[b])
                                                                       : std::span<uint8_t>(&flag, 1);
        int32_t length = 0;
        const BlockRead r = GameNet_PopBlock(in, dest, &length, type);
        if (r == BlockRead::Malformed)
            return WorldRead::Malformed;
        if (r == BlockRead::Damaged)
            return WorldRead::Damaged;
        // A block of the wrong type does not end the read: its table is left alone, the mismatch
        // is counted, and the next block is tried against the next expected type.
        s.take[b] = r == BlockRead::Ok;
        s.length[b] = length;
        if (r == BlockRead::WrongType && wrongTypes)
            ++*wrongTypes;
    }
    // Rows whole, within the tables; the key tables come whole or not at all.
    constexpr size_t kRowSizes[kWorldBlocks - 1] = {kObjectWireSize, kFxWireSize, kProjectileWireSize,
                                                    kBuildingWireSize, 4, 4, kFootprintEventWireSize};
    // This has to come before the content checks, which step through the bytes a full row at a
    // time.
    for (size_t b = 0; b + 1 < size_t{kWorldBlocks}; ++b)
        if (s.take[b] && !RowsFit(s.length[b], kRowSizes[b]))
            return WorldRead::Malformed;
    for (size_t b = 4; b <= 5; ++b)
        if (s.take[b] && static_cast<size_t>(s.length[b]) != kKeyTableBytes)
            return WorldRead::Malformed;
    auto view = [&](size_t b) { return std::span<const uint8_t>(s.bytes[b].data(), static_cast<size_t>(s.length[b])); };
    if ((s.take[0] && !ObjectsSound(view(0))) || (s.take[1] && !EffectsSound(view(1))) ||
        (s.take[3] && !BuildingsSound(view(3))) || (s.take[6] && !FootprintsSound(view(6))))
        return WorldRead::Malformed;
    // The key tables are checked as the pair they will be after the packet.
    if (s.take[4] || s.take[5]) {
        std::vector<uint8_t>& map = s.bytes[4];
        std::vector<uint8_t>& kind = s.bytes[5];
        // When one key table is missing, the live one is copied into staging. The pair can then be
        // checked together, and reading both back later just rewrites the live values.
        if (!s.take[4])
            WriteKeys(KeyMap, map);
        if (!s.take[5])
            WriteKeys(KeyKind, kind);
        if (!KeysSound(map, kind))
            return WorldRead::Malformed;
    }
    // Compares with the live tables, so it has to run before they are overwritten. Buildings are
    // held to a stricter rule than objects: none counts as dead and none may be made, so each
    // building of another player must come back.
    if (sender >= 0) {
        const auto objects = std::span<const Object>(ObjectTable).first(
            static_cast<size_t>(std::clamp<int32_t>(ObjectCount, 0, kObjectRows)));
        const auto buildings = std::span<const Building>(BuildingTable).first(
            static_cast<size_t>(std::clamp<int32_t>(BuildingCount, 0, kBuildingTableSize)));
        if ((s.take[0] && !OthersKept<kObjectWireSize>(
                              objects, view(0), sender, Object_ReadWire,
                              [](const Object& o) { return int32_t{o.PlayerNo}; },
                              [](const Object& o) { return (o.Status & OBJ_DEAD) != 0; }, Unmasked{})) ||
            (s.take[3] && !OthersKept<kBuildingWireSize>(
                              buildings, view(3), sender, Building_ReadWire,
                              [](const Building& b) { return int32_t{b.PNO}; }, [](const Building&) { return false; },
                              [](const Building&, const auto&) { return false; })))
            return WorldRead::NotItsOwn;
    }

    // From here on nothing can be refused. Each table taken is replaced together with its count.
    if (s.take[0])
        ObjectCount = ReadRows<kObjectWireSize>(s.bytes[0], s.length[0], std::span<Object>(ObjectTable), Object_ReadWire);
    if (s.take[1])
        FxCount = ReadRows<kFxWireSize>(s.bytes[1], s.length[1], std::span<FxEffect>(FxTable), Fx_ReadWire);
    if (s.take[2])
        ProjectileCount = ReadRows<kProjectileWireSize>(s.bytes[2], s.length[2], std::span<Projectile>(ProjectileTable),
                                                        Projectile_ReadWire);
    if (s.take[3])
        BuildingCount = ReadRows<kBuildingWireSize>(s.bytes[3], s.length[3], std::span<Building>(BuildingTable),
                                                    Building_ReadWire);
    if (s.take[4] || s.take[5]) {
        ReadKeys(s.bytes[4], KeyMap);
        ReadKeys(s.bytes[5], KeyKind);
    }
    if (s.take[6])
        FootprintCount = ReadRows<kFootprintEventWireSize>(s.bytes[6], s.length[6],
                                                           std::span<FootprintEvent>(FootprintLog),
                                                           [](std::span<const uint8_t, kFootprintEventWireSize> wire,
                                                              FootprintEvent& e) { e = FootprintEvent_Read(wire); });
    // A flag block of the wrong type or with no body reads as 0.
    if (lastFlag)
        *lastFlag = s.take[7] && s.length[7] == 1 ? flag : 0;
    return WorldRead::Ok;
}

// One leave flag per slot, followed by the new server's byte.
void QuitTable_Write(const QuitTableRecord& table, std::span<uint8_t, kQuitTableSize> out)
{
    std::copy(table.leaving.begin(), table.leaving.end(), out.begin());
    out[kNetSlots] = table.newServer;
}

// All checks come before the copy, so a refused record leaves `table` unchanged. Each leave flag
// must be 0 or 1, and the new server must be a slot number or kNoNewServer.
bool QuitTable_Read(std::span<const uint8_t> in, QuitTableRecord& table)
{
    if (in.size() != kQuitTableSize)
        return false;
    for (size_t i = 0; i < size_t{kNetSlots}; ++i)
        if (in[i] > 1)
            return false;
    if (in[kNetSlots] >= kNetSlots && in[kNetSlots] != kNoNewServer)
        return false;
    std::copy(in.begin(), in.begin() + kNetSlots, table.leaving.begin());
    table.newServer = in[kNetSlots];
    return true;
}
