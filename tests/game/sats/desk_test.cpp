// The human campaign desktop driven headlessly from the generated data: the start of a
// campaign, a visit's set-up, and the frame's ways out for scripted keys and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/deform/deform.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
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
#include "game/sgselect/slots.h"
#include "platform/stop.h"
#include "tests/game/sats/desktest.h"
#include "tests/game/sats/spritecolour.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tests/support/manualaudio.h"
#include "tools/gendata/dataset.h"

namespace {

class SatsDesktop : public satstest::DeskFixture {
protected:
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
    // The area's three lines, then the campaign's.
    EXPECT_EQ(ReportLineCount, 4);
    EXPECT_EQ(TextPage[0], ReportLines[0].data());
    EXPECT_NE(std::string(ReportLines[0].data()).find("information brief"), std::string::npos);
    EXPECT_EQ(std::string(ReportLines[3].data()).find("threat: "), 0u);
    EXPECT_EQ(SatsDesk.viewX, CampaignSatellites[0].X);
    EXPECT_EQ(Frames(10), 1);
}

// A satellite passing the map's right end comes round to its left and moves on: also
// one whose step lands it exactly on the end (650).
TEST_F(SatsDesktop, ASatelliteLandingOnTheMapsRightEndComesRoundAndMovesOn)
{
    StartVisit();
    ASSERT_GT(CampaignSatelliteCount, 0);
    for (int32_t i = 0; i < CampaignSatelliteCount; ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        ASSERT_GT(s.Step, 0);
        s.X = 650 - s.Step;
    }
    EXPECT_EQ(Frames(1), 1);
    for (int32_t i = 0; i < CampaignSatelliteCount; ++i)
        EXPECT_EQ(CampaignSatellites[static_cast<size_t>(i)].X, 50) << i;
    EXPECT_EQ(Frames(1), 1);
    for (int32_t i = 0; i < CampaignSatelliteCount; ++i) {
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        EXPECT_EQ(s.X, 50 + s.Step) << i;
    }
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

// N takes the whole quit question away: the desk draws its globe again over it every
// frame, and nothing of the question stands outside the globe.
TEST_F(SatsDesktop, NLeavesNothingOfTheQuitQuestionOnTheScreen)
{
    StartVisit();
    const auto faces = [](uint16_t face) {
        int32_t n = 0;
        for (int32_t y = 150; y < 300; ++y)
            for (int32_t x = 100; x < 360; ++x)
                n += test::PortalPixel(SatsArt.screen, x, y) == face;
        return n;
    };
    Frames(2);
    Frames(1, {KEY_ESC});
    Frames(2);
    ASSERT_EQ(SatsDesk.quitDialogUp, 1);
    // The question's face, between its yes and no buttons.
    const uint16_t face = test::PortalPixel(SatsArt.screen, 194, 200);
    Frames(1);
    const int32_t asked = faces(face);
    Frames(1, {49});
    ASSERT_EQ(SatsDesk.quitDialogUp, 0);
    Frames(2);
    EXPECT_GT(asked, 5000);
    EXPECT_EQ(faces(face), 0);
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

// After a mission the desk starts on the satellite the player looked at while it has
// days left, else on the freshest: not on the oldest, worn out while fresh ones wait
// below it. Its report tells its days.
TEST_F(SatsDesktop, AVisitAfterAMissionStartsOnTheSatelliteLookedAtOrTheFreshest)
{
    const auto nextVisit = [] {
        System_Close(0);
        System_Init(0);
        Text_SetFont(Text_LoadFont("fonts\\lcd2.fnt"));
        ASSERT_EQ(Sats_Setup(), 1);
    };
    StartVisit();
    EXPECT_EQ(SatsDesk.currentSatellite, 0) << "a new campaign starts on the first";
    // The player picks the third satellite's icon, points it at the attack and goes.
    ClickAt(620, 40 + 2 * 60);
    Frames(1);
    Win_LeftUp();
    Frames(1);
    ASSERT_EQ(SatsDesk.currentSatellite, 2);
    CampaignSatellites[1].State = 16;   // burning up as the mission is chosen
    AttackedArea();
    ASSERT_EQ(Frames(1, {KEY_SPACE}), 0);
    ASSERT_EQ(CampaignSatelliteCount, 2);
    ASSERT_NO_FATAL_FAILURE(nextVisit());
    EXPECT_EQ(SatsDesk.currentSatellite, 1) << "the one looked at, moved up by the removal";
    EXPECT_EQ(CampaignSatellites[1].Kind, SAT_LASER);

    // A mission later the one looked at has worn out; the mission fired a new one.
    AttackedArea();
    ASSERT_EQ(Frames(1, {KEY_SPACE}), 0);
    CampaignSatellites[0].Life = 4.0f;
    CampaignSatellites[1].Life = 0.1f;
    Campaign_AddSatellite(0);
    CampaignSatellites[2].Life = 21.0f;
    ASSERT_NO_FATAL_FAILURE(nextVisit());
    EXPECT_EQ(SatsDesk.currentSatellite, 2) << "the freshest";
    const std::string campaign = ReportLines[static_cast<size_t>(ReportLineCount - 1)].data();
    EXPECT_NE(campaign.find("wears out[in 21 days"), std::string::npos) << campaign;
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

// The desk with sound on, on a device that never pulls: a voice started plays until
// it is stopped.
class SatsDeskSound : public SatsDesktop {
protected:
    void SetUp() override
    {
        platform_.Backend().SetAudio(std::make_unique<test::ManualAudio>());
        SatsDesktop::SetUp();
        ASSERT_EQ(Sound_InitSystem(""), 0);
        ASSERT_EQ(Sound_OpenDigital(""), 1);
        SoundOn = 1;
    }
    void TearDown() override
    {
        Sound_CloseDigital();
        Sound_CloseSystem();
        SatsDesktop::TearDown();
    }
    // The desk's background loop is playing.
    static bool LoopPlaying()
    {
        const int32_t loop = SatsArt.samples[6];
        for (int32_t v = 0; v < kSoundVoices; ++v)
            if (loop >= 0 && SoundVoiceTable[static_cast<size_t>(v)] == loop && Sound_VoiceDone(v) == 0)
                return true;
        return false;
    }
    test::HeadlessPlatform platform_{false};
};

// Picking an area stops the desk's sounds and starts the background loop again; Shift+S
// stops it and starts it.
TEST_F(SatsDeskSound, TheBackgroundLoopPlaysOnAfterAnAreaIsPicked)
{
    StartVisit();
    ASSERT_GE(SatsArt.samples[6], 0);
    EXPECT_TRUE(LoopPlaying()) << "at set-up";
    ASSERT_LT(SatsDesk.locatedX, 0);
    ClickAt(31 + 150, 38 + 100);
    Frames(1);
    Win_LeftUp();
    Frames(1);
    ASSERT_GE(SatsDesk.locatedX, 0) << "no area was picked";
    EXPECT_TRUE(LoopPlaying()) << "after the pick";
    Frames(1, {KEY_LSHIFT, 31});
    ASSERT_EQ(SoundOn, 0);
    EXPECT_FALSE(LoopPlaying());
    Frames(1);
    Frames(1, {KEY_LSHIFT, 31});
    ASSERT_EQ(SoundOn, 1);
    EXPECT_TRUE(LoopPlaying());
}

// The player's hand on the slot screen: the first slot clicked, then YES to the
// question about overwriting it, pressed and still held as the screen closes.
int32_t overwriteStep = 0;

void OverwriteWithYesHeld(int32_t portal)
{
    if (SaveSlotScreen.screen < 0 || portal != SaveSlotScreen.screen)
        return;
    switch (overwriteStep++) {
    case 0:
        Mouse_StoreMove(150, 175);
        Win_LeftUp();   // the press on the desk's save button
        break;
    case 1: Win_LeftDown(0); break;
    case 2: Win_LeftUp(); break;
    case 3: Mouse_StoreMove(200, 250); break;
    case 4: Win_LeftDown(0); break;
    default: break;
    }
}

// The click that answers the overwrite question is used up there: held on over the
// globe it picks no area, and GO still starts the mission of the watched area.
TEST_F(SatsDesktop, YesToOverwritingASaveIsNoClickOnTheGlobe)
{
    StartVisit();
    const int32_t area = AttackedArea();
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
    folder_->Put("workarea/shgame01.gme", std::vector<uint8_t>(12, 0));
    Frames(2);
    overwriteStep = 0;
    PortalDisplayHook = OverwriteWithYesHeld;
    ClickAt(275 + 5, 17 + 5);
    EXPECT_EQ(Frames(1), 1);
    PortalDisplayHook = nullptr;
    ASSERT_GT(overwriteStep, 4);
    EXPECT_GT(folder_->Get("workarea/shgame01.gme").size(), 12u) << "saved over the slot";
    ASSERT_NE(InputState.buttons.load() & 1, 0) << "YES still held";
    EXPECT_EQ(Frames(5), 1);
    EXPECT_EQ(CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].Area, area);
    Win_LeftUp();
    Frames(2);
    ClickAt(25, 17);
    EXPECT_EQ(Frames(2), 0) << "GO";
    EXPECT_EQ(CurrentArea, area + 1);
}

// The screen point of the globe that shows the map point nearest to (x, y).
struct GlobeSpot {
    int32_t x = -1, y = -1;
};
GlobeSpot GlobeSpotOf(int32_t mapX, int32_t mapY)
{
    GlobeSpot best;
    int32_t bestDistance = 1 << 30;
    for (int32_t y = 38; y <= 338; ++y)
        for (int32_t x = 31; x <= 331; ++x) {
            int32_t mx = 0, my = 0;
            if (!Sats_GlobeMapPoint(x, y, mx, my))
                continue;
            const int32_t dx = std::abs(mx - mapX), dy = my - mapY;
            const int32_t across = dx < 300 ? dx : 600 - dx;
            if (across * across + dy * dy < bestDistance) {
                bestDistance = across * across + dy * dy;
                best = {x, y};
            }
        }
    return best;
}

// The desk's picture holds a marker's colour at or next to the point.
bool MarkerDrawnAt(GlobeSpot at, uint16_t colour)
{
    PortalPicture p;
    if (!Portal_Picture16(SatsArt.screen, p))
        return false;
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx)
            if (Pixel_Load(p.base + (int64_t{at.y + dy} * p.width + at.x + dx) * 2) == colour)
                return true;
    return false;
}

// The globe turns until the area it was turned to faces the player.
void FramesUntilTheGlobeRests()
{
    for (int32_t i = 0; i < 200 && (Globe.frames > 0 || Globe.set == 0); ++i)
        Sats_Frame(1);
    Sats_Frame(1);
}

TEST_F(SatsDesktop, EachAreaMarkerOnTheGlobeClickedPicksThatAreaAndTurnsTheGlobeToIt)
{
    StartVisit();
    // The rules' first frame lets the empty areas fall; the rest stay drawn.
    for (AreaRecord& r : CampaignAreas)
        if (r.Population == 1.0e6f)
            r.Population = 0.0f;
    Frames(2);
    const uint16_t green = SpriteMiddleColour(SatsArt.green), yellow = SpriteMiddleColour(SatsArt.yellow);
    int32_t clicked = 0, east = 0, west = 0;
    for (int32_t round = 0; round < 2; ++round)
        for (int32_t i = 0; i < AreaCount; ++i) {
            const size_t a = static_cast<size_t>(i);
            if (AreaLost[a])
                continue;
            // Only the side of the globe that faces the player, away from its rim.
            const int32_t centre = Globe_CentreOf(Globe.turn);
            int32_t off = AreaGlobeX[a] - centre;
            off = off > 300 ? off - 600 : off < -300 ? off + 600 : off;
            if (std::abs(off) > 110)
                continue;
            const GlobeSpot at = GlobeSpotOf(AreaGlobeX[a], AreaGlobeY[a]);
            ASSERT_GE(at.x, 0) << CampaignAreas[a].Name;
            EXPECT_TRUE(MarkerDrawnAt(at, AreaStatus[a].Open ? green : yellow))
                << CampaignAreas[a].Name << ": its marker is drawn where the test clicks";
            const int32_t turn = Globe.turn;
            ClickAt(at.x, at.y);
            Frames(1);
            Win_LeftUp();
            EXPECT_EQ(CampaignSatellites[0].Area, i) << CampaignAreas[a].Name << " clicked at " << at.x << ", " << at.y;
            FramesUntilTheGlobeRests();
            EXPECT_EQ(Globe_CentreOf(Globe.turn) / 5, AreaGlobeX[a] / 5) << CampaignAreas[a].Name << " faces the player";
            int32_t moved = Globe.turn - turn;
            moved = moved > 300 ? moved - 600 : moved < -300 ? moved + 600 : moved;
            if (std::abs(off) > 5) {
                EXPECT_EQ(moved > 0, off > 0) << CampaignAreas[a].Name << ": the globe turns toward it";
                (off > 0 ? east : west) += 1;
            }
            ++clicked;
        }
    EXPECT_GE(clicked, 5) << "the inhabited areas of the generated campaign";
    EXPECT_GT(east, 0);
    EXPECT_GT(west, 0);
}

// Every area of the generated campaign, the globe turned to face it: its marker stands
// whole on the globe, not squeezed to a sliver near a pole (at least 5 of its 8 rows and
// columns), and a click on any pixel of it picks that area.
TEST_F(SatsDesktop, EveryAreasMarkerStandsWholeOnTheGlobeAndAClickOnItPicksTheArea)
{
    StartVisit();
    ASSERT_EQ(AreaCount, kCampaignAreas);
    const uint16_t green = SpriteMiddleColour(SatsArt.green), yellow = SpriteMiddleColour(SatsArt.yellow);
    const int32_t side = Sprite_GetWidth(SatsArt.green);
    const auto face = [](size_t a) {
        Globe.turn = AreaGlobeX[a] - 150 < 1 ? AreaGlobeX[a] + 450 : AreaGlobeX[a] - 150;
        Globe.frames = 0;
        Globe.set = 1;
    };
    for (int32_t i = 0; i < kCampaignAreas; ++i) {
        const size_t a = static_cast<size_t>(i);
        SCOPED_TRACE(CampaignAreas[a].Name);
        face(a);
        Frames(2);
        const GlobeSpot at = GlobeSpotOf(AreaGlobeX[a], AreaGlobeY[a]);
        ASSERT_GE(at.x, 0);
        const uint16_t colour = AreaStatus[a].Open ? green : yellow;
        PortalPicture p;
        ASSERT_TRUE(Portal_Picture16(SatsArt.screen, p));
        const auto marked = [&](int32_t x, int32_t y) {
            return std::abs(x - at.x) <= 2 * side && std::abs(y - at.y) <= 2 * side &&
                   Pixel_Load(p.base + (int64_t{y} * p.width + x) * 2) == colour;
        };
        // The marker: the pixels of its colour joined to the one nearest the area's point.
        std::vector<std::array<int32_t, 2>> pixels;
        for (int32_t r = 0; r <= 2 && pixels.empty(); ++r)
            for (int32_t dy = -r; dy <= r && pixels.empty(); ++dy)
                for (int32_t dx = -r; dx <= r && pixels.empty(); ++dx)
                    if (marked(at.x + dx, at.y + dy))
                        pixels.push_back({at.x + dx, at.y + dy});
        ASSERT_FALSE(pixels.empty()) << "no marker drawn at " << at.x << ", " << at.y;
        for (size_t k = 0; k < pixels.size(); ++k)
            for (const auto& [dx, dy] : {std::array{1, 0}, std::array{-1, 0}, std::array{0, 1}, std::array{0, -1}}) {
                const std::array<int32_t, 2> next{pixels[k][0] + dx, pixels[k][1] + dy};
                if (marked(next[0], next[1]) && std::find(pixels.begin(), pixels.end(), next) == pixels.end())
                    pixels.push_back(next);
            }
        int32_t left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        for (const auto& [x, y] : pixels) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_GE(right - left + 1, side * 5 / 8) << "its marker's width on the globe";
        EXPECT_GE(bottom - top + 1, side * 5 / 8) << "its marker's height on the globe";
        int32_t missed = 0;
        CampaignSatellite& watcher = CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)];
        for (const auto& [x, y] : pixels) {
            watcher.Area = static_cast<int16_t>(i == 0 ? 1 : 0);
            ClickAt(x, y);
            Frames(1);
            Win_LeftUp();
            Frames(1);
            missed += watcher.Area != i;
            face(a);
        }
        EXPECT_EQ(missed, 0) << "of " << pixels.size() << " clicks on its marker picked another area";
    }
}

