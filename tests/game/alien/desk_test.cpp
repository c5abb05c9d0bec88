// The alien command desk driven frame by frame from the generated data set: how each
// way out leaves the campaign state, the globe views' picks, every pod, the research
// screen's accept, a close request and a missing picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/screenmode/screenmode.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "game/alien/alien.h"
#include "game/alien/deskart.h"
#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/fileread/areas.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/sgselect/campsave.h"
#include "game/sgselect/slots.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"
#include "tools/gendata/dataset.h"

namespace {

// What the test does once the desk has shown a given frame.
struct DeskAction {
    int32_t frame;
    std::function<void()> run;
};
std::vector<DeskAction> DeskScript;
int32_t DeskShown = 0;
constexpr int32_t kDeskFrameLimit = 3000;

void DeskHook(int32_t)
{
    ++DeskShown;
    for (const DeskAction& a : DeskScript)
        if (a.frame == DeskShown)
            a.run();
    // A script that does not end the screen must not hang the test.
    if (DeskShown > kDeskFrameLimit)
        platform::RequestGameStop();
}

void DeskAt(int32_t frame, std::function<void()> run) { DeskScript.push_back({frame, std::move(run)}); }
void DeskMove(int32_t frame, int32_t x, int32_t y)
{
    DeskAt(frame, [x, y] { Mouse_StoreMove(x, y); });
}
void DeskClick(int32_t frame, int32_t x, int32_t y)
{
    DeskMove(frame, x, y);
    DeskAt(frame + 1, [] { Win_LeftDown(0); });
    DeskAt(frame + 3, [] { Win_LeftUp(); });
}
void DeskKey(int32_t frame, int32_t code)
{
    DeskAt(frame, [code] { Keys_ScanCodeIn(static_cast<uint8_t>(code)); });
    DeskAt(frame + 2, [code] { Keys_ScanCodeIn(static_cast<uint8_t>(code | 0x80)); });
}
// Esc opens the quit box, Y answers yes.
void DeskLeave(int32_t frame)
{
    DeskKey(frame, KEY_ESC);
    DeskKey(frame + 6, 21);
}

constexpr int32_t kScanOne = 2, kScanTwo = 3, kScanThree = 4, kScanFour = 5, kScanFive = 6;
constexpr int32_t kGrabFrames = 30;   // the hand's grab before a pod opens

class AlienDesk : public ::testing::Test {
protected:
    // What the desk reads of the generated data set, written once for every test of
    // the program.
    static test::DataFolder& Data()
    {
        static test::DataFolder folder;
        static const bool written = [] {
            gendata::DataSet set;
            gendata::AddStartup(set);
            gendata::AddMissionArt(set);
            gendata::AddDesktopArt(set);
            gendata::AddCampaignData(set);
            gendata::AddAlienArt(set);
            gendata::AddSlotArt(set);
            gendata::AddMission(set);
            gendata::AddBriefingArt(set);
            std::string error;
            const bool ok = set.Write(folder.Root(), error);
            if (!ok)
                ADD_FAILURE() << error;
            return ok;
        }();
        (void)written;
        return folder;
    }

    void SetUp() override
    {
        Game_ProvideCalls();   // the desk goes up through slots: texts, research day, save
        ASSERT_NE(YRL_OpenLibrary((Data().Root() / "QJ_DATA.WAD").c_str(), 1), nullptr);
        ASSERT_NE(Mem_Init(1 << 24), nullptr);
        System_Init(0);
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        Game.Language = 0;
        Game.Side = 2;
        Game.GameMode = 1;
        MusicOn = SoundOn = 0;
        EndState = 0;
        GameActive = 1;
        AlienCmd_CampaignStart();
        Campaign_InitAreas();
        AlienSiliconStock = 37;   // set aside for the mission on the research screen
        DeskScript.clear();
        DeskShown = 0;
        PortalDisplayHook = DeskHook;
        Mouse_ResetState();
        Keys_Flush();
        test::ReleaseKeys();
        platform::ResetGameStop();
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        platform::ResetGameStop();
        Win_LeftUp();
        MenuKeyLatch = 0;
        Menu_ClearPointer();
        System_Close(0);
        Mem_Close();
        for (YRL_Library& l : YRL_Libraries)
            if (l.tag)
                YRL_CloseLibrary(&l);
    }

