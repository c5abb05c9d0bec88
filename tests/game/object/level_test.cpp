// The object module's level start: the morph table, the status graphics and the order
// of the loading, with its failures.

#include "game/object/level.h"

#include "game/building/buildtype.h"
#include "game/gamebeg/calls.h"

#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/main/mission.h"
#include "game/shared/missingdata.h"
#include "game/weapon/weapon.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/palette_writer.h"

namespace {

using namespace objecttest;

// Builds one table line. The default palette name "NULL" is read back as handle -1, which stands
// for no palette.
datawriters::MorphLine Morph(int32_t index, const char* result, const char* sprite, const char* palette = "NULL")
{
    datawriters::MorphLine m;
    m.index = index;
    m.result = result;
    m.sprite = sprite;
    m.palette = palette;
    return m;
}

class LevelStartTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // Reading a table touches only the rows it names, so rows from an earlier test would stay
        // without this.
        MorphTable = {};
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
        Game.Difficulty = 2;
        IgnoreWarnings = 0;
    }
    void TearDown() override
    {
        // Both are globals that tests here change; left set, they would carry over into later
        // tests.
        IgnoreWarnings = 0;
        DesktopSide = 1;
        ObjectFixture::TearDown();
    }

    void ReadMorph(const std::string& text)
    {
        Put("morph.tab", text);
        YRL_File* f = File_Open("morph.tab", "r");
        // A failed assert leaves only this helper, not the calling test, so the checks after the
        // call would still run.
        ASSERT_NE(f, nullptr);
        Object_ReadMorphTable(f);
        File_Close(f);
    }

    // Every file the level start opens, for the desktop side given.
    void PutLevelStartFiles(int32_t side)
    {
        // Side 1 and the other side use different names and digit counts, select00 against
        // asel0000, for the same ten sprites.
        for (int32_t i = 0; i < 10; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, side == 1 ? "gfx\\status\\select%02d" : "gfx\\status\\asel%04d", i);
            test::PutSprite(*data_, name);
            std::snprintf(name, sizeof name, "gfx\\status\\FUEL%02d", i);
            test::PutSprite(*data_, name);
        }
        for (const char* name : {side == 1 ? "gfx\\status\\handsele" : "gfx\\status\\handsela",
                                 side == 1 ? "gfx\\power\\spark2" : "gfx\\power\\anopower",
                                 side == 1 ? "gfx\\power\\spark1" : "gfx\\power\\anopowe1", "gfx\\status\\sboxr01a",
                                 "gfx\\fakespr"})
            test::PutSprite(*data_, name);
        for (const char* name : WeaponSpriteFiles)
            test::PutSprite(*data_, name);
        for (int32_t i = 1; i <= kWeaponFlameFrames; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, kWeaponFlameFormat, i);
            test::PutSprite(*data_, name);
        }
        // The sprites every building draws with.
        for (const char* name : {"sprites\\scorch1", "sprites\\scorch2", "sprites\\scorch3", "sprites\\scorch6",
                                 "sprites\\scorch7", "build\\sandbags\\deadbag", "build\\sandbags\\block",
                                 "build\\crater", "desktop\\human\\spanner", "gfx\\power\\spark1", "gfx\\power\\spark2",
                                 "gfx\\power\\anopower", "gfx\\power\\anopowe1"})
            test::PutSprite(*data_, name);
        // One loop writes three series of different length: 4 sili, 8 flag and 13 block sprites.
        for (int i = 1; i <= 13; ++i) {
            if (i <= 4)
                test::PutSprite(*data_, "build\\astore\\sili000" + std::to_string(i));
            if (i <= 8)
                test::PutSprite(*data_, "build\\flag\\flag000" + std::to_string(i));
            test::PutSprite(*data_, "gfx\\build\\scaffold\\block" + std::to_string(i));
        }
        for (int32_t p = 0; p < 8; ++p)
            Put({{"gfx\\status\\sboxr0" + std::to_string(p) + ".pal",
                  datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1234))}});
        // Row 2 is the row a level start test looks up afterwards to see that the table was read.
        Put("gfx/al_morph.tab", datawriters::MorphTable({Morph(2, "AlienTank", "morph2")}));
    }
};

