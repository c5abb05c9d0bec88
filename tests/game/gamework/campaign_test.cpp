// The level options file, the debug switch and the availability table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"

namespace {

// Checks how a level's options file, the debug switch and the availability table turn into game
// state. The options cases fill Game with marker values before the read, so a field the file
// leaves alone still shows its marker; the side picks the column and the difficulty the pair of
// amounts. The availability test marks its table in the same way.
TEST(LevelOptions, EachKeyForTheLocalSideAndDifficulty)
{
    struct Case {
        const char* name;
        const char* text;   // nullptr: no file
        uint32_t side;
        uint8_t difficulty;
        int32_t result, mapClear, daylight, night, money0, money1;
    };
    // A missing file gives -1 and keeps every marker; an empty one still sets clear sky and
    // daylight, but not the night level. Amounts come in pairs by difficulty: medium takes the
    // third and fourth, 3000 and 4000, and hard the last two.
    const Case cases[] = {
        {"no file changes nothing", nullptr, 1, 2, -1, 7, 7, 9, 5, 5},
        {"empty file: clear sky by day", "", 1, 2, 0, 1, 1, 9, 5, 5},
        {"clouds of the local column", "CLOUDS OFF ON\n", 2, 2, 0, 0, 1, 9, 5, 5},
        {"night for the human side", "NIGHT ON OFF 200\n", 1, 2, 0, 1, 0, 200, 5, 5},
        {"no night for the alien side", "NIGHT ON OFF 200\n", 2, 2, 0, 1, 1, 9, 5, 5},
        {"human money on medium", "HRESOURCE 1000 2000 3000 4000 5000 6000\n", 1, 2, 0, 1, 1, 9, 3000, 4000},
        {"human money not for aliens", "HRESOURCE 1000 2000 3000 4000 5000 6000\n", 2, 2, 0, 1, 1, 9, 5, 5},
        {"alien money on hard", "ARESOURCE 1 2 3 4 5000 6000\n", 2, 3, 0, 1, 1, 9, 5000, 6000},
        {"difficulty outside 1..3", "HRESOURCE 1 2 3 4 5 6\n", 1, 4, 0, 1, 1, 9, 5, 5},
        {"a later line wins", "HRESOURCE 1 2 3000 4000 5 6\nNETWORK 777 888\n", 1, 2, 0, 1, 1, 9, 777, 888},
        {"a comment, even before a key", "#NETWORK 1 2\n #NETWORK 3 4\n", 1, 2, 0, 1, 1, 9, 5, 5},
        {"last line without a line end", "CLOUDS ON ON\nNETWORK 10 20", 1, 2, 0, 0, 1, 9, 10, 20},
    };
    for (const Case& c : cases) {
        test::DataFolder folder;
        // This entry creates the folder, so the first case lacks only the file itself.
        folder.Put("work/.keep", "");
        if (c.text)
            folder.Put("work/local.txt", c.text);
        Game = GameRecord{};
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
        Game.Side = c.side;
        Game.Difficulty = c.difficulty;
        Game.MapClear = 7;
        Game.Daylight = 7;
        Game.NightLevel = 9;
        Game.Resources.fill(5);
        Game.StartResources.fill(5);
        EXPECT_EQ(Level_ReadLocal("local.txt", 3), c.result) << c.name;
        EXPECT_EQ(Game.MapClear, c.mapClear) << c.name;
        EXPECT_EQ(Game.Daylight, c.daylight) << c.name;
        EXPECT_EQ(Game.NightLevel, c.night) << c.name;
        // The pair goes to both arrays; entry 0 of one and entry 1 of the other cover both with
        // two checks.
        EXPECT_EQ(Game.Resources[0], c.money0) << c.name;
        EXPECT_EQ(Game.StartResources[1], c.money1) << c.name;
    }
}

TEST(DebugSwitch, TheFirstOfTheTwoKeysDecides)
{
    // A key behind # is passed over, so the DEBUG_ON after it decides; a text with neither key
    // gives 0.
    for (const auto& [text, want] : {std::pair{"DEBUG_OFF\nDEBUG_ON\n", 0}, std::pair{"#DEBUG_OFF\nDEBUG_ON\n", 1},
                                     std::pair{"INTRO OFF 1\n", 0}}) {
        test::DataFolder folder;
        folder.Put("desktop.txt", text);
        EXPECT_EQ(Debug_Check(), want) << text;
    }
    // An empty folder has no desktop.txt, which ends the program with code 1. EXPECT_EXIT runs the
    // call in a child process, so the test itself survives.
    test::DataFolder none;
    EXPECT_EXIT(Debug_Check(), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\(desktop.txt from Debug_Check function\\) FILE");
}

TEST(Availability, BySideCoversTheLoopEntriesAndNamesRepeatPerSide)
{
    CampaignAvail.fill(7);
    Campaign_SetAvailBySide(2);
    // The other side's entry is set to 0 and not left at 7, so a change of side leaves nothing
    // switched on from before.
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("HumanTank", 1))], 0);
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("HumanTank", 2))], 1);
    EXPECT_EQ(CampaignAvail[static_cast<size_t>(Campaign_FindObject("AGen", 2))], 1);
    EXPECT_EQ(CampaignAvail[62], 7);   // Chapel is outside the loops
    Campaign_ClearAvail();
    EXPECT_EQ(std::count(CampaignAvail.begin(), CampaignAvail.begin() + kCampaignLoopObjects, 0), kCampaignLoopObjects);
    EXPECT_EQ(Campaign_FindObject("HumanTank", 1), 16);
    EXPECT_EQ(Campaign_FindObject("HumanTank", 2), 47);
    // The search does not find Chapel for this side, although the table has its entry at 62.
    EXPECT_EQ(Campaign_FindObject("Chapel", 2), -1);
}

}  // namespace
