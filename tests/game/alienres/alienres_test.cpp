// The alien research file, the work folder's ability cost file and the counterparts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/alienres/alienres.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/campaign_writer.h"
#include "tools/datawriters/cost_writer.h"

namespace {

using datawriters::AlienMorphLine;
using datawriters::AlienTerraformLine;

// Gives the object's number on the given side as a size_t, so it can index CampaignAvail directly.
// Nothing checks the result, so the name must exist on that side: the calls below use 1 for the
// human names and 2 for the alien ones.
size_t AlienObj(const char* name, int32_t side) { return static_cast<size_t>(Campaign_FindObject(name, side)); }

// The tables and counts under test are globals, so they are cleared before and after each test;
// otherwise one test's research would still count in the next.
class AlienResearchTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Static and free of fixture state, so OddFiles can also call it between the cases of its
    // loop. A new global that these tests touch needs a line here.
    static void Reset()
    {
        Game = GameRecord{};
        MorphResearch = {};
        TerraformResearch = {};
        MorphCount = TerraformCount = 0;
        // Zero would point at a real row of MorphResearch, so the three indexes go back to
        // kNoMorphEntry instead.
        GlidderIndex = UpgradeOneIndex = UpgradeTwoIndex = kNoMorphEntry;
        MorphLocked.fill(0);
        MorphsResearched.fill(0);
        MorphsResearchedCount = 0;
        TerraformDone.fill(0);
        TerraformsResearched.fill(0);
        TerraformsResearchedCount = 0;
        TerraformChoice.fill(0);
        Counterparts.fill(0);
        CounterpartCount = 0;
        CampaignAvail.fill(0);
        CampaignExtraValues.fill(0);
        ManufactureItems = {};
        ManufactureItemCount = 0;
    }
};

// Row 0 of both lists is a "nothing" entry, so the usable rows start at 1. The last morph column
// names the Result of the row needed first: claws needs GLIDDER_UPGRADE_ONE, which is the Result
// of wings.
std::string AlienFile()
{
    return datawriters::AlienResearchText(
        {AlienMorphLine{"nothing", 0, "NONE", "none.flc", "NONE"}, AlienMorphLine{"Glider_Form", 9, "AlienGlidder", "glid.flc", "NONE"},
         AlienMorphLine{"wings", 5, "GLIDDER_UPGRADE_ONE", "up1.flc", "AlienGlidder"},
         AlienMorphLine{"claws", 6, "GLIDDER_UPGRADE_TWO", "up2.flc", "GLIDDER_UPGRADE_ONE"},
         AlienMorphLine{"scout", 4, "AlienScout", "scout.flc", "NONE"}},
        {AlienTerraformLine{"nothing", 0, "NONE", "none.flc"}, AlienTerraformLine{"mines", 7, "AMine", "mine.flc"}});
}

TEST_F(AlienResearchTest, InfoReadFillsBothListsAndLocksTheUpgrades)
{
    test::DataFolder folder;
    // Alien_InfoRead loads the extras file as well as the research file, so both must be in the
    // folder.
    folder.Put("extras.txt", "WEATHER_SATELLITE 44\n");
    folder.Put("alienres.txt", "# comment\n" + AlienFile());
    Alien_InfoRead();
    EXPECT_EQ(CampaignExtraValues[EXTRA_WEATHER_SATELLITE], 44);
    ASSERT_EQ(MorphCount, 5);
    // Underscores in the file's name column become spaces, and a requirement of NONE becomes "No
    // Selection". Any other requirement keeps its underscores, as row 3 shows, so it still matches
    // a Result.
    EXPECT_STREQ(MorphResearch[1].Name, "Glider Form");
    EXPECT_EQ(MorphResearch[1].Days, 9);
    EXPECT_STREQ(MorphResearch[1].Description, "glid.flc");
    EXPECT_STREQ(MorphResearch[1].Requirement, "No Selection");
    EXPECT_STREQ(MorphResearch[3].Requirement, "GLIDDER_UPGRADE_ONE");
    // The three indexes come from the Result column, not from the row's name: "Glider_Form" is
    // found through AlienGlidder.
    EXPECT_EQ(GlidderIndex, 1);
    EXPECT_EQ(UpgradeOneIndex, 2);
    EXPECT_EQ(UpgradeTwoIndex, 3);
    EXPECT_EQ(MorphLocked[1], 0);
    EXPECT_EQ(MorphLocked[2], 1);
    EXPECT_EQ(MorphLocked[3], 1);
    ASSERT_EQ(TerraformCount, 2);
    EXPECT_STREQ(TerraformResearch[1].Result, "AMine");
    EXPECT_EQ(TerraformResearch[1].Days, 7);
}

