// Building types read from the directory list and their definition files.

#include <unistd.h>

#include "game/building/create.h"
#include "game/gamebeg/calls.h"
#include "tests/game/terain/terraintest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/building_writer.h"
#include "tools/gendata/dataset.h"

namespace {

using namespace terraintest;
using datawriters::BuildingDefWriter;
using datawriters::BuildingDirEntry;

// Puts the files a load reads into the fixture's data store: the directory list of ids and
// folders, a definition per folder, the shared sprites and the list of names to load. A test
// writes these, calls Building_LoadDefs and reads BuildingTypeTable.
class LoadDefs : public TerrainFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        TerrainFixture::SetUp();
        BuildingTypeCount = 0;
        // The side decides the drawing mode in NoPowerModes: side 1 gives 4 in the first test,
        // side 2 gives 3 with the generated data.
        Game.Side = 1;
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
        // These pictures belong to no single building type, so the fixture supplies them for each
        // test's load.
        for (const char* name : {"gfx\\power\\spark1", "gfx\\power\\spark2", "gfx\\power\\anopower",
                                 "gfx\\power\\anopowe1", "sprites\\scorch1", "sprites\\scorch2", "sprites\\scorch3",
                                 "sprites\\scorch6", "sprites\\scorch7", "build\\sandbags\\deadbag",
                                 "build\\sandbags\\block", "build\\crater", "desktop\\human\\spanner"})
            Sprite(name);
        for (int i = 1; i <= 13; ++i) {
            if (i <= 4)
                Sprite("build\\astore\\sili000" + std::to_string(i));
            if (i <= 8)
                Sprite("build\\flag\\flag000" + std::to_string(i));
            Sprite("gfx\\build\\scaffold\\block" + std::to_string(i));
        }
        // The names of the types to load in full. A type whose NAME is not listed, like Gen in a
        // later test, keeps its name but is not loaded.
        List({"Hq", "Wall", "Plant"});
    }
    void Sprite(const std::string& name) { test::PutSprite(*data_, name); }
    void Dir(const std::vector<BuildingDirEntry>& entries) { Put("build/dir.txt", datawriters::BuildingDirText(entries, "types")); }
    void Def(const std::string& dir, const BuildingDefWriter& def) { Put("build/" + dir + "/def.txt", def.Text()); }
    void List(const std::vector<std::string>& names) { Put("work/building.txt", datawriters::BuildingListText(names)); }
};

