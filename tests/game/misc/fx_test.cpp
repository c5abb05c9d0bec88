// The effect table: the effect list, creation and its limits, owners, the update pass,
// what each type does over its ticks, the wire form and the drawing.

#include "game/misc/fx.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/cdaudio/cdaudio.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "game/g_sound/g_sound.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/gamebeg.h"
#include "game/generic/script.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/fxtypes.h"
#include "game/object/update.h"
#include "game/route/jobs.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "game/shell/shell.h"
#include "game/terain/prints.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tests/support/wirebytes.h"
#include "tools/datawriters/fx_writer.h"
#include "tools/datawriters/panel_writer.h"
#include "tools/datawriters/samplelist_writer.h"
#include "tools/datawriters/wav_writer.h"
#include "tools/gendata/dataset.h"

namespace {

// One whole unit in the 16.16 fixed point of positions and speeds.
constexpr int32_t kU = 65536;

// The common ground of all the effect tests: a small map, the object types that effects can turn
// into, and an empty effect table. The sound and drawing fixtures build on it.
class FxTest : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // Grass, with water from x 448 on.
        LoadAscii(std::vector<std::string>(20, "..............~~~~~~"));
        // The effect tables are globals, so sounds, rows and art left by an earlier test are
        // dropped here.
        FxSoundTable = {};
        FxCount = 0;
        FxArt_Clear();
        // An effect without a living owner belongs to Game.PlayerNo. Player 1 is the computer
        // side, whose new soldiers and vehicles come out with AI_GUARD.
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        // Effects that end in an object need its type to be registered, and Made looks it up by
        // the same name.
        for (const char* name : {"HumanMedicalPak", "HumanAmmoPak", "HumanFuelPak", "HumanGrenade", "HumanBazooka",
                                 "HumanMortar", "HumanTrooper", "HumanFThrower", "HumanPurify", "HumanBuilder",
                                 "HumanSpy", "HumanTank", "HumanFTank", "HumanCannonTank", "HumanJeep", "HumanBike",
                                 "AlienLaserMan", "AlienSulphurMan"})
            AddType(name);
    }
    void TearDown() override
    {
        FxCount = 0;
        FxArt_Clear();
        ObjectFixture::TearDown();
    }
    void PutArt()
    {
        // The pictures are built once and shared by all tests; only the copying into the data
        // folder is repeated.
        static const std::vector<datawriters::FxArtFile> art = datawriters::FxArtFiles();
        for (const datawriters::FxArtFile& f : art)
            Put({{test::GamePath(f.name), f.bytes}});
    }
    void LoadArt()
    {
        // The pictures must be in place before Fx_Load, which loads them along with the list. A
        // successful load also empties the effect table, so effects are created after this call.
        PutArt();
        Put("fxlist.txt", datawriters::FxListDefault().Text());
        ASSERT_EQ(Fx_Load("fxlist.txt"), 1);
    }
    // The row is not checked against FxCount, so tests can also look at ended rows and at the one
    // just past the live limit.
    static FxEffect& Fx(int32_t row) { return FxTable[static_cast<size_t>(row)]; }
    // Runs n update passes; player -1 steps the rows of every player.
    static void Ticks(int32_t n, int32_t player = -1)
    {
        for (int32_t i = 0; i < n; ++i)
            Fx_Update(player);
    }
    // A soldier walked out of a barracks exit at (300, 200), the effect table empty
    // before: his row.
    static int32_t NextSoldier()
    {
        FxCount = 0;
        Fx_Create(kFxSoldierExit, -1, 300, 0, 200, 0, 0, 0, 3);
        // Exactly the length of the walk: the last tick turns the effect into the soldier, who is
        // appended as the last object. The exit must be free, or the effect waits and the row
        // returned is not his. He appears 48 units toward -X and 64 toward +Z, at (252, 264).
        Ticks(kFxSoldierExitTicks);
        return ObjectCount - 1;
    }
    // The row of the last object of the type name, or -1.
    static int32_t Made(const char* name)
    {
        // Searched from the end, so the newest one is found. Dead objects count too until the
        // table is compacted, which the pack test relies on.
        for (int32_t i = ObjectCount - 1; i >= 0; --i)
            if (std::strcmp(Object_TypeOf(i)->name, name) == 0)
                return i;
        return -1;
    }
    // A checksum of the ground block every cell shows: prints change it.
    // The ground as the map shows it: the block, and every cell's printed copy of it.
    static uint32_t GroundSum()
    {
        const TerrainBlockSet set = Terrain_BlockSetOf(TerrainMap.BlockSet, 2);
        // Multiplying by 31 at each step makes the sum depend on the order of the bytes, not just
        // on their values; overflow simply wraps. A cell is 32 by 32 pixels of two bytes.
        uint32_t sum = 0;
        const auto add = [&sum](const uint8_t* p) {
            for (int32_t i = 0; i < 32 * 32 * 2; ++i)
                sum = sum * 31 + p[i];
        };
        add(Terrain_BlockPixels(set, 1));
        for (int32_t z = 0; z < TerrainMap.BlockMapHeight; ++z)
            for (int32_t x = 0; x < TerrainMap.BlockMapWidth; ++x) {
                int32_t copy = 0;
                if (const uint8_t* own = Terrain_PrintedPixels(x, z, copy))
                    add(own);
            }
        return sum;
    }
    // Returns the building's key, not its row, because effects name their owner by key. The key
    // must be entered in the building's record as well as made, or the two would not agree.
    int32_t AddFactory(int32_t x, int32_t z, int32_t player)
    {
        DefineType(7, {"###", "###"});
        const int32_t row = AddBuilding(7, x, z);
        BuildingTable[static_cast<size_t>(row)].PNO = static_cast<uint8_t>(player);
        const int32_t key = Object_NewKey(row, KEY_BUILDING);
        BuildingTable[static_cast<size_t>(row)].Key = key;
        return key;
    }
};

// ---- the list, the art and the generated data

