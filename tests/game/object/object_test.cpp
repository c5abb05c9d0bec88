// The object table: creation and its record, keys, removal, compaction, a leaving
// player, and the wire form of a row.

#include "tests/game/object/objecttest.h"

#include <array>

#include "engine/maths/maths.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/generic/script.h"
#include "game/screen/panelevent.h"
#include "tests/support/testsupport.h"
#include "tests/support/wirebytes.h"

namespace {

using namespace objecttest;

// The set-up these tests share. HumanTank is the first type added, with radius 16; the index kept
// in tank lets a test change that type's limits or procedure before creating anything from it.
class ObjectTableTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        tank = AddType("HumanTank", 16);
        AddType("AlienMineLayer", 8);
        AddType("AlienBlob", 8);
    }
    int32_t tank = -1;
};

TEST_F(ObjectTableTest, HoldsAtMost199Objects)
{
    // Rows are handed out in order. The tanks stand one unit apart, well inside each other's
    // radius, so a placement at a given spot is not refused for overlapping.
    for (int32_t i = 0; i < 198; ++i)
        ASSERT_EQ(Object_Create("HumanTank", 0, 0, 100 + i, 0, 100, 0), i);
    EXPECT_EQ(Object_Create("HumanTank", 0, 0, 50, 0, 50, 0), 198);
    EXPECT_EQ(ObjectCount, 199);
    EXPECT_EQ(Object_Create("HumanTank", 0, 0, 60, 0, 60, 0), -1);
    EXPECT_EQ(Object_CreateWithKey("HumanTank", 900, 0, 0, 60, 0, 60, 0), -1);
    EXPECT_EQ(ObjectCount, 199);
    EXPECT_EQ(TypeTable[static_cast<size_t>(tank)].EXISTING, 199);
}

TEST_F(ObjectTableTest, ANameThatIsNoTypeCreatesNothing)
{
    EXPECT_EQ(Object_Create("HumanTankk", 0, 0, 10, 0, 10, 0), -1);
    EXPECT_EQ(ObjectCount, 0);
    // LastKey still at 0 shows that a failed creation draws no key from the rotation.
    EXPECT_EQ(LastKey, 0);
}

TEST_F(ObjectTableTest, ANewRecordHasItsCreationValuesAndNothingOfTheRowBefore)
{
    TypeTable[static_cast<size_t>(tank)].MAX_AMMO = 44;
    TypeTable[static_cast<size_t>(tank)].MAX_FUEL = 77;
    // A stale object in the row the creation takes.
    Row(0).Timer = 1234;
    Row(0).AttackOn = 1;
    Row(0).Docking = 1;

    // The lower-case name finds HumanTank: type names are compared without regard to case. Player
    // 3 and control 1 are followed by x, y, z and the angle.
    const int32_t row = Object_Create("humantank", 3, 1, 100, 5, 200, 1024);
    ASSERT_EQ(row, 0);
    const Object& o = Row(row);
    EXPECT_EQ(o.Key, 1);
    EXPECT_EQ(Object_FromKey(1), row);
    EXPECT_EQ(Object_KeyKind(1), KEY_OBJECT);
    EXPECT_EQ(o.Type, tank);
    // Positions and angles are held with 16 fraction bits, so x 100 is stored as 6553600.
    EXPECT_EQ(o.X, 100 << 16);
    EXPECT_EQ(o.Y, 5 << 16);
    EXPECT_EQ(o.Z, 200 << 16);
    EXPECT_EQ(o.Angle, 1024 << 16);
    EXPECT_EQ(o.AimAngle, 1024 << 16);
    EXPECT_EQ(o.Status, OBJ_INUSE);
    EXPECT_EQ(o.Health, 100);
    EXPECT_EQ(o.Ammo, 44);
    EXPECT_EQ(o.Fuel, 77);
    EXPECT_EQ(o.hunt, -1);
    EXPECT_EQ(o.hunt2, -1);
    EXPECT_EQ(o.SentBack, -1);
    EXPECT_EQ(o.Route, -1);
    for (int32_t i = 0; i < kObjectWaypoints; ++i) {
        EXPECT_EQ(o.WayX[static_cast<size_t>(i)], -1);
        EXPECT_EQ(o.WayZ[static_cast<size_t>(i)], -1);
    }
    EXPECT_EQ(o.PlayerNo, 3);
    EXPECT_EQ(o.Control, 1);
    EXPECT_LT(o.Variant, 12);
    EXPECT_EQ(o.Timer, 0);
    EXPECT_EQ(o.AttackOn, 0);
    EXPECT_EQ(o.Docking, 0);
    EXPECT_EQ(o.Col, 0);
    EXPECT_EQ(o.Bought, 0);
}

