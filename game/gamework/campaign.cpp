/*
 * Holds the campaign's object catalogue and the stock, price and area tables, and works out from
 * them what the next mission offers. An object is known by its index in CampaignObjectNames, where
 * the same name can stand once for each side, so lookups match name and side together. The Mark
 * functions only add to CampaignAvail, so they need Campaign_ClearAvail or Campaign_SetAvailBySide
 * before them for a fresh start. Campaign_MarkAreaStock wipes CampaignStock, so
 * Campaign_MarkAlienAbilities has to come after it for its 255 entries to last.
 */
#include "game/gamework/campaign.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/error/error.h"
#include "game/fileread/research.h"
#include "game/shared/alienresearch.h"
#include "game/shared/game.h"
#include "game/shared/config.h"

const std::array<const char*, kCampaignObjects> CampaignObjectNames = {
    "HumanFThrower", "HumanBazooka", "HumanGrenade", "HumanTrooper", "HumanSpy", "HumanBuilder",
    "HumanMortar", "HumanPurify", "HumanBunker", "HumanGunTower", "HumanSAM",
    "AlienLaserMan", "AlienSulphurMan", "AlienGunTower",
    "HumanBike", "HumanJeep", "HumanTank", "HumanFTank", "HumanCannonTank", "HumanHeli", "HumanHarrier",
    "HumanShip",
    "AlienTank", "AlienMineLayer", "AlienScout", "AlienGlidder", "AlienSentrySoft", "AlienSentryArd",
    "AlienSentryRArd",
    "Barracks", "Sandbag", "HPower", "HPower2", "Factory", "HComms", "Launcher", "HeliPad", "AirPurify",
    "AGen", "AlienTank2", "APower", "AMine", "ASulphur", "AComms", "AStore",
    "HumanBike", "HumanJeep", "HumanTank", "HumanFTank", "HumanCannonTank", "HumanBazooka", "HumanFThrower",
    "HumanGrenade", "HumanTrooper", "HumanSpy", "HumanBuilder", "HumanPurify", "HumanMortar",
    "SHIELD_ABILITY", "INVIS_ABILITY", "GLIDDER_UPGRADE_ONE", "GLIDDER_UPGRADE_TWO",
    "Chapel", "Cottage",
};

namespace {

// Side 2 takes indexes 11..13, 22..28 and 38..61, side 1 the rest. The ranges follow the order of
// CampaignObjectNames: HumanTank at 16 is side 1 and its second entry at 47 is side 2, so
// inserting or moving a name means changing these bounds too.
constexpr std::array<uint8_t, kCampaignObjects> SideTable()
{
    std::array<uint8_t, kCampaignObjects> s{};
    for (int32_t i = 0; i < kCampaignObjects; ++i)
        s[static_cast<size_t>(i)] = (i >= 11 && i <= 13) || (i >= 22 && i <= 28) || (i >= 38 && i <= 61) ? 2 : 1;
    return s;
}

}  // namespace

const std::array<uint8_t, kCampaignObjects> CampaignObjectSides = SideTable();

std::array<int32_t, kCampaignObjects> CampaignAvail{};
std::array<uint8_t, kCampaignLoopObjects> CampaignStock{};
CampaignPriceTable CampaignPrices{};
std::array<MapSize, kMapSizeEntries> MapSizes{};
std::array<std::array<int32_t, kAreaStockEntries>, kCampaignAreas> AreaStock{};
std::array<uint8_t, kCampaignAreas> AreaStockCount{};
std::array<uint8_t, kCampaignAreas> AreaOrder{};
uint8_t CurrentArea = 0;
int32_t AlienSiliconStock = 0;
std::array<uint8_t, kAlienResearchFlags> AlienResearchFlags{};
std::array<uint8_t, kAlienAbilityFlags> AlienAbilityFlags{};

int32_t Campaign_FindObject(const char* name, int32_t side)
{
    for (int32_t i = 0; i < kCampaignObjects; ++i)
        if (CampaignObjectSides[static_cast<size_t>(i)] == side &&
            std::strcmp(CampaignObjectNames[static_cast<size_t>(i)], name) == 0)
            return i;
    return -1;
}

void Campaign_ClearAvail()
{
    // Only the 60 loop entries are cleared; entries 60..63, GLIDDER_UPGRADE_ONE to Cottage, keep
    // what they held.
    std::fill_n(CampaignAvail.begin(), kCampaignLoopObjects, 0);
}

void Campaign_SetAvailBySide(int32_t side)
{
    for (int32_t i = 0; i < kCampaignLoopObjects; ++i)
        CampaignAvail[static_cast<size_t>(i)] = CampaignObjectSides[static_cast<size_t>(i)] == side ? 1 : 0;
}