TEST_F(LoadDefs, ReadsEveryKeyOfADefinition)
{
    // A picture called NULL has to exist, so that the event check further down can tell a loaded
    // sprite from none.
    for (const char* s : {"m0", "m1", "s1", "s2", "e1", "NULL", "cf"})
        Sprite(std::string("build\\hq\\") + s);
    Dir({{0, "hq", "STATIC"}});
    BuildingDefWriter def;
    def.Name("Hq").Side("HUMAN").Size(96, 64).CreationTime(300).ViewScale(7).Destroy();
    // No DAMAGE line comes before these, so they belong to level 0. Damage(1) then redirects the
    // MAIN and SECTION lines that follow it, and level 2 stays without a picture.
    def.Main("m0").Section(2, "COLORADD", {"s1", "null", "s2"});
    def.Damage(1).Main("m1").Section(0, "COLORSUB", {"s1"}).Section(1, "PLAIN", {"s2"});
    def.Event(1, {"e1", "NULL"}).Quarter(0, "NULL");
    // HitTable keeps 24 human values, then the alien ones from index 24. An entry holds one byte,
    // so 300 is stored as 44, and values not given are 0.
    def.HumanHit({1, 2, 300}).AlienHit({5});
    def.ConstructionFrame("cf");
    def.Data(2, {{9, 9}});   // no grid named yet: ignored
    // With a width of 3 the fourth number, 99, is surplus and is dropped. The second grid is
    // stored column first, so the 9 that ends its first row lands at [2][0] and the 10 that starts
    // its second row at [0][1].
    def.Collision(3, {{1, 2, 3, 99}, {4, 5, 6}}).MudTile(3, {{7, 8, 9}, {10, 11, 12}});
    Def("hq", def);
    ASSERT_EQ(Building_LoadDefs(), 1);

    const BuildingType& t = BuildingTypeTable[0];
    EXPECT_STREQ(t.Name, "Hq");
    EXPECT_EQ(t.Race, 1);
    EXPECT_EQ(t.Width, 96);
    EXPECT_EQ(t.Height, 64);
    EXPECT_EQ(t.FootprintRadius, 24);
    EXPECT_EQ(t.CreationTime, 300);
    EXPECT_EQ(t.ViewScale, 7);
    EXPECT_EQ(t.Destroy, 1);
    // STATIC in the directory list becomes kind 2; SANDBAG becomes kind 3 in a later test.
    EXPECT_EQ(t.Kind, 2);
    EXPECT_EQ(t.Loaded, 1);
    EXPECT_NE(t.Main[0], -1);
    EXPECT_NE(t.Main[1], -1);
    EXPECT_EQ(t.Main[2], -1);
    // Level 0, section 2: NULL in a section stores none, in any case.
    EXPECT_EQ(t.SectionCount[0][2], 3);
    // The mode comes from the word on the SECTION line: PLAIN is 2, COLORADD 3 and COLORSUB 4.
    EXPECT_EQ(t.SectionMode[0][2], 3);
    EXPECT_NE(t.SectionFrames[0][2][0], -1);
    EXPECT_EQ(t.SectionFrames[0][2][1], -1);
    EXPECT_NE(t.SectionFrames[0][2][2], -1);
    // Past the section's three frames the slot holds -1, the same value as a NULL frame inside it,
    // so the end of the list is told by SectionCount and not by -1.
    EXPECT_EQ(t.SectionFrames[0][2][3], -1);
    EXPECT_EQ(t.SectionCount[1][0], 1);
    EXPECT_EQ(t.SectionMode[1][0], 4);
    EXPECT_EQ(t.SectionMode[1][1], 2);
    EXPECT_EQ(t.SectionCount[0][0], 0);
    // In an event NULL is a sprite name like any other.
    EXPECT_EQ(t.EventCount[1], 2);
    EXPECT_NE(t.EventFrames[1][1], -1);
    EXPECT_NE(t.ConstructionFrame, -1);
    EXPECT_EQ(t.HitTable[0], 1);
    EXPECT_EQ(t.HitTable[2], 300 & 0xFF);
    EXPECT_EQ(t.HitTable[3], 0);
    EXPECT_EQ(t.HitTable[24], 5);
    // DATA after COLLISION fills rows; after MUD_TILE, columns.
    EXPECT_EQ(t.Collision[0][2], 3);
    EXPECT_EQ(t.Collision[0][3], 0);
    EXPECT_EQ(t.Collision[1][0], 4);
    EXPECT_EQ(t.CollisionColumns, 3);
    EXPECT_EQ(t.CollisionRows, 2);
    EXPECT_EQ(t.MudTile[2][0], 9);
    EXPECT_EQ(t.MudTile[0][1], 10);
    EXPECT_EQ(t.MudColumns, 3);
    EXPECT_EQ(t.MudRows, 2);
    EXPECT_NE(BuildingSprites.NoPower[0], -1);
    EXPECT_EQ(NoPowerModes[0], 4);
    EXPECT_EQ(RadarRate11, 16);
}

