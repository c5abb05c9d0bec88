// The research file, extras.txt and the message list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fileread/messages.h"
#include "game/fileread/research.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/campaign_writer.h"

namespace {

using datawriters::ManufactureLine;
using datawriters::ResearchLine;

// The parsed tables are globals that outlive a test, so the fixture empties them both before and
// after each one. A count left by an earlier read would otherwise pass for a result of the next.
class ResearchFileTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Static and free of fixture state, so a test that reads several files in a loop can call it
    // between reads. A new table filled by the readers has to be cleared here too.
    static void Reset()
    {
        ManufactureItems = {};
        ResearchItems = {};
        ManufactureItemCount = ResearchItemCount = 0;
        for (auto& a : AreaResearchList)
            a.fill(0);
        for (auto& a : AreaRequirements)
            a.fill(0);
        for (auto& a : AreaManufactureList)
            a.fill(0);
        AreaResearchCount.fill(0);
        AreaManufactureCount.fill(0);
        RequirementNames = {};
        RequirementNameCount = 0;
        CampaignExtraValues.fill(0);
        CampaignExtraPrices.fill(0);
    }
    // extras.txt and the research file in a fresh folder.
    static void Put(test::DataFolder& folder, const std::string& research, const std::string& extras = "")
    {
        folder.Put("extras.txt", extras);
        folder.Put("res_usa.txt", research);
    }
};

// The names mix case and underscores, and the requirements repeat HumanFTank and leave NONE in
// different fields, so one file exercises name cleaning, name sharing and the packing of
// requirements.
std::string TwoSectionFile()
{
    return datawriters::ResearchFileText(
        {ManufactureLine{"Heavy_TANK", 12, "HumanTank", "tank01"}, ManufactureLine{"sam", 4, "HumanSAM", "sam01"}},
        {ResearchLine{"Flame_Tank", 20, 9, "HumanFTank", {"NONE", "NONE", "NONE"}, "ftank"},
         ResearchLine{"cannon", 30, 11, "HumanCannonTank", {"HumanFTank", "NONE", "HumanFTank"}, "ctank"},
         ResearchLine{"heli", 25, 10, "HumanHeli", {"HumanCannonTank", "HumanFTank", "NONE"}, "heli"}});
}

TEST_F(ResearchFileTest, BothSectionsFillEveryArea)
{
    test::DataFolder folder;
    Put(folder, TwoSectionFile());
    ASSERT_EQ(Research_Read("res_usa.txt"), 0);
    ASSERT_EQ(ManufactureItemCount, 2);
    // Names are stored in lower case with underscores turned into spaces, so Heavy_TANK becomes
    // "heavy tank". The type keeps its spelling, as HumanTank shows below.
    EXPECT_STREQ(ManufactureItems[0].Name, "heavy tank");
    EXPECT_EQ(ManufactureItems[0].Days, 12);
    EXPECT_STREQ(ManufactureItems[0].Type, "HumanTank");
    EXPECT_STREQ(ManufactureItems[1].Sprite, "sam01");
    ASSERT_EQ(ResearchItemCount, 3);
    EXPECT_STREQ(ResearchItems[0].Name, "flame tank");
    EXPECT_EQ(ResearchItems[1].Days, 30);
    EXPECT_EQ(ResearchItems[1].ProductDays, 11);
    EXPECT_STREQ(ResearchItems[2].ProductType, "HumanHeli");
    EXPECT_STREQ(ResearchItems[2].Sprite, "heli");
    // The file names no area. Two areas far apart are sampled to show that the same lists were
    // copied to both.
    for (const size_t a : {size_t{0}, size_t{29}}) {
        EXPECT_EQ(AreaManufactureCount[a], 2);
        EXPECT_EQ(AreaManufactureList[a][1], 1);
        EXPECT_EQ(AreaResearchCount[a], 3);
        EXPECT_EQ(AreaResearchList[a][2], 2);
        // Reset filled the list with 0, which is also a valid item index, so the -1 behind the
        // third item has to come from the read. It marks the end of the list.
        EXPECT_EQ(AreaResearchList[a][3], -1);
        // "No Selection" is 0, HumanFTank 1, HumanCannonTank 2.
        EXPECT_EQ(AreaRequirements[a][0], 0);
        // Three requirement fields share one number, eight bits apart with the first lowest. The
        // cannon asks for HumanFTank, NONE, HumanFTank, that is 1, 0, 1, which packs to 1 + 65536
        // = 65537.
        EXPECT_EQ(AreaRequirements[a][1], 1 | 1 << 16);
        // The heli asks for HumanCannonTank, HumanFTank, NONE, so 2 + 256 = 258.
        EXPECT_EQ(AreaRequirements[a][2], 2 | 1 << 8);
    }
    // HumanFTank is asked for three times but stored once. HumanHeli is only a product and gets no
    // requirement name.
    EXPECT_EQ(RequirementNameCount, 3);
    EXPECT_STREQ(RequirementNames[0].data(), "No Selection");
    EXPECT_STREQ(RequirementNames[2].data(), "HumanCannonTank");
}

