// The alien kinds' procedures: the transition object and the scenery it fakes, the
// blob, the two foot soldiers, the hover vehicles and gliders, and the silicon carrier.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "game/ai/alien.h"
#include "game/ai/units.h"
#include "game/cost/abilities.h"
#include "game/cost/costload.h"
#include "game/gamebeg/calls.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/level.h"
#include "game/screen/panelevent.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/gendata/dataset.h"
#include "game/object/select.h"
#include "game/object/update.h"

namespace alienunits_cases {

using namespace aitest;

enum : int16_t { WALK = 0, FIRE = 1, STAND = 2, HIT = 3, DIE = 4, RECOVER = 7, TO_BLOB = 13 };

// The death test works out its expected update count and the places of its effects from this
// length, so it can be changed in this one place.
constexpr int32_t kDieFrames = 8;
constexpr int32_t kBlobFrames = 5;
// The mine layer's laying activity is the only one here that is given a fire frame. It lies inside
// the six frames, so the activity passes it before it ends.
constexpr int32_t kLayFrames = 6, kLayFireFrame = 3;
// Slot of BuildingTypeTable that Plant fills in and TearDown clears again.
constexpr int32_t kPlantType = 3;
// A handler number for a type's AI table. Approach puts it under AI_GUARD, which otherwise has no
// handler in these tests, to make the glider move.
constexpr int32_t kWalkAround = 6;
// Weapon slots that SetUp gives a range and TearDown resets. Both loops run over this list, so a
// weapon added here is set up and cleaned up together.
constexpr int32_t kWeapons[] = {7, 24, 25, 26, 27, 28, 30, 32};

// One activity of a set for WriteSet: its number and its frames in each direction. A negative
// fireFrame leaves the writer's own default in place.
struct ActFrames {
    int16_t act;
    int32_t frames;
    int32_t fireFrame = -1;
};

// Fixture with the alien kinds as types on an open field and their pictures written as small
// generated files. The tests place rows with Spawn, drive them with Tick or Send, and read the
// result from the object, projectile, effect and event tables, which are global.
class AlienUnits : public AiFixture {
protected:
    // The order matters: the sprites, palettes and activity files have to be written before Kind,
    // because Kind has a type load its pictures at once and expects that to succeed.
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        // Units are placed as far out as x = 1200, so the field is much larger than Field's
        // default of 8 x 8 cells.
        Field(40, 40);
        Game.PlayerNo = 7;   // the panel's loss notices stay out of the events under test
        PanelEvent = PanelEventRecord{};
        GlidderUpgradeLevel = 0;
        MorphCosts = {};
        MorphTable = {};
        // Each slot is reset first so that a range of 400 is all it holds. The targets in these
        // tests stand at most 220 units from the shooter, well within it.
        for (const int32_t w : kWeapons) {
            WeaponDefs[static_cast<size_t>(w)] = WeaponDef{};
            WeaponDefs[static_cast<size_t>(w)].MaxRange = 400;
        }
        // The pairs are activity number and frame count. The lengths of DIE and TO_BLOB are named
        // constants because tests count updates against them; the others only have to exist with
        // at least one frame.
        const std::vector<ActFrames> foot = {{WALK, 4},  {FIRE, 3},    {STAND, 1}, {HIT, 2},       {DIE, kDieFrames},
                                             {RECOVER, 2}, {8, 4},     {9, 4},     {TO_BLOB, kBlobFrames}, {14, 3}};
        test::PutSprite(*data_, "sprites\\anew\\death\\aldf0001");
        for (const char* name : {"sprites\\glidder\\ttshadow", "sprites\\mroc0001", "sprites\\anew\\morph\\rockshad",
                                 "build\\tree\\pine\\m1pn0000", "sprites\\jupitan\\mjup0001",
                                 "sprites\\jupitan\\mjupshad", "sprites\\anew\\alva0007", "sprites\\anew\\alva0008"})
            test::PutSprite(*data_, name);
        for (int32_t i = 1; i <= 8; ++i)
            test::PutSprite(*data_, "sprites\\anew\\shld000" + std::to_string(i));
        // The two events the tests look for in PanelEvent.argument: 19 when a laser man is told to
        // take morph row 2, and 21 when a blob of kind 5 morphs.
        Put("events.txt", "19 trooper.flc -1 0\n21 glider.flc -1 0\n");
        for (const char* name : {"sprites/anew/pals/pal1.pal", "sprites/anew/pals/pal3.pal"})
            Put({{name, datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1111))}});
        // The foot soldiers get 8 directions and the vehicles 16. Fourteen palettes leave room for
        // the ageing test, which expects Variant to climb to 9.
        WriteSet("sprites\\anew\\alan\\", foot, 8, 14);
        WriteSet("sprites\\anew\\sulf\\", foot, 8, 14);
        WriteSet("sprites\\htank\\", {{0, 2}, {2, 1}}, 16, 2);
        WriteSet("sprites\\htank2\\", {{0, 2}, {2, 1}}, 16, 2);
        WriteSet("sprites\\glidder\\", {{0, 1}, {1, 4}}, 16, 1);
        WriteSet("sprites\\minelayr\\", {{0, 2}, {1, kLayFrames, kLayFireFrame}}, 16, 1);
        // From here on the types are made. Those with art load the sets just written; the kinds
        // passed false are never sent the load message and their GfxLoaded stays untouched.
        Kind("AlienLaserMan", AlienLaserMan_Proc, true);
        Kind("AlienSulphurMan", AlienSulphurMan_Proc, true);
        Kind("AlienTank", AlienTank_Proc, true, 14);
        Kind("AlienTank2", AlienTank2_Proc, true, 14);
        Kind("AlienGlidder", AlienGlidder_Proc, true, 12, SURFACE_AIR);
        Kind("AlienMineLayer", AlienMineLayer_Proc, true, 14);
        Kind("AlienBlob", AlienBlob_Proc, false, 12);
        Kind("T_Object", T_Object_Proc, false);
        Kind("RockObject", RockObject_Proc, false);
        Kind("TreeObject", TreeObject_Proc, false);
        Kind("SiliconCarrier", SiliconCarrier_Proc, false);
        // Two human types with no procedure passed. The trooper is the result of a disguise, and
        // the tank serves as an object that a blob cannot absorb or that stands in its way.
        AddType("HumanTrooper", 8);
        AddType("HumanTank", 14);
        // Without reload times, the 40 updates of the burst test are enough for the three shots it
        // asks for.
        for (const char* t : {"AlienLaserMan", "AlienSulphurMan", "AlienTank", "AlienTank2", "AlienGlidder"}) {
            ObjectType& type = TypeTable[static_cast<size_t>(Object_FindType(t))];
            type.RELOADDELAY = 0;
            type.RELOADTIME = 0;
            type.FIREDELAY = 3;
        }
    }
    // These tables are globals and outlive the fixture, so whatever a test put into them is
    // cleared before the base class takes down the rest.
    void TearDown() override
    {
        for (const int32_t w : kWeapons)
            WeaponDefs[static_cast<size_t>(w)] = WeaponDef{};
        BuildingTypeTable[kPlantType] = BuildingType{};
        GlidderUpgradeLevel = 0;
        MorphTable = {};
        MorphCosts = {};
        AiFixture::TearDown();
    }

    // An animation set whose sprites carry a FIRE point ahead and a PGUN point.
    void WriteSet(const std::string& folder, const std::vector<ActFrames>& acts, int32_t directions, int32_t palettes)
    {
        datawriters::ActivitySpec spec;
        // Every direction of an activity names the same pictures, since the names hold only the
        // activity and the frame. Frame 3 of activity 1 is "s1_3" in all directions, so one sprite
        // file per frame is enough.
        for (const ActFrames& a : acts) {
            datawriters::ActivityBlock block{a.act, {"shad"}, {}};
            for (int32_t d = 0; d < directions; ++d) {
                // The range is inclusive: an activity of 4 frames runs from 0 to 3.
                datawriters::ActivityDirection dir{d, "PLAIN", 0, a.frames - 1, {}, {}};
                if (a.fireFrame >= 0)
                    dir.fireFrame = a.fireFrame;
                for (int32_t f = 0; f < a.frames; ++f)
                    dir.frames.push_back("s" + std::to_string(a.act) + "_" + std::to_string(f));
                block.directions.push_back(dir);
            }
            spec.activities.push_back(block);
            for (int32_t f = 0; f < a.frames; ++f) {
                datawriters::SpriteFrame frame;
                frame.width = 2;
                frame.height = 2;
                frame.pixels = {1, 1, 1, 1};
                frame.points = {{"FIRE", 4, -6}, {"PGUN", 1, -2}};
                data_->Put(test::GamePath(folder + "s" + std::to_string(a.act) + "_" + std::to_string(f)),
                           datawriters::SpriteFile({frame}));
            }
        }
        test::PutSprite(*data_, folder + "shad");
        // Palette p is filled with the value p, so no two palettes of a set are alike.
        for (int32_t p = 0; p < palettes; ++p) {
            spec.palettes.push_back("p" + std::to_string(p) + ".pal");
            Put({{test::GamePath(folder + "p" + std::to_string(p) + ".pal"),
                  datawriters::PaletteFile16(std::vector<uint16_t>(256, static_cast<uint16_t>(p)))}});
        }
        Put(test::GamePath(folder + "activity.txt"), datawriters::ActivityFile(spec));
    }

    // Adds the type and, with art, has its procedure load the pictures. The set must already be on
    // disk by then.
    void Kind(const char* name, TypeProc proc, bool art, int32_t radius = 8, int32_t surface = SURFACE_LAND)
    {
        const int32_t t = AddType(name, radius, surface, proc);
        if (art) {
            // No object exists yet, so the type number travels in the data argument and the row is
            // just 0. A failed ASSERT leaves only this helper; SetUp carries on with the next
            // kind.
            ASSERT_EQ(proc(ObjMsg_LoadGfx, 0, t), 1) << name;
            // The procedure is called directly here, so the helper marks the type as loaded
            // itself.
            TypeTable[static_cast<size_t>(t)].GfxLoaded = 1;
        }
    }

    // The default owner is player 1, who is not the Game.PlayerNo of 7 set in SetUp.
    static int32_t Spawn(const char* type, int32_t x = 320, int32_t z = 320, int32_t player = 1)
    {
        return Place(type, player, x, z);
    }
    // Calls the type's procedure directly instead of going through Object_Message, so the row's
    // type must have one.
    static void Send(int32_t row, int32_t message, intptr_t data = 0)
    {
        TypeTable[static_cast<size_t>(Row(row).Type)].proc(message, row, data);
    }
    // Counts down the fire delay and sends the update, but leaves Timer alone. A test that depends
    // on age has to set Timer itself.
    static void Tick(int32_t row)
    {
        Object& o = Row(row);
        if (o.FDelay > 0)
            --o.FDelay;
        Send(row, ObjMsg_Update, reinterpret_cast<intptr_t>(&ObjectInput));
    }
    // Status is a set of flags, so the bit is tested rather than the whole value. A dead row keeps
    // its place in the table until Object_Compact, which is why tests can still read it after the
    // death.
    static bool Dead(int32_t row) { return (Row(row).Status & OBJ_DEAD) != 0; }
    // The row of the last object made, when it is of the type.
    static int32_t Newest(const char* type)
    {
        // Looks only at the last row and gives -1 when that is dead or of another type. It
        // therefore has to be asked right after the creation, and with ObjectCount at its true
        // value.
        const int32_t row = ObjectCount - 1;
        return row >= 0 && Object_IsType(row, type) && !Dead(row) ? row : -1;
    }
    // Moves only the count; the rows in between are not written. A test that needs room again
    // saves ObjectCount beforehand and puts it back.
    static void FillTable() { ObjectCount = kObjectRows - 1; }

    // An alien power plant centred on (x, z), 64 units square.
    static int32_t Plant(int32_t x, int32_t z, int32_t player = 1)
    {
        // The type slot is filled again at each call, with the same values, so several plants can
        // share it.
        BuildingType& t = BuildingTypeTable[kPlantType];
        t.Width = t.Height = 64;
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 2; ++c)
                t.Collision[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1;
        // The result is the index into BuildingTable, not the key, which is bound below.
        const int32_t b = AddBuilding(kPlantType, x, z);
        BuildingTable[static_cast<size_t>(b)].PNO = static_cast<uint8_t>(player);
        BuildingTable[static_cast<size_t>(b)].Key = Object_NewKey(b, KEY_BUILDING);
        return b;
    }

    // Fills the MorphTable row that a T_Object names in its Act2. With flag 0 the result takes
    // over the transition's health, with 1 it keeps its own; a height other than -1 becomes its
    // heading. A result of "NULL" ends in no object.
    static void SetMorph(int32_t row, const char* result, int32_t flag = 0, int32_t height = -1)
    {
        MorphRecord& m = MorphTable[static_cast<size_t>(row)];
        std::snprintf(m.result, sizeof m.result, "%s", result);
        std::snprintf(m.sprite, sizeof m.sprite, "NULL");
        m.flag = flag;
        m.height = height;
    }
};

