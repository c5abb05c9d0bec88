// The campaign clock: real seconds into game time, the calendar, and the day's work of
// the human side's areas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/gamework/clock.h"
#include "tests/game/gamework/rulesfixture.h"

namespace {

using CampaignClockTick = CampRulesFixture;

// Checks how the campaign clock turns real seconds into game minutes, days and months, and what
// the campaign does when a day ends. The clock tests call ClockAt to place the clock at a chosen
// date in 2015 with Mark and Now at 1000, then tick it with a later second, so the difference from
// 1000 is the real time that passes. The human day and population tests leave the clock out and
// call the day's function straight, one call for one day. Input and results sit in global campaign
// state.
void ClockAt(int32_t day, int32_t month, int32_t hours, int32_t minutes)
{
    CampaignClock = {};
    CampaignClock.Mark = 1000;
    CampaignClock.Now = 1000;
    CampaignClock.Day = day;
    CampaignClock.Month = month;
    CampaignClock.Hours = hours;
    CampaignClock.Minutes = minutes;
    CampaignClock.Year = 2015;
}

TEST_F(CampaignClockTick, RatesAndTheCalendar)
{
    struct Case {
        const char* name;
        int32_t day, month, hours, minutes, rate;
        uint32_t seconds;   // real seconds after the mark
        int32_t wantDay, wantMonth, wantHours, wantMinutes;
        const char* text;
    };
    // A unit of rate is worth 12 game minutes per real second: 3 gives 36 minutes, so 8:50 becomes
    // 9:26, and 120 gives 1440 minutes, a whole day. Rate 0 is a case of its own that keeps pace
    // with real time. Months count from 0, so a month of 1 is February and the 2 after it is
    // March.
    const Case cases[] = {
        {"rate 5: an hour a second", 1, 0, 8, 0, 5, 1, 1, 0, 9, 0, "1 jan 2015"},
        {"rate 3: 36 minutes a second", 1, 0, 8, 50, 3, 1, 1, 0, 9, 26, "1 jan 2015"},
        {"rate 120: a day a second", 1, 0, 8, 0, 120, 1, 2, 0, 8, 0, "2 jan 2015"},
        {"rate 0: nothing within the minute", 1, 0, 8, 0, 0, 1, 1, 0, 8, 0, "1 jan 2015"},
        {"rate 0: a minute a real minute", 1, 0, 8, 59, 0, 60, 1, 0, 9, 0, "1 jan 2015"},
        {"28 February is the month's last day", 28, 1, 23, 0, 5, 1, 1, 2, 0, 0, "1 mar 2015"},
        {"31 December to 1 January", 31, 11, 12, 0, 60, 1, 1, 0, 0, 0, "1 jan 2016"},
        {"rates beyond 120 count as 120", 1, 0, 8, 0, 500, 1, 2, 0, 8, 0, "2 jan 2015"},
    };
    for (const Case& c : cases) {
        Game.Side = 2;
        ClockAt(c.day, c.month, c.hours, c.minutes);
        const std::string text = Campaign_ClockTickAt(c.rate, 1000 + c.seconds);
        EXPECT_EQ(CampaignClock.Day, c.wantDay) << c.name;
        EXPECT_EQ(CampaignClock.Month, c.wantMonth) << c.name;
        EXPECT_EQ(CampaignClock.Hours, c.wantHours) << c.name;
        EXPECT_EQ(CampaignClock.Minutes, c.wantMinutes) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    // Within the same real second the clock stands still.
    ClockAt(1, 0, 8, 0);
    Campaign_ClockTickAt(5, 1001);
    // The first call moves 8:00 to 9:00. This one brings the same second again and must add
    // nothing, or the hour would read 10.
    Campaign_ClockTickAt(5, 1001);
    EXPECT_EQ(CampaignClock.Hours, 9);
    CampaignMonthNames = CampaignMonthNamesSpanish;
    // Asked once more for second 1001 the clock does not move, so only the month name changes.
    EXPECT_STREQ(Campaign_ClockTickAt(5, 1001), "1 ene 2015");
    // The list in use is global, so it is put back before the test ends. A failed EXPECT does not
    // leave the function, so this line still runs.
    CampaignMonthNames = CampaignMonthNamesOther;
}

// Two satellites go through the same day: one with plenty left shows the daily amounts, one nearly
// spent shows that fuel and life stop at zero instead of going negative.
TEST_F(CampaignClockTick, ANewDayWearsTheSatellitesAndCountsAttackDays)
{
    Game.Side = 1;
    CampaignSatelliteCount = 2;
    CampaignSatellites[0].Step = 2;
    CampaignSatellites[0].Fuel = 24.0f;
    CampaignSatellites[0].Life = 22.0f;
    CampaignSatellites[1].Step = 2;
    CampaignSatellites[1].Fuel = 0.2f;
    CampaignSatellites[1].Life = 0.5f;
    // At rate 5 one second is an hour, so 23:00 reaches midnight and exactly one day ends.
    ClockAt(1, 0, 23, 0);
    Campaign_ClockTickAt(5, 1001);
    EXPECT_EQ(AttackDays, 1);
    // The day takes 1 from the life, 22 to 21, and 0.5 from the fuel, 24 to 23.5. The second
    // satellite has less than that left of both, 0.5 and 0.2, and ends at 0.
    EXPECT_FLOAT_EQ(CampaignSatellites[0].Life, 21.0f);
    EXPECT_FLOAT_EQ(CampaignSatellites[0].Fuel, 23.5f);
    EXPECT_FLOAT_EQ(CampaignSatellites[1].Life, 0.0f);
    EXPECT_FLOAT_EQ(CampaignSatellites[1].Fuel, 0.0f);
    // At rate 0 the fuel burns by the minute and not by the day.
    ClockAt(1, 0, 23, 59);
    // Set after ClockAt, which clears the whole clock and would wipe it.
    CampaignClock.Elapsed = 59;
    Campaign_ClockTickAt(0, 1060);
    // AttackDays is not part of the clock, so ClockAt leaves the 1 from the first day and the
    // midnight after 23:59 makes it 2.
    EXPECT_EQ(AttackDays, 2);
    // The fuel loses only 2 * 0.0006944 here, not another 0.5, while the life still drops by a
    // full 1 at midnight.
    EXPECT_FLOAT_EQ(CampaignSatellites[0].Fuel, 23.5f - 2 * 0.0006944f);
    EXPECT_FLOAT_EQ(CampaignSatellites[0].Life, 20.0f);
}

// Gives the day's work three manufacture items and one named area, number 2, with a place on the
// globe. The tests name items by index: 0 is the air purifier, 1 the power plant, 2 the sandbags.
class CampaignHumanDay : public CampRulesFixture {
protected:
    void SetUp() override
    {
        CampRulesFixture::SetUp();
        Game.Side = 1;
        const char* items[][2] = {{"air purifier", "AirPurify"}, {"power plant", "HPower"}, {"sandbags", "Sandbag"}};
        for (const auto& it : items) {
            // Items are appended at the current count, so the indices 0 to 2 hold only if the
            // count starts at zero. Keep the base SetUp ahead of this loop and the rows in their
            // order.
            ManufactureItem& m = ManufactureItems[static_cast<size_t>(ManufactureItemCount++)];
            std::strcpy(m.Name, it[0]);
            std::strcpy(m.Type, it[1]);
        }
        std::strcpy(CampaignAreas[2].Name, "area two");
        AreaGlobeX[2] = 260;   // row 4, column 10
        AreaGlobeY[2] = 110;
    }
    // Starts a job by writing the area record directly. The running flag is added with |=, so
    // flags that are already set stay.
    static void Make(int32_t area, int32_t item, int32_t days)
    {
        AreaRecord& a = CampaignAreas[static_cast<size_t>(area)];
        a.ManufactureSubject = item;
        a.ManufactureDaysLeft = days;
        a.Flags |= AREA_MANUFACTURE_RUNNING;
    }
    // Searches the used part of the area's stock and returns the quantity of the first entry for
    // the item. Zero can mean no entry or an entry of zero, so tests that must tell them apart
    // check AreaStockCount.
    static int16_t Stocked(int32_t area, int32_t item)
    {
        for (int32_t i = 0; i < AreaStockCount[static_cast<size_t>(area)]; ++i)
            if (AreaStock_Item(AreaStock[static_cast<size_t>(area)][static_cast<size_t>(i)]) == item)
                return AreaStock_Quantity(AreaStock[static_cast<size_t>(area)][static_cast<size_t>(i)]);
        return 0;
    }
};

TEST_F(CampaignHumanDay, FinishedManufactureGoesIntoTheAreasStock)
{
    Make(2, 0, 2);
    // The first call only counts down from 2 to 1 and sends no message; the second one finishes
    // the job.
    Campaign_HumanDay();
    EXPECT_EQ(CampaignAreas[2].ManufactureDaysLeft, 1);
    EXPECT_EQ(MessageCount, 0);
    Campaign_HumanDay();
    EXPECT_EQ(Stocked(2, 0), 1);
    EXPECT_EQ(CampaignAreas[2].ManufactureSubject, -1);
    // This compares the whole flag word, so it also shows that the running flag has been taken
    // off.
    EXPECT_EQ(CampaignAreas[2].Flags, AREA_MANUFACTURE_DONE | AREA_NEWS_PENDING);
    EXPECT_EQ(CampaignNews, 1);
    ASSERT_EQ(MessageCount, 1);
    EXPECT_STREQ(MessageLines[0].data(), "[ air purifier - area two[construction has been completed.[");
    EXPECT_EQ(MessagePage, 1);
    ASSERT_EQ(SulphurGrid.CleanerCount, 1);
    EXPECT_EQ(SulphurGrid.Cleaners[0].Row, 4);
    EXPECT_EQ(SulphurGrid.Cleaners[0].Column, 10);
    EXPECT_EQ(SulphurGrid.Cleaners[0].Area, 2);
    // A second purifier joins the first in the stock and cleans nothing more.
    Make(2, 0, 1);
    Campaign_HumanDay();
    EXPECT_EQ(Stocked(2, 0), 2);
    EXPECT_EQ(AreaStockCount[2], 1);
    EXPECT_EQ(SulphurGrid.CleanerCount, 1);
}

TEST_F(CampaignHumanDay, TheFirstPowerPlantOpensTheAreaAndIsUsedUp)
{
    Make(2, 1, 1);
    Campaign_HumanDay();
    EXPECT_EQ(AreaStatus[2].Open, 1);
    EXPECT_EQ(AreaStatus[2].PowerOpened, 1);
    EXPECT_EQ(AreaStockCount[2], 0);
    // The same job again, now with the area already open: this time the plant is kept in the
    // stock.
    Make(2, 1, 1);
    Campaign_HumanDay();
    EXPECT_EQ(Stocked(2, 1), 1);
}

TEST_F(CampaignHumanDay, ALostAreaDropsItsWork)
{
    // With one day left the purifier would be finished by this very call. The empty stock shows
    // that a lost area's job is dropped, not completed first.
    Make(2, 0, 1);
    CampaignAreas[2].ResearchSubject = 0;
    CampaignAreas[2].ResearchDaysLeft = 3;
    AreaLost[2] = 1;
    Campaign_HumanDay();
    EXPECT_EQ(CampaignAreas[2].ManufactureSubject, -1);
    EXPECT_EQ(CampaignAreas[2].ResearchSubject, -1);
    EXPECT_EQ(CampaignAreas[2].ResearchDaysLeft, 0);
    EXPECT_EQ(CampaignAreas[2].Flags, 0);
    EXPECT_EQ(AreaStockCount[2], 0);
}

TEST_F(CampaignHumanDay, FinishedResearchBuildsItsProductAndFreesWhatNeededIt)
{
    struct R {
        const char* name;
        const char* product;
    };
    const R research[] = {{"engineer", "HumanBuilder"}, {"sandbag walls", "Sandbag"}, {"fire tank", "HumanFTank"}};
    for (const R& r : research) {
        ResearchItem& it = ResearchItems[static_cast<size_t>(ResearchItemCount)];
        std::strcpy(it.Name, r.name);
        std::strcpy(it.ProductType, r.product);
        it.ProductDays = 4;
        AreaResearchList[2][static_cast<size_t>(ResearchItemCount)] = static_cast<int16_t>(ResearchItemCount);
        ++ResearchItemCount;
    }
    AreaResearchCount[2] = 3;
    std::strcpy(RequirementNames[0].data(), "No Selection");
    std::strcpy(RequirementNames[1].data(), "HumanBuilder");
    std::strcpy(RequirementNames[2].data(), "HumanHeli");
    RequirementNameCount = 3;
    // Each byte is an index into RequirementNames, where 0 is No Selection. The bytes are 1, 2 and
    // 1, so the engineer is named twice. Once it is researched both of its bytes become 0 and the
    // helicopter stays in the middle one, which leaves 2 << 8.
    AreaRequirements[2][2] = 1 | 2 << 8 | 1 << 16;   // the fire tank needs the engineer and the helicopter
    CampaignAreas[2].ResearchSubject = 0;
    CampaignAreas[2].ResearchDaysLeft = 1;
    CampaignAreas[2].Flags = AREA_RESEARCH_RUNNING;

    Campaign_HumanDay();
    const AreaRecord& a = CampaignAreas[2];
    EXPECT_EQ(a.ResearchSubject, -1);
    EXPECT_EQ(a.Flags, AREA_RESEARCH_DONE | AREA_NEWS_PENDING);
    ASSERT_EQ(ManufactureItemCount, 4) << "the engineer is new; the sandbags were known";
    EXPECT_STREQ(ManufactureItems[3].Type, "HumanBuilder");
    EXPECT_EQ(ManufactureItems[3].Days, 4);
    ASSERT_EQ(AreaManufactureCount[2], 2);
    EXPECT_EQ(AreaManufactureList[2][0], 3);
    EXPECT_EQ(AreaManufactureList[2][1], 2) << "the engineer brings the sandbags with it";
    ASSERT_EQ(AreaResearchCount[2], 1);
    // The engineer and the sandbag walls both leave the list, so the fire tank moves from slot 2
    // to slot 0. Its requirements must move with it, since they are stored by the same slot.
    EXPECT_EQ(AreaResearchList[2][0], 2);
    EXPECT_EQ(AreaResearchList[2][1], -1);
    EXPECT_EQ(AreaRequirements[2][0], 2 << 8) << "only the helicopter is still needed";
    ASSERT_EQ(MessageCount, 1);
    EXPECT_STREQ(MessageLines[0].data(), "[ engineer - area two[development has been completed.[");
    EXPECT_EQ(CampaignNews, 1);
}

using CampaignPopulation = CampRulesFixture;

TEST_F(CampaignPopulation, PollutionThinsThePeopleAndSetsTheRating)
{
    struct Case {
        const char* name;
        float population, pollution;
        int32_t ratingBase;
        float low, high;   // population afterwards
        int32_t inhabited, rating;
    };
    // Clean air adds about 219 people to a million in a day, checked as a range because the value
    // is a float. Where low and high are both 0 the area must be exactly empty. Without a rating
    // base the people still grow, but the area ends uninhabited with rating 0.
    const Case cases[] = {
        {"clean air grows", 1000000.0f, 0.0f, 50, 1000219.0f, 1000220.0f, 1, 100},
        {"foul air kills", 1000000.0f, 100.0f, 50, 100000.0f, 103000.0f, 1, 20 + 5 + 30},
        {"few people leave", 4000.0f, 0.0f, 50, 0.0f, 0.0f, 0, 30},
        {"no rating base", 1000000.0f, 0.0f, 0, 1000219.0f, 1000220.0f, 0, 0},
    };
    for (const Case& c : cases) {
        RulesReset();
        CampaignAreas[0].Population = c.population;
        CampaignAreas[0].Pollution = c.pollution;
        CampaignAreas[0].RatingBase = c.ratingBase;
        AreaStartPopulation[0] = 1000000;
        // Set to 1 in each case, so a 0 afterwards comes from the day's work.
        AreaInhabited[0] = 1;
        Campaign_PopulationDay();
        EXPECT_GE(CampaignAreas[0].Population, c.low) << c.name;
        EXPECT_LE(CampaignAreas[0].Population, c.high) << c.name;
        EXPECT_EQ(AreaInhabited[0], c.inhabited) << c.name;
        EXPECT_EQ(CampaignAreas[0].Rating, c.rating) << c.name;
    }
}

}  // namespace
