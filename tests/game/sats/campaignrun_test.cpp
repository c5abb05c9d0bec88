// The human campaign played through the whole program on the generated data set, with
// scripted pointer and keys on every shown frame: the menu's NEW CAMPAIGN, research and
// manufacture, stock moved between areas, a mission won, days passing until the research
// ends, a save from the desktop, the program ended; then LOAD CAMPAIGN brings back the
// same tables. The missions themselves are scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/gamebeg/flow.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/campaignend.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/sats/panel.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/select/side.h"
#include "game/sgselect/campsave.h"
#include "game/sgselect/slots.h"
#include "game/shell/shell.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/testsupport.h"
#include "tools/gendata/dataset.h"

namespace {

enum class RunScreen { Menu, LoadSide, SideChoice, Difficulty, Slots, Desk, Panel, Other };

RunScreen RunScreenOf(int32_t portal)
{
    const Portal* p = Portal_GetInfo(portal);
    if (SaveSlotScreen.screen >= 0 && portal == SaveSlotScreen.screen)
        return RunScreen::Slots;
    if (portal == MenuState.screen && MenuState.done == 0)
        return p && p->visibleHeight < 480 ? RunScreen::LoadSide : RunScreen::Menu;
    if (p && p->active && p->height == 800)
        return DifficultyPanelTop <= 100 ? RunScreen::Difficulty : RunScreen::SideChoice;
    if (SatsArt.screen >= 0 && portal == SatsArt.screen)
        return RunScreen::Desk;
    if (SatsPanel.screen >= 0 && portal == SatsPanel.screen)
        return RunScreen::Panel;
    return RunScreen::Other;
}

void RunKey(int32_t code, bool down) { KeyState[static_cast<size_t>(code)] = down ? 255 : 0; }

void RunRelease()
{
    for (auto& k : KeyState)
        k = 0;
    InputState.buttons = 0;
}

void RunCutShort()
{
    Keys_ScanCodeIn(0x39);
    Keys_ScanCodeIn(0x39 | 0x80);
}

// Pressed on odd frames, released on even ones.
void RunClick(int32_t x, int32_t y, int32_t frame)
{
    Mouse_StoreMove(x, y);
    InputState.buttons = frame % 2;
}

void RunHold(int32_t x, int32_t y)
{
    Mouse_StoreMove(x, y);
    InputState.buttons = 1;
}

// What the human player does, step by step.
enum class Step { Research, ManufactureDays, Transfer, Mission, ResearchDays, Save, Quit, Load, LoadedQuit, Decide };

struct CampaignPlayer {
    Step step = Step::Research;
    RunScreen last = RunScreen::Other;
    int32_t frames = 0;        // frames of the current screen
    int32_t menuVisits = 0;
    int32_t missions = 0;
    int32_t area = -1;         // the area whose jobs run
    int32_t destination = -1;  // where its stock went
    int32_t researched = -1;
    std::vector<uint8_t> saved, loaded;
    int32_t loadedSatellites = -1;
    bool slotsShown = false;
};
CampaignPlayer* campaignPlayer = nullptr;

// Days pass as fast as the desktop draws: the clock's minute mark moves back a second
// at every shown frame, and the rules are kept from attacking meanwhile.
void RunDays()
{
    TimeSlider = 60;
    AttackDays = 0;
    CampaignMeter = 1000;
    --CampaignClock.Mark;
}

void RunDesk(CampaignPlayer& c)
{
    switch (c.step) {
    case Step::Research:
        RunHold(125 + 5, 17 + 5);
        break;
    case Step::ManufactureDays:
        RunDays();
        if (c.area >= 0 && AreaStockCount[static_cast<size_t>(c.area)] > 0)
            c.step = Step::Transfer;
        break;
    case Step::Transfer:
        RunHold(175 + 5, 17 + 5);
        break;
    case Step::Mission: {
        // The area the stock went to comes under attack; the satellite watches it.
        AreaStatus[static_cast<size_t>(c.destination)].Open = 1;
        AreaStatus[static_cast<size_t>(c.destination)].State = AREA_UNDER_ATTACK;
        CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].Area = static_cast<int16_t>(c.destination);
        RunKey(KEY_SPACE, true);
        break;
    }
    case Step::ResearchDays:
        RunDays();
        if (c.area >= 0 && !(CampaignAreas[static_cast<size_t>(c.area)].Flags & AREA_RESEARCH_RUNNING))
            c.step = Step::Save;
        break;
    case Step::Save:
        // A dead satellite must stay dead through the save and the load.
        CampaignSatellites[2].State = 1;
        RunHold(275 + 5, 17 + 5);
        break;
    case Step::Decide:
        // The campaign is one mission from its end: an attacked area waits for a mission.
        c.area = c.area < 0 ? 1 : c.area;
        c.destination = c.area;
        AreaStatus[static_cast<size_t>(c.area)].Open = 1;
        AreaStatus[static_cast<size_t>(c.area)].State = AREA_UNDER_ATTACK;
        CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].Area = static_cast<int16_t>(c.area);
        RunKey(KEY_SPACE, true);
        break;
    case Step::Quit:
    case Step::LoadedQuit:
        if (c.loadedSatellites < 0 && c.step == Step::LoadedQuit)
            c.loadedSatellites = CampaignSatelliteCount;
        // The desk shows several rectangles a frame: keys are held over many of them.
        RunKey(KEY_ESC, c.frames % 80 >= 10 && c.frames % 80 < 30);
        RunKey(21, c.frames % 80 >= 50 && c.frames % 80 < 70);
        break;
    default:
        break;
    }
}

