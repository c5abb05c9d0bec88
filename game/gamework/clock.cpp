/*
 * Runs the campaign calendar: it turns real seconds into campaign time at a chosen rate and does a
 * day's work when midnight passes. Campaign_ClockTickAt advances CampaignClock and calls
 * Campaign_DayWork, which spreads the sulphur for both sides and then runs the human side's
 * projects, population and satellites or hands over to the alien research. A finished project goes
 * through ClockManufactureDone or ClockResearchDone, which update the area's lists and stock and
 * post a message. Campaign_ClockResume belongs before the first tick after a break, so that the
 * seconds go on from where they stopped.
 */
#include "game/gamework/clock.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/maths/sintable.h"
#include "game/fileread/areas.h"
#include "game/fileread/messages.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/shared/desktoptext.h"
#include "game/shared/researchday.h"
#include "platform/platform.h"

CampaignClockRecord CampaignClock{};
const std::array<const char*, 12> CampaignMonthNamesOther = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
const std::array<const char*, 12> CampaignMonthNamesSpanish = {"ene", "feb", "mar", "abr", "may", "jun",
                                                               "jul", "ago", "sep", "oct", "nov", "dic"};
std::array<const char*, 12> CampaignMonthNames = CampaignMonthNamesOther;
// February keeps 28 days in every year; the clock knows no leap day.
const std::array<int32_t, 12> CampaignMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
uint8_t CampaignNews = 0;