// The report starts with the attack: an open area with its days left and what a won
// mission there does not change, a closed one with what opens it. It ends with what
// decides the campaign: the threat, the missions lost (the sixth loses it whatever the
// threat), and the watching satellite's days.
TEST_F(SatsDesktop, AnAttackIsNamedInTheReportWithTheDaysLeftOrAsClosed)
{
    StartVisit();
    struct Case {
        const char* name;
        uint8_t open, days;
        const char* words;
    };
    const Case cases[] = {
        {"open, first day", 1, 0, "days left to send troops: 5.[it falls then, won or not"},
        {"open, last day", 1, 4, "days left to send troops: 1"},
        {"closed", 0, 2, "closed area: move stock to[it on ALLOC to open it"},
    };
    CampaignMeter = 40;
    MissionLossCount = 2;
    CampaignSatellites[0].Life = 12.5f;
    const int32_t area = 4;
    for (const Case& c : cases) {
        AreaStatus[area].Open = c.open;
        AreaStatus[area].State = AREA_UNDER_ATTACK;
        AreaLost[area] = 0;
        AttackDays = c.days;
        // A new attack step restarts the message window on the report, which tells it first.
        ++AttackCounter;
        Frames(1);
        ASSERT_EQ(ReportLineCount, 5) << c.name;
        EXPECT_EQ(TextPage[0], ReportLines[0].data()) << c.name;
        EXPECT_EQ(SatsMessage.count, 5) << c.name;
        const std::string last = ReportLines[4].data();
        EXPECT_EQ(last.find("threat: 40, won at 0."), 0u) << last;
        EXPECT_NE(last.find("missions lost: 2. the sixth[loses the campaign whatever[the threat."), std::string::npos)
            << last;
        EXPECT_NE(last.find("this satellite wears out[in 12 days"), std::string::npos) << last;
        const std::string line = ReportLines[0].data();
        std::string name = CampaignAreas[area].Name;
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(line.find("alert: " + name + "[is under attack"), 0u) << line;
        EXPECT_NE(line.find(c.words), std::string::npos) << line;
    }
    AreaStatus[area].State = AREA_QUIET;
    AttackDays = 0;
}

