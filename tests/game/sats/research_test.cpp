// The research, manufacture and transfer screens on the generated data, opened from
// the human desktop's buttons and driven by scripted keys and clicks; the carousel's
// turns, the days of a job, and the moves of an area's stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/sats/panel.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/sgselect/campsave.h"
#include "tests/game/sats/desktest.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tools/gendata/dataset.h"

namespace {

// What the scripted player does on each shown frame of a modal screen.
std::function<void(int32_t)>* researchScript = nullptr;
int32_t researchShown = 0;

// Counts the frames of the screens a desktop button opens, not the desktop's own.
void ResearchOnPresent(int32_t portal)
{
    if (portal == SatsScreenPortal)
        return;
    ++researchShown;
    if (researchShown == 1)
        Win_LeftUp();   // the button that opened the screen
    if (researchScript && *researchScript)
        (*researchScript)(researchShown);
}

void Hold(int32_t key, bool down) { KeyState[static_cast<size_t>(key)] = down ? 1 : 0; }

class CampaignScreens : public satstest::DeskFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NO_FATAL_FAILURE(DeskFixture::SetUp());
        Game.Side = 1;
        MusicOn = 0;
        researchShown = 0;
        PortalDisplayHook = ResearchOnPresent;
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        researchScript = nullptr;
        DeskFixture::TearDown();
    }
    // A human campaign on its desktop with quiet, living areas; areas 0..2 open.
    void StartVisit() { DeskFixture::StartVisit(3); }
    static int32_t DeskFrames(int32_t count)
    {
        int32_t result = 1;
        for (int32_t i = 0; i < count && result != 0; ++i)
            result = Sats_Frame(result);
        return result;
    }
    // A click on a desktop command button; the screen it opens runs the script.
    static void Command(int32_t x, std::function<void(int32_t)> script)
    {
        std::function<void(int32_t)> run = std::move(script);
        researchScript = &run;
        researchShown = 0;
        Mouse_StoreMove(x, 17);
        Win_LeftDown(0);
        DeskFrames(1);
        researchScript = nullptr;
        Release();
        DeskFrames(1);
    }
    // A click at (x, y) held on frame `at` and released on the next.
    static void ClickOn(int32_t frame, int32_t at, int32_t x, int32_t y)
    {
        if (frame == at) {
            Mouse_StoreMove(x, y);
            Win_LeftDown(0);
        } else if (frame == at + 1) {
            Win_LeftUp();
        }
    }
};

TEST(ResearchDays, FollowTheShareOfTheFrontPanel)
{
    struct Case {
        int32_t days, share;
        double want;
    };
    const Case cases[] = {{10, 50, 10.0}, {10, 100, 5.0}, {10, 0, 0.0}, {7, 30, 8.4}, {7, 20, 9.1}, {10, 1, 14.9}};
    for (const Case& c : cases)
        EXPECT_NEAR(Research_JobDays(c.days, c.share), c.want, 1e-9) << c.days << " at " << c.share;
}