// A blank line where a picture's name belongs gives that frame no picture, never one
// loaded before (the shared sprites are loaded first).
TEST_F(LoadDefs, ABlankPictureLineGivesNoPicture)
{
    for (const char* s : {"s1", "e1"})
        Sprite(std::string("build\\hq\\") + s);
    Dir({{0, "hq", "STATIC"}});
    BuildingDefWriter def;
    def.Name("Hq").Main("").Section(0, "PLAIN", {"s1", "", "s1"}).Event(0, {"", "e1"});
    def.ConstructionFrame("");
    Def("hq", def);
    ASSERT_EQ(Building_LoadDefs(), 1);
    const BuildingType& t = BuildingTypeTable[0];
    // Shows that a sprite was loaded earlier; without one, a picture wrongly carried over could
    // not be told from none.
    ASSERT_NE(BuildingSprites.NoPower[0], -1);
    EXPECT_EQ(t.Main[0], -1);
    // The blank line still counts as a frame, so the third name stays at index 2, where it gets
    // the same sprite as the first.
    ASSERT_EQ(t.SectionCount[0][0], 3);
    EXPECT_NE(t.SectionFrames[0][0][0], -1);
    EXPECT_EQ(t.SectionFrames[0][0][1], -1);
    EXPECT_EQ(t.SectionFrames[0][0][2], t.SectionFrames[0][0][0]);
    ASSERT_EQ(t.EventCount[0], 2);
    EXPECT_EQ(t.EventFrames[0][0], -1);
    EXPECT_NE(t.EventFrames[0][1], -1);
    EXPECT_EQ(t.ConstructionFrame, -1);
}

TEST_F(LoadDefs, CountsEveryIdSoTheLastTypeIsFound)
{
    // The ids are out of order and the highest is 2, so the count has to be 3. Counting the
    // entries would not do: the next test lists two entries, 0 and 2, and still expects 3.
    Dir({{0, "hq", "STATIC"}, {2, "wall", "SANDBAG"}, {1, "plant", "x"}});
    Def("hq", BuildingDefWriter().Name("Hq"));
    Def("wall", BuildingDefWriter().Name("Wall").Size(32, 32));
    BuildingCount = 5;
    ASSERT_EQ(Building_LoadDefs(), 1);
    EXPECT_EQ(BuildingCount, 0);
    EXPECT_EQ(BuildingTypeCount, 3);
    EXPECT_EQ(BuildingType_FindByName("Wall"), 2);
    EXPECT_EQ(BuildingTypeTable[2].Kind, 3);
    // Id 1 has no definition: it is counted, its record left alone.
    EXPECT_EQ(BuildingTypeTable[1].Name[0], '\0');
}

// Comments in the directory list, '#' at the line's start or after blanks, are skipped;
// the lines between them load.
TEST_F(LoadDefs, CommentsAfterBlanksAreSkipped)
{
    // The last line holds blanks alone and must count as empty. A line with text but no id ends
    // the program, as the refusal cases show.
    Put("build/dir.txt", "  # types the mission may place\n" +
                             datawriters::BuildingDirText({{0, "hq", "STATIC"}, {2, "wall", "SANDBAG"}}, "types") +
                             "\t#2 wall SANDBAG (the old wall)\n   \n");
    Def("hq", BuildingDefWriter().Name("Hq"));
    Def("wall", BuildingDefWriter().Name("Wall").Size(32, 32));
    ASSERT_EQ(Building_LoadDefs(), 1);
    EXPECT_EQ(BuildingTypeCount, 3);
    EXPECT_EQ(BuildingType_FindByName("Wall"), 2);
    EXPECT_EQ(BuildingTypeTable[2].Width, 32);
}

