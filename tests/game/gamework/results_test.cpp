// A campaign mission's results.txt carried into the campaign: meters, losses, the
// campaign's end, the area's stock, satellites, money and the sulphur sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/gamework/campaignend.h"
#include "game/gamework/results.h"
#include "tests/game/gamework/rulesfixture.h"
#include "tests/support/datafolder.h"

namespace {

int32_t resultsEnds = 0;

// A results file in the object module's layout.
struct ResultsFile {
    // Setting one of these strings replaces the whole block, defaults included, so a test that
    // changes humans has to write its own RESOURCES_REMAINING line.
    std::string general = "\tLEVEL 4\n\tSILICON_LEFT 500\n\tBATTLE_LENGTH 00:10:00\n";
    std::string humans = "\tRESOURCES_REMAINING 4000\n\tOBJECTS_REMAINING\n\t{\n\t}\n";
    std::string aliens = "\tSILICON_MINED 0\n";
    std::string freeItems;
    bool humanPlays = true;

    // Puts the fixed frame around the parts. The human player gets empty blocks for lost objects
    // and for buildings; the alien player gets none, so a test about alien buildings writes those
    // blocks into aliens itself.
    std::string Text() const
    {
        std::string t = "# Tavrosk Results File\n\nGENERAL\n{\n" + general + "}\n\n";
        t += "PLAYER 0 HUMANS\n{\n" + std::string(humanPlays ? "\tCURRENT_PLAYER\n" : "\tCOMPUTER_PLAYER\n") + humans +
             "\tOBJECTS_LOST\n\t{\n\t}\n\tBUILDINGS_REMAINING\n\t{\n\t}\n\tBUILDINGS_LOST\n\t{\n\t}\n}\n\n";
        t += "PLAYER 1 ALIENS\n{\n" + std::string(humanPlays ? "\tCOMPUTER_PLAYER\n" : "\tCURRENT_PLAYER\n") + aliens +
             "}\n\n";
        return t + "FREE_ITEMS_REMAINING\n{\n" + freeItems + "}\n\n";
    }
};

class CampaignResults : public CampRulesFixture {
protected:
    void SetUp() override
    {
        CampRulesFixture::SetUp();
        RulesLivelyAreas();
        // Has to name the folder that Put writes to.
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
        Game.GameMode = 1;
        // Saved before it is replaced, so that TearDown can put the former call back.
        saved_ = CampaignEndCall;
        resultsEnds = 0;
        // A lambda without captures converts to a plain function pointer, which is why the counter
        // lives outside the fixture.
        CampaignEndCall = [] { ++resultsEnds; };
    }
    void TearDown() override
    {
        CampaignEndCall = saved_;
        CampRulesFixture::TearDown();
    }
    void Put(const ResultsFile& f) { folder_.Put("work/results.txt", f.Text()); }