TEST_F(SatsDesktop, ALoadedSaveWithADeadFirstSatelliteKeepsTheLiveOnesToTheNextMission)
{
    Sats_CampaignStart(1);
    AttackDays = 0;
    CampaignMeter = 1000;
    for (AreaRecord& r : CampaignAreas)
        r.Population = 1.0e6f;
    // As a save holds them: the weather satellite burnt out before the other two.
    CampaignSatellites[0].State = 1;
    CampaignLoadRequest = 1;
    ASSERT_EQ(Sats_Setup(), 1);
    ASSERT_EQ(CampaignSatelliteCount, 2);
    EXPECT_EQ(CampaignSatellites[0].Kind, SAT_GEOLOGICAL);
    EXPECT_EQ(CampaignSatellites[1].Kind, SAT_LASER);
    const int32_t area = AttackedArea();
    EXPECT_EQ(Frames(1, {KEY_SPACE}), 0);
    EXPECT_EQ(CurrentArea, area + 1);
    ASSERT_EQ(CampaignSatelliteCount, 2) << "both live satellites go on to the next visit";
    EXPECT_EQ(CampaignSatellites[0].Kind, SAT_GEOLOGICAL);
    EXPECT_EQ(CampaignSatellites[1].Kind, SAT_LASER);
}