TEST_F(LoadDefs, ATypeOffTheLoadingListKeepsOnlyItsName)
{
    // The picture exists, so a Main of -1 shows that the type was skipped, not that its file was
    // missing.
    Sprite("build\\gen\\m");
    Dir({{0, "gen", "STATIC"}, {1, "plant", "STATIC"}});
    Def("gen", BuildingDefWriter().Name("Gen").Size(64, 64).Main("m"));
    Def("plant", BuildingDefWriter().Name("PLANT").Size(64, 64));
    ASSERT_EQ(Building_LoadDefs(), 1);
    EXPECT_EQ(BuildingType_FindByName("Gen"), 0);
    EXPECT_EQ(BuildingTypeTable[0].Loaded, 0);
    EXPECT_EQ(BuildingTypeTable[0].Main[0], -1);
    EXPECT_EQ(BuildingTypeTable[0].Width, 0);
    // The list names "Plant": case aside it matches.
    EXPECT_EQ(BuildingTypeTable[1].Loaded, 1);
    EXPECT_EQ(BuildingTypeTable[1].Width, 64);
}

TEST_F(LoadDefs, KeyOnlyFieldsPersistBetweenLoadsAndTheRestIsReset)
{
    Dir({{0, "hq", "STATIC"}});
    Def("hq", BuildingDefWriter().Name("Hq").Side("HUMAN").Size(96, 64).CreationTime(50).Destroy().Collision(
                  1, {{1}}));
    ASSERT_EQ(Building_LoadDefs(), 1);
    BuildingTypeTable[0].LostBySide[3] = 2;
    // The second definition gives a name and nothing else. What SIZE and COLLISION wrote stays
    // from the first load, while the time, side, destroy flag, radius and losses go back to their
    // defaults.
    Def("hq", BuildingDefWriter().Name("Hq"));
    ASSERT_EQ(Building_LoadDefs(), 1);
    const BuildingType& t = BuildingTypeTable[0];
    EXPECT_EQ(t.Width, 96);
    EXPECT_EQ(t.Collision[0][0], 1);
    EXPECT_EQ(t.CreationTime, 0);
    EXPECT_EQ(t.Race, 2);
    EXPECT_EQ(t.Destroy, 0);
    // The radius is not worked out again from the width that was kept: Width is still 96 while the
    // radius is 0.
    EXPECT_EQ(t.FootprintRadius, 0);
    EXPECT_EQ(t.LostBySide[3], 0);
}

TEST_F(LoadDefs, AMissingDirectoryListLoadsNothing)
{
    BuildingCount = 3;
    // 0 reports that nothing was loaded and the program goes on, unlike with a list that can be
    // read but holds a bad line. The building count is reset all the same.
    EXPECT_EQ(Building_LoadDefs(), 0);
    EXPECT_EQ(BuildingCount, 0);
    EXPECT_EQ(BuildingTypeCount, 0);
}

