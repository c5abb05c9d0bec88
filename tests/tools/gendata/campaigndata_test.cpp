// The generated set's campaign files read back through the game's own readers from the
// data library, as a campaign start reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/file/image.h"
#include "engine/memory/memory.h"
#include "engine/text/text.h"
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

// The text stands in the picture in the built-in font: every pixel of its letters in
// one colour, none of the letters' other pixels in that colour.
bool PictureSays(const std::vector<uint16_t>& picture, int32_t width, const std::string& text)
{
    const int32_t height = static_cast<int32_t>(picture.size()) / width;
    const int32_t w = kBuiltInFontWidth * static_cast<int32_t>(text.size());
    int32_t firstRow = -1, firstColumn = 0;
    for (int32_t row = 0; row < kBuiltInFontHeight && firstRow < 0; ++row)
        for (int32_t col = 0; col < kBuiltInFontWidth && firstRow < 0; ++col)
            if ((Text_BuiltInRow(static_cast<unsigned char>(text[0]), row) >> col) & 1)
                firstRow = row, firstColumn = col;
    if (firstRow < 0)
        return false;
    for (int32_t y = 0; y + kBuiltInFontHeight <= height; ++y)
        for (int32_t x = 0; x + w <= width; ++x) {
            const uint16_t ink = picture[static_cast<size_t>((y + firstRow) * width + x + firstColumn)];
            bool all = true;
            for (size_t i = 0; i < text.size() && all; ++i)
                for (int32_t row = 0; row < kBuiltInFontHeight && all; ++row) {
                    const uint8_t bits = Text_BuiltInRow(static_cast<unsigned char>(text[i]) & 0x7F, row);
                    for (int32_t col = 0; col < kBuiltInFontWidth && all; ++col) {
                        const int32_t px = x + kBuiltInFontWidth * static_cast<int32_t>(i) + col;
                        all = (picture[static_cast<size_t>((y + row) * width + px)] == ink) == (((bits >> col) & 1) != 0);
                    }
                }
            if (all)
                return true;
        }
    return false;
}

// The research screens say which way out keeps their work: on the alien one the small +
// keeps the tubes and the big X throws tube B away, so that no mission can start (the
// advisor says it too); on the human one what a mission places or loses does not come
// back to the stock, so the next mission there pays for another launcher.
TEST(GeneratedCampaignData, TheResearchScreensSayWhatKeepsTheirWork)
{
    test::DataFolder folder;
    ASSERT_TRUE(test::OpenGeneratedSet(folder.Root()));
    ASSERT_NE(Mem_Init(1 << 22), nullptr);
    struct Case {
        const char* picture;
        const char* text;
        bool said;
    };
    const Case cases[] = {
        {"resource\\resource.pcx", "LEAVE BY THE SMALL + BESIDE THE BIG X: IT KEEPS THE TUBES AND STARTS", true},
        {"resource\\resource.pcx", "THE RESEARCH. THE X (OR ESC) THROWS THEM AWAY: NO SILICON, NO MISSION.", true},
        {"sats\\bitmaps\\advisor.pcx", "LEAVE BY THE SMALL +: THE BIG X THROWS IT AWAY.", true},
        {"sats\\bitmaps\\rnd.pcx", "ONE PLACES OR LOSES", true},
        {"sats\\bitmaps\\rnd.pcx", "PAYS FOR ANOTHER.", true},
        {"sats\\bitmaps\\rnd.pcx", "THERE HAS IT FREE.", false},
    };
    for (const Case& c : cases) {
        const MemHandle block = Mem_Alloc(640 * 480 * 2);
        ASSERT_GE(block, 0);
        ASSERT_EQ(PCX_Load(c.picture, 4, 640, 480, 0, 8000, block), 0) << c.picture;
        std::vector<uint16_t> picture(640 * 480);
        const uint8_t* bytes = Mem_GetAddress(block);
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        Mem_Free(block);
        EXPECT_EQ(PictureSays(picture, 640, c.text), c.said) << c.picture << ": " << c.text;
    }
    Mem_Close();
}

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