void RunPanel(CampaignPlayer& c, int32_t f)
{
    if (f == 1)
        InputState.buttons = 0;
    if (c.step == Step::Research) {
        if (f == 2)
            c.area = AreaListMap[0];
        RunKey(10, f >= 3 && f <= 4);   // digit 9: 90 % research
        RunKey(KEY_RETURN, (f >= 6 && f <= 7) || (f >= 50 && f <= 51));
        RunKey(KEY_SPACE, f >= 10 && f <= 11);
        if (f >= 60 && f <= 61)
            RunClick(564 + 5, 17 + 5, f - 59);
    } else if (c.step == Step::Transfer) {
        if (f == 2)
            c.destination = AreaListMap[1];
        if (f >= 3 && f <= 4)
            RunClick(576 + 10, 394 + 10, f - 2);
        if (f >= 6 && f <= 7)
            RunClick(AreaTransferX[static_cast<size_t>(c.destination)], AreaTransferY[static_cast<size_t>(c.destination)],
                     f - 5);
        if (f >= 60 && f <= 61)
            RunClick(595, 444, f - 59);
    }
    RunKey(KEY_ESC, f > 400);
}

void RunMenu(CampaignPlayer& c, int32_t f)
{
    const bool loading = c.step == Step::Load;
    const bool leaving = c.step == Step::Quit || c.step == Step::LoadedQuit;
    if (leaving) {
        RunKey(KEY_ESC, f >= 3 && f < 6);
        RunKey(21, f >= 8);
        return;
    }
    // NEW CAMPAIGN is the second row, LOAD CAMPAIGN the fourth.
    const int32_t downs = loading ? 3 : 1;
    RunKey(KEY_DOWN, f % 4 == 3 && f / 4 < downs);
    RunKey(KEY_RETURN, f == 4 * downs + 5);
}

