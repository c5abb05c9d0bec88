// The level object list: its readers, its writer, the network placement and the
// loading list.

#include "game/object/olist.h"

#include <filesystem>
#include <functional>

#include "game/gamebeg/calls.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/qjnet/qjnet.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

// Feeds small text levels to the object list code and checks the tables it fills, then works the
// other way and checks the text it writes from those tables. A fixture sets up a flat map, four
// object types and one building type, and the tests share the global tables, so each starts from
// that setup. Parameterised cases cover single object lines and fatal errors. Whole-file tests
// cover the editor's reload, the writer, a round trip, network placement and the loading list.
constexpr const char* kHeader = "OBJECTS\n\tSIDE 0 HUMAN HUMANS\n";

// The map is 40 x 40 cells of 32 units, so coordinates run from 0 to 1279 on each axis and 1280 is
// the first value past the edge. Object types take rows in the order they are added, which is why
// later tests can use TypeTable[0] for HumanTank and TypeTable[1] for HumanHeli.
class OListTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        AddType("HumanTank", 8);
        AddType("HumanHeli", 8, SURFACE_AIR);
        AddType("HumanRocket", 4);
        AddType("AlienLaserMan", 8);
        // The one building type covers 2 x 2 cells. It gets its footprint here and its name on the
        // next line, because the level text finds building types by name.
        terraintest::TerrainFixture::DefineType(0, {"##", "##"});
        std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "HQ");
        BuildingTypeCount = 1;
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
        // Set to -1 so that a test can tell a start position that was read from one that was left
        // alone.
        StartCentreX = StartCentreZ = -1;
        ViewState = {};
    }

    // Reads text as the level start reads olist.txt.
    void ReadLevel(const std::string& text)
    {
        // The text goes through a real file in the test's data folder, because the reader takes an
        // open handle. The name is passed along separately since fatal messages quote it.
        Put("olist.txt", text);
        YRL_File* f = File_Open("olist.txt", "r");
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the
        // tables themselves afterwards.
        ASSERT_NE(f, nullptr);
        Object_ReadLevelList(f, "olist.txt");
        File_Close(f);
    }

    // Saves the current tables under the given name and returns the file's bytes as they stand, so
    // that comparisons also catch changes in spacing and line ends.
    std::string Saved(const char* name)
    {
        EXPECT_EQ(Object_SaveOList(name), 1);
        const std::vector<uint8_t> bytes = data_->Get(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

// One object line and the state it must produce. The check receives the single object the line
// created.
struct LineCase {
    const char* name;
    const char* line;
    std::function<void(const Object&)> check;
};

class OListLines : public OListTest, public ::testing::WithParamInterface<LineCase> {};

// The line is placed under a human side 0 and must create exactly one object. The count is
// asserted first because the check reads row 0.
TEST_P(OListLines, GiveTheObjectItsOrders)
{
    ReadLevel(std::string(kHeader) + GetParam().line + "\n");
    ASSERT_EQ(ObjectCount, 1);
    GetParam().check(ObjectTable[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Object, OListLines,
    ::testing::Values(
        LineCase{"NoModeKeepsControl", "HumanTank 0005 0100 0000 0200 0512",
                 [](const Object& o) {
                     // The padded number 0005 is decimal, and the key maps back to row 0 of the
                     // object table.
                     EXPECT_EQ(o.Key, 5);
                     EXPECT_EQ(Object_FromKey(5), 0);
                     EXPECT_EQ(Object_KeyKind(5), KEY_OBJECT);
                     // Positions and angles are kept as fixed point with 16 fraction bits, so 100
                     // in the file is stored as 100 << 16.
                     EXPECT_EQ(o.X, 100 << 16);
                     EXPECT_EQ(o.Z, 200 << 16);
                     EXPECT_EQ(o.Angle, 512 << 16);
                     // With no mode word the object keeps the default order and hunts nothing,
                     // which -1 stands for.
                     EXPECT_EQ(o.AI, AI_CONTROL);
                     EXPECT_EQ(o.hunt, -1);
                     EXPECT_EQ(o.Control, CONTROL_HUMAN);
                     EXPECT_EQ(o.g, 0);
                 }},
        LineCase{"AttackWithoutTargetRampages", "HumanTank 0005 0100 0000 0200 0000 Attack -1",
                 [](const Object& o) {
                     // A target of -1 means no particular target, so the same word Attack gives a
                     // rampage instead of a hunt.
                     EXPECT_EQ(o.AI, AI_RAMPAGE);
                     EXPECT_EQ(o.hunt, -1);
                 }},
        LineCase{"AttackWithTargetHunts", "HumanTank 0005 0100 0000 0200 0000 Attack 12",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_HUNT);
                     EXPECT_EQ(o.hunt, 12);
                 }},
        LineCase{"AttackWithNoKeyHuntsKeyZero", "HumanTank 0005 0100 0000 0200 0000 Attack",
                 [](const Object& o) {
                     // A missing number is not the same as -1: it reads as 0, and 0 is a valid
                     // key, so the object hunts key 0 and does not rampage.
                     EXPECT_EQ(o.AI, AI_HUNT);
                     EXPECT_EQ(o.hunt, 0);
                 }},
        LineCase{"Seek", "HumanTank 0005 0100 0000 0200 0000 Seek 03",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_SEEK);
                     EXPECT_EQ(o.hunt, 3);
                 }},
        LineCase{"Escort", "HumanTank 0005 0100 0000 0200 0000 Escort 4",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_ESCORT);
                     EXPECT_EQ(o.hunt, 4);
                 }},
        LineCase{"GuardAndFlags", "HumanTank 0005 0100 0000 0200 0000 Guard Shield OnPad",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_GUARD);
                     EXPECT_EQ(o.hunt, -1);
                     // Flags follow the mode word in the same line. Shield fills the value to 255,
                     // and OnPad sets Landing as well as itself.
                     EXPECT_EQ(o.Shield, 255);
                     EXPECT_EQ(o.OnPad, 1);
                     EXPECT_EQ(o.Landing, 1);
                     EXPECT_EQ(o.Invis, 0);
                 }},
        LineCase{"FlagsWithoutMode", "HumanTank 0005 0100 0000 0200 0000 Invis Fake",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_CONTROL);
                     EXPECT_EQ(o.Invis, 1);
                     EXPECT_EQ(o.FakeT, 1);
                 }},
        LineCase{"ARouteOfOnePointIsADestinationInCells", "HumanTank 0005 0100 0000 0200 0000 Route 1 10 12",
                 [](const Object& o) {
                     // Route points stay in cells for a ground unit: 10 and 12 are stored as they
                     // are and equal 320 and 384 in map units. The start cell comes from the
                     // object's own position, 100 / 32 = 3 and 200 / 32 = 6, rounded down.
                     EXPECT_EQ(o.EndX * 32, 320);
                     EXPECT_EQ(o.EndZ * 32, 384);
                     EXPECT_EQ(o.StartX, 3);
                     EXPECT_EQ(o.StartZ, 6);
                     EXPECT_EQ(o.g, 1);
                     EXPECT_EQ(o.Move, 1);
                     // The waypoint list ends at the first -1, so a route of one point has an
                     // empty list.
                     EXPECT_EQ(o.WayX[0], -1);
                 }},
        LineCase{"FurtherPointsAreWaypoints", "HumanTank 0005 0100 0000 0200 0000 Patrol Route 3 10 12 14 16 18 20",
                 [](const Object& o) {
                     EXPECT_EQ(o.AI, AI_PATROL);
                     // Of three points the first, 10 12, becomes the destination. The other two
                     // fill waypoints 0 and 1, and -1 in slot 2 closes the list. The mode word
                     // before Route keeps its effect.
                     EXPECT_EQ(o.EndX, 10);
                     EXPECT_EQ(o.WayX[0], 14);
                     EXPECT_EQ(o.WayZ[0], 16);
                     EXPECT_EQ(o.WayX[1], 18);
                     EXPECT_EQ(o.WayZ[1], 20);
                     EXPECT_EQ(o.WayX[2], -1);
                 }},
        LineCase{"ARouteTakesSevenPointsAtMost",
                 "HumanTank 0005 0100 0000 0200 0000 Route 9 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9",
                 [](const Object& o) {
                     // Nine points are given, but there is room for one destination and six
                     // waypoints. The seventh point lands in slot 5, and points eight and nine are
                     // dropped without an error.
                     EXPECT_EQ(o.EndX, 1);
                     EXPECT_EQ(o.WayX[5], 7);
                     EXPECT_EQ(o.WayZ[5], 7);
                 }},
        LineCase{"TheLastKeyLoads", "HumanTank 1023 0100 0000 0200 0000",
                 [](const Object& o) {
                     // 1023 is the highest key accepted; the fatal cases below show 1024 refused.
                     EXPECT_EQ(o.Key, 1023);
                     EXPECT_EQ(Object_FromKey(1023), 0);
                 }}),
    test::CaseName{});

