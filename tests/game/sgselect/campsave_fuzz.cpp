// Any bytes as a campaign save: a refused file changes no table, and a file that is
// taken reads back the same after it is written again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/fileread/research.h"
#include "game/gamework/areas.h"
#include "game/shared/game.h"
#include "game/sgselect/campsave.h"
#include "tests/support/fuzzsupport.h"

namespace {

// A campaign's tables with a little in each list; the game a campaign, as a load takes
// no save of another game mode (the run stays one).
void CampSaveFuzzFill()
{
    Game.GameMode = 1;
    Game.Difficulty = 2;
    Game.Side = 1;
    ResearchItemCount = 2;
    ManufactureItemCount = 1;
    RequirementNameCount = 1;
    AreaResearchCount[3] = 2;
    AreaManufactureCount[4] = 1;
    AreaStockCount[5] = 1;
    CampaignSatelliteCount = 1;
    CampaignSatellites[0].Fuel = 12.5F;
    SulphurGrid.PlumeCount = 1;
}

// The lists emptied again.
void CampSaveFuzzClear()
{
    ResearchItemCount = ManufactureItemCount = 0;
    RequirementNameCount = 0;
    AreaResearchCount = {};
    AreaManufactureCount = {};
    AreaStockCount = {};
    CampaignSatelliteCount = 0;
    SulphurGrid = {};
}

std::vector<uint8_t> CampSaveFuzzTemplate()
{
    CampSaveFuzzFill();
    std::vector<uint8_t> file = CampaignSave_Encode();
    CampSaveFuzzClear();
    return file;
}

// The tables as a file written before the attack order was kept, which held 0 where the
// order and its cursor are kept now: in the bytes where two files that differ in them
// only differ. Its load derives the order from the areas.
std::vector<uint8_t> CampSaveFuzzOlder()
{
    const std::array<uint8_t, kCampaignAreas> order = AttackOrder;
    const uint8_t cursor = AttackCursor;
    AttackOrder.fill(kAttackOrderRemoved);
    AttackCursor = 0;
    const std::vector<uint8_t> removed = CampaignSave_Encode();
    for (size_t i = 0; i < AttackOrder.size(); ++i)
        AttackOrder[i] = static_cast<uint8_t>(i);
    AttackCursor = 1;
    const std::vector<uint8_t> listed = CampaignSave_Encode();
    AttackOrder = order;
    AttackCursor = cursor;
    std::vector<uint8_t> file = CampaignSave_Encode();
    for (size_t i = 0; i < file.size() && i < removed.size() && i < listed.size(); ++i)
        if (removed[i] != listed[i])
            file[i] = 0;
    return file;
}

fuzz::Seeds CampSaveFuzzSeeds()
{
    fuzz::Seeds seeds;
    CampSaveFuzzFill();
    seeds.push_back(CampaignSave_Encode());
    seeds.push_back(CampSaveFuzzOlder());
    CampSaveFuzzClear();
    seeds.push_back(CampaignSave_Encode());
    seeds.push_back(CampSaveFuzzOlder());
    // An older file of a campaign under way: an area lost, another under attack.
    AreaLost[3] = 1;
    AreaStatus[5].State = AREA_UNDER_ATTACK;
    AreaStatus[5].AttackStamp = 4;
    AttackCounter = 6;
    seeds.push_back(CampSaveFuzzOlder());
    AreaLost = {};
    AreaStatus = {};
    AttackCounter = 0;
    return seeds;
}

void CampSaveFuzzRun(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> before = CampaignSave_Encode();
    if (!CampaignSave_Decode(std::span(data, size)).empty()) {
        if (CampaignSave_Encode() != before)
            std::abort();
        return;
    }
    const std::vector<uint8_t> again = CampaignSave_Encode();
    if (!CampaignSave_Decode(again).empty() || CampaignSave_Encode() != again)
        std::abort();
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(CampSaveFuzzSeeds, CampSaveFuzzTemplate, CampSaveFuzzRun)
