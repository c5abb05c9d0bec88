// The network mission's exchanges. One machine per process runs the game (its
// tables are the process's); the others are peers scripted here over the loopback
// transport, which read and write the packets by their wire layout, so that what the
// game sends is checked byte for byte and what it receives can be anything.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <ostream>
#include <span>
#include <vector>

#include "engine/network/network.h"
#include "engine/timer/timer.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/frame.h"
#include "game/object/object.h"
#include "game/qjnet/framesync.h"
#include "game/qjnet/qjnet.h"
#include "game/qjnet/world.h"
#include "tests/engine/network/mesh.h"
#include "tests/support/testsupport.h"

namespace {

// ---- wire helpers of the scripted peers

int32_t WxGet(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void WxPut(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

struct WxBlock {
    int32_t type = 0;
    int32_t packed = 0;
    int32_t flag = 0;
    std::vector<uint8_t> bytes;
};

// Reads blocks by their header at offsets 0, 4 and 8.
std::vector<WxBlock> WxParse(std::span<const uint8_t> p)
{
    std::vector<WxBlock> out;
    size_t at = 0;
    while (at + 12 <= p.size()) {
        WxBlock b{WxGet(p.data() + at), WxGet(p.data() + at + 4), WxGet(p.data() + at + 8), {}};
        at += 12;
        if (b.packed < 0 || at + static_cast<size_t>(b.packed) > p.size())
            break;
        if (b.flag == 1) {
            b.bytes.resize(static_cast<size_t>(WxGet(p.data() + at)));
            if (Net_UnpackRuns(p.subspan(at, static_cast<size_t>(b.packed)), b.bytes) < 0)
                b.bytes.clear();
        }
        at += static_cast<size_t>(b.packed);
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<uint8_t> WxPacked(std::span<const uint8_t> data)
{
    std::vector<uint8_t> packed(Net_PackedBound(data.size()));
    packed.resize(static_cast<size_t>(Net_PackRuns(data, packed)));
    return packed;
}

std::vector<uint8_t> WxPacket(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& blocks)
{
    std::vector<uint8_t> out;
    for (const auto& [type, data] : blocks) {
        WxPut(out, type);
        if (data.empty()) {
            WxPut(out, 0);
            WxPut(out, 0);
            continue;
        }
        const std::vector<uint8_t> packed = WxPacked(data);
        WxPut(out, static_cast<int32_t>(packed.size()));
        WxPut(out, 1);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// ---- the tables as they travel

constexpr int32_t kWxOrder[7] = {1009, 1011, 1010, 1004, 1005, 1006, 1012};
constexpr const char* kWxBlockNames[7] = {"objects", "effects", "projectiles", "buildings", "KeyMap", "KeyKind",
                                          "footprints"};

struct WxWorld {
    std::array<std::vector<uint8_t>, 7> blocks;
    bool operator==(const WxWorld&) const = default;
};

// Each block's size and a checksum of its bytes.
void PrintTo(const WxWorld& w, std::ostream* os)
{
    for (size_t i = 0; i < w.blocks.size(); ++i) {
        uint32_t sum = 0;
        for (size_t j = 0; j < w.blocks[i].size(); ++j)
            sum = sum * 31 + w.blocks[i][j];
        *os << kWxBlockNames[i] << " " << w.blocks[i].size() << " bytes #" << std::hex << sum << std::dec << "; ";
    }
}

template <size_t Size, typename Row, typename Writer>
std::vector<uint8_t> WxRows(std::span<const Row> rows, int32_t count, Writer write)
{
    std::vector<uint8_t> out(static_cast<size_t>(count) * Size);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        write(rows[i], std::span<uint8_t, Size>(out.data() + i * Size, Size));
    return out;
}

std::vector<uint8_t> WxKeys(const std::array<int32_t, kObjectKeys>& keys)
{
    std::vector<uint8_t> out;
    for (int32_t k : keys)
        WxPut(out, k);
    return out;
}

WxWorld WxSnapshot()
{
    WxWorld w;
    w.blocks[0] = WxRows<kObjectWireSize>(std::span<const Object>(ObjectTable), ObjectCount, Object_WriteWire);
    w.blocks[1] = WxRows<kFxWireSize>(std::span<const FxEffect>(FxTable), FxCount, Fx_WriteWire);
    w.blocks[2] = WxRows<kProjectileWireSize>(std::span<const Projectile>(ProjectileTable), ProjectileCount,
                                              Projectile_WriteWire);
    w.blocks[3] = WxRows<kBuildingWireSize>(std::span<const Building>(BuildingTable), BuildingCount, Building_WriteWire);
    w.blocks[4] = WxKeys(KeyMap);
    w.blocks[5] = WxKeys(KeyKind);
    w.blocks[6] = WxRows<kFootprintEventWireSize>(std::span<const FootprintEvent>(FootprintLog), FootprintCount,
                                                  FootprintEvent_Write);
    return w;
}

std::vector<uint8_t> WxWorldPacket(const WxWorld& w, int32_t lastType, uint8_t flag)
{
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> blocks;
    for (size_t i = 0; i < 7; ++i)
        blocks.emplace_back(kWxOrder[i], w.blocks[i]);
    blocks.emplace_back(lastType, std::vector<uint8_t>{flag});
    return WxPacket(blocks);
}

WxWorld WxFromBlocks(const std::vector<WxBlock>& blocks)
{
    WxWorld w;
    for (size_t i = 0; i < 7 && i < blocks.size(); ++i)
        w.blocks[i] = blocks[i].bytes;
    return w;
}

void WxClearTables()
{
    ObjectTable.fill(Object{});
    FxTable.fill(FxEffect{});
    ProjectileTable.fill(Projectile{});
    BuildingTable.fill(Building{});
    FootprintLog.fill(FootprintEvent{});
    ObjectCount = FxCount = ProjectileCount = BuildingCount = FootprintCount = 0;
    KeyMap.fill(-1);
    KeyKind.fill(KEY_FREE);
}

// A world of the given player: rows whose fields differ from the defaults, their keys.
void WxFillTables(uint8_t owner)
{
    WxClearTables();
    for (int32_t r = 0; r < 3; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        o.Key = 10 + r;
        o.Type = 900;   // no such type: the update leaves it alone
        o.X = (100 + r) << 16;
        o.Z = (200 + 7 * r) << 16;
        o.Health = 55 + r;
        o.Status = OBJ_INUSE;
        o.PlayerNo = owner;
        o.WayX = {1, 2, 3, -1, -1, -1};
        o.Blocked = static_cast<int16_t>(-3 - r);
        o.ObjCol = -1;   // as every frame's collision pass leaves it
        KeyMap[static_cast<size_t>(o.Key)] = r;
        KeyKind[static_cast<size_t>(o.Key)] = KEY_OBJECT;
    }
    ObjectCount = 3;
    FxTable[0].NUMBER = 4;
    FxTable[0].OwnerPlayer = owner;
    FxTable[0].X = kFxEnded;   // ended rows wait for the compaction, not the update
    FxTable[0].VelY = -77;
    FxCount = 1;
    ProjectileTable[0].OwnerPlayer = owner;
    ProjectileTable[0].Life = 9;
    ProjectileTable[0].X = 5 << 16;
    ProjectileTable[1].OwnerPlayer = owner;
    ProjectileTable[1].TargetKey = 11;
    ProjectileTable[1].Life = 4;
    ProjectileCount = 2;
    Building& b = BuildingTable[0];
    b.Key = 40;
    b.X = 320;
    b.Z = 640;
    b.Type = 7;
    b.PNO = owner;
    b.EFF = 90;
    BuildingCount = 1;
    KeyMap[40] = 0;
    KeyKind[40] = KEY_BUILDING;
    FootprintLog[0] = {3, 4, 7, 2, 2, 0, owner};
    FootprintCount = 1;
}

// ---- the machines

class NetExchange : public ::testing::Test {
protected:
    void SetUp() override { Game_ProvideCalls(); }
    void TearDown() override
    {
        WxClearTables();
        NetPlayers = {};
        NetNodes = {};
        NetBadPackets.fill(0);
        MissionEnd = 0;
        Game.NetworkOn = 0;
        Game.PlayerNo = 0;
        Game.FrameCount = 0;
        Game.Side = 1;
        Game.Level = 0;
        Game.PlayerSide.fill(0);
    }

    // Endpoint `who` of the mesh is the game: its slot table is NetPlayers.
    void Play(test::Mesh& mesh, size_t who)
    {
        NetPlayers = mesh[who].players;
        mesh[who].state.players = NetPlayers.data();
        Game.NetworkOn = 1;
        Game.PlayerNo = static_cast<int32_t>(who);
        Game.FrameCount = 1;
    }

    static void Frame(int32_t leave = 0) { GameNet_FrameSync(2048, 2048, 0, leave); }

    test::HeadlessPlatform platform_;
    test::ErrorCapture errors_;
};

std::vector<uint8_t> WxReceive(int32_t from, int32_t type)
{
    std::vector<uint8_t> room(kGameNetPacketBuffer);
    int32_t size = 0, slot = from, got = 0;
    if (Net_ReceiveBlock(room.data(), static_cast<int32_t>(room.size()), &size, &slot, &got, type) != 0)
        return {};
    room.resize(static_cast<size_t>(size));
    return room;
}

void WxSend(int32_t to, const std::vector<uint8_t>& data, int32_t type)
{
    Net_SendBlock(data.data(), to, static_cast<int32_t>(data.size()), type);
}

// A client's side of the leave handshake: the table it was sent, acknowledged.
std::vector<uint8_t> WxTakeQuitTable(int32_t server)
{
    std::vector<uint8_t> table(kQuitTableSize);
    int32_t size = 0, slot = server, type = 0;
    if (GameNet_ReceivePacked(table.data(), static_cast<int32_t>(table.size()), &size, &slot, &type, 306) != 0)
        return {};
    GameNet_SendPacked(nullptr, server, 0, 308);
    table.resize(static_cast<size_t>(size));
    return table;
}

// A client answering one frame: the world it got, replying `reply` with its leave flag.
std::vector<WxBlock> WxServe(int32_t server, const std::function<WxWorld(const WxWorld&)>& reply, uint8_t leave)
{
    const std::vector<WxBlock> got = WxParse(WxReceive(server, 1009));
    WxSend(server, WxWorldPacket(reply(WxFromBlocks(got)), 307, leave), 1009);
    return got;
}

WxWorld WxSame(const WxWorld& w) { return w; }

std::vector<int32_t> WxPresent()
{
    std::vector<int32_t> slots;
    for (int32_t s = 0; s < kNetSlots; ++s)
        if (NetPlayers[static_cast<size_t>(s)].present)
            slots.push_back(s);
    return slots;
}

TEST_F(NetExchange, ServerHandsTheWorldToTheClientAndTakesItsReplyBack)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    WxFillTables(1);
    const WxWorld sent = WxSnapshot();
    // The client moves its first unit and loses its building.
    WxWorld replied = sent;
    replied.blocks[0][8] ^= 0x40;
    replied.blocks[3].clear();
    std::vector<WxBlock> got;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {0, [] { Frame(); }},
        {1, [&] { got = WxServe(0, [&](const WxWorld&) { return replied; }, 0); }},
    }));
    ASSERT_EQ(got.size(), 8u);
    const int32_t types[8] = {1009, 1011, 1010, 1004, 1005, 1006, 1012, 1};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, types[i]) << i;
        EXPECT_EQ(got[i].flag, 1) << i;
    }
    EXPECT_EQ(WxFromBlocks(got), sent);
    EXPECT_EQ(got[7].bytes, std::vector<uint8_t>{0});
    EXPECT_EQ(WxSnapshot(), replied);
    EXPECT_EQ(ObjectTable[0].X, (100 << 16) ^ 0x40);
    EXPECT_EQ(BuildingCount, 0);
    EXPECT_EQ(MissionEnd, 0);
}

TEST_F(NetExchange, ClientTakesTheServersWorldAndSendsItOnUnchanged)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    WxFillTables(0);
    const WxWorld world = WxSnapshot();
    WxClearTables();
    ObjectCount = 7;   // whatever the client held goes
    std::vector<WxBlock> reply;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {1, [] { Frame(); }},
        {0, [&] {
            WxSend(1, WxWorldPacket(world, 1, 0), 1009);
            reply = WxParse(WxReceive(1, 1009));
        }},
    }));
    EXPECT_EQ(WxSnapshot(), world);
    ASSERT_EQ(reply.size(), 8u);
    EXPECT_EQ(WxFromBlocks(reply), world);
    EXPECT_EQ(reply[7].type, 307);
    EXPECT_EQ(reply[7].bytes, std::vector<uint8_t>{0});
}

