// The alien research screen's rules: days from the tube, the gauge and its limit on
// the tubes, the subject rings, accepting, the day-by-day countdown with its unlocks,
// and the terraform picks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"

namespace {

void PutMorph(size_t i, const char* result, uint8_t days, const char* requirement)
{
    MorphEntry& m = MorphResearch[i];
    m = MorphEntry{};
    std::snprintf(m.Name, sizeof m.Name, "Subject %zu", i);
    std::snprintf(m.Result, sizeof m.Result, "%s", result);
    std::snprintf(m.Requirement, sizeof m.Requirement, "%s", requirement);
    m.Days = days;
}

class AlienResearchRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlienRes_ProvideCalls();   // the campaign day runs the research through its slot
        AlienResearch = AlienResearchRecord{};
        MorphResearch = {};
        TerraformResearch = {};
        PutMorph(0, "NONE", 0, "No Selection");
        PutMorph(1, "AlienTank", 6, "No Selection");
        PutMorph(2, "AlienScout", 4, "No Selection");
        PutMorph(3, "AlienGlidder", 10, "AlienScout");
        PutMorph(4, "GLIDDER_UPGRADE_ONE", 6, "AlienGlidder");
        for (size_t i = 5; i < 11; ++i)
            PutMorph(i, "Other", 5, "No Selection");
        for (size_t t = 0; t < 6; ++t)
            TerraformResearch[t].Days = static_cast<uint8_t>(4 + t);
        MorphLocked.fill(0);
        MorphLocked[4] = 1;   // the upgrade waits for the glider
        TerraformDone.fill(0);
        MorphsResearchedCount = TerraformsResearchedCount = 0;
        TerraformChoice.fill(0);
        AlienMeter = 0;
        AlienSiliconStock = 0;
    }
    void TearDown() override
    {
        MorphLocked.fill(0);
        AlienMeter = 0;
    }
};

