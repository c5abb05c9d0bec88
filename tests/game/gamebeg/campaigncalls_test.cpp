// The campaign calls the game flow makes around a campaign mission, as this build fills
// them in: marking, the two cost files of the work folder, the counterparts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/alienres/alienres.h"
#include "game/fileread/research.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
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

}  // namespace
