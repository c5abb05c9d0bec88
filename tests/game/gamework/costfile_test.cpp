// The campaign's price list, map sizes, the availability rules and the level cost file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/alienres/alienres.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/cost_writer.h"

namespace {

// Checks how the campaign's text files and research become what a mission is given. Prices and map
// sizes are read from files, marks for available objects and their stock are set from research and
// area lists, and the level cost file is written from those marks. The tests put small files in a
// data folder, run the game's function and look at the global arrays or at the file it wrote. Obj
// finds the array slot and casts it to size_t, so a negative index would become a huge one: give
// it names that exist.
size_t Obj(const char* name, int32_t side) { return static_cast<size_t>(Campaign_FindObject(name, side)); }

// Clears the campaign globals before and after each test, so marks, stock and research do not leak
// from one test into the next.
class CampaignRulesTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Game = GameRecord{};
        CampaignAvail.fill(0);
        CampaignStock.fill(0);
        CampaignPrices = {};
        MapSizes = {};
        for (auto& s : AreaStock)
            s.fill(0);
        AreaStockCount.fill(0);
        ManufactureItems = {};
        ManufactureItemCount = 0;
        // Only the counts are cleared, not AreaManufactureList itself, so a test that raises a
        // count must fill the entries it covers.
        AreaManufactureCount.fill(0);
        CampaignExtraValues.fill(0);
        MorphResearch = {};
        TerraformResearch = {};
        MorphLocked.fill(0);
        MorphsResearched.fill(0);
        MorphsResearchedCount = 0;
        TerraformChoice.fill(0);
        // These are indices and 0 would name the first entry, so having none needs a value of its
        // own.
        GlidderIndex = UpgradeOneIndex = UpgradeTwoIndex = kNoMorphEntry;
    }
    // Sets an item's type and raises the count to cover it. The maximum keeps the count from
    // shrinking, so items may be set in any order; a skipped index still counts as an item, with
    // an empty type.
    static void Item(int32_t index, const char* type)
    {
        std::strcpy(ManufactureItems[static_cast<size_t>(index)].Type, type);
        ManufactureItemCount = std::max(ManufactureItemCount, index + 1);
    }
};

TEST_F(CampaignRulesTest, PriceListSetsEveryEntryOfTheName)
{
    using datawriters::CostLine;
    test::DataFolder folder;
    folder.Put("cost.txt", datawriters::CostMasterText({
                               CostLine{"HumanTank", "MUNIT", "HUMAN", "600", "NULL", "NULL", "NULL", ""},
                               CostLine{"HPower", "BUILD", "HUMAN", "500", "250", "NULL", "NULL", ""},
                               CostLine{"Barracks", "BUILD", "HUMAN", "400", "200", "NULL", "NULL", ""},
                               CostLine{"HumanMortar", "ARTLR", "HUMAN", "350", "NULL", "NULL", "NULL", ""},
                               CostLine{"Cottage", "BUILD", "NEUTRAL", "70000", "NULL", "NULL", "NULL", ""},
                               CostLine{"Unknown", "MUNIT", "HUMAN", "5", "NULL", "NULL", "NULL", ""},
                           }));
    costing_read();
    EXPECT_EQ(CampaignPrices.price[Obj("HumanTank", 1)], 600);
    // The line says HUMAN, yet the price reaches the entry of that name on side 2 as well.
    EXPECT_EQ(CampaignPrices.price[Obj("HumanTank", 2)], 600);
    EXPECT_EQ(CampaignPrices.kind[Obj("HumanTank", 2)], 1);
    // The kind is no plain copy of the type word: HPower and Barracks are both BUILD but get 2 and
    // 3, and HumanMortar, an ARTLR, gets 2 like HPower.
    EXPECT_EQ(CampaignPrices.kind[Obj("HPower", 1)], 2);
    EXPECT_EQ(CampaignPrices.kind[Obj("Barracks", 1)], 3);
    EXPECT_EQ(CampaignPrices.kind[Obj("HumanMortar", 2)], 2);
    EXPECT_EQ(CampaignPrices.kind[Obj("Cottage", 1)], 3);   // entries 60..63 count here
    // The price is kept in 16 bits, so 70000 - 65536 = 4464 is what remains.
    EXPECT_EQ(CampaignPrices.price[Obj("Cottage", 1)], static_cast<int16_t>(70000));
    // Not in the list, so it keeps the 0 from Reset.
    EXPECT_EQ(CampaignPrices.kind[Obj("AGen", 2)], 0);
}