TEST_F(AlienResearchTest, OddFiles)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t morphs, terraforms;
        const char* firstTerraform;
    };
    // 25 rows per section are more than either table is expected to take. That t0 is still the
    // first terraform shows that the surplus morph rows are dropped and do not spill into the next
    // list.
    std::string many = "MORPHING\n";
    for (int i = 0; i < 25; ++i)
        many += "m" + std::to_string(i) + " 1 R D NONE\n";
    many += "TERAFORM\n";
    for (int i = 0; i < 25; ++i)
        many += "t" + std::to_string(i) + " 1 R D\n";
    // MORPHING counts as a heading only when it is the first line after the comments. In the first
    // case a row precedes it, so that row, the heading itself and the row after it make three
    // terraforms. A # marks a comment only before the first heading: "#y" and "#z" are read as
    // entries.
    const Case cases[] = {
        {"no MORPHING: every line a terraform", "first 1 AMine a.flc\nMORPHING\nb 2 R d\n", 0, 3, "first"},
        {"comments only before the sections", "#x\nMORPHING\n#y 1 R D NONE\nTERAFORM\n#z 1 R D\n", 1, 1, "#z"},
        {"blank lines add nothing", "MORPHING\n\na 1 R D NONE\n  \nTERAFORM\n\nb 1 R D\n", 1, 1, "b"},
        {"oversized lists keep to the tables", many, kMorphFileEntries, kTerraformEntries, "t0"},
    };
    for (const Case& c : cases) {
        Reset();
        test::DataFolder folder;
        folder.Put("extras.txt", "");
        folder.Put("alienres.txt", c.text);
        Alien_InfoRead();
        EXPECT_EQ(MorphCount, c.morphs) << c.name;
        EXPECT_EQ(TerraformCount, c.terraforms) << c.name;
        EXPECT_STREQ(TerraformResearch[0].Name, c.firstTerraform) << c.name;
    }
    // With extras.txt present, the missing research file is what ends the program. EXPECT_EXIT
    // runs the call in a child process, so the exit does not stop the test run; the message is a
    // regular expression, hence the escaped brackets.
    test::DataFolder empty;
    empty.Put("extras.txt", "");
    EXPECT_EXIT(Alien_InfoRead(), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( alienres.txt from the Alien_InfoRead function\\) FILE");
}