void RunOnPresent(int32_t portal)
{
    CampaignPlayer& c = *campaignPlayer;
    const RunScreen s = RunScreenOf(portal);
    if (s != c.last) {
        c.frames = 0;
        if (s == RunScreen::Menu)
            ++c.menuVisits;
        RunRelease();
        // Back on the desk from a screen its button opened: the next step.
        if (s == RunScreen::Slots && c.step == Step::Save)
            c.slotsShown = true;
        if (s == RunScreen::Desk && c.slotsShown && c.step == Step::Save)
            c.step = Step::Quit;
        if (s == RunScreen::Desk && c.last == RunScreen::Panel)
            c.step = c.step == Step::Research ? Step::ManufactureDays : c.step == Step::Transfer ? Step::Mission : c.step;
    }
    c.last = s;
    ++c.frames;
    switch (s) {
    case RunScreen::Menu: RunMenu(c, c.frames); break;
    case RunScreen::LoadSide:
        RunClick(100, 240, c.frames);
        RunCutShort();
        break;
    case RunScreen::SideChoice:
        RunClick(100, 240, c.frames);
        RunCutShort();
        break;
    case RunScreen::Difficulty: RunClick(400, 100 + 35, c.frames); break;
    case RunScreen::Slots: RunClick(150, 175, c.frames); break;
    case RunScreen::Desk: RunDesk(c); break;
    case RunScreen::Panel: RunPanel(c, c.frames); break;
    case RunScreen::Other:
        if (c.step != Step::Mission && c.step != Step::ManufactureDays && c.step != Step::ResearchDays)
            RunCutShort();
        break;
    }
}

class CampaignRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = &test::GeneratedSet(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { data_ = nullptr; }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(data_->Write(folder_.Root(), error)) << error;
        Shell_SetGameFolder(folder_.Root().c_str());
        saved_ = GameFlow;
        QuickStart = QuickStartRecord{};
        IntroSkip = 0;
        IntroFlags = 0;
        MenuSide = 99;
        RunRelease();
        PortalDisplayHook = RunOnPresent;
        platform_.Backend().SetPacedIdle(false);
        SatsFrameMicros = 0;
        // Portals an earlier run left named: the screens are told apart by them.
        SaveSlotScreen = SaveSlotScreenRecord{};
        SatsArt.screen = SatsPanel.screen = -1;
        DifficultyPanelTop = 480;
        MenuState.screen = -1;
        // A fresh program's meters: an earlier test's days left the threat meter high.
        CampaignMeter = 0;
        AlienMeter = 0;
        MissionLossCount = 0;
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        campaignPlayer = nullptr;
        GameFlow = saved_;
        Shell_SetGameFolder(nullptr);
        RunRelease();
        PaletteTable.clear();
        PaletteCount = -1;
        platform::ResetGameStop();
        SatsFrameMicros = 40000;
    }
    int32_t Run()
    {
        std::string line;
        const int32_t code = WinMain(nullptr, nullptr, line.data(), 1);
        PaletteTable.clear();
        PaletteCount = -1;
        RunRelease();
        return code;
    }
    static const gendata::DataSet* data_;
    test::DataFolder folder_;
    test::HeadlessPlatform platform_{false};
    GameFlowCalls saved_{};
};
const gendata::DataSet* CampaignRun::data_ = nullptr;
test::DataFolder* campaignFolder = nullptr;