TEST_F(ObjectTableTest, MineLayersFloatAndBlobsStartOutOfCollisions)
{
    const int32_t mine = Object_Create("AlienMineLayer", 1, 1, 10, 0, 10, 0);
    const int32_t blob = Object_Create("AlienBlob", 1, 1, 50, 0, 50, 0);
    EXPECT_EQ(Row(mine).Y, 16 << 16);
    EXPECT_EQ(Row(mine).Col, 0);
    EXPECT_EQ(Row(blob).Col, 1);
}

TEST_F(ObjectTableTest, KeysRotateAndAFreedKeyWaitsForTheRotation)
{
    const int32_t a = Object_Create("HumanTank", 0, 0, 10, 0, 10, 0);
    const int32_t b = Object_Create("HumanTank", 0, 0, 40, 0, 10, 0);
    EXPECT_EQ(Row(a).Key, 1);
    EXPECT_EQ(Row(b).Key, 2);
    Object_Kill(a);
    // Object_Kill only marks the row. Compaction removes it and frees key 1, and b slides from row
    // 1 to row 0 with its key following.
    Object_Compact(-1);
    EXPECT_EQ(Object_FromKey(1), -1);
    EXPECT_EQ(Object_FromKey(2), 0);
    const int32_t c = Object_Create("HumanTank", 0, 0, 70, 0, 10, 0);
    // Key 1 is free again, yet the next key is 3: the search goes on from LastKey, so a key just
    // freed is not at once given to another object.
    EXPECT_EQ(Row(c).Key, 3);

    // Past the top the rotation wraps to 0 and passes over taken keys.
    LastKey = 1022;
    KeyMap[1023] = 7;
    KeyMap[0] = 8;
    // Traced from LastKey 1022: 1023 and 0 are taken by the entries above, and 1 was freed by the
    // compaction, so it is the result.
    EXPECT_EQ(Object_NewKey(5, KEY_BUILDING), 1);
    EXPECT_EQ(Object_KeyKind(1), KEY_BUILDING);
    EXPECT_EQ(Object_FromKey(1), 5);
}

TEST_F(ObjectTableTest, NoKeyIsLeftWhenAllAreTaken)
{
    // Row 0 is a valid entry, so filling with 0 marks all keys as taken. The search must then end
    // with -1 instead of going round forever.
    KeyMap.fill(0);
    EXPECT_EQ(Object_NewKey(0, KEY_OBJECT), -1);
}

TEST_F(ObjectTableTest, KeysOutsideTheSpaceNameNothing)
{
    // Every valid key names row 3 here, so an out-of-range key that was wrapped into the table
    // would return 3. For instance, 1024 cut to ten bits is 0.
    KeyMap.fill(3);
    KeyKind.fill(KEY_OBJECT);
    for (int32_t key : {-1, 1024, -1025, 1 << 30}) {
        EXPECT_EQ(Object_FromKey(key), -1) << key;
        EXPECT_EQ(Object_KeyKind(key), KEY_FREE) << key;
    }
}