namespace {

struct ClockDoneTexts {
    const char* manufacture;
    const char* research;
};
constexpr std::array<ClockDoneTexts, 5> kClockDoneTexts = {{
    {"[construction has been completed.[", "[development has been completed.["},
    {"[contruction terminee.[ [ [", "[d<veloppment termine.[ ["},
    {"[konstruktion ist abgeschlossen.[", "[entwicklung ist abgeschlossen.["},
    {"[construcci]n completado.[", "[desarrollo completado.["},
    {"[la costruzione = completata.[", "[lo sviluppo = stato completato.["},
}};

const char* ClockManufactureText()
{
    // A language beyond the five rows takes the first row here, whereas ClockResearchText then
    // gives an empty text.
    return kClockDoneTexts[Game.Language < kClockDoneTexts.size() ? Game.Language : 0].manufacture;
}
const char* ClockResearchText()
{
    return Game.Language < kClockDoneTexts.size() ? kClockDoneTexts[Game.Language].research : "";
}

// Takes Step times perStep from each satellite's fuel and stops at 0. With Step 2, a call with
// 0.25 takes 0.5, so a full 24.0 lasts 48 such calls. The minute steps at rate 0 pass 0.0006944,
// about 1/1440, so 1440 of them take about one Step.
void ClockWearFuel(float perStep)
{
    for (int32_t i = 0; i < CampaignSatelliteCount && i < kMaxCampaignSatellites; ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        s.Fuel -= static_cast<float>(s.Step) * perStep;
        if (s.Fuel < 0.0f)
            s.Fuel = 0.0f;
    }
}

// The message window shows the first page of news again.
void ClockShowNews()
{
    for (size_t i = 0; i < TextPage.size(); ++i)
        TextPage[i] = MessageLines[i].data();
    MessagePage = 1;
}

bool ClockValidItem(int32_t s, int32_t count) { return s >= 0 && s < count && s < kResearchRows; }

// Index of the manufacture item made from the research item; a new item when none has
// its name. -1 when the table is full.
int32_t ClockManufactureFor(const ResearchItem& research, bool byType)
{
    for (int32_t j = 0; j < ManufactureItemCount && j < kResearchRows; ++j) {
        const ManufactureItem& m = ManufactureItems[static_cast<size_t>(j)];
        // Compares what the item makes when byType is set, otherwise its name. A new row takes its
        // Type and Days from the research's product fields.
        if (std::strcmp(byType ? m.Type : m.Name, byType ? research.ProductType : research.Name) == 0)
            return j;
    }
    if (ManufactureItemCount < 0 || ManufactureItemCount >= kResearchRows)
        return -1;
    ManufactureItem& m = ManufactureItems[static_cast<size_t>(ManufactureItemCount)];
    m = {};
    std::snprintf(m.Name, sizeof m.Name, "%s", research.Name);
    m.Days = research.ProductDays;
    std::snprintf(m.Type, sizeof m.Type, "%s", research.ProductType);
    std::snprintf(m.Sprite, sizeof m.Sprite, "%s", research.Sprite);
    return ManufactureItemCount++;
}

void ClockJoinManufacture(int32_t area, const ResearchItem& research, bool byType)
{
    const int32_t j = ClockManufactureFor(research, byType);
    int32_t& count = AreaManufactureCount[static_cast<size_t>(area)];
    if (j < 0 || count < 0 || count >= kResearchRows)
        return;
    AreaManufactureList[static_cast<size_t>(area)][static_cast<size_t>(count++)] = static_cast<uint8_t>(j);
}

// Takes the list position out: the last entry and its requirement word move into it.
void ClockRemoveResearchAt(int32_t area, int32_t position)
{
    auto& list = AreaResearchList[static_cast<size_t>(area)];
    auto& words = AreaRequirements[static_cast<size_t>(area)];
    int32_t& count = AreaResearchCount[static_cast<size_t>(area)];
    // Position -1 from ClockResearchPosition ends here, so its result can be passed on unchecked.
    if (position < 0 || position >= count || count > kResearchRows)
        return;
    // Filling the gap from the end changes the order: {4, 7, 9} without position 0 becomes {9, 7,
    // -1} with count 2. The requirement word has to move along, as both arrays share one index.
    const size_t last = static_cast<size_t>(count - 1);
    list[static_cast<size_t>(position)] = list[last];
    words[static_cast<size_t>(position)] = words[last];
    list[last] = -1;
    words[last] = 0;
    --count;
}

int32_t ClockResearchPosition(int32_t area, int32_t item)
{
    const auto& list = AreaResearchList[static_cast<size_t>(area)];
    for (int32_t i = 0; i < AreaResearchCount[static_cast<size_t>(area)] && i < kResearchRows; ++i)
        if (list[static_cast<size_t>(i)] == item)
            return i;
    return -1;
}

void ClockAddToStock(int32_t r, int32_t s)
{
    auto& stock = AreaStock[static_cast<size_t>(r)];
    uint8_t& count = AreaStockCount[static_cast<size_t>(r)];
    for (int32_t i = 0; i < count && i < kAreaStockEntries; ++i) {
        int32_t& e = stock[static_cast<size_t>(i)];
        if (AreaStock_Item(e) == s) {
            // Raises the quantity half: 0x00020005, two of item 5, becomes 0x00030005. Returning
            // here means that the AirPurify and HPower rules below apply only when a new entry is
            // made.
            e = AreaStock_Entry(s, AreaStock_Quantity(e) + 1);
            return;
        }
    }
    if (count >= kAreaStockEntries)
        return;
    int32_t& e = stock[count++];
    e = AreaStock_Entry(s, 1);
    const char* type = ManufactureItems[static_cast<size_t>(s)].Type;
    if (std::strcmp(type, "AirPurify") == 0) {
        const SulphurCellAt at = Campaign_AreaCell(r);
        int32_t& cleaners = SulphurGrid.CleanerCount;
        // Holding the count within 0..29 keeps the index inside the 30 cleaner slots.
        cleaners = cleaners < 0 ? 0 : cleaners > 29 ? 29 : cleaners;
        SulphurGrid.Cleaners[static_cast<size_t>(cleaners)] = {static_cast<uint8_t>(at.column),
                                                               static_cast<uint8_t>(at.row), 0, static_cast<uint8_t>(r)};
        if (cleaners < 29)
            ++cleaners;
    } else if (std::strcmp(type, "HPower") == 0 && AreaStatus[static_cast<size_t>(r)].PowerOpened == 0) {
        // The first power plant opens the area and is used up doing so.
        AreaStatus[static_cast<size_t>(r)].Open = 1;
        AreaStatus[static_cast<size_t>(r)].PowerOpened = 1;
        // The plant's entry is the one just appended, so lowering the count removes it. Later
        // plants find PowerOpened set and stay in the stock.
        e = 0;
        --count;
    }
}

void ClockManufactureDone(int32_t r)
{
    AreaRecord& a = CampaignAreas[static_cast<size_t>(r)];
    const int32_t s = a.ManufactureSubject;
    CampaignNews = 1;
    a.ManufactureDaysLeft = 0;
    // Running must go out here, or Campaign_HumanDay would finish the same project again the next
    // day.
    a.Flags = static_cast<uint8_t>((a.Flags & ~AREA_MANUFACTURE_RUNNING) | AREA_MANUFACTURE_DONE | AREA_NEWS_PENDING);
    if (ClockValidItem(s, ManufactureItemCount)) {
        const std::string line =
            std::string("[ ") + ManufactureItems[static_cast<size_t>(s)].Name + " - " + a.Name + ClockManufactureText();
        Messages_Add(line.c_str());
    }
    ClockShowNews();
    Sats_ResetMessage(MessageCount > 5 ? 4 : MessageCount);
    if (ClockValidItem(s, ManufactureItemCount))
        ClockAddToStock(r, s);
    a.ManufactureSubject = -1;
}

void ClockResearchDone(int32_t r)
{
    AreaRecord& a = CampaignAreas[static_cast<size_t>(r)];
    const int32_t s = a.ResearchSubject;
    a.ResearchDaysLeft = 0;
    a.Flags = static_cast<uint8_t>((a.Flags & ~AREA_RESEARCH_RUNNING) | AREA_RESEARCH_DONE | AREA_NEWS_PENDING);
    if (ClockValidItem(s, ResearchItemCount)) {
        const ResearchItem& item = ResearchItems[static_cast<size_t>(s)];
        ClockJoinManufacture(r, item, false);
        // A requirement word holds three name indexes, in bits 0..7, 8..15 and 16..23. Each call
        // tests one of them, and its mask keeps the other two. These calls read ResearchSubject,
        // so it may be reset to -1 only after them.
        Campaign_ClearRequirement(r, 0, 0xFFFF00);
        Campaign_ClearRequirement(r, 8, 0xFF00FF);
        Campaign_ClearRequirement(r, 16, 0x00FFFF);
        const std::string line = std::string("[ ") + item.Name + " - " + a.Name + ClockResearchText();
        ClockRemoveResearchAt(r, ClockResearchPosition(r, s));
        Messages_Add(line.c_str());
        // Some developments bring a second one with them.
        static constexpr std::array<std::array<const char*, 2>, 3> kClockFreeResearch = {{
            {"HumanBuilder", "Sandbag"},
            {"HumanHeli", "HUMAN_MEDICAL_PACK"},
            {"HumanHarrier", "HARRIER_PARACHUTE_BOMBS"},
        }};
        // The second item joins only if the area still has it in its research list, and no message
        // is posted for it.
        for (const auto& f : kClockFreeResearch)
            if (std::strcmp(item.ProductType, f[0]) == 0)
                Campaign_FreeResearch(f[1], r);
    }
    a.ResearchSubject = -1;
    ClockShowNews();
    Sats_StartText(MessageCount > 5 ? 5 : MessageCount % 5, 0);
    Sats_ResetMessage(MessageCount > 5 ? 4 : MessageCount);
    CampaignNews = 1;
}

}  // namespace

