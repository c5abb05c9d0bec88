// The world packet read without a network: every malformed packet is refused whole,
// before any table changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "game/object/objtype.h"
#include "game/qjnet/world.h"
#include "game/shared/game.h"
#include "game/shared/netplayers.h"
#include "tests/support/testsupport.h"

namespace {

// Overwrites four bytes in place, low byte first. The cast to unsigned makes negative values well
// defined: -12 is written as F4 FF FF FF. The caller must leave four bytes from `at`.
void WtPut(std::vector<uint8_t>& out, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// One object, one building and their keys.
void WtSmallWorld()
{
    // The tables are globals shared by the tests, so rows and keys left by an earlier one are
    // wiped before the new ones are set.
    ObjectTable.fill(Object{});
    BuildingTable.fill(Building{});
    KeyMap.fill(-1);
    KeyKind.fill(KEY_FREE);
    ObjectTable[0].Key = 3;
    ObjectTable[0].PlayerNo = 2;
    ObjectTable[0].Health = 70;
    ObjectCount = 1;
    BuildingTable[0].Key = 4;
    BuildingTable[0].Type = 5;
    BuildingTable[0].PNO = 2;
    BuildingCount = 1;
    // KeyMap gives the row and KeyKind the table it is in: keys 3 and 4 both map to row 0, one of
    // the objects and one of the buildings.
    KeyMap[3] = 0;
    KeyKind[3] = KEY_OBJECT;
    KeyMap[4] = 0;
    KeyKind[4] = KEY_BUILDING;
    FxCount = ProjectileCount = FootprintCount = 0;
}

// The packet of the tables after `change`, built by the game's own writer.
std::vector<uint8_t> WtPacketWith(const std::function<void()>& change)
{
    // The change lives on in the packet alone: the tables are put back after the build, so a
    // reader starts from the small world and any trace of the change must have come through the
    // packet.
    WtSmallWorld();
    change();
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    packet.resize(static_cast<size_t>(GameNet_BuildWorld(packet, kBlockLeaving, 1)));
    WtSmallWorld();
    return packet;
}

// One packet and the answer it must get. The packet is a function, not bytes, because building it
// uses the global tables and has to happen inside the running test.
struct WorldReadCase {
    const char* name;
    std::function<std::vector<uint8_t>()> packet;
    WorldRead expect;
};

class WorldPacketRead : public ::testing::TestWithParam<WorldReadCase> {};

TEST_P(WorldPacketRead, RefusedPacketsChangeNothing)
{
    const WorldReadCase& c = GetParam();
    // Built before the health is set, since WtPacketWith resets the tables. The packet then
    // carries health 70 while the table holds 12, so a read that copied the objects before
    // refusing would show 70.
    const std::vector<uint8_t> packet = c.packet();
    ObjectTable[0].Health = 12;   // the table as it stands before the read
    // Starts at 9 so that the 0 expected below shows the flag is written even when the packet is
    // refused.
    uint8_t flag = 9;
    int32_t wrong = 0;
    EXPECT_EQ(GameNet_ReadWorld(packet, kBlockLeaving, &flag, &wrong), c.expect);
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectTable[0].Health, 12);
    EXPECT_EQ(BuildingCount, 1);
    EXPECT_EQ(KeyKind[3], KEY_OBJECT);
    EXPECT_EQ(flag, 0);
}

std::vector<uint8_t> WtTruncated(size_t keep)
{
    std::vector<uint8_t> p = WtPacketWith([] {});
    p.resize(keep);
    return p;
}

// Offset of the n-th block's header.
size_t WtBlockAt(const std::vector<uint8_t>& p, int n)
{
    // Each block is a 12-byte header and its packed data, with the packed size at header offset 4.
    // If the first block packs to 40 bytes, the second header is at 52. Three size bytes are read,
    // which covers sizes below 16 MiB.
    size_t at = 0;
    for (int i = 0; i < n; ++i)
        at += 12 + static_cast<size_t>(p[at + 4] | p[at + 5] << 8 | p[at + 6] << 16);
    return at;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, WorldPacketRead,
    ::testing::Values(
        WorldReadCase{"HeaderCutShort", [] { return WtTruncated(8); }, WorldRead::Malformed},
        WorldReadCase{"LastBlockMissing",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          // Blocks count from 0, so the cut falls where the eighth and last one,
                          // the leave block, begins. The seven before it stay whole.
                          p.resize(WtBlockAt(p, 7));
                          return p;
                      },
                      WorldRead::Malformed},
        WorldReadCase{"PackedSizePastTheEnd",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          // Offset 4 is the first block's packed size. The value is close to the
                          // int32_t maximum, so adding 16 or more to it in 32 bits would overflow
                          // rather than look too large.
                          WtPut(p, 4, 0x7FFFFFF0);
                          return p;
                      },
                      WorldRead::Malformed},
        WorldReadCase{"NegativePackedSize",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          // -12 cancels the 12-byte header: a reader that added it unchecked would
                          // step by 0 and meet the same block again.
                          WtPut(p, 4, -12);
                          return p;
                      },
                      WorldRead::Malformed},
        WorldReadCase{"FlagTwo",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          WtPut(p, 8, 2);
                          return p;
                      },
                      WorldRead::Malformed},
        WorldReadCase{"MoreObjectsThanTheTable",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          // One row too many, yet still a whole number of rows, so it is the
                          // table's size and not the row size that has to refuse it.
                          WtPut(p, 12, (kObjectRows + 1) * kObjectWireSize);   // the stated length
                          return p;
                      },
                      WorldRead::Malformed},
        WorldReadCase{"ObjectOfPlayerNoTableHas", [] { return WtPacketWith([] { ObjectTable[0].PlayerNo = 200; }); },
                      WorldRead::Malformed},
        WorldReadCase{"BuildingOfNoType", [] { return WtPacketWith([] { BuildingTable[0].Type = 99; }); },
                      WorldRead::Malformed},
        WorldReadCase{"EffectOfNoType",
                      [] {
                          return WtPacketWith([] {
                              // WtSmallWorld resets the effect count but not the rows, so the row
                              // is cleared first, leaving NUMBER as the one value set in it.
                              FxTable[0] = FxEffect{};
                              FxTable[0].NUMBER = 200;
                              FxCount = 1;
                          });
                      },
                      WorldRead::Malformed},
        WorldReadCase{"FootprintOfNoType",
                      [] {
                          return WtPacketWith([] {
                              FootprintLog[0] = {1, 1, -1, 3, 3, 1, 0};
                              FootprintCount = 1;
                          });
                      },
                      WorldRead::Malformed},
        WorldReadCase{"KeyOfNoKind", [] { return WtPacketWith([] { KeyKind[9] = 7; }); }, WorldRead::Malformed},
        WorldReadCase{"KeyPastTheObjectRows",
                      [] {
                          return WtPacketWith([] {
                              // Rows run from 0 to kObjectRows - 1, so this is the first row
                              // number out of range.
                              KeyMap[9] = kObjectRows;
                              KeyKind[9] = KEY_OBJECT;
                          });
                      },
                      WorldRead::Malformed},
        WorldReadCase{"DamagedRuns",
                      [] {
                          std::vector<uint8_t> p = WtPacketWith([] {});
                          // The object block's terminator becomes a run that overruns its length.
                          const size_t end = 12 + static_cast<size_t>(p[4] | p[5] << 8);
                          // `end` is where the first block's data stops, and its last four bytes
                          // are the terminator, which becomes FF FF 00 00. The headers and sizes
                          // still agree, so the fault is found in unpacking and the answer is
                          // Damaged, not Malformed.
                          p[end - 4] = 0xFF;
                          p[end - 3] = 0xFF;
                          return p;
                      },
                      WorldRead::Damaged}),
    test::CaseName{});