TEST_F(SatsDesktop, ANewCampaignStartsWithoutTheLastOnesPollutionOrAttackDays)
{
    Sats_CampaignStart(1);
    CampaignAreas[3].Pollution = 80.0f;
    AttackDays = 4;
    Sats_CampaignStart(1);
    EXPECT_EQ(AttackDays, 0);
    for (const AreaRecord& r : CampaignAreas)
        EXPECT_EQ(r.Pollution, 0.0f) << r.Name;
}

// The generated campaign left to itself, day by day as the clock and the desk's rules
// run it: on every difficulty an inhabited area comes under attack every week, from the
// first week on, until the areas open to the player have fallen; an open area falls to
// an attack, never emptied by another's pollution.
TEST_F(SatsDesktop, LeftAloneTheGeneratedCampaignAttacksAnInhabitedAreaEveryWeek)
{
    constexpr int32_t kSeeds = 200;
    for (const uint8_t difficulty : {1, 2, 3}) {
        int32_t lostDays = 0, lost = 0, emptied = 0, attacks = 0;
        std::vector<std::string> faults;
        for (int32_t seed = 1; seed <= kSeeds; ++seed) {
            Game.Difficulty = difficulty;
            // The generator's whole state, both of its indexes, as the seed.
            Rand_SetIndex(seed, seed * 37 / 256 + seed * 11);
            Sats_CampaignStart(1);
            EndState = 0;
            uint32_t now = CampaignClock.Mark;
            std::array<bool, kCampaignAreas> attacked{};
            for (int32_t day = 0; day <= 200; ++day) {
                if (day > 0)
                    Campaign_ClockTickAt(120, ++now);
                std::array<bool, kCampaignAreas> openQuiet{};
                for (size_t a = 0; a < kCampaignAreas; ++a)
                    openQuiet[a] = AreaStatus[a].Open == 1 && AreaStatus[a].State != AREA_UNDER_ATTACK && !AreaLost[a];
                const int32_t ended = Campaign_UpdateAreas(1);
                for (size_t a = 0; a < kCampaignAreas; ++a) {
                    emptied += day > 0 && openQuiet[a] && AreaLost[a] ? 1 : 0;
                    if (AreaStatus[a].State != AREA_UNDER_ATTACK || attacked[a])
                        continue;
                    attacked[a] = true;
                    ++attacks;
                    if (day % 7 != 0 || day == 0 || AreaStartPopulation[a] <= 0)
                        faults.push_back("seed " + std::to_string(seed) + ": area " + std::to_string(a) +
                                         " attacked on day " + std::to_string(day));
                }
                if (ended == -1) {
                    lostDays += day;
                    ++lost;
                    // Lost only once no area open to the player stands.
                    for (size_t a = 0; a < kCampaignAreas; ++a)
                        if (AreaStatus[a].Open == 1 && !AreaLost[a])
                            faults.push_back("seed " + std::to_string(seed) + ": lost with area " + std::to_string(a) +
                                             " open");
                    break;
                }
                // Every week one more attack, as long as the campaign runs.
                if (day > 0 && day % 7 == 0 && std::count(attacked.begin(), attacked.end(), true) != day / 7)
                    faults.push_back("seed " + std::to_string(seed) + ": no attack on day " + std::to_string(day));
            }
        }
        std::printf("difficulty %d: %d attacks in %d runs; campaign lost on day %.1f on average (%d runs)\n",
                    int{difficulty}, attacks, kSeeds, lost ? double(lostDays) / lost : 0.0, lost);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
        EXPECT_EQ(emptied, 0) << "open areas emptied by pollution, difficulty " << int{difficulty};
    }
    EndState = 0;
    Game.MissionResult = 0;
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

// The Esc that left a mission (Left Shift + Esc, held as a person holds it) is still down
// when the desk comes back: it must not open the quit question; a new press does.
TEST_F(SatsDesktop, AnEscHeldFromTheMissionOpensNoQuestion)
{
    test::HoldKey(KEY_ESC, true);
    test::HoldKey(KEY_LSHIFT, true);
    StartVisit();
    EXPECT_EQ(Frames(4, {KEY_ESC}), 1);
    EXPECT_EQ(SatsDesk.quitDialogUp, 0);
    Release();
    Frames(2);
    Frames(2, {KEY_ESC});
    EXPECT_EQ(SatsDesk.quitDialogUp, 1) << "a new press asks";
}

int32_t savesAsked = 0;

// Under the quit question a click on any command button, a satellite icon or Space does
// nothing; the question stays and takes its own answer.
TEST_F(SatsDesktop, UnderTheQuitQuestionTheDesksButtonsTakeNoClick)
{
    struct Case {
        const char* name;
        int32_t x, y;   // -1: Space instead of a click
    };
    const Case cases[] = {
        {"SAVE", 275 + 5, 17 + 5}, {"GO", 25 + 5, 17 + 5}, {"GROUND VIEW", 225 + 5, 17 + 5},
        {"a satellite icon", 607, 31 + 60}, {"Space", -1, -1},
    };
    const GameFlowCalls keep = GameFlow;
    GameFlow.saveCampaign = [] { ++savesAsked; };
    for (const Case& c : cases) {
        StartVisit();
        const int32_t area = AttackedArea();
        savesAsked = 0;
        Frames(2);
        Frames(1, {KEY_ESC});
        ASSERT_EQ(SatsDesk.quitDialogUp, 1) << c.name;
        if (c.x >= 0) {
            ClickAt(c.x, c.y);
            EXPECT_EQ(Frames(3), 1) << c.name;
            Win_LeftUp();
        } else {
            EXPECT_EQ(Frames(3, {KEY_SPACE}), 1) << c.name;
        }
        EXPECT_EQ(Frames(2), 1) << c.name;
        EXPECT_EQ(savesAsked, 0) << c.name;
        EXPECT_EQ(CurrentArea, 0) << c.name;
        EXPECT_EQ(SatsDesk.groundViewOn, 0) << c.name;
        EXPECT_EQ(SatsDesk.currentSatellite, 0) << c.name;
        EXPECT_EQ(SatsDesk.quitDialogUp, 1) << c.name << ": the question still up";
        // The question's own NO still answers it (held as a person holds it, over the
        // globe: no area picked there), and SAVE works again after.
        Mouse_StoreMove(198 + 10, 210);
        Frames(1);
        Win_LeftDown(0);
        Frames(3);
        Win_LeftUp();
        Frames(1);
        EXPECT_EQ(SatsDesk.quitDialogUp, 0) << c.name;
        EXPECT_EQ(CampaignSatellites[0].Area, area) << c.name << ": NO picked nothing on the globe";
        ClickAt(275 + 5, 17 + 5);
        Frames(2);
        Win_LeftUp();
        EXPECT_EQ(savesAsked, 1) << c.name;
        System_Close(0);
        System_Init(0);
        Text_SetFont(Text_LoadFont("fonts\\lcd2.fnt"));
    }
    GameFlow = keep;
}

// Every rectangle of the desk's picture is shown at its own place on the screen.
int32_t misplacedShows = 0;
void CountMisplacedShows(int32_t portal)
{
    const Portal& p = Portals[static_cast<size_t>(portal)];
    if (portal == SatsScreenPortal && (p.screenX != p.visibleX || p.screenY != p.visibleY))
        ++misplacedShows;
}

// With the pointer at the screen's bottom edge (where a mission may have left it) the
// rectangle under it reaches past the picture: only its part on the picture is shown,
// and no other rectangle (the clock's box) is shown there in its place.
TEST_F(SatsDesktop, APointerAtTheBottomEdgeShowsNothingOfTheDeskElsewhere)
{
    StartVisit();
    misplacedShows = 0;
    PortalDisplayHook = CountMisplacedShows;
    for (const int32_t x : {300, 320, 100}) {
        Mouse_StoreMove(x, 479);
        Frames(2);
    }
    Mouse_StoreMove(320, 240);
    Frames(2);
    PortalDisplayHook = nullptr;
    EXPECT_EQ(misplacedShows, 0);
}

// Another satellite chosen: the last one's area keeps no selector on the globe's map,
// the new one's has it.
TEST_F(SatsDesktop, TheAreaOfTheSatelliteLeftKeepsNoSelector)
{
    StartVisit();
    ASSERT_GE(CampaignSatelliteCount, 2);
    // Two areas away from the satellites' ground view, which the desk takes back from
    // the clean map each frame.
    std::vector<int32_t> away;
    for (int32_t a = 0; a < AreaCount && away.size() < 2; ++a) {
        bool far = true;
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t dx = std::abs(AreaGlobeX[static_cast<size_t>(a)] - CampaignSatellites[static_cast<size_t>(i)].X) % 600;
            far = far && std::min(dx, 600 - dx) > 120;
        }
        if (far)
            away.push_back(a);
    }
    ASSERT_EQ(away.size(), 2u);
    const int32_t first = away[0], second = away[1];
    CampaignSatellites[0].Area = static_cast<int16_t>(first);
    CampaignSatellites[1].Area = static_cast<int16_t>(second);
    Frames(2);
    // The map's pixels round an area's point, from 5 to 9 away, that are not the clean
    // map's: the desk takes back the 10 by 10 square under the area's point only.
    const auto marksRound = [](int32_t area) {
        PortalPicture working, clean;
        if (!Portal_Picture16(SatsArt.working, working) || !Portal_Picture16(SatsArt.clean, clean))
            return -1;
        const int32_t ax = AreaGlobeX[static_cast<size_t>(area)], ay = AreaGlobeY[static_cast<size_t>(area)];
        int32_t marks = 0;
        for (int32_t y = ay - 9; y <= ay + 9; ++y)
            for (int32_t x = ax - 9; x <= ax + 9; ++x) {
                const bool inSquare = x >= ax - 5 && x < ax + 5 && y >= ay - 5 && y < ay + 5;
                if (inSquare || x < 0 || y < 0 || x >= working.width || y >= working.height)
                    continue;
                const int64_t at = (int64_t{y} * working.width + x) * 2;
                marks += Pixel_Load(working.base + at) != Pixel_Load(clean.base + at);
            }
        return marks;
    };
    // The selector's colour, as it plots.
    uint16_t colour = 0;
    {
        const int32_t portal = Portal_Create(32, 32, 32, 32, 0, 0, 2, 0);
        Portal_Select(portal);
        Portal_Clear(0);
        Sprite_Direct(16, 16, SatsArt.selector, 2);
        for (int32_t i = 0; i < 32 * 32 && colour == 0; ++i)
            colour = test::PortalPixel(portal, i % 32, i / 32);
        Portal_Destroy(portal);
    }
    ASSERT_NE(colour, 0);
    const auto selectorIn = [&](int32_t area) {
        PortalPicture working;
        const uint16_t white = colour;
        if (!Portal_Picture16(SatsArt.working, working))
            return false;
        const int32_t ax = AreaGlobeX[static_cast<size_t>(area)], ay = AreaGlobeY[static_cast<size_t>(area)];
        for (int32_t y = ay - 9; y <= ay + 9; ++y)
            for (int32_t x = ax - 9; x <= ax + 9; ++x)
                if (Pixel_Load(working.base + (int64_t{y} * working.width + x) * 2) == white)
                    return true;
        return false;
    };
    ASSERT_TRUE(selectorIn(first));
    ClickAt(607, 31 + 60);
    Frames(1);
    Win_LeftUp();
    Frames(2);
    ASSERT_EQ(SatsDesk.currentSatellite, 1);
    EXPECT_TRUE(selectorIn(second));
    EXPECT_FALSE(selectorIn(first));
    EXPECT_EQ(marksRound(first), 0);
}