TEST_F(NetExchange, EmptyTablesStillSendEveryBlockHeader)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    WxClearTables();
    KeyMap.fill(-1);
    std::vector<uint8_t> raw;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {0, [] { Frame(); }},
        {1, [&] {
            raw = WxReceive(0, 1009);
            WxSend(0, raw.size() ? WxWorldPacket(WxFromBlocks(WxParse(raw)), 307, 0) : raw, 1009);
        }},
    }));
    const std::vector<WxBlock> blocks = WxParse(raw);
    ASSERT_EQ(blocks.size(), 8u);
    for (size_t i : {0u, 1u, 2u, 3u, 6u}) {
        EXPECT_EQ(blocks[i].packed, 0) << i;
        EXPECT_EQ(blocks[i].flag, 0) << i;
    }
    EXPECT_EQ(blocks[4].bytes.size(), 4096u);
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(BuildingCount, 0);
}

// A client's leave: its flag reaches the server under its slot; on the next frame every
// client hears that someone leaves and gets the table; the leaver ends, the rest play on.
TEST_F(NetExchange, ClientLeavesAndTheOthersDropItsSlot)
{
    test::Mesh mesh(test::NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    std::array<std::vector<uint8_t>, 3> tables;
    std::array<uint8_t, 3> heard{};
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {0, [] {
            Frame();
            Frame();
            Frame();
        }},
        {1, [&] {
            WxServe(0, WxSame, 1);
            heard[1] = WxServe(0, WxSame, 0)[7].bytes.at(0);
            tables[1] = WxTakeQuitTable(0);
        }},
        {2, [&] {
            WxServe(0, WxSame, 0);
            heard[2] = WxServe(0, WxSame, 0)[7].bytes.at(0);
            tables[2] = WxTakeQuitTable(0);
            heard[0] = WxServe(0, WxSame, 0)[7].bytes.at(0);
        }},
    }));
    const std::vector<uint8_t> expect = {0, 1, 0, 0, 0, 0, 0, 0, 255};
    EXPECT_EQ(tables[1], expect);
    EXPECT_EQ(tables[2], expect);
    EXPECT_EQ(heard[1], 1);
    EXPECT_EQ(heard[2], 1);
    EXPECT_EQ(heard[0], 0);   // the third frame: nobody leaves any more
    EXPECT_EQ(NetPlayers[1].present, 0);
    EXPECT_EQ(NetPlayers[2].present, 1);
    EXPECT_EQ(MissionEnd, 0);
}