TEST(AlienProcedures, EveryAlienKindIsBoundByItsName)
{
    // Binding writes the procedures into the global TypeProcRegistry, where each kind is then
    // looked up by name.
    Unit_BindTypeProcs();
    for (const char* name : {"AlienLaserMan", "AlienSulphurMan", "AlienTank", "AlienTank2", "AlienGlidder",
                             "AlienMineLayer", "AlienBlob", "SiliconCarrier", "T_Object", "RockObject", "TreeObject"}) {
        const auto e = std::find_if(TypeProcRegistry.begin(), TypeProcRegistry.end(),
                                    [&](const TypeProcEntry& t) { return std::string_view(t.name) == name; });
        ASSERT_NE(e, TypeProcRegistry.end()) << name;
        EXPECT_NE(e->proc, nullptr) << name;
    }
    // The registry is shared by the whole test program, so the bindings are taken out again for
    // the tests that follow.
    for (TypeProcEntry& e : TypeProcRegistry)
        e.proc = nullptr;
}

// ---- the transition object

struct FadeCase {
    // One fade: the morph row's result, flag and height, the health the transition carries, and
    // what the new object must show.
    const char* name;
    const char* result;
    int32_t flag, height, health;
    int32_t wantHealth;
    uint8_t wantFake;
    int32_t wantVariant;   // -1: any
    int32_t wantAngle;
};