// A lost area's 10 by 10 square is the clean map when the globe is drawn: neither the
// satellite's view, drawn on the map beneath the area, nor the area's selector from the
// frame before shows there on the globe.
TEST_F(SatsDesktop, ALostAreasSquareShowsTheCleanMapOnTheGlobe)
{
    StartVisit();
    CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)];
    ASSERT_EQ(s.State, 0);
    Frames(1);
    // The area nearest the satellite's row; the satellite and its view are kept over it.
    int32_t area = 0;
    for (int32_t a = 1; a < AreaCount; ++a)
        if (std::abs(AreaGlobeY[static_cast<size_t>(a)] - SatsDesk.viewY) <
            std::abs(AreaGlobeY[static_cast<size_t>(area)] - SatsDesk.viewY))
            area = a;
    const int32_t ax = AreaGlobeX[static_cast<size_t>(area)], ay = AreaGlobeY[static_cast<size_t>(area)];
    s.Area = static_cast<int16_t>(area);
    // The map point each globe pixel is drawn from at a turn: the globe drawn from maps
    // whose pixels hold their own column and row.
    const auto drawnFrom = [](int32_t turn) {
        std::vector<std::pair<int32_t, int32_t>> from(302 * 302, {-1, -1});
        const int32_t probe = Portal_Create(600, 300, 600, 300, 0, 0, 2, 0);
        const int32_t globe = Portal_Create(302, 302, 302, 302, 0, 0, 2, 0);
        for (const bool column : {true, false}) {
            PortalPicture p;
            if (!Portal_Picture16(probe, p))
                break;
            for (int32_t y = 0; y < 300; ++y)
                for (int32_t x = 0; x < 600; ++x)
                    Pixel_Store(p.base + (int64_t{y} * p.width + x) * 2, static_cast<uint16_t>((column ? x : y) + 1));
            Portal_Select(globe);
            Portal_Clear(0);
            Deform_Draw(SatsArt.lens, probe, turn, 0, globe, 0, 0, 0);
            for (int32_t i = 0; i < 302 * 302; ++i) {
                const int32_t v = test::PortalPixel(globe, i % 302, i / 302) - 1;
                (column ? from[static_cast<size_t>(i)].first : from[static_cast<size_t>(i)].second) = v;
            }
        }
        Portal_Destroy(probe);
        Portal_Destroy(globe);
        return from;
    };
    int32_t turn = 0;
    const auto frameOver = [&] {
        s.X = SatsDesk.viewX = ax;
        turn = Globe.turn;
        Frames(1);
    };
    // The globe's pixels that show the area's square (where the satellite and its orbit,
    // drawn over the globe, are not), and how many of them are not the clean map's.
    const auto square = [&](int32_t& wrong) {
        const auto from = drawnFrom(turn);
        int32_t n = 0;
        wrong = 0;
        for (int32_t sy = 0; sy < 302; ++sy)
            for (int32_t sx = 0; sx < 302; ++sx) {
                const auto [mx, my] = from[static_cast<size_t>(sy * 302 + sx)];
                const bool inSquare = mx >= ax - 5 && mx < ax + 5 && my >= ay - 5 && my < ay + 5;
                if (!inSquare || test::PortalPixel(SatsArt.ground, sx, sy) != 0)
                    continue;
                ++n;
                wrong += test::PortalPixel(SatsArt.screen, 31 + sx, 38 + sy) !=
                         test::PortalPixel(SatsArt.clean, mx, my);
            }
        return n;
    };
    for (int32_t i = 0; i < 40; ++i)
        frameOver();
    ASSERT_LT(std::abs(ay - SatsDesk.viewY), 40);
    int32_t wrong = 0;
    ASSERT_GT(square(wrong), 50) << "the globe does not show the area";
    ASSERT_GT(wrong, 0) << "the view and the selector do not show on the globe";
    AreaLost[static_cast<size_t>(area)] = 1;
    frameOver();
    EXPECT_GT(square(wrong), 50);
    EXPECT_EQ(wrong, 0);
    AreaLost[static_cast<size_t>(area)] = 0;
}