uint32_t Campaign_ClockSeconds()
{
    return static_cast<uint32_t>(platform::Get().GetClock().CalendarSeconds());
}

void Campaign_ClockResume()
{
    CampaignClockRecord& c = CampaignClock;
    c.PreviousElapsed = c.Elapsed;
    c.Now = Campaign_ClockSeconds();
    // Sets the mark back by the seconds already counted: with Now 1000 and Elapsed 12 it becomes
    // 988, so a tick at 1001 gives 13.
    c.Mark = c.Now - static_cast<uint32_t>(c.Elapsed);
}

const char* Campaign_ClockTick(int32_t rate) { return Campaign_ClockTickAt(rate, Campaign_ClockSeconds()); }

const char* Campaign_ClockTickAt(int32_t rate, uint32_t now)
{
    CampaignClockRecord& c = CampaignClock;
    // One unit of rate is 12 campaign minutes a step: rate 7 gives 1 hour 24 minutes, rate 120 a
    // full day. The cap holds a step to 24 hours, so it passes at most one midnight and a single
    // Campaign_DayWork covers it.
    rate = rate < 0 ? 0 : rate > 120 ? 120 : rate;
    c.Now = now;
    c.PreviousElapsed = c.Elapsed;
    c.Elapsed = static_cast<int32_t>(now - c.Mark);
    c.HourStep = rate / 5;
    c.MinuteStep = (rate % 5) * 12;
    // However often this is called, the clock steps only when the second has changed, and a gap of
    // several seconds is still one step.
    if (c.Elapsed != c.PreviousElapsed) {
        // A negative count means that the time went back behind the mark; the minute then starts
        // afresh.
        if (c.Elapsed > 59 || c.Elapsed < 0) {
            c.Mark = now;
            c.Elapsed = 0;
        }
        // Rate 0 is real speed: both steps are 0, and one minute is added when the second count
        // returns to 0.
        if (rate == 0) {
            if (c.Elapsed == 0) {
                ++c.Minutes;
                if (Game.Side == 1)
                    ClockWearFuel(0.0006944f);
            }
            if (c.Minutes >= 60) {
                c.Minutes = 0;
                ++c.Hours;
            }
        }
        c.Hours += c.HourStep;
        c.Minutes += c.MinuteStep;
        if (c.Minutes >= 60) {
            c.Minutes %= 60;
            ++c.Hours;
        }
        if (c.Hours > 23) {
            ++c.Day;
            c.Hours %= 24;
            Campaign_DayWork(rate);
        }
        if (c.Month < 0 || c.Month > 11)
            c.Month = 0;
        // Day has already been raised: after 31 December it is 32, above 31, so month 11 goes to
        // 12 and wraps to 0 with the year raised.
        if (CampaignMonthLengths[static_cast<size_t>(c.Month)] < c.Day) {
            ++c.Month;
            c.Day = 1;
            if (c.Month > 11) {
                c.Month = 0;
                ++c.Year;
            }
        }
    }
    // Checked again because the correction above is skipped while the second has not changed.
    const int32_t m = c.Month >= 0 && c.Month <= 11 ? c.Month : 0;
    const char* name = CampaignMonthNames[static_cast<size_t>(m)];
    std::snprintf(c.DateText, sizeof c.DateText, "%d %s %d", c.Day, name ? name : "", c.Year);
    // The text lives in CampaignClock and the next tick overwrites it.
    return c.DateText;
}

