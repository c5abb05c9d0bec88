// Object types: the type list reader, the choice of the list, the procedure binding and
// the lookups by name.

#include "tests/game/object/objecttest.h"

#include <functional>

#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

// Adds nothing to ObjectFixture but a suite name of its own. SetUp and TearDown empty the type
// table, the bound procedures and the recorded messages, so row numbers start from 0 in each test.
class TypeListTest : public ObjectFixture {};

// One list text and the check to run on the type it leaves open. The check is a std::function so
// that a capture-free lambda can sit in the table beside its text.
struct ListCase {
    const char* name;
    const char* text;
    std::function<void(const ObjectType&)> check;
};

class TypeListLines : public TypeListTest, public ::testing::WithParamInterface<ListCase> {};

// Reads the case's text through a real file and hands the check the last row of the table, the one
// that key lines apply to.
TEST_P(TypeListLines, SetTheOpenType)
{
    ReadTypeText(GetParam().text);
    // ASSERT rather than EXPECT: with an empty table the index below would be -1 turned into a
    // huge size_t.
    ASSERT_GE(TypeCount, 1);
    GetParam().check(TypeTable[static_cast<size_t>(TypeCount - 1)]);
}

INSTANTIATE_TEST_SUITE_P(
    Object, TypeListLines,
    ::testing::Values(
        ListCase{"ATypeLineSetsTheDefaults", "# soldiers\nTYPE HumanTrooper HUMAN\n",
                 [](const ObjectType& type) {
                     // The line starting with # opens no type, so the count is 1.
                     EXPECT_EQ(TypeCount, 1);
                     EXPECT_STREQ(type.name, "HumanTrooper");
                     EXPECT_EQ(type.side, SIDE_HUMAN);
                     EXPECT_EQ(type.MAX_SPEED, 3);
                     EXPECT_EQ(type.MAX_AMMO, 100);
                     EXPECT_EQ(type.MAX_FUEL, 100);
                     EXPECT_EQ(type.DEFAULT_WEAPON, -1);
                     EXPECT_EQ(type.SURFACE, SURFACE_LAND);
                     EXPECT_EQ(type.proc, nullptr);
                 }},
        ListCase{"ALongNameKeepsFifteenCharacters", "TYPE ABCDEFGHIJKLMNOPQRST ALIEN\n",
                 [](const ObjectType& type) {
                     // The first 15 of the 20 letters stay. The side word after the long name is
                     // still read.
                     EXPECT_STREQ(type.name, "ABCDEFGHIJKLMNO");
                     EXPECT_EQ(type.side, SIDE_ALIEN);
                 }},
        ListCase{"AnUnknownSideIsNeutral", "TYPE Rock ROCKY\n",
                 [](const ObjectType& type) { EXPECT_EQ(type.side, SIDE_NEUTRAL); }},
        ListCase{"ByteKeysKeepTheLowByte", "TYPE T HUMAN\nMAX_AMMO 300\nMAX_FUEL 255\nMAX_SPEED -1\nSELECTABLE 257\n",
                 [](const ObjectType& type) {
                     // 300 is stored modulo 256, as 300 - 256 = 44. In the same way -1 becomes 255
                     // and 257 becomes 1, while 255 still fits.
                     EXPECT_EQ(type.MAX_AMMO, 44);
                     EXPECT_EQ(type.MAX_FUEL, 255);
                     EXPECT_EQ(type.MAX_SPEED, 255);
                     EXPECT_EQ(type.SELECTABLE, 1);
                 }},
        ListCase{"AIEntriesOutsideTheTableBindNothing", "TYPE T HUMAN\nAI 0 5 43 44 -1 7\n",
                 [](const ObjectType& type) {
                     // 43 is the highest number taken here. 44 and -1 leave 0 in their own slots
                     // instead of shifting the row, so 7 stays in slot 5, and the two slots with
                     // no number are 0 as well.
                     EXPECT_EQ(type.AI, (std::array<int32_t, kAiSlots>{0, 5, 43, 0, 0, 7, 0, 0}));
                 }},
        ListCase{"DamageNumbersMissingAtTheEndCountAsZero",
                 "TYPE T HUMAN\nHUMAN_HIT 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9\n"
                 "HUMAN_HIT 30 31\nALIEN_HIT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 99\n",
                 [](const ObjectType& type) {
                     // The second HUMAN_HIT line replaces the whole first one: after 30 and 31 the
                     // other 22 entries go to 0 and do not keep their 9.
                     EXPECT_EQ(type.Damage[0], 30);
                     EXPECT_EQ(type.Damage[1], 31);
                     for (size_t i = 2; i < 24; ++i)
                         EXPECT_EQ(type.Damage[i], 0) << i;
                     // ALIEN_HIT fills the upper half of the array, entries 24 to 47. Its 25th
                     // number, 99, is dropped, so entry 47 holds 24.
                     EXPECT_EQ(type.Damage[24], 1);
                     EXPECT_EQ(type.Damage[47], 24);
                 }},
        ListCase{"WordKeys",
                 "TYPE T HUMAN\nSURFACE AIR\nSURFACE WATER\nCREATION_TYPE HELIPAD\nFLIC tankfl 3\n",
                 [](const ObjectType& type) {
                     // WATER is no known surface and leaves the AIR set by the line before it.
                     EXPECT_EQ(type.SURFACE, SURFACE_AIR);
                     EXPECT_EQ(type.CREATION_TYPE, CREATION_HELIPAD);
                     EXPECT_STREQ(type.FlicPath, "flics\\tankfl");
                     EXPECT_EQ(type.FlicNumber, 3);
                 }},
        ListCase{"AnUnknownCreationWordIsNone", "TYPE T HUMAN\nCREATION_TYPE FACTORY\nCREATION_TYPE SHOP\nFLIC None 0\n",
                 [](const ObjectType& type) {
                     // Unlike SURFACE, an unknown word here does not keep the earlier value: SHOP
                     // undoes FACTORY.
                     EXPECT_EQ(type.CREATION_TYPE, CREATION_NONE);
                     // The word None is stored as it is, without the flics folder that goes before
                     // a real name.
                     EXPECT_STREQ(type.FlicPath, "None");
                 }},
        ListCase{"NumberKeysTakeTheLaterValueAndKeepTheirsWhenTheNumberIsMissing",
                 "RADIUS 99\nTYPE T HUMAN\nRADIUS 12\nRADIUS 20\nRADIUS\nWEIGHT x\nRADAR 7\nDEFAULT_WEAPON 6\n",
                 [](const ObjectType& type) {
                     // The RADIUS line ahead of the first TYPE has no type to go to and must not
                     // create one.
                     EXPECT_EQ(TypeCount, 1);
                     // 12 gives way to 20, and the bare RADIUS line after it changes nothing.
                     // WEIGHT with a word for its number likewise stays at its default 0.
                     EXPECT_EQ(type.RADIUS, 20);
                     EXPECT_EQ(type.WEIGHT, 0);
                     EXPECT_EQ(type.RADAR, 7);
                     EXPECT_EQ(type.DEFAULT_WEAPON, 6);
                 }},
        ListCase{"FlagKeys",
                 "TYPE T HUMAN\nINERTIA yes\nAUTOFIRE\nCOLLECT_FUEL\nCOLLECT_AMMO\nCOLLECT_MEDI\nRUNOVER_OBJECTS\n"
                 "RUNOVER_ME\nIGNORE_SANDBAGS\nSHOW_FUEL_BAR\nMANUAL_WINDOW\ninertia\n",
                 [](const ObjectType& type) {
                     // A flag is set by its key alone; the word after INERTIA is not looked at.
                     for (int32_t f : {type.INERTIA, type.AUTOFIRE, type.COLLECT_FUEL, type.COLLECT_AMMO, type.COLLECT_MEDI,
                                       type.RUNOVER_OBJECTS, type.RUNOVER_ME, type.IGNORE_SANDBAGS, type.SHOW_FUEL_BAR,
                                       type.MANUAL_WINDOW})
                         EXPECT_EQ(f, 1);
                 }},
        ListCase{"ANewTypeStartsFromItsDefaults", "TYPE A HUMAN\nRADIUS 30\nAUTOFIRE\nTYPE B ALIEN\n",
                 [](const ObjectType& type) {
                     // The check receives B, the later type, so A has to be reached through the
                     // table to show that opening B left its radius alone.
                     EXPECT_EQ(TypeCount, 2);
                     EXPECT_EQ(type.RADIUS, 0);
                     EXPECT_EQ(type.AUTOFIRE, 0);
                     EXPECT_EQ(TypeTable[0].RADIUS, 30);
                 }}),
    test::CaseName{});