// The server plays frames at the mission's pace on a clock that moves once every
// machine waits. A client that answers every world just inside the transport's time-out
// holds the mission at a frame in ten seconds: the server drops it just past one
// silence limit, and plays on with the other at its pace.
TEST_F(NetExchange, ClientHoldingTheMissionUnderHalfItsPaceIsDropped)
{
    platform::VirtualClock& clock = platform_.Clock();
    test::Mesh mesh(test::NetKind::Loopback, 3, &clock);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    mesh[0].state.stallLimitTicks = kNetTimeoutTicks;
    WxFillTables(0);
    const std::atomic<bool> never{false};
    uint32_t droppedAfter = 0;
    int framesAfter = 0;
    const auto client = [&](int32_t c) {
        return [&, c] {
            for (;;) {
                const std::vector<uint8_t> got = WxReceive(0, 1009);
                if (got.empty())
                    break;
                if (c == 1)
                    clock.WaitUntil(clock.NowMicros() + uint64_t{kNetTimeoutTicks - 8} * kNetTickMicros, never);
                WxSend(0, WxWorldPacket(WxFromBlocks(WxParse(got)), 307, 0), 1009);
            }
        };
    };
    ASSERT_TRUE(mesh.RunLocked(
        clock,
        {{0,
          [&] {
              const uint32_t first = Timer_GetTicks();
              // Three limits at most, and 100 frames once the client is out.
              while (Timer_GetTicks() - first < 3 * kNetTimeoutTicks && framesAfter < 100 && MissionEnd == 0) {
                  const uint64_t due = clock.NowMicros() + Mission_PaceMicros();
                  Frame();
                  if (NetPlayers[1].present == 0 && framesAfter++ == 0)
                      droppedAfter = Timer_GetTicks() - first;
                  clock.WaitUntil(due, never);
              }
              mesh[0].session->Close();
          }},
         {1, client(1)},
         {2, client(2)}},
        uint64_t{5 * kNetTimeoutTicks} * kNetTickMicros));
    EXPECT_EQ(WxPresent(), (std::vector<int32_t>{0, 2}));
    EXPECT_GT(droppedAfter, kNetTimeoutTicks);
    EXPECT_LT(droppedAfter, kNetTimeoutTicks + 10);
    EXPECT_EQ(framesAfter, 100);
    EXPECT_EQ(MissionEnd, 0);
}