// The start position and the side lines are read from the same text. HUMANS is stored as side 1
// and ALIENS as side 2, while an unknown race gives -1 and does not stop the load.
TEST_F(OListTest, SideLinesGiveOwnerControlAndRace)
{
    ReadLevel("MAP_X_START 640\nMAP_Y_START 480\nOBJECTS\n\tSIDE 3 NETWORK ALIENS\n"
              "\t\tAlienLaserMan 0001 0100 0000 0100 0000\n\tSIDE 4 SOMEBODY MARTIANS\n"
              "\t\tHumanTank 0002 0200 0000 0100 0000\n");
    EXPECT_EQ(StartCentreX, 640);
    EXPECT_EQ(StartCentreZ, 480);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectTable[0].PlayerNo, 3);
    EXPECT_EQ(ObjectTable[0].Control, CONTROL_NETWORK);
    EXPECT_EQ(Game.PlayerSide[3], 2);
    EXPECT_EQ(ObjectTable[1].PlayerNo, 4);
    // The control carried over is the one from the SIDE 3 line above it.
    EXPECT_EQ(ObjectTable[1].Control, CONTROL_NETWORK);   // an unknown word keeps the control
    EXPECT_EQ(Game.PlayerSide[4], -1);
}

TEST_F(OListTest, AMisspeltTypeCreatesNothingAndLeavesItsKeyFree)
{
    // Both lines use key 5. Had the misspelt line claimed the key, the second line would have
    // stopped the load with a repeated key error; its x of 300 shows which line made the object.
    ReadLevel(std::string(kHeader) + "HumanTnak 0005 0100 0000 0200 0000\nHumanTank 0005 0300 0000 0200 0000\n");
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectTable[0].X, 300 << 16);
    EXPECT_EQ(Object_FromKey(5), 0);
}