TEST_F(CampaignRun, AHumanCampaignPlayedSavedAndLoadedBack)
{
    CampaignPlayer player;
    campaignPlayer = &player;
    campaignFolder = &folder_;
    GameFlow.missionRun = [](int32_t) {
        CampaignPlayer& c = *campaignPlayer;
        ++c.missions;
        RunKey(KEY_SPACE, false);
        campaignFolder->Put("workarea/results.txt",
                            "GENERAL\n{\n\tBATTLE_LENGTH 00:01:02\n}\nPLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n"
                            "\tRESOURCES_REMAINING 4000\n\tOBJECTS_REMAINING\n\t{\n\t\tHumanTank 2\n\t}\n}\n"
                            "PLAYER 1 ALIENS\n{\n\tCOMPUTER_PLAYER\n\tSILICON_MINED 0\n}\n");
        Game.MissionResult = 1;
        c.step = Step::ResearchDays;
    };
    GameFlow.saveCampaign = [] {
        SaveGame_SaveCampaign();
        campaignPlayer->saved = CampaignSave_Encode();
    };
    GameFlow.loadCampaignSave = [](int32_t slot) {
        const int32_t loaded = SaveGame_LoadCampaign(slot);
        campaignPlayer->loaded = CampaignSave_Encode();
        return loaded;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.missions, 1);
    ASSERT_GE(player.area, 0);
    ASSERT_GE(player.destination, 0);
    EXPECT_NE(player.area, player.destination);
    // The manufacture's product went to the destination with the stock.
    EXPECT_GT(AreaStockCount[static_cast<size_t>(player.destination)], 0);
    const AreaRecord& a = CampaignAreas[static_cast<size_t>(player.area)];
    EXPECT_FALSE(a.Flags & AREA_RESEARCH_RUNNING);
    EXPECT_EQ(a.ResearchShare, 90);
    ASSERT_FALSE(player.saved.empty());
    EXPECT_EQ(folder_.Get("workarea/shgame01.gme"), player.saved);

    // The program again: LOAD CAMPAIGN and the first slot.
    player.step = Step::Load;
    player.menuVisits = 0;
    player.last = RunScreen::Other;
    const std::vector<uint8_t> saved = player.saved;
    GameFlow.missionRun = [](int32_t) { Game.MissionResult = 4; };
    // Back at the desk the player leaves at once.
    struct LoadedStep {
        static void Leave(int32_t portal)
        {
            if (RunScreenOf(portal) == RunScreen::Desk && campaignPlayer->step == Step::Load)
                campaignPlayer->step = Step::LoadedQuit;
            RunOnPresent(portal);
        }
    };
    PortalDisplayHook = LoadedStep::Leave;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.loaded, saved) << "every campaign table as saved";
    EXPECT_EQ(player.loadedSatellites, 2) << "the dead satellite stays dead";
}

struct EndCase {
    const char* name;
    int32_t meter;
    uint8_t losses;
    uint8_t result;      // of the mission: 1 won, 2 lost
    int32_t wantResult;  // of the campaign
};

class CampaignEnds : public CampaignRun, public ::testing::WithParamInterface<EndCase> {};

int32_t campaignEnds = 0;
const EndCase* campaignEndCase = nullptr;

// From a campaign built one mission short of its end, the mission decides it: the end
// sequence runs and the program comes back to the menu.
TEST_P(CampaignEnds, TheLastMissionEndsTheCampaignAndTheMenuComesBack)
{
    const EndCase& c = GetParam();
    campaignEndCase = &c;
    CampaignPlayer player;
    player.step = Step::Decide;
    campaignPlayer = &player;
    campaignFolder = &folder_;
    campaignEnds = 0;
    void (*savedEnd)() = CampaignEndCall;
    // The sequence's flics and movies are its own test's; here it is counted.
    CampaignEndCall = [] { ++campaignEnds; };
    GameFlow.missionRun = [](int32_t) {
        CampaignPlayer& p = *campaignPlayer;
        ++p.missions;
        RunKey(KEY_SPACE, false);
        CampaignMeter = campaignEndCase->meter;
        MissionLossCount = campaignEndCase->losses;
        campaignFolder->Put("workarea/results.txt",
                            "GENERAL\n{\n\tBATTLE_LENGTH 00:01:02\n}\nPLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n"
                            "\tRESOURCES_REMAINING 4000\n}\nPLAYER 1 ALIENS\n{\n\tCOMPUTER_PLAYER\n\tSILICON_MINED 0\n}\n");
        Game.MissionResult = campaignEndCase->result;
        p.step = Step::Quit;
    };
    EXPECT_EQ(Run(), 0);
    CampaignEndCall = savedEnd;
    EXPECT_EQ(player.missions, 1) << c.name;
    EXPECT_EQ(campaignEnds, 1) << c.name;
    EXPECT_EQ(Game.MissionResult, c.wantResult) << c.name;
    EXPECT_GE(player.menuVisits, 2) << "back to the menu after the end";
}

INSTANTIATE_TEST_SUITE_P(Table, CampaignEnds,
                         ::testing::Values(EndCase{"Won", 10, 0, 1, 1}, EndCase{"Lost", 100, 5, 2, 2}),
                         test::CaseName{});

}  // namespace