TEST_F(ObjectTableTest, KillCountsOnceAndRefusesRowsNotInUse)
{
    TypeTable[static_cast<size_t>(tank)].proc = RecordingProc;
    const int32_t a = Object_Create("HumanTank", 2, 0, 10, 0, 10, 0);
    Object_Create("HumanTank", 9, 0, 40, 0, 10, 0);
    Received.clear();
    Row(a).g = 1;

    for (int32_t row : {-1, -200, 2, 199, 200, 5000})
        Object_Kill(row);
    Object_Kill(a);
    // The row is already dead, so the second call does nothing; otherwise DEAD would be 3 and
    // player 2 would have lost two.
    Object_Kill(a);
    Object_Kill(1);   // player 9 has no lost counter

    const ObjectType& t = TypeTable[static_cast<size_t>(tank)];
    EXPECT_EQ(t.EXISTING, 0);
    EXPECT_EQ(t.DEAD, 2);
    EXPECT_EQ(t.lost[2], 1);
    EXPECT_EQ(CountMessages(ObjMsg_Killed), 2);
    EXPECT_EQ(Row(a).Status, OBJ_DEAD);
    EXPECT_EQ(Row(a).g, 0);   // its route is cleared
    EXPECT_EQ(ObjectCount, 2);   // the rows wait for compaction
}

TEST_F(ObjectTableTest, CompactionForOnePlayerKeepsOtherPlayersDeadAndRebindsKeys)
{
    for (int32_t i = 0; i < 6; ++i)
        Object_Create("HumanTank", i % 2, 0, 10 + 30 * i, 0, 10, 0);   // keys 1..6, players 0 1 0 1 0 1
    Object_Kill(1);   // player 1, key 2
    Object_Kill(2);   // player 0, key 3
    // Only player 1's dead row goes. Row 1 drops out, row 2 with key 3 moves to 1, and the keys of
    // the later rows are rebound to their new places.
    Object_Compact(1);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(Object_FromKey(2), -1);
    EXPECT_EQ(Object_KeyKind(2), KEY_FREE);
    EXPECT_EQ(Object_FromKey(3), 1);   // player 0's dead row stays, moved down
    EXPECT_EQ(Row(1).Status, OBJ_DEAD);
    for (int32_t key : {1, 3, 4, 5, 6})
        EXPECT_EQ(Row(Object_FromKey(key)).Key, key);
    // With -1 the dead rows of every player go, leaving keys 1, 4, 5 and 6, with the last of them
    // in row 3.
    Object_Compact(-1);
    EXPECT_EQ(ObjectCount, 4);
    EXPECT_EQ(Object_FromKey(3), -1);
    EXPECT_EQ(Object_FromKey(6), 3);
}

TEST_F(ObjectTableTest, CompactionPacksEffectsProjectilesAndBuildings)
{
    FxCount = 4;
    // Effects 0 and 1 have ended and belong to players 0 and 1; effects 2 and 3 still run. Packing
    // for player 1 drops effect 1 alone, which brings key 2 into row 1.
    for (int32_t i = 0; i < 4; ++i)
        FxTable[static_cast<size_t>(i)] = FxEffect{.KEY = i, .OwnerPlayer = static_cast<uint8_t>(i % 2),
                                                   .X = i < 2 ? kFxEnded : 5};
    ProjectileCount = 3;
    for (int32_t i = 0; i < 3; ++i)
        ProjectileTable[static_cast<size_t>(i)] =
            Projectile{.OwnerPlayer = static_cast<uint8_t>(i), .OwnerKey = i, .Life = static_cast<int16_t>(i == 2)};
    BuildingCount = 3;
    for (int32_t i = 0; i < 3; ++i) {
        Building& b = BuildingTable[static_cast<size_t>(i)];
        b = Building{};
        b.Key = 100 + i;
        b.PNO = static_cast<uint8_t>(i);
        b.X = i == 2 ? 64 : kBuildingRemoved;
        // The buildings are written straight into the table, so their keys have to be registered
        // by hand; compaction is then seen to rebind them.
        KeyMap[static_cast<size_t>(b.Key)] = i;
        KeyKind[static_cast<size_t>(b.Key)] = KEY_BUILDING;
    }

    Object_Compact(1);
    EXPECT_EQ(FxCount, 3);          // player 0's ended effect waits
    EXPECT_EQ(FxTable[1].KEY, 2);
    EXPECT_EQ(ProjectileCount, 2);  // player 0's spent shot waits
    EXPECT_EQ(ProjectileTable[1].OwnerKey, 2);
    EXPECT_EQ(BuildingCount, 2);
    EXPECT_EQ(Object_FromKey(101), -1);
    EXPECT_EQ(Object_FromKey(102), 1);
    EXPECT_EQ(Object_KeyKind(102), KEY_BUILDING);

    // What waited for player 0 goes now: the ended effect, the spent shot and building 100, so key
    // 102 moves on to row 0.
    Object_Compact(-1);
    EXPECT_EQ(FxCount, 2);
    EXPECT_EQ(ProjectileCount, 1);
    EXPECT_EQ(BuildingCount, 1);
    EXPECT_EQ(Object_FromKey(100), -1);
    EXPECT_EQ(Object_FromKey(102), 0);
}