TEST_F(TypeListTest, TheWriterAndReaderAgree)
{
    datawriters::DListType tank;
    tank.name = "HumanTank";
    tank.radius = 16;
    tank.surface = "LAND";
    tank.maxSpeed = 4;
    tank.maxAmmo = 50;
    tank.ai = {1, 2, 3, 4, 5, 6, 7, 8};
    // 24 numbers of three digits with their separators take about 96 characters, which makes this
    // the long line checked below.
    tank.humanHit = std::vector<int32_t>(24, 100);
    tank.defaultWeapon = 6;
    tank.creationType = "FACTORY";
    tank.flags = {"INERTIA", "SHOW_FUEL_BAR"};
    datawriters::DListType glider;
    glider.name = "AlienGlidder";
    glider.side = "ALIEN";
    glider.surface = "AIR";
    ReadTypes({tank, glider});
    ASSERT_EQ(TypeCount, 2);
    const ObjectType& t = TypeTable[0];
    EXPECT_EQ(t.RADIUS, 16);
    EXPECT_EQ(t.MAX_SPEED, 4);
    EXPECT_EQ(t.MAX_AMMO, 50);
    EXPECT_EQ(t.AI[7], 8);
    EXPECT_EQ(t.Damage[23], 100);   // a line past 80 characters is read whole
    EXPECT_EQ(t.DEFAULT_WEAPON, 6);
    EXPECT_EQ(t.CREATION_TYPE, CREATION_FACTORY);
    EXPECT_EQ(t.INERTIA, 1);
    EXPECT_EQ(t.SHOW_FUEL_BAR, 1);
    EXPECT_EQ(TypeTable[1].SURFACE, SURFACE_AIR);
    EXPECT_EQ(TypeTable[1].side, SIDE_ALIEN);
}

