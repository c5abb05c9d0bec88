// The console level file: the type table, the writer's records, the round trip and
// the checks that refuse broken files before anything is created.

#include "game/main/console.h"

#include "game/gamebeg/calls.h"

#include "tests/game/object/objecttest.h"
#include "tools/datawriters/console_writer.h"

namespace {

using namespace objecttest;
using datawriters::ConsoleLevel;

// Builds an open level of 40 by 40 cells with four object types and three building types.
// RockObject exists in the level but not in the console type table, so the tests can see what
// happens to an unlisted type.
class ConsoleTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        for (const char* name : {"HumanTrooper", "HumanTank", "HumanMedicalPak", "RockObject"})
            AddType(name, 8);
        DefineType(0, {"##", "##"});
        DefineType(1, {"#"});
        DefineType(2, {"##", "##"});
        std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "HPower");
        std::snprintf(BuildingTypeTable[1].Name, sizeof BuildingTypeTable[1].Name, "Barracks");
        // As the data set and the campaign's tables name it.
        std::snprintf(BuildingTypeTable[2].Name, sizeof BuildingTypeTable[2].Name, "HeliPad");
        BuildingTypeCount = 3;
        // Rebuilt for every test, so an entry that one test overwrites does not reach the next.
        Console_InitTypeTable();
    }
    void PutBytes(const char* name, const std::vector<uint8_t>& bytes) { Put({{name, bytes}}); }
    static std::string TypeName(int32_t row) { return Object_TypeOf(row)->name; }
};

// The index returned is the number a level file stores as a record's type, so moving an entry
// would change the meaning of existing files. With doubled names the lowest index wins, which
// fixes what the export writes.
TEST_F(ConsoleTest, TheTypeTableFindsTheFirstOfADoubledName)
{
    EXPECT_EQ(Console_TypeIndex("HumanTrooper"), 0);
    EXPECT_EQ(Console_TypeIndex("HumanMedicalPak"), 77);
    EXPECT_EQ(Console_TypeIndex("APower"), 45);
    EXPECT_EQ(ConsoleTypeTable[45].kind, CONSOLE_BUILDING);
    EXPECT_EQ(Console_TypeIndex("humantrooper"), -1);   // exact case
    EXPECT_EQ(Console_TypeIndex("RockObject"), -1);
    EXPECT_EQ(Console_TypeIndex(""), -1);                // empty entries name nothing
    // The table is rebuilt, not added to.
    std::snprintf(ConsoleTypeTable[20].name, sizeof ConsoleTypeTable[20].name, "Stray");
    Console_InitTypeTable();
    EXPECT_EQ(Console_TypeIndex("Stray"), -1);
}

TEST_F(ConsoleTest, ExportWritesListedTypesObjectsFirstAndReadsBack)
{
    Object_Create("HumanTank", 1, 0, 100, 0, 200, 512);
    Object_Create("RockObject", 0, 0, 150, 0, 150, 0);
    Object_Create("HumanTrooper", 0, 0, 300, 0, 400, 0);
    Object_Create("HumanMedicalPak", 0, 0, 500, 0, 90, 0);
    ASSERT_NE(Building_Create("HPower", 1, 640, 0, 704), -1);
    ASSERT_NE(Building_Create("Barracks", 1, 320, 0, 896), -1);
    ASSERT_NE(Building_Create("HeliPad", 1, 960, 0, 960), -1);
    ASSERT_EQ(Console_ExportLevel("level.con"), 1);

    const std::vector<uint8_t> bytes = data_->Get("level.con");
    // The header counts all 4 objects and 3 buildings, 7 in total, but RockObject is not listed
    // and gets no record, so only 6 follow. Objects come first, then buildings, each in order of
    // creation.
    EXPECT_EQ(bytes, ConsoleLevel(7, {{100, 200, 7}, {300, 400, 0}, {500, 90, 77}, {640, 704, 33}, {320, 896, 38}, {960, 960, 36}}));

    ResetObjectState();
    AddType("HumanTrooper", 8);
    AddType("HumanTank", 8);
    AddType("HumanMedicalPak", 8);
    BuildingTypeCount = 3;
    // The import puts the same buildings on the same ground, so the cells taken by the exported
    // ones are freed first.
    Terrain_ClearOccupancy();
    ASSERT_EQ(Console_ImportLevel("level.con"), 1);
    ASSERT_EQ(ObjectCount, 3);
    const struct {
        const char* type;
        int32_t x, z;
    } objects[] = {{"HumanTank", 100, 200}, {"HumanTrooper", 300, 400}, {"HumanMedicalPak", 500, 90}};
    for (int32_t r = 0; r < 3; ++r) {
        const auto& want = objects[r];
        EXPECT_EQ(TypeName(r), want.type);
        // Object positions are 16.16 fixed point and are shifted down to whole units; building
        // positions below are whole units already.
        EXPECT_EQ(Row(r).X >> 16, want.x) << want.type;
        EXPECT_EQ(Row(r).Z >> 16, want.z) << want.type;
        // A record holds only x, z and a type index, so angle and player number come back as 0
        // whatever the exported object had.
        EXPECT_EQ(Row(r).Angle, 0) << want.type;
        EXPECT_EQ(Row(r).PlayerNo, 0) << want.type;
    }
    ASSERT_EQ(BuildingCount, 3);
    EXPECT_EQ(BuildingTable[0].X, 640);
    EXPECT_EQ(BuildingTable[0].Z, 704);
    EXPECT_EQ(BuildingTable[0].PNO, 0);
    EXPECT_EQ(BuildingTable[1].Type, 1);
    EXPECT_EQ(BuildingTable[2].Type, 2);
    EXPECT_EQ(BuildingTable[2].X, 960);
}