TEST_F(ObjectTableTest, ALeavingPlayerIsHeldAndCanBeRestored)
{
    for (int32_t i = 0; i < 4; ++i)
        Object_Create("HumanTank", i % 2, 0, 10 + 30 * i, 0, 10, 0);   // keys 1..4
    Object_Kill(0);   // an earlier death of player 0 goes with the packing too
    ProjectileCount = 2;
    ProjectileTable[0] = Projectile{.OwnerPlayer = 1, .Life = 5};
    ProjectileTable[1] = Projectile{.OwnerPlayer = 0, .Life = 5};
    FxCount = 1;
    FxTable[0] = FxEffect{.OwnerPlayer = 1, .X = 5};

    // The result counts what is put aside: player 1's two tanks, one projectile and one effect
    // make 4. Player 0's dead tank is packed away but not counted.
    EXPECT_EQ(Object_RemovePlayer(1), 4);
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(Row(0).Key, 3);
    EXPECT_EQ(Object_FromKey(3), 0);
    for (int32_t key : {1, 2, 4})
        EXPECT_EQ(Object_FromKey(key), -1);
    EXPECT_EQ(ProjectileCount, 1);
    EXPECT_EQ(FxCount, 0);

    // The held rows are put back behind those still in the table, under their old keys: key 2 is
    // in row 1, after key 3 in row 0.
    EXPECT_EQ(Object_RestorePlayer(), 4);
    EXPECT_EQ(ObjectCount, 3);
    EXPECT_EQ(Row(1).Key, 2);
    EXPECT_EQ(Row(1).Status, OBJ_INUSE);
    EXPECT_EQ(ProjectileCount, 2);
    EXPECT_EQ(FxCount, 1);
    // The restore empties the store, so a second call adds nothing and cannot duplicate the
    // player's objects.
    EXPECT_EQ(Object_RestorePlayer(), 0);
}

TEST_F(ObjectTableTest, ATypeIsIntroducedToItsProcedureOnFirstUse)
{
    TypeTable[static_cast<size_t>(tank)].proc = RecordingProc;
    test::ErrorCapture errors;
    const int32_t a = Object_Create("HumanTank", 0, 0, 10, 0, 10, 0);
    const int32_t b = Object_Create("HumanTank", 0, 0, 40, 0, 10, 0);
    // Three messages come from two creations: graphics and init for the first, only init for the
    // second, as GfxLoaded is set by then.
    ASSERT_EQ(Received.size(), 3u);
    EXPECT_EQ(Received[0].message, ObjMsg_LoadGfx);
    EXPECT_EQ(Received[0].row, 0);
    EXPECT_EQ(Received[0].data, tank);
    EXPECT_EQ(Received[1].message, ObjMsg_Init);
    EXPECT_EQ(Received[1].row, a);
    EXPECT_EQ(Received[1].data, reinterpret_cast<intptr_t>(&ObjectInput));
    EXPECT_EQ(Received[2].row, b);
    // The text has to match the game's message letter for letter, spelling included. The report
    // does not stop the creation.
    EXPECT_TRUE(errors.Contains("HumanTank was created but not refrenced in loading list"));
    EXPECT_EQ(TypeTable[static_cast<size_t>(tank)].GfxLoaded, 1);
}

