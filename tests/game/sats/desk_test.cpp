// The human campaign desktop driven headlessly from the generated data: the start of a
// campaign, a visit's set-up, and the frame's ways out for scripted keys and clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/screenmode/screenmode.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/fileread/areas.h"
#include "game/fileread/messages.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/sats/globe.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/gendata/dataset.h"

namespace {

class SatsDesktop : public ::testing::Test {
protected:
    // The generated data set is written once for all cases.
    static void SetUpTestSuite()
    {
        folder_ = new test::DataFolder;
        std::string error;
        if (!test::GeneratedSet().Write(folder_->Root(), error))
            throw std::runtime_error(error);
        if (!YRL_OpenLibrary((folder_->Root() / "QJ_DATA.WAD").c_str(), 1))
            throw std::runtime_error("no library");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        Vesa_BuildModeTable();
        ASSERT_NE(Mem_Init(1 << 25), nullptr);
        System_Init(0);
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        Game.Language = 0;
        Game.GameMode = 1;
        SoundOn = 0;
        SatsFrameMicros = 0;
        EndState = 0;
        const int32_t font = Text_LoadFont("fonts\\lcd2.fnt");
        ASSERT_GE(font, 0);
        Text_SetFont(font);
        ReleaseInput();
    }
    void TearDown() override
    {
        ReleaseInput();
        System_Close(0);
        Mem_Close();
        Game = GameRecord{};
        EndState = 0;
        CurrentArea = 0;
        MenuKeyLatch = 0;
        Menu_ClearPointer();
        SatsScreenPortal = -1;
        SatsMessage = SatsMessageTyper{};
        TimeSlider = 0;
        SoundOn = 0;
        SatsFrameMicros = 40000;
    }
    static void ReleaseInput()
    {
        for (auto& k : KeyState)
            k = 0;
        Win_LeftUp();
        Mouse_StoreMove(320, 240);
    }
    // A campaign whose areas stay quiet and alive while the test runs.
    void StartVisit()
    {
        Sats_CampaignStart(1);
        AttackDays = 0;
        CampaignMeter = 1000;
        for (AreaRecord& r : CampaignAreas)
            if (r.Population <= 0.0f)
                r.Population = 1.0e6f;
        ASSERT_EQ(Sats_Setup(), 1);
    }
    // Runs frames with the keys held; the last frame's result.
    static int32_t Frames(int32_t count, std::initializer_list<int32_t> keys = {})
    {
        for (const int32_t k : keys)
            KeyState[static_cast<size_t>(k)] = 1;
        int32_t result = 1;
        for (int32_t i = 0; i < count && result != 0; ++i)
            result = Sats_Frame(result);
        for (const int32_t k : keys)
            KeyState[static_cast<size_t>(k)] = 0;
        return result;
    }
    static void ClickAt(int32_t x, int32_t y)
    {
        Mouse_StoreMove(x, y);
        Win_LeftDown(0);
    }
    // The current satellite watches an area open to a mission and under attack.
    static int32_t AttackedArea()
    {
        const int32_t area = 4;
        AreaStatus[area].Open = 1;
        AreaStatus[area].State = AREA_UNDER_ATTACK;
        AreaLost[area] = 0;
        CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].Area = area;
        return area;
    }
    static inline test::DataFolder* folder_ = nullptr;
};