TEST_F(ConsoleTest, TheReaderRefusesBrokenFilesAndSkipsUnknownTypes)
{
    std::vector<uint8_t> badMagic = ConsoleLevel(1, {{100, 100, 0}});
    badMagic[3] = '!';
    std::vector<uint8_t> tail = ConsoleLevel(2, {{100, 100, 0}, {200, 200, 7}});
    // 20 bytes are less than a whole record, so the file still has two records for its count of 2
    // and is accepted.
    tail.insert(tail.end(), 20, 0xAB);
    std::vector<uint8_t> shortHeader = {'C', 'O', 'N', ' ', 1, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        // 1 means the file was read, even if records were skipped; -1 means it was refused. A file
        // that is not there gives 0, checked after the loop.
        int32_t result;
        int32_t objects;
    } cases[] = {
        {"a header alone", ConsoleLevel(0, {}), 1, 0},
        {"the count may exceed the records", ConsoleLevel(9, {{100, 100, 0}}), 1, 1},
        {"doubled names read as the first", ConsoleLevel(2, {{100, 100, 3}, {200, 200, 81}}), 1, 2},
        {"empty and out-of-range entries", ConsoleLevel(4, {{100, 100, 20}, {100, 100, 150}, {1, 1, -1}, {300, 300, 7}}), 1, 1},
        {"a type this level lacks", ConsoleLevel(1, {{100, 100, 11}}), 1, 0},
        {"a partial record at the end", tail, 1, 2},
        {"a wrong fourth magic byte", badMagic, -1, 0},
        {"a header cut short", shortHeader, -1, 0},
        {"more records than the count", ConsoleLevel(1, {{100, 100, 0}, {200, 200, 0}}), -1, 0},
        {"a negative count", ConsoleLevel(-1, {}), -1, 0},
    };
    for (const auto& c : cases) {
        // ObjectCount is compared as a total, so each case starts from an empty level. For the
        // refused files the expected 0 shows that nothing was created before the checks failed,
        // even where the first record is valid.
        ResetObjectState();
        AddType("HumanTrooper", 8);
        AddType("HumanTank", 8);
        AddType("HumanMedicalPak", 8);
        PutBytes("case.con", c.file);
        EXPECT_EQ(Console_ImportLevel("case.con"), c.result) << c.name;
        EXPECT_EQ(ObjectCount, c.objects) << c.name;
    }
    EXPECT_EQ(Console_ImportLevel("missing.con"), 0);
}

TEST_F(ConsoleTest, AFileThatCannotBeCreatedIsReported)
{
    // The export does not create missing folders; it returns 0 where a written file gives 1.
    EXPECT_EQ(Console_ExportLevel("no_such_folder/deeper/level.con"), 0);
}

}  // namespace