TEST_F(LoadDefs, TheGeneratedDataGivesEachSideABase)
{
    // The generator's buildings go into a library that is opened before the load, so this checks
    // the generated definitions together with the reader. Dir and Def are not used.
    gendata::DataSet set;
    gendata::AddBuildings(set);
    data_->Put("QJ_DATA.WAD", set.Library("QJ_DATA.WAD").Build());
    ASSERT_EQ(YRL_OpenLibrary("QJ_DATA.WAD", 1), YRL_LISTED);
    List({"Sandbag", "Barracks", "AGen", "APower", "HPower", "Factory", "APulse"});
    Game.Side = 2;
    ASSERT_EQ(Building_LoadDefs(), 1);
    // The pulse radar has the highest id, so the count is one more than that id.
    EXPECT_EQ(BuildingTypeCount, kPulseRadar + 1);
    EXPECT_EQ(BuildingType_FindByName("Factory"), 7);
    EXPECT_EQ(BuildingTypeTable[0].Kind, 3);
    EXPECT_EQ(BuildingTypeTable[3].Race, 2);
    EXPECT_EQ(BuildingTypeTable[4].Race, 1);
    for (int32_t id : {0, 1, 2, 3, 4, 7}) {
        EXPECT_EQ(BuildingTypeTable[static_cast<size_t>(id)].Loaded, 1) << id;
        // Index 3 is the last of the four damage levels, so the type must have a picture even
        // there.
        EXPECT_NE(BuildingTypeTable[static_cast<size_t>(id)].Main[3], -1) << id;
        EXPECT_EQ(BuildingTypeTable[static_cast<size_t>(id)].Collision[0][0], 1) << id;
    }
    EXPECT_EQ(NoPowerModes[0], 3);
    // Doors for the buildings that bring units out, two for the generator, the plant's
    // four intake events, and a light on every roof.
    EXPECT_EQ(BuildingTypeTable[1].EventCount[0], 4);
    EXPECT_EQ(BuildingTypeTable[7].EventCount[0], 4);
    EXPECT_EQ(BuildingTypeTable[2].EventCount[1], 4);
    EXPECT_EQ(BuildingTypeTable[3].EventCount[3], 4);
    EXPECT_NE(BuildingTypeTable[1].EventFrames[0][3], -1);
    EXPECT_EQ(BuildingTypeTable[4].SectionCount[2][0], 4);
    EXPECT_EQ(BuildingTypeTable[4].SectionMode[2][0], 3);
    EXPECT_EQ(BuildingTypeTable[0].SectionCount[0][0], 0);
    EXPECT_NE(BuildingTypeTable[1].Main[0], BuildingTypeTable[7].Main[0]);   // each its own picture
    EXPECT_NE(BuildingTypeTable[1].EventFrames[0][0], BuildingTypeTable[7].EventFrames[0][0]);
    // The pulse radar, whole, is its pulse alone, long enough to reach the frame that
    // gives off gas; damaged, its picture with the roof light.
    const BuildingType& radar = BuildingTypeTable[kPulseRadar];
    EXPECT_EQ(radar.Loaded, 1);
    EXPECT_EQ(radar.Race, 2);
    // More than 8 frames means that index 8 exists; in a shorter pulse that frame would never come
    // up.
    ASSERT_GT(radar.SectionCount[0][0], 8);
    for (int32_t f = 0; f < radar.SectionCount[0][0]; ++f)
        EXPECT_NE(radar.SectionFrames[0][0][static_cast<size_t>(f)], -1) << f;
    EXPECT_EQ(radar.SectionMode[0][0], 2);
    EXPECT_EQ(radar.SectionCount[1][0], 4);
    EXPECT_NE(radar.Main[1], -1);
}

// ---- definitions the game cannot use

// The plant's definition that every refusal case damages; its lines are numbered as the
// reports number them.
std::string PlantDef()
{
    // The picture of MAIN stands on a line of its own, and a grid takes its keyword, its DATA line
    // and one line per row. A line added here shifts the numbers that the refusal cases expect
    // after it.
    return BuildingDefWriter()
        .Name("Plant")                                  // 1
        .Side("HUMAN")                                  // 2
        .Size(64, 64)                                   // 3
        .CreationTime(200)                              // 4
        .Damage(0)                                      // 5
        .Main("m")                                      // 6, 7
        .Section(0, "COLORADD", {"s", "s"})             // 8..10
        .Event(0, {"e", "e"})                           // 11..13
        .Collision(2, {{1, 1}, {1, 1}})                 // 14..17
        .MudTile(2, {{1, 1}, {1, 1}})                   // 18..21
        .HumanHit(std::vector<int32_t>(24, 4))          // 22
        .Text();
}

std::string PlantDir() { return datawriters::BuildingDirText({{0, "hq", "STATIC"}, {4, "plant"}}, "types"); }

// The text with its first line that starts with `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // The line's end is left in place, so the lines after it keep their numbers.
    const size_t end = text.find_first_of("\r\n", at);
    text.replace(at, end - at, to);
    return text;
}

