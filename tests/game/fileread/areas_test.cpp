// The area table readers, the human start values, the globe pick and the saved row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/interface/gui.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/fileread/areas.h"
#include "game/shared/game.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/campaign_writer.h"

namespace {

using datawriters::AreaLine;

// The tests write small area tables into a data folder, run the readers on them and check the
// global arrays that result. Table_Read fills the rows, globe positions and count; Tab_ReInit goes
// through a file again for names and the list of pickable areas. The start values, the globe pick
// and the packed save row are checked on rows filled by a read or by hand. All but the packed row
// live in globals, so the fixture clears them before and after each test, and the loops over cases
// clear them again.
class AreaTableTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Game = GameRecord{};
        CampaignAreas = {};
        AreaGlobeX.fill(0);
        AreaGlobeY.fill(0);
        AreaTransferX.fill(0);
        AreaTransferY.fill(0);
        AreaCount = 0;
        AreaTableLoaded = 0;
        AreaListWindow = -1;
        AreaListMap.fill(0);
        AreaListCount = 0;
        AreaStartPopulation.fill(0);
        AreaInhabited.fill(0);
    }
};

TEST_F(AreaTableTest, ColumnsGoToTheirFields)
{
    // Every number differs, so a column stored in the wrong field shows up. The two words stand in
    // columns that no check below reads.
    AreaLine a{"New_YORK", 4, 30, 6, 70, 120, 77, 65, "junk", 3, "x!", 12, 13, 590, 140, 70000, -5};
    test::DataFolder folder;
    // The lines put before the writer's text must not disturb the count: MAX_SUBJECTS 50 resembles
    // the real MAX_SUBS key, yet two rows are read.
    folder.Put("usatable.txt", "# header\nSOMETHING 9\nMAX_SUBJECTS 50\n" +
                                   datawriters::AreaTableText({a, AreaLine{"paris"}}));
    Table_Read("usatable.txt", CampaignAreas);
    EXPECT_EQ(AreaCount, 2);
    EXPECT_EQ(AreaTableLoaded, 1);
    const AreaRecord& r = CampaignAreas[0];
    // Names are lowered and their underscores become spaces.
    EXPECT_STREQ(r.Name, "new york");
    EXPECT_EQ(r.ResearchSubject, 4);
    EXPECT_EQ(r.ResearchShare, 30);
    EXPECT_EQ(r.ManufactureSubject, 6);
    EXPECT_EQ(r.ManufactureShare, 70);
    EXPECT_EQ(r.SiliconLeft, 120);
    EXPECT_EQ(r.Column7, 77);
    EXPECT_EQ(r.Rating, 65);
    // Still the plain number from the file; Table_HumanStartValues turns it into millions.
    EXPECT_EQ(r.Population, 3.0F);
    EXPECT_EQ(r.Column12, 12);
    EXPECT_EQ(r.Column13, 13);
    EXPECT_EQ(AreaGlobeX[0], 590);
    EXPECT_EQ(AreaGlobeY[0], 140);
    // 70000 does not fit and wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(AreaTransferX[0], static_cast<int16_t>(70000));   // kept in 16 bits
    EXPECT_EQ(AreaTransferY[0], -5);
    EXPECT_STREQ(CampaignAreas[1].Name, "paris");
}

TEST_F(AreaTableTest, MalformedTablesStayInsideTheRows)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t count;
        const char* firstName;
        int32_t firstRating;
    };
    const std::string longName(25, 'Q');
    // The count is held between 0 and 30 and to the lines present: 99 with 31 lines gives 30, 5
    // with one line gives 1, -4 gives 0. A number that begins with a letter reads as 0, as the
    // rating x9 does. The 50s are the writer's default rating. A name keeps 19 letters because its
    // 20 bytes include the closing zero.
    const Case cases[] = {
        {"MAX_SUBS above 30 reads 30 rows", datawriters::AreaTableText(std::vector<AreaLine>(31, AreaLine{"a"}), 99), 30,
         "a", 50},
        {"file ends before its area lines", datawriters::AreaTableText({AreaLine{"only"}}, 5), 1, "only", 50},
        {"no AREA line", "MAX_SUBS 3\n", 0, "", 0},
        {"negative MAX_SUBS reads no rows", "MAX_SUBS -4\nAREA\na 0 0 0 0 0 0 9\n", 0, "", 0},
        {"short line and wordy numbers", "MAX_SUBS 1\nAREA\nshort 1 2 3 4 5 6 x9\n", 1, "short", 0},
        {"name of 25 letters is cut to 19", "MAX_SUBS 1\nAREA\n" + longName + " 0 0 0 0 0 0 7\n", 1,
         "qqqqqqqqqqqqqqqqqqq", 7},
    };
    for (const Case& c : cases) {
        // Without this, a table that yields no rows would show the previous case's name and
        // rating.
        Reset();
        test::DataFolder folder;
        folder.Put("fratable.txt", c.text);
        Table_Read("fratable.txt", CampaignAreas);
        EXPECT_EQ(AreaCount, c.count) << c.name;
        EXPECT_STREQ(CampaignAreas[0].Name, c.firstName) << c.name;
        EXPECT_EQ(CampaignAreas[0].Rating, c.firstRating) << c.name;
    }
}