TEST_F(NetExchange, LeavingClientEndsItsMission)
{
    test::Mesh mesh(test::NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    std::vector<WxBlock> reply;
    std::vector<uint8_t> ack;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {1, [] {
            Frame(1);
            Frame(1);
        }},
        {0, [&] {
            const WxWorld empty = WxSnapshot();
            WxSend(1, WxWorldPacket(empty, 1, 0), 1009);
            reply = WxParse(WxReceive(1, 1009));
            WxSend(1, WxWorldPacket(empty, 1, 1), 1009);
            WxReceive(1, 1009);
            const std::vector<uint8_t> table = {0, 1, 0, 0, 0, 0, 0, 0, 255};
            GameNet_SendPacked(table.data(), 1, 9, 306);
            int32_t size = -1, slot = 1, type = 0;
            GameNet_ReceivePacked(nullptr, 0, &size, &slot, &type, 308);
            ack = {static_cast<uint8_t>(type), static_cast<uint8_t>(size)};
        }},
    }));
    ASSERT_EQ(reply.size(), 8u);
    EXPECT_EQ(reply[7].type, 307);
    EXPECT_EQ(reply[7].bytes, std::vector<uint8_t>{1});
    EXPECT_EQ(ack, (std::vector<uint8_t>{308 & 0xFF, 0}));
    EXPECT_EQ(MissionEnd, 1);
    EXPECT_EQ(WxPresent(), (std::vector<int32_t>{1}));
}