TEST_F(TypeListTest, TypesPastTheTableAreRefusedWithAWarning)
{
    // Six types more than the 64 rows, each with a radius equal to its number, so a stray key line
    // would show up as a radius of 64 to 69 in the last row.
    std::string text;
    for (int32_t i = 0; i < 70; ++i)
        text += "TYPE Type" + std::to_string(i) + " HUMAN\nRADIUS " + std::to_string(i) + "\n";
    // Has to exist before the list is read, to catch what the reader reports.
    test::ErrorCapture errors;
    ReadTypeText(text);
    EXPECT_EQ(TypeCount, kTypeRows);
    EXPECT_STREQ(TypeTable[63].name, "Type63");
    EXPECT_EQ(TypeTable[63].RADIUS, 63);   // the keys of later types do not reach it
    // One warning stands for all six refused types.
    EXPECT_EQ(errors.Messages().size(), 1u);
    EXPECT_TRUE(errors.Contains("More than 64 object types"));
}

// The arguments of one call and the file name expected from it, without its folder.
struct ListChoice {
    const char* name;
    int32_t network, difficulty, side;
    const char* file;   // null: none
};

class TypeListChoice : public TypeListTest, public ::testing::WithParamInterface<ListChoice> {};

TEST_P(TypeListChoice, FollowsGameDifficultyAndSide)
{
    const ListChoice& c = GetParam();
    char path[300];
    const bool found = Object_TypeListPath(c.network, c.difficulty, c.side, path, sizeof path);
    EXPECT_EQ(found, c.file != nullptr);
    // The buffer starts uninitialised, so this also requires an empty, terminated string when no
    // list is found.
    EXPECT_EQ(std::string(path), c.file ? std::string("\\qj_data\\config\\") + c.file : std::string());
}

// A network game takes its one list whatever the difficulty, even 9, and whatever the side.
// Otherwise difficulty 1 to 3 picks the E, plain or H form and side 1 or 2 the ending _H or _A;
// values outside those ranges find nothing.
INSTANTIATE_TEST_SUITE_P(Object, TypeListChoice,
                         ::testing::Values(ListChoice{"NetworkHuman", 1, 2, 1, "dlist_N.txt"},
                                           ListChoice{"NetworkAnyDifficulty", 1, 9, 2, "dlist_N.txt"},
                                           ListChoice{"EasyHuman", 0, 1, 1, "dlistE_H.txt"},
                                           ListChoice{"EasyAlien", 0, 1, 2, "dlistE_A.txt"},
                                           ListChoice{"MediumHuman", 0, 2, 1, "dlist_H.txt"},
                                           ListChoice{"MediumAlien", 0, 2, 2, "dlist_A.txt"},
                                           ListChoice{"HardHuman", 0, 3, 1, "dlistH_H.txt"},
                                           ListChoice{"HardAlien", 0, 3, 2, "dlistH_A.txt"},
                                           ListChoice{"NoDifficultyFour", 0, 4, 1, nullptr},
                                           ListChoice{"NoSideThree", 0, 2, 3, nullptr}),
                         test::CaseName{});