class Fade : public AlienUnits, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fade, Takes63UpdatesThenMakesItsResult)
{
    const FadeCase& c = GetParam();
    // Row 5 is an arbitrary free row; what matters is that Act2 below names the same one.
    SetMorph(5, c.result, c.flag, c.height);
    const int32_t t = Spawn("T_Object", 200, 240);
    Row(t).Act = 0;
    Row(t).Act2 = 5;
    Row(t).Health = c.health;
    // A load for the carrier case. The last check expects it to reach a SiliconCarrier made with
    // flag 0 and to be 0 on the other results.
    Row(t).RouteDistance = 95;
    // Updates 1 to 62 must leave the transition alive; the Tick after the loop is the 63rd and
    // ends it.
    for (int32_t u = 1; u < 63; ++u) {
        Tick(t);
        ASSERT_FALSE(Dead(t)) << u;
    }
    Tick(t);
    EXPECT_TRUE(Dead(t));
    const int32_t made = Newest(c.result);
    ASSERT_GE(made, 0);
    const Object& r = Row(made);
    EXPECT_EQ(r.PlayerNo, 1);
    EXPECT_EQ(r.X >> 16, 200);
    EXPECT_EQ(r.Health, c.wantHealth);
    EXPECT_EQ(r.FakeT, c.wantFake);
    if (c.wantVariant >= 0) {
        EXPECT_EQ(r.Variant, c.wantVariant);
    }
    EXPECT_EQ(r.Angle >> 16, c.wantAngle);
    // The aim stays at 512 even when the morph row's height turns the body: the case with 1024
    // expects Angle 1024 and AimAngle 512.
    EXPECT_EQ(r.AimAngle >> 16, 512);
    EXPECT_EQ(r.RouteDistance, std::string(c.result) == "SiliconCarrier" && c.flag == 0 ? 95 : 0);
}

// The cases vary one thing at a time. Health 37 passes through unchanged, -4 is raised to 1 so
// that the result is not made dead, and with flag 1 a health of 20 is ignored in favour of the new
// unit's 100.
INSTANTIATE_TEST_SUITE_P(
    Results, Fade,
    ::testing::Values(FadeCase{"ReturnIsARealLaserManWithTheHealth", "AlienLaserMan", 0, -1, 37, 37, 0, -1, 512},
                      FadeCase{"DisguisedTrooperIsFakeWithVariant0", "HumanTrooper", 0, -1, 80, 80, 1, 0, 512},
                      FadeCase{"FreshUnitKeepsItsOwnHealth", "AlienTank", 1, -1, 20, 100, 0, -1, 512},
                      FadeCase{"HeightBecomesTheHeading", "AlienTank", 1, 1024, 100, 100, 0, -1, 1024},
                      FadeCase{"CarrierTakesTheLoad", "SiliconCarrier", 0, -1, 100, 100, 1, -1, 512},
                      FadeCase{"NoHealthHandsOverOne", "AlienLaserMan", 0, -1, -4, 1, 0, -1, 512}),
    test::CaseName());

// Covers both ends without a result: a morph row that names nothing, and one whose object finds no
// room yet.
TEST_F(AlienUnits, AFadeToNothingEndsAndAFullTableWaitsForRoom)
{
    SetMorph(6, "NULL");
    const int32_t nothing = Spawn("T_Object");
    Row(nothing).Act2 = 6;
    for (int32_t u = 0; u < 63; ++u)
        Tick(nothing);
    EXPECT_TRUE(Dead(nothing));
    // The dead transition still holds its row, so a count of 1 means that nothing was added.
    EXPECT_EQ(ObjectCount, 1);

    SetMorph(0, "AlienLaserMan");
    const int32_t t = Spawn("T_Object");
    Row(t).Act2 = 0;
    const int32_t count = ObjectCount;
    FillTable();
    // Seventy updates run past the 63 of the fade, so the transition has already met the full
    // table several times and must still be alive.
    for (int32_t u = 0; u < 70; ++u)
        Tick(t);
    EXPECT_FALSE(Dead(t));
    // With room again a single update is enough: the fade does not start over.
    ObjectCount = count;
    Tick(t);
    EXPECT_TRUE(Dead(t));
    EXPECT_GE(Newest("AlienLaserMan"), 0);
}

// ---- rocks and trees

struct SceneryCase {
    // One rock or tree with the message it is sent. The last two fields are read only when it is
    // expected to turn back and are 0 in the other cases.
    const char* name;
    const char* type;
    uint8_t fake;
    int32_t health;        // after the damage
    int32_t message;
    bool wantTurnBack;
    int32_t wantHealth;    // of the transition
    int16_t wantSource;
};

class Scenery : public AlienUnits, public ::testing::WithParamInterface<SceneryCase> {};

TEST_P(Scenery, TurnsBackOnlyWhenFake)
{
    const SceneryCase& c = GetParam();
    const int32_t row = Spawn(c.type);
    Row(row).FakeT = c.fake;
    Row(row).Health = c.health;
    const int32_t effects = FxCount;
    Send(row, c.message);
    if (!c.wantTurnBack) {
        EXPECT_EQ(Newest("T_Object"), -1);
        return;
    }
    EXPECT_TRUE(Dead(row));
    // Only a tree that is hit adds an effect on its way out; a rock, or a tree that is told to
    // change, adds none.
    EXPECT_EQ(FxCount, effects + (std::string(c.type) == "TreeObject" && c.message == ObjMsg_Hit ? 1 : 0));
    const int32_t t = Newest("T_Object");
    ASSERT_GE(t, 0);
    // Act holds the morph row the transition comes from, 3 for a rock and 4 for a tree. Act2 holds
    // the row it goes to, 0, which is the laser man in the generated set's table.
    EXPECT_EQ(Row(t).Act, c.wantSource);
    EXPECT_EQ(Row(t).Act2, 0);
    EXPECT_EQ(Row(t).Health, c.wantHealth);
}

// The threshold for a hit is 40: a fake rock with 39 left turns back and one with 40 stays. The
// order to morph works at any health tried here, where the rock hands on its 70 but the tree comes
// out at 40. A health of -5 is passed on as it is; the transition deals with it at its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scenery,
    ::testing::Values(SceneryCase{"FakeRockAt39", "RockObject", 1, 39, ObjMsg_Hit, true, 39, 3},
                      SceneryCase{"FakeRockAt40Stays", "RockObject", 1, 40, ObjMsg_Hit, false, 0, 0},
                      SceneryCase{"FakeRockHitBelowZero", "RockObject", 1, -5, ObjMsg_Hit, true, -5, 3},
                      SceneryCase{"FakeRockToldKeepsItsHealth", "RockObject", 1, 70, ObjMsg_Morph, true, 70, 3},
                      SceneryCase{"RealRockIgnoresTheOrder", "RockObject", 0, 70, ObjMsg_Morph, false, 0, 0},
                      SceneryCase{"FakeTreeToldComesOutAt40", "TreeObject", 1, 90, ObjMsg_Morph, true, 40, 4},
                      SceneryCase{"FakeTreeHitHandsItsHealth", "TreeObject", 1, 12, ObjMsg_Hit, true, 12, 4},
                      SceneryCase{"RealTreeIgnoresTheOrder", "TreeObject", 0, 90, ObjMsg_Morph, false, 0, 0}),
    test::CaseName());