// Bytes that hold no key of a definition (a file overwritten by something else).
std::string RandomBytes()
{
    std::string bytes(700, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits, and bits 16 to 23 become the byte.
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// The text's first `count` lines, each with its line's end.
std::string FirstLines(const std::string& text, int32_t count)
{
    // The offset just past the last line kept. A count of 0 gives an empty text, and a text with
    // fewer line ends than asked for comes back whole.
    size_t end = 0;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = text.find('\n', end);
        if (at == std::string::npos)
            return text;
        end = at + 1;
    }
    return text.substr(0, end);
}

// One damaged input and the report it must cause. A null def or dir stands for the good PlantDef
// or PlantDir, so a case damages one file and leaves the other usable.
struct BadDefCase {
    const char* name;
    std::string (*def)();
    std::string (*dir)();
    // The dots in its file names match any character, so the pattern fits whichever separator the
    // report prints between folders.
    const char* message;   // a regular expression
};

class BadDefinition : public LoadDefs, public ::testing::WithParamInterface<BadDefCase> {};

// A definition that cannot be used ends the load with a report that names the file, the
// line and the key: nothing plays on with a building left out or misread.
TEST_P(BadDefinition, EndsTheProgramNamingFileLineAndKey)
{
    for (const char* s : {"m", "s", "e"})
        Sprite(std::string("build\\plant\\") + s);
    Dir({{0, "hq", "STATIC"}, {4, "plant", "BUILDING"}});
    Def("hq", BuildingDefWriter().Name("Hq"));
    Def("plant", BuildingDefWriter().Line(PlantDef()));
    // As written the plant loads.
    ASSERT_EQ(Building_LoadDefs(), 1);
    // The first load is a control: if the undamaged plant did not load, a later exit would say
    // nothing about the damage.
    ASSERT_EQ(BuildingTypeTable[4].Loaded, 1);
    ASSERT_EQ(BuildingTypeTable[4].Width, 64);

    const BadDefCase& c = GetParam();
    Put("build/plant/def.txt", c.def ? c.def() : PlantDef());
    Put("build/dir.txt", c.dir ? c.dir() : PlantDir());
    // EXPECT_EXIT runs the block in a child process, so the exit does not end the test run. It
    // matches the pattern against standard error, hence the dup2, which sends standard output
    // there too. The exit code has to be 1.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            Building_LoadDefs();
        },
        ::testing::ExitedWithCode(1), std::string("Bad building definition ") + c.message);
}