TEST_F(ObjectTableTest, AProcedureThatCannotLoadItsGraphicsIsFatal)
{
    TypeTable[static_cast<size_t>(tank)].proc = RecordingProc;
    // An answer of 0 to the graphics message means failure. The exit happens in a child process,
    // so the tests after it still run.
    LoadGfxAnswer = 0;
    EXPECT_EXIT(Object_Create("HumanTank", 0, 0, 10, 0, 10, 0), ::testing::ExitedWithCode(1),
                "A Very Bad Error has occurred");
}

struct BoughtCase {
    const char* name;
    const char* type;
    int32_t player;
    int32_t network;
    int32_t money;
    int32_t row;        // expected result
    int32_t moneyLeft;
    int32_t flash;
};

class Bought : public ObjectTableTest, public ::testing::WithParamInterface<BoughtCase> {};

TEST_P(Bought, TheComputerPaysForWhatIsMade)
{
    const BoughtCase& c = GetParam();
    AddType("AlienGunTower", 16);
    AddType("HumanJeep", 8);   // not in the cost table
    // This is the index of the last entry, not a count: 1 makes entries 0 and 1 valid.
    CostLastIndex = 1;
    std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "HumanTank");
    CostTable[0].Price = 500;
    std::snprintf(CostTable[1].Name, sizeof CostTable[1].Name, "AlienGunTower");
    CostTable[1].Price = 300;
    // Only this player is charged, and only outside a network game. The cases for player 0 and for
    // the network keep their 10 although the tank costs 500.
    ComputerPlayer = 1;
    Game.NetworkOn = c.network;
    Game.Resources[static_cast<size_t>(c.player)] = c.money;

    const int32_t row = Object_CreateBought(c.type, c.player, 1, 100, 0, 100, 0);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(Game.Resources[static_cast<size_t>(c.player)], c.moneyLeft);
    if (row >= 0) {
        EXPECT_EQ(Row(row).Bought, 2);
        EXPECT_EQ(Row(row).Flash, c.flash);
        EXPECT_EQ(Object_FromKey(Row(row).Key), row);
    } else {
        EXPECT_EQ(ObjectCount, 0);
    }
}

// Money equal to the price is enough: 500 - 500 leaves 0, while 499 stays 499. The tower's 300 is
// also spent in full, but its flash starts at 128 instead of 255.
INSTANTIATE_TEST_SUITE_P(
    Object, Bought,
    ::testing::Values(BoughtCase{"ExactlyTheCostLeavesNothing", "HumanTank", 1, 0, 500, 0, 0, 255},
                      BoughtCase{"TooLittleMoneyMakesNothing", "HumanTank", 1, 0, 499, -1, 499, 0},
                      BoughtCase{"AnUnlistedTypeIsNotForSale", "HumanJeep", 1, 0, 5000, -1, 5000, 0},
                      BoughtCase{"TheGunTowerFadesInFromHalf", "AlienGunTower", 1, 0, 300, 0, 0, 128},
                      BoughtCase{"TheLocalPlayerIsChargedElsewhere", "HumanTank", 0, 0, 10, 0, 10, 255},
                      BoughtCase{"NobodyPaysInANetworkGame", "HumanTank", 1, 1, 10, 0, 10, 255}),
    test::CaseName{});

TEST_F(ObjectTableTest, AFullTableTakesNoMoney)
{
    CostLastIndex = 0;
    std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "HumanTank");
    CostTable[0].Price = 500;
    ComputerPlayer = 1;
    Game.Resources[1] = 800;
    // The count is set by hand to the limit. The 800 would cover the price of 500, so only the
    // full table can refuse, and it must do so before paying.
    ObjectCount = 199;
    EXPECT_EQ(Object_CreateBought("HumanTank", 1, 1, 100, 0, 100, 0), -1);
    EXPECT_EQ(Game.Resources[1], 800);
}