TEST_F(AreaTableTest, AlienSideReadsAnglesAsE)
{
    test::DataFolder folder;
    folder.Put("gertable.txt", datawriters::AreaTableText({AreaLine{"M<XICO_Bay"}}));
    Game.Side = 1;
    Table_Read("gertable.txt", CampaignAreas);
    EXPECT_STREQ(CampaignAreas[0].Name, "m<xico bay");
    Game.Side = 2;
    // The same file is read over the same rows, so only Side differs: 1 keeps the < and 2 turns it
    // into e.
    Table_Read("gertable.txt", CampaignAreas);
    EXPECT_STREQ(CampaignAreas[0].Name, "mexico bay");
}

TEST_F(AreaTableTest, HumanStartValues)
{
    test::DataFolder folder;
    // Both subjects are set in the file so that their change to -1 can be seen.
    AreaLine a{"a", 3, 10, 4, 90};
    a.population = 3;
    folder.Put("usatable.txt", datawriters::AreaTableText({a}));
    Table_Read("usatable.txt", CampaignAreas);
    CampaignAreas[0].Flags = 0xFF;
    CampaignAreas[1].Population = 7.0F;   // beyond AreaCount: untouched
    Table_HumanStartValues();
    const AreaRecord& r = CampaignAreas[0];
    EXPECT_EQ(r.ResearchSubject, -1);
    EXPECT_EQ(r.ManufactureSubject, -1);
    EXPECT_EQ(r.Flags, 0);
    // The 3 from the file becomes 3 * 1000000, and AreaStartPopulation keeps the same figure as a
    // whole number.
    EXPECT_EQ(r.Population, 3000000.0F);
    EXPECT_EQ(AreaStartPopulation[0], 3000000);
    EXPECT_EQ(AreaInhabited[0], 1);
    // Taken from the row's rating, here the writer's default of 50.
    EXPECT_EQ(r.RatingBase, 50);
    EXPECT_EQ(r.Funds, 3000);
    EXPECT_EQ(CampaignAreas[1].Population, 7.0F);
}

// Picking rows 1 and 3 makes list positions differ from area numbers, which the map has to
// translate.
bool PickOddAreas(int32_t area) { return area % 2 == 1; }

TEST_F(AreaTableTest, ReInitRenamesEveryRowAndListsThePickable)
{
    test::DataFolder folder;
    folder.Put("usatable.txt", datawriters::AreaTableText({AreaLine{"Zero"}, AreaLine{"One_A"}, AreaLine{"Two"},
                                                           AreaLine{"THREE"}}));
    // Set by hand, with no Table_Read before: Tab_ReInit must replace the name and leave the other
    // fields alone. AreaCount is still 0, so the rows come from the file.
    CampaignAreas[1].Funds = 4444;
    Tab_ReInit("usatable.txt", CampaignAreas, &PickOddAreas);
    EXPECT_EQ(AreaListCount, 2);
    // List position 0 stands for area 1, and position 1 for area 3.
    EXPECT_EQ(AreaListMap[0], 1);
    EXPECT_EQ(AreaListMap[1], 3);
    EXPECT_STREQ(CampaignAreas[1].Name, "one a");
    EXPECT_STREQ(CampaignAreas[3].Name, "three");
    EXPECT_STREQ(CampaignAreas[0].Name, "Zero");   // not listed, so not lowered
    EXPECT_EQ(CampaignAreas[1].Funds, 4444);
}

TEST_F(AreaTableTest, NamesGoIntoTheCallersListWindow)
{
    test::DataFolder folder;
    folder.Put("usatable.txt", datawriters::AreaTableText({AreaLine{"Zero"}, AreaLine{"One_A"}}));
    ASSERT_NE(Mem_Init(1 << 20), nullptr);
    Portal_Init();
    Sprite_Init();
    Text_Init();
    GUI_SetWindowSprites(nullptr);
    GUI_Init();
    // The window has to exist before the readers run, since they add the names to it as they go.
    AreaListWindow = GUI_CreateWindow(15, 5, 12, 20, kWindowNoFrame);
    ASSERT_GE(AreaListWindow, 0);
    Table_Read("usatable.txt", CampaignAreas);
    Tab_ReInit("usatable.txt", CampaignAreas, &PickOddAreas);
    // Table_Read adds both names, then Tab_ReInit appends the one picked area, so "one a" stands
    // twice and position 3 is empty.
    EXPECT_STREQ(GUI_GetListItem(AreaListWindow, 0), "zero");
    EXPECT_STREQ(GUI_GetListItem(AreaListWindow, 1), "one a");
    EXPECT_STREQ(GUI_GetListItem(AreaListWindow, 2), "one a");
    EXPECT_EQ(GUI_GetListItem(AreaListWindow, 3), nullptr);
    // Taken down in the reverse order of the start-up, memory last.
    GUI_CloseAllWindows();
    Text_FreeAllFonts();
    Sprite_RemoveAll();
    Portal_DestroyAll();
    Mem_Close();
}