// Covers the position, owner, state and key of a building from the list, and an unknown type name,
// which is passed over and leaves key 101 free.
TEST_F(OListTest, BuildingLinesPlaceCompleteBuildingsWithTheirKeys)
{
    ReadLevel("OBJECTS\nBUILDINGS\n\tSIDE 2 COMPUTER ALIENS\n\t\tHQ               0100  0330 0000 0330\n"
              "\t\tNoSuchHouse      0101  0500 0000 0500\n");
    ASSERT_EQ(BuildingCount, 1);
    const Building& b = BuildingTable[0];
    EXPECT_EQ(b.Key, 100);
    // Building positions snap down to the cell grid: 330 / 32 is 10, and 10 * 32 is 320.
    EXPECT_EQ(b.X, 320);
    EXPECT_EQ(b.Z, 320);
    EXPECT_EQ(b.PNO, 2);
    EXPECT_EQ(b.State, 0);
    EXPECT_EQ(b.Health, 100);
    // Row 0 here is a row of the building table. Objects and buildings share one key space, so a
    // caller needs the key's kind to know which table the row belongs to.
    EXPECT_EQ(Object_FromKey(100), 0);
    EXPECT_EQ(Object_KeyKind(100), KEY_BUILDING);
    EXPECT_EQ(Object_KeyKind(101), KEY_FREE);
    EXPECT_NE(Occupancy(9, 9), 0);   // the 2 x 2 footprint from cell (9, 9)
    EXPECT_NE(Occupancy(10, 10), 0);
}