TEST_F(AlienResearchTest, AbilityCostFileSwitchesOffWhatIsNotResearched)
{
    test::DataFolder folder;
    // Putting a file in the work folder makes the folder exist before the cost file is written
    // there.
    folder.Put("work/.keep", "");
    // The lines differ on purpose: a CRLF ending, extra spaces after declare, words after the
    // price, and a line that is not a declare.
    folder.Put("QJ_DATA/config/aa_costs.txt",
               "alien ability prices\r\n"
               "declare   AlienScout costs 40\n"
               "declare AlienGlidder costs 90 extra\n"
               "   any other line\tkept as it is\n"
               "SECTION BIO_FORMING\n"
               "declare AMine costs 10\n"
               "declare AComms costs 11\n"
               "declare SHIELD_ABILITY costs 12\n"
               "declare INVIS_ABILITY costs 13\n"
               "declare LEFT_OUT costs 14\n");
    // The paths carry a leading backslash, yet they resolve inside the test's folder: the output
    // is read back from work/aa_costs.txt.
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    std::strcpy(MorphResearch[1].Result, "AlienGlidder");
    std::strcpy(MorphResearch[4].Result, "AlienScout");
    std::strcpy(TerraformResearch[1].Result, "AMine");
    // A 1 here stands for finished research, while Alien_InfoRead also sets the flag on both
    // upgrades as it loads. Code that reads MorphLocked has to allow for both.
    MorphLocked[4] = 1;   // the scout is researched, the glider not
    TerraformDone[5] = 1;
    Campaign_WriteAlienCosts(3);
    // Comparing the whole file shows that "costs" turns into "not-avail" while the price and the
    // words after it stay, that spaces within a declare shrink to one, and that other lines and
    // the CRLF pass through unchanged. LEFT_OUT does not reach the output.
    const std::vector<uint8_t> bytes = folder.Get("work/aa_costs.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "alien ability prices\r\n"
              "declare AlienScout costs 40\n"
              "declare AlienGlidder not-avail 90 extra\n"
              "   any other line\tkept as it is\n"
              "SECTION BIO_FORMING\n"
              "declare AMine not-avail 10\n"
              "declare AComms costs 11\n"
              "declare SHIELD_ABILITY not-avail 12\n"
              "declare INVIS_ABILITY costs 13\n");
    Game.WorkPath[0] = 0;
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\elsewhere");
    // The dots in the pattern match any character, so the path's separators may be of either kind.
    EXPECT_EXIT(Campaign_WriteAlienCosts(3), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( elsewhere.config.aa_costs.txt \\) FILE");
}

TEST_F(AlienResearchTest, HumanCounterpartsOfTheAlienPlayersObjects)
{
    test::DataFolder folder;
    folder.Put("humanai.txt", datawriters::CounterpartText({{"AlienScout", "HumanJeep"},
                                                            {"AlienTank", "HumanTank"},
                                                            {"GLIDDER_UPGRADE_ONE", "HumanHeli"},
                                                            {"AMine", "AGen"},   // no human object of that name
                                                            {"AComms", "HumanBunker"}}) +
                                  "lonely\n");
    std::strcpy(MorphResearch[1].Result, "AlienGlidder");
    std::strcpy(MorphResearch[2].Result, "GLIDDER_UPGRADE_ONE");
    std::strcpy(MorphResearch[4].Result, "AlienScout");
    std::strcpy(TerraformResearch[2].Result, "AComms");
    // The researched lists hold row numbers, not object numbers: 4 leads to AlienScout and so to
    // HumanJeep, and terraform row 2 leads through AComms to HumanBunker.
    MorphsResearched[0] = 4;
    MorphsResearchedCount = 1;
    TerraformsResearched[0] = 2;
    TerraformsResearchedCount = 1;
    GlidderIndex = 1;
    UpgradeOneIndex = 2;
    MorphLocked[2] = 1;   // the upgrade without the glider counts for nothing
    CampaignAvail[AlienObj("AlienTank", 2)] = 1;   // cleared: not researched
    Campaign_ReadHumanAI();
    // Six lines give four pairs: AMine is dropped for its unknown partner and "lonely" for having
    // none.
    EXPECT_EQ(CounterpartCount, 4);
    Campaign_ApplyHumanAI();
    EXPECT_EQ(CampaignAvail[AlienObj("HumanJeep", 1)], 1);
    EXPECT_EQ(CampaignAvail[AlienObj("HumanBunker", 1)], 1);
    EXPECT_EQ(CampaignAvail[AlienObj("HumanTank", 1)], 0);
    EXPECT_EQ(CampaignAvail[AlienObj("HumanHeli", 1)], 0);
    EXPECT_EQ(CampaignAvail[60], 0);
    // Neither the glider nor its upgrade is in MorphsResearched; their MorphLocked flags decide.
    // With both set, HumanHeli becomes available through GLIDDER_UPGRADE_ONE, and slot 60 turns on
    // with it. Slot 61 stays 0, with UpgradeTwoIndex still at kNoMorphEntry. The pairs already
    // read serve again without a second read.
    MorphLocked[1] = 1;
    Campaign_ApplyHumanAI();
    EXPECT_EQ(CampaignAvail[25], 1);
    EXPECT_EQ(CampaignAvail[60], 1);
    EXPECT_EQ(CampaignAvail[61], 0);
    EXPECT_EQ(CampaignAvail[AlienObj("HumanHeli", 1)], 1);
}

TEST_F(AlienResearchTest, AlienCounterpartsOfTheHumanPlayersObjects)
{
    test::DataFolder folder;
    folder.Put("alienai.txt", datawriters::CounterpartText({{"HumanTank", "AlienTank"},
                                                            {"HumanHeli", "AlienGlidder"},
                                                            {"Cottage", "INVIS_ABILITY"},
                                                            {"HumanSAM", "Barracks"}}));   // no alien object of that name
    Game.Side = 1;
    // The human side's objects are taken from the manufacture list: HumanTank is on it, so
    // AlienTank becomes available. HumanHeli has just its old flag, which does not count, so
    // AlienGlidder stays at 0.
    std::strcpy(ManufactureItems[0].Type, "HumanTank");
    std::strcpy(ManufactureItems[1].Type, "HARRIER_BOMBS");
    ManufactureItemCount = 2;
    CampaignAvail[AlienObj("HumanHeli", 1)] = 1;   // cleared: not made
    Campaign_ReadAlienAI();
    // Barracks is not an alien object, so that pair is dropped, while the ability name
    // INVIS_ABILITY is accepted as a partner.
    EXPECT_EQ(CounterpartCount, 3);
    Campaign_ApplyAlienAI();
    EXPECT_EQ(CampaignAvail[AlienObj("AlienTank", 2)], 1);
    EXPECT_EQ(CampaignAvail[AlienObj("AlienGlidder", 2)], 0);
    EXPECT_EQ(CampaignAvail[11], 1);
    EXPECT_EQ(CampaignAvail[12], 1);
    // The newer folder takes over from the one above although that one still exists, so
    // alienai.txt is no longer found.
    test::DataFolder none;
    EXPECT_EXIT(Campaign_ReadAlienAI(), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( alienai.txt \\) FILE");
}

}  // namespace
