#pragma once
// The campaign's state per area and the rules that move it between missions: the
// alien attack order, the threat meters, the satellites in orbit, the landing points
// and the sulphur map that the attacks pollute.

#include <array>
#include <cstdint>
#include <span>

#include "game/gamework/campaign.h"

// ---- Area status (14 bytes a row in the campaign save) ----
constexpr uint8_t AREA_QUIET = 0;
constexpr uint8_t AREA_UNDER_ATTACK = 3;
constexpr int32_t kAreaStatusBytes = 14;

struct AreaStatusRecord {
    uint8_t AttackStamp = 0;            // low byte of AttackCounter when the attack began
    uint8_t State = AREA_QUIET;         // AREA_QUIET or AREA_UNDER_ATTACK
    uint8_t Open = 0;                   // 1: open to the player
    uint8_t PowerOpened = 0;            // 1: a finished power plant opened it
    uint8_t Strength = 0;               // landing strength at campaign start
    uint8_t OpenedAtStart = 0;          // 1, 2: ExtraOpenArea1 or 2 at campaign start, else 0
    uint8_t StartManufactureCount = 0;  // low byte of AreaManufactureCount at start
    int32_t StartPopulation = 0;        // population x 1000000 at start
};
extern std::array<AreaStatusRecord, kCampaignAreas> AreaStatus;

// Little-endian at the record's stored offsets (offsets 7..9 are zero). OpenedAtStart
// takes offset 5, zero in files written before it: the save then carries which extra
// areas the campaign opened, which nothing else in the file tells. The campaign save
// puts the attack order into offsets 7 and 8 (kAttackOrderStoredAt), which these leave
// alone.
void AreaStatus_Encode(const AreaStatusRecord& r, std::span<uint8_t, kAreaStatusBytes> out);
AreaStatusRecord AreaStatus_Decode(std::span<const uint8_t, kAreaStatusBytes> in);

// ---- Attack state ----
constexpr uint8_t kAttackOrderRemoved = 255;
constexpr int32_t kAttackFallDays = 5;   // an area under attack falls on this attack day
extern std::array<uint8_t, kCampaignAreas> AttackOrder;   // permutation of area indexes, 255 removed
extern uint8_t AttackCursor;                               // position attacked last
extern int16_t AttackCounter;                              // attack steps so far
extern uint8_t AttackDays;                                 // days since the last attack step
// Where the campaign save keeps the attack order, in bytes older files hold 0: offset 7
// of area status record i holds AttackOrder[i] + 1 (kAttackOrderRemoved as it is), and
// offset 8 of record 0 holds AttackCursor + 1. A 0 there is a file written before them.
constexpr int32_t kAttackOrderStoredAt = 7;
constexpr int32_t kAttackCursorStoredAt = 8;
// The areas opened besides area 0 at campaign start, 0 for none (area 0 stays open
// anyway): an area left without stock keeps open when it is one of these.
extern uint8_t ExtraOpenArea1;
extern uint8_t ExtraOpenArea2;

// ---- Meters ----
extern int32_t CampaignMeter;      // human threat meter: the human side wins at 0 or less
extern int32_t AlienMeter;         // 0..100: the alien side loses at 96 or more
extern uint8_t MissionLossCount;   // missions lost or left
extern std::array<uint8_t, kCampaignAreas> AreaLost;   // 1: in alien hands for good

// ---- Landing points, by area number 1..30 (entry 0 unused) ----
struct AreaLandingRecord {
    int32_t X = 0, Z = 0;       // world units inside the level map
    int32_t Strength = 0;       // 64..255
    int16_t MapWidth = 0, MapHeight = 0;   // level cells x 8
    int16_t MapX = 0, MapZ = 0;            // the point scaled to MapWidth by MapHeight
};
extern std::array<AreaLandingRecord, kCampaignAreas + 1> AreaLanding;

// ---- Satellites (91 bytes a record in the campaign save) ----
constexpr int32_t kMaxCampaignSatellites = 8;
constexpr int32_t kCampaignSatelliteBytes = 91;
constexpr uint8_t SAT_WEATHER = 1;
constexpr uint8_t SAT_LASER = 2;
constexpr uint8_t SAT_GEOLOGICAL = 3;