    // Runs the desk on a game thread of a virtual clock, one frame per step of the
    // clock; false when a close request unwound it.
    bool RunDesk(const std::function<void()>& before = {})
    {
        platform_ = std::make_unique<test::HeadlessPlatform>();
        platform::VirtualClock& clock = platform_->Clock();
        std::atomic<bool> done{false};
        bool stopped = false;
        std::exception_ptr failure;
        std::thread game([&] {
            clock.Attach();
            if (before)
                before();   // what the player holds as the desk comes up
            try {
                Alien_Desktop();
            } catch (const platform::GameStop&) {
                stopped = true;
            } catch (...) {
                failure = std::current_exception();
            }
            clock.Detach();
            done = true;
        });
        while (!done)
            clock.Advance(20000);
        game.join();
        platform_.reset();
        if (failure)
            std::rethrow_exception(failure);
        return !stopped;
    }

    std::unique_ptr<test::HeadlessPlatform> platform_;
};

struct DeskOutcomeCase {
    std::string name;
    uint8_t areaBefore;
    std::function<void()> script;
    bool toMission;   // else the campaign was left
};

class AlienDeskOutcome : public AlienDesk, public ::testing::WithParamInterface<DeskOutcomeCase> {};

TEST_P(AlienDeskOutcome, EndsForTheMissionOrLeavesTheCampaign)
{
    const DeskOutcomeCase& c = GetParam();
    CurrentArea = c.areaBefore;
    c.script();
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(CurrentArea, c.areaBefore);
    if (c.toMission) {
        EXPECT_EQ(EndState, 0);
        EXPECT_EQ(GameActive, 1);
    } else {
        EXPECT_EQ(EndState, 2);
        EXPECT_EQ(GameActive, 0);
    }
}

// The go button's quarter disc in the lower left, the quit button's in the lower right.
constexpr int32_t kGoX = 40, kGoY = 440, kQuitX = 600, kQuitY = 440;

INSTANTIATE_TEST_SUITE_P(
    Scripts, AlienDeskOutcome,
    ::testing::Values(
        DeskOutcomeCase{"EscThenYesLeaves", 0, [] { DeskLeave(3); }, false},
        DeskOutcomeCase{"SpaceWithAnAreaPlays", 4, [] { DeskKey(3, KEY_SPACE); }, true},
        DeskOutcomeCase{"SpaceWithoutAnAreaOnlyClicks", 0,
                        [] {
                            DeskKey(3, KEY_SPACE);
                            DeskLeave(12);
                        },
                        false},
        DeskOutcomeCase{"APauseHoldsEverythingButP", 4,
                        [] {
                            DeskKey(3, 25);
                            DeskKey(8, KEY_SPACE);
                            DeskKey(14, 25);
                            DeskLeave(20);
                        },
                        false},
        DeskOutcomeCase{"GoWithAnAreaPlays", 7, [] { DeskClick(3, kGoX, kGoY); }, true},
        DeskOutcomeCase{"GoWithoutAnAreaOnlyClicks", 0,
                        [] {
                            DeskClick(3, kGoX, kGoY);
                            DeskLeave(12);
                        },
                        false},
        DeskOutcomeCase{"QuitButtonThenTheBoxsYesLeaves", 2,
                        [] {
                            DeskClick(3, kQuitX, kQuitY);
                            DeskClick(10, 300, 305);
                        },
                        false},
        DeskOutcomeCase{"TheBoxsNoClosesItAndNDoesToo", 2,
                        [] {
                            DeskClick(3, kQuitX, kQuitY);
                            DeskClick(10, 340, 305);
                            DeskKey(16, KEY_ESC);
                            DeskKey(22, 49);
                            // With the box closed a press on a pod opens it: the
                            // advisor, left again with Esc.
                            DeskClick(28, 597, 298);
                            DeskKey(28 + kGrabFrames + 10, KEY_ESC);
                            DeskKey(28 + kGrabFrames + 20, KEY_SPACE);
                        },
                        true}),
    test::CaseName());

// A mission with no area picked, or whose units nothing could buy, is not started:
// Space and the go button are refused, and two lines on the desk say what to do.
int32_t DeskChangedPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const Portal* shown = Portal_GetInfo(AlienDeskArt.desk);
    const Portal* clean = Portal_GetInfo(AlienDeskArt.save);
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            n += Pixel_Load(Portal_PixelBase(*shown) + (y * shown->width + x) * 2) !=
                 Pixel_Load(Portal_PixelBase(*clean) + (y * clean->width + x) * 2);
    return n;
}