TEST_F(ObjectTableTest, ANegativeValuePlacesTheObjectAtRandomOnOpenGround)
{
    // Grass with a rock band down columns 30..39 (x 960..1279).
    std::vector<std::string> rows(80, std::string(30, '.') + std::string(10, '#') + std::string(40, '.'));
    LoadAscii(rows);
    const int32_t blocker = Object_Create("HumanTank", 0, 0, 600, 0, 600, 0);
    for (int32_t i = 0; i < 40; ++i) {
        // The angle of -1 triggers the random placement, and the x and z of 100 are then ignored;
        // both end up at 400 or more.
        const int32_t row = Object_Create("HumanTank", 1, 1, 100, 0, 100, -1);
        ASSERT_GE(row, 0);
        const Object& o = Row(row);
        const int32_t x = o.X >> 16, z = o.Z >> 16;
        EXPECT_GE(x, 400);
        EXPECT_LE(x, 400 + 7 * 254);
        EXPECT_GE(z, 400);
        EXPECT_EQ(o.Y, 0);
        EXPECT_FALSE(x >= 960 && x < 1280) << x;
        // Asked for its own row at its own spot, the check skips the object itself, so -1 means no
        // other object overlaps it.
        EXPECT_EQ(Object_CollisionAt(row, x, 0, z), -1);
        EXPECT_EQ(o.Angle, -1 * 65536);
    }
    EXPECT_EQ(Object_CollisionAt(blocker, 600, 0, 600), -1);
}

TEST_F(ObjectTableTest, RandomPlacementGivesUpCleanlyOnAMapWithNoRoom)
{
    // The random spots lie 400 units or more into the map: none on this one.
    LoadAscii(std::vector<std::string>(8, "........"));
    const int32_t before = TypeTable[static_cast<size_t>(tank)].EXISTING;
    // The map is 8 * 32 = 256 units wide, short of the 400 where random spots begin. Here x is the
    // negative value.
    EXPECT_EQ(Object_Create("HumanTank", 0, 0, -1, 0, 10, 0), -1);
    EXPECT_EQ(Object_CreateWithKey("HumanTank", 5, 0, 0, -1, 0, 10, 0), -1);
    EXPECT_EQ(ObjectCount, 0);
    // The failed placement must leave no trace: no row, no key drawn, no change to EXISTING and
    // row 0 untouched.
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(TypeTable[static_cast<size_t>(tank)].EXISTING, before);
    EXPECT_EQ(Row(0).Status, 0);
}

TEST_F(ObjectTableTest, TheWireFormKeepsEveryFieldAtItsOffset)
{
    Object o;
    // Distinct bytes everywhere: write, read back, compare.
    std::array<uint8_t, kObjectWireSize> in{};
    // Multiplying by 7, an odd number, gives 176 different byte values: 3, 10, 17 and on to 255 at
    // index 36, then 6. A field that is skipped or stored in too few bytes changes the result.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<uint8_t>(i * 7 + 3);
    Object_ReadWire(in, o);
    std::array<uint8_t, kObjectWireSize> out{};
    Object_WriteWire(o, out);
    EXPECT_EQ(in, out);

    // The round trip would also pass if reading and writing shared a wrong order, so fixed offsets
    // are checked too.
    o = Object{};
    o.Key = 0x01020304;
    o.Efficiency = -2;
    o.Frame = 0x0A0B;
    o.WayX[0] = -1;
    o.WayZ[5] = 0x1234;
    o.g = 9;
    o.FakeT = 1;
    o.ObjCol = 0x5566;
    o.Blocked = -3;
    Object_WriteWire(o, out);
    // Low byte first. The 32-bit helper yields an int, so -2 compares directly; the 16-bit one
    // does not extend the sign, so -1 reads as 0xFFFF and -3 as 0xFFFD.
    auto u32 = [&](size_t at) { return out[at] | out[at + 1] << 8 | out[at + 2] << 16 | out[at + 3] << 24; };
    auto u16 = [&](size_t at) { return out[at] | out[at + 1] << 8; };
    EXPECT_EQ(u32(0), 0x01020304);
    EXPECT_EQ(u32(92), -2);
    EXPECT_EQ(u16(96), 0x0A0B);
    EXPECT_EQ(u16(124), 0xFFFF);
    EXPECT_EQ(u16(146), 0x1234);
    EXPECT_EQ(out[148], 9);
    EXPECT_EQ(out[171], 1);
    EXPECT_EQ(u16(172), 0x5566);
    EXPECT_EQ(u16(174), 0xFFFD);
}