    test::DataFolder folder_;
    void (*saved_)() = nullptr;
};

TEST_F(CampaignResults, HumanMissionsMoveTheMeterAndEndTheCampaign)
{
    struct Case {
        const char* name;
        uint8_t result;
        int32_t meter, losses, mined, resources;
        int32_t wantMeter, wantLosses, wantEnd;   // wantEnd: MissionResult of the end, 0 none
    };
    // A win takes 10 off the meter; a loss or a quit adds 10 and counts one loss. What the aliens
    // mined is added at 16 to 1: 50 / 16 = 3, so 50 + 3 - 10 = 43. The campaign ends lost at the
    // sixth loss and won when the meter reaches 0.
    const Case cases[] = {
        {"won on medium", 1, 100, 0, 0, 4000, 90, 0, 0},
        {"lost", 2, 100, 0, 0, 4000, 110, 1, 0},
        {"quit to the menu counts as lost", 3, 100, 2, 0, 4000, 110, 3, 0},
        {"the sixth loss ends it lost", 2, 100, 5, 0, 4000, 110, 6, 2},
        {"the last threat beaten wins", 1, 10, 0, 0, 4000, 0, 0, 1},
        {"silicon the aliens mined feeds the threat", 1, 50, 0, 50, 4000, 43, 0, 0},
        {"losing it all loses the area, not the campaign", 1, 100, 0, 0, 0, 90, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from reset rules, so the areas and the work path are set again after
        // it.
        RulesReset();
        RulesLivelyAreas();
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
        resultsEnds = 0;
        Game.Side = 1;
        Game.MissionResult = c.result;
        CampaignMeter = c.meter;
        MissionLossCount = static_cast<uint8_t>(c.losses);
        ResultsFile f;
        f.humans = "\tRESOURCES_REMAINING " + std::to_string(c.resources) + "\n";
        f.aliens = "\tSILICON_MINED " + std::to_string(c.mined) + "\n";
        Put(f);
        Results_ReadHuman(6);
        EXPECT_EQ(CampaignMeter, c.wantMeter) << c.name;
        EXPECT_EQ(MissionLossCount, c.wantLosses) << c.name;
        EXPECT_EQ(resultsEnds, c.wantEnd ? 1 : 0) << c.name;
        EXPECT_EQ(EndState, c.wantEnd ? 2 : 0) << c.name;
        // An end replaces the mission's result with the campaign's. Without one the mission's own
        // result stays, the 3 of a quit included.
        EXPECT_EQ(Game.MissionResult, c.wantEnd ? c.wantEnd : c.result) << c.name;
        EXPECT_EQ(AreaLost[5], c.resources == 0 ? 1 : 0) << c.name;
        if (c.mined != 0) {
            // The alien meter becomes what the human meter leaves of 96, taken before the win's 10
            // come off: 96 - (50 + 3) = 43. That the new human meter is 43 too is chance.
            EXPECT_EQ(AlienMeter, 96 - (c.meter + c.mined / 16)) << c.name;
        }
    }
}

TEST_F(CampaignResults, AHumanAreaLostWithEveryOtherEndsTheCampaign)
{
    AreaLost.fill(1);
    // Area index 5 is the last one held. The mission is won, but no resources remain, so the area
    // is lost all the same and the result turns from 1 to 2.
    AreaLost[5] = 0;
    Game.Side = 1;
    Game.MissionResult = 1;
    CampaignMeter = 100;
    ResultsFile f;
    f.humans = "\tRESOURCES_REMAINING 0\n";
    Put(f);
    Results_ReadHuman(6);
    EXPECT_EQ(AreaLost[5], 1);
    EXPECT_EQ(Game.MissionResult, 2);
    EXPECT_EQ(resultsEnds, 1);
}

TEST_F(CampaignResults, WhatComesBackFromAHumanMission)
{
    // Items 0 and 2 share a type, so a tank that comes back has to be counted for both.
    const char* types[] = {"HumanTank", "HumanJeep", "HumanTank"};
    for (const char* t : types) {
        std::strcpy(ManufactureItems[static_cast<size_t>(ManufactureItemCount)].Type, t);
        ++ManufactureItemCount;
    }
    // What the area held before the mission went into it.
    AreaStock[5][0] = AreaStock_Entry(1, 9);
    AreaStockCount[5] = 1;
    CampaignSatelliteCount = 5;
    CampaignClock.Hours = 8;
    CampaignClock.Minutes = 40;
    Game.Side = 1;
    Game.MissionResult = 1;
    CampaignMeter = 100;
    ResultsFile f;
    f.general = "\tSILICON_LEFT 777\n\tBATTLE_LENGTH 01:30:15\n";
    // Two lines of two satellites each; with the five already there they would make nine.
    f.humans = "\tRESOURCES_REMAINING 4000\n"
               "\tSATELLITES\n\t{\n\t\tLAUNCHED 2 LASER\n\t\tLAUNCHED 2 LASER\n\t}\n"
               "\tOBJECTS_REMAINING\n\t{\n\t\tHumanTank 3\n\t\tHumanBike 4\n\t}\n";
    // Item 1 is a jeep, but these six are the aliens' and must not reach the area's stock.
    f.aliens = "\tSILICON_MINED 0\n\tOBJECTS_REMAINING\n\t{\n\t\tHumanJeep 6\n\t}\n";
    f.freeItems = "\tHumanTank 2\n";
    Put(f);
    Results_ReadHuman(6);

    const AreaRecord& a = CampaignAreas[5];
    EXPECT_EQ(a.SiliconLeft, 777);
    EXPECT_EQ(a.Funds, 4000);
    EXPECT_FLOAT_EQ(a.Population, 4000000.0f);
    EXPECT_EQ(CampaignClock.Hours, 9);
    // The battle length is added field by field without a carry: 8:40 and 01:30:15 give 9 hours,
    // 70 minutes and 15 seconds, not 10:10.
    EXPECT_EQ(CampaignClock.Minutes, 70);
    EXPECT_EQ(CampaignClock.Elapsed, 15);
    EXPECT_EQ(CampaignSatelliteCount, kMaxCampaignSatellites) << "four launched, three fit";
    // Both tank items take the three that came back, then the two left free.
    ASSERT_EQ(AreaStockCount[5], 2) << "the stock was emptied first; bikes are not made here";
    EXPECT_EQ(AreaStock_Item(AreaStock[5][0]), 0);
    EXPECT_EQ(AreaStock_Quantity(AreaStock[5][0]), 5);
    EXPECT_EQ(AreaStock_Item(AreaStock[5][1]), 2);
    EXPECT_EQ(AreaStock_Quantity(AreaStock[5][1]), 5);
    EXPECT_EQ(resultsEnds, 0);
}

TEST_F(CampaignResults, TheAliensSulphurPlantStartsAndEndsASource)
{
    Game.Side = 1;
    Game.MissionResult = 1;
    CampaignMeter = 100;
    const SulphurCellAt cell = Campaign_AreaCell(5);
    ResultsFile f;
    // Two plants remain standing, yet they make a single plume for the area.
    f.aliens = "\tSILICON_MINED 0\n\tBUILDINGS_REMAINING\n\t{\n\t\tASulphur at 0010 0020\n\t\tASulphur at 0030 0020\n\t}\n";
    Put(f);
    Results_ReadHuman(6);
    EXPECT_EQ(SulphurGrid.PlumeCount, 1);
    EXPECT_EQ(SulphurGrid.Cells[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)].Level, 20);
    // A level of 20 out of 255 is a pollution of about 7.8 percent.
    EXPECT_FLOAT_EQ(CampaignAreas[5].Pollution, 20.0f / 255.0f * 100.0f);

    // There is no reset between the two reads: the source that the first one started is the one
    // that ends here.
    f.aliens = "\tSILICON_MINED 0\n\tBUILDINGS_LOST\n\t{\n\t\tASulphur 1\n\t}\n";
    Put(f);
    Results_ReadHuman(6);
    EXPECT_EQ(SulphurGrid.PlumeCount, 0);
    // The plume is not simply removed: it turns up as a trail, and its cell is no longer a source.
    EXPECT_EQ(SulphurGrid.TrailCount, 1);
    EXPECT_EQ(SulphurGrid.Cells[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)].Source, 0);
}