struct RefusalCase {
    const char* name;
    int32_t silicon;
    uint8_t area;
    int32_t refusal;
};

class AlienDeskRefusal : public AlienDesk, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AlienDeskRefusal, NoMissionStartsAndTheDeskSaysWhy)
{
    const RefusalCase& c = GetParam();
    AlienSiliconStock = c.silicon;
    CurrentArea = c.area;
    int32_t before = -1, after = -1;
    DeskAt(5, [&before] { before = DeskChangedPixels(200, 200, 440, 245); });
    DeskKey(6, KEY_SPACE);
    DeskClick(14, kGoX, kGoY);
    DeskAt(30, [&after] { after = DeskChangedPixels(200, 200, 440, 245); });
    DeskLeave(40);
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(EndState, 2) << "the desk went on until left";
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 100) << "the lines are on the desk";
    EXPECT_GT(AlienCmd.refusalFrames, 0);
    EXPECT_EQ(AlienCmd.refusal, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Table, AlienDeskRefusal,
                         ::testing::Values(RefusalCase{"NoSilicon", 0, 4, ALIEN_REFUSAL_NO_SILICON},
                                           RefusalCase{"NoArea", 5000, 0, ALIEN_REFUSAL_NO_AREA},
                                           RefusalCase{"Neither", 0, 0, ALIEN_REFUSAL_NO_AREA}),
                         test::CaseName());

TEST_F(AlienDesk, AnAttackPickChoosesTheAreaPlayedNext)
{
    DeskKey(3, kScanThree);
    const int32_t view = 3 + kGrabFrames;
    DeskClick(view + 5, 323, 300);
    // The spin ends within 60 frames (300 columns at 5 a frame).
    DeskClick(view + 80, 140, 240);
    DeskKey(view + 95, KEY_SPACE);
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(EndState, 0);
    ASSERT_NE(CurrentArea, 0);
    EXPECT_EQ(CurrentArea, AlienCmd.surveyArea + 1);
    const size_t a = static_cast<size_t>(AlienCmd.surveyArea);
    EXPECT_EQ(AlienCmd.attackMarker.x, AreaGlobeX[a]);
    EXPECT_EQ(AlienCmd.attackMarker.y, AreaGlobeY[a]);
    EXPECT_EQ(AlienCmd.spinFrames, 0);
}

TEST_F(AlienDesk, SurveyAndAtmospherePicksLeaveTheCurrentAreaAlone)
{
    for (const int32_t pod : {kScanTwo, kScanFour}) {
        if (pod != kScanTwo) {
            TearDown();
            SetUp();
        }
        DeskKey(3, pod);
        const int32_t view = 3 + kGrabFrames;
        DeskClick(view + 5, 323, 300);
        DeskKey(view + 80, KEY_ESC);
        DeskLeave(view + 95);
        ASSERT_TRUE(RunDesk());
        EXPECT_EQ(CurrentArea, 0);
        EXPECT_EQ(EndState, 2);
        const size_t a = static_cast<size_t>(AlienCmd.surveyArea);
        EXPECT_EQ(AlienCmd.surveyMarker.x, AreaGlobeX[a]) << pod;
        EXPECT_EQ(AlienCmd.attackMarker.x, 600) << pod;
    }
}

// The survey button opens the landing analysis of the picked area, whose flic plays
// out before the glow is drawn; its exit button leaves it.
TEST_F(AlienDesk, TheLandingAnalysisRunsAndReturnsToTheSurvey)
{
    DeskKey(3, kScanTwo);
    const int32_t view = 3 + kGrabFrames;
    DeskClick(view + 5, 323, 300);
    DeskClick(view + 80, 225, 183);
    DeskClick(view + 110, 597, 56);
    DeskClick(view + 125, 140, 240);
    DeskLeave(view + 140);
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(EndState, 2);
    EXPECT_GT(DeskShown, view + 140);
}

// Opens the research screen with key 1, fills tube A to 38 and steps to the first morph
// subject; the frame the screen began.
int32_t DeskOpenResearchAndChooseAMorph()
{
    DeskKey(3, kScanOne);
    const int32_t screen = 3 + kGrabFrames;
    DeskMove(screen + 2, 250, 400);
    DeskAt(screen + 3, [] { Win_LeftDown(0); });
    DeskAt(screen + 6, [] { Win_LeftUp(); });
    DeskClick(screen + 10, 201, 356);
    return screen;
}