TEST_F(FxTest, TheListSetsTheSoundOfEachTypeLoadsTheArtAndEmptiesTheTable)
{
    PutArt();
    // FX picks the type that the following Sound lines apply to. The list also tries a negative
    // sample, a lower-case key and a negative type.
    Put("fxlist.txt", "Sound 40\nFX 2\nSound 7\n# a comment\nFX 3\nSound -1\nFX 25\nSound 9\nFX 4\nsound 8\n"
                      "FX -3\nSound 5\n");
    FxSoundTable[3] = {12, 1};   // from an earlier level
    FxCount = 17;
    EXPECT_EQ(Fx_Load("fxlist.txt"), 1);
    // It is still 40 at the end, so the sound given under FX -3 did not fall back on type 0.
    EXPECT_EQ(FxSoundTable[0].sample, 40);   // before any FX line: type 0
    EXPECT_EQ(FxSoundTable[0].flag, 1);
    EXPECT_EQ(FxSoundTable[2].sample, 7);
    // The entry set above is overwritten, not kept: sample -1 also clears the flag.
    EXPECT_EQ(FxSoundTable[3].sample, -1);   // silenced
    EXPECT_EQ(FxSoundTable[3].flag, 0);
    EXPECT_EQ(FxSoundTable[4].flag, 0);      // the key is compared with its case
    EXPECT_EQ(FxCount, 0);
    EXPECT_GE(FxArt.explosion[2][49], 0);
    EXPECT_GE(FxArt.alienPalette[9], 0);
    EXPECT_EQ(FxArt.glow[0], FxArt.glow[3]);   // one picture loaded four times
    EXPECT_EQ(VehicleExitArt[0].lastFrame, -1);
    EXPECT_EQ(VehicleExitArt[3].lastPart[1], 3);
    EXPECT_EQ(VehicleExitArt[5].lastFrame, 0);
    EXPECT_EQ(VehicleExitArt[4].mode[0][1], 0x40000002u);
}

TEST_F(FxTest, TheGeneratedDataSetHoldsTheListAndEveryPicture)
{
    gendata::DataSet set;
    gendata::AddBuildings(set);   // the scorch marks come with the buildings
    gendata::AddWeapons(set);     // and the alien big shot with the weapons
    gendata::AddEffects(set);
    // The list and pictures are read from a library here, so this covers the generated files
    // rather than the writers' loose ones.
    Put({{"QJ_DATA.WAD", set.Library("QJ_DATA.WAD").Build()}});
    ASSERT_EQ(YRL_OpenLibrary("QJ_DATA.WAD", 1), YRL_LISTED);
    ASSERT_EQ(Fx_Load("fxlist.txt"), 1);
    EXPECT_GE(FxArt.scorch[0], 0);
    EXPECT_GE(FxArt.barracksDoor[15], 0);
    EXPECT_GE(FxArt.alienBigShot[2], 0);
    EXPECT_EQ(FxSoundTable[19].flag, 0);
}

TEST_F(FxTest, AMissingListChangesNothingButForgetsTheArt)
{
    FxCount = 5;
    FxArt.scorch[0] = 3;
    EXPECT_EQ(Fx_Load("nothing.txt"), 0);
    EXPECT_EQ(FxCount, 5);
    // The art is cleared before the list is opened, while the table is emptied only after a
    // successful opening.
    EXPECT_EQ(FxArt.scorch[0], -1);
}

// ---- the table

TEST_F(FxTest, AFullTableRefusesWithAValueNoRowHas)
{
    for (int32_t i = 0; i < kFxLive; ++i)
        ASSERT_EQ(Fx_Create(3, -1, 10, 0, 10, 0, 0, 0, 0), kFxCreated);
    // The array has room beyond the live limit. The marker in that row shows that a refused
    // creation writes nothing there.
    Fx(kFxLive) = FxEffect{.KEY = 77};
    EXPECT_EQ(Fx_Create(3, -1, 10, 0, 10, 0, 0, 0, 0), kFxTableFull);
    // Type 30 would append nothing anyway, yet it gets the same answer: a full table is checked
    // before the type.
    EXPECT_EQ(Fx_Create(30, -1, 10, 0, 10, 0, 0, 0, 0), kFxTableFull);
    EXPECT_EQ(FxCount, kFxLive);
    EXPECT_EQ(Fx(kFxLive).KEY, 77);
    // A negative value cannot be mistaken for a row, and it must differ from kFxRefused so that
    // callers can tell the two failures apart.
    EXPECT_LT(kFxTableFull, 0);
    EXPECT_NE(kFxTableFull, kFxRefused);
}

TEST_F(FxTest, TheEmptyTypeAndUnknownTypesAppendNothing)
{
    for (int32_t type : {30, 35, 255, -1})
        EXPECT_EQ(Fx_Create(type, -1, 10, 0, 10, 0, 0, 0, 0), kFxCreated) << type;
    EXPECT_EQ(FxCount, 0);
}