TEST_F(LevelStartTest, MorphLinesFillTheRowOfTheirIndex)
{
    // The palette must exist before the glider's line is read, since its name is turned into a
    // handle during the read.
    Put({{"pal1.pal", datawriters::PaletteFile16(std::vector<uint16_t>(256, 0))}});
    datawriters::MorphLine glider = Morph(5, "AlienGlidder", "glide", "pal1.pal");
    glider.height = 1024;
    glider.flag = 1;
    // Indices 20 and -1 lie outside the table and are dropped. The line without a number must not
    // fall back to row 0, which is checked to be empty below.
    ReadMorph(datawriters::MorphTable({Morph(3, "AlienTank", "gfx\\morph\\tank"), glider, Morph(20, "Beyond", "x"),
                                       Morph(-1, "Before", "x")}) +
              "7 ThisNameIsLongerThanTwenty spr NULL\n" + "not a line\n");
    const MorphRecord& three = MorphTable[3];
    EXPECT_STREQ(three.result, "AlienTank");
    EXPECT_STREQ(three.sprite, "gfx\\morph\\tank");
    EXPECT_EQ(three.palette, -1);
    EXPECT_EQ(three.height, -1);
    EXPECT_EQ(three.flag, 0);
    EXPECT_GE(MorphTable[5].palette, 0);
    EXPECT_EQ(MorphTable[5].height, 1024);
    EXPECT_EQ(MorphTable[5].flag, 1);
    // Nineteen letters and the terminating zero fill the 20 characters.
    EXPECT_STREQ(MorphTable[7].result, "ThisNameIsLongerTha");   // cut to its 20 characters
    EXPECT_STREQ(MorphTable[0].result, "");

    // A second table changes only the rows it names.
    ReadMorph("5 HumanTank t2 NULL\n");
    EXPECT_STREQ(MorphTable[3].result, "AlienTank");
    EXPECT_STREQ(MorphTable[5].result, "HumanTank");
    // Row 5 had a palette and a height of 1024. A line that omits the height still resets it: a
    // row is replaced, not merged.
    EXPECT_EQ(MorphTable[5].palette, -1);
    EXPECT_EQ(MorphTable[5].height, -1);

    // A line of its index alone: every name is missing and is read as empty.
    ReadMorph("0");
    EXPECT_STREQ(MorphTable[0].result, "");
    EXPECT_STREQ(MorphTable[0].sprite, "");
}

TEST_F(LevelStartTest, MissingListsAreReportedAfterTheLevelIsLoadedAsFarAsItGoes)
{
    PutLevelStartFiles(1);
    Put("qj_data/config/WLIST.TXT", "Weapon 4\nRange 10 300\n");
    IgnoreWarnings = 1;   // the player answers the box with Ignore
    // These counts stand for leftovers of a previous level; the level start has to bring them to
    // zero.
    ProjectileCount = 9;
    GroupCentre.Count = 3;
    // The result is 0 because of the missing lists, but the checks below show that the other steps
    // ran.
    EXPECT_EQ(Object_InitLevel(), 0);
    EXPECT_EQ(GroupCentre.Count, 0);
    EXPECT_EQ(WeaponDefs[4].MaxRange, 300);
    EXPECT_EQ(ProjectileCount, 0);
    EXPECT_STREQ(MorphTable[2].result, "AlienTank");
    EXPECT_EQ(StatusGraphics.PowerModes[0], 4);
    EXPECT_GE(BuildingSprites.Crater, 0);   // the building types' step ran
}

TEST_F(LevelStartTest, TheAlienDesktopLoadsItsOwnMarkersAndTheMediumList)
{
    PutLevelStartFiles(2);
    // This must match the side the files were written for; only the asel marker names exist on
    // disk here.
    DesktopSide = 2;
    datawriters::DListType man;
    man.name = "AlienLaserMan";
    man.side = "ALIEN";
    Put("qj_data/config/dlist_A.txt", datawriters::DList({man}));
    Put("work/olist.txt", "OBJECTS\n\tSIDE 1 COMPUTER ALIENS\nAlienLaserMan 0004 0100 0000 0100 0000\n");
    Put("work/building.txt", "AlienLaserMan\n");
    EXPECT_EQ(Object_InitLevel(), 1);
    EXPECT_EQ(TypeCount, 1);
    // Key 4 is the one given in the list line, and it leads to row 0, the only object.
    EXPECT_EQ(Object_FromKey(4), 0);
    // ALIENS in the SIDE 1 header becomes side 2 for player 1.
    EXPECT_EQ(Game.PlayerSide[1], 2);
    for (int32_t handle : StatusGraphics.SelectSprites)
        EXPECT_GE(handle, 0);
    EXPECT_EQ(StatusGraphics.PowerModes[0], 3);
}

TEST_F(LevelStartTest, AMissingMorphTableIsFatal)
{
    PutLevelStartFiles(1);
    // The other files are in place, so the exit comes from the lack of this one.
    std::filesystem::remove(data_->Root() / "gfx/al_morph.tab");
    // The call runs in a child process, so its exit does not end the test program. The dot after
    // gfx matches either path separator.
    EXPECT_EXIT(Object_InitLevel(), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\(gfx.al_morph.tab\\) FILE");
}

}  // namespace