void Campaign_DayWork(int32_t rate)
{
    Campaign_SulphurDay();
    ++AttackDays;
    if (Game.Side == 1) {
        Campaign_HumanDay();
        Campaign_PopulationDay();
        for (int32_t i = 0; i < CampaignSatelliteCount && i < kMaxCampaignSatellites; ++i) {
            CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
            s.Life = s.Life - 1.0f < 0.0f ? 0.0f : s.Life - 1.0f;
        }
        // At rate 0 the minute steps have already worn the fuel, so the day takes none.
        if (rate != 0)
            ClockWearFuel(0.25f);
    } else {
        AlienRes_DayTick();
    }
}

void Campaign_HumanDay()
{
    for (int32_t r = 0; r < kAreaRows; ++r) {
        AreaRecord& a = CampaignAreas[static_cast<size_t>(r)];
        // Cleared anew each day, so no project runs on in a lost area.
        if (AreaLost[static_cast<size_t>(r)]) {
            a.ManufactureSubject = -1;
            a.ResearchSubject = -1;
            a.ManufactureDaysLeft = 0;
            a.ResearchDaysLeft = 0;
            a.Flags = 0;
            continue;
        }
        if (a.Flags & AREA_MANUFACTURE_RUNNING) {
            // A project with 3 days left finishes on the third call. One already at 0 is not
            // lowered further and finishes today.
            if (a.ManufactureDaysLeft != 0)
                --a.ManufactureDaysLeft;
            if (a.ManufactureDaysLeft == 0)
                ClockManufactureDone(r);
        }
        if (a.Flags & AREA_RESEARCH_RUNNING) {
            if (a.ResearchDaysLeft != 0)
                --a.ResearchDaysLeft;
            if (a.ResearchDaysLeft == 0)
                ClockResearchDone(r);
        }
    }
}