// The server leaves in the same frame as the first client: the first staying slot
// serves on.
TEST_F(NetExchange, LeavingServerNamesTheFirstStayingSlot)
{
    test::Mesh mesh(test::NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    std::array<std::vector<uint8_t>, 3> tables;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {0, [] {
            Frame(1);
            Frame(1);
        }},
        {1, [&] {
            WxServe(0, WxSame, 1);
            WxServe(0, WxSame, 1);
            tables[1] = WxTakeQuitTable(0);
        }},
        {2, [&] {
            WxServe(0, WxSame, 0);
            WxServe(0, WxSame, 0);
            tables[2] = WxTakeQuitTable(0);
        }},
    }));
    const std::vector<uint8_t> expect = {1, 1, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(tables[1], expect);
    EXPECT_EQ(tables[2], expect);
    EXPECT_EQ(MissionEnd, 1);
    EXPECT_EQ(WxPresent(), (std::vector<int32_t>{0}));
}

struct MigrationCase {
    const char* name;
    std::vector<uint8_t> table;     // as the server sends it to slot 2
    int32_t expectServer;           // Net_IsServer afterwards
    int32_t expectServerSlot;
    std::vector<int32_t> expectPresent;
};

class NetMigration : public NetExchange, public ::testing::WithParamInterface<MigrationCase> {};