// The satellite's view shows the map under it, tinted, column for column and row for
// row: in the middle of the map and where the view runs past its right end.
TEST_F(SatsDesktop, TheViewShowsTheMapUnderTheSatellite)
{
    StartVisit();
    int32_t current = -1;
    for (int32_t i = 0; i < CampaignSatelliteCount && current < 0; ++i)
        if (CampaignSatellites[static_cast<size_t>(i)].Kind != SAT_WEATHER)
            current = i;
    ASSERT_GE(current, 0);
    SatsDesk.currentSatellite = current;
    Frames(1);
    for (const int32_t viewX : {300, 590, 645}) {
        SCOPED_TRACE(viewX);
        SatsDesk.viewX = viewX;
        Frames(1);
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(current)];
        const int32_t viewY = SatsDesk.viewY;
        PortalPicture view, mask, map;
        ASSERT_TRUE(Portal_Picture16(SatsArt.view, view) && Portal_Picture16(SatsArt.viewMask, mask) &&
                    Portal_Picture16(SatsArt.shaded, map));
        const auto at = [](const PortalPicture& p, int32_t x, int32_t y) {
            return Pixel_Load(p.base + (int64_t{y} * p.width + x) * 2);
        };
        // Area markers drawn into the view cover what is under them.
        const auto nearMarker = [&](int32_t mx, int32_t my) {
            for (int32_t a = 0; a < AreaCount; ++a) {
                const int32_t dx = std::abs(AreaGlobeX[static_cast<size_t>(a)] - mx) % 600;
                if (std::min(dx, 600 - dx) <= 12 && std::abs(AreaGlobeY[static_cast<size_t>(a)] - my) <= 12)
                    return true;
            }
            return false;
        };
        int32_t compared = 0, wrong = 0;
        for (int32_t row = 0; row < 100; ++row)
            for (int32_t col = 0; col < 100; ++col) {
                const int32_t mx = ((viewX - 50 + col) % 600 + 600) % 600, my = viewY - 50 + row;
                if (at(mask, col, row) == 0 || nearMarker(mx, my))
                    continue;
                const uint16_t m = my >= 0 && my < 300 ? at(map, mx, my) : 0;
                ++compared;
                wrong += at(view, col, row) != static_cast<uint16_t>(m | (m != 0 ? s.TintLit : s.TintDark));
            }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(wrong, 0) << "of " << compared;
    }
}