TEST_F(SatsDesktop, ANewCampaignStartsThreeSatellitesOnOneOrbitAtTheLanguagesPlace)
{
    struct Case {
        uint8_t language;
        int32_t year, x, y, amplitude, phase;
    };
    const Case cases[] = {{0, 2015, 384, 65, 95, 163}, {2, 2010, 397, 69, 91, 176}, {3, 2015, 385, 84, 76, 166}};
    test::ErrorCapture errors;
    for (const Case& c : cases) {
        Game.Language = c.language;
        Game.GameMode = 0;   // the research file is read in campaign mode only
        Sats_Init();
        EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
        ASSERT_EQ(CampaignSatelliteCount, 3) << int{c.language};
        const uint8_t kinds[3] = {SAT_WEATHER, SAT_GEOLOGICAL, SAT_LASER};
        for (size_t i = 0; i < 3; ++i) {
            const CampaignSatellite& s = CampaignSatellites[i];
            EXPECT_EQ(s.Kind, kinds[i]);
            EXPECT_EQ(s.X, c.x);
            EXPECT_EQ(s.Y, c.y);
            EXPECT_EQ(s.Amplitude, c.amplitude);
            EXPECT_EQ(s.TargetPhase, c.phase);
            EXPECT_EQ(s.Fuel, 24.0f);
            EXPECT_EQ(s.Life, 22.0f);
        }
        EXPECT_EQ(CampaignClock.Year, c.year);
        EXPECT_EQ(CampaignClock.Hours, 8);
        EXPECT_EQ(CampaignClock.Minutes, 0);
        EXPECT_EQ(CampaignClock.Day, 1);
        EXPECT_EQ(CampaignClock.Month, 0);
        EXPECT_EQ(SulphurGrid.Cells[5][7].Wind, 3);
        EXPECT_EQ(SulphurGrid.Cells[5][7].Level, 0);
    }
    // The area table's start values of a human campaign.
    EXPECT_GT(AreaCount, 0);
    EXPECT_EQ(CampaignAreas[0].RatingBase, 50);
    EXPECT_EQ(CampaignAreas[0].ResearchSubject, -1);
    EXPECT_EQ(CampaignAreas[0].Funds, static_cast<int32_t>(CampaignAreas[0].Population / 1000.0f));
}

TEST_F(SatsDesktop, SetUpShowsTheFirstSatellitesReport)
{
    StartVisit();
    EXPECT_EQ(SatsDesk.desktopContinue, 1);
    EXPECT_EQ(SatsDesk.currentSatellite, 0);
    EXPECT_EQ(Globe.turn, 230);
    EXPECT_EQ(ReportLineCount, 3);
    EXPECT_EQ(TextPage[0], ReportLines[0].data());
    EXPECT_NE(std::string(ReportLines[0].data()).find("information brief"), std::string::npos);
    EXPECT_EQ(SatsDesk.viewX, CampaignSatellites[0].X);
    EXPECT_EQ(Frames(10), 1);
}

TEST_F(SatsDesktop, EscapeTogglesTheQuitDialogOncePerPressAndYesLeaves)
{
    StartVisit();
    EXPECT_EQ(Frames(5, {KEY_ESC}), 1);
    EXPECT_EQ(SatsDesk.quitDialogUp, 1);
    EXPECT_EQ(Frames(2), 1);
    EXPECT_EQ(Frames(3, {KEY_ESC}), 1);
    EXPECT_EQ(SatsDesk.quitDialogUp, 0);
    EXPECT_EQ(Frames(2), 1);
    Frames(1, {KEY_ESC});
    ASSERT_EQ(SatsDesk.quitDialogUp, 1);
    // N closes it; Y leaves the campaign for the menus.
    EXPECT_EQ(Frames(1, {49}), 1);
    EXPECT_EQ(SatsDesk.quitDialogUp, 0);
    Frames(1);
    Frames(1, {KEY_ESC});
    EXPECT_EQ(Frames(1, {21}), 0);
    EXPECT_EQ(EndState, 2);
}