// Research: fill tube A, step to the first morph subject, accept in the turned-hand
// corner; the research then runs with its days from the tube.
TEST_F(AlienDesk, TheResearchScreenStartsAMorphResearch)
{
    const int32_t screen = DeskOpenResearchAndChooseAMorph();
    DeskMove(screen + 16, 635, 400);
    DeskClick(screen + 20, 630, 29);
    DeskLeave(screen + 30);
    ASSERT_TRUE(RunDesk());
    const AlienResearchRecord& r = AlienResearch;
    EXPECT_EQ(r.tubeA, 438 - 400);
    EXPECT_EQ(r.morphSubject, 1);
    EXPECT_TRUE(r.flags & ALIENRES_MORPH_RUNNING);
    const int32_t days = MorphResearch[1].Days;
    EXPECT_EQ(r.morphDays, 2 * days - static_cast<int32_t>(days * (38.0f / 130.0f) + 0.5f));
    EXPECT_EQ(r.morphAllocation, 38);
}

// Each tube shows its own picture: the empty tube A on the research screen is the
// generated empty tube, not the gauge or another picture loaded over it.
uint16_t DeskPixel(const PortalPicture& p, int32_t x, int32_t y)
{
    const uint8_t* b = p.base + 2 * (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x));
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

TEST_F(AlienDesk, TheResearchScreenShowsEachTubeFromItsOwnPicture)
{
    static std::vector<uint16_t> seen, expected;
    seen.clear();
    expected.clear();
    DeskKey(3, kScanOne);
    DeskKey(3 + kGrabFrames + 10, KEY_ESC);
    DeskLeave(3 + kGrabFrames + 30);
    PortalDisplayHook = [](int32_t portal) {
        PortalPicture shown, tube;
        if (DeskShown == 3 + kGrabFrames + 4 && Portal_Picture16(portal, shown) && shown.width == 640) {
            const int32_t own = Portal_Create(70, 131, 70, 131, 0, 0, 2, 0);
            if (own >= 0 && PCX_LoadPortal("resource\\silinon1.pcx", own) == 0 && Portal_Picture16(own, tube))
                // Tube A stands at (216, 307).
                for (int32_t y = 10; y < 40; y += 10)
                    for (int32_t x = 20; x < 50; x += 10) {
                        seen.push_back(DeskPixel(shown, 216 + x, 307 + y));
                        expected.push_back(DeskPixel(tube, x, y));
                    }
            if (own >= 0)
                Portal_Destroy(own);
        }
        DeskHook(portal);
    };
    // A screen before the desk still holds portal 0, as the menus' pictures do.
    int32_t before = -1;
    if (!Portal_GetInfo(0) || !Portal_GetInfo(0)->active) {
        before = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        ASSERT_EQ(before, 0);
    }
    ASSERT_TRUE(RunDesk());
    if (before >= 0)
        Portal_Destroy(before);
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(seen, expected);
}

// A pointer led straight up to the top right reaches the buttons there: the hand turns
// at the top of its reach under them and is drawn turned with its fingers on the
// pointer; the accept button starts the research.
TEST_F(AlienDesk, TheHandLedStraightUpReachesTheTopButtons)
{
    static std::vector<uint16_t> at, away;
    at.clear();
    away.clear();
    const int32_t screen = DeskOpenResearchAndChooseAMorph();
    DeskMove(screen + 16, 560, 200);
    DeskMove(screen + 18, 600, 100);
    DeskMove(screen + 22, 600, 300);
    DeskClick(screen + 26, 626, 29);
    DeskLeave(screen + 36);
    // What the screen shows round (600, 100) with the pointer there, and away from it.
    static int32_t shotAt = 0;
    shotAt = screen + 21;
    PortalDisplayHook = [](int32_t portal) {
        PortalPicture shown;
        if ((DeskShown == shotAt || DeskShown == shotAt + 4) && Portal_Picture16(portal, shown) && shown.width == 640) {
            std::vector<uint16_t>& into = DeskShown == shotAt ? at : away;
            for (int32_t y = 60; y < 140; ++y)
                for (int32_t x = 560; x < 640; ++x)
                    into.push_back(DeskPixel(shown, x, y));
        }
        DeskHook(portal);
    };
    ASSERT_TRUE(RunDesk());
    ASSERT_EQ(at.size(), away.size());
    ASSERT_FALSE(at.empty());
    int32_t hand = 0;
    for (size_t i = 0; i < at.size(); ++i)
        hand += at[i] != away[i];
    EXPECT_GT(hand, 200) << "the turned hand is not drawn at the pointer";
    EXPECT_TRUE(AlienResearch.flags & ALIENRES_MORPH_RUNNING);
    EXPECT_EQ(AlienResearch.morphSubject, 1);
}