TEST_F(CampaignRulesTest, MapSizesByAreaNumber)
{
    test::DataFolder folder;
    // A line holds area, width and height. The blank line and the area numbers 31 and -1 must not
    // stop the reading: area 30 comes after them and is still stored, even with no newline at its
    // end.
    folder.Put("mapsize.txt", "0 1 2\n7 64 48\n\n31 9 9\n-1 9 9\n30 128 96");
    Campaign_ReadMapSizes();
    EXPECT_EQ(MapSizes[0].height, 2);
    EXPECT_EQ(MapSizes[7].width, 64);
    EXPECT_EQ(MapSizes[7].height, 48);
    EXPECT_EQ(MapSizes[30].width, 128);
    EXPECT_EQ(MapSizes[8].width, 0);
}

TEST_F(CampaignRulesTest, MissingFilesAreFatal)
{
    test::DataFolder folder;
    // EXPECT_EXIT runs the call in a child process, so the exit does not end this test, and
    // matches the error output against a pattern. The folder must still be empty here, or the
    // price list could be opened.
    EXPECT_EXIT(costing_read(), ::testing::ExitedWithCode(1), " cannot open cost.txt from the costing_read function");
    EXPECT_EXIT(Campaign_ReadMapSizes(), ::testing::ExitedWithCode(1), " Failed to open MAPSIZE.TXT");
    EXPECT_EXIT(Campaign_WriteLevelCost("cost.txt", "\\work\\cost.txt", 1, 0), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( cost.txt \\) FILE");
    // An empty price list gets the writer past its first check, so that it fails on creating a
    // file in a folder that does not exist. The dots in the pattern match either kind of path
    // separator.
    folder.Put("cost.txt", "");
    EXPECT_EXIT(Campaign_WriteLevelCost("cost.txt", "\\nowhere\\deeper\\cost.txt", 1, 0), ::testing::ExitedWithCode(1),
                "FAILED TO CREATE \\( nowhere.deeper.cost.txt \\) FILE");
}

TEST_F(CampaignRulesTest, HumanMarksFollowTheAreasListsForTheLocalSide)
{
    Game.Side = 1;
    Item(0, "HumanTank");
    Item(1, "HumanHeli");
    Item(2, "NoSuchThing");
    Item(3, "Barracks");
    AreaManufactureList[4] = {};
    // Area 4 can make items 0 and 2 but not the helicopter, item 1. Item 2 has a type made up for
    // the test, which the marking has to get past.
    AreaManufactureList[4][0] = 0;
    AreaManufactureList[4][1] = 2;
    AreaManufactureCount[4] = 2;
    Campaign_MarkResearched(4);
    EXPECT_EQ(CampaignAvail[Obj("HumanTank", 1)], 1);
    EXPECT_EQ(CampaignAvail[Obj("HumanTank", 2)], 0);
    EXPECT_EQ(CampaignAvail[Obj("HumanHeli", 1)], 0);

    // A leftover, to show that marking an area's stock clears the old stock first.
    CampaignStock[Obj("HumanSpy", 1)] = 9;
    AreaStock[4][0] = AreaStock_Entry(1, 3);
    AreaStock[4][1] = AreaStock_Entry(3, 0x102);   // the count's low 8 bits
    AreaStock[4][2] = AreaStock_Entry(40, 5);      // beyond the items read
    AreaStockCount[4] = 3;
    Campaign_MarkAreaStock(4);
    EXPECT_EQ(CampaignStock[Obj("HumanSpy", 1)], 0);
    EXPECT_EQ(CampaignStock[Obj("HumanHeli", 1)], 3);
    // The helicopter is not on area 4's manufacture list; having it in stock is enough to make it
    // available.
    EXPECT_EQ(CampaignAvail[Obj("HumanHeli", 1)], 1);
    // 0x102 is 258, and its low 8 bits are 2.
    EXPECT_EQ(CampaignStock[Obj("Barracks", 1)], 2);
    Campaign_MarkAreaStock(30);   // no such area: only the clearing
    EXPECT_EQ(CampaignStock[Obj("HumanHeli", 1)], 0);
}

TEST_F(CampaignRulesTest, AlienMarksFollowMorphsAndFilledChoices)
{
    std::strcpy(MorphResearch[2].Result, "AlienScout");
    std::strcpy(MorphResearch[3].Result, "HumanTank");   // the alien side's own entry
    // MorphsResearched holds indices into MorphResearch, whose Result names the object to mark.
    MorphsResearched[0] = 2;
    MorphsResearched[1] = 3;
    MorphsResearchedCount = 2;
    Campaign_MarkBoughtAlienObjects();
    EXPECT_EQ(CampaignAvail[Obj("AlienScout", 2)], 1);
    EXPECT_EQ(CampaignAvail[Obj("HumanTank", 2)], 1);
    EXPECT_EQ(CampaignAvail[Obj("HumanTank", 1)], 0);

    std::strcpy(TerraformResearch[0].Result, "AMine");
    std::strcpy(TerraformResearch[4].Result, "SHIELD_ABILITY");
    std::strcpy(TerraformResearch[5].Result, "HumanJeep");
    // A slot joins a filled flag with an entry number. The two zeros lack the flag; if it were not
    // tested they would be taken for entry 0 and mark AMine.
    TerraformChoice = {static_cast<uint16_t>(kTerraformChoiceFilled | 4), 0, static_cast<uint16_t>(kTerraformChoiceFilled | 5), 0};
    Campaign_MarkAlienAbilities();
    EXPECT_EQ(CampaignAvail[Obj("SHIELD_ABILITY", 2)], 1);
    EXPECT_EQ(CampaignStock[Obj("SHIELD_ABILITY", 2)], 255);
    EXPECT_EQ(CampaignStock[Obj("HumanJeep", 2)], 255);
    EXPECT_EQ(CampaignAvail[Obj("AMine", 2)], 0);   // the empty slots name entry 0
}

// Reads back what the game wrote under \work and keeps the bytes as they are, so tabs and line
// ends are compared too.
std::string WorkFile(const test::DataFolder& folder, const char* name)
{
    const std::vector<uint8_t> bytes = folder.Get(std::string("work/") + name);
    return {bytes.begin(), bytes.end()};
}

TEST_F(CampaignRulesTest, LevelCostFileForTheHumanSide)
{
    test::DataFolder folder;
    // Makes the work folder exist, because the writer ends the program when it cannot create its
    // output.
    folder.Put("work/.keep", "");
    folder.Put("cost.txt", "# price list\nHumanTank MUNIT HUMAN 600\nHumanSAM ARTLR HUMAN 300\n#HumanSpy x\n"
                           "HumanSpy MUNIT HUMAN 80\n\nAGen BUILD ALIEN 9\n");
    Game.Side = 1;
    CampaignAvail[Obj("HumanTank", 1)] = 1;
    CampaignStock[Obj("HumanTank", 1)] = 4;
    // Marked but without stock, so it is still written, with a 0. HumanSAM is priced but not
    // marked and stays out.
    CampaignAvail[Obj("HumanSpy", 1)] = 1;
    CampaignAvail[Obj("HumanJeep", 1)] = 1;   // available but not in the price list
    // Each extra gets 100 plus its own index, so a mixed-up order would show: HARRIER_BOMBS is
    // extra 3 and prints 103.
    for (int16_t e = 0; e < kCampaignExtras; ++e)
        CampaignExtraValues[static_cast<size_t>(e)] = static_cast<int16_t>(100 + e);
    Item(0, "HARRIER_BOMBS");
    Item(1, "LASER_SATELLITE");
    // Known as an item, but area index 2 neither makes it nor has it in stock, so its flag stays
    // 0.
    Item(2, "HUMAN_FUEL_PACK");
    AreaManufactureList[2][0] = 0;
    AreaManufactureCount[2] = 1;
    AreaStock[2][0] = AreaStock_Entry(1, 2);
    AreaStockCount[2] = 1;
    // Areas are passed counted from 1, so 3 means index 2 in the lists above. The flag after an
    // extra is 1 if the area can make it, as with HARRIER_BOMBS, or has it in stock, as with
    // LASER_SATELLITE.
    Campaign_WriteLevelCost("cost.txt", "\\work\\cost.txt", 3, 0);
    EXPECT_EQ(WorkFile(folder, "cost.txt"),
              "HumanTank\t4\n"
              "HumanSpy\t0\n"
              "EXTRAS\n"
              "HARRIER_STANDARD_MISSILES\t0\t100\n"
              "HARRIER_HEATSEEKING_MISSILES\t0\t101\n"
              "HARRIER_PARACHUTE_BOMBS\t0\t102\n"
              "HARRIER_BOMBS\t1\t103\n"
              "HUMAN_MEDICAL_PACK\t0\t104\n"
              "HUMAN_AMMO_PACK\t0\t105\n"
              "HUMAN_FUEL_PACK\t0\t106\n"
              "GEOLOGICAL_SATELLITE\t0\t107\n"
              "WEATHER_SATELLITE\t0\t108\n"
              "LASER_SATELLITE\t1\t109\n"
              "GLIDDER_UPGRADE_ONE\t0\t110\n"
              "GLIDDER_UPGRADE_TWO\t0\t111\n");
}

TEST_F(CampaignRulesTest, LevelCostFileForTheAlienSide)
{
    test::DataFolder folder;
    folder.Put("work/.keep", "");
    folder.Put("cost.txt", "AlienScout MUNIT ALIEN 600\nHumanTank MUNIT HUMAN 600\n");
    Game.Side = 2;
    CampaignStock[Obj("SHIELD_ABILITY", 2)] = 255;
    CampaignStock[Obj("AMine", 2)] = 255;   // below 46: not written first
    CampaignAvail[Obj("AlienScout", 2)] = 1;
    CampaignAvail[Obj("HumanTank", 2)] = 1;   // the price list's name finds the human entry first
    GlidderIndex = 1;
    UpgradeOneIndex = 2;
    UpgradeTwoIndex = 3;
    // The upgrades are entries 2 and 3. Only entries 1 and 2 are flagged, so the file shows 1 for
    // the first upgrade and 0 for the second.
    MorphLocked[1] = MorphLocked[2] = 1;
    CampaignExtraValues[EXTRA_GLIDDER_UPGRADE_ONE] = 7;
    Campaign_WriteLevelCost("cost.txt", "\\work\\cost.txt", 1, 0);
    const std::string text = WorkFile(folder, "cost.txt");
    // The part before EXTRAS is compared exactly, so a line for AMine or HumanTank would fail
    // here.
    EXPECT_EQ(text.substr(0, text.find("EXTRAS")), "SHIELD_ABILITY\t255\nAlienScout\t0\n");
    EXPECT_NE(text.find("LASER_SATELLITE\t0\t0\nGLIDDER_UPGRADE_ONE\t1\t7\nGLIDDER_UPGRADE_TWO\t0\t0\n"), std::string::npos);
    // A last argument of 1 leaves the extras out. The file is written afresh and not added to, so
    // the two object lines appear once.
    Campaign_WriteLevelCost("cost.txt", "\\work\\cost.txt", 1, 1);
    EXPECT_EQ(WorkFile(folder, "cost.txt"), "SHIELD_ABILITY\t255\nAlienScout\t0\n");
}

}  // namespace