TEST_F(FxTest, TheOwnerGivesThePlayerAndOnlyARealOwnerKillsItsEffects)
{
    // A player number that neither the unit (3) nor the factory (2) has, so the fallback shows
    // clearly.
    Game.PlayerNo = 5;
    const int32_t unit = Object_Create("HumanTrooper", 3, 0, 100, 0, 100, 0);
    const int32_t unitKey = ObjectTable[static_cast<size_t>(unit)].Key;
    const int32_t factoryKey = AddFactory(320, 320, 2);
    const struct {
        int32_t key;
        int32_t player;
    } cases[] = {{unitKey, 3}, {factoryKey, 2}, {-1, 5}, {kFxOwnerBuildingBlast, 5}, {kFxOwnerControl, 5},
                 {900, 5}};   // a free key names nobody
    for (const auto& c : cases) {
        ASSERT_EQ(Fx_Create(4, c.key, 50, 0, 50, 0, 0, 0, 0), kFxCreated);
        EXPECT_EQ(Fx(FxCount - 1).OwnerPlayer, c.player) << c.key;
    }
    Fx_KillByOwnerSparingExits(factoryKey);
    Fx_KillByOwnerSparingExits(unitKey);
    // The first two cases are the unit's and the factory's effects; the four with special or free
    // keys must live on.
    for (int32_t i = 0; i < FxCount; ++i)
        EXPECT_EQ(Fx(i).X == kFxEnded, i < 2) << i;
    // Ended rows still count as the owner's until the table is packed.
    EXPECT_EQ(Fx_Exists(factoryKey), 1);
    EXPECT_EQ(Fx_Exists(kFxOwnerBuildingBlast), 1);
    EXPECT_EQ(Fx_Exists(1000), 0);
    // Packing removes the two ended rows, which leaves 6 - 2 = 4.
    Fx_Compact(-1);
    EXPECT_EQ(Fx_Exists(factoryKey), 0);
    EXPECT_EQ(Fx_Exists(kFxOwnerBuildingBlast), 1);
    EXPECT_EQ(FxCount, 4);
}

TEST_F(FxTest, ExplosionsDoNotStackWithinSevenUnitsOfALikeOne)
{
    ASSERT_EQ(Fx_Create(2, -1, 100, 0, 100, 0, 0, 0, 0), kFxCreated);
    // The limit is taken on each axis by itself: 7 units off in both x and z is still refused,
    // though the straight distance is almost 10. At 8 units on either axis the explosion is
    // allowed.
    EXPECT_EQ(Fx_Create(2, -1, 107, 0, 93, 0, 0, 0, 0), kFxRefused);
    EXPECT_EQ(Fx_Create(2, -1, 108, 0, 100, 0, 0, 0, 0), kFxCreated);
    EXPECT_EQ(Fx_Create(2, -1, 100, 0, 92, 0, 0, 0, 0), kFxCreated);
    EXPECT_EQ(Fx_Create(26, -1, 100, 0, 100, 0, 0, 0, 0), kFxCreated);   // another type
    EXPECT_EQ(Fx_Create(26, -1, 101, 0, 101, 0, 0, 0, 0), kFxRefused);
    EXPECT_EQ(FxCount, 4);
}

TEST_F(FxTest, TheWireFormKeepsEveryFieldAtItsOffset)
{
    FxEffect e{.KEY = -2, .NUMBER = 29, .COUNT = 33, .DrawLayer = 2, .FRAME = 7, .Variant = 1, .OwnerPlayer = 3,
               .StartCount = 9, .Unused11 = 0xAB, .LoopEnd = 24, .LoopStart = 1, .X = 0x01020304, .Y = -kU,
               .Z = 5 * kU, .Angle = 77 << 16, .VelX = -2 * kU, .VelY = 4, .VelZ = 2 * kU};
    e.Unused48 = {1, 2, 3, 4, 5, 6, 7, 8};
    std::array<uint8_t, kFxWireSize> wire{};
    Fx_WriteWire(e, wire);
    // The numbers are little-endian: KEY -2 is FE FF FF FF, and X 0x01020304 starts with 04 at
    // byte 20 and ends with 01 at byte 23.
    EXPECT_EQ(wire[0], 0xFE);
    EXPECT_EQ(wire[3], 0xFF);
    EXPECT_EQ(wire[4], 29);
    EXPECT_EQ(wire[9], 3);
    EXPECT_EQ(wire[12], 24);
    EXPECT_EQ(wire[20], 0x04);
    EXPECT_EQ(wire[23], 0x01);
    EXPECT_EQ(wire[42], 0);   // VelY 4, high half
    EXPECT_EQ(wire[40], 4);
    EXPECT_EQ(wire[55], 8);
    // Reading and writing again must give the same bytes, so no field is lost on the way, the
    // unused ones included.
    FxEffect back;
    Fx_ReadWire(wire, back);
    std::array<uint8_t, kFxWireSize> again{};
    Fx_WriteWire(back, again);
    EXPECT_EQ(wire, again);
    EXPECT_EQ(back.Y, -kU);
}

// Each field holds the numbers of its own bytes, so the row must come out as 0, 1, 2, ...
TEST_F(FxTest, EveryFieldFillsItsOwnBytes)
{
    const FxEffect record{
        .KEY = WireBytes_At<int32_t>(0), .NUMBER = WireBytes_At<uint8_t>(4), .COUNT = WireBytes_At<uint8_t>(5),
        .DrawLayer = WireBytes_At<uint8_t>(6), .FRAME = WireBytes_At<uint8_t>(7),
        .Variant = WireBytes_At<uint8_t>(8), .OwnerPlayer = WireBytes_At<uint8_t>(9),
        .StartCount = WireBytes_At<uint8_t>(10), .Unused11 = WireBytes_At<uint8_t>(11),
        .LoopEnd = WireBytes_At<int32_t>(12), .LoopStart = WireBytes_At<int32_t>(16),
        .X = WireBytes_At<int32_t>(20), .Y = WireBytes_At<int32_t>(24), .Z = WireBytes_At<int32_t>(28),
        .Angle = WireBytes_At<int32_t>(32), .VelX = WireBytes_At<int32_t>(36),
        .VelY = WireBytes_At<int32_t>(40), .VelZ = WireBytes_At<int32_t>(44),
        .Unused48 = WireBytes_ArrayAt<uint8_t, 8>(48)};
    WireBytes_ExpectAscending<kFxWireSize>(record, Fx_WriteWire, Fx_ReadWire);
}

// ---- the update pass

