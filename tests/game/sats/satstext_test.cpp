// The campaign's typed texts and the area report, and the globe's arithmetic: orbit
// curves, spin plans, the fade, the glow radius and satellite wear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "game/gamebeg/calls.h"
#include "game/gamework/areas.h"
#include "game/sats/globe.h"
#include "game/shared/hittest.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "tests/support/portalpixel.h"

namespace {

// Calls the typer until its page turns, which brings in one displayed line.
void TypeOneLine(const SatsTextPage& page, int32_t& result)
{
    // Notes the count of displayed lines and calls the typer until it changes. The limit of ten
    // calls ends the loop when no line is ever shown, so the caller's checks fail instead of the
    // test hanging. The last call's return value is left in result.
    const int32_t shown = SatsMessage.shown;
    for (int32_t i = 0; i < 10 && SatsMessage.shown == shown; ++i)
        result = Sats_TypeMessage(page);
}

// Each case is a page with a single text line. The expected numbers are where the next piece
// starts, so "abc[def[" reads 4 after the first mark, then 0 when the text is used up and the
// index starts over.
TEST(SatsMessageTyper, CutsLinesAtMarksAndAtTheLongestPiece)
{
    Sats_ProvideCalls();
    SatsMessage = SatsMessageTyper{};   // no page portals: only the cutting is watched
    // At 200 letters with no mark, the line can only be cut by the length limit. The first piece
    // ends with the index at 151, so the remaining 49 letters make the second piece.
    const std::string longLine(200, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> letters;   // the letter index after each displayed line
    };
    const Case cases[] = {
        {"mark ends a line, a last mark adds nothing", "abc[def[", {4, 0}},
        {"blank between two marks is a line of its own", "ab[ [cd", {3, 5, 0}},
        {"long line is cut and goes on without losing a letter", longLine, {151, 0}},
    };
    for (const Case& c : cases) {
        // The typer keeps its place between calls, so each case needs a new record before the
        // reset. The argument of the reset matches the number of lines filled in the page, one
        // here.
        SatsMessage = SatsMessageTyper{};
        Sats_ResetMessage(1);
        const SatsTextPage page = {c.text.c_str(), nullptr, nullptr, nullptr, nullptr};
        int32_t result = 0;
        for (size_t i = 0; i < c.letters.size(); ++i) {
            TypeOneLine(page, result);
            EXPECT_EQ(SatsMessage.letter, c.letters[i]) << c.name << " line " << i;
            // The return value stays 0 while text remains and turns 1 only with the line that
            // finishes the page.
            EXPECT_EQ(result, i + 1 == c.letters.size() ? 1 : 0) << c.name << " line " << i;
        }
    }
}

TEST(SatsMessageTyper, RunsOverEveryLineOfThePage)
{
    Sats_ProvideCalls();
    SatsMessage = SatsMessageTyper{};
    Sats_ResetMessage(2);
    const SatsTextPage page = {"one[", "two", nullptr, nullptr, nullptr};
    int32_t result = 0;
    TypeOneLine(page, result);
    EXPECT_EQ(SatsMessage.line, 1);
    EXPECT_EQ(result, 0);
    TypeOneLine(page, result);
    EXPECT_EQ(result, 1);
}

struct ReportCase {
    const char* name;
    int32_t language;
    SatsReportFacts facts;
    const char* line1;
    const char* line2;
    const char* line3;
};

TEST(SatsAreaReport, LinesByLanguageAndFacts)
{
    // The facts sit on both sides of the limits: silicon 99 is low, 100 medium and 200 high;
    // sulphur 0 is nill, 0.5 low, 69.9 medium and 70 high. State 3 asks for defence, while 0 and 1
    // both read as clear. The lost flag wins over state 3 and blanks the second line. The texts
    // are compared byte for byte, so signs such as < and | inside French and German words must
    // stay as they are.
    const ReportCase cases[] = {
        {"english, attacked",
         0,
         {"new york", 0, 0.0f, 99, 3},
         "NEW YORK .. [ [information brief will follow...[ [",
         "sulphur pollution is nill. [silicon deposit is low..[ [",
         "defensive action is needed.[ [high priority...[ ["},
        {"english, thresholds reached",
         0,
         {"lima", 0, 40.0f, 200, 0},
         "LIMA .. [ [information brief will follow...[ [",
         "sulphur pollution is medium. [silicon deposit is high..[ [",
         "this area is clear for now.[ [no action necessary...          [ [       "},
        {"english, just below",
         0,
         {"lima", 0, 69.9f, 100, 1},
         "LIMA .. [ [information brief will follow...[ [",
         "sulphur pollution is medium. [silicon deposit is medium..[ [",
         "this area is clear for now.[ [no action necessary...          [ [       "},
        {"english, lost", 0, {"oslo", 1, 80.0f, 255, 3}, "OSLO .. [ [information brief will follow...[ [", "  ",
         "this area is lost[ ["},
        {"french words in lower case",
         1,
         {"paris", 0, 0.5f, 64, 0},
         "PARIS .. [ [renseignements suivent...[ [",
         "les ressources de soufre sont[ faibles. [les ressources de min<raux sont[ faibles..[ [",
         "cette zone est nettoy<e.[ ["},
        {"german, high",
         2,
         {"bonn", 0, 70.0f, 250, 3},
         "BONN .. [ [info-briefing folgt...[ [",
         "schwefel-anteile[zahlreich. [silikonvorkommen[zahlreich..[ [",
         "verteidigungsposition wird[empfohlen.[ [h|chste priorit{t...[ ["},
    };
    for (const ReportCase& c : cases) {
        std::array<SatsTextLine, kSatsPageLines> lines{};
        Sats_ComposeReport(c.language, c.facts, lines);
        EXPECT_EQ(ReportLineCount, 3);
        EXPECT_STREQ(lines[0].data(), c.line1) << c.name;
        EXPECT_STREQ(lines[1].data(), c.line2) << c.name;
        EXPECT_STREQ(lines[2].data(), c.line3) << c.name;
    }
}

TEST(SatsAreaReport, AnotherStateKeepsTheThirdLineAndAnUnknownLanguageOnlyCounts)
{
    std::array<SatsTextLine, kSatsPageLines> lines{};
    // The text put here beforehand shows whether the third line was written: state 2 has no
    // sentence of its own, so the old content must survive.
    std::snprintf(lines[2].data(), lines[2].size(), "%s", "previous");
    Sats_ComposeReport(0, {"rome", 0, 10.0f, 120, 2}, lines);
    EXPECT_STREQ(lines[2].data(), "previous");
    // Cleared so that the 3 checked below can only come from the call with language 7, which sets
    // the count but leaves the lines empty.
    ReportLineCount = 0;
    std::array<SatsTextLine, kSatsPageLines> untouched{};
    Sats_ComposeReport(7, {"rome", 0, 10.0f, 120, 0}, untouched);
    EXPECT_EQ(ReportLineCount, 3);
    EXPECT_EQ(untouched[0][0], 0);
}

// The attack alert and the campaign line of every language stay whole with the longest
// area name and the largest numbers, each piece within the message window's width; a
// worn-out satellite is named as such.
TEST(SatsAreaReport, TheAlertAndTheCampaignLineFitTheWindowInEveryLanguage)
{
    for (int32_t language = 0; language < 5; ++language) {
        std::vector<std::string> texts;
        // One buffer serves every call, so each result is copied into a string before the next
        // call overwrites it.
        SatsTextLine line{};
        for (const bool open : {true, false}) {
            Sats_ComposeAttackAlert(language, "abcdefghijklmnopqrs", open, 5, line);
            texts.emplace_back(line.data());
        }
        for (const int32_t days : {21, -1}) {
            Sats_ComposeCampaignLine(language, 150, 5, days, line);
            texts.emplace_back(line.data());
        }
        // Entries 0 and 1 are the alerts for an open and a closed area; 2 and 3 are the campaign
        // lines for 21 days and for -1. The -1 must select another wording, not be printed as a
        // number in the same one.
        EXPECT_NE(texts[3], texts[2]) << language;
        for (const std::string& text : texts) {
            EXPECT_EQ(text.substr(text.size() - 3), "[ [") << language << ": " << text;
            size_t from = 0;
            // Measures each piece between marks: "ab[ [" gives lengths 2 and 1. Text after the
            // last mark is not measured, but the check above has already made sure that there is
            // none.
            for (size_t to = text.find('['); to != std::string::npos; from = to + 1, to = text.find('[', from))
                EXPECT_LE(to - from, 33u) << language << ": " << text.substr(from, to - from);
        }
    }
}

// Picture portals of the map's size on a small workspace.
class SatsPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        SinTable_SetInitial();
        Orbit_BuildStretch();
    }
    // The portals are destroyed while the workspace still exists; closing the memory first would
    // pull it from under them.
    void TearDown() override
    {
        Portal_DestroyAll();
        Mem_Close();
    }
    static int32_t Make(int32_t w, int32_t h, uint16_t fill)
    {
        // Portal_Clear takes no portal number and fills the selected one, so the new portal is
        // selected first and stays selected on return. Portals a test does not destroy itself go
        // in TearDown.
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal_Select(p);
        Portal_Clear(fill);
        return p;
    }
    static uint16_t At(int32_t portal, int32_t x, int32_t y) { return test::PortalPixel(portal, x, y); }
};