// Slot 2 of four hears the table after a frame's exchange.
TEST_P(NetMigration, TheTableSetsTheServerOfAStayingClient)
{
    const MigrationCase& c = GetParam();
    test::Mesh mesh(test::NetKind::Loopback, 4);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 2);
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {2, [] { Frame(); }},
        {0, [&] {
            WxSend(2, WxWorldPacket(WxSnapshot(), 1, 1), 1009);
            WxReceive(2, 1009);
            GameNet_SendPacked(c.table.data(), 2, static_cast<int32_t>(c.table.size()), 306);
            int32_t size = 0, slot = 2, type = 0;
            GameNet_ReceivePacked(nullptr, 0, &size, &slot, &type, 308);
        }},
    }));
    EXPECT_EQ(MissionEnd, 0);
    EXPECT_EQ(mesh[2].state.server, c.expectServer);
    EXPECT_EQ(mesh[2].state.serverSlot, c.expectServerSlot);
    EXPECT_EQ(WxPresent(), c.expectPresent);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NetMigration,
    ::testing::Values(
        MigrationCase{"ServerAndNextLeaveSoThisSlotServes", {1, 1, 0, 0, 0, 0, 0, 0, 2}, 1, 2, {2, 3}},
        MigrationCase{"ServerLeavesForTheLastSlot", {1, 0, 0, 0, 0, 0, 0, 0, 3}, 0, 3, {1, 2, 3}},
        MigrationCase{"NoNewServerKeepsTheServer", {0, 0, 0, 1, 0, 0, 0, 0, 255}, 0, 0, {0, 1, 2}},
        // Not a leave table: nothing changes.
        MigrationCase{"FlagOtherThanOneOrZero", {0, 2, 0, 0, 0, 0, 0, 0, 255}, 0, 0, {0, 1, 2, 3}},
        MigrationCase{"NewServerNoSlot", {1, 0, 0, 0, 0, 0, 0, 0, 9}, 0, 0, {0, 1, 2, 3}},
        MigrationCase{"ShortTable", {1, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {0, 1, 2, 3}}),
    test::CaseName{});

TEST_F(NetExchange, SetUpHandsEveryClientTheSidesAndTheLevel)
{
    test::Mesh mesh(test::NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    Game.Side = 1;
    Game.Level = 7;
    Game.PlayerSide.fill(-1);
    FootprintCount = 5;
    std::array<std::vector<uint8_t>, 3> sides, levels;
    auto client = [&](int32_t slot, int32_t side) {
        const size_t i = static_cast<size_t>(slot);
        std::vector<uint8_t> word;
        WxPut(word, side);
        WxReceive(0, 1012);
        WxSend(0, word, 1012);
        sides[i] = WxReceive(0, 1012);
        WxSend(0, {0, 0, 0, 0}, 1012);
        levels[i] = WxReceive(0, 1012);
        WxSend(0, levels[i], 1012);
    };
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {0, [] { GameNet_ExchangeSetup(); }},
        {1, [&] { client(1, 2); }},
        {2, [&] { client(2, 1); }},
    }));
    std::vector<uint8_t> table;
    for (int32_t v : {1, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1})
        WxPut(table, v);
    EXPECT_EQ(sides[1], table);
    EXPECT_EQ(sides[2], table);
    EXPECT_EQ(levels[1], (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(levels[2], levels[1]);
    EXPECT_EQ(Game.PlayerSide[1], 2);
    EXPECT_EQ(FootprintCount, 0);
}

struct SetupCase {
    const char* name;
    std::vector<int32_t> table;   // the side table the server sends
    int32_t level;
    std::vector<int32_t> expectSides;   // the client's first four entries afterwards
    int32_t expectLevel;
};

class NetSetupClient : public NetExchange, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(NetSetupClient, ClientTakesTheServersSidesAndLevel)
{
    const SetupCase& c = GetParam();
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    Game.Side = 2;
    Game.Level = 3;
    Game.PlayerSide.fill(0);
    std::vector<uint8_t> side, echo;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {1, [] { GameNet_ExchangeSetup(); }},
        {0, [&] {
            WxSend(1, {9, 9, 9, 9}, 1012);
            side = WxReceive(1, 1012);
            std::vector<uint8_t> table, level;
            for (int32_t v : c.table)
                WxPut(table, v);
            WxSend(1, table, 1012);
            WxReceive(1, 1012);
            WxPut(level, c.level);
            WxSend(1, level, 1012);
            echo = WxReceive(1, 1012);
        }},
    }));
    EXPECT_EQ(side, (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(Game.PlayerSide.begin(), Game.PlayerSide.begin() + 4), c.expectSides);
    EXPECT_EQ(Game.Level, c.expectLevel);
    std::vector<uint8_t> level;
    WxPut(level, c.expectLevel);
    EXPECT_EQ(echo, level);
}