TEST_F(FxTest, AnUpdateStepsOnlyThePlayersLiveRowsButEndsEveryFinishedOne)
{
    Game.PlayerNo = 0;
    Fx_Create(4, -1, 10, 0, 10, 0, 0, 0, 0);   // player 0
    Game.PlayerNo = 1;
    Fx_Create(4, -1, 20, 0, 20, 0, 0, 0, 0);   // player 1
    Fx_Create(4, -1, 30, 0, 30, 0, 0, 0, 0);   // player 1, already finished
    Fx(2).COUNT = 0;
    Fx_Create(4, -1, 40, 0, 40, 0, 0, 0, 0);   // player 1, killed before the update
    Fx_Kill(3);
    // Only player 0's row ages, but row 2 ends although it is player 1's: a COUNT of 0 is acted on
    // whoever the pass is for.
    Fx_Update(0);
    EXPECT_EQ(Fx(0).FRAME, 1);
    EXPECT_EQ(Fx(1).FRAME, 0);
    EXPECT_EQ(Fx(2).X, kFxEnded);
    Fx_Update(-1);
    EXPECT_EQ(Fx(1).FRAME, 1);
    EXPECT_EQ(Fx(3).FRAME, 0);   // a killed row only waits for the packing
}

TEST_F(FxTest, RowsAppendedDuringTheUpdateAreSteppedInTheSamePass)
{
    Fx_Create(17, -1, 100, 0, 300, 0, 0, 0, 0);
    // One tick short of its end, so that a single update finishes the alien's walk and appends the
    // next effect.
    Fx(0).COUNT = 1;
    Fx_Update(-1);
    ASSERT_EQ(FxCount, 2);
    EXPECT_EQ(Fx(0).X, kFxEnded);
    EXPECT_EQ(Fx(1).NUMBER, 16);
    // The pass reads the row count anew as it goes, so the appended row is reached and aged at
    // once.
    EXPECT_EQ(Fx(1).FRAME, 1);
    EXPECT_EQ(Fx(1).Z, (298 + 2) * kU);   // appended at 300 - 2, then moved once
    // The walk toward +Z ends in a laser alien.
    Ticks(63);
    EXPECT_EQ(Fx(1).X, kFxEnded);
    const int32_t alien = Made("AlienLaserMan");
    ASSERT_GE(alien, 0);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(alien)].Z >> 16, 298 + 128);
}

TEST_F(FxTest, FireLoopsUntilItsOwnerKillsIt)
{
    // The fire needs an owner with a real key, since killing by that key is what stops it.
    const int32_t factory = AddFactory(320, 320, 0);
    Fx_Create(8, factory, 320, 32, 320, 0, 0, 0, 0);
    Ticks(24);
    EXPECT_EQ(Fx(0).FRAME, 24);
    EXPECT_EQ(Fx(0).COUNT, 1);
    Fx_Update(-1);   // back to frame 1 with 24 to go, then aged
    EXPECT_EQ(Fx(0).FRAME, 2);
    EXPECT_EQ(Fx(0).COUNT, 23);
    // Far beyond one loop of 24, so the fire goes round several times without ending.
    Ticks(200);
    EXPECT_NE(Fx(0).X, kFxEnded);
    Fx_KillByOwnerSparingExits(factory);
    EXPECT_EQ(Fx(0).X, kFxEnded);
}

// ---- each type over its ticks

struct TypeCase {
    const char* name;
    int32_t type, p2, p3, p4;
    int32_t ticks;
    int32_t count, frame;
    int32_t x, y, z;   // whole units, created at (100, 10, 200)
    int32_t layer;
};

TEST_F(FxTest, EachTypeSetsUpAndStepsAsItsTableSays)
{
    // COUNT falls as FRAME rises, so blood with 1 left after 3 ticks began with 4. The blob covers
    // a sixteenth of the 64 units to its target each tick: 4 ticks bring it from 100 to 116.
    // Arriving aliens live timer / 1024 ticks, kept between 1 and 9: 5000 gives 4, 500 would give
    // 0 and becomes 1, 20000 would give 19 and becomes 9.
    const TypeCase cases[] = {
        {"BloodLivesFourTicks", 3, 0, 0, 0, 3, 1, 3, 100, 10, 200, 1},
        {"SmokeAges", 4, 0, 0, 0, 5, 14, 5, 100, 10, 200, 1},
        {"FadingTrailDrifts", 20, 0, 0, 0, 2, 17, 2, 100, 10, 192, 1},
        {"BlastIsDrawnOnTop", 7, 0, 0, 1, 0, 23, 0, 100, 10, 200, 0},
        {"PackFalls", 10, 0, 0, 0, 5, 7, 0, 100, 150, 200, 1},
        {"SoldierStartsBesideTheDoor", 15, 0, 0, 3, 0, 16, 0, 84, 10, 232, 2},
        {"SoldierLeavesTheDoorLayer", 15, 0, 0, 3, 5, 11, 5, 74, 10, 242, 0},
        {"AlienWalksDown", 17, 0, 0, 0, 3, 61, 3, 100, 10, 194, 1},
        {"BlobHeadsForItsTarget", 21, 164, 0, 264, 4, 4, 4, 116, 10, 216, 1},   // a sixteenth a tick
        {"SmokeDriftsDiagonally", 23, 0, 0, 0, 3, 13, 3, 103, 10, 203, 1},
        {"AlienArrivesAfterTimerOver1024", 27, 0, 0, 5000, 0, 4, 0, 100, 0, 200, 1},
        {"ShortTimerStillOneTick", 27, 0, 0, 500, 0, 1, 0, 100, 0, 200, 1},
        {"LongTimerAtMostNine", 28, 0, 0, 20000, 0, 9, 0, 100, 0, 200, 1},
        {"AlienShotRises", 32, 0, 0, 0, 2, 8, 0, 100, 60, 200, 1},
        {"AlienShotFlies", 33, 0, 0, 0, 2, 6, 0, 100, 10, 240, 1},
        {"GasCloud", 31, 0, 0, 0, 0, 6, 0, 100, 10, 200, 1},
        {"Flash", 18, 0, 0, 0, 1, 1, 1, 100, 10, 200, 1},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table puts each case in row 0 and drops the one before it.
        FxCount = 0;
        ASSERT_EQ(Fx_Create(c.type, -1, 100, 10, 200, 0, c.p2, c.p3, c.p4), kFxCreated);
        Ticks(c.ticks);
        const FxEffect& e = Fx(0);
        EXPECT_EQ(e.COUNT, c.count);
        EXPECT_EQ(e.FRAME, c.frame);
        EXPECT_EQ(e.X >> 16, c.x);
        EXPECT_EQ(e.Y >> 16, c.y);
        EXPECT_EQ(e.Z >> 16, c.z);
        EXPECT_EQ(e.DrawLayer, c.layer);
    }
}