TEST_F(AlienResearchRules, AFullerTubeShortensTheResearch)
{
    struct Case {
        int32_t days, tube, want;
    };
    const Case cases[] = {{10, 130, 10}, {10, 0, 20}, {10, 65, 15}, {6, 38, 10}, {0, 130, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AlienRes_ResearchDays(c.days, static_cast<float>(c.tube) / 130.0f), c.want) << c.days << "/" << c.tube;
    EXPECT_EQ(AlienRes_GaugeLevel(1.0f, 1.0f, 1.0f, 0), 96);
    EXPECT_EQ(AlienRes_GaugeLevel(0.5f, 0.5f, 0.5f, 10), 58);
    // Tube C's share is cut to a whole number before the rest is added.
    EXPECT_EQ(AlienRes_GaugeLevel(0.0f, 0.0f, 0.99f, 0), 31);
}

TEST_F(AlienResearchRules, TheRingsWrapAndSkipWhatIsResearched)
{
    AlienResearchRecord& r = AlienResearch;
    MorphLocked[3] = 1;
    r.morphSelection = 2;
    AlienRes_StepMorph(1);
    EXPECT_EQ(r.morphSelection, 5);   // 3 researched, 4 still locked
    AlienRes_StepMorph(-1);
    EXPECT_EQ(r.morphSelection, 2);
    r.morphSelection = 10;
    AlienRes_StepMorph(1);
    EXPECT_EQ(r.morphSelection, 0);
    AlienRes_StepMorph(-1);
    EXPECT_EQ(r.morphSelection, 10);

    TerraformDone[1] = 1;
    r.terraformSelection = kAlienTerraformBase;
    AlienRes_StepTerraform(1);
    EXPECT_EQ(r.terraformSelection, kAlienTerraformBase + 2);
    AlienRes_StepTerraform(-1);
    EXPECT_EQ(r.terraformSelection, kAlienTerraformBase);
    AlienRes_StepTerraform(-1);
    EXPECT_EQ(r.terraformSelection, kAlienTerraformBase + 5);
    AlienRes_StepTerraform(1);
    EXPECT_EQ(r.terraformSelection, kAlienTerraformBase);
}

TEST_F(AlienResearchRules, TheGaugeLimitStopsTheTubesRising)
{
    AlienResearchRecord& r = AlienResearch;
    struct Step {
        int32_t y, gauge, tubeA;
    };
    // Grabbed at y 400 under the limit, then dragged up and down over it.
    const Step steps[] = {{400, 0, 38}, {300, 96, 38}, {420, 96, 18}, {430, 96, 8}, {200, 50, 131}, {439, 50, 0}};
    for (const Step& s : steps) {
        AlienRes_DragTube(250, s.y, s.gauge);
        EXPECT_EQ(r.tubeA, s.tubeA) << s.y;
    }
    EXPECT_EQ(r.dragTube, 0);

    // Over the limit from the start of the visit: a grab drops the tube to nothing.
    r = AlienResearchRecord{};
    r.tubeB = 100;
    AlienRes_DragTube(310, 380, 100);
    EXPECT_EQ(r.dragTube, 1);
    EXPECT_EQ(r.tubeB, 0);

    // A running research holds its tube.
    r = AlienResearchRecord{};
    r.flags = ALIENRES_MORPH_RUNNING;
    r.tubeA = 50;
    AlienRes_DragTube(250, 320, 0);
    EXPECT_EQ(r.dragTube, -1);
    EXPECT_EQ(r.tubeA, 50);
}

TEST_F(AlienResearchRules, AcceptStartsOnlyWhatHasASubjectAndSilicon)
{
    AlienResearchRecord& r = AlienResearch;
    r.morphSelection = 1;
    r.tubeA = 0;
    r.tubeB = 77;
    r.terraformSelection = kAlienTerraformBase + 2;
    r.tubeC = 65;
    r.flags = ALIENRES_VIEWER;
    AlienRes_Accept();
    EXPECT_EQ(AlienSiliconStock, 77);
    EXPECT_FALSE(r.flags & ALIENRES_MORPH_RUNNING);
    EXPECT_EQ(r.morphSubject, 0);
    ASSERT_TRUE(r.flags & ALIENRES_TERRAFORM_RUNNING);
    EXPECT_EQ(r.terraformSubject, kAlienTerraformBase + 2);
    EXPECT_EQ(r.terraformDays, 2 * 6 - 3);
    EXPECT_EQ(r.terraformAllocation, 65);
    EXPECT_FALSE(r.flags & ALIENRES_VIEWER);

    // A running research is not started again by a second accept.
    r.terraformSelection = kAlienTerraformBase + 3;
    r.tubeC = 130;
    r.morphSelection = 2;
    r.tubeA = 130;
    AlienRes_Accept();
    EXPECT_EQ(r.terraformSubject, kAlienTerraformBase + 2);
    EXPECT_EQ(r.morphSubject, 2);
    EXPECT_EQ(r.morphDays, 4);
}

TEST_F(AlienResearchRules, ResearchEndsOnItsLastDayAndOpensWhatNeedsIt)
{
    AlienResearchRecord& r = AlienResearch;
    r.morphSelection = 3;
    r.tubeA = 130;
    r.terraformSelection = kAlienTerraformBase + 1;
    r.tubeC = 65;
    AlienRes_Accept();
    ASSERT_EQ(r.morphDays, 10);
    ASSERT_EQ(r.terraformDays, 2 * 5 - 3);
    for (int32_t day = 1; day < 7; ++day)
        AlienRes_DayTick();
    EXPECT_TRUE(r.flags & ALIENRES_TERRAFORM_RUNNING);
    AlienRes_DayTick();   // day 7
    EXPECT_FALSE(r.flags & ALIENRES_TERRAFORM_RUNNING);
    EXPECT_EQ(r.terraformSubject, kAlienTerraformBase);
    EXPECT_EQ(TerraformDone[1], 1);
    ASSERT_EQ(TerraformsResearchedCount, 1);
    EXPECT_EQ(TerraformsResearched[0], 1);
    EXPECT_EQ(AlienMeter, 16);   // trunc(65 / 130 x 32)
    EXPECT_EQ(r.terraformAllocation, 0);
    EXPECT_TRUE(r.flags & ALIENRES_RESET_TERRAFORM);
    EXPECT_TRUE(r.flags & ALIENRES_RESET_PENDING);

    for (int32_t day = 8; day < 10; ++day)
        AlienRes_DayTick();
    EXPECT_TRUE(r.flags & ALIENRES_MORPH_RUNNING);
    EXPECT_EQ(r.morphDaysLeft, 1);
    AlienRes_DayTick();   // day 10
    EXPECT_FALSE(r.flags & ALIENRES_MORPH_RUNNING);
    EXPECT_EQ(MorphLocked[3], 1);
    ASSERT_EQ(MorphsResearchedCount, 1);
    EXPECT_EQ(MorphsResearched[0], 3);
    EXPECT_EQ(AlienMeter, 16 + 32);
    // The glider's upgrade, which named the glider as its requirement, is open now.
    EXPECT_EQ(MorphLocked[4], 0);
    EXPECT_EQ(r.morphSubject, 0);
    EXPECT_TRUE(r.flags & ALIENRES_RESET_MORPH);

    // Nothing runs: a day changes nothing.
    const AlienResearchRecord before = r;
    AlienRes_DayTick();
    EXPECT_EQ(r.flags, before.flags);
    EXPECT_EQ(AlienMeter, 48);
}

TEST_F(AlienResearchRules, AResultSitsInOnePickAtMostAndOnlyFromTheViewer)
{
    AlienResearchRecord& r = AlienResearch;
    TerraformsResearched[0] = 2;
    TerraformsResearched[1] = 4;
    TerraformsResearchedCount = 2;
    EXPECT_FALSE(AlienRes_TogglePick(0));   // the viewer is off
    EXPECT_EQ(TerraformChoice[0], 0);
    r.flags = ALIENRES_VIEWER;
    EXPECT_TRUE(AlienRes_TogglePick(0));
    EXPECT_EQ(TerraformChoice[0], kTerraformChoiceFilled | 2);
    EXPECT_FALSE(AlienRes_TogglePick(1));   // already in pick 0
    EXPECT_EQ(TerraformChoice[1], 0);
    r.viewerPosition = 1;
    EXPECT_TRUE(AlienRes_TogglePick(1));
    EXPECT_EQ(TerraformChoice[1], kTerraformChoiceFilled | 4);
    EXPECT_TRUE(AlienRes_TogglePick(0));    // a set pick empties
    EXPECT_EQ(TerraformChoice[0], 0);
    TerraformsResearchedCount = 0;
    EXPECT_FALSE(AlienRes_TogglePick(2));   // nothing researched to pick
}

TEST_F(AlienResearchRules, TheViewerShowsTheResearchedResultsNameAndFilm)
{
    for (size_t t = 0; t < 6; ++t) {
        std::snprintf(TerraformResearch[t].Name, sizeof TerraformResearch[t].Name, "Terraform %zu", t);
        std::snprintf(TerraformResearch[t].Description, sizeof TerraformResearch[t].Description, "TERRA%zu.FLC", t);
    }
    AlienResearchRecord& r = AlienResearch;
    const auto shown = [] {
        const int32_t table = AlienRes_ViewedSubject();
        return std::string(AlienRes_SubjectText(table, false)) + " / " + AlienRes_SubjectText(table, true);
    };

    // Nothing researched: the empty entry, and the arrows have nothing to step to.
    EXPECT_EQ(shown(), "Terraform 0 / TERRA0.FLC");
    EXPECT_FALSE(AlienRes_StepViewer(1));
    EXPECT_EQ(r.viewerPosition, 0);

    TerraformsResearched[0] = 3;
    TerraformsResearched[1] = 1;
    TerraformsResearched[2] = 5;
    TerraformsResearchedCount = 3;
    struct Step {
        int32_t direction, position;
        const char* shown;
    };
    const Step steps[] = {{0, 0, "Terraform 3 / TERRA3.FLC"},  {1, 1, "Terraform 1 / TERRA1.FLC"},
                          {1, 2, "Terraform 5 / TERRA5.FLC"},  {1, 0, "Terraform 3 / TERRA3.FLC"},
                          {-1, 2, "Terraform 5 / TERRA5.FLC"}, {-1, 1, "Terraform 1 / TERRA1.FLC"}};
    for (const Step& s : steps) {
        if (s.direction != 0) {
            EXPECT_TRUE(AlienRes_StepViewer(s.direction));
        }
        EXPECT_EQ(r.viewerPosition, s.position);
        EXPECT_EQ(shown(), s.shown) << "position " << s.position;
    }
    // A position past the list (a saved game's) shows the first result.
    r.viewerPosition = 7;
    EXPECT_EQ(shown(), "Terraform 3 / TERRA3.FLC");

    // The same table serves the morph subjects below the terraform ones; past both, nothing.
    EXPECT_STREQ(AlienRes_SubjectText(2, false), "Subject 2");
    EXPECT_STREQ(AlienRes_SubjectText(kAlienTerraformBase + kTerraformEntries, true), "");
    EXPECT_STREQ(AlienRes_SubjectText(-1, false), "");
}

}  // namespace