TEST_F(ResearchFileTest, SectionsAndLineEnds)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t result, made, areaMade, researched;
    };
    // The second row is the subtle one: both manufacture lines are read and the result is 0, yet
    // area 7 gets none of them, because the file stops before DEVELOPLIST. The fourth row has that
    // heading, and its one item reaches the area.
    const Case cases[] = {
        {"no WEAPONLIST", "DEVELOPLIST\nx 1 1 T NONE NONE NONE s\n", -1, 0, 0, 0},
        {"ends in the manufacture section", "WEAPONLIST\na 1 HumanTank s\nb 1 HumanSAM s\n", 0, 2, 0, 0},
        {"WEAPONLIST then DEVELOPLIST", "WEAPONLIST\nDEVELOPLIST\nx 1 1 T NONE NONE NONE s\n", 0, 0, 0, 1},
        {"blank lines are skipped", "WEAPONLIST\n\n  \na 1 T s\n\nDEVELOPLIST\n\nx 1 1 T NONE NONE NONE s\n\n", 0, 1, 1, 1},
        {"last line without a break is not taken", "WEAPONLIST\na 1 T s\nDEVELOPLIST\nx 1 1 T NONE NONE NONE s\ny 1 1 U",
         0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test and not for each row, so the tables are emptied here
        // before each file.
        Reset();
        test::DataFolder folder;
        Put(folder, c.text);
        EXPECT_EQ(Research_Read("res_usa.txt"), c.result) << c.name;
        EXPECT_EQ(ManufactureItemCount, c.made) << c.name;
        EXPECT_EQ(AreaManufactureCount[7], c.areaMade) << c.name;
        EXPECT_EQ(ResearchItemCount, c.researched) << c.name;
        EXPECT_EQ(AreaResearchCount[7], c.researched) << c.name;
    }
}

// Sixty lines in each section are more than the tables hold. The surplus is dropped without an
// error: the result stays 0 and the counts stop at the table sizes.
TEST_F(ResearchFileTest, OversizedFileKeepsToTheTables)
{
    std::vector<ManufactureLine> made(60, ManufactureLine{"m", 1, "HumanTank", "s"});
    std::vector<ResearchLine> researched;
    // Each line asks for two names that no other line uses, so the requirement names run past
    // their own limit as well.
    for (int i = 0; i < 60; ++i)
        researched.push_back(ResearchLine{"r" + std::to_string(i), 1, 1, "P" + std::to_string(i),
                                          {"Q" + std::to_string(i), "R" + std::to_string(i), "NONE"}, "s"});
    test::DataFolder folder;
    Put(folder, datawriters::ResearchFileText(made, researched));
    EXPECT_EQ(Research_Read("res_usa.txt"), 0);
    EXPECT_EQ(ManufactureItemCount, kResearchRows);
    EXPECT_EQ(ResearchItemCount, kResearchRows);
    EXPECT_EQ(AreaResearchCount[3], kResearchRows);
    EXPECT_EQ(RequirementNameCount, kRequirementNames);
    EXPECT_STREQ(ResearchItems[49].Name, "r49");
}

