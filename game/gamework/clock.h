#pragma once
// The campaign calendar: real seconds turned into game minutes, hours and days at the
// player's rate, and the work each new game day brings.

#include <array>
#include <cstdint>

struct CampaignClockRecord {
    uint32_t Mark = 0;            // system seconds when the current real minute began
    uint32_t Now = 0;             // system seconds at the last tick
    int32_t Elapsed = 0;          // Now - Mark
    int32_t PreviousElapsed = 0;
    int32_t Minutes = 0;          // 0..59
    int32_t Hours = 0;            // 0..23
    int32_t Day = 1;              // 1..month length
    int32_t Month = 0;            // 0..11
    int32_t Year = 0;
    int32_t HourStep = 0;         // rate / 5 hours per real second
    int32_t MinuteStep = 0;       // (rate mod 5) x 12 minutes per real second
    char DateText[32] = {};
};
extern CampaignClockRecord CampaignClock;

// Month names of the date text; the campaign desktop picks the language's set.
extern std::array<const char*, 12> CampaignMonthNames;
extern const std::array<const char*, 12> CampaignMonthNamesSpanish;
extern const std::array<const char*, 12> CampaignMonthNamesOther;
// Days in each month; there are no leap years.
extern const std::array<int32_t, 12> CampaignMonthLengths;

// 1 once a manufacture or research of an area has finished; the research screen reads it.
extern uint8_t CampaignNews;

// System time in whole seconds, as the clock counts it.
uint32_t Campaign_ClockSeconds();
// Advances the clock at the rate (0..120) and returns the date text "day month year".
const char* Campaign_ClockTick(int32_t rate);
// The same, with the system time given.
const char* Campaign_ClockTickAt(int32_t rate, uint32_t now);
// Starts the clock's real-time count again from now, keeping the seconds it shows (after
// a load, or when a desk opens): the first tick then moves nothing.
void Campaign_ClockResume();
// A new game day: sulphur, attack days, the side's daily work, satellite wear.
void Campaign_DayWork(int32_t rate);

// The human side's daily research and manufacture of every area.
void Campaign_HumanDay();
// Completes, free of charge, the area's research whose product is the name.
void Campaign_FreeResearch(const char* product, int32_t area);
// Clears one requirement byte (shift 0, 8 or 16) of the area's research list.
void Campaign_ClearRequirement(int32_t area, int32_t shift, uint32_t keep);
// The human side's daily population and rating of every area.
void Campaign_PopulationDay();