// One level text that must stop the load. The message is matched as a regular expression against
// what the program writes to stderr.
struct FatalCase {
    const char* name;
    const char* text;
    const char* message;
};

class OListErrors : public OListTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(OListErrors, StopTheLoadNamingTheLine)
{
    // EXPECT_EXIT runs the load in a child process, so the exit with code 1 does not end the test
    // run, and nothing the child does to the tables reaches this process.
    EXPECT_EXIT(ReadLevel(GetParam().text), ::testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Object, OListErrors,
    ::testing::Values(
        FatalCase{"KeyPastTheSpace", "OBJECTS\n\tSIDE 0 HUMAN HUMANS\n\n\t\tHumanTank 1024 0100 0000 0200 0000\n",
                  "ERROR at line 0004 of olist.txt: Key out of range"},
        FatalCase{"NegativeKey", "OBJECTS\n\tSIDE 0 HUMAN HUMANS\nHumanTank -001 0100 0000 0200 0000\n",
                  "ERROR at line 0003 of olist.txt: Key out of range"},
        FatalCase{"RepeatedKey",
                  "OBJECTS\n\tSIDE 0 HUMAN HUMANS\nHumanTank 0007 0100 0000 0200 0000\n"
                  "HumanTank 0007 0300 0000 0200 0000\n",
                  "ERROR at line 0004 of olist.txt: Previous occurrence of key"},
        FatalCase{"BuildingKeyOfAnObject",
                  "OBJECTS\n\tSIDE 0 HUMAN HUMANS\nHumanTank 0007 0100 0000 0200 0000\nBUILDINGS\n"
                  "HQ 0007 0320 0000 0320\n",
                  "ERROR at line 0005 of olist.txt: Previous occurrence of key"},
        FatalCase{"SideNumberPastTheSlots", "OBJECTS\n\tSIDE 16 HUMAN HUMANS\n",
                  "ERROR at line 0002 of olist.txt: Side number out of range"},
        FatalCase{"NegativeSideNumber", "OBJECTS\n\tSIDE -1 HUMAN HUMANS\n",
                  "ERROR at line 0002 of olist.txt: Side number out of range"},
        FatalCase{"BuildingFarWest", "BUILDINGS\n\tSIDE 0 HUMAN HUMANS\nHQ 0007 -2147483648 0000 0320\n",
                  "ERROR at line 0003 of olist.txt: Building outside the map"},
        FatalCase{"BuildingPastTheSouthEdge", "BUILDINGS\n\tSIDE 0 HUMAN HUMANS\nHQ 0007 0320 0000 1280\n",
                  "ERROR at line 0003 of olist.txt: Building outside the map"},
        FatalCase{"BuildingFarEast", "BUILDINGS\n\tSIDE 0 HUMAN HUMANS\nHQ 0007 2147483647 0000 0320\n",
                  "ERROR at line 0003 of olist.txt: Building outside the map"}),
    test::CaseName{});

TEST_F(OListTest, TheEditorsReloadEmptiesTheTablesAndChecksKeysToo)
{
    ReadLevel(std::string(kHeader) + "HumanTank 0005 0100 0000 0200 0000\n");
    // These counts stand for effects and shots left over from play; the reload has to clear them
    // along with the objects.
    FxCount = 3;
    ProjectileCount = 2;
    Game.PlayerSide[1] = 1;
    Put("reload.txt", "MAP_X_START 999\nOBJECTS\n\tSIDE 1 HUMAN ALIENS\nHumanTank 0008 0300 0000 0200 0000\n");
    EXPECT_EQ(Object_LoadOList("reload.txt"), 1);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectTable[0].Key, 8);
    EXPECT_EQ(ObjectTable[0].PlayerNo, 1);
    // The earlier level's key is free again, so the reload empties the key table and not just the
    // object rows.
    EXPECT_EQ(Object_FromKey(5), -1);
    EXPECT_EQ(FxCount, 0);
    EXPECT_EQ(ProjectileCount, 0);
    // The reload passes over MAP_X_START 999. It also leaves the player's race alone: the ALIENS
    // line would have stored 2, yet the value set above, 1, remains.
    EXPECT_EQ(StartCentreX, -1);
    EXPECT_EQ(Game.PlayerSide[1], 1);
    // A file that cannot be opened is reported by the return value, whereas a bad key inside a
    // file ends the program.
    EXPECT_EQ(Object_LoadOList("missing.txt"), 0);