TEST_F(ResearchFileTest, ExtrasByNameAnyOrderTwelveLinesAtMost)
{
    // Entries are matched by name and not by position. The unknown name is passed over, and -3 is
    // stored as it stands.
    std::string extras = datawriters::ExtrasText({{"LASER_SATELLITE", 900}, {"NOT_AN_EXTRA", 5}, {"HARRIER_BOMBS", -3}});
    for (int i = 0; i < 9; ++i)
        extras += "# filler\n";
    extras += "HUMAN_AMMO_PACK 77\n";   // the thirteenth line
    test::DataFolder folder;
    folder.Put("extras.txt", extras + "GLIDDER_UPGRADE_TWO 1");
    Extras_Read("extras.txt");
    EXPECT_EQ(CampaignExtraValues[EXTRA_LASER_SATELLITE], 900);
    EXPECT_EQ(CampaignExtraValues[EXTRA_HARRIER_BOMBS], -3);
    EXPECT_EQ(CampaignExtraValues[EXTRA_HUMAN_AMMO_PACK], 0);
    // A third field prices an area's manufacture run of the extra; without one it costs 0.
    folder.Put("extras.txt", datawriters::PricedExtrasText({
                                 {"WEATHER_SATELLITE", 1, 1000}, {"LASER_SATELLITE", 2, 1500}}) +
                                 "HARRIER_BOMBS 4\n");
    // A stale price is planted so that the 0 expected below proves the read cleared it.
    CampaignExtraPrices[EXTRA_HARRIER_BOMBS] = 9;
    Extras_Read("extras.txt");
    EXPECT_EQ(CampaignExtraValues[EXTRA_LASER_SATELLITE], 2);
    EXPECT_EQ(CampaignExtraPrices[EXTRA_LASER_SATELLITE], 1500);
    EXPECT_EQ(CampaignExtraPrices[EXTRA_WEATHER_SATELLITE], 1000);
    EXPECT_EQ(CampaignExtraPrices[EXTRA_HARRIER_BOMBS], 0);
    folder.Put("extras.txt", "GLIDDER_UPGRADE_TWO 1");   // no line break: not taken
    Extras_Read("extras.txt");
    EXPECT_EQ(CampaignExtraValues[EXTRA_GLIDDER_UPGRADE_TWO], 0);
}

// EXPECT_EXIT runs its statement in a child process, so the exit with code 1 does not end the test
// program. Both readers name Research_Read in their message.
TEST_F(ResearchFileTest, MissingFilesAreFatal)
{
    test::DataFolder folder;
    EXPECT_EXIT(Extras_Read("extras.txt"), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( extras.txt in Research_Read function\\) FILE");
    // With extras.txt present, the failure has to be about the research file.
    folder.Put("extras.txt", "");
    EXPECT_EXIT(Research_Read("germres.txt"), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( germres.txt in Research_Read function\\) FILE");
}

TEST(CampaignMessages, TheEleventhDropsTheOldest)
{
    Messages_Reset();
    for (int i = 1; i <= 11; ++i)
        Messages_Add(("news " + std::to_string(i)).c_str());
    EXPECT_EQ(MessageCount, 10);
    EXPECT_STREQ(MessageLines[0].data(), "news 2");
    EXPECT_STREQ(MessageLines[9].data(), "news 11");
    // An overlong message is cut to 255 characters. It also pushes out another old line, so it
    // lands in the last place, 9.
    Messages_Add(std::string(400, 'x').c_str());
    EXPECT_EQ(std::string(MessageLines[9].data()), std::string(255, 'x'));
    // A page other than 0 is set first, to show that the reset turns back to the first page as
    // well as emptying the lines.
    MessagePage = 2;
    Messages_Reset();
    EXPECT_EQ(MessageCount, 0);
    EXPECT_EQ(MessagePage, 0);
    EXPECT_STREQ(MessageLines[0].data(), "");
}

}  // namespace
