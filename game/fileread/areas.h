#pragma once
// The campaign's 30 areas: their records, the per-area values beside them, the area
// table file of each language and the pick of an area on the globe.

#include <array>
#include <cstdint>
#include <span>

constexpr int32_t kAreaRows = 30;
constexpr int32_t kAreaNameSize = 20;
constexpr int32_t kAreaRecordBytes = 89;   // a row as the campaign save stores it
constexpr int32_t kAreaTableLanguages = 5;

// AreaRecord Flags bits.
enum AreaFlag : uint8_t {
    AREA_RESEARCH_RUNNING = 1,
    AREA_MANUFACTURE_RUNNING = 2,
    AREA_RESEARCH_DONE = 4,
    AREA_MANUFACTURE_DONE = 8,
    AREA_NEWS_PENDING = 16,    // bit 2 or 3 not yet acknowledged on the desktop
    AREA_MARKER_BLINK = 128,   // globe marker blink phase
};

struct AreaRecord {
    char Name[kAreaNameSize] = {};   // lower case, '_' of the file read as a blank
    int32_t ResearchSubject = -1;    // ResearchItems index, -1 none
    int32_t ResearchShare = 0;       // 0..100
    int32_t ManufactureSubject = -1; // ManufactureItems index, -1 none
    int32_t ManufactureShare = 0;    // 0..100
    int32_t SiliconLeft = 0;
    int32_t Column7 = 0;
    int32_t Rating = 0;              // 0..100
    float Pollution = 0.0F;          // 0..100
    float Population = 0.0F;         // millions as read; people after the human start values
    int32_t Funds = 0;               // start money of a mission fought here
    int32_t Column12 = 0;
    int32_t Column13 = 0;
    int32_t ManufactureDaysLeft = 0;
    int32_t ManufactureDays = 0;
    int32_t ResearchDaysLeft = 0;
    int32_t ResearchDays = 0;
    int32_t RatingBase = 0;
    uint8_t Flags = 0;               // AreaFlag bits
};

// Rows by area index 0..29 (an area number 1..30 is row number - 1). Never cleared
// between campaigns: the table reader and the start values set what a campaign needs.
extern std::array<AreaRecord, kAreaRows> CampaignAreas;

// Filled by Table_Read beside the records.
extern std::array<int32_t, kAreaRows> AreaGlobeX;     // 0..599, wraps
extern std::array<int32_t, kAreaRows> AreaGlobeY;     // 0..299, 150 the equator
extern std::array<int16_t, kAreaRows> AreaTransferX;  // the area's button on the transfer screen
extern std::array<int16_t, kAreaRows> AreaTransferY;

extern int32_t AreaCount;        // area lines of the last table read (MAX_SUBS), 0..30
extern uint8_t AreaTableLoaded;  // 1 once Table_Read has run; the game flow clears it
// The list window the readers append area names to (-1 none); the caller owns it.
extern int32_t AreaListWindow;
// Area index shown on each row of the area list, and the number of rows.
extern std::array<uint8_t, kAreaRows> AreaListMap;
extern uint8_t AreaListCount;
// Set by the human start values, used by the daily rating.
extern std::array<int32_t, kAreaRows> AreaStartPopulation;
extern std::array<int32_t, kAreaRows> AreaInhabited;

// The area table of a language 0..4 ("usatable.txt" ...); English for any other.
const char* AreaTable_FileName(int32_t language);

// Reads a whole area table into records and the per-area values; appends each name to
// AreaListWindow; sets AreaTableLoaded. Fatal when the file cannot be opened.
void Table_Read(const char* name, std::span<AreaRecord, kAreaRows> records);
// Re-reads only the names over the rows and lists the areas for which pickable (the
// campaign rules' test: not finished and open) is true in AreaListWindow and
// AreaListMap. Fatal when the file cannot be opened.
void Tab_ReInit(const char* name, std::span<AreaRecord, kAreaRows> records, bool (*pickable)(int32_t area));
// The start values of a human campaign over the rows below AreaCount.
void Table_HumanStartValues();

// The area nearest to the globe point (x, y) among those on the side of the globe that
// faces the viewer at the globe turn (1..600); -1 none.
int32_t Area_FindNearestVisible(int32_t x, int32_t y, int32_t turn);

// A record as the 89 little-endian bytes of the campaign save, and back.
void AreaRecord_Pack(const AreaRecord& record, std::span<uint8_t, kAreaRecordBytes> out);
AreaRecord AreaRecord_Unpack(std::span<const uint8_t, kAreaRecordBytes> bytes);