    Put("bad.txt", "OBJECTS\nHumanTank 2000 0300 0000 0200 0000\n");
    EXPECT_EXIT(Object_LoadOList("bad.txt"), ::testing::ExitedWithCode(1),
                "ERROR at line 0002 of bad.txt: Key out of range");
}

// Builds the tables by hand so that each rule of the output shows up once, then compares the whole
// text. Positions are passed to the create calls in whole units, as they appear in the file.
TEST_F(OListTest, TheWriterLaysOutTheLevelAsTheEditorSavesIt)
{
    Game.Level = 3;
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 2;
    ViewState.centreX = 640;
    ViewState.centreZ = 512;
    const int32_t tank = Object_CreateWithKey("HumanTank", 5, 0, CONTROL_COMPUTER, 100, 0, 200, 512);
    ObjectTable[static_cast<size_t>(tank)].AI = AI_HUNT;
    ObjectTable[static_cast<size_t>(tank)].hunt = 7;
    ObjectTable[static_cast<size_t>(tank)].Shield = 255;
    const int32_t heli = Object_CreateWithKey("HumanHeli", 6, 0, CONTROL_COMPUTER, 300, 256, 300, 0);
    Object& h = ObjectTable[static_cast<size_t>(heli)];
    h.g = 1;
    // The writer turns this end point into cells, 320 / 32 = 10 and 640 / 32 = 20, while the
    // waypoint 3 4 is already in cells. The line therefore reads Route 2 10 20 3 4.
    h.EndX = 320;    // an aircraft's leg ends in whole units
    h.EndZ = 640;
    h.WayX[0] = 3;
    h.WayZ[0] = 4;
    // This object exists in the table but must not appear in the saved text, where no line carries
    // key 7 of its own.
    Object_CreateWithKey("HumanRocket", 7, 0, CONTROL_COMPUTER, 10, 8, 10, 0);
    const int32_t man = Object_CreateWithKey("AlienLaserMan", 9, 1, CONTROL_NETWORK, 700, 0, 800, 4095);
    Object& m = ObjectTable[static_cast<size_t>(man)];
    m.AI = AI_GUARD;
    m.Invis = 1;
    m.OnPad = 1;
    m.FakeT = 1;
    ASSERT_GE(Building_CreateWithId("HQ", 100, 1, 320, 0, 320), 0);
    ASSERT_GE(Building_CreateWithId("HQ", 101, 1, 640, 0, 640), 0);
    // A removed building keeps its row and is marked only through X, so the writer has to test for
    // the mark and cannot rely on the count.
    BuildingTable[1].X = kBuildingRemoved;

    // Names are padded to 16 characters and followed by a space, and keys, positions and angles to
    // four digits. The mode comes first, then the flags. A side gets a heading only in a section
    // where it owns something, so side 0 is absent under BUILDINGS.
    EXPECT_EQ(Saved("saved.txt"),
              "#This file has been saved with Zidize Zerod v3.1\n"
              "#\"Tavrosk OLIST\" created from level 3\n\n\n"
              "MAP_X_START 640\n"
              "MAP_Y_START 512\n\n"
              "OBJECTS\n"
              "\tSIDE 0 COMPUTER HUMANS\n"
              "\t\tHumanTank        0005  0100 0000 0200 0512 Hunt 07 Shield\n"
              "\t\tHumanHeli        0006  0300 0256 0300 0000 Route 2 10 20 3 4\n"
              "\tSIDE 1 NETWORK ALIENS\n"
              "\t\tAlienLaserMan    0009  0700 0000 0800 4095 Guard Invis OnPad Fake\n"
              "\nBUILDINGS\n"
              "\tSIDE 1 HUMAN ALIENS\n"
              "\t\tHQ               0100  0320 0000 0320\n");
    // A folder that does not exist makes the save return 0 and is not fatal.
    EXPECT_EQ(Object_SaveOList("no\\such\\folder\\saved.txt"), 0);
}