constexpr std::string (*kPlantDir)() = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Fields, BadDefinition,
    ::testing::Values(
        BadDefCase{"SizeBeyondTheFootprintGrid", [] { return Replaced(PlantDef(), "SIZE", "SIZE 9999 999"); },
                   kPlantDir, "build.plant.def.txt line 3: SIZE: width 9999 is outside 0..512"},
        BadDefCase{"NegativeSize", [] { return Replaced(PlantDef(), "SIZE", "SIZE 64 -64"); }, kPlantDir,
                   "build.plant.def.txt line 3: SIZE: height -64 is outside 0..512"},
        BadDefCase{"SizeWithoutItsHeight", [] { return Replaced(PlantDef(), "SIZE", "SIZE 64"); }, kPlantDir,
                   "build.plant.def.txt line 3: SIZE: the height is missing"},
        BadDefCase{"SectionBeyondTheSix", [] { return Replaced(PlantDef(), "SECTION", "SECTION 99 4 COLORADD"); },
                   kPlantDir, "build.plant.def.txt line 8: SECTION: section 99 is outside 0..5"},
        BadDefCase{"SectionOfMoreThanSixtyFrames",
                   [] { return Replaced(PlantDef(), "SECTION", "SECTION 0 61 COLORADD"); }, kPlantDir,
                   "build.plant.def.txt line 8: SECTION: frame count 61 is outside 0..60"},
        BadDefCase{"EventBeyondTheSix", [] { return Replaced(PlantDef(), "EVENT", "EVENT 6 2"); }, kPlantDir,
                   "build.plant.def.txt line 11: EVENT: event 6 is outside 0..5"},
        BadDefCase{"DamageLevelBeyondTheFour", [] { return Replaced(PlantDef(), "DAMAGE", "DAMAGE 9"); }, kPlantDir,
                   "build.plant.def.txt line 5: DAMAGE: damage level 9 is outside 0..3"},
        BadDefCase{"DamageLevelNoNumber", [] { return Replaced(PlantDef(), "DAMAGE", "DAMAGE high"); }, kPlantDir,
                   "build.plant.def.txt line 5: DAMAGE: the damage level \"high\" is no number"},
        BadDefCase{"NegativeCreationTime", [] { return Replaced(PlantDef(), "CREATION_TIME", "CREATION_TIME -5"); },
                   kPlantDir, "build.plant.def.txt line 4: CREATION_TIME: time -5 is outside 0..32767"},
        BadDefCase{"CreationTimeTooLongToDraw",
                   [] { return Replaced(PlantDef(), "CREATION_TIME", "CREATION_TIME 32768"); }, kPlantDir,
                   "build.plant.def.txt line 4: CREATION_TIME: time 32768 is outside 0..32767"},
        BadDefCase{"GridBeyondSixteenCells", [] { return Replaced(PlantDef(), "DATA", "DATA 17 2"); }, kPlantDir,
                   "build.plant.def.txt line 15: DATA: width 17 is outside 0..16"},
        BadDefCase{"PictureOutsideTheData", [] { return Replaced(PlantDef(), "m\r\n", "../../m"); }, kPlantDir,
                   "build.plant.def.txt line 7: the picture ../../m lies outside the data folder"},
        // Cut short: inside a section's frame list, between a grid's rows, inside a row.
        BadDefCase{"TruncatedInsideTheFrames", [] { return PlantDef().substr(0, PlantDef().find("s\r\n") + 3); },
                   kPlantDir, "build.plant.def.txt line 8: the file ends before the frames of SECTION"},
        BadDefCase{"TruncatedBetweenGridRows",
                   [] { return PlantDef().substr(0, PlantDef().find("1 1 0 0") + 1); }, kPlantDir,
                   "build.plant.def.txt line 16: DATA row 1 holds 1 of its 2 numbers"},
        // The collision grid's DATA line and first row (lines 15, 16), not its second.
        BadDefCase{"TruncatedAfterAGridLine", [] { return FirstLines(PlantDef(), 16); }, kPlantDir,
                   "build.plant.def.txt line 15: the file ends before the grid rows of DATA"},
        // Without a name, the line where the file ended without one.
        BadDefCase{"RandomBytes", RandomBytes, kPlantDir,
                   "build.plant.def.txt line [0-9]+: no NAME line names the type; the file ends here"},
        BadDefCase{"NoNameLine", [] { return PlantDef().substr(PlantDef().find("SIDE")); }, kPlantDir,
                   "build.plant.def.txt line 21: no NAME line names the type; the file ends here"},
        BadDefCase{"Empty", [] { return std::string(); }, kPlantDir,
                   "build.plant.def.txt line 1: the file is empty: no NAME line names the type"},
        BadDefCase{"NameWithoutAName", [] { return Replaced(PlantDef(), "NAME", "NAME"); }, kPlantDir,
                   "build.plant.def.txt line 1: NAME gives no name"},
        BadDefCase{"ListedIdBeyondTheTable", nullptr,
                   [] { return datawriters::BuildingDirText({{0, "hq"}, {40, "plant"}}, "types"); },
                   "build.dir.txt line 3: type id 40 is outside 0..39"},
        BadDefCase{"ListedFolderOutsideTheData", nullptr,
                   [] { return datawriters::BuildingDirText({{0, "hq"}, {4, "../../plant"}}, "types"); },
                   "build.dir.txt line 3: the folder ../../plant lies outside the data folder"},
        BadDefCase{"ListedLineWithoutAnId", nullptr, [] { return PlantDir() + "plant BUILDING\n"; },
                   "build.dir.txt line 4: \"plant\" is no type id"}),
    test::CaseName());

}  // namespace