TEST_F(SatsPictures, OrbitPeaksAtItsAmplitudeAndIsFoundAgain)
{
    EXPECT_EQ(OrbitStretch[0], 150);
    for (size_t i = 1; i < OrbitStretch.size(); ++i)
        EXPECT_LE(OrbitStretch[i], OrbitStretch[i - 1]) << i;
    struct Case {
        int32_t phase, amplitude, x, y;
    };
    // Peak (P + 150) and trough (P + 449) of curves either way up; the second wraps.
    const Case cases[] = {{0, 95, 150, 55}, {0, 95, 449, 245}, {500, 60, 50, 90}, {100, -40, 250, 190}};
    // The equator is row 150 and the picture is 600 columns round. Phase 500 puts the peak at 500
    // + 150 = 650, which wraps to column 50, at row 150 - 60 = 90. A negative amplitude turns the
    // curve over: -40 puts the same point at row 190, below the equator.
    for (const Case& c : cases) {
        const int32_t orbit = Make(600, 300, 0);
        Orbit_Draw(orbit, c.phase, c.amplitude, 0xF800);
        EXPECT_EQ(At(orbit, c.x, c.y), 0xF800) << c.phase << "/" << c.amplitude;
        // The search runs out from the equator: it stops one row short of the curve.
        const int32_t found = Orbit_FindY(orbit, c.x, c.amplitude, 0xF800);
        // Above the equator the search climbs and stops one row below the curve, so the curve is
        // at found - 1; below the equator it is at found + 1.
        const int32_t row = c.y < 150 ? found - 1 : found + 1;
        EXPECT_EQ(At(orbit, c.x, row), 0xF800) << c.phase << "/" << c.amplitude;
        EXPECT_LE(std::abs(row - c.y), 3) << c.phase << "/" << c.amplitude;
        Portal_Destroy(orbit);
    }
}