// The fields a level object list carries.
struct Listed {
    // The type is kept as its name, so that a comparison does not depend on the type's row number.
    std::string type;
    int32_t key, player, control, x, y, z, angle, ai, hunt, shield, invis, onPad, fake, g, endX, endZ;
    std::array<int16_t, kObjectWaypoints> wayX, wayZ;
    // Compares each field, both waypoint arrays included, so a field added to this struct is
    // checked as soon as Snapshot fills it.
    bool operator==(const Listed&) const = default;
};

// Copies the object table in row order, which makes the comparison sensitive to the order of the
// objects too. The values in the braces must follow the order of the fields in Listed.
std::vector<Listed> Snapshot()
{
    std::vector<Listed> out;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        out.push_back({TypeTable[static_cast<size_t>(o.Type)].name, o.Key, o.PlayerNo, o.Control, o.X, o.Y, o.Z,
                       o.Angle, o.AI, o.hunt, o.Shield, o.Invis, o.OnPad, o.FakeT, o.g, o.EndX, o.EndZ, o.WayX,
                       o.WayZ});
    }
    return out;
}

// Reads a generated level, saves it, reloads the saved file and expects equal objects, then saves
// again and expects equal text. The second save shows that no value drifts from one pass to the
// next.
TEST_F(OListTest, AWrittenFileReadsBackToTheSameObjects)
{
    datawriters::OListSpec spec;
    spec.level = 2;
    spec.startX = 100;
    spec.startZ = 200;
    auto object = [](const char* type, int32_t key, int32_t x, int32_t z, int32_t angle, const char* mode) {
        datawriters::OListObject o;
        o.type = type;
        o.key = key;
        o.x = x;
        o.z = z;
        o.angle = angle;
        o.mode = mode;
        return o;
    };
    datawriters::OListSide computer;
    computer.player = 0;
    computer.objects.push_back(object("HumanTank", 1, 100, 100, 1024, "Seek 9"));
    // Seven points are the most a line can carry: one destination and six waypoints, with the
    // last, 26 20, in slot 5.
    computer.objects.back().route = {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}, {25, 20}, {26, 20}};
    computer.objects.back().flags = {"Shield"};
    computer.objects.push_back(object("HumanHeli", 2, 400, 400, 0, ""));
    computer.objects.back().y = 256;
    computer.objects.back().route = {{30, 10}, {31, 11}};
    computer.objects.push_back(object("HumanTank", 3, 600, 100, 0, "Rampage"));
    computer.objects.back().flags = {"Invis", "Fake", "OnPad"};
    datawriters::OListBuilding hq;
    hq.type = "HQ";
    hq.key = 50;
    hq.x = 320;
    hq.z = 640;
    computer.buildings.push_back(hq);
    datawriters::OListSide network;
    network.player = 1;
    network.control = "NETWORK";
    network.race = "ALIENS";
    network.objects.push_back(object("AlienLaserMan", 4, 900, 900, 2048, "Escort 1"));
    datawriters::OListSide twelfth;   // side numbers past 7 are players too
    twelfth.player = 12;
    twelfth.objects.push_back(object("HumanTank", 5, 300, 900, 0, "Guard"));
    spec.sides = {computer, network, twelfth};
    ReadLevel(datawriters::OList(spec));
    const std::vector<Listed> read = Snapshot();
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[4].player, 12);
    EXPECT_EQ(read[0].wayX[5], 26);   // the sixth waypoint
    // The aircraft's end point is held in map units after reading, 30 * 32 = 960, so the writer
    // must divide it back into cells for the round trip to hold.
    EXPECT_EQ(read[1].endX, 30 * 32);

    const std::string first = Saved("saved.txt");
    ASSERT_EQ(Object_LoadOList("saved.txt"), 1);
    EXPECT_EQ(Snapshot(), read);
    ASSERT_EQ(BuildingCount, 1);
    EXPECT_EQ(BuildingTable[0].Key, 50);
    EXPECT_EQ(Saved("again.txt"), first);
}