TEST_F(AlienUnits, ARealRockBreaksAndARealTreeBurnsOnceButStands)
{
    const int32_t rock = Spawn("RockObject");
    Row(rock).Health = 0;
    int32_t effects = FxCount;
    Send(rock, ObjMsg_Hit);
    EXPECT_TRUE(Dead(rock));
    EXPECT_EQ(FxCount, effects + 17);

    const int32_t tree = Spawn("TreeObject");
    Row(tree).Health = 30;
    // The first hit brings two effects and sets Flash. The second, with Flash already set, brings
    // just the hit, which makes three in all, and health -20 does not remove the tree.
    effects = FxCount;
    Send(tree, ObjMsg_Hit);
    EXPECT_EQ(Row(tree).Flash, 1);
    EXPECT_EQ(FxCount, effects + 2);   // the hit and the fire
    Row(tree).Health = -20;
    Send(tree, ObjMsg_Hit);
    EXPECT_EQ(FxCount, effects + 3);
    EXPECT_FALSE(Dead(tree));
}

TEST_F(AlienUnits, WithTheTableFullAFakeStaysFake)
{
    const int32_t rock = Spawn("RockObject");
    Row(rock).FakeT = 1;
    Row(rock).Health = 10;
    // Neither way of turning back may remove the fake when its transition cannot be made;
    // otherwise the unit would be lost.
    FillTable();
    Send(rock, ObjMsg_Hit);
    Send(rock, ObjMsg_Morph);
    EXPECT_FALSE(Dead(rock));
}

// ---- the blob

class Blob : public AlienUnits {
protected:
    // A blob of the kind it is to become. The cost is stored per kind in a global table, so a
    // later call for the same kind changes it for earlier blobs too.
    int32_t MakeBlob(uint8_t kind, int32_t cost)
    {
        MorphCosts[kind] = cost;
        const int32_t b = Spawn("AlienBlob");
        Row(b).T_Target = kind;
        return b;
    }
};

// The object found first, its health, and whether the blob takes it in.
struct AbsorbCase {
    const char* name;
    const char* first;
    int32_t health;
    bool wantAbsorbed;
};

class Absorb : public Blob, public ::testing::WithParamInterface<AbsorbCase> {};

// Only the first object in reach is looked at; a laser man behind it waits.
TEST_P(Absorb, OnlyWhenTheFirstObjectFoundQualifies)
{
    const AbsorbCase& c = GetParam();
    // Both candidates stand 10 units from the blob, on opposite sides, so distance cannot decide
    // between them. This one is created first and has the lower row.
    const int32_t first = Spawn(c.first, 330, 320);
    Row(first).Health = c.health;
    const int32_t blob = MakeBlob(1, 5);
    const int32_t behind = Spawn("AlienLaserMan", 310, 320);
    Tick(blob);
    EXPECT_EQ(Dead(first), c.wantAbsorbed);
    EXPECT_FALSE(Dead(behind));
    // Flash counts the soldiers in the blob, beginning with the one it was made from: 1 when
    // nothing was absorbed, 2 after one.
    EXPECT_EQ(Row(blob).Flash, c.wantAbsorbed ? 2 : 1);
    EXPECT_EQ(Row(blob).Act2, c.wantAbsorbed ? 8 : -1);
}

// Health matters for the sulphur man but not for the laser man, who is taken even at 0. The tank
// cannot be absorbed, and it also keeps the blob from reaching the man behind it.
INSTANTIATE_TEST_SUITE_P(Firsts, Absorb,
                         ::testing::Values(AbsorbCase{"LaserMan", "AlienLaserMan", 60, true},
                                           AbsorbCase{"DyingLaserMan", "AlienLaserMan", 0, true},
                                           AbsorbCase{"SulphurMan", "AlienSulphurMan", 10, true},
                                           AbsorbCase{"DeadSulphurMan", "AlienSulphurMan", 0, false},
                                           AbsorbCase{"HumanTank", "HumanTank", 100, false}),
                         test::CaseName());

TEST_F(Blob, AnotherBlobIsPassedOver)
{
    // Unlike the tank in the cases above, a blob found first does not end the search; the man
    // created after it is still taken.
    Spawn("AlienBlob", 330, 320);
    const int32_t blob = MakeBlob(1, 5);
    const int32_t man = Spawn("AlienLaserMan", 310, 320);
    Tick(blob);
    EXPECT_TRUE(Dead(man));
    EXPECT_EQ(Row(blob).Flash, 2);
}

TEST_F(Blob, ReadyAfterOneAbsorptionAtCost2AndTwoAtCost3)
{
    for (const int32_t cost : {2, 3}) {
        const int32_t blob = MakeBlob(2, cost);
        // The blob itself counts as one, so cost - 1 soldiers are needed: one at cost 2, two at
        // cost 3. One is supplied per update, close to wherever the blob stands.
        for (int32_t n = 1; n < cost; ++n) {
            EXPECT_EQ(Row(blob).Act, 0) << cost;
            Spawn("AlienLaserMan", (Row(blob).X >> 16) + 5, 320);
            Tick(blob);
        }
        // Act changes from 0 to the blob's kind, here 2, once it is ready.
        EXPECT_EQ(Row(blob).Act, 2) << cost;
        EXPECT_EQ(Row(blob).Frame, 0);   // the pulse stops
        // Kill only marks the row, so the table is compacted as well. The blob of the next cost
        // then starts without leftovers in its reach.
        Object_Kill(blob);
        Object_Compact(-1);
    }
}