TEST_F(SatsPictures, PhaseIsTheWalkBackToTheCurveAndZeroWithoutOne)
{
    const int32_t orbit = Make(600, 300, 0);
    // With phase 0 and amplitude 80 the peak is at column 150, row 150 - 80 = 70. A point on it
    // gives 0, and one 20 columns to the right on the same row gives 20.
    Orbit_Draw(orbit, 0, 80, 0x0FFF);
    EXPECT_EQ(Orbit_FindPhase(orbit, 150, 70, 0x0FFF), 0);
    EXPECT_EQ(Orbit_FindPhase(orbit, 170, 70, 0x0FFF), 20);
    const int32_t empty = Make(600, 300, 0);
    // Without a pixel of the colour the phase is 0, the same answer as for a point on the curve,
    // so a caller cannot tell the two apart. The row search falls back to the equator, 150.
    EXPECT_EQ(Orbit_FindPhase(empty, 599, 299, 0x0FFF), 0);
    EXPECT_EQ(Orbit_FindY(empty, 300, 100, 0x0FFF), 150);
}

TEST_F(SatsPictures, CrossFadeGivesEitherPictureAtItsEnds)
{
    const int32_t a = Make(10, 10, 0xFFFF), b = Make(10, 10, 0x0841), d = Make(10, 10, 0);
    Sats_CrossFade(d, a, b, 0);
    EXPECT_EQ(At(d, 3, 3), 0xFFDF);   // the lowest green bit is dropped
    Sats_CrossFade(d, a, b, 32);
    EXPECT_EQ(At(d, 3, 3), 0x0841);
    Sats_CrossFade(d, a, b, 16);
    // Red and blue are 31 and 1, with a mean of 16, yet 15 is expected: halving each on its own
    // and dropping the fractions gives 15 + 0. Green behaves the same as a five-bit value, hence
    // the shift by 6.
    EXPECT_EQ(At(d, 9, 9), (15 << 11) | (15 << 6) | 15);
}

