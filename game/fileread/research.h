#pragma once
// What the areas of a human campaign can research and manufacture (the research file of
// each language), and the values of the campaign's twelve extras (extras.txt).

#include <array>
#include <cstdint>

#include "game/fileread/areas.h"

constexpr int32_t kResearchRows = 50;
constexpr int32_t kItemTextSize = 50;
constexpr int32_t kRequirementNames = 50;
constexpr int32_t kRequirementNameSize = 30;
constexpr int32_t kCampaignExtras = 12;

struct ManufactureItem {
    char Name[kItemTextSize] = {};    // lower case, '_' read as a blank
    int32_t Days = 0;                 // one run, before the research screen scales it
    char Type[kItemTextSize] = {};    // object type (or extra) name of what is made
    char Sprite[kItemTextSize] = {};
};

struct ResearchItem {
    char Name[kItemTextSize] = {};
    int32_t Days = 0;
    int32_t ProductDays = 0;              // Days of the manufacture item it yields
    char ProductType[kItemTextSize] = {}; // Type of that item; what requirements name
    char Sprite[kItemTextSize] = {};
};

extern std::array<ManufactureItem, kResearchRows> ManufactureItems;
extern int32_t ManufactureItemCount;
extern std::array<ResearchItem, kResearchRows> ResearchItems;
extern int32_t ResearchItemCount;

// Per area: research items still open (-1 none) and beside each its requirement word
// (three RequirementNames indexes in bits 0..7, 8..15, 16..23; offered while 0).
extern std::array<std::array<int16_t, kResearchRows>, kAreaRows> AreaResearchList;
extern std::array<int32_t, kAreaRows> AreaResearchCount;
extern std::array<std::array<int32_t, kResearchRows>, kAreaRows> AreaRequirements;
// Per area: the manufacture items it can build.
extern std::array<std::array<uint8_t, kResearchRows>, kAreaRows> AreaManufactureList;
extern std::array<int32_t, kAreaRows> AreaManufactureCount;

// Requirement names in the order first met; index 0 stands for no requirement.
extern std::array<std::array<char, kRequirementNameSize>, kRequirementNames> RequirementNames;
extern uint8_t RequirementNameCount;

enum CampaignExtra : int32_t {
    EXTRA_HARRIER_STANDARD_MISSILES, EXTRA_HARRIER_HEATSEEKING_MISSILES, EXTRA_HARRIER_PARACHUTE_BOMBS,
    EXTRA_HARRIER_BOMBS, EXTRA_HUMAN_MEDICAL_PACK, EXTRA_HUMAN_AMMO_PACK, EXTRA_HUMAN_FUEL_PACK,
    EXTRA_GEOLOGICAL_SATELLITE, EXTRA_WEATHER_SATELLITE, EXTRA_LASER_SATELLITE, EXTRA_GLIDDER_UPGRADE_ONE,
    EXTRA_GLIDDER_UPGRADE_TWO,
};
extern const std::array<const char*, kCampaignExtras> CampaignExtraNames;
extern std::array<int16_t, kCampaignExtras> CampaignExtraValues;
// What a manufacture run of each extra costs an area: extras.txt's third field, 0 when
// a line has none. A run is priced by what it makes, and an extra is no campaign object.
extern std::array<int16_t, kCampaignExtras> CampaignExtraPrices;

// The research file of a language 0..4 ("res_usa.txt" ...); English for any other.
const char* Research_FileName(int32_t language);

// Reads extras.txt and the research file; every area can then build every manufacture
// item and research every research item. -1 (tables emptied) when the file does not
// start with WEAPONLIST; fatal when a file cannot be opened.
int32_t Research_Read(const char* name);
// Fills CampaignExtraValues and CampaignExtraPrices from the file; fatal when it cannot
// be opened.
void Extras_Read(const char* name);
// Registers a requirement name ("NONE" as "No Selection") and ORs its index, shifted
// by bit, into the requirement word of the item being read in the area.
void Research_AddRequirement(const char* name, int32_t area, int32_t bit);