// Pushes the eight blocks by hand, in the order the reader takes them, so that one can be given a
// length that is not a whole number of rows.
TEST(WorldPacket, RowsOfOtherSizesAreRefused)
{
    // A building block one byte short of its row.
    WtSmallWorld();
    std::vector<uint8_t> row(kBuildingWireSize - 1, 0);
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    GameNetPacketOut out{packet, 0};
    const std::vector<uint8_t> none;
    // Every byte 0xFF makes each entry -1, the value WtSmallWorld fills KeyMap with. The same
    // bytes serve as the key map and the key kinds.
    const std::vector<uint8_t> keys(kKeyTableBytes, 0xFF);
    const uint8_t flag[1] = {0};
    ASSERT_TRUE(GameNet_PushBlock(out, none, kBlockObjects));
    ASSERT_TRUE(GameNet_PushBlock(out, none, kBlockEffects));
    ASSERT_TRUE(GameNet_PushBlock(out, none, kBlockProjectiles));
    ASSERT_TRUE(GameNet_PushBlock(out, row, kBlockBuildings));
    ASSERT_TRUE(GameNet_PushBlock(out, keys, kBlockKeyMap));
    ASSERT_TRUE(GameNet_PushBlock(out, keys, kBlockKeyKind));
    ASSERT_TRUE(GameNet_PushBlock(out, none, kBlockFootprints));
    ASSERT_TRUE(GameNet_PushBlock(out, flag, kBlockLeaving));
    // The reader takes the vector's size as the packet's size, so the unused room is cut off
    // first.
    packet.resize(out.at);
    EXPECT_EQ(GameNet_ReadWorld(packet, kBlockLeaving, nullptr, nullptr), WorldRead::Malformed);
    EXPECT_EQ(BuildingCount, 1);
    // The same with a whole row is taken.
    row.push_back(0);
    // Offsets within a building's wire row, which is otherwise zero.
    row[20] = 3;   // Type
    row[22] = 255; // PNO: nobody
    // The earlier resize cut the vector to the first packet, so its full room is restored and the
    // writer starts again at 0.
    packet.assign(kGameNetPacketBuffer, 0);
    out = GameNetPacketOut{packet, 0};
    for (auto [data, type] : {std::pair<std::span<const uint8_t>, int32_t>{none, kBlockObjects}, {none, kBlockEffects},
                              {none, kBlockProjectiles}, {row, kBlockBuildings}, {keys, kBlockKeyMap},
                              {keys, kBlockKeyKind}, {none, kBlockFootprints}, {flag, kBlockLeaving}})
        ASSERT_TRUE(GameNet_PushBlock(out, data, type));
    packet.resize(out.at);
    EXPECT_EQ(GameNet_ReadWorld(packet, kBlockLeaving, nullptr, nullptr), WorldRead::Ok);
    EXPECT_EQ(BuildingCount, 1);
    // The count was 1 before the read as well; type 3 in place of WtSmallWorld's 5 is what proves
    // the row was replaced. The empty object block likewise takes the object count from 1 to 0.
    EXPECT_EQ(BuildingTable[0].Type, 3);
    EXPECT_EQ(ObjectCount, 0);
}