TEST_F(TypeListTest, AlienLimitsAreFortyPercentOfTheLastTypeOfTheName)
{
    // Four different starting values, so that a limit left alone can be told from one that was
    // set.
    AlienLimits = {1, 2, 3, 4};
    ReadTypeText("TYPE AlienGlidder ALIEN\nMAX_FUEL 50\nTYPE AlienGlidder ALIEN\nMAX_FUEL 100\nMAX_AMMO 15\n"
                 "TYPE alientank ALIEN\n");
    Object_SetAlienLimits();
    // 40 percent of 100. The earlier type of the same name, with fuel 50, would have given 20.
    EXPECT_EQ(AlienLimits.lgGlidderFuelLimit, 40);
    EXPECT_EQ(AlienLimits.lgGlidderAmmoLimit, 6);
    EXPECT_EQ(AlienLimits.lgATankFuelLimit, 1);   // no type named exactly AlienTank
    EXPECT_EQ(AlienLimits.lgATankAmmoLimit, 4);
}

TEST_F(TypeListTest, LookupsByName)
{
    // Two names that differ in case alone: the lookups that ignore case stop at row 0, the exact
    // one passes on to row 1.
    ReadTypeText("TYPE HumanTank HUMAN\nTYPE humantank HUMAN\n");
    EXPECT_EQ(Object_FindType("humantank"), 0);
    EXPECT_EQ(Object_FindTypeByName("HUMANTANK"), 0);
    EXPECT_EQ(Object_FindTypeExact("humantank"), 1);
    EXPECT_EQ(Object_FindTypeExact("HUMANTANK"), -1);
    // A name that is just the beginning of a listed one does not match.
    EXPECT_EQ(Object_FindType("HumanTan"), -1);
}

TEST_F(TypeListTest, RegistrationBindsTheProceduresOfTheTypesPresent)
{
    // Binding puts the procedure into the registry under a name already listed there; a name not
    // listed is refused. No type gets it until registration, which therefore comes after both the
    // binding and the reading.
    EXPECT_TRUE(Object_BindTypeProc("HumanTank", RecordingProc));
    EXPECT_TRUE(Object_BindTypeProc("TreeObject", RecordingProc));
    EXPECT_FALSE(Object_BindTypeProc("HumanTankX", RecordingProc));
    EXPECT_EQ(TypeProcRegistry.size(), 42u);
    EXPECT_STREQ(TypeProcRegistry.front().name, "HumanBazooka");
    EXPECT_STREQ(TypeProcRegistry.back().name, "HumanTwitch");
    ReadTypeText("TYPE humantank HUMAN\nTYPE Crate NEUTRAL\nTYPE HumanJeep HUMAN\n");
    Object_RegisterTypeProcs();
    // Registry and type names are matched without regard to case: humantank gets the procedure
    // bound for HumanTank.
    EXPECT_EQ(TypeTable[0].proc, RecordingProc);
    EXPECT_EQ(TypeTable[1].proc, nullptr);   // no procedure under its name
    EXPECT_EQ(TypeTable[2].proc, nullptr);   // a listed name nobody bound
    // A type without a procedure is created and stays silent.
    EXPECT_GE(Object_Create("Crate", 0, 0, 10, 0, 10, 0), 0);
    EXPECT_TRUE(Received.empty());
}

TEST_F(TypeListTest, EscHeldDuringRegistrationAbortsTheLoading)
{
    ReadTypeText("TYPE HumanTank HUMAN\n");
    // Set before the exit check, since the child process that runs the statement starts from this
    // state. TearDown releases the keys again.
    KeyState[1] = 255;
    // The statement ends its process with code 1, so it runs in a child process and the other
    // tests go on. The text is matched against what the child wrote to stderr.
    EXPECT_EXIT(Object_RegisterTypeProcs(), ::testing::ExitedWithCode(1), "Escaped from oruk");
}

}  // namespace