TEST_F(SatsDesktop, AMissionIsChosenOnlyForAnOpenAttackedAreaThatIsNotLost)
{
    struct Case {
        const char* name;
        uint8_t open, state, lost;
        int32_t result;
    };
    const Case cases[] = {
        {"open and attacked", 1, AREA_UNDER_ATTACK, 0, 0},
        {"closed", 0, AREA_UNDER_ATTACK, 0, 1},
        {"quiet", 1, AREA_QUIET, 0, 1},
        {"lost", 1, AREA_UNDER_ATTACK, 1, 1},
    };
    for (const Case& c : cases) {
        StartVisit();
        const int32_t area = AttackedArea();
        AreaStatus[static_cast<size_t>(area)].Open = c.open;
        AreaStatus[static_cast<size_t>(area)].State = c.state;
        AreaLost[static_cast<size_t>(area)] = c.lost;
        CampaignAreas[static_cast<size_t>(area)].Population = c.lost ? 0.0f : 1.0e6f;
        CurrentArea = 0;
        EXPECT_EQ(Frames(1, {KEY_SPACE}), c.result) << c.name;
        EXPECT_EQ(CurrentArea, c.result == 0 ? area + 1 : 0) << c.name;
        EXPECT_EQ(EndState, 0) << c.name;
        System_Close(0);
        System_Init(0);
        Text_SetFont(Text_LoadFont("fonts\\lcd2.fnt"));
    }
}

TEST_F(SatsDesktop, ChoosingAMissionDropsBurningAndDeadSatellites)
{
    StartVisit();
    CampaignSatellites[1].State = 16;
    const int32_t area = AttackedArea();
    EXPECT_EQ(Frames(1, {KEY_SPACE}), 0);
    EXPECT_EQ(CurrentArea, area + 1);
    ASSERT_EQ(CampaignSatelliteCount, 2);
    EXPECT_EQ(CampaignSatellites[0].Kind, SAT_WEATHER);
    EXPECT_EQ(CampaignSatellites[1].Kind, SAT_LASER);
    EXPECT_EQ(CampaignSatellites[0].Amplitude, CampaignSatellites[0].TargetAmplitude);
}

TEST_F(SatsDesktop, PauseStopsTheClockAndShiftSTogglesSoundOncePerPress)
{
    StartVisit();
    Frames(1, {25});
    ASSERT_EQ(SatsDesk.paused, 1);
    TimeSlider = 60;
    const CampaignClockRecord before = CampaignClock;
    EXPECT_EQ(Frames(20, {25}), 1);   // still held: no second toggle
    EXPECT_EQ(SatsDesk.paused, 1);
    EXPECT_EQ(CampaignClock.Minutes, before.Minutes);
    EXPECT_EQ(CampaignClock.Hours, before.Hours);
    Frames(1);
    Frames(1, {25});
    EXPECT_EQ(SatsDesk.paused, 0);
    TimeSlider = 0;

    const int32_t sound = SoundOn;
    Frames(6, {KEY_LSHIFT, 31});
    EXPECT_NE(SoundOn, sound);
    Frames(1);
    Frames(1, {KEY_RSHIFT, 31});
    EXPECT_EQ(SoundOn, sound);
    SoundOn = 0;
}

TEST_F(SatsDesktop, AClickOnTheGlobePointsTheSatelliteAtTheNearestArea)
{
    StartVisit();
    // The globe's middle shows the map column GlobeCentreX.
    ClickAt(31 + 150, 38 + 100);
    Frames(1);
    Win_LeftUp();
    const CampaignSatellite& s = CampaignSatellites[0];
    ASSERT_GE(SatsDesk.locatedX, 0);
    const int32_t area = s.Area;
    ASSERT_TRUE(area >= 0 && area < AreaCount);
    EXPECT_EQ(SatsDesk.locatedX, AreaGlobeX[static_cast<size_t>(area)]);
    EXPECT_EQ(s.FocusX, AreaGlobeX[static_cast<size_t>(area)]);
    EXPECT_EQ(s.TargetAmplitude, Sats_TargetAmplitude(AreaGlobeY[static_cast<size_t>(area)]));
    EXPECT_EQ(Globe.set, 1);   // the spin toward the area was planned
    // A click outside the globe picks nothing.
    const int32_t before = s.Area;
    ClickAt(400, 200);
    Frames(1);
    Win_LeftUp();
    EXPECT_EQ(s.Area, before);
}