TEST_F(CampaignScreens, FourItemsTurnThirtyTwoFramesAndTheFrontRisesOverEight)
{
    StartVisit();
    ResearchScreen = ResearchScreenState{};
    AreaListCount = 1;
    AreaListMap[0] = 0;
    CampaignAreas[0].Flags = 0;
    Rotor_Setup(4, 0, 25, 256);
    const ItemRotor& r = ItemRotors[0];
    EXPECT_EQ(r.state, ROTOR_RAISED);
    EXPECT_EQ(r.angle[1], 1024);
    EXPECT_EQ(r.angle[3], 3072);
    const int32_t sprites[4] = {-1, -1, -1, -1};
    ItemRotors[0].state = ROTOR_REST;
    Hold(KEY_RIGHT, true);
    Rotor_Frame(180, 410, sprites, 4, 0);
    Hold(KEY_RIGHT, false);
    EXPECT_EQ(r.state, ROTOR_TURN_RIGHT);
    int32_t frames = 0;
    while (r.state == ROTOR_TURN_RIGHT && frames < 100) {
        Rotor_Frame(180, 410, sprites, 4, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(r.front, 3);
    EXPECT_EQ(r.state, ROTOR_RAISING);
    frames = 0;
    while (r.state == ROTOR_RAISING && frames < 100) {
        Rotor_Frame(180, 410, sprites, 4, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(r.size, 48);

    // With the job running the carousel stops at rest and nothing rises.
    CampaignAreas[0].Flags = AREA_RESEARCH_RUNNING;
    Rotor_Setup(4, 0, 25, 256);
    EXPECT_EQ(r.state, ROTOR_REST);
    Hold(KEY_LEFT, true);
    Rotor_Frame(180, 410, sprites, 4, 0);
    Hold(KEY_LEFT, false);
    for (int32_t i = 0; i < 40 && r.state != ROTOR_REST; ++i)
        Rotor_Frame(180, 410, sprites, 4, 0);
    EXPECT_EQ(r.state, ROTOR_REST);
    EXPECT_EQ(r.front, 1);
}

TEST_F(CampaignScreens, ResearchAndManufactureStartFromTheScreenAndTheClockFinishesThem)
{
    StartVisit();
    CampaignAreas[0].Funds = 100000;
    const int32_t researchCount = AreaResearchCount[0];
    ASSERT_GT(researchCount, 0);
    // Digit 10 % is not there: 1 gives the front panel 10 %, so research runs long; 9 on
    // the research panel gives it 90 %. Then Enter starts the front research; Space slides
    // to the manufacture panel, where Enter starts the front manufacture; the first
    // button leaves.
    Command(125, [](int32_t f) {
        Hold(10, f >= 3 && f <= 4);            // digit 9
        Hold(KEY_RETURN, (f >= 6 && f <= 7) || (f >= 50 && f <= 51));
        Hold(KEY_SPACE, f >= 10 && f <= 11);
        ClickOn(f, 60, 564 + 5, 17 + 5);
        if (f > 200)
            Hold(KEY_ESC, true);
    });
    const AreaRecord& a = CampaignAreas[0];
    EXPECT_EQ(a.ResearchShare, 90);
    EXPECT_EQ(a.ManufactureShare, 10);
    ASSERT_TRUE(a.Flags & AREA_RESEARCH_RUNNING);
    ASSERT_TRUE(a.Flags & AREA_MANUFACTURE_RUNNING);
    const int32_t researched = a.ResearchSubject;
    ASSERT_GE(researched, 0);
    EXPECT_EQ(a.ResearchDays, static_cast<int32_t>(Research_JobDays(ResearchItems[static_cast<size_t>(researched)].Days, 90)));
    EXPECT_EQ(a.Funds, 100000 - Campaign_ManufacturePrice(a.ManufactureSubject));
    EXPECT_EQ(researchShown < 200, true) << "left by the first button";

    // Days pass: the research finishes and its product can be manufactured here.
    const std::string product = ResearchItems[static_cast<size_t>(researched)].ProductType;
    for (int32_t day = 0; day < 40 && (a.Flags & AREA_RESEARCH_RUNNING); ++day)
        Campaign_HumanDay();
    EXPECT_FALSE(a.Flags & AREA_RESEARCH_RUNNING);
    bool offered = false;
    for (int32_t k = 0; k < AreaManufactureCount[0]; ++k)
        offered = offered || product == ManufactureItems[AreaManufactureList[0][static_cast<size_t>(k)]].Type;
    EXPECT_TRUE(offered) << product;
    EXPECT_EQ(AreaResearchCount[0], researchCount - 1);
}

// With both jobs running, each job's time bar stands whole in its own box: the build
// box's bar, at the strip's right, is not cut by the screen's edge.
TEST_F(CampaignScreens, EachRunningJobsTimeBarStandsWholeInItsBox)
{
    StartVisit();
    CampaignAreas[0].Funds = 100000;
    const uint16_t full = static_cast<uint16_t>(((60 >> 3) << 11) | ((200 >> 2) << 5) | (90 >> 3));
    int32_t inBox[2] = {-1, -1};
    // Enter starts the research; Space slides to the manufacture panel, where Enter starts
    // the front item; Space slides back; the screen is read, then left.
    Command(125, [&](int32_t f) {
        Hold(KEY_RETURN, (f >= 6 && f <= 7) || (f >= 50 && f <= 51));
        Hold(KEY_SPACE, (f >= 10 && f <= 11) || (f >= 60 && f <= 61));
        if (f == 100 && Research_StripOffset(ResearchScreen.slide) == 0)
            for (int32_t box = 0; box < 2; ++box) {
                inBox[box] = 0;
                for (int32_t y = 346; y < 462; ++y)
                    for (int32_t x = box == 0 ? 366 : 516; x < (box == 0 ? 490 : 640); ++x)
                        inBox[box] += test::PortalPixel(SatsPanel.screen, x, y) == full;
            }
        Hold(KEY_ESC, f > 110);
    });
    const AreaRecord& a = CampaignAreas[0];
    ASSERT_TRUE(a.Flags & AREA_RESEARCH_RUNNING);
    ASSERT_TRUE(a.Flags & AREA_MANUFACTURE_RUNNING);
    EXPECT_GT(inBox[0], 0);
    EXPECT_EQ(inBox[1], inBox[0]);
}

// A product just researched is offered on the manufacture carousel when the screen is
// opened again: the player turns to it and starts it.
TEST_F(CampaignScreens, AResearchedProductCanBeManufacturedOnTheNextVisit)
{
    StartVisit();
    CampaignAreas[0].Funds = 100000;
    // 9 gives research 90 %; Enter starts the front research; the first button leaves.
    std::vector<int32_t> before;
    Command(125, [&](int32_t f) {
        if (f == 2)
            before.assign(ResearchScreen.manufacture.begin(),
                          ResearchScreen.manufacture.begin() + ResearchScreen.manufactureCount);
        Hold(10, f >= 3 && f <= 4);
        Hold(KEY_RETURN, f >= 6 && f <= 7);
        ClickOn(f, 20, 564 + 5, 17 + 5);
        Hold(KEY_ESC, f > 200);
    });
    const AreaRecord& a = CampaignAreas[0];
    ASSERT_TRUE(a.Flags & AREA_RESEARCH_RUNNING);
    ASSERT_FALSE(a.Flags & AREA_MANUFACTURE_RUNNING);
    const std::string product = ResearchItems[static_cast<size_t>(a.ResearchSubject)].ProductType;
    for (int32_t day = 0; day < 40 && (a.Flags & AREA_RESEARCH_RUNNING); ++day)
        Campaign_HumanDay();
    ASSERT_FALSE(a.Flags & AREA_RESEARCH_RUNNING);
    ASSERT_FALSE(a.Flags & AREA_MANUFACTURE_RUNNING);

    // Space slides to the manufacture panel; the carousel turns right until the product
    // is in front, and Enter starts it.
    int32_t target = -1, rotorCount = -1, pressed = 0, started = 0;
    std::vector<int32_t> after;
    Command(125, [&](int32_t f) {
        const ResearchScreenState& s = ResearchScreen;
        if (f == 2) {
            after.assign(s.manufacture.begin(), s.manufacture.begin() + s.manufactureCount);
            for (int32_t i = 0; i < s.manufactureCount; ++i)
                if (product == ManufactureItems[static_cast<size_t>(s.manufacture[static_cast<size_t>(i)])].Type)
                    target = i;
            rotorCount = ItemRotors[1].count;
        }
        Hold(KEY_SPACE, f >= 3 && f <= 4);
        Hold(KEY_RIGHT, pressed != 0 && f == pressed);
        Hold(KEY_RETURN, started != 0 && f <= started + 1);
        const bool settled = f > 10 && s.activePanel == 1 && (s.slide & 0x8000) == 0 &&
                             ItemRotors[1].state == ROTOR_RAISED && f > pressed + 1;
        if (settled && started == 0 && target >= 0) {
            if (ItemRotors[1].front == target)
                started = f;
            else
                pressed = f + 1;
        }
        if (started != 0)
            ClickOn(f, started + 10, 564 + 5, 17 + 5);
        Hold(KEY_ESC, f > 400);
    });
    ASSERT_GE(target, 0) << product << " is not on the manufacture carousel";
    // Nothing offered before is gone: the research list, one item shorter now, is not it.
    for (const int32_t item : before)
        EXPECT_NE(std::find(after.begin(), after.end(), item), after.end()) << ManufactureItems[static_cast<size_t>(item)].Type;
    EXPECT_EQ(rotorCount, ResearchScreen.manufactureCount);
    ASSERT_TRUE(a.Flags & AREA_MANUFACTURE_RUNNING);
    EXPECT_EQ(product, ManufactureItems[static_cast<size_t>(a.ManufactureSubject)].Type);
}

TEST_F(CampaignScreens, ARunningJobKeepsItsSubjectAndAShareOfNothingStartsNothing)
{
    StartVisit();
    ResearchScreen = ResearchScreenState{};
    Research_Open();
    AreaRecord& a = CampaignAreas[AreaListMap[0]];
    ResearchScreen.dialAngle = ResearchScreen.dial[100];   // 0 % research
    Research_Frame();
    EXPECT_EQ(a.ResearchShare, 0);
    Research_StartResearch(true);
    EXPECT_EQ(a.ResearchSubject, -1);
    EXPECT_FALSE(a.Flags & AREA_RESEARCH_RUNNING);

    ResearchScreen.dialAngle = ResearchScreen.dial[0];
    Research_Frame();
    Research_StartResearch(false);
    const int32_t subject = a.ResearchSubject;
    ASSERT_TRUE(a.Flags & AREA_RESEARCH_RUNNING);
    ASSERT_GT(ItemRotors[0].count, 1);
    ItemRotors[0].front = static_cast<int16_t>((ItemRotors[0].front + 1) % ItemRotors[0].count);
    for (const bool click : {false, true}) {
        Research_StartResearch(click);
        EXPECT_EQ(a.ResearchSubject, subject) << "click " << click;
    }

    // Manufacture needs more money than its price.
    ResearchScreen.dialAngle = ResearchScreen.dial[50];
    Research_Frame();
    ASSERT_GT(ResearchScreen.manufactureCount, 1);
    const int32_t first = ResearchScreen.manufacture[0];
    a.Funds = Campaign_ManufacturePrice(first);
    ASSERT_GT(a.Funds, 0);
    ResearchScreen.activePanel = 1;
    ItemRotors[1].front = 0;
    Research_StartManufacture(false);
    EXPECT_FALSE(a.Flags & AREA_MANUFACTURE_RUNNING);
    EXPECT_EQ(a.ManufactureSubject, first);

    // Once it runs, a start on another item neither swaps what is delivered nor pays.
    a.Funds = 100000;
    Research_StartManufacture(true);
    ASSERT_TRUE(a.Flags & AREA_MANUFACTURE_RUNNING);
    const int32_t funds = a.Funds;
    ItemRotors[1].front = 1;
    Research_StartManufacture(true);
    EXPECT_EQ(a.ManufactureSubject, first);
    EXPECT_EQ(a.Funds, funds);
    Research_Close();
}

// A run costs the price the campaign's price list gives what it makes, whatever the
// item's place among the object names; an extra, the price extras.txt gives it.
TEST_F(CampaignScreens, AManufactureRunCostsThePriceOfWhatItMakes)
{
    StartVisit();
    ResearchScreen = ResearchScreenState{};
    Research_Open();
    AreaRecord& a = CampaignAreas[AreaListMap[0]];
    ResearchScreen.dialAngle = ResearchScreen.dial[50];
    Research_Frame();
    ResearchScreen.activePanel = 1;
    struct Case {
        const char* type;
        int32_t price;   // in the generated price list
    };
    for (const Case& c : {Case{"HumanTrooper", 100}, Case{"HumanJeep", 300}, Case{"HPower", 500},
                          Case{"WEATHER_SATELLITE", 1000}, Case{"HUMAN_MEDICAL_PACK", 150}}) {
        int32_t front = -1;
        for (int32_t i = 0; i < ResearchScreen.manufactureCount; ++i)
            if (std::strcmp(ManufactureItems[static_cast<size_t>(ResearchScreen.manufacture[static_cast<size_t>(i)])].Type,
                            c.type) == 0)
                front = i;
        ASSERT_GE(front, 0) << c.type;
        a.Flags = 0;
        a.Funds = 10000;
        ItemRotors[1].front = static_cast<int16_t>(front);
        Research_StartManufacture(false);
        EXPECT_TRUE(a.Flags & AREA_MANUFACTURE_RUNNING) << c.type;
        EXPECT_EQ(a.Funds, 10000 - c.price) << c.type;
    }
    Research_Close();
}

TEST(TransferMove, StockMovesWholeAndPowerStationsOpenTheirArea)
{
    ManufactureItems = {};
    std::snprintf(ManufactureItems[0].Type, kItemTextSize, "HumanTank");
    std::snprintf(ManufactureItems[1].Type, kItemTextSize, "HPower");
    ManufactureItemCount = 2;
    struct Case {
        const char* name;
        int32_t from, quantity, item;
        int32_t destinationQuantity;   // of the destination's first entry, -1 none
        uint8_t fromOpen, toOpen, toPowered;
        int32_t want;                  // destination quantity of the item, -1 no entry
        uint8_t wantFromOpen, wantToPowered;
    };
    const Case cases[] = {
        {"merge", 5, 4, 0, 5, 1, 1, 0, 9, 0, 0},
        {"three power stations", 5, 3, 1, -1, 1, 0, 0, 2, 0, 1},
        {"one power station", 5, 1, 1, -1, 1, 0, 0, -1, 0, 1},
        {"area 0 stays open", 0, 2, 0, -1, 1, 1, 0, 2, 1, 0},
        {"a start area stays open", 7, 2, 0, -1, 1, 1, 0, 2, 1, 0},
    };
    for (const Case& c : cases) {
        for (auto& s : AreaStock)
            s.fill(0);
        AreaStockCount.fill(0);
        AreaStatus.fill({});
        ExtraOpenArea1 = 7;
        ExtraOpenArea2 = 8;
        const int32_t to = 9;
        AreaStock[static_cast<size_t>(c.from)][0] = AreaStock_Entry(c.item, c.quantity);
        AreaStockCount[static_cast<size_t>(c.from)] = 1;
        if (c.destinationQuantity >= 0) {
            AreaStock[to][0] = AreaStock_Entry(c.item, c.destinationQuantity);
            AreaStockCount[to] = 1;
        }
        AreaStatus[static_cast<size_t>(c.from)].Open = c.fromOpen;
        AreaStatus[to].Open = c.toOpen;
        AreaStatus[to].PowerOpened = c.toPowered;
        Transfer_Move(c.from, to);
        EXPECT_EQ(AreaStockCount[static_cast<size_t>(c.from)], 0) << c.name;
        int32_t got = -1;
        for (int32_t k = 0; k < AreaStockCount[to]; ++k)
            if (AreaStock_Item(AreaStock[to][static_cast<size_t>(k)]) == c.item)
                got = AreaStock_Quantity(AreaStock[to][static_cast<size_t>(k)]);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(AreaStatus[static_cast<size_t>(c.from)].Open, c.wantFromOpen) << c.name;
        EXPECT_EQ(AreaStatus[to].Open, 1) << c.name;
        EXPECT_EQ(AreaStatus[to].PowerOpened, c.wantToPowered) << c.name;
    }
}

// The shown stock moves to the area picked in transfer mode, by a click on its button
// or by a press on the transfer button held onto it.
TEST_F(CampaignScreens, TheTransferScreenMovesTheShownStockToThePickedArea)
{
    for (const bool dragged : {false, true}) {
        SCOPED_TRACE(dragged ? "dragged" : "clicked");
        if (dragged) {
            TearDown();
            SetUp();
        }
        StartVisit();
        for (auto& s : AreaStock)
            s.fill(0);
        AreaStockCount.fill(0);
        AreaStock[0][0] = AreaStock_Entry(0, 3);
        AreaStock[0][1] = AreaStock_Entry(2, 1);
        AreaStockCount[0] = 2;
        // The destination: the second area button.
        const int32_t tx = AreaTransferX[1], ty = AreaTransferY[1];
        Command(175, [tx, ty, dragged](int32_t f) {
            if (dragged) {
                if (f == 3) {
                    Mouse_StoreMove(576 + 10, 394 + 10);
                    Win_LeftDown(0);
                }
                if (f == 6)
                    Mouse_StoreMove(tx, ty);
                if (f == 9)
                    Win_LeftUp();
            } else {
                ClickOn(f, 3, 576 + 10, 394 + 10);   // transfer mode
                ClickOn(f, 6, tx, ty);                // the destination
            }
            ClickOn(f, 60, 595, 444);   // leave
            if (f > 300)
                Hold(KEY_ESC, true);
        });
        EXPECT_EQ(AreaStockCount[0], 0);
        ASSERT_EQ(AreaStockCount[1], 2);
        EXPECT_EQ(AreaStock_Quantity(AreaStock[1][0]), 3);
        EXPECT_EQ(AreaStatus[1].Open, 1);
        EXPECT_EQ(AreaStatus[0].Open, 1) << "area 0 stays open";
        EXPECT_LT(researchShown, 300) << "left by the exit button";
    }
}

// Every campaign starts from its own state, whatever ran before it in the program: an
// EASY campaign's extra open areas and its lost missions are not a later campaign's.
// An area whose stock leaves closes unless the campaign opened it at its start.
TEST_F(CampaignScreens, ANewCampaignKeepsNoAreaOpenForTheOneBefore)
{
    // Moves the area's one unit to area 1; whether the area stays open.
    const auto staysOpenWhenEmptied = [](int32_t area) {
        const size_t a = static_cast<size_t>(area);
        AreaStock[a][0] = AreaStock_Entry(0, 1);
        AreaStockCount[a] = 1;
        AreaStatus[a].Open = 1;
        Transfer_Move(area, 1);
        return AreaStatus[a].Open == 1;
    };
    Game.Difficulty = 1;
    StartVisit();
    DeskFrames(5);
    const int32_t easyArea = ExtraOpenArea2;
    ASSERT_GE(easyArea, 6) << "EASY opens a second drawn area";
    ASSERT_NE(easyArea, 19);
    EXPECT_TRUE(staysOpenWhenEmptied(easyArea));
    EXPECT_TRUE(staysOpenWhenEmptied(19));
    MissionLossCount = 5;
    for (const uint8_t difficulty : {2, 3}) {
        SCOPED_TRACE(difficulty == 2 ? "MEDIUM" : "HARD");
        TearDown();
        SetUp();
        Game.Difficulty = difficulty;
        StartVisit();
        DeskFrames(5);
        EXPECT_EQ(MissionLossCount, 0) << "the last campaign's losses";
        EXPECT_FALSE(staysOpenWhenEmptied(easyArea)) << "the EASY campaign's area";
        EXPECT_EQ(staysOpenWhenEmptied(19), difficulty == 2) << "English opens area 19 below HARD";
    }
}

TEST_F(CampaignScreens, TheSaveButtonWritesTheCampaignThroughTheSlotScreen)
{
    StartVisit();
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
    std::filesystem::create_directories(folder_->Root() / "workarea");
    CampaignAreas[3].Funds = 4242;
    // The first slot of the human screen.
    Command(275, [](int32_t f) {
        Mouse_StoreMove(150, 175);
        if (f % 2 == 0)
            Win_LeftDown(0);
        else
            Win_LeftUp();
        Hold(KEY_ESC, f > 400);
    });
    const std::vector<uint8_t> file = folder_->Get("workarea/shgame01.gme");
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_->Root() / "workarea/shgame01.gme.new"));
    CampaignAreas[3].Funds = 0;
    EXPECT_EQ(CampaignSave_Decode(file), "");
    EXPECT_EQ(CampaignAreas[3].Funds, 4242);
}

}  // namespace