// The save button opens the slot screen over the desk; the slot clicked there holds
// the campaign, and the desk goes on.
int32_t DeskAfterSlots = -1;   // desk frames since the slot screen closed, -1 before it opened

void DeskSaveHook(int32_t portal)
{
    if (SaveSlotScreen.screen >= 0 && portal == SaveSlotScreen.screen) {
        Mouse_StoreMove(150, 175);
        if (DeskShown % 2 == 0)
            Win_LeftDown(0);
        else
            Win_LeftUp();
        ++DeskShown;
        DeskAfterSlots = 0;
        return;
    }
    if (DeskAfterSlots < 0) {
        DeskHook(portal);
        return;
    }
    // Back on the desk: the quit button and the box's yes leave the campaign.
    ++DeskShown;
    switch (++DeskAfterSlots) {
    case 1: Win_LeftUp(); break;
    case 20: Mouse_StoreMove(kQuitX, kQuitY); break;
    case 21: Win_LeftDown(0); break;
    case 23: Win_LeftUp(); break;
    case 30: Mouse_StoreMove(300, 305); break;
    case 31: Win_LeftDown(0); break;
    case 33: Win_LeftUp(); break;
    default: break;
    }
    if (DeskShown > kDeskFrameLimit)
        platform::RequestGameStop();
}

TEST_F(AlienDesk, TheSaveButtonWritesTheCampaignIntoTheChosenSlot)
{
    std::filesystem::create_directories(Data().Root() / "workarea");
    std::filesystem::remove(Data().Root() / "workarea/sagame01.gme");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
    AlienSiliconStock = 77;
    AlienResearch.morphSubject = 3;
    PortalDisplayHook = DeskSaveHook;
    DeskAfterSlots = -1;
    DeskMove(3, 320, 450);
    DeskAt(4, [] { Win_LeftDown(0); });
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(EndState, 2);
    const std::vector<uint8_t> file = Data().Get("workarea/sagame01.gme");
    ASSERT_FALSE(file.empty());
    AlienSiliconStock = 0;
    AlienResearch.morphSubject = 0;
    EXPECT_EQ(CampaignSave_Decode(file), "");
    EXPECT_EQ(AlienSiliconStock, 77);
    EXPECT_EQ(AlienResearch.morphSubject, 3);
}

// A folder that cannot be written: the old save stays, and a box says the campaign was
// not saved; a key closes it and the desk goes on.
std::atomic<int32_t> DeskWarnings{0};

void DeskFailedSaveHook(int32_t portal)
{
    const Portal* p = Portal_GetInfo(portal);
    if (p && p->width == 320 && p->height == 100) {
        ++DeskWarnings;
        return;
    }
    DeskSaveHook(portal);
}