TEST_F(SatsPictures, LandingGlowIsDarkAtItsRimAndDrawsItsFirstDiscEvenWhenTiny)
{
    // The glow drawn for area 2 takes its size from record 3, one further on. The record is shared
    // by the whole program, so it is saved here and put back at the end.
    const AreaLandingRecord keep = AreaLanding[3];
    AreaLanding[3].MapWidth = 512;
    AreaLanding[3].MapHeight = 512;
    Sats_DrawLandingGlow(2, 255, 256, 256);
    const int32_t glow = SatsDesk.glowPortal;
    ASSERT_GE(glow, 0);
    const int32_t r = Sats_GlowRadius(512, 255);
    // The samples lie 5 pixels either side of the rim, so the radius must be large enough to keep
    // the inner one well away from the centre disc.
    ASSERT_GT(r, 80);
    EXPECT_EQ(At(glow, 256, 256), Desk_DiscShade(10));
    EXPECT_EQ(At(glow, 256 + r - 5, 256), Desk_DiscShade(250));
    EXPECT_EQ(At(glow, 256 + r + 5, 256), 0);
    // Narrower than 64: radius 0, still one dot of the outer shade.
    AreaLanding[3].MapWidth = 60;
    AreaLanding[3].MapHeight = 60;
    Sats_DrawLandingGlow(2, 255, 10, 10);
    // The portal number is read again from SatsDesk, as the second drawing need not use the portal
    // of the first.
    EXPECT_EQ(At(SatsDesk.glowPortal, 10, 10), Desk_DiscShade(250));
    AreaLanding[3] = keep;
    // TearDown destroys the glow's portal, so the desk must not keep its number for a later test.
    SatsDesk = SatsDeskState{};
}

TEST(SatsGlobe, SpinPlansTheShorterWayRound)
{
    struct Case {
        const char* name;
        int32_t origin, focus, centre, step, frames;
    };
    // The globe is 600 columns round and turns 5 a frame. From 50 to 550 is 500 eastward but only
    // 100 westward, so the step is -5 for 100 / 5 = 20 frames.
    const Case cases[] = {
        {"east, near", 300, 400, 300, 5, 20},
        {"west across the seam", 50, 550, 50, -5, 20},
        {"west, near", 400, 300, 400, -5, 20},
        {"east across the seam", 550, 50, 550, 5, 20},
        {"already there", 300, 300, 300, 0, 0},
    };
    for (const Case& c : cases) {
        Globe = GlobeSpin{};
        Globe.origin = c.origin;
        Globe.centre = c.centre;
        Globe.set = 0;
        Globe_PlanSpin(c.focus);
        EXPECT_EQ(Globe.step, c.step) << c.name;
        EXPECT_EQ(Globe.frames, c.frames) << c.name;
        EXPECT_EQ(Globe.set, 1) << c.name;
    }
    Globe = GlobeSpin{};
    // 598 + 5 = 603 wraps to 3, and the centre follows 150 columns ahead at 153. Going back, 3 - 5
    // = -2 wraps to 598. The last call finds no frames left and must change neither the turn nor
    // the count.
    Globe.turn = 598;
    Globe.step = 5;
    Globe.frames = 1;
    Globe_Spin();
    EXPECT_EQ(Globe.turn, 3);
    EXPECT_EQ(Globe.centre, 153);
    Globe.step = -5;
    Globe.frames = 1;
    Globe_Spin();
    EXPECT_EQ(Globe.turn, 598);
    Globe_Spin();
    EXPECT_EQ(Globe.turn, 598);
    EXPECT_EQ(Globe.frames, 0);
    Globe = GlobeSpin{};
}

TEST(SatsGlobe, TargetAmplitudeGlowRadiusAndBars)
{
    SinTable_SetInitial();
    // The amplitude goes 10 beyond the row's distance from the equator: row 100 gives 50 + 10, row
    // 200 gives -50 - 10. Row 150 itself counts as the lower half and gives -10.
    EXPECT_EQ(Sats_TargetAmplitude(100), 60);
    EXPECT_EQ(Sats_TargetAmplitude(200), -60);
    EXPECT_EQ(Sats_TargetAmplitude(150), -10);
    // Below strength 10 the glow is that of strength 10; a map narrower than 64 gives 0.
    EXPECT_EQ(Sats_GlowRadius(128, 5), Sats_GlowRadius(128, 10));
    EXPECT_EQ(Sats_GlowRadius(60, 255), 0);
    EXPECT_GT(Sats_GlowRadius(512, 255), Sats_GlowRadius(512, 64));
    // A full bar reads 99, not 100, and fractions are dropped: 0.2 of 22 is about 0.9 percent and
    // reads 0.
    EXPECT_EQ(Sats_Percent(24.0f, 24.0f), 99);
    EXPECT_EQ(Sats_Percent(12.0f, 24.0f), 50);
    EXPECT_EQ(Sats_Percent(0.2f, 22.0f), 0);
    EXPECT_EQ(Sats_StepOf(5), 1);
    EXPECT_EQ(Sats_StepOf(0), 0);
    EXPECT_EQ(Sats_StepOf(47), 4);
}