const std::vector<int32_t> kWxSides = {1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

INSTANTIATE_TEST_SUITE_P(
    Messages, NetSetupClient,
    ::testing::Values(SetupCase{"Replaced", kWxSides, 12, {1, 2, -1, -1}, 12},
                      // A level that is none of the game's and a table cut short are refused:
                      // the client keeps its own.
                      SetupCase{"LevelNoneOfOurs", kWxSides, 31, {1, 2, -1, -1}, 3},
                      SetupCase{"ShortTable", {1, 2, -1}, 0, {0, 0, 0, 0}, 3}),
    test::CaseName{});

TEST_F(NetExchange, SetUpWithOnePlayerSendsNothing)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    NetPlayers[1].present = 0;
    Game.Level = 4;
    Game.PlayerSide.fill(0);
    FootprintCount = 2;
    Net_BindState(&mesh[0].state);
    EXPECT_EQ(GameNet_ExchangeSetup(), 0);
    Net_BindState(nullptr);
    EXPECT_EQ(FootprintCount, 0);
    EXPECT_EQ(Game.PlayerSide[0], 0);
    EXPECT_EQ(Game.Level, 4);
}

// A world packet the tables cannot hold changes nothing and the exchange goes on.
TEST_F(NetExchange, ClientIgnoresAWorldItCannotHold)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    WxFillTables(0);
    const WxWorld before = WxSnapshot();
    WxWorld bad = before;
    bad.blocks[0].resize(201 * kObjectWireSize);
    std::vector<WxBlock> reply;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {1, [] { Frame(); }},
        {0, [&] {
            WxSend(1, WxWorldPacket(bad, 1, 1), 1009);
            reply = WxParse(WxReceive(1, 1009));
        }},
    }));
    EXPECT_EQ(WxSnapshot(), before);
    EXPECT_TRUE(errors_.Contains("Malformed world packet ignored"));
    EXPECT_EQ(reply.size(), 8u);
    EXPECT_EQ(MissionEnd, 0);   // nor was the flag taken: no leave table is awaited
}

TEST_F(NetExchange, AbortedTransportEndsTheMissionAndEmptiesTheTables)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    NetPlayers[1].present = 0;
    WxFillTables(1);
    mesh[0].state.abort = 1;
    Net_BindState(&mesh[0].state);
    Frame();
    Net_BindState(nullptr);
    EXPECT_EQ(MissionEnd, 1);
    EXPECT_EQ(ObjectCount + FxCount + ProjectileCount + BuildingCount + FootprintCount, 0);
}