struct CampaignSatellite {
    uint8_t Kind = 0;           // SAT_WEATHER, SAT_LASER, SAT_GEOLOGICAL
    int32_t X = 0, Y = 0;
    int32_t OrbitColour = 0;
    int32_t Amplitude = 0, Phase = 0;
    int32_t FocusX = 0, FocusY = 0;
    int32_t Step = 0;           // orbit step, also the fuel use
    int32_t TintLit = 0, TintDark = 0;
    int32_t Speed = 0;          // 10..99; its tens digit is a laser's strength
    float Fuel = 0.0f;          // 24.0 full
    float Life = 0.0f;          // 22.0 full, in days
    int32_t Present = 0;
    int32_t State = 0;
    int32_t TargetAmplitude = 0, TargetPhase = 0;
    int16_t Area = 0;           // area index watched
    int32_t Flic = 0, StillPortal = 0, NormalFlic = 0, BurnFlic = 0, BurnFrames = 0;
};
extern std::array<CampaignSatellite, kMaxCampaignSatellites> CampaignSatellites;
extern int32_t CampaignSatelliteCount;
extern std::array<CampaignSatellite, 3> SatTemplate;   // 0 weather, 1 laser, 2 geological

void CampaignSatellite_Encode(const CampaignSatellite& s, std::span<uint8_t, kCampaignSatelliteBytes> out);
CampaignSatellite CampaignSatellite_Decode(std::span<const uint8_t, kCampaignSatelliteBytes> in);

// ---- Sulphur map: 12 rows by 24 columns of 25 by 25 units of the 600 by 300 world map ----
constexpr int32_t kSulphurSources = 30;
constexpr int32_t kSulphurGridBytes = 12 + 3 * kSulphurSources * 4 + kSulphurRows * kSulphurColumns * 4;

struct SulphurCell {
    uint8_t Wind = 0;      // 0 none, 1..8 clockwise from row - 1
    uint8_t Level = 0;     // 0..255
    uint8_t Source = 0;    // 1: a plume rises here
    uint8_t Spare = 0;
};
struct SulphurPlume {
    uint8_t Column = 0, Row = 0, Length = 0, Spare = 0;
};
struct SulphurTrail {
    uint8_t Column = 0, Row = 0, Length = 0, Start = 0;
};
struct SulphurCleaner {
    uint8_t Column = 0, Row = 0, Spare = 0, Area = 0;
};
struct SulphurMap {
    int32_t PlumeCount = 0;
    int32_t CleanerCount = 0;
    int32_t TrailCount = 0;
    std::array<SulphurPlume, kSulphurSources> Plumes{};
    std::array<SulphurTrail, kSulphurSources> Trails{};
    std::array<SulphurCleaner, kSulphurSources> Cleaners{};
    std::array<std::array<SulphurCell, kSulphurColumns>, kSulphurRows> Cells{};
};
extern SulphurMap SulphurGrid;

// The save's block: counts, plumes, trails, cleaners, cells.
void SulphurGrid_Encode(const SulphurMap& m, std::span<uint8_t, kSulphurGridBytes> out);
SulphurMap SulphurGrid_Decode(std::span<const uint8_t, kSulphurGridBytes> in);

// The sulphur cell under an area's globe position (area index 0..29); wrapped into the grid.
struct SulphurCellAt {
    int32_t row, column;
};
SulphurCellAt Campaign_AreaCell(int32_t area);
// Appends a plume at the cell and marks it a source at level 20, unless it already is one.
void Campaign_StartPlume(SulphurCellAt at);
// Turns the plume of a source cell into a trail that fades from the next day.
void Campaign_EndPlume(SulphurCellAt at);
// Every area's Pollution from its cell's level.
void Campaign_UpdatePollution();

// ---- Rules ----
// The attack sample the human desktop loads (-1 none); the weekly attack plays it.
extern int32_t AreaAttackSample;
// Campaign start: landing points of every area with a map size.
void Campaign_InitAreas();
// Human campaign start: attack order, meter, area status and the areas opened.
void Campaign_ChooseOrder();
// After a campaign save is loaded: the extra open areas from the loaded status records,
// or, for a file that does not mark them, what the start gives whatever its draws.
void Campaign_TakeStartAreas();
// Appends a copy of the template (0..2) while fewer than 8 satellites exist.
void Campaign_AddSatellite(int32_t templateIndex);
// The weekly attack step and the end tests; quiet 1 (research screen) gives -1 when the
// campaign has just ended instead of playing its end.
int32_t Campaign_UpdateAreas(int32_t quiet);
// The daily sulphur spread, fading and cleaning.
void Campaign_SulphurDay();
void Campaign_NextAttack();
// 255 when no area is left to attack, else 0.
int32_t Campaign_AttackStart();
void Campaign_ClearAreaStatus(int32_t area);
// Fills (x, y)..(x + 25, y + 25) of the current portal with the heat colour of the value.
void Campaign_DrawHeatCell(int32_t value, int32_t x, int32_t y);
// The RGB565 heat colour of a value 0..255.
uint16_t Campaign_HeatColour(int32_t value);