TEST(SatsGlobe, EaseMovesByStepsAndSnapsWhenClose)
{
    int32_t amp = 10, phase = 0;
    Orbit_Ease(amp, 20, phase, 100);
    EXPECT_EQ(amp, 12);
    EXPECT_EQ(phase, 10);
    // Gaps of 2 and 5 are closed in one call, so the values land exactly on their targets.
    amp = 18;
    phase = 95;
    Orbit_Ease(amp, 20, phase, 100);
    EXPECT_EQ(amp, 20);
    EXPECT_EQ(phase, 100);
}

class SatsWear : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The satellite list and the desk's art are globals, so they are cleared before and after each
    // test to keep cases from seeing each other's satellites.
    static void Reset()
    {
        CampaignSatellites = {};
        CampaignSatelliteCount = 0;
        SatsArt = SatsDeskArt{};
    }
};

TEST_F(SatsWear, EmptyFuelOrTimeBurnsASatelliteUpOnce)
{
    // The first has almost no fuel, the second almost no time, the third neither, and the fourth
    // half of both. A remainder of 0.1 must already count as used up after one call, and either
    // one running out is enough.
    CampaignSatelliteCount = 4;
    const float fuel[] = {0.1f, 24.0f, 0.0f, 12.0f};
    const float life[] = {22.0f, 0.1f, 0.0f, 11.0f};
    for (size_t i = 0; i < 4; ++i) {
        CampaignSatellites[i].Kind = static_cast<uint8_t>(1 + i % 3);
        CampaignSatellites[i].Fuel = fuel[i];
        CampaignSatellites[i].Life = life[i];
        CampaignSatellites[i].BurnFlic = 40 + static_cast<int32_t>(i);
        CampaignSatellites[i].Flic = 7;
    }
    Sats_Wear();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CampaignSatellites[i].State, 16) << i;
        EXPECT_EQ(CampaignSatellites[i].Flic, 40 + static_cast<int32_t>(i)) << i;
    }
    EXPECT_EQ(CampaignSatellites[3].State, 0);
    // Marks the picture of a burning satellite with another number; if the second call started the
    // burn again, it would put BurnFlic back and restart the animation.
    CampaignSatellites[0].Flic = 7;
    Sats_Wear();
    EXPECT_EQ(CampaignSatellites[0].Flic, 7);   // already burning: not again
}

TEST_F(SatsWear, RemovingTheDeadKeepsTheOrderOfTheRest)
{
    CampaignSatelliteCount = 5;
    // Both 16 and 1 count as dead. X carries each satellite's first index, so the survivors must
    // read 0, 2, 4 after closing up.
    const int32_t states[] = {0, 16, 0, 1, 0};
    for (size_t i = 0; i < 5; ++i) {
        CampaignSatellites[i].State = states[i];
        CampaignSatellites[i].X = static_cast<int32_t>(i);
    }
    Sats_RemoveDead();
    ASSERT_EQ(CampaignSatelliteCount, 3);
    EXPECT_EQ(CampaignSatellites[0].X, 0);
    EXPECT_EQ(CampaignSatellites[1].X, 2);
    EXPECT_EQ(CampaignSatellites[2].X, 4);
    EXPECT_EQ(CampaignSatellites[3].Kind, 0);
}

TEST_F(SatsWear, ANewVisitRevivesTheListAndAnEmptyListIsAllDead)
{
    CampaignSatelliteCount = 2;
    CampaignSatellites[0].State = 16;
    CampaignSatellites[1].State = 1;
    Sats_ReviveSatellites(false);
    EXPECT_EQ(CampaignSatellites[0].State, 0);
    EXPECT_EQ(CampaignSatellites[1].State, 0);
    EXPECT_EQ(CampaignSatelliteCount, 2);
    // With true, satellites in state 1 are dropped instead of revived, so only the first one is
    // left.
    CampaignSatellites[1].State = 1;
    Sats_ReviveSatellites(true);
    EXPECT_EQ(CampaignSatelliteCount, 1);
    // With nothing in the list, every slot of the array is marked, not just those below the count.
    CampaignSatelliteCount = 0;
    Sats_ReviveSatellites(false);
    for (const CampaignSatellite& s : CampaignSatellites) {
        EXPECT_EQ(s.State, 1);
        EXPECT_EQ(s.Present, 1);
    }
}

}  // namespace