// GO that can start no mission says why in the message window, and what is needed.
TEST_F(SatsDesktop, AGoThatStartsNoMissionSaysWhy)
{
    struct Case {
        const char* name;
        int32_t dead;          // satellites made dead, from the first
        bool attacked;         // the watched area under attack
        const char* reason;
    };
    const Case cases[] = {
        {"no working satellite left", 3, true, "NO WORKING SATELLITE"},
        {"the current satellite dead", 1, true, "THIS SATELLITE IS DEAD"},
        {"a quiet area", 0, false, "NOT UNDER[ATTACK"},
    };
    for (const Case& c : cases) {
        StartVisit();
        const int32_t area = AttackedArea();
        if (!c.attacked)
            AreaStatus[static_cast<size_t>(area)].State = AREA_QUIET;
        for (int32_t i = 0; i < c.dead; ++i) {
            CampaignSatellites[static_cast<size_t>(i)].State = 1;
            // A dead satellite's area no longer counts: it watches a quiet one.
            CampaignSatellites[static_cast<size_t>(i)].Area = static_cast<int16_t>(area + 1);
        }
        Frames(2);
        ClickAt(25 + 5, 17 + 5);
        EXPECT_EQ(Frames(3), 1) << c.name;
        Win_LeftUp();
        EXPECT_EQ(CurrentArea, 0) << c.name;
        const std::string told = TextPage[0] ? TextPage[0] : "";
        EXPECT_EQ(told.find("NO MISSION CAN START"), 0u) << c.name << ": " << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << c.name << ": " << told;
        // It stays long enough to be read (four seconds on), then the report comes back.
        Frames(100);
        EXPECT_EQ(std::string(TextPage[0] ? TextPage[0] : ""), told) << c.name;
        Frames(200);
        EXPECT_NE(std::string(TextPage[0] ? TextPage[0] : ""), told) << c.name;
        System_Close(0);
        System_Init(0);
        Text_SetFont(Text_LoadFont("fonts\\lcd2.fnt"));
    }
}

TEST_F(SatsDesktop, ACloseRequestEndsTheDesktopLoop)
{
    StartVisit();
    platform::RequestGameStop();
    EXPECT_THROW(Sats_Frame(1), platform::GameStop);
    platform::ResetGameStop();
}

}  // namespace
