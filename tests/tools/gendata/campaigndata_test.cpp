// The generated set's campaign files read back through the game's own readers from the
// data library, as a campaign start reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/yrl/yrl.h"
#include "game/alienres/alienres.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tools/gendata/dataset.h"

namespace {

TEST(GeneratedCampaignData, EveryCampaignFileReadsBack)
{
    test::DataFolder folder;
    ASSERT_TRUE(test::OpenGeneratedSet(folder.Root()));
    Game = GameRecord{};
    for (int32_t language = 0; language < 5; ++language) {
        Table_Read(AreaTable_FileName(language), CampaignAreas);
        EXPECT_EQ(AreaCount, 30) << language;
        EXPECT_NE(CampaignAreas[29].Name[0], 0) << language;
        ASSERT_EQ(Research_Read(Research_FileName(language)), 0) << language;
        EXPECT_GT(ManufactureItemCount, 0) << language;
        EXPECT_GT(ResearchItemCount, 0) << language;
    }
    // Areas lie on the globe, away from its poles. The inhabited ones start as funded
    // human areas, among them the two the campaign opens (0, and 19 in English), each in
    // a row of sulphur cells of its own, none of the two polar rows, and on the side of
    // the globe that faces the player at the start: ten, one attack a week for each.
    Table_HumanStartValues();
    std::set<int32_t> rows;
    for (size_t a = 0; a < kAreaRows; ++a) {
        EXPECT_GT(AreaGlobeX[a], 0) << a;
        EXPECT_GE(AreaGlobeY[a], 26) << a;
        EXPECT_LE(AreaGlobeY[a], 274) << a;
        if (CampaignAreas[a].Population <= 0.0f)
            continue;
        EXPECT_GT(CampaignAreas[a].Funds, 50) << a;
        EXPECT_TRUE(rows.insert(AreaGlobeY[a] / 25).second) << a << " shares its sulphur row";
        EXPECT_LT(std::abs(AreaGlobeX[a] - 380), 110) << a;
    }
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_GT(CampaignAreas[0].Population, 0.0f);
    EXPECT_GT(CampaignAreas[19].Population, 0.0f);
    // Everything the research file makes is a campaign object or an extra.
    for (int32_t i = 0; i < ManufactureItemCount; ++i) {
        const std::string type = ManufactureItems[static_cast<size_t>(i)].Type;
        bool known = Campaign_FindObject(type.c_str(), 1) >= 0;
        for (const char* extra : CampaignExtraNames)
            known = known || type == extra;
        EXPECT_TRUE(known) << type;
    }
    EXPECT_EQ(CampaignExtraValues[EXTRA_HARRIER_BOMBS], 4);
    Campaign_ReadMapSizes();
    EXPECT_EQ(MapSizes[30].width, 64);
    // The price list prices every building a campaign mission may offer, the light ones
    // (which come only with a manufacture item of their type) among them.
    costing_read();
    for (const char* light : {"Sandbag", "HPower", "Factory", "Launcher", "HeliPad"}) {
        const int32_t o = Campaign_FindObject(light, 1);
        ASSERT_GE(o, 0) << light;
        EXPECT_GT(CampaignPrices.price[static_cast<size_t>(o)], 0) << light;
        EXPECT_EQ(CampaignPrices.kind[static_cast<size_t>(o)], 2) << light;
    }
    // Research makes the launcher, the factory and the helipad, and the satellites a
    // launcher fires: the weather one is known from the start.
    std::set<std::string> researched, made;
    for (int32_t i = 0; i < ResearchItemCount; ++i)
        researched.insert(ResearchItems[static_cast<size_t>(i)].ProductType);
    for (int32_t i = 0; i < ManufactureItemCount; ++i)
        made.insert(ManufactureItems[static_cast<size_t>(i)].Type);
    for (const char* product : {"Launcher", "Factory", "HeliPad", "GEOLOGICAL_SATELLITE", "LASER_SATELLITE"})
        EXPECT_EQ(researched.count(product), 1u) << product;
    EXPECT_EQ(made.count("WEATHER_SATELLITE"), 1u);
    Alien_InfoRead();
    EXPECT_NE(GlidderIndex, kNoMorphEntry);
    EXPECT_NE(UpgradeTwoIndex, kNoMorphEntry);
    EXPECT_GT(TerraformCount, 5);
    Campaign_ReadHumanAI();
    EXPECT_GT(CounterpartCount, 0);
    Campaign_ReadAlienAI();
    EXPECT_GT(CounterpartCount, 0);
    // A campaign mission's cost files are written into the work folder.
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
    Game.Side = 2;
    Campaign_WriteAlienCosts(1);
    Campaign_WriteLevelCost("cost.txt", "\\workarea\\cost.txt", 1, 0);
    const std::vector<uint8_t> costs = folder.Get("workarea/aa_costs.txt");
    EXPECT_NE(std::string(costs.begin(), costs.end()).find("declare AlienTank not-avail"), std::string::npos);
    const std::vector<uint8_t> level = folder.Get("workarea/cost.txt");
    EXPECT_NE(std::string(level.begin(), level.end()).find("EXTRAS\n"), std::string::npos);
}

}  // namespace