// Each field holds the numbers of its own bytes, so the row must come out as 0, 1, 2, ...
TEST_F(ObjectTableTest, EveryFieldFillsItsOwnBytes)
{
    // Each argument is the field's byte offset. Fields of 32 bits take 0 to 95, 16 bits 96 to 147,
    // single bytes 148 to 171, and two more 16-bit fields end the row at 176. A new field has to
    // be named in declaration order, as designated initialisers require.
    const Object record{
        .Key = WireBytes_At<int32_t>(0), .Type = WireBytes_At<int32_t>(4), .X = WireBytes_At<int32_t>(8),
        .Y = WireBytes_At<int32_t>(12), .Z = WireBytes_At<int32_t>(16), .Angle = WireBytes_At<int32_t>(20),
        .AimAngle = WireBytes_At<int32_t>(24), .AttackX = WireBytes_At<int32_t>(28),
        .AttackY = WireBytes_At<int32_t>(32), .AttackZ = WireBytes_At<int32_t>(36),
        .Status = WireBytes_At<int32_t>(40), .Health = WireBytes_At<int32_t>(44),
        .Speed = WireBytes_At<int32_t>(48), .hunt = WireBytes_At<int32_t>(52),
        .hunt2 = WireBytes_At<int32_t>(56), .Timer = WireBytes_At<int32_t>(60),
        .Ammo = WireBytes_At<int32_t>(64), .Fuel = WireBytes_At<int32_t>(68),
        .Flash = WireBytes_At<int32_t>(72), .RouteDistance = WireBytes_At<int32_t>(76),
        .RouteAng = WireBytes_At<int32_t>(80), .TypeWord = WireBytes_At<int32_t>(84),
        .SentBack = WireBytes_At<int32_t>(88), .Efficiency = WireBytes_At<int32_t>(92),
        .Frame = WireBytes_At<int16_t>(96), .TypeShort = WireBytes_At<int16_t>(98),
        .Action = WireBytes_At<int16_t>(100), .Shield = WireBytes_At<int16_t>(102),
        .Act = WireBytes_At<int16_t>(104), .NextAct = WireBytes_At<int16_t>(106),
        .Act2 = WireBytes_At<int16_t>(108), .NextAct2 = WireBytes_At<int16_t>(110),
        .Route = WireBytes_At<int16_t>(112), .RoutePoint = WireBytes_At<int16_t>(114),
        .StartX = WireBytes_At<int16_t>(116), .StartZ = WireBytes_At<int16_t>(118),
        .EndX = WireBytes_At<int16_t>(120), .EndZ = WireBytes_At<int16_t>(122),
        .WayX = WireBytes_ArrayAt<int16_t, 6>(124), .WayZ = WireBytes_ArrayAt<int16_t, 6>(136),
        .g = WireBytes_At<uint8_t>(148), .PlayerNo = WireBytes_At<uint8_t>(149),
        .Control = WireBytes_At<uint8_t>(150), .Variant = WireBytes_At<uint8_t>(151),
        .AttackOn = WireBytes_At<uint8_t>(152), .Move = WireBytes_At<uint8_t>(153),
        .Trig = WireBytes_At<uint8_t>(154), .AI = WireBytes_At<uint8_t>(155),
        .Invis = WireBytes_At<uint8_t>(156), .Group = WireBytes_At<uint8_t>(157),
        .Destroyed = WireBytes_At<uint8_t>(158), .Bought = WireBytes_At<uint8_t>(159),
        .Landing = WireBytes_At<uint8_t>(160), .OnPad = WireBytes_At<uint8_t>(161),
        .Col = WireBytes_At<uint8_t>(162), .FinishManual = WireBytes_At<uint8_t>(163),
        .Docking = WireBytes_At<uint8_t>(164), .TypeByte1 = WireBytes_At<uint8_t>(165),
        .TypeByte2 = WireBytes_At<uint8_t>(166), .Hit = WireBytes_At<uint8_t>(167),
        .Carry = WireBytes_At<uint8_t>(168), .FDelay = WireBytes_At<uint8_t>(169),
        .T_Target = WireBytes_At<uint8_t>(170), .FakeT = WireBytes_At<uint8_t>(171),
        .ObjCol = WireBytes_At<int16_t>(172), .Blocked = WireBytes_At<int16_t>(174)};
    WireBytes_ExpectAscending<kObjectWireSize>(record, Object_WriteWire, Object_ReadWire);
}