namespace {

// Every loop object of the side whose name is the text becomes available; the indexes
// it marked are handed to also.
template <class Also>
void MarkCampaignNamed(std::string_view name, int32_t side, Also also)
{
    for (int32_t i = 0; i < kCampaignLoopObjects; ++i) {
        const size_t o = static_cast<size_t>(i);
        if (CampaignObjectSides[o] == side && name == CampaignObjectNames[o]) {
            CampaignAvail[o] = 1;
            also(o);
        }
    }
}

void MarkCampaignNamed(std::string_view name, int32_t side)
{
    MarkCampaignNamed(name, side, [](size_t) {});
}

// The manufacture item an area list or stock entry names; null for an index beyond
// the items read.
const ManufactureItem* CampaignItem(int32_t index)
{
    // The item count tells how many rows are filled; the second limit holds even if that count is
    // too large.
    return index >= 0 && index < ManufactureItemCount && index < kResearchRows
               ? &ManufactureItems[static_cast<size_t>(index)]
               : nullptr;
}

bool CampaignAreaIndex(int32_t area) { return area >= 0 && area < kCampaignAreas; }

}  // namespace

int32_t Campaign_ManufacturePrice(int32_t item)
{
    const ManufactureItem* made = CampaignItem(item);
    if (!made)
        return 0;
    // The price goes by the item's Type. Side 1 matters because HumanTank and others have a second
    // entry for side 2, with a price slot of its own.
    const int32_t o = Campaign_FindObject(made->Type, 1);
    if (o >= 0)
        return CampaignPrices.price[static_cast<size_t>(o)];
    for (size_t e = 0; e < CampaignExtraNames.size(); ++e)
        if (std::strcmp(made->Type, CampaignExtraNames[e]) == 0)
            return CampaignExtraPrices[e];
    return 0;
}

void Campaign_MarkResearched(int32_t area)
{
    if (!CampaignAreaIndex(area))
        return;
    const size_t a = static_cast<size_t>(area);
    const int32_t count = std::clamp(AreaManufactureCount[a], 0, kResearchRows);
    for (int32_t k = 0; k < count; ++k)
        if (const ManufactureItem* item = CampaignItem(AreaManufactureList[a][static_cast<size_t>(k)]))
            MarkCampaignNamed(item->Type, static_cast<int32_t>(Game.Side));
}

void Campaign_MarkAreaStock(int32_t area)
{
    // Wiped before the index test, so an invalid area leaves no stock at all instead of the
    // previous area's.
    CampaignStock.fill(0);
    if (!CampaignAreaIndex(area))
        return;
    const size_t a = static_cast<size_t>(area);
    const int32_t count = std::min<int32_t>(AreaStockCount[a], kAreaStockEntries);
    for (int32_t k = 0; k < count; ++k) {
        // The packed entry gives both halves: 0x00030005 is item 5, quantity 3. Two entries whose
        // items share a Type write the same CampaignStock slot, and the later one stays.
        const int32_t entry = AreaStock[a][static_cast<size_t>(k)];
        if (const ManufactureItem* item = CampaignItem(AreaStock_Item(entry)))
            MarkCampaignNamed(item->Type, static_cast<int32_t>(Game.Side),
                              [&](size_t o) { CampaignStock[o] = static_cast<uint8_t>(AreaStock_Quantity(entry) & 0xFF); });
    }
}

void Campaign_MarkBoughtAlienObjects()
{
    const int32_t count = std::clamp(MorphsResearchedCount, 0, kAlienResearchedEntries);
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t morph = MorphsResearched[static_cast<size_t>(k)];
        // Morph numbers outside the table are passed over. The side is 2 whatever Game.Side holds,
        // unlike in the two area functions above.
        if (morph < kMorphEntries)
            MarkCampaignNamed(MorphResearch[morph].Result, 2);
    }
}

void Campaign_MarkAlienAbilities()
{
    for (const uint16_t slot : TerraformChoice) {
        // The low byte is the terraform index. Index 0 is a valid choice, so the separate filled
        // flag has to tell an empty slot from it.
        const uint8_t entry = static_cast<uint8_t>(slot & 0xFF);
        // An empty slot holds no terraform.
        if (!(slot & kTerraformChoiceFilled) || entry >= kTerraformEntries)
            continue;
        MarkCampaignNamed(TerraformResearch[entry].Result, 2, [](size_t o) { CampaignStock[o] = 255; });
    }
}

int32_t Debug_Check()
{
    int32_t on = 0;
    // The first of the two keys decides: the callback returns false there to stop the reading.
    // With neither key in the file the answer stays 0.
    if (!Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine& line) {
            if (line.key == "DEBUG_ON" || line.key == "DEBUG_OFF") {
                on = line.key == "DEBUG_ON";
                return false;
            }
            return true;
        }))
        Error_Handler("FAILED TO OPEN (desktop.txt from Debug_Check function) FILE", 1, ERROR_PLACE("gamework"));
    return on;
}