TEST(WorldPacket, BlockOfAnotherTypeLeavesItsTableAndTheRestIsTaken)
{
    std::vector<uint8_t> p = WtPacketWith([] { ObjectTable[0].Health = 44; });
    // Only the type word changes, so the block's size still leads to the next header and the
    // reader can step over it.
    WtPut(p, WtBlockAt(p, 3), 2222);   // the building block
    // The packet was built with EFF still at its cleared value, so 61 can survive only if the
    // building table is left alone.
    BuildingTable[0].EFF = 61;
    int32_t wrong = 0;
    uint8_t flag = 0;
    EXPECT_EQ(GameNet_ReadWorld(p, kBlockLeaving, &flag, &wrong), WorldRead::Ok);
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(ObjectTable[0].Health, 44);
    EXPECT_EQ(BuildingTable[0].EFF, 61);
    // The flag was built as 1 and comes in the last block, so it shows that reading went on past
    // the skipped one.
    EXPECT_EQ(flag, 1);
}

// What a client sends back: its frame runs its own rows (slot 2 here), which may move,
// be made, handed over to its own side, and hit or kill the others', unmasking a
// disguise among them; the others' rows it may not take out of the table or over, nor
// add to them. Slots 0 and 2 are human, 1 alien; row 0 (player 1's) is a disguise.
constexpr int32_t kWtTransition = 40;

// The tables both ends start from; the cases below name rows by their position here. It runs once
// before the client's change and again before the server reads, so the server compares the packet
// with what it sent.
void WtTwoPlayers()
{
    NetPlayers = {};
    for (size_t slot = 0; slot < 3; ++slot)
        NetPlayers[slot].present = 1;
    Game.PlayerSide = {};
    // Slots 0 and 2 share a side and slot 1 is on the other, so player 2 may hand a unit to player
    // 0 but not to player 1.
    Game.PlayerSide[0] = Game.PlayerSide[2] = 1;
    Game.PlayerSide[1] = 2;
    ObjectTable.fill(Object{});
    BuildingTable.fill(Building{});
    KeyMap.fill(-1);
    KeyKind.fill(KEY_FREE);
    // Row 0 is player 1's disguise, row 1 the client's own unit, row 2 a dead unit of player 1,
    // and row 3 a unit of player 0.
    const struct {
        int32_t key;
        uint8_t player;
        int32_t status;
    } rows[] = {{3, 1, OBJ_INUSE}, {5, 2, OBJ_INUSE}, {6, 1, OBJ_INUSE | OBJ_DEAD}, {8, 0, OBJ_INUSE}};
    ObjectCount = 0;
    for (const auto& r : rows) {
        Object& o = ObjectTable[static_cast<size_t>(ObjectCount)];
        o.Key = r.key;
        o.Type = 900;
        o.PlayerNo = r.player;
        o.Status = r.status;
        o.Health = 100;
        // The row is stored before the count goes up, so key 3 maps to row 0 and key 8 to row 3.
        KeyMap[static_cast<size_t>(r.key)] = ObjectCount++;
        KeyKind[static_cast<size_t>(r.key)] = KEY_OBJECT;
    }
    ObjectTable[0].FakeT = 1;
    BuildingTable[0].Key = 4;
    BuildingTable[0].Type = 5;
    BuildingTable[0].PNO = 1;
    BuildingCount = 1;
    KeyMap[4] = 0;
    KeyKind[4] = KEY_BUILDING;
    FxCount = ProjectileCount = FootprintCount = 0;
}