TEST_F(ObjectTableTest, CountsAndTheAIModeSetter)
{
    Object_Create("HumanTank", 0, 0, 10, 0, 10, 0);
    Object_Create("HumanTank", 1, 0, 40, 0, 10, 0);
    Object_Create("AlienBlob", 1, 0, 70, 0, 10, 0);
    Object_Kill(1);
    EXPECT_EQ(Object_CountOfType("humantank"), 2);   // dead rows count
    EXPECT_EQ(Object_CountOfType("Nothing"), 0);
    // Player 1 has a live blob and a dead tank, both counted; -1 counts the rows of all players.
    EXPECT_EQ(Object_CountPlayer(1), 2);
    EXPECT_EQ(Object_CountPlayer(-1), 3);
    Row(0).hunt = 5;
    Object_SetAIMode(0, AI_HUNT);
    EXPECT_EQ(Row(0).hunt, 5);
    Object_SetAIMode(0, AI_CONTROL);
    EXPECT_EQ(Row(0).AI, AI_CONTROL);
    EXPECT_EQ(Row(0).hunt, -1);
    EXPECT_EQ(Row(0).hunt2, -1);
}

}  // namespace

namespace {

using namespace objecttest;

TEST_F(ObjectTableTest, TheLocalPlayersLossesAreAnnounced)
{
    AddType("HumanHarrier", 8, SURFACE_AIR);
    // The Harrier cases differ only in bought: 2 silences the loss, 0 announces it. The decoy
    // differs from the first case only in its fake flag.
    const struct {
        const char* name;
        const char* type;
        int32_t player, fake, bought;
        bool announced;
    } cases[] = {
        {"own tank", "HumanTank", 0, 0, 0, true},
        {"another player's tank", "HumanTank", 1, 0, 0, false},
        {"a decoy", "HumanTank", 0, 1, 0, false},
        {"a bought Harrier", "HumanHarrier", 0, 0, 2, false},
        {"a Harrier of the level", "HumanHarrier", 0, 0, 0, true},
    };
    Game.PlayerNo = 0;
    for (const auto& c : cases) {
        // Cleared for each case, so an event from an earlier loss cannot pass for this one.
        PanelEvent = {};
        const int32_t row = Object_Create(c.type, c.player, 0, 100, 0, 100, 0);
        ASSERT_NE(row, -1);
        Row(row).FakeT = static_cast<uint8_t>(c.fake);
        Row(row).Bought = static_cast<uint8_t>(c.bought);
        Object_Kill(row);
        EXPECT_EQ(PanelEvent.kind == PANEL_EVENT_DAMAGE, c.announced) << c.name;
    }
    PanelEvent = {};
}

}  // namespace