TEST_F(FxTest, ExplosionLivesByItsVariantShortenedOnRequest)
{
    // Fixes the place in the random sequence, so the variant drawn is the same in each run.
    Rand_SetIndex(11, 0);
    Fx_Create(2, -1, 100, 0, 100, 0, 0, 0, 0);
    // Indexed by the variant; the check holds whichever of the three is drawn.
    constexpr int32_t kLife[] = {44, 40, 50};
    EXPECT_EQ(Fx(0).COUNT, kLife[Fx(0).Variant]);
    Fx_Create(26, -1, 200, 0, 100, 0, 0, 0, 1);
    EXPECT_LE(Fx(1).COUNT, 50);
    // The shortest life is 40, so the last argument takes off no more than 5 ticks here.
    EXPECT_GE(Fx(1).COUNT, 35);
    EXPECT_LT(Fx(1).Variant, 3);
}

TEST_F(FxTest, DebrisRisesToItsArcHeightHalfwayAndLandsWhereItsSpeedTakesIt)
{
    // A seed whose piece lives 8 ticks.
    for (int32_t seed = 0;; ++seed) {
        FxCount = 0;
        Rand_SetIndex(seed, 0);
        Fx_Create(0, -1, 200, 0, 200, 0, 0, 0, 0);
        if (Fx(0).COUNT == 8)
            break;
        ASSERT_LT(seed, 1000);
    }
    // A copy, not a reference, because the row changes with every update.
    const FxEffect start = Fx(0);
    EXPECT_EQ(start.StartCount, 8);
    EXPECT_LT(start.Variant, 4);
    EXPECT_GE(start.VelY, 128);
    EXPECT_LT(start.VelY, 160);
    int32_t peakTick = 0, peak = -1;
    for (int32_t tick = 1; tick <= 8; ++tick) {
        Fx_Update(-1);
        if (tick == 1) {
            EXPECT_EQ(Fx(0).Y, 0);
        }
        // The last tick is left out because the row has ended by then. The strict comparison keeps
        // the first tick that reaches the peak.
        if (tick < 8 && Fx(0).Y > peak) {
            peak = Fx(0).Y;
            peakTick = tick;
        }
    }
    // The first tick still draws the piece on the ground, so the middle of 8 steps falls on the
    // fifth tick, not the fourth.
    EXPECT_EQ(peakTick, 5);
    // VelY holds the height of the arc in whole units rather than a speed, hence the factor.
    EXPECT_EQ(peak, start.VelY * kU);
    EXPECT_EQ(Fx(0).X, kFxEnded);
}

// ---- what the types leave behind

TEST_F(FxTest, APackLandsAsAnObjectAndIsTakenByAUnitStandingThere)
{
    Fx_Create(24, -1, 300, 0, 100, 0, 0, 0, 0);
    // One tick before the landing: the fall takes 12 ticks, and the object must not exist earlier.
    Ticks(11);
    EXPECT_EQ(Made("HumanAmmoPak"), -1);
    Fx_Update(-1);
    EXPECT_EQ(Fx(0).X, kFxEnded);
    const int32_t pack = Made("HumanAmmoPak");
    ASSERT_GE(pack, 0);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(pack)].X >> 16, 300);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(pack)].Z >> 16, 100);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(pack)].Status & OBJ_DEAD, 0);

    const int32_t trooper = Object_Create("HumanTrooper", 0, 0, 100, 0, 300, 0);
    // Set by hand, so that the trooper is able to take the medical pack.
    Object_TypeOf(trooper)->COLLECT_MEDI = 1;
    ObjectTable[static_cast<size_t>(trooper)].Health = 40;
    Fx_Create(10, -1, 100, 0, 300, 0, 0, 0, 0);
    Ticks(12);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(trooper)].Health, 100);
    // The pack was made and used up in the same tick; its row stays as a dead object because
    // nothing has compacted the table.
    EXPECT_NE(ObjectTable[static_cast<size_t>(Made("HumanMedicalPak"))].Status & OBJ_DEAD, 0);
}

TEST_F(FxTest, ASoldierWalksOutOfTheBarracksAndComputerSoldiersGuard)
{
    const struct {
        int32_t player;
        uint8_t ai;
    } cases[] = {{0, 0}, {1, AI_GUARD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        Game.PlayerNo = c.player;
        FxCount = 0;
        // The last argument selects what comes out: 7 gives a spy here.
        Fx_Create(15, -1, 200, 0, 200, 0, 0, 0, 7);
        Ticks(16);
        EXPECT_EQ(Fx(0).X, kFxEnded);
        const int32_t spy = Made("HumanSpy");
        ASSERT_GE(spy, 0);
        const Object& o = ObjectTable[static_cast<size_t>(spy)];
        // The effect starts 16 units toward -X and 32 toward +Z of the door, then walks 2 units a
        // tick on both axes for 16 ticks, which adds 32 to each.
        EXPECT_EQ(o.X >> 16, 200 - 16 - 32);
        EXPECT_EQ(o.Z >> 16, 200 + 32 + 32);
        EXPECT_EQ(o.Variant, 1);
        EXPECT_EQ(o.AI, c.ai);
        // Removed and packed away, so the next case finds neither an old spy by name nor a unit
        // blocking the exit.
        Object_Kill(spy);
        Object_Compact(-1);
    }
}

TEST_F(FxTest, ASoldierWaitsWhileItsExitIsBlockedAndAUnitWithoutARouteIsSentAside)
{
    // The soldier will stand at (152, 264).
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 152, 0, 264, 0);
    ObjectTable[static_cast<size_t>(unit)].g = 1;   // following a route of its own
    Fx_Create(15, -1, 200, 0, 200, 0, 0, 0, 3);
    Ticks(3);
    EXPECT_EQ(Fx(0).FRAME, 0);
    // The full count shows that waiting costs the effect nothing: the walk will still take all 16
    // ticks.
    EXPECT_EQ(Fx(0).COUNT, 16);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(unit)].g, 1);
    ObjectTable[static_cast<size_t>(unit)].g = 0;
    Fx_Update(-1);
    EXPECT_EQ(Fx(0).FRAME, 0);   // still waiting, but the unit was given somewhere to go
    EXPECT_EQ(ObjectTable[static_cast<size_t>(unit)].g, 1);
}

