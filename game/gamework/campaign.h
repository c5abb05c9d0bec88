#pragma once
// The campaign's tables that the game flow reads and sets between missions: which
// objects a campaign mission offers, the areas and their order and the alien silicon
// stock. The areas' own state, the satellites and the sulphur map are in areas.h.

#include <array>
#include <cstdint>

constexpr int32_t kCampaignObjects = 64;
constexpr int32_t kCampaignLoopObjects = 60;   // the entries every availability loop covers
constexpr int32_t kCampaignAreas = 30;
constexpr int32_t kSulphurRows = 12;
constexpr int32_t kSulphurColumns = 24;
constexpr int32_t kAlienResearchFlags = 15;
constexpr int32_t kAlienAbilityFlags = 16;

// Object names of the campaign and the side of each (1 human, 2 alien); a name can
// appear once per side.
extern const std::array<const char*, kCampaignObjects> CampaignObjectNames;
extern const std::array<uint8_t, kCampaignObjects> CampaignObjectSides;

extern std::array<int32_t, kCampaignObjects> CampaignAvail;     // 1: offered in the next mission
extern std::array<uint8_t, kCampaignLoopObjects> CampaignStock; // free units; 255 a terraform result
// Class per object from the price list: 1 unit, 2 artillery or light building, 3 other
// building, 0 not priced.
extern std::array<uint8_t, kCampaignObjects> CampaignPriceClass;
extern std::array<int16_t, kCampaignObjects> CampaignPrice;

// Each area's level slot 0..29 and the area being played (1..30, 0 none).
extern std::array<uint8_t, kCampaignAreas> AreaOrder;
extern uint8_t CurrentArea;
extern std::array<int32_t, kCampaignAreas> CampaignAreaMoney;   // start money of each area
struct CampaignAreaPosition {
    int32_t x = 0, z = 0;
};
extern std::array<CampaignAreaPosition, kCampaignAreas> CampaignAreaPositions;
extern int32_t AlienSiliconStock;   // 0..130
extern std::array<uint8_t, kAlienResearchFlags> AlienResearchFlags;
extern std::array<uint8_t, kAlienAbilityFlags> AlienAbilityFlags;

// Index of the first object of that name and side, -1 none.
int32_t Campaign_FindObject(const char* name, int32_t side);

void Campaign_ClearAvail();
// Every object of the side available, every other not.
void Campaign_SetAvailBySide(int32_t side);

// 1 when desktop.txt has DEBUG_ON before any DEBUG_OFF; fatal when it is missing.
int32_t Debug_Check();

// Reads the work folder's level options (clouds, night, start money) into Game; -1,
// changing nothing, when the file cannot be opened. The level is not used.
int32_t Level_ReadLocal(const char* name, int32_t level);