TEST_F(CampaignResults, AlienMissionsMoveBothMetersAndEndTheCampaign)
{
    struct Case {
        const char* name;
        uint8_t result;
        int32_t allocation, resources, mined;
        int32_t meter, alienMeter, losses;
        bool othersTaken;
        int32_t wantMeter, wantAlien, wantLosses, wantEnd;
    };
    // Results 2 and 3 both count a loss. In the row with a threat of 96 the mission itself is won,
    // but the meter still ends the campaign with 2. In the last row the win takes the only area
    // left and ends it with 1.
    const Case cases[] = {
        {"money spent as allotted keeps the meter", 2, 65, 15000, 0, 40, 50, 0, false, 40, 50, 1, 0},
        {"nothing allotted, nothing changes", 3, 0, 15000, 0, 40, 50, 0, false, 40, 50, 1, 0},
        {"the meter change stops at 96", 1, 130, 0, 20, 40, 90, 0, false, 72, 86, 0, 0},
        {"mining past the meter empties both", 1, 0, 0, 40, 40, 10, 0, false, 0, 0, 0, 0},
        {"a threat of 96 loses", 1, 0, 0, 0, 96, 10, 0, false, 96, 96, 0, 2},
        {"the sixth loss loses", 2, 0, 0, 0, 40, 10, 5, false, 40, 100, 6, 2},
        {"the last area taken wins", 1, 0, 0, 0, 40, 50, 0, true, 40, 50, 0, 1},
    };
    for (const Case& c : cases) {
        RulesReset();
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
        resultsEnds = 0;
        Game.Side = 2;
        Game.MissionResult = c.result;
        AlienSiliconStock = c.allocation;
        CampaignMeter = c.meter;
        AlienMeter = c.alienMeter;
        MissionLossCount = static_cast<uint8_t>(c.losses);
        if (c.othersTaken) {
            // The other areas are taken beforehand, so the win at area index 5 supplies the last
            // one.
            AreaLost.fill(1);
            AreaLost[5] = 0;
        }
        ResultsFile f;
        f.humanPlays = false;
        f.aliens = "\tRESOURCES_REMAINING " + std::to_string(c.resources) + "\n\tSILICON_MINED " +
                   std::to_string(c.mined) + "\n";
        Put(f);
        Results_ReadAlien(6);
        EXPECT_EQ(CampaignMeter, c.wantMeter) << c.name;
        EXPECT_EQ(AlienMeter, c.wantAlien) << c.name;
        EXPECT_EQ(MissionLossCount, c.wantLosses) << c.name;
        // The read uses up the allotment in each case, won or lost, whatever was left of the
        // money.
        EXPECT_EQ(AlienSiliconStock, 0) << c.name;
        // Here AreaLost marks an area the aliens have taken, so it is set by a win and not by a
        // loss.
        EXPECT_EQ(AreaLost[5], c.result == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(resultsEnds, c.wantEnd ? 1 : 0) << c.name;
        // Unlike after a human mission, the result is back at 0 when the campaign goes on.
        EXPECT_EQ(Game.MissionResult, c.wantEnd) << c.name;
        EXPECT_EQ(EndState, c.wantEnd ? 2 : 0) << c.name;
    }
}

TEST_F(CampaignResults, AMissingResultsFileIsFatal)
{
    // Put has not been called, so the folder holds no results file. The exit happens in a child
    // process, and the dots in the pattern match the path separators.
    EXPECT_EXIT(Results_ReadHuman(1), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( work.results.txt \\) FILE");
}

}  // namespace