// The new soldier does not stay where he came out: he walks on along his way out, clear
// of the spot the next soldier walks to; the next one, with the first on his way there,
// or standing there, walks on to another spot.
TEST_F(FxTest, ANewSoldierWalksOnClearOfTheDoorwayToASpotOfHisOwn)
{
    Object& first = ObjectTable[static_cast<size_t>(NextSoldier())];
    EXPECT_EQ(first.g, 1);
    // He comes out at (252, 264) and goes 96 units on along both axes. EndX and EndZ are cells of
    // 32 units: x 156 is cell 4 and z 360 is cell 11.
    EXPECT_EQ(first.EndX, (252 - 96) >> 5);
    EXPECT_EQ(first.EndZ, (264 + 96) >> 5);
    // Moved off the exit by hand, since the effect updates do not move objects and the second
    // soldier would otherwise wait.
    first.X = 220 << 16;   // on his way
    first.Z = 300 << 16;
    const Object& second = ObjectTable[static_cast<size_t>(NextSoldier())];
    EXPECT_EQ(second.g, 1);
    // The diagonal spot is taken by the first soldier's goal, so the second goes straight toward
    // +Z, to cell (7, 11).
    EXPECT_EQ(second.EndX, 252 >> 5);
    EXPECT_EQ(second.EndZ, (264 + 96) >> 5);
    // The first two arrived: the third finds both spots taken.
    first.X = (252 - 96) << 16;
    first.Z = (264 + 96) << 16;
    first.g = 0;
    // Row 1 is the second soldier, as the test has made no other objects.
    Object& secondThere = ObjectTable[1];
    secondThere.X = 252 << 16;
    secondThere.Z = (264 + 96) << 16;
    secondThere.g = 0;
    const Object& third = ObjectTable[static_cast<size_t>(NextSoldier())];
    EXPECT_EQ(third.g, 1);
    // With the diagonal and the +Z spots occupied, the third goes straight toward -X, to cell (4,
    // 8).
    EXPECT_EQ(third.EndX, (252 - 96) >> 5);
    EXPECT_EQ(third.EndZ, 264 >> 5);
}

// A soldier walking round something to his spot still holds it, though his leg ends
// elsewhere meanwhile: the next one is sent to another spot, not to stand on him.
TEST_F(FxTest, ANewSoldierLeavesTheSpotOfOneWalkingRoundToIt)
{
    Object& first = ObjectTable[static_cast<size_t>(NextSoldier())];
    ASSERT_EQ(first.g, 1);
    const int16_t spotX = first.EndX, spotZ = first.EndZ;
    // RouteSlot is indexed by the object's key, not by its row, and remembers the final spot while
    // EndX and EndZ hold only the current leg.
    RouteSlot[static_cast<size_t>(first.Key)] = RouteSlotRecord{spotX, spotZ};
    first.EndX = 2;   // the leg round
    first.EndZ = 14;
    first.X = 220 << 16;
    first.Z = 300 << 16;
    const Object& second = ObjectTable[static_cast<size_t>(NextSoldier())];
    EXPECT_EQ(second.g, 1);
    // Judged by EndX and EndZ alone the spot would look free, so the record in RouteSlot must be
    // consulted as well.
    EXPECT_FALSE(second.EndX == spotX && second.EndZ == spotZ);
}

// A unit in a way out (where a soldier will stand, or on a factory's exit) steps 96
// units toward -X; where that leads nowhere clear of the doorway (water there, the
// nearest land beside the spot he holds) or out of sight, he is sent along the next open
// heading instead. The unit coming out waits meanwhile.
TEST_F(FxTest, AUnitInAWayOutStepsAsideAlongAnOpenHeading)
{
    // From x 252 the step leads to 156. Six water cells reach up to x 192, so the second row puts
    // water there; from 132 it leads to 36, close to the map's edge. In the last case 156 falls in
    // cell 4, the one the extra factory keeps clear.
    const struct {
        const char* name;
        const char* row;
        int32_t standX;       // about where he stands: the soldier's end spot, the factory's exit
        bool exitCellWest;    // a factory keeps its exit cell clear where the step leads
        bool west;            // the step toward -X, else toward +Z
    } cases[] = {{"WestOpen", "....................", 252, false, true},
                 {"WaterToTheWest", "~~~~~~..............", 252, false, false},
                 // West lies the map's rim, which the view never shows.
                 {"TheMapsRimToTheWest", "....................", 132, false, false},
                 {"AFactorysExitCellToTheWest", "....................", 252, true, false}};
    for (const bool vehicle : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(vehicle ? "factory " : "barracks ") + c.name);
            // The cases change the map, the buildings and the units, so everything is rebuilt for
            // each one, types included.
            objecttest::ResetObjectState();
            for (const char* name : {"HumanTrooper", "HumanSpy", "HumanTank"})
                AddType(name);
            LoadAscii(std::vector<std::string>(20, c.row));
            BuildingCount = 0;
            DefineType(7, {"p##"});
            if (c.exitCellWest)
                AddBuilding(7, 176, 264);   // cells 4..6 of row 8, the exit cell (4, 8) first
            int32_t x = c.standX, z = 264;
            int32_t key = -1;
            if (vehicle) {
                // The factory is placed so that its exit falls near standX. The exact exit is then
                // computed from the centre of the building, and the unit is put right on it.
                const int32_t row = AddBuilding(7, (c.standX + 49) & ~31, 192);
                Building& factory = BuildingTable[static_cast<size_t>(row)];
                factory.Key = key = Object_NewKey(row, KEY_BUILDING);
                const BuildingCentre centre = Building_Centre(factory);
                const FxPoint exit = Fx_VehicleExitPoint(centre.x, centre.z);
                x = exit.x;
                z = exit.z;
            }
            const int32_t unit = Object_Create("HumanTrooper", 0, 0, x, 0, z, 0);
            // The effect is created at the offset that brings its way out back to the unit: 65
            // units on each axis for a vehicle, 48 and 64 for a soldier.
            if (vehicle)
                Fx_Create(kFxVehicleExit, key, x + 65, 0, z - 65, 0, 0, 0, 1);
            else
                Fx_Create(kFxSoldierExit, -1, x + 48, 0, z - 64, 0, 0, 0, 7);
            Fx_Update(-1);
            // The unit coming out has not begun to move: one update only sends the blocker away.
            EXPECT_EQ(Fx(0).FRAME, 0);
            const Object& o = ObjectTable[static_cast<size_t>(unit)];
            EXPECT_EQ(o.g, 1);
            // One of the two coordinates changes by 96 and the other stays, so the step is
            // straight and not diagonal.
            EXPECT_EQ(o.EndX, (c.west ? x - 96 : x) >> 5);
            EXPECT_EQ(o.EndZ, (c.west ? z : z + 96) >> 5);
        }
    }
}