TEST_F(AreaTableTest, MissingTableIsFatalNamingIt)
{
    test::DataFolder folder;
    // The read runs in a child process, so its exit with code 1 does not end the test run. The
    // text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(Table_Read("spatable.txt", CampaignAreas), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( spatable.txt in Table_Read function\\) FILE");
    EXPECT_EXIT(Tab_ReInit("itatable.txt", CampaignAreas, &PickOddAreas), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( itatable.txt in Tab_ReInit function\\) FILE");
}

TEST_F(AreaTableTest, FileNamesByLanguage)
{
    EXPECT_STREQ(AreaTable_FileName(0), "usatable.txt");
    EXPECT_STREQ(AreaTable_FileName(4), "itatable.txt");
    // A language without a table of its own falls back to the name used for 0.
    EXPECT_STREQ(AreaTable_FileName(9), "usatable.txt");
}

TEST_F(AreaTableTest, NearestVisibleArea)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> areas;   // globe x, y of areas 0..
        int32_t x, y, turn, want;
    };
    // An area counts when its x lies strictly within 150 of the turn, on a globe 600 wide. Turn
    // 500 sees 350 to 650, and the part past 600 becomes 0 to 50. Distances wrap too: from x 10,
    // 590 is 20 away and beats 40, which is 30 away.
    const Case cases[] = {
        {"turn 300: only 150 < x < 450", {{100, 150}, {440, 150}, {300, 150}}, 120, 150, 300, 2},
        {"window edges are never candidates", {{150, 150}, {450, 150}}, 150, 150, 300, -1},
        {"turn 500 wraps: 590 is 20 from 10", {{590, 150}, {40, 150}}, 10, 150, 500, 0},
        {"turn 500: 40 lies inside 0 < x < 50", {{360, 150}, {40, 160}}, 10, 150, 500, 1},
        {"x 0 is never a candidate", {{0, 150}}, 0, 150, 550, -1},
        {"1000 or more away: none", {{300, 150}, {301, 150}}, 300, 1300, 300, -1},
        {"a tie keeps the earlier area", {{290, 150}, {310, 150}}, 300, 150, 300, 0},
        {"turn 450 still sees 300 < x < 600", {{500, 150}}, 500, 150, 450, 0},
    };
    for (const Case& c : cases) {
        Reset();
        // Rows a case does not fill stay at x 0, which is never picked, so only the listed areas
        // can win. AreaCount is 0 throughout and does not limit the search.
        AreaGlobeX.fill(0);
        for (size_t i = 0; i < c.areas.size(); ++i) {
            AreaGlobeX[i] = c.areas[i].first;
            AreaGlobeY[i] = c.areas[i].second;
        }
        EXPECT_EQ(Area_FindNearestVisible(c.x, c.y, c.turn), c.want) << c.name;
    }
}

TEST_F(AreaTableTest, SavedRowIsEightyNineLittleEndianBytes)
{
    AreaRecord r;
    std::strcpy(r.Name, "lima");
    r.ResearchSubject = -1;
    r.Population = 2.5F;
    // Four different bytes, so their order in the packed row can be told.
    r.Funds = 0x01020304;
    r.RatingBase = 50;
    r.Flags = 0x91;
    std::array<uint8_t, kAreaRecordBytes> bytes{};
    AreaRecord_Pack(r, bytes);
    EXPECT_EQ(bytes[0], 'l');
    // The name takes bytes 0 to 19, so the first number starts here.
    EXPECT_EQ(bytes[20], 0xFF);   // ResearchSubject -1
    EXPECT_EQ(bytes[56], 0x04);   // Funds, low byte first
    EXPECT_EQ(bytes[59], 0x01);
    EXPECT_EQ(bytes[84], 50);     // RatingBase
    EXPECT_EQ(bytes[88], 0x91);
    const AreaRecord back = AreaRecord_Unpack(bytes);
    std::array<uint8_t, kAreaRecordBytes> again{};
    AreaRecord_Pack(back, again);
    // Packing the unpacked row again compares all 89 bytes, which covers the fields not checked
    // one by one.
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(back.Population, 2.5F);
}

}  // namespace