// Closes the gap by moving the later rows down one. Dropping row 1 of four leaves keys 3, 6 and 8
// in rows 0 to 2. KeyMap and KeyKind are not touched, so key 8 still maps to row 3.
void WtDropObject(int32_t row)
{
    std::copy(ObjectTable.begin() + row + 1, ObjectTable.begin() + ObjectCount, ObjectTable.begin() + row);
    --ObjectCount;
}

struct ClientWorldCase {
    const char* name;
    std::function<void()> change;   // the client's frame on the tables it was sent
    WorldRead expect;
};

class ClientWorld : public ::testing::TestWithParam<ClientWorldCase> {};

// A row of `player` under a key no row has, of `type`, at the table's end.
void WtAddObject(int32_t key, uint8_t player, int32_t type)
{
    Object& o = ObjectTable[static_cast<size_t>(ObjectCount)];
    o = ObjectTable[0];
    o.Key = key;
    o.PlayerNo = player;
    o.Type = type;
    // The copy comes from row 0, the disguise; without this the new row would be a disguise too.
    o.FakeT = 0;
    KeyMap[static_cast<size_t>(key)] = ObjectCount++;
    KeyKind[static_cast<size_t>(key)] = KEY_OBJECT;
}

// The unmasking hit as the game's frame makes it: the disguise dies and the transition
// of its owner comes in its place.
void WtUnmask()
{
    ObjectTable[0].Status |= OBJ_DEAD;
    WtAddObject(12, 1, kWtTransition);
}