TEST_F(FxTest, AVehicleRollsOutOfTheFactoryAndOnlyTheLocalJeepIsAnnounced)
{
    PanelEvent = {};
    InfoPanel = {};
    // Events need their priorities and their list before a jeep can be announced.
    Panel_InitEventPriorities();
    Put("events.txt", datawriters::EventsText({{22, "jeep.flc", -1, 0}}));
    const int32_t factory = AddFactory(320, 320, 1);
    Game.PlayerNo = 0;
    Fx_Create(29, factory, 320, 0, 320, 0, 0, 0, 4);   // player 1's jeep
    // The factory belongs to player 1 while player 0 is playing, so nothing is announced.
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    FxCount = 0;
    Game.PlayerNo = 1;
    // The same jeep once more, now seen by its owner; the event comes at creation, before the
    // first tick.
    Fx_Create(29, factory, 320, 0, 320, 0, 0, 0, 4);
    EXPECT_EQ(PanelEvent.kind, 10);
    EXPECT_EQ(PanelEvent.argument, 22);
    Ticks(33);
    EXPECT_EQ(Fx(0).X, kFxEnded);
    const int32_t jeep = Made("HumanJeep");
    ASSERT_GE(jeep, 0);
    // The vehicle rolls 2 units a tick on both axes for 33 ticks, which makes 66.
    EXPECT_EQ(ObjectTable[static_cast<size_t>(jeep)].X >> 16, 320 - 66);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(jeep)].Z >> 16, 320 + 66);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(jeep)].AI, AI_GUARD);   // player 1 is the computer side
}

TEST_F(FxTest, AVehicleWaitsForAUnitInTheExitWhichIsToldToMove)
{
    const int32_t factory = AddFactory(320, 320, 0);
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 320 - 65, 0, 320 + 65, 0);
    ObjectTable[static_cast<size_t>(unit)].g = 1;
    Fx_Create(29, factory, 320, 0, 320, 0, 0, 0, 1);
    Ticks(2);
    EXPECT_EQ(Fx(0).FRAME, 0);
    // The vehicle stays at frame 0, and the unit has been told to move although its g was already
    // 1.
    EXPECT_EQ(ObjectTable[static_cast<size_t>(unit)].Move, 1);
}

TEST_F(FxTest, AnAlienMaterialisesWithTheCountAsVariantAndTheTimerGiven)
{
    Game.PlayerNo = 1;
    Fx_Create(27, -1, 150, 0, 150, 0, 0, 1, 5000);
    // A timer of 5000 gives 5000 / 1024 = 4 ticks, so nothing may appear after the third.
    Ticks(3);
    EXPECT_EQ(Made("AlienSulphurMan"), -1);
    Fx_Update(-1);
    const int32_t alien = Made("AlienSulphurMan");
    ASSERT_GE(alien, 0);
    // The variant is the count the effect began with, here 4, while the timer is handed on
    // unchanged.
    EXPECT_EQ(ObjectTable[static_cast<size_t>(alien)].Variant, 4);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(alien)].Timer, 5000);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(alien)].PlayerNo, 1);
}