// Sections are handed out by race, not by the side number in the file. Players 0 and 1 are human
// and take the two human sections in file order, SIDE 0 and SIDE 2; player 3 is alien and takes
// SIDE 1. Slot 2 is empty and gets nothing.
TEST_F(OListTest, TheServerGivesEachPresentPlayerASectionOfItsRace)
{
    const std::string text =
        "OBJECTS\n\tSIDE 0 COMPUTER HUMANS\nHumanTank 0001 0100 0000 0100 0000 Guard\n"
        "\tSIDE 1 COMPUTER ALIENS\nAlienLaserMan 0002 0200 0000 0100 0000\n"
        "\tSIDE 2 NETWORK HUMANS\nHumanTank 0003 0300 0000 0100 0000\n"
        "BUILDINGS\n\tSIDE 2 NETWORK HUMANS\nHQ 0010 0640 0000 0640\n"
        "OBJECTS\n\tSIDE 0 COMPUTER HUMANS\nHumanTank 0004 0400 0000 0100 0000\n";
    Put("olist.txt", text);
    NetPlayers = {};
    for (int32_t slot : {0, 1, 3})
        NetPlayers[static_cast<size_t>(slot)].present = 1;
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 1;
    Game.PlayerSide[3] = 2;
    YRL_File* f = File_Open("olist.txt", "r");
    ASSERT_NE(f, nullptr);
    Object_NetworkPlace(f);
    File_Close(f);
    // Cleared before the first assertion, since a failed ASSERT leaves the test at once and would
    // otherwise pass these players on to later tests.
    NetPlayers = {};

    ASSERT_EQ(ObjectCount, 3);
    // Works only for a key that was loaded: a free key gives -1, which is no row of the table.
    auto ownerOf = [](int32_t key) { return ObjectTable[static_cast<size_t>(Object_FromKey(key))].PlayerNo; };
    EXPECT_EQ(ownerOf(1), 0);
    EXPECT_EQ(ownerOf(3), 1);
    EXPECT_EQ(ownerOf(2), 3);
    EXPECT_EQ(Object_FromKey(4), -1);   // a second OBJECTS block ends the reading
    // The line says Guard, but network placement ignores the mode word.
    EXPECT_EQ(ObjectTable[static_cast<size_t>(Object_FromKey(1))].AI, AI_CONTROL);   // no orders
    EXPECT_EQ(ObjectTable[static_cast<size_t>(Object_FromKey(3))].Control, CONTROL_NETWORK);
    ASSERT_EQ(BuildingCount, 1);
    // Buildings follow their section: SIDE 2 went to player 1, and its building went with it.
    EXPECT_EQ(BuildingTable[0].PNO, 1);
    EXPECT_EQ(Object_KeyKind(10), KEY_BUILDING);
    EXPECT_TRUE(std::filesystem::exists(data_->Root() / "mapping.inf"));
}

