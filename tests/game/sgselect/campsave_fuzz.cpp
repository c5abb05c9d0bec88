// Any bytes as a campaign save: a refused file changes no table, and a file that is
// taken reads back the same after it is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/fileread/research.h"
#include "game/gamework/areas.h"
#include "game/sgselect/campsave.h"
#include "tests/support/fuzzsupport.h"

namespace {

std::vector<uint8_t> CampSaveFuzzTemplate()
{
    ResearchItemCount = 2;
    ManufactureItemCount = 1;
    RequirementNameCount = 1;
    AreaResearchCount[3] = 2;
    AreaManufactureCount[4] = 1;
    AreaStockCount[5] = 1;
    CampaignSatelliteCount = 1;
    CampaignSatellites[0].Fuel = 12.5F;
    SulphurGrid.PlumeCount = 1;
    std::vector<uint8_t> file = CampaignSave_Encode();
    ResearchItemCount = ManufactureItemCount = 0;
    RequirementNameCount = 0;
    AreaResearchCount = {};
    AreaManufactureCount = {};
    AreaStockCount = {};
    CampaignSatelliteCount = 0;
    SulphurGrid = {};
    return file;
}

fuzz::Seeds CampSaveFuzzSeeds()
{
    return {CampSaveFuzzTemplate(), CampaignSave_Encode()};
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