void Campaign_FreeResearch(const char* product, int32_t area)
{
    if (area < 0 || area >= kAreaRows)
        return;
    const auto& list = AreaResearchList[static_cast<size_t>(area)];
    for (int32_t i = 0; i < AreaResearchCount[static_cast<size_t>(area)] && i < kResearchRows; ++i) {
        const int32_t item = list[static_cast<size_t>(i)];
        if (!ClockValidItem(item, ResearchItemCount) ||
            std::strcmp(ResearchItems[static_cast<size_t>(item)].ProductType, product) != 0)
            continue;
        ClockJoinManufacture(area, ResearchItems[static_cast<size_t>(item)], true);
        ClockRemoveResearchAt(area, i);
        // The removal has just moved the last entry into position i and shortened the list, so the
        // loop must not go on.
        return;
    }
}

void Campaign_ClearRequirement(int32_t area, int32_t shift, uint32_t keep)
{
    if (area < 0 || area >= kAreaRows)
        return;
    const int32_t s = CampaignAreas[static_cast<size_t>(area)].ResearchSubject;
    if (!ClockValidItem(s, ResearchItemCount))
        return;
    const char* product = ResearchItems[static_cast<size_t>(s)].ProductType;
    auto& words = AreaRequirements[static_cast<size_t>(area)];
    for (int32_t i = 0; i < AreaResearchCount[static_cast<size_t>(area)] && i < kResearchRows; ++i) {
        int32_t& w = words[static_cast<size_t>(i)];
        // With word 0x030201, shift 8 and keep 0xFF00FF, name 2 is tested; if it is the product of
        // the area's research subject, the word becomes 0x030001.
        const uint32_t name = (static_cast<uint32_t>(w) >> shift) & 0xFF;
        if (name < RequirementNameCount && name < kRequirementNames &&
            std::strcmp(RequirementNames[name].data(), product) == 0)
            w = static_cast<int32_t>(static_cast<uint32_t>(w) & keep);
    }
}

void Campaign_PopulationDay()
{
    for (int32_t r = 0; r < kAreaRows; ++r) {
        AreaRecord& a = CampaignAreas[static_cast<size_t>(r)];
        if (a.Population >= 5000.0f) {
            // Index 3072 + 0..1023 climbs a quarter sine from -4096: clean air grows, foul air kills.
            int32_t bend = static_cast<int32_t>(a.Pollution * 10.23f);
            bend = bend < 0 ? 0 : bend > 1023 ? 1023 : bend;
            const double sine = SinTable[static_cast<size_t>(3072 + bend)];
            // In clean air the sine of -4096 makes the factor -1/4095, so a million people grow by
            // about 220 a day. Pollution 50 gives a sine near -2900 and takes about 26 percent,
            // Pollution 100 nearly 90.
            a.Population -= static_cast<float>(a.Population * 0.9 * (sine + 4095.0) / 4095.0);
        } else {
            a.Population = 0.0f;
            AreaInhabited[static_cast<size_t>(r)] = 0;
        }
    }
    for (int32_t r = 0; r < kAreaRows; ++r) {
        AreaRecord& a = CampaignAreas[static_cast<size_t>(r)];
        const int32_t start = AreaStartPopulation[static_cast<size_t>(r)];
        // Half the percentage of the starting population that is left: 1,000,000 of 2,000,000
        // gives 25, and with the 20 and 30 below a Rating of 75. A start of 0 skips the division.
        float r1 = start > 0 ? a.Population / static_cast<float>(start) * 100.0f * 0.5f : 0.0f;
        if (r1 < 1.0f && a.Population != 0.0f)
            r1 = 1.0f;
        float r2 = 0.0f;
        if (a.RatingBase != 0)
            r2 = 30.0f;
        else
            AreaInhabited[static_cast<size_t>(r)] = 0;
        // An area that is not inhabited keeps only r2, which is 30 or, with a RatingBase of 0,
        // nothing.
        a.Rating = AreaInhabited[static_cast<size_t>(r)] ? static_cast<int32_t>(20.0f + r1 + r2) : static_cast<int32_t>(r2);
        // A population that fell under 5000 today is still rated above and only then set to 0; the
        // first loop clears AreaInhabited the next day.
        if (a.Population < 5000.0f)
            a.Population = 0.0f;
    }
}