// A machine put out of the game that serves in the place of one it gave up learns that
// it is out as it hands the frame's world on: it hands no one a world, notes none as
// handed, and its mission ends with its tables emptied.
TEST_F(NetExchange, AMachineThatLearnsItIsOutServesNoFrame)
{
    test::Mesh mesh(test::NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    WxFillTables(1);
    // Having given up the host, it is out of the session and serves the game itself.
    mesh[1].session->Drop(mesh[0].session->LocalId());
    Net_BindState(&mesh[1].state);
    Net_SetServer(1);
    Net_SetServerSlot(1);
    NetWorldNotes = {};
    NetWorldNotes.keep = true;
    Frame();
    const GameNetWorldNotes notes = NetWorldNotes;
    NetWorldNotes = {};
    Net_BindState(nullptr);
    EXPECT_EQ(notes.sentTo, (std::array<uint8_t, kNetSlots>{}));
    EXPECT_EQ(mesh[1].state.lost, 1);
    EXPECT_EQ(MissionEnd, 1);
    EXPECT_EQ(ObjectCount + BuildingCount, 0);
    std::vector<uint8_t> in(kNetBufferSize);
    for (platform::net::Received r; (r = mesh[2].session->Receive(in)).result == platform::net::Result::Ok;)
        EXPECT_NE(r.from, mesh[1].session->LocalId()) << "a world came from the machine put out";
}

// Units and buildings alike: an absent slot keeps nothing in play, and what it had goes
// to the server, whose compaction takes the rows out.
TEST_F(NetExchange, ServerClaimsTheRowsOfAbsentSlots)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 0);
    WxFillTables(5);
    ObjectTable[1].PlayerNo = 1;
    BuildingTable[1] = BuildingTable[0];
    BuildingTable[1].Key = 41;
    BuildingTable[1].PNO = 1;
    KeyMap[41] = 1;
    KeyKind[41] = KEY_BUILDING;
    BuildingCount = 2;
    Net_BindState(&mesh[0].state);
    GameNet_ClaimAbsentPlayers();
    Net_BindState(nullptr);
    EXPECT_EQ(ObjectTable[0].PlayerNo, 0);
    EXPECT_EQ(ObjectTable[1].PlayerNo, 1);   // present: kept
    EXPECT_EQ(ObjectTable[2].PlayerNo, 0);
    EXPECT_EQ(BuildingTable[0].X, kBuildingRemoved);
    EXPECT_EQ(BuildingTable[0].PNO, 0);
    EXPECT_EQ(BuildingTable[1].X, 320);        // present: kept
    Object_Compact(0);
    ASSERT_EQ(BuildingCount, 1);
    EXPECT_EQ(BuildingTable[0].Key, 41);
}

// A world whose packed bytes do not unpack is refused: the tables stay, the mission
// goes on, and the sender is counted.
TEST_F(NetExchange, DamagedWorldIsRefusedAndCounted)
{
    test::Mesh mesh(test::NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Play(mesh, 1);
    WxFillTables(0);
    const WxWorld before = WxSnapshot();
    std::vector<uint8_t> p = WxWorldPacket(before, 1, 1);
    // The object block's end marker becomes a run longer than the stated length.
    const size_t end = 12 + static_cast<size_t>(WxGet(p.data() + 4));
    p[end - 4] = 0xFF;
    p[end - 3] = 0xFF;
    std::vector<WxBlock> reply;
    ASSERT_TRUE(mesh.Run(platform_.Clock(), {
        {1, [] { Frame(); }},
        {0, [&] {
            WxSend(1, p, 1009);
            reply = WxParse(WxReceive(1, 1009));
        }},
    }));
    EXPECT_EQ(WxSnapshot(), before);
    EXPECT_TRUE(errors_.Contains("Compressed packet gave an error decompressing"));
    EXPECT_EQ(NetBadPackets[0], 1);
    EXPECT_EQ(mesh[1].players[0].present, 1);
    EXPECT_EQ(reply.size(), 8u);
    EXPECT_EQ(MissionEnd, 0);   // the leave flag it carried was not taken
}

TEST(GameNetFootprints, ReplayDropsOwnRecordsAndKeepsTheOrder)
{
    Game.PlayerNo = 1;
    FootprintLog.fill(FootprintEvent{});
    const int32_t players[] = {1, 0, 1, 2, 0};
    for (size_t i = 0; i < 5; ++i)
        FootprintLog[i] = {static_cast<int32_t>(i), 0, 99, 0, 0, 1, players[i]};   // no such type: nothing marked
    FootprintCount = 5;
    GameNet_ApplyFootprintEvents();
    ASSERT_EQ(FootprintCount, 3);
    EXPECT_EQ(FootprintLog[0].CellX, 1);
    EXPECT_EQ(FootprintLog[1].CellX, 3);
    EXPECT_EQ(FootprintLog[2].CellX, 4);
    Game.PlayerNo = 0;
    FootprintCount = 0;
}

}  // namespace