TEST_F(SatsDesktop, TheGroundViewOpensOnlyForAWorkingGeologicalSatellite)
{
    StartVisit();
    // The weather satellite is current: the toggle does nothing.
    Frames(1, {kSatsGroundKey});
    EXPECT_EQ(SatsDesk.groundViewOn, 0);
    SatsDesk.currentSatellite = 1;   // geological
    Frames(1);
    Frames(1, {kSatsGroundKey});
    EXPECT_EQ(SatsDesk.groundViewOn, 1);
    // While it is up Escape does not raise the quit dialog, and the flic plays to its end.
    Frames(2);
    Frames(1, {KEY_ESC});
    EXPECT_EQ(SatsDesk.quitDialogUp, 0);
    Frames(10);
    EXPECT_EQ(SatsDesk.groundFrame, SatsDesk.groundFrames);
    ClickAt(500, 400);
    Frames(1);
    Win_LeftUp();
    EXPECT_EQ(SatsDesk.groundViewOn, 0);
}

TEST_F(SatsDesktop, SpeedBarAndTimeSliderFollowAHeldButton)
{
    StartVisit();
    struct Case {
        const char* name;
        int32_t x, y;
        bool dialog;
        int32_t speed, slider;
    };
    const Case cases[] = {
        {"speed bar middle", 469, 248, false, 50, 0},
        {"speed bar left end is at least 10", 440, 248, false, 10, 0},
        {"speed bar right end is at most 99", 500, 250, false, 99, 0},
        {"slider middle", 73, 445, false, 20, 30},
        {"slider left end", 39, 441, false, 20, 0},
        {"slider right end", 112, 450, false, 20, 60},
        {"the quit dialog refuses both", 469, 248, true, 20, 0},
    };
    for (const Case& c : cases) {
        CampaignSatellites[0].Speed = 20;
        TimeSlider = 0;
        SatsDesk.quitDialogUp = c.dialog ? 1 : 0;
        ClickAt(c.x, c.y);
        Frames(1);
        Win_LeftUp();
        Frames(1);
        EXPECT_EQ(CampaignSatellites[0].Speed, c.speed) << c.name;
        EXPECT_EQ(TimeSlider, c.slider) << c.name;
    }
    SatsDesk.quitDialogUp = 0;
    // A held slider goes on following the pointer off its strip.
    TimeSlider = 0;
    ClickAt(73, 445);
    Frames(1);
    Mouse_StoreMove(300, 300);
    Frames(1);
    Win_LeftUp();
    EXPECT_EQ(TimeSlider, 60);
    TimeSlider = 0;
}

TEST_F(SatsDesktop, NewsPagesFollowTheAreaReport)
{
    StartVisit();
    for (int32_t i = 0; i < 7; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "news %d[", i);
        Messages_Add(line);
    }
    // The clock shows lines 0..4 as page 1; the lines after them follow as page 2.
    MessagePage = 1;
    for (size_t i = 0; i < TextPage.size(); ++i)
        TextPage[i] = MessageLines[i].data();
    Sats_ResetMessage(5);
    for (int32_t i = 0; i < 40 && MessagePage == 1; ++i)
        Frames(1);
    EXPECT_EQ(MessagePage, 2);
    EXPECT_EQ(TextPage[0], MessageLines[5].data());
    EXPECT_EQ(SatsMessage.count, 2);
    for (int32_t i = 0; i < 40 && MessagePage == 2; ++i)
        Frames(1);
    EXPECT_EQ(MessagePage, 0);
    EXPECT_EQ(TextPage[0], ReportLines[0].data());
}

TEST_F(SatsDesktop, AMissingFlicIsFatalAndNamesIt)
{
    Sats_CampaignStart(1);
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\noflics");
    EXPECT_EXIT(Sats_Setup(), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( wsat.flc \\) FILE");
}

TEST_F(SatsDesktop, TheTransitionBeforeAMissionFindsItsArt)
{
    EXPECT_EXIT(
        {
            Intro_HumanDesktop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SatsDesktop, ACloseRequestEndsTheDesktopLoop)
{
    StartVisit();
    platform::RequestGameStop();
    EXPECT_THROW(Sats_Frame(1), platform::GameStop);
    platform::ResetGameStop();
}

}  // namespace
