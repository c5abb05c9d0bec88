// The campaign calls the game flow makes around a campaign mission, as this build fills
// them in: marking, the two cost files of the work folder, the counterparts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/alienres/alienres.h"
#include "game/fileread/research.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
#include "tests/support/discfault.h"
#include "tools/datawriters/campaign_writer.h"

namespace {

class CampaignFlowCalls : public ::testing::Test {
protected:
    void SetUp() override { ResetCampaignCalls(); }
    void TearDown() override { ResetCampaignCalls(); }
    static void ResetCampaignCalls()
    {
        Game = GameRecord{};
        CampaignAvail.fill(0);
        CampaignStock.fill(0);
        ManufactureItems = {};
        ManufactureItemCount = 0;
        AreaManufactureCount.fill(0);
        AreaStockCount.fill(0);
        MorphsResearchedCount = 0;
        TerraformChoice.fill(0);
        CounterpartCount = 0;
    }
};

size_t FlowObject(const char* name, int32_t side) { return static_cast<size_t>(Campaign_FindObject(name, side)); }

TEST_F(CampaignFlowCalls, HumanMissionMarksWritesBothCostFilesAndTakesCounterparts)
{
    test::DataFolder folder;
    folder.Put("work/.keep", "");
    folder.Put("cost.txt", "HumanTank MUNIT HUMAN 600\n");
    folder.Put("QJ_DATA/config/aa_costs.txt", "declare AlienTank costs 5\nSECTION BIO_FORMING\n");
    folder.Put("alienai.txt", datawriters::CounterpartText({{"HumanTank", "AlienTank"}}));
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    Game.Side = 1;
    std::strcpy(ManufactureItems[0].Type, "HumanTank");
    ManufactureItemCount = 1;
    AreaManufactureList[2][0] = 0;
    AreaManufactureCount[2] = 1;
    const GameFlowCalls calls = GameFlow_Defaults();
    calls.markCampaignObjects(1, 2);
    EXPECT_EQ(CampaignAvail[FlowObject("HumanTank", 1)], 1);
    calls.writeCampaignCosts(3, 17);
    const std::vector<uint8_t> cost = folder.Get("work/cost.txt");
    EXPECT_EQ(std::string(cost.begin(), cost.end()).rfind("HumanTank\t0\nEXTRAS\n", 0), 0u);
    EXPECT_FALSE(folder.Get("work/aa_costs.txt").empty());
    calls.applyCounterparts(1);
    EXPECT_EQ(CampaignAvail[FlowObject("AlienTank", 2)], 1);
    EXPECT_EQ(CampaignAvail[FlowObject("AlienLaserMan", 2)], 1);
}

// A full disc, or a work folder that cannot be written, at either cost file ends the
// program saying so, naming the file within the game folder; the file before it is
// written, it is its old one whole, and no mission runs.
TEST_F(CampaignFlowCalls, ACostFileNotWrittenWholeEndsTheProgramSayingWhy)
{
    test::DataFolder folder;
    folder.Put("cost.txt", "HumanTank MUNIT HUMAN 600\n");
    folder.Put("QJ_DATA/config/aa_costs.txt", "declare AlienTank costs 5\nSECTION BIO_FORMING\n");
    // The folders as the program sets them.
    const std::string game = std::filesystem::canonical(folder.Root()).string();
    std::snprintf(Game.GamePath, sizeof Game.GamePath, "%s", game.c_str());
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s\\workarea", game.c_str());
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    Game.Side = 1;
    CampaignAvail[FlowObject("HumanTank", 1)] = 1;
    const auto write = [] { GameFlow_Defaults().writeCampaignCosts(3, 17); };
    const auto putOld = [&] {
        folder.Put("workarea/cost.txt", "old cost\n");
        folder.Put("workarea/aa_costs.txt", "old aa_costs\n");
    };
    const auto text = [&](const char* name) {
        const std::vector<uint8_t> bytes = folder.Get(std::string("workarea/") + name);
        return std::string(bytes.begin(), bytes.end());
    };
    putOld();
    // Each file is made, written in one step, taken to the disc and renamed.
    ASSERT_EQ(discfault::Run(0, write), 8);
    const std::string cost = text("cost.txt"), abilities = text("aa_costs.txt");
    ASSERT_EQ(cost.rfind("HumanTank\t0\nEXTRAS\n", 0), 0u);
    ASSERT_EQ(abilities, "declare AlienTank costs 5\nSECTION BIO_FORMING\n");

    putOld();
    EXPECT_EXIT(discfault::Run(2, write), ::testing::ExitedWithCode(1),
                "FAILED TO WRITE \\( workarea\\\\cost\\.txt \\) FILE: the disc is full");
    EXPECT_EQ(text("cost.txt"), "old cost\n");
    EXPECT_EQ(text("aa_costs.txt"), "old aa_costs\n");
    EXPECT_EXIT(discfault::Run(6, write), ::testing::ExitedWithCode(1),
                "FAILED TO WRITE \\( workarea\\\\aa_costs\\.txt \\) FILE: the disc is full");
    EXPECT_EQ(text("cost.txt"), cost);
    EXPECT_EQ(text("aa_costs.txt"), "old aa_costs\n");
    EXPECT_EXIT(discfault::Run(1, write, EACCES), ::testing::ExitedWithCode(1),
                "FAILED TO WRITE \\( workarea\\\\cost\\.txt \\) FILE: the work folder cannot be written");
}

}  // namespace