TEST_F(FxTest, ExplosionsAndImpactsScorchOpenGroundOnly)
{
    // The marks are printed from the scorch pictures, so the art has to be loaded here.
    LoadArt();
    DefineType(3, {"###", "###", "###"});
    AddBuilding(3, 320, 320);
    Object_Create("HumanTrooper", 0, 0, 100, 0, 300, 0);
    const struct {
        const char* name;
        int32_t type, x, z;
        int32_t printTick;   // 0: never
    } cases[] = {
        {"ExplosionOnItsFifthTick", 2, 100, 100, 5},
        {"NotUnderAUnit", 2, 100, 300, 0},
        {"NotUnderABuilding", 2, 320, 320, 0},
        {"ImpactOnItsSecondTick", 22, 200, 100, 2},
        {"NoImpactMarkOnWater", 22, 500, 100, 0},
        {"NoImpactMarkNearAUnit", 22, 120, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FxCount = 0;
        ASSERT_EQ(Fx_Create(c.type, -1, c.x, 0, c.z, 0, 0, 0, 0), kFxCreated);
        int32_t printed = 0;
        for (int32_t tick = 1; tick <= 6 && printed == 0; ++tick) {
            // The ground is compared across a single tick, so marks left by earlier cases do not
            // count and the tick of the print is known.
            const uint32_t before = GroundSum();
            Fx_Update(-1);
            if (GroundSum() != before)
                printed = tick;
        }
        EXPECT_EQ(printed, c.printTick);
    }
}

// ---- sounds

class FxSoundTest : public FxTest {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // The audio device must be set before the sound system starts. It runs on the platform's
        // own clock, so timing does not depend on real hardware.
        platform.Backend().SetAudio(std::make_unique<platform::ClockAudio>(platform.Clock()));
        FxTest::SetUp();
        ASSERT_EQ(Sound_InitSystem("hmiset.cfg"), 0);
        ASSERT_EQ(Sound_OpenDigital("./"), 1);
        DesktopSide = 1;
        SoundOn = 1;
        ViewState = ViewStateRecord{};
        SampleEntries.fill(SampleEntry{});
        SoundVoices.fill(SoundVoice{});
        GameCd = GameCdRecord{};
        // 44100 samples at 22050 a second last two seconds, long enough for the voices to overlap
        // while they are counted.
        Put({{"boom.wav", datawriters::WavImage({16, 1, 22050}, datawriters::Pcm16(datawriters::Sine16(
                                                                    44100, 1, 22050, 440, 8000)))}});
        // Entry 6 is the number that the tests put into FxSoundTable.
        Put("sounds32.txt", datawriters::SampleListWriter().Entry(6, "boom.wav").Text());
        GameSound_LoadList();
    }
    void TearDown() override
    {
        // The samples go first, then the digital device, then the system: the reverse of the order
        // in which they were set up.
        GameSound_FreeAll();
        Sound_CloseDigital();
        Sound_CloseSystem();
        FxTest::TearDown();
    }
    test::HeadlessPlatform platform;
};

TEST_F(FxSoundTest, ARefusedExplosionHasStillSounded)
{
    FxSoundTable[2] = {6, 1};
    Fx_Create(2, -1, 100, 0, 100, 0, 0, 0, 0);
    EXPECT_EQ(Sound_VoicesPlaying(), 1);
    // Only 3 units away, so it is refused. The voice count still rises, because the sound starts
    // before the check for a neighbour.
    EXPECT_EQ(Fx_Create(2, -1, 103, 0, 100, 0, 0, 0, 0), kFxRefused);
    EXPECT_EQ(Sound_VoicesPlaying(), 2);
}

TEST_F(FxSoundTest, AFireSoundsAtCreationAndOnItsSecondUpdateOnly)
{
    FxSoundTable[8] = {6, 1};
    Fx_Create(8, -1, 100, 0, 100, 0, 0, 0, 0);
    Fx_Update(-1);
    EXPECT_EQ(Sound_VoicesPlaying(), 1);
    Fx_Update(-1);
    EXPECT_EQ(Sound_VoicesPlaying(), 2);
    // With the two updates above this makes 62, enough for the loop of 24 frames to go round
    // twice.
    Ticks(60);   // the loop passes frame 1 without stopping on it
    EXPECT_EQ(Sound_VoicesPlaying(), 2);
}

// ---- drawing

class FxDrawTest : public FxTest {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        FxTest::SetUp();
        Portal_Init();
        portal_ = Portal_Create(256, 256, 256, 256, 0, 0, 2, 0);
        Portal_Select(portal_);
    }
    void TearDown() override
    {
        Portal_DestroyAll();
        FxTest::TearDown();
    }
    // Counts the pixels that are not 0. Rows are stride bytes apart and each pixel takes two
    // bytes.
    int32_t Lit() const
    {
        const Portal& p = *Portal_GetInfo(portal_);
        int32_t n = 0;
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
                n += Pixel_Load(Portal_PixelBase(p) + static_cast<size_t>(y) * p.stride + 2 * x) != 0;
        return n;
    }
    // Puts the row into the draw list at the portal's centre and draws it.
    static void Draw(int32_t row)
    {
        // Only entry 0 is filled, with the effect's row as its index, so Fx_Draw can be tested
        // without building a whole draw list.
        DrawList[0] = DrawEntry{.sx = 128, .sy = 128, .scale = 100, .gx = 128, .gy = 140, .index = row,
                                .kind = DRAW_EFFECT};
        Fx_Draw(0);
    }
    int32_t portal_ = -1;
};

TEST_F(FxDrawTest, TypesDrawTheirArtAndNothingWithoutIt)
{
    // Created before any art is loaded: both must draw nothing and must not fail on the missing
    // pictures.
    Fx_Create(2, -1, 100, 0, 100, 0, 0, 0, 0);
    Fx_Create(29, -1, 200, 0, 200, 0, 0, 0, 1);
    Draw(0);
    Draw(1);
    EXPECT_EQ(Lit(), 0);   // no list, no art
    LoadArt();
    // Loading the list emptied the table, so the new explosion takes row 0 again.
    Fx_Create(2, -1, 100, 0, 100, 0, 0, 0, 0);
    Draw(0);
    EXPECT_GT(Lit(), 100);
    // Removes the explosion, so the next count belongs to the vehicle and the door alone.
    Portal_Clear(0);
    Fx_Create(29, -1, 200, 0, 200, 0, 0, 0, 1);
    Draw(1);
    EXPECT_GT(Lit(), 200);   // the tank's parts and the factory door
}

TEST_F(FxDrawTest, BloodShowsOnlyWithBloodOn)
{
    LoadArt();
    Fx_Create(3, -1, 100, 0, 100, 0, 0, 0, 0);
    // The level is read when drawing, so the same row is hidden first and shown afterwards without
    // being created again.
    BloodLevel = 0;
    Draw(0);
    EXPECT_EQ(Lit(), 0);
    BloodLevel = 3;
    Draw(0);
    EXPECT_GT(Lit(), 0);
}

}  // namespace