TEST_F(Blob, PulsesThroughFiveFramesWhileCollecting)
{
    // A cost of 5 with nobody near keeps the blob collecting for the whole test.
    const int32_t blob = MakeBlob(1, 5);
    std::vector<int16_t> frames;
    for (int32_t u = 0; u < 6; ++u) {
        Tick(blob);
        frames.push_back(Row(blob).Frame);
    }
    EXPECT_EQ(frames, (std::vector<int16_t>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(Row(blob).TypeShort, 0);   // the clock waits for the first absorption
}

TEST_F(Blob, ABlockedSpotIsRetriedEvery11UpdatesAndOnlyTheGliderPostsItsEvent)
{
    for (const uint8_t kind : {uint8_t{5}, uint8_t{1}}) {
        // The second kind starts from an empty table. The keys are cleared along with the rows
        // they point to, and the event is reset so that the glider's cannot be taken for the next
        // kind's.
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        PanelEvent = PanelEventRecord{};
        const int32_t blob = MakeBlob(kind, 2);
        Spawn("AlienLaserMan", 325, 320);
        Tick(blob);   // absorbed: ready, the clock shows 1
        ASSERT_EQ(Row(blob).Act, kind);
        // Placed only after the absorption; had it been there before, it could have been the first
        // object found and stopped it.
        const int32_t tank = Spawn("HumanTank", 322, 320);
        int32_t u = 1;
        // Nine updates take the clock from 1 to 10, the value at which the blob tries its spot.
        for (; u <= 9; ++u)
            Tick(blob);
        ASSERT_EQ(Row(blob).TypeShort, 10);
        EXPECT_FALSE(Dead(blob));   // the tank stands in the way
        EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
        Object_Kill(tank);
        for (int32_t wait = 0; wait < 10; ++wait) {
            Tick(blob);
            ASSERT_FALSE(Dead(blob)) << wait;
        }
        Tick(blob);   // the clock is back at 10, 11 updates later
        EXPECT_TRUE(Dead(blob));
        const int32_t t = Newest("T_Object");
        ASSERT_GE(t, 0);
        EXPECT_EQ(Row(t).Act, 15);
        // The target is morph row 8 + kind: 13 for kind 5 and 9 for kind 1.
        EXPECT_EQ(Row(t).Act2, 8 + kind);
        EXPECT_EQ(PanelEvent.kind, kind == 5 ? PANEL_EVENT_NUMBERED : PANEL_EVENT_NONE);
        EXPECT_EQ(PanelEvent.argument, kind == 5 ? 21 : 0);
    }
}

TEST_F(Blob, AFullTableDelaysTheMorphAndAHitToNothingRemovesIt)
{
    const int32_t blob = MakeBlob(1, 2);
    Spawn("AlienLaserMan", 325, 320);
    Tick(blob);
    const int32_t count = ObjectCount;
    FillTable();
    // With the clock at 1, the tries fall on updates 9 and 20 of this loop, so two of them meet
    // the full table.
    for (int32_t u = 0; u < 30; ++u)
        Tick(blob);
    EXPECT_FALSE(Dead(blob));
    ObjectCount = count;
    // One full round of the clock is 11 updates, so the next try must come within this loop.
    for (int32_t u = 0; u < 11 && !Dead(blob); ++u)
        Tick(blob);
    EXPECT_TRUE(Dead(blob));

    const int32_t other = MakeBlob(1, 5);
    const int32_t effects = FxCount;
    Row(other).Health = 30;
    Send(other, ObjMsg_Hit);
    // A hit that leaves health adds one effect. The one that brings it to 0 removes the blob and
    // adds none, so the count below is the same.
    EXPECT_EQ(FxCount, effects + 1);
    Row(other).Health = 0;
    Send(other, ObjMsg_Hit);
    EXPECT_TRUE(Dead(other));
    EXPECT_EQ(FxCount, effects + 1);
}

// ---- laser man and sulphur man

struct FootScenario {
    // The two foot soldiers run through the same tests; Laser() picks the expected value where
    // they differ.
    const char* name;
    const char* type;
};

class Foot : public AlienUnits, public ::testing::WithParamInterface<FootScenario> {
protected:
    int32_t Soldier(int32_t x = 320, int32_t z = 320)
    {
        const int32_t row = Spawn(GetParam().type, x, z);
        Row(row).AI = AI_GUARD;   // no handler: no turn, no thrust
        return row;
    }
    bool Laser() const { return std::string(GetParam().type) == "AlienLaserMan"; }
};

TEST_P(Foot, PaletteFollowsAge)
{
    const int32_t row = Soldier();
    // Variant is Timer / 1024, held at 9: 1023 gives 0, 1024 gives 1, 9216 gives 9, and 90000,
    // which would give 87, stays at 9.
    for (const auto& [timer, variant] : {std::pair{1023, 0}, std::pair{1024, 1}, std::pair{9216, 9}, std::pair{90000, 9}}) {
        Row(row).Timer = timer;
        Tick(row);
        EXPECT_EQ(Row(row).Variant, variant) << timer;
    }
}

TEST_P(Foot, DocksInFrontOfThePowerPlant)
{
    const int32_t b = Plant(320, 320);
    const Building& plant = BuildingTable[static_cast<size_t>(b)];
    // Starts 5 units to the side of the docking spot and 3 short of it. Two updates are not enough
    // to close that gap; the third puts the soldier exactly on the spot and only then sets Carry.
    const int32_t row = Soldier(plant.X + 16 + 5, plant.Z + 96 - 3);
    Row(row).Docking = 1;
    for (int32_t u = 0; u < 2; ++u) {
        Tick(row);
        EXPECT_EQ(Row(row).Carry, 0);
    }
    Tick(row);
    EXPECT_EQ(Row(row).X >> 16, plant.X + 16);
    EXPECT_EQ(Row(row).Z >> 16, plant.Z + 96);
    EXPECT_EQ(Row(row).Carry, 1);
}

TEST_P(Foot, TheCloakDropsBelow50)
{
    const int32_t row = Soldier();
    // The cloak holds at 50 and is gone at 49. Invis is set again for each value, and the hit
    // reaction shows either way.
    for (const auto& [health, invis] : {std::pair{50, 1}, std::pair{49, 0}}) {
        Row(row).Invis = 1;
        Row(row).Health = health;
        Send(row, ObjMsg_Hit);
        EXPECT_EQ(Row(row).Invis, invis) << health;
        EXPECT_EQ(Row(row).Act, HIT);
    }
}

// Shielded, the laser man drops its shield instead of firing; the sulphur man fires and
// drops it after the shot.
TEST_P(Foot, AShieldedSoldierUnderAttackOrders)
{
    const int32_t row = Soldier();
    Object& o = Row(row);
    o.Shield = 255;
    // Guarding and hunting, so that the checks below can tell that the attack order replaced both
    // with AI_CONTROL and no hunt.
    o.hunt = 12;
    o.Ammo = 10;
    o.AttackX = 500;
    o.AttackZ = 320;
    int32_t shotAt = -1;
    for (int32_t u = 1; u <= 12 && shotAt < 0; ++u) {
        // Set again before each update, as a standing order would be, and not left to survive the
        // previous one.
        o.AttackOn = 1;
        const int32_t shots = ProjectileCount;
        Tick(row);
        if (ProjectileCount > shots)
            shotAt = u;
        // One update settles the laser man: his shield is already down and no shot was made. The
        // sulphur man needs the further updates to get to his shot.
        if (Laser())
            break;
    }
    EXPECT_EQ(o.Shield, 0);
    EXPECT_EQ(o.AI, AI_CONTROL);
    EXPECT_EQ(o.hunt, -1);
    if (Laser())
        EXPECT_EQ(shotAt, -1);
    else
        EXPECT_GT(shotAt, 0);
}

TEST_P(Foot, ABurstOfShotsFromTheGroundOrTheMuzzle)
{
    const int32_t row = Soldier();
    Object& o = Row(row);
    o.Ammo = 10;
    o.AttackX = 500;
    o.AttackZ = 320;
    int32_t shots = 0;
    for (int32_t u = 0; u < 40; ++u) {
        o.AttackOn = 1;
        const int32_t before = ProjectileCount;
        Tick(row);
        if (ProjectileCount > before) {
            ++shots;
            // The newest projectile is the one just fired. The laser leaves from 16 units up, the
            // sulphur from the ground.
            const Projectile& p = ProjectileTable[static_cast<size_t>(ProjectileCount - 1)];
            EXPECT_EQ(p.WeaponType, Laser() ? 24 : 27);
            EXPECT_EQ(p.Y >> 16, Laser() ? 16 : 0);
        }
    }
    EXPECT_GE(shots, 3);
    EXPECT_EQ(o.Ammo, 10);   // laser and sulphur cost nothing
}

TEST_P(Foot, DiesOverItsDeathActivity)
{
    const int32_t row = Soldier();
    Row(row).Health = 0;
    Send(row, ObjMsg_Hit);
    ASSERT_EQ(Row(row).Act, DIE);
    Row(row).Frame = 0;
    std::vector<int32_t> effects;
    int32_t updates = 0;
    // The limit of 20 ends the loop if the soldier is never removed; the count check then fails
    // instead of the test hanging.
    while (!Dead(row) && updates < 20) {
        const int32_t before = FxCount;
        Tick(row);
        effects.push_back(FxCount - before);
        ++updates;
    }
    // Frames kDieFrames-4 and -3 bring 2 and 1 effects; removal at frame -2.
    EXPECT_EQ(updates, kDieFrames - 1);
    // Entry n is the update that finds the animation at frame n. With 8 frames, entry 4 holds 2
    // effects and entry 5 holds 1, and the seventh update finds frame 6 and removes the soldier.
    EXPECT_EQ(effects[kDieFrames - 4], 2);
    EXPECT_EQ(effects[kDieFrames - 3], 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Foot,
                         ::testing::Values(FootScenario{"LaserMan", "AlienLaserMan"},
                                           FootScenario{"SulphurMan", "AlienSulphurMan"}),
                         test::CaseName());

TEST_F(AlienUnits, AShieldedLaserManShowsNoHitReaction)
{
    const int32_t row = Spawn("AlienLaserMan");
    // While the shield is up a hit changes neither the activity nor the effect count, unlike the
    // unshielded hits above, which switch to HIT.
    Row(row).Shield = 255;
    Row(row).Act = STAND;
    Row(row).Health = 60;
    const int32_t effects = FxCount;
    Send(row, ObjMsg_Hit);
    EXPECT_EQ(Row(row).Act, STAND);
    EXPECT_EQ(FxCount, effects);
}

TEST_F(AlienUnits, BioFormingTheTrooperPostsEvent19AndTheOthersNothing)
{
    for (const int32_t n : {1, 2, 3, 4, 5}) {
        // Cleared for each number, or the event of 2 would still be there when 3 is checked.
        PanelEvent = PanelEventRecord{};
        const int32_t man = Spawn("AlienLaserMan", 100 + 40 * n, 320);
        Row(man).Health = 66;
        Send(man, ObjMsg_Morph, n);
        EXPECT_TRUE(Dead(man));
        const int32_t t = Newest("T_Object");
        ASSERT_GE(t, 0);
        EXPECT_EQ(Row(t).Act, 0);
        // The message's number becomes the target row and the health goes along unchanged. The
        // transition is not run here, so the empty morph table does not matter.
        EXPECT_EQ(Row(t).Act2, n);
        EXPECT_EQ(Row(t).Health, 66);
        EXPECT_EQ(PanelEvent.argument, n == 2 ? 19 : 0) << n;
    }
    // A sulphur man does not obey the same message; he stays as he is.
    const int32_t sulphur = Spawn("AlienSulphurMan");
    Send(sulphur, ObjMsg_Morph, 2);
    EXPECT_FALSE(Dead(sulphur));
}

TEST_F(AlienUnits, TheLastFrameOfTheChangeMakesABlobUnlessTheTableIsFull)
{
    const int32_t man = Spawn("AlienLaserMan");
    Object& o = Row(man);
    // Puts the soldier straight into the first frame of the change, with no activity to follow.
    // T_Target is the kind that the blob must inherit.
    o.AI = AI_GUARD;
    o.Act = TO_BLOB;
    o.NextAct = -1;
    o.Frame = 0;
    o.T_Target = 4;
    const int32_t count = ObjectCount;
    FillTable();
    // A whole run of the activity with no room: the man must not vanish without his blob.
    for (int32_t u = 0; u < kBlobFrames; ++u)
        Tick(man);
    EXPECT_FALSE(Dead(man));
    ObjectCount = count;
    // After there is room again, the change has at most one more run of the activity to succeed.
    for (int32_t u = 0; u < kBlobFrames && !Dead(man); ++u)
        Tick(man);
    EXPECT_TRUE(Dead(man));
    const int32_t blob = Newest("AlienBlob");
    ASSERT_GE(blob, 0);
    EXPECT_EQ(Row(blob).T_Target, 4);
    EXPECT_EQ(Row(blob).Flash, 1);
}

// ---- gliders, tanks and the mine layer

class AlienVehicles : public AlienUnits {
protected:
    // A glider at the given height in whole units, stored as 16.16 fixed point. AI_GUARD has no
    // handler unless a test adds one, so it keeps its place by itself.
    int32_t Glider(int32_t height)
    {
        const int32_t g = Spawn("AlienGlidder", 320, 600);
        Row(g).Y = height << 16;
        Row(g).AI = AI_GUARD;
        Row(g).Ammo = 5;
        return g;
    }
};

// One attack at a given upgrade level and height, with the number of salvos it must drop.
struct SalvoCase {
    const char* name;
    int32_t level;
    int32_t height;
    int32_t wantSalvos;
};

class Salvo : public AlienVehicles, public ::testing::WithParamInterface<SalvoCase> {};

TEST_P(Salvo, ByUpgradeLevelFromTheBombingHeight)
{
    const SalvoCase& c = GetParam();
    GlidderUpgradeLevel = c.level;
    const int32_t g = Glider(c.height);
    Row(g).AttackOn = 1;
    const int32_t before = ProjectileCount;
    Tick(g);
    // A salvo is two projectiles, and a level adds one salvo: level 2 drops 3 salvos, or 6
    // projectiles. The whole attack still costs a single round, 5 to 4. At height 255 nothing is
    // dropped, and both the ammunition and the order stay.
    EXPECT_EQ(ProjectileCount - before, 2 * c.wantSalvos);
    EXPECT_EQ(Row(g).Ammo, c.wantSalvos ? 4 : 5);
    EXPECT_EQ(Row(g).AttackOn, c.wantSalvos ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, Salvo,
                         ::testing::Values(SalvoCase{"None", 0, 256, 1}, SalvoCase{"One", 1, 256, 2},
                                           SalvoCase{"Two", 2, 256, 3}, SalvoCase{"TooLow", 2, 255, 0}),
                         test::CaseName());

// The distance left to the point and the speed expected after one update from a standstill.
struct ApproachCase {
    const char* name;
    int32_t distanceLeft;
    int32_t wantSpeed;
};

class Approach : public AlienVehicles, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(Approach, SlowsIntoItsPoint)
{
    const int32_t g = Glider(256);
    Object& o = Row(g);
    ObjectType& type = TypeTable[static_cast<size_t>(o.Type)];
    // Changes the type and not just the row, so it holds for all gliders of this test; the next
    // SetUp makes the types anew.
    type.MAX_SPEED = 8;
    type.AI[AI_GUARD] = kWalkAround;   // pushes on over open ground
    o.Move = 1;
    o.g = 1;
    o.Speed = 0;
    o.RouteDistance = GetParam().distanceLeft;
    Tick(g);
    EXPECT_EQ(o.Speed, GetParam().wantSpeed);
}

// Near the point the speed comes from the distance left: 40 gives the full 8, 20 gives 5, and 2 is
// held at the minimum of 2. At 400 the ordinary acceleration applies and one update gets from 0 to
// 1.
INSTANTIATE_TEST_SUITE_P(Distances, Approach,
                         ::testing::Values(ApproachCase{"Forty", 40, 8}, ApproachCase{"Twenty", 20, 5},
                                           ApproachCase{"TwoIsRaisedToTwo", 2, 2}, ApproachCase{"Far", 400, 1}),
                         test::CaseName());

TEST_F(AlienVehicles, AGlidingGliderCovers3Then1ThenStops)
{
    const int32_t g = Glider(256);
    Object& o = Row(g);
    o.Status |= OBJ_MANUAL;
    o.Speed = 5;
    // Heading 1024 points along +x, so the change in X is the whole step.
    o.Angle = 1024 << 16;
    std::vector<int32_t> steps;
    for (int32_t u = 0; u < 4; ++u) {
        const int32_t x = o.X;
        Tick(g);
        steps.push_back((o.X - x) >> 16);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{3, 1, 0, 0}));
}

TEST_F(AlienVehicles, ADestroyedGliderDropsItsWreckFrom96OrExplodesLow)
{
    // From 200 the wreck starts at 96, the upper limit; from 16 it starts where the glider was.
    // Both are projectiles of weapon 7.
    for (const auto& [height, wreck] : {std::pair{200, 96}, std::pair{16, 16}}) {
        const int32_t g = Glider(height);
        Row(g).Health = 0;
        Send(g, ObjMsg_Hit);
        EXPECT_TRUE(Dead(g));
        const Projectile& p = ProjectileTable[static_cast<size_t>(ProjectileCount - 1)];
        EXPECT_EQ(p.WeaponType, 7);
        EXPECT_EQ(p.Y >> 16, wreck);
    }
}

TEST_F(AlienVehicles, ATankOnTargetFiresInFiveFramesOfEverySix)
{
    const int32_t t = Spawn("AlienTank2");
    Object& o = Row(t);
    o.AI = AI_GUARD;
    o.Ammo = 100;
    // The target lies straight ahead of the tank's starting heading, so it is on target from the
    // first update and only the frame count decides.
    o.AttackX = 320;
    o.AttackZ = 100;
    std::vector<int32_t> fired;
    for (int32_t frame = 0; frame < 12; ++frame) {
        Game.FrameCount = frame;
        o.AttackOn = 1;
        const int32_t before = ProjectileCount;
        Tick(t);
        if (ProjectileCount > before)
            fired.push_back(frame);
    }
    // Frames 0 and 6, the multiples of six, are skipped. The other ten each cost one round, which
    // takes 100 down to 90.
    EXPECT_EQ(fired, (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11}));
    EXPECT_EQ(o.Ammo, 90);
}

// The hover tank never aims nearer than 64 units along its turret; the second kind aims
// at the point itself.
TEST_F(AlienVehicles, TankAimPointAt30Units)
{
    for (const auto& [type, wantZ] : {std::pair{"AlienTank", 320 - 64}, std::pair{"AlienTank2", 320 - 30}}) {
        const int32_t t = Spawn(type);
        Object& o = Row(t);
        o.AI = AI_GUARD;
        o.Ammo = 10;
        o.AttackOn = 1;
        o.AttackX = 320;
        o.AttackZ = 290;
        // Any frame that is not a multiple of 6 would do; at 0 the tank would hold its fire.
        Game.FrameCount = 1;
        const int32_t before = ProjectileCount;
        Tick(t);
        EXPECT_EQ(ProjectileCount, before + 1) << type;
        EXPECT_EQ(o.AttackX, 320) << type;
        // The target at z = 290 is 30 units ahead. The hover tank writes its corrected point back,
        // 320 - 64 = 256, while the second kind leaves 290 as it is.
        EXPECT_EQ(o.AttackZ, wantZ) << type;
        EXPECT_EQ(ProjectileTable[static_cast<size_t>(ProjectileCount - 1)].WeaponType,
                  std::string(type) == "AlienTank" ? 25 : 32);
    }
}

TEST_F(AlienVehicles, AMineLayerDropsOneMinePerLayingActivity)
{
    const int32_t m = Spawn("AlienMineLayer");
    Object& o = Row(m);
    o.AI = AI_GUARD;
    o.Ammo = 5;
    // Given once and not renewed. Twelve updates are enough for the six-frame activity to start,
    // pass its fire frame and return to activity 0.
    o.AttackOn = 1;
    std::vector<int16_t> acts;
    int32_t mines = 0;
    for (int32_t u = 0; u < 12; ++u) {
        const int32_t before = ProjectileCount;
        Tick(m);
        mines += ProjectileCount - before;
        acts.push_back(o.Act);
    }
    EXPECT_EQ(mines, 1);
    EXPECT_EQ(o.Ammo, 4);
    EXPECT_EQ(ProjectileTable[static_cast<size_t>(ProjectileCount - 1)].WeaponType, 28);
    EXPECT_NE(std::find(acts.begin(), acts.end(), 1), acts.end());
    EXPECT_EQ(acts.back(), 0);
}

TEST_F(AlienVehicles, AServicedTankIsReleasedOutsideItsPlant)
{
    Plant(320, 320);
    // At 96 units along z from the plant's centre, and level with it in x, the tank still counts
    // as being at its plant and keeps Carry at 2. Moved 40 units sideways it is let go, and Carry
    // falls to 0.
    const int32_t t = Spawn("AlienTank", 320, 320 + 96);
    Row(t).AI = AI_GUARD;
    Row(t).Carry = 2;
    Tick(t);
    EXPECT_EQ(Row(t).Carry, 2);
    Row(t).X = (320 + 40) << 16;
    Tick(t);
    EXPECT_EQ(Row(t).Carry, 0);
}

// ---- the silicon carrier

struct CarrierCase {
    // The game mode with the player's money and worth before the delivery, and the money and
    // silicon expected after it.
    const char* name;
    uint8_t mode;
    int32_t money, worth;
    int32_t wantMoney, wantSilicon;
};

class Carrier : public AlienUnits, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(Carrier, Value95PaysOnLeavingTheMap)
{
    const CarrierCase& c = GetParam();
    Game.GameMode = c.mode;
    Game.Resources[1] = c.money;
    Game.Worth[1] = c.worth;
    Game.SiliconMined[1] = 3;
    // Starts near the edge of the field, so that the climb and the flight out fit well inside the
    // 200 updates allowed.
    const int32_t row = Spawn("SiliconCarrier", 1200, 300);
    Row(row).RouteDistance = 95;
    for (int32_t u = 0; u < 200 && !Dead(row); ++u)
        Tick(row);
    EXPECT_TRUE(Dead(row));
    EXPECT_EQ(Game.Resources[1], c.wantMoney);
    EXPECT_EQ(Game.SiliconMined[1], 3 + c.wantSilicon);
}

// A load of 95 adds 9 silicon in both modes. Money is paid only in mode 0: 95 x 6 = 570 takes 100
// to 670, but not past the player's worth, so with a worth of 300 it stops at 300. A player who
// already has 900 is not cut back to 300.
INSTANTIATE_TEST_SUITE_P(
    Modes, Carrier,
    ::testing::Values(CarrierCase{"Campaign", 1, 100, 10000, 100, 9}, CarrierCase{"Single", 0, 100, 10000, 670, 9},
                      CarrierCase{"SingleUpToWorth", 0, 100, 300, 300, 9},
                      CarrierCase{"SingleAboveWorthKeepsItsMoney", 0, 900, 300, 900, 9}),
    test::CaseName());

TEST_F(AlienUnits, TheCarrierClimbsTo256In16UpdatesAndCruisesInTheSame)
{
    const int32_t row = Spawn("SiliconCarrier", 100, 600);
    Object& c = Row(row);
    // During the first 15 updates the carrier only climbs. The 16th reaches 256 and already makes
    // the first move, 16 units along +x and 16 along -z.
    for (int32_t u = 1; u <= 15; ++u) {
        Tick(row);
        EXPECT_EQ(c.X >> 16, 100) << u;
    }
    Tick(row);
    EXPECT_EQ(c.Y >> 16, 256);
    EXPECT_EQ(c.X >> 16, 116);
    EXPECT_EQ(c.Z >> 16, 584);
    c.Health = 10;
    const int32_t effects = FxCount;
    Send(row, ObjMsg_Hit);
    EXPECT_EQ(FxCount, effects + 1);
    c.Health = 0;
    Send(row, ObjMsg_Hit);
    EXPECT_TRUE(Dead(row));
}

}  // namespace

namespace alienunits_cases {

// The generated data set's alien kinds: every kind's pictures load and its type line
// reads, the morph table names them, and a mixed group lives through a few hundred frames
// of the world's step.
class GeneratedAlienUnits : public aitest::AiFixture {
protected:
    // The types are read from the set's own list instead of being defined in code.
    // Unit_BindTypeProcs fills the registry, so it comes before the registration that the types'
    // procedures depend on. If the set cannot be opened, the ASSERT ends SetUp and the test body
    // is not run.
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(40, 40);
        ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
        ReadTypeText(test::ReadText(data_->Root() / "QJ_DATA/config/dlist_N.txt"));
        Unit_BindTypeProcs();
        Object_RegisterTypeProcs();
    }
    // Closes the library and clears the two morph tables before the base class takes down its own
    // set-up.
    void TearDown() override
    {
        YRL_CloseLibrary(YRL_LISTED);
        MorphTable = {};
        MorphCosts = {};
        AiFixture::TearDown();
    }
};

TEST_F(GeneratedAlienUnits, EveryKindLoadsItsPicturesAndTheMorphTableNamesThem)
{
    for (const char* name : {"AlienLaserMan", "AlienSulphurMan", "AlienTank", "AlienTank2", "AlienGlidder",
                             "AlienMineLayer", "AlienBlob", "SiliconCarrier", "T_Object", "RockObject", "TreeObject"}) {
        const int32_t t = Object_FindType(name);
        ASSERT_GE(t, 0) << name;
        ObjectType& type = TypeTable[static_cast<size_t>(t)];
        ASSERT_NE(type.proc, nullptr) << name;
        EXPECT_EQ(type.proc(ObjMsg_LoadGfx, 0, t), 1) << name;
        type.GfxLoaded = 1;
    }
    const ActivitySet* laser = TypeTable[static_cast<size_t>(Object_FindType("AlienLaserMan"))].anim;
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->paletteCount, 14);
    // The same ten activities that the small hand-made sets contain; each needs at least one frame
    // in all 8 directions.
    for (int32_t d = 0; d < 8; ++d)
        for (const int32_t a : {0, 1, 2, 3, 4, 7, 8, 9, 13, 14})
            EXPECT_GT(laser->frameCount[static_cast<size_t>(d)][static_cast<size_t>(a)], 0) << d << " " << a;
    const ActivitySet* tank = TypeTable[static_cast<size_t>(Object_FindType("AlienTank"))].anim;
    ASSERT_NE(tank, nullptr);
    int32_t px = 0, pz = 0;
    for (int32_t d = 0; d < 16; ++d) {
        EXPECT_GT(tank->frameCount[static_cast<size_t>(d)][2], 0) << d;
        // A result below 0 means that the picture has no such point.
        EXPECT_GE(Sprite_GetChunk(tank->frames[static_cast<size_t>(d)][0][0], "PGUN", &px, &pz), 0) << d;
    }
    const ActivitySet* mines = TypeTable[static_cast<size_t>(Object_FindType("AlienMineLayer"))].anim;
    ASSERT_NE(mines, nullptr);
    // A fire frame beyond the last frame would never be reached, and no mine would be laid.
    EXPECT_LT(mines->fireFrame[0][1], mines->frameCount[0][1]);

    YRL_File* f = File_Open("gfx\\al_morph.tab", "rt");
    ASSERT_NE(f, nullptr);
    Object_ReadMorphTable(f);
    File_Close(f);
    EXPECT_STREQ(MorphTable[0].result, "AlienLaserMan");
    EXPECT_STREQ(MorphTable[2].result, "HumanTrooper");
    EXPECT_STREQ(MorphTable[7].result, "SiliconCarrier");
    // Rows 9 to 14 are the targets of blobs of kinds 1 to 6. Flag 1 gives those units their own
    // full health in place of the health handed on.
    for (int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(MorphTable[static_cast<size_t>(8 + k)].flag, 1) << k;
    // Includes row 15, which a blob's transition names as its source.
    for (int32_t row = 0; row <= 15; ++row)
        EXPECT_GE(Sprite_Load(MorphTable[static_cast<size_t>(row)].sprite), 0) << row;
}

TEST_F(GeneratedAlienUnits, AMixedGroupLivesThroughTheWorldsStep)
{
    YRL_File* f = File_Open("gfx\\al_morph.tab", "rt");
    ASSERT_NE(f, nullptr);
    Object_ReadMorphTable(f);
    File_Close(f);
    MorphCosts[1] = 2;
    Game.PlayerNo = 0;
    // The sides are set before Alliance_Init, so that the alliances are made with the trooper's
    // player and the aliens' on different sides.
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 2;
    Alliance_Init();
    Place("HumanTrooper", 0, 300, 200);
    // ObjectCount grows with each unit placed, so they stand 120 units apart, from x = 120 to 960.
    // The trooper has row 0, which makes the laser man row 1.
    for (const char* name : {"AlienLaserMan", "AlienSulphurMan", "AlienTank", "AlienTank2", "AlienGlidder",
                             "AlienMineLayer", "RockObject", "TreeObject"})
        Place(name, 1, 120 * ObjectCount, 600);
    for (int32_t row = 0; row < ObjectCount; ++row)
        if (Object_IsType(row, "AlienGlidder"))
            Row(row).AI = AI_RAMPAGE;
    // Row 1 is the laser man, told to become a blob of kind 1; activity 13 is the change that ends
    // in one.
    Object_StartTerraform(1, 1);
    ASSERT_EQ(Row(1).Act, 13);
    for (int32_t frame = 0; frame < 300; ++frame) {
        Game.FrameCount = frame;
        // One frame of the world: projectiles, then objects, then compaction. Compaction comes
        // last because it closes the gaps left by dead rows, so a row number is not good beyond
        // it.
        Projectile_Update(-1);
        Object_UpdateAll(-1, 640, 640, 448, 448, 0);
        Object_Compact(-1);
    }
    EXPECT_GT(ObjectCount, 0);
    // The laser man must have finished his change within the 300 frames, and a blob must still be
    // there at the end.
    EXPECT_GT(Object_CountOfType("AlienBlob"), 0);
}

}  // namespace
