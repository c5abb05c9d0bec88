#include "game/gamework/campaign.h"

#include <cstring>

#include "engine/error/error.h"
#include "game/shell/config.h"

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
std::array<uint8_t, kCampaignObjects> CampaignPriceClass{};
std::array<int16_t, kCampaignObjects> CampaignPrice{};
std::array<uint8_t, kCampaignAreas> AreaOrder{};
uint8_t CurrentArea = 0;
std::array<int32_t, kCampaignAreas> CampaignAreaMoney{};
std::array<CampaignAreaPosition, kCampaignAreas> CampaignAreaPositions{};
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
    std::fill_n(CampaignAvail.begin(), kCampaignLoopObjects, 0);
}

void Campaign_SetAvailBySide(int32_t side)
{
    for (int32_t i = 0; i < kCampaignLoopObjects; ++i)
        CampaignAvail[static_cast<size_t>(i)] = CampaignObjectSides[static_cast<size_t>(i)] == side ? 1 : 0;
}

int32_t Debug_Check()
{
    int32_t on = 0;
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