// Builds the packet from the client's changed tables, puts the tables back, and reads it as the
// server does, naming slot 2 as the sender. The same packet is then read without a sender, where
// the ownership rules do not apply and every case must pass.
TEST_P(ClientWorld, ServerTakesOnlyWhatTheClientsFrameMayChange)
{
    const ClientWorldCase& c = GetParam();
    const int32_t types = TypeCount;
    // The transition needs a type with a known name, so one entry of the global type table is
    // borrowed, and the entry and the count are put back at the end. The checks are EXPECT, which
    // do not leave the test, so a failed one cannot skip that.
    const ObjectType kept = TypeTable[kWtTransition];
    TypeCount = kWtTransition + 1;
    std::snprintf(TypeTable[kWtTransition].name, sizeof TypeTable[kWtTransition].name, "%s", "T_Object");
    WtTwoPlayers();
    c.change();
    std::vector<uint8_t> packet(kGameNetPacketBuffer);
    packet.resize(static_cast<size_t>(GameNet_BuildWorld(packet, kBlockOwnLeave, 0)));
    // Without this reset the packet would be compared with the client's own changes, and nothing
    // in it would look different.
    WtTwoPlayers();
    EXPECT_EQ(GameNet_ReadWorld(packet, kBlockOwnLeave, nullptr, nullptr, 2), c.expect);
    if (c.expect != WorldRead::Ok) {
        EXPECT_EQ(ObjectCount, 4);
        EXPECT_EQ(ObjectTable[0].PlayerNo, 1);
        EXPECT_EQ(BuildingTable[0].PNO, 1);
    }
    // A client takes whatever its server sends.
    EXPECT_EQ(GameNet_ReadWorld(packet, kBlockOwnLeave, nullptr, nullptr), WorldRead::Ok);
    TypeTable[kWtTransition] = kept;
    TypeCount = types;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ClientWorld,
    ::testing::Values(
        ClientWorldCase{"OwnUnitMovesAndIsHandedOver",
                        [] {
                            // Row 1 is the client's own, and slot 0 is on its side, so both the
                            // move and the new owner are allowed.
                            ObjectTable[1].X += 5 << 16;
                            ObjectTable[1].PlayerNo = 0;
                        },
                        WorldRead::Ok},
        ClientWorldCase{"OwnUnitMadeAndOwnDeadDropped",
                        [] {
                            // Row 1 is copied to row 4 under the new key 9 and then dropped, so
                            // the packet again has four rows, with keys 3, 6, 8 and 9. Adding and
                            // removing are both allowed because both rows are player 2's.
                            ObjectTable[4] = ObjectTable[1];
                            ObjectTable[4].Key = 9;
                            ObjectCount = 5;
                            WtDropObject(1);
                        },
                        WorldRead::Ok},
        ClientWorldCase{"OthersUnitHitAndKilled",
                        [] {
                            // Damage to another player's rows is allowed as long as they stay in
                            // the table with the same owner and type.
                            ObjectTable[0].Health = 0;
                            ObjectTable[0].Status |= OBJ_DEAD;
                            BuildingTable[0].EFF = 3;
                        },
                        WorldRead::Ok},
        ClientWorldCase{"OthersDeadUnitDropped", [] { WtDropObject(2); }, WorldRead::Ok},
        ClientWorldCase{"OthersUnitTakenOver", [] { ObjectTable[0].PlayerNo = 2; }, WorldRead::NotItsOwn},
        ClientWorldCase{"ServersUnitTakenOver", [] { ObjectTable[3].PlayerNo = 2; }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersUnitRemoved", [] { WtDropObject(0); }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersUnitRemade", [] { ObjectTable[0].Type = 901; }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersBuildingTakenOver", [] { BuildingTable[0].PNO = 2; }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersBuildingRemoved", [] { BuildingCount = 0; }, WorldRead::NotItsOwn},
        ClientWorldCase{"OwnUnitHandedToTheOtherSide", [] { ObjectTable[1].PlayerNo = 1; }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersBuildingAdded",
                        [] {
                            // Player 0 is on the client's own side, yet the row is refused:
                            // handing over covers the client's own rows, not new ones made for
                            // someone else.
                            BuildingTable[1] = BuildingTable[0];
                            BuildingTable[1].Key = 7;
                            BuildingTable[1].PNO = 0;
                            BuildingCount = 2;
                        },
                        WorldRead::NotItsOwn},
        ClientWorldCase{"OthersUnitCopiedUnderAFreeKey", [] { WtAddObject(12, 0, 900); }, WorldRead::NotItsOwn},
        ClientWorldCase{"OthersUnitCopiedUnderItsKey",
                        [] {
                            // A second row under key 8, which the server already knows. Checking
                            // that each key exists would let it through; the extra row itself has
                            // to be noticed.
                            ObjectTable[4] = ObjectTable[3];
                            ObjectCount = 5;
                        },
                        WorldRead::NotItsOwn},
        ClientWorldCase{"DisguiseUnmasked", [] { WtUnmask(); }, WorldRead::Ok},
        ClientWorldCase{"TransitionWithNoDisguiseUnmasked", [] { WtAddObject(12, 1, kWtTransition); },
                        WorldRead::NotItsOwn},
        ClientWorldCase{"TwoTransitionsForOneDisguise",
                        [] {
                            // One disguise dies but keys 12 and 13 both bring a transition for its
                            // owner. A dead disguise pays for one.
                            WtUnmask();
                            WtAddObject(13, 1, kWtTransition);
                        },
                        WorldRead::NotItsOwn},
        ClientWorldCase{"TransitionForAnotherPlayer",
                        [] {
                            // The disguise that dies is player 1's, so it does not allow a
                            // transition owned by player 0.
                            ObjectTable[0].Status |= OBJ_DEAD;
                            WtAddObject(12, 0, kWtTransition);
                        },
                        WorldRead::NotItsOwn}),
    test::CaseName());

TEST(WorldPacket, PushRefusesABlockThatDoesNotFit)
{
    // The 12-byte header leaves 8 bytes, which the stated length and the terminator, four each,
    // use up before any run is written.
    std::vector<uint8_t> small(20);
    GameNetPacketOut out{small, 0};
    const std::vector<uint8_t> data(100, 0x5A);
    EXPECT_FALSE(GameNet_PushBlock(out, data, kBlockObjects));
    // A refused push leaves the position where it was, so the packet can still take a block that
    // fits.
    EXPECT_EQ(out.at, 0u);
    EXPECT_TRUE(GameNet_PushBlock(out, {}, kBlockObjects));
    EXPECT_EQ(out.at, 12u);
    // After the empty block 8 of the 20 bytes are left, fewer than a header needs, so even a block
    // without data is refused.
    EXPECT_FALSE(GameNet_PushBlock(out, {}, kBlockEffects));
}

}  // namespace