TEST_F(OListTest, ARepeatedKeyInANetworkSectionIsFatal)
{
    Put("olist.txt", "OBJECTS\n\tSIDE 0 COMPUTER HUMANS\nHumanTank 0001 0100 0000 0100 0000\n"
                     "HumanTank 0001 0200 0000 0100 0000\n");
    YRL_File* f = File_Open("olist.txt", "r");
    ASSERT_NE(f, nullptr);
    // This call gets a handle and no file name, so the message carries a placeholder in place of
    // the name. The line number still counts from the top of the file.
    EXPECT_EXIT(Object_NetworkPlaceSide(f, 0, 0), ::testing::ExitedWithCode(1),
                "ERROR at line 0004 of <UNKNOWN FILE!> : Previous occurrence of key in OBJECT");
    File_Close(f);
}

TEST_F(OListTest, TheLoadingListNamesTypesByTheirFirstWord)
{
    // Each line tests one rule: comments and blank lines are skipped, leading spaces and letter
    // case do not matter, and only the first word counts. A name must match the whole word, so
    // AlienLaserManX does not list AlienLaserMan.
    Put("work/building.txt", "# loaded\n\nHQ\n  humantank with words\n#HumanHeli\nAlienLaserManX\n");
    for (auto [name, expected] : std::vector<std::pair<const char*, int32_t>>{
             {"HumanTank", 1}, {"HQ", 1}, {"HumanHeli", 0}, {"AlienLaserMan", 0}})
        EXPECT_EQ(LoadingList_Contains("work\\building.txt", name), expected) << name;

    TypeTable[0].proc = RecordingProc;
    TypeTable[1].proc = RecordingProc;
    // Called twice on purpose. The first call sets GfxLoaded on HumanTank, so the second sends no
    // further message and one is received in all. HumanHeli has a handler too, but its line is
    // commented out and it gets none.
    Object_LoadLoadingList();
    Object_LoadLoadingList();
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].message, ObjMsg_LoadGfx);
    EXPECT_EQ(Received[0].data, 0);
    EXPECT_EQ(TypeTable[0].GfxLoaded, 1);
    EXPECT_EQ(TypeTable[1].GfxLoaded, 0);

    EXPECT_EXIT(LoadingList_Contains("work\\missing.txt", "HQ"), ::testing::ExitedWithCode(1), "Failed To Open");
}

TEST_F(OListTest, LoadingTypesNeedsBothLists)
{
    Put("olist.txt", std::string(kHeader) + "HumanTank 0005 0100 0000 0200 0000\n");
    datawriters::DListType tank, glider;
    tank.name = "HumanTank";
    tank.radius = 8;
    glider.name = "AlienGlidder";
    glider.side = "ALIEN";
    glider.maxAmmo = 15;
    Put("dlist.txt", datawriters::DList({tank, glider}));
    Put("work/building.txt", "HumanTank\n");
    EXPECT_EQ(Object_LoadTypes("nothing.txt", "dlist.txt"), 0);
    EXPECT_EQ(Object_LoadTypes("olist.txt", "nothing.txt"), 0);
    // Neither failed load may keep a file open, including the list that did open before the other
    // was found missing.
    for (const FileTrackEntry& e : FileTrackTable)
        EXPECT_EQ(e.inUse, 0) << e.name;

    // Bound by name ahead of the load, so that the handler is in place when the type is read and
    // receives the messages checked below.
    Object_BindTypeProc("HumanTank", RecordingProc);
    EXPECT_EQ(Object_LoadTypes("olist.txt", "dlist.txt"), 1);
    // The two types from the list replace the four the fixture added.
    EXPECT_EQ(TypeCount, 2);
    // The limit is worked out from the type's maxAmmo during the load: 15 in the list gives 6
    // here.
    EXPECT_EQ(AlienLimits.lgGlidderAmmoLimit, 6);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(Object_FromKey(5), 0);
    // Graphics came from the loading list, before the objects were made.
    ASSERT_GE(Received.size(), 2u);
    EXPECT_EQ(Received[0].message, ObjMsg_LoadGfx);
    EXPECT_EQ(Received[1].message, ObjMsg_Init);
}

}  // namespace