TEST_F(AlienDesk, ASaveThatCannotBeWrittenIsToldAndTheDeskGoesOn)
{
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\no folder here");
    PortalDisplayHook = DeskFailedSaveHook;
    DeskAfterSlots = -1;
    DeskWarnings = 0;
    DeskMove(3, 320, 450);
    DeskAt(4, [] { Win_LeftDown(0); });
    testing::internal::CaptureStderr();
    // The box waits for a key, outside the desk's clock: one is tapped while it shows.
    std::atomic<bool> stop{false};
    std::thread tapper([&stop] {
        while (!stop) {
            if (DeskWarnings > 0) {
                Keys_ScanCodeIn(0x25);
                Keys_ScanCodeIn(0x25 | 0x80);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const bool ended = RunDesk();
    stop = true;
    tapper.join();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_GE(DeskWarnings, 1);
    EXPECT_NE(said.find(kCampaignNotSaved), std::string::npos) << said;
    EXPECT_EQ(EndState, 2) << "the desk went on and was left by its quit button";
}

// Esc leaves the research screen without starting anything, and the advisor's back
// button leaves the advisor; the desk goes on after both.
TEST_F(AlienDesk, EscLeavesTheResearchScreenWithoutStarting)
{
    const int32_t screen = DeskOpenResearchAndChooseAMorph();
    DeskKey(screen + 16, KEY_ESC);
    DeskKey(screen + 30, kScanFive);
    DeskClick(screen + 30 + kGrabFrames + 5, 140, 240);
    DeskLeave(screen + 30 + kGrabFrames + 20);
    ASSERT_TRUE(RunDesk());
    EXPECT_EQ(AlienResearch.flags & ALIENRES_MORPH_RUNNING, 0);
    EXPECT_EQ(AlienResearch.morphSubject, 0);
    EXPECT_EQ(EndState, 2);
}

// Leaving a mission with Left Shift + Esc, the Esc still held as a person holds it when
// the desk comes back: no quit box; a new press of Esc opens it.
TEST_F(AlienDesk, AnEscHeldFromTheMissionOpensNoQuitBox)
{
    bool openWhileHeld = true;
    DeskAt(40, [&openWhileHeld] { openWhileHeld = AlienCmd.quitBoxOpen != 0; });
    DeskAt(41, [] { test::ReleaseKeys(); });
    DeskLeave(48);
    ASSERT_TRUE(RunDesk([] {
        // The screen mode is set as in the program (a failed mode change lets go of
        // every key).
        Vesa_BuildModeTable();
        test::HoldKey(KEY_LSHIFT, true);
        test::HoldKey(KEY_ESC, true);
    }));
    EXPECT_FALSE(openWhileHeld);
    EXPECT_EQ(EndState, 2) << "the new press asked and Y left";
}

int32_t deskSavesAsked = 0;

// Under the quit box the save and go buttons and Space do nothing: the box stays and
// takes its own Y.
TEST_F(AlienDesk, UnderTheQuitBoxSaveGoAndSpaceDoNothing)
{
    const GameFlowCalls keep = GameFlow;
    GameFlow.saveCampaign = [] { ++deskSavesAsked; };
    deskSavesAsked = 0;
    CurrentArea = 4;
    bool stillOpen = false;
    DeskKey(3, KEY_ESC);
    DeskMove(8, 320, 450);
    DeskAt(9, [] { Win_LeftDown(0); });
    DeskAt(12, [] { Win_LeftUp(); });
    DeskKey(16, KEY_SPACE);
    DeskClick(22, kGoX, kGoY);
    DeskAt(30, [&stillOpen] { stillOpen = AlienCmd.quitBoxOpen != 0; });
    DeskKey(32, 21);
    ASSERT_TRUE(RunDesk());
    GameFlow = keep;
    EXPECT_EQ(deskSavesAsked, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(EndState, 2) << "no mission: the box's Y left";
}

TEST_F(AlienDesk, ACloseRequestEndsTheDesk)
{
    DeskAt(5, [] { platform::RequestGameStop(); });
    EXPECT_FALSE(RunDesk());
}

// Resuming sets the clock's mark back by the seconds it had counted, so the time spent
// paused does not count.
TEST(AlienDeskClock, ResumingKeepsTheSecondsCountedBeforeThePause)
{
    CampaignClock = CampaignClockRecord{};
    CampaignClock.Minutes = 7;
    CampaignClock.Elapsed = 20;
    CampaignClock.Mark = 1000;   // a minute and more ago
    AlienDesk_ClockResume();
    EXPECT_EQ(static_cast<int32_t>(CampaignClock.Now - CampaignClock.Mark), 20);
    Campaign_ClockTickAt(0, CampaignClock.Now);
    EXPECT_EQ(CampaignClock.Elapsed, 20);
    EXPECT_EQ(CampaignClock.Minutes, 7);
    CampaignClock = CampaignClockRecord{};
}

TEST_F(AlienDesk, InfoStatusHidesTheResearchTextsWhateverTheFileSays)
{
    const std::vector<uint8_t> kept = Data().Get("desktop.txt");
    InfoOff = 0;
    Data().Put("desktop.txt", std::string("INFO ON\n"));
    Info_Status();
    EXPECT_EQ(InfoOff, 1);
    Data().Put("desktop.txt", kept);
}

TEST(AlienDeskDeath, AMissingPictureIsFatalAndNamed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::DataFolder empty;
            Mem_Init(1 << 22);
            System_Init(0);
            Alien_Desktop();
        },
        ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( resource.bubmask.pcx \\) FILE");
    EXPECT_EXIT(
        {
            test::DataFolder empty;
            Info_Status();
        },
        ::testing::ExitedWithCode(1), "FAILED TO OPEN \\(desktop.txt in Info_Status function\\) FILE");
}

}  // namespace
