// Both campaigns played through the whole program on the generated data set, with
// scripted pointer and keys on every shown frame: the menu's NEW CAMPAIGN, research (and
// on the human side manufacture and stock moved between areas), days passing until the
// research ends, a save from the desktop, the program ended; then LOAD CAMPAIGN brings
// back the same tables. The alien side's mission and a newcomer's human campaign (the
// attack read from the desk, its mission won, the weeks run to the campaign's end) are
// fought by pointer and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/winshell/winshell.h"
#include "game/ai/units.h"
#include "game/alien/alien.h"
#include "game/alien/deskart.h"
#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/campaignend.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/sats/panel.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/select/side.h"
#include "game/shared/aliendesk.h"
#include "game/sgselect/campsave.h"
#include "game/sgselect/slots.h"
#include "game/shell/shell.h"
#include "platform/stop.h"
#include "tests/game/sats/campaignplay.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tests/game/shell/missionplay.h"
#include "tools/gendata/dataset.h"

namespace {

using namespace campaignplay;

// What the human player does, step by step.
enum class Step { Research, ManufactureDays, Transfer, ResearchDays, Save, Quit, Load, LoadedQuit };

struct CampaignPlayer {
    Step step = Step::Research;
    RunScreen last = RunScreen::Other;
    int32_t frames = 0;        // frames of the current screen
    int32_t menuVisits = 0;
    int32_t missions = 0;
    int32_t area = -1;         // the area whose jobs run
    int32_t destination = -1;  // where its stock went
    int32_t researched = -1;   // the subject the research screen started
    int32_t products = -1;     // what the area could make then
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
    case Step::Quit:
    case Step::LoadedQuit:
        if (c.loadedSatellites < 0 && c.step == Step::LoadedQuit)
            c.loadedSatellites = CampaignSatelliteCount;
        // The desk shows several rectangles a frame: keys are held over many of them.
        test::HoldKey(KEY_ESC, c.frames % 80 >= 10 && c.frames % 80 < 30);
        test::HoldKey(21, c.frames % 80 >= 50 && c.frames % 80 < 70);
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
        test::HoldKey(10, f >= 3 && f <= 4);   // digit 9: 90 % research
        test::HoldKey(KEY_RETURN, (f >= 6 && f <= 7) || (f >= 50 && f <= 51));
        test::HoldKey(KEY_SPACE, f >= 10 && f <= 11);
        if (f >= 60 && f <= 61)
            test::ClickAt(564 + 5, 17 + 5, f - 59);
    } else if (c.step == Step::Transfer) {
        if (f == 2)
            c.destination = AreaListMap[1];
        if (f >= 3 && f <= 4)
            test::ClickAt(576 + 10, 394 + 10, f - 2);
        if (f >= 6 && f <= 7)
            test::ClickAt(AreaTransferX[static_cast<size_t>(c.destination)], AreaTransferY[static_cast<size_t>(c.destination)],
                     f - 5);
        if (f >= 60 && f <= 61)
            test::ClickAt(595, 444, f - 59);
    }
    test::HoldKey(KEY_ESC, f > 400);
}

void RunMenu(CampaignPlayer& c, int32_t f)
{
    const bool loading = c.step == Step::Load;
    const bool leaving = c.step == Step::Quit || c.step == Step::LoadedQuit;
    if (leaving) {
        test::HoldKey(KEY_ESC, f >= 3 && f < 6);
        test::HoldKey(21, f >= 8);
        return;
    }
    // NEW CAMPAIGN is the second row, LOAD CAMPAIGN the fourth.
    const int32_t downs = loading ? 3 : 1;
    test::HoldKey(KEY_DOWN, f % 4 == 3 && f / 4 < downs);
    test::HoldKey(KEY_RETURN, f == 4 * downs + 5);
}

void RunOnPresent(int32_t portal)
{
    CampaignPlayer& c = *campaignPlayer;
    const RunScreen s = RunScreenOf(portal);
    if (s != c.last) {
        c.frames = 0;
        if (s == RunScreen::Menu)
            ++c.menuVisits;
        test::ReleaseInput();
        // Back on the desk from a screen its button opened: the next step.
        if (s == RunScreen::Slots && c.step == Step::Save)
            c.slotsShown = true;
        if (s == RunScreen::Desk && c.slotsShown && c.step == Step::Save)
            c.step = Step::Quit;
        if (s == RunScreen::Desk && c.last == RunScreen::Panel && c.step == Step::Research && c.area >= 0) {
            c.researched = CampaignAreas[static_cast<size_t>(c.area)].ResearchSubject;
            c.products = AreaManufactureCount[static_cast<size_t>(c.area)];
        }
        if (s == RunScreen::Desk && c.last == RunScreen::Panel)
            c.step = c.step == Step::Research ? Step::ManufactureDays : c.step == Step::Transfer ? Step::ResearchDays : c.step;
    }
    c.last = s;
    ++c.frames;
    switch (s) {
    case RunScreen::Menu: RunMenu(c, c.frames); break;
    case RunScreen::LoadSide:
        test::ClickAt(100, 240, c.frames);
        test::TapKey(KEY_SPACE);
        break;
    case RunScreen::SideChoice:
        test::ClickAt(100, 240, c.frames);
        test::TapKey(KEY_SPACE);
        break;
    case RunScreen::Difficulty: test::ClickAt(400, 100 + 35, c.frames); break;
    case RunScreen::Slots: test::ClickAt(150, 175, c.frames); break;
    case RunScreen::Desk: RunDesk(c); break;
    case RunScreen::Panel: RunPanel(c, c.frames); break;
    case RunScreen::Other:
        if (c.step != Step::ManufactureDays && c.step != Step::ResearchDays)
            test::TapKey(KEY_SPACE);
        break;
    }
}

// The desktops' save and the menu's load as the program makes them; each keeps the
// campaign tables as bytes for the comparison.
struct RunFiles {
    std::vector<uint8_t>* saved = nullptr;
    std::vector<uint8_t>* loaded = nullptr;
};
RunFiles runFiles;

void RunKeepFiles(std::vector<uint8_t>& saved, std::vector<uint8_t>& loaded)
{
    runFiles = {&saved, &loaded};
    GameFlow.saveCampaign = [] {
        SaveGame_SaveCampaign();
        *runFiles.saved = CampaignSave_Encode();
    };
    GameFlow.loadCampaignSave = [](int32_t slot) {
        const int32_t done = SaveGame_LoadCampaign(slot);
        *runFiles.loaded = CampaignSave_Encode();
        return done;
    };
}

// On the program's own clock, a shown frame a 70 Hz display's frame: the screens, the
// campaign's start and its days run the same on every run, whatever the machine's load.
class CampaignRun : public CampaignProgram<true> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CampaignProgram::SetUp());
        runWatch.hook = RunOnPresent;
        runWatch.clock = &platform_.Clock();
    }
    void TearDown() override
    {
        runFiles = RunFiles{};
        campaignPlayer = nullptr;
        CampaignProgram::TearDown();
    }
};
test::DataFolder* campaignFolder = nullptr;

// Frames a newcomer spends on a campaign mission's view before buying: a minute, to
// find the plant, the panel and its building menu.
constexpr int32_t kNewcomerLooks = 60 * 70;

// whileHunting, when given, runs before each frame from the units' orders to the
// mission's end (a key pressed as the player presses it); looks are the frames spent
// on the view first.
void CampaignFight(int32_t level, const std::function<void()>& whileHunting = {}, int32_t looks = kNewcomerLooks)
{
    FightSetUp(level);
    // A newcomer looks the view over and finds the panel's building menu first.
    missionplay::Frames(looks);
    // A laser satellite over the area passes in that minute when the campaign put it
    // there: the view zooms out for its beam and comes back in over the map's middle.
    // The player scrolls back to the plant.
    missionplay::ViewTo(288, 576);
    missionplay::Key(KEY_SPACE, true);
    missionplay::Until([] { return MissionModes.StripY == 482; }, 50);
    if (FightChoose(412, "Barracks"))
        missionplay::Click(missionplay::ViewX(288), missionplay::ViewY(576));
    fightLog.producer = missionplay::Until([] { return FightProducerReady(kBarracks); }, 3000);
    FightTrain("HumanTrooper", [] { FightChoose(380, "HumanTrooper"); });
    missionplay::Key(KEY_SPACE, false);
    missionplay::beforeFrame = whileHunting;
    FightHunt("HumanTrooper", "AlienLaserMan");
    missionplay::beforeFrame = nullptr;
}

TEST_F(CampaignRun, AHumanCampaignPlayedSavedAndLoadedBack)
{
    CampaignPlayer player;
    campaignPlayer = &player;
    campaignFolder = &folder_;
    // Missions are the newcomer's (below): here none comes.
    GameFlow.missionRun = [](int32_t) { ++campaignPlayer->missions; };
    RunKeepFiles(player.saved, player.loaded);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.missions, 0);
    // A use kept past the program stops the flics timed on it in the next one.
    EXPECT_EQ(FlicState.timerUses, 0) << "the screens gave the flic counter back";
    ASSERT_GE(player.area, 0);
    ASSERT_GE(player.destination, 0);
    EXPECT_NE(player.area, player.destination);
    // The manufacture's product went to the destination with the stock.
    EXPECT_GT(AreaStockCount[static_cast<size_t>(player.destination)], 0);
    const AreaRecord& a = CampaignAreas[static_cast<size_t>(player.area)];
    EXPECT_FALSE(a.Flags & AREA_RESEARCH_RUNNING);
    EXPECT_EQ(a.ResearchShare, 90);
    // The finished research left the area's list and its product joined what it makes.
    ASSERT_GE(player.researched, 0);
    const auto& list = AreaResearchList[static_cast<size_t>(player.area)];
    EXPECT_EQ(std::count(list.begin(), list.begin() + AreaResearchCount[static_cast<size_t>(player.area)],
                         player.researched),
              0);
    EXPECT_EQ(AreaManufactureCount[static_cast<size_t>(player.area)], player.products + 1);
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
    runWatch.hook = LoadedStep::Leave;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.loaded, saved) << "every campaign table as saved";
    EXPECT_EQ(player.loadedSatellites, 2) << "the dead satellite stays dead";
}

// ---- a human campaign as a newcomer meets it

enum class NewStep { Wait, Slow, Pick, Go, Wear, End, Leave, Abandoned };

struct Newcomer {
    NewStep step = NewStep::Wait;
    RunScreen last = RunScreen::Other;
    int32_t frames = 0;        // of the current screen
    int32_t stepFrames = 0;    // of the current step
    int32_t restarts = 0;      // campaigns left for a new one
    int32_t area = -1;         // the attacked open area, as the message window names it
    std::string alert;         // the line that named it
    int32_t markerX = -1, markerY = -1;
    bool reportNamesIt = false;
    int32_t missions = 0;
    int32_t barChecks = 0;
    std::vector<std::string> barFaults;
    std::array<std::array<int32_t, 3>, 2> barWant{};   // the last widths the bars were drawn at
    bool wornOut = false;
    bool endFilm = false;
    int32_t menuAfterEnd = 0;
    int32_t questionBack = -1;   // the desk's quit question a few frames after a mission left
    int32_t bottomChecked = 0;   // window pixels under the message window seen after the pointer was at the bottom
    int32_t bottomFaults = 0;    // of them, those that were not the desk's own
};
Newcomer* newcomer = nullptr;

platform::Clock* newcomerClock = nullptr;

// The bar's width on the window: the run of the bar picture's own colours from its left.
int32_t WindowBarWidth(int32_t y)
{
    PortalPicture bar;
    if (!Portal_Picture16(SatsArt.bar, bar))
        return -1;
    int32_t w = 0;
    while (w < 62 && WindowPixel(438 + w, y + 7) == Pixel_Load(bar.base + (int64_t{7} * bar.width + w) * 2))
        ++w;
    return w;
}

// The fuel and time bars on the window against the satellite's Fuel and Life. The desk
// draws a frame's bars before that frame's clock step: the last values drawn count too.
void NewcomerCheckBars(Newcomer& c)
{
    const int32_t cs = SatsDesk.currentSatellite;
    if (CampaignSatelliteCount <= 0 || cs < 0 || cs >= CampaignSatelliteCount)
        return;
    const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(cs)];
    if (s.State != 0)
        return;
    const int32_t want[2] = {static_cast<int32_t>(Sats_Percent(s.Fuel, 24.0f) / 100.0 * 62.0),
                             static_cast<int32_t>(Sats_Percent(s.Life, 22.0f) / 100.0 * 62.0)};
    for (size_t b = 0; b < 2; ++b) {
        auto& seen = c.barWant[b];
        if (seen[0] != want[b]) {
            seen = {want[b], seen[0], seen[1]};
        }
        const int32_t got = WindowBarWidth(b == 0 ? 272 : 304);
        ++c.barChecks;
        if (std::find(seen.begin(), seen.end(), got) == seen.end())
            c.barFaults.push_back(std::string(b == 0 ? "fuel" : "time") + " bar " + std::to_string(got) +
                                  " pixels wide, the satellite's value " + std::to_string(want[b]));
    }
}

// The area the message window names under attack and open to troops, or -1.
int32_t NewcomerReadAlert(Newcomer& c)
{
    // The lines the message window types.
    for (size_t i = 0; i < TextPage.size() && i < SatsMessage.count; ++i) {
        const char* line = TextPage[i];
        if (!line)
            continue;
        const std::string text = line;
        const size_t at = text.find("alert: "), end = text.find("[is under attack");
        if (at == std::string::npos || end == std::string::npos || text.find("days left") == std::string::npos)
            continue;
        const std::string name = text.substr(at + 7, end - at - 7);
        for (int32_t a = 0; a < AreaCount; ++a) {
            std::string own = CampaignAreas[static_cast<size_t>(a)].Name;
            for (char& ch : own)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (own == name) {
                c.alert = text;
                return a;
            }
        }
    }
    return -1;
}

void NewcomerGo(Newcomer& c, NewStep step)
{
    c.step = step;
    c.stepFrames = 0;
    test::ReleaseInput();
}

bool NewcomerLetDaysPass() { return LetDaysPass(*newcomerClock); }

void NewcomerDesk(Newcomer& c)
{
    const int32_t f = ++c.stepFrames;
    switch (c.step) {
    case NewStep::Wait:
        if (NewcomerLetDaysPass())
            NewcomerCheckBars(c);
        if (const int32_t area = NewcomerReadAlert(c); area >= 0) {
            c.area = area;
            NewcomerGo(c, NewStep::Slow);
        } else if (CampaignSatelliteCount > 0 && CampaignSatellites[0].State != 0) {
            // The satellites wore out before an open area was attacked: a new campaign.
            ++c.restarts;
            NewcomerGo(c, NewStep::Leave);
        }
        break;
    case NewStep::Slow:
        // Time slowed to a campaign minute a second while the player acts.
        RunHold(39, 445);
        if (TimeSlider == 0)
            NewcomerGo(c, NewStep::Pick);
        break;
    case NewStep::Pick:
        if (c.markerX < 0) {
            if (FindRedMarker(c.markerX, c.markerY))
                c.stepFrames = 0;
            break;
        }
        Mouse_StoreMove(c.markerX, c.markerY);
        // Let go of the slider first: a frame must see the button up before the click.
        InputState.buttons = f >= 20 && f < 36 ? 1 : 0;
        if (f > 60) {
            // The report of the watched area, after the alert, names the area the player clicked.
            std::string name = CampaignAreas[static_cast<size_t>(c.area)].Name;
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            c.reportNamesIt = TextPage[1] && std::string(TextPage[1]).find(name) == 0;
            NewcomerGo(c, NewStep::Go);
        }
        break;
    case NewStep::Go:
        RunHold(25, 17);
        break;
    case NewStep::Wear:
        if (NewcomerLetDaysPass())
            NewcomerCheckBars(c);
        for (int32_t i = 0; i < CampaignSatelliteCount; ++i)
            c.wornOut = c.wornOut || CampaignSatellites[static_cast<size_t>(i)].State != 0;
        if (c.wornOut)
            NewcomerGo(c, NewStep::End);
        break;
    case NewStep::End:
        NewcomerLetDaysPass();
        break;
    case NewStep::Leave:
        test::HoldKey(KEY_ESC, f % 80 >= 10 && f % 80 < 30);
        test::HoldKey(21, f % 80 >= 50 && f % 80 < 70);
        break;
    case NewStep::Abandoned:
        // Back from the mission left with Left Shift + Esc: then the campaign is left.
        // The desk shows some 40 pictures as it comes up and 11 a frame: the Esc is
        // held into its first frames, then let go and pressed again.
        if (f == 70)
            c.questionBack = SatsDesk.quitDialogUp;
        if (f == 71)
            test::ReleaseInput();
        // The pointer at the screen's bottom, where the mission's panel had it, then away:
        // under the message window the window shows the desk's own ground.
        if (f == 72)
            Mouse_StoreMove(300, 479);
        if (f == 90)
            Mouse_StoreMove(320, 240);
        if (f == 105)
            for (int32_t y = 463; y < 480; ++y)
                for (int32_t x = 250; x < 560; ++x) {
                    ++c.bottomChecked;
                    c.bottomFaults += WindowPixel(x, y) != test::PortalPixel(SatsArt.cleanDesk, x, y);
                }
        if (f >= 71)
            test::HoldKey(KEY_ESC, f >= 110 && f < 170);
        test::HoldKey(21, f >= 230);
        break;
    }
}

void NewcomerOnPresent(int32_t portal)
{
    Newcomer& c = *newcomer;
    const RunScreen s = RunScreenOf(portal);
    // The keys that left a mission stay held until the desk's script lets them go.
    const bool abandoning = c.step == NewStep::Abandoned && s != RunScreen::Menu;
    if (s != c.last) {
        c.frames = 0;
        if (!abandoning)
            test::ReleaseInput();
    }
    c.last = s;
    const int32_t f = ++c.frames;
    switch (s) {
    case RunScreen::Menu:
        if (c.step == NewStep::End || c.step == NewStep::Leave || c.step == NewStep::Abandoned) {
            if (c.step != NewStep::Leave) {
                ++c.menuAfterEnd;
                test::HoldKey(KEY_ESC, f >= 3 && f < 6);
                test::HoldKey(21, f >= 8);
                break;
            }
            NewcomerGo(c, NewStep::Wait);
            c.area = -1;
            c.markerX = -1;
        }
        test::HoldKey(KEY_DOWN, f % 4 == 3 && f / 4 < 1);
        test::HoldKey(KEY_RETURN, f == 9);
        break;
    case RunScreen::LoadSide:
    case RunScreen::SideChoice:
        test::ClickAt(100, 240, f);
        test::TapKey(KEY_SPACE);
        break;
    case RunScreen::Difficulty: test::ClickAt(400, 100 + 35, f); break;
    case RunScreen::Desk: NewcomerDesk(c); break;
    default:
        // Once its words have been read the end film is cut short by a held Space.
        if (c.step == NewStep::End) {
            c.endFilm = c.endFilm || SeesTheAliensWinFilm();
            test::HoldKey(KEY_SPACE, c.endFilm);
        } else {
            test::TapKey(KEY_SPACE);
        }
        break;
    }
}

// From the menu's NEW CAMPAIGN a newcomer lets the days pass until the message window
// names an open area under attack, finds its red marker on the globe, clicks it, presses
// GO and, after a minute spent finding the panel, wins the mission; then lets the weeks
// pass, watching the satellites' fuel and time bars fall on the window, until they wear
// out and the campaign is lost, and the end film says so before the menu comes back.
TEST_F(CampaignRun, ANewcomerFindsTheAttackWinsItAndSeesTheCampaignEnd)
{
    Newcomer player;
    newcomer = &player;
    newcomerClock = &platform::Get().GetClock();
    runWatch.hook = NewcomerOnPresent;
    fightLog = FightLog{};
    GameFlow.missionRun = [](int32_t level) {
        Newcomer& c = *newcomer;
        ++c.missions;
        test::ReleaseInput();
        CampaignFight(level);
        NewcomerGo(c, NewStep::Wear);
    };
    EXPECT_EQ(Run(), 0);
    newcomer = nullptr;
    ASSERT_EQ(WinDisplay.surfaceKind, 16) << "the pictures are compared as RGB565";
    EXPECT_LE(player.restarts, 3) << "campaigns left before one came to an open attack in time";
    ASSERT_GE(player.area, 0) << "the message window named an open area under attack";
    EXPECT_NE(player.alert.find("days left to send troops"), std::string::npos) << player.alert;
    EXPECT_GE(player.markerX, 0) << "its red marker was seen on the globe";
    EXPECT_TRUE(player.reportNamesIt) << "the click picked the area of the marker";
    EXPECT_EQ(player.missions, 1);
    EXPECT_EQ(fightLog.result, 1) << "the mission won";
    EXPECT_TRUE(player.wornOut) << "a satellite wore out";
    EXPECT_GT(player.barChecks, 40);
    EXPECT_TRUE(player.barFaults.empty()) << player.barFaults.size() << " bars wrong, the first: " << player.barFaults.front();
    EXPECT_EQ(Game.MissionResult, 2) << "the campaign lost";
    EXPECT_TRUE(player.endFilm) << "the end film's words on the window";
    EXPECT_GE(player.menuAfterEnd, 1) << "the menu after the end";
}

// A newcomer leaves the campaign's mission with Left Shift + Esc, the Esc held over the
// mission's last frames as a person holds it (about 100 ms) and still down as the desk
// comes back: the desk asks nothing; its quit question comes with a new press.
TEST_F(CampaignRun, LeftShiftEscOutOfAMissionBringsTheDeskBackWithNoQuestion)
{
    Newcomer player;
    newcomer = &player;
    newcomerClock = &platform::Get().GetClock();
    runWatch.hook = NewcomerOnPresent;
    GameFlow.missionRun = [](int32_t level) {
        Newcomer& c = *newcomer;
        ++c.missions;
        test::ReleaseInput();
        FightSetUp(level);
        missionplay::Frames(20);
        test::HoldKey(KEY_LSHIFT, true);
        test::HoldKey(KEY_ESC, true);
        missionplay::Frames(3);
        FightEnd();
        c.step = NewStep::Abandoned;
        c.stepFrames = 0;
    };
    EXPECT_EQ(Run(), 0);
    newcomer = nullptr;
    EXPECT_EQ(player.missions, 1);
    EXPECT_EQ(player.questionBack, 0) << "the desk came back with its quit question open";
    EXPECT_GT(player.bottomChecked, 0);
    EXPECT_EQ(player.bottomFaults, 0) << "pixels of another picture (the clock's box) under the message window";
    EXPECT_GE(player.menuAfterEnd, 1) << "a new Esc asked and Y left for the menu";
}

// ---- Space pressed for the panel as a campaign mission ends

// Space as a person presses it again and again: down about 100 ms (7 frames of 70 Hz),
// up about 200 ms, a step a frame; asked to stop, the press under way runs out.
constexpr int32_t kPressFrames = 7, kPressEvery = 21;
struct SpacePresses {
    int32_t tick = 0, downAt = 0;
    bool pressing = false, down = false;
    void Step()
    {
        if (down && tick - downAt >= kPressFrames)
            down = false;
        if (!down && pressing && tick % kPressEvery == 0) {
            down = true;
            downAt = tick;
        }
        ++tick;
        test::HoldKey(KEY_SPACE, down);
    }
    // The presses counted from `at` on, a press under way begun again.
    void Restart(int32_t at)
    {
        tick = at;
        downAt = at;
    }
};

// One won mission of the play and the desk after it.
struct SpaceMission {
    int32_t resultFrames = 0;            // the mission's frames with its result shown
    uint32_t readsAtEnd = 0;             // the pointer's reads as the mission ended
    uint32_t deskReads = 0;              // and as the desk first read its input
    bool deskUp = false;
    bool spaceDownAsDeskCameUp = false;
    int32_t deskFramesBeforeNext = -1;   // the desk's frames before the next mission began
};

// From each win on the presses fall at another time, a press apart: in one of the three
// missions a press is down as the desk first reads its keys.
constexpr int32_t kSpaceMissions = kPressEvery / kPressFrames;

struct SpaceThroughTheEnd {
    Newcomer player;
    SpacePresses presses;
    int32_t missions = 0;   // begun
    uint32_t lastRead = 0;
    std::array<SpaceMission, kSpaceMissions> won{};
    SpaceMission& Last() { return won[static_cast<size_t>(missions - 1)]; }
};
SpaceThroughTheEnd* spaceEnd = nullptr;

// The desk's frames read the pointer once each.
int32_t SpaceDeskFrames() { return static_cast<int32_t>(MenuPointerReads - spaceEnd->Last().deskReads); }

void SpaceOnPresent(int32_t portal)
{
    SpaceThroughTheEnd& e = *spaceEnd;
    if (e.missions == 0) {
        NewcomerOnPresent(portal);
        return;
    }
    // The mission is over: the presses go on through the pictures of the desk's coming
    // up (its entry animation, the globe fading in), a step each, and stop once the desk
    // shows; a press under way runs out, a step a frame of the desk. Its first frame
    // sees the keys as its coming up left them.
    SpaceMission& m = e.Last();
    if (!m.deskUp) {
        if (RunScreenOf(portal) == RunScreen::Desk && MenuPointerReads != m.readsAtEnd) {
            m.deskUp = true;
            m.deskReads = e.lastRead = MenuPointerReads;
            m.spaceDownAsDeskCameUp = e.presses.down;
            e.presses.pressing = false;
        } else {
            e.presses.Step();
        }
    } else if (MenuPointerReads != e.lastRead) {
        e.lastRead = MenuPointerReads;
        e.presses.Step();
    }
    // Seen a while, the desk takes a new press of Space as GO.
    if (m.deskUp && SpaceDeskFrames() >= 100 && SpaceDeskFrames() < 104)
        test::HoldKey(KEY_SPACE, true);
}

// A newcomer wins a campaign mission pressing Space again and again for the control
// panel, as the troopers go in and on through the result picture, and still as the desk
// comes up: the result shows all its time, and the desk stays up until a new Space on it
// (GO) starts the next mission, on the same area while it stands; three times.
TEST_F(CampaignRun, SpacePressedThroughAWonMissionLeavesTheDeskUpUntilGo)
{
    SpaceThroughTheEnd e;
    spaceEnd = &e;
    newcomer = &e.player;
    newcomerClock = &platform::Get().GetClock();
    runWatch.hook = SpaceOnPresent;
    GameFlow.missionRun = [](int32_t level) {
        SpaceThroughTheEnd& s = *spaceEnd;
        if (s.missions > 0)
            s.Last().deskFramesBeforeNext = s.Last().deskUp ? SpaceDeskFrames() : -1;
        if (s.missions == kSpaceMissions) {
            // The program ends here: leaving the game from the next mission.
            Game.MissionResult = 4;
            return;
        }
        ++s.missions;
        test::ReleaseInput();
        s.presses.pressing = true;
        fightLog = FightLog{};
        // A player who knows the panel goes to it at once.
        CampaignFight(
            level,
            [] {
                SpaceThroughTheEnd& p = *spaceEnd;
                SpaceMission& m = p.Last();
                // The mission's course before its win hangs on the presses: from the
                // win on, its frames and the desk's coming up are the same in each.
                if (Game.MissionResult != 0 && m.resultFrames++ == 0)
                    p.presses.Restart(kPressFrames * (p.missions - 1));
                p.presses.Step();
            },
            0);
        s.Last().readsAtEnd = MenuPointerReads;
        EXPECT_EQ(fightLog.result, 1) << "mission " << s.missions << " won";
    };
    EXPECT_EQ(Run(), 0);
    newcomer = nullptr;
    spaceEnd = nullptr;
    EXPECT_EQ(e.missions, kSpaceMissions) << "GO on the desk started the next mission";
    int32_t downAsDeskCameUp = 0;
    for (int32_t i = 0; i < e.missions; ++i) {
        const SpaceMission& m = e.won[static_cast<size_t>(i)];
        SCOPED_TRACE("mission " + std::to_string(i + 1));
        EXPECT_GE(m.resultFrames, Mission_ResultFrames()) << "the result picture cut short";
        EXPECT_TRUE(m.deskUp) << "the desk came up after the mission";
        downAsDeskCameUp += m.spaceDownAsDeskCameUp ? 1 : 0;
        EXPECT_GE(m.deskFramesBeforeNext, 100) << "a Space pressed before the desk was seen started the next mission";
    }
    EXPECT_EQ(downAsDeskCameUp, 1) << "the missions after which Space was down as the desk first read its keys";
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

// The newcomer reaches a mission from the desk; its results leave the campaign one
// mission short of its end (the meter or the losses), and the mission decides it: the
// end sequence runs and the program comes back to the menu.
TEST_P(CampaignEnds, TheLastMissionEndsTheCampaignAndTheMenuComesBack)
{
    const EndCase& c = GetParam();
    campaignEndCase = &c;
    Newcomer player;
    newcomer = &player;
    newcomerClock = &platform::Get().GetClock();
    runWatch.hook = NewcomerOnPresent;
    campaignFolder = &folder_;
    campaignEnds = 0;
    void (*savedEnd)() = CampaignEndCall;
    // The sequence's flics and movies are its own test's; here it is counted.
    CampaignEndCall = [] { ++campaignEnds; };
    GameFlow.missionRun = [](int32_t) {
        Newcomer& p = *newcomer;
        ++p.missions;
        test::ReleaseInput();
        // In the mission's stead: its results, and a campaign it is the last mission of.
        CampaignMeter = campaignEndCase->meter;
        MissionLossCount = campaignEndCase->losses;
        campaignFolder->Put("workarea/results.txt",
                            "GENERAL\n{\n\tBATTLE_LENGTH 00:01:02\n}\nPLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n"
                            "\tRESOURCES_REMAINING 4000\n}\nPLAYER 1 ALIENS\n{\n\tCOMPUTER_PLAYER\n\tSILICON_MINED 0\n}\n");
        Game.MissionResult = campaignEndCase->result;
        NewcomerGo(p, NewStep::End);
    };
    EXPECT_EQ(Run(), 0);
    newcomer = nullptr;
    CampaignEndCall = savedEnd;
    EXPECT_EQ(player.missions, 1) << c.name;
    EXPECT_EQ(campaignEnds, 1) << c.name;
    EXPECT_EQ(Game.MissionResult, c.wantResult) << c.name;
    EXPECT_GE(player.menuAfterEnd, 1) << "back to the menu after the end";
}

INSTANTIATE_TEST_SUITE_P(Table, CampaignEnds,
                         ::testing::Values(EndCase{"Won", 10, 0, 1, 1}, EndCase{"Lost", 100, 5, 2, 2}),
                         test::CaseName{});

// ---- the alien side

enum class AlienStep { Attack, Mission, Research, Days, Save, Quit, Load, LoadedQuit };

struct AlienPlayer {
    AlienStep step = AlienStep::Attack;
    int32_t area = -1;          // the area the attack view picked, 1-based
    bool viewOpened = false, picked = false;
    bool refused = false;       // the first Space, before any silicon was set aside
    int32_t deskFrames = 0, researchFrames = 0, otherFrames = 0;
    RunScreen last = RunScreen::Other;
    int32_t missions = 0;
    int32_t researched = 0;     // morphs researched when the save was made
    bool slotsShown = false;
    bool sideClicked = false, difficultyShown = false;
    std::vector<uint8_t> saved, loaded;
};
AlienPlayer* alienPlayer = nullptr;

void AlienClickAt(int32_t frame, int32_t at, int32_t x, int32_t y)
{
    if (frame == at)
        Mouse_StoreMove(x, y);
    else if (frame == at + 1)
        InputState.buttons = 1;
    else if (frame == at + 3)
        InputState.buttons = 0;
}

void AlienDesk(AlienPlayer& c)
{
    const int32_t k = ++c.deskFrames;
    switch (c.step) {
    case AlienStep::Attack:
        // The attack pod; in its view a click on the globe picks the area under the
        // pointer, which the globe turns to; then BACK.
        if (!c.viewOpened) {
            AlienClickAt(k, 5, 317, 330);
            c.viewOpened = k > 8 && AlienDeskArt.viewBack >= 0 && AlienCmd.areaPicked == 0 && MenuPointer.y == 240;
            if (c.viewOpened)
                c.deskFrames = 0;
        } else if (!c.picked) {
            AlienClickAt(k, 10, 330, 330);
            c.picked = k > 14 && AlienCmd.areaPicked == 1 && AlienCmd.spinFrames == 0;
            if (c.picked)
                c.deskFrames = 0;
        } else {
            AlienClickAt(k, 10, 140, 240);
            if (k > 14 && CurrentArea != 0) {
                c.area = CurrentArea;
                c.step = AlienStep::Mission;
                c.deskFrames = 0;
            }
        }
        break;
    case AlienStep::Mission:
        // Space on the desk starts the mission of the area picked; the first time, with
        // no silicon set aside, the desk refuses and says so, and the player goes to
        // the research pod.
        test::HoldKey(KEY_SPACE, k > 20 && k % 10 < 5);
        if (!c.refused && AlienCmd.refusalFrames > 0 && AlienCmd.refusal == ALIEN_REFUSAL_NO_SILICON) {
            c.refused = true;
            c.step = AlienStep::Research;
            c.deskFrames = 0;
            test::HoldKey(KEY_SPACE, false);
        }
        break;
    case AlienStep::Research:
        AlienClickAt(k, 5, 37, 305);   // the research pod
        break;
    case AlienStep::Days:
        RunDays();
        if (!(AlienResearch.flags & ALIENRES_MORPH_RUNNING))
            c.step = AlienStep::Save;
        break;
    case AlienStep::Save:
        c.researched = MorphsResearchedCount;
        Mouse_StoreMove(320, 450);
        InputState.buttons = 1;
        break;
    case AlienStep::Quit:
    case AlienStep::LoadedQuit:
        AlienClickAt(k % 60, 10, 600, 440);
        AlienClickAt(k % 60, 30, 300, 305);
        break;
    default:
        break;
    }
}

void AlienResearchScreen(AlienPlayer& c)
{
    const int32_t f = ++c.researchFrames;
    if (f == 1)
        InputState.buttons = 0;
    // Tube A to 38 for the morph research, tube B to 37 for the mission's silicon, the
    // first morph subject, accept in the turned-hand corner.
    AlienClickAt(f, 2, 250, 400);
    AlienClickAt(f, 8, 318, 400);
    AlienClickAt(f, 14, 201, 356);
    if (f == 20)
        Mouse_StoreMove(635, 400);
    AlienClickAt(f, 24, 630, 29);
    test::HoldKey(KEY_ESC, f > 300);
}

void AlienOnPresent(int32_t portal)
{
    AlienPlayer& c = *alienPlayer;
    RunScreen s = RunScreenOf(portal);
    // The research screen shows a portal of its own while the desk's stays loaded.
    if (AlienDeskArt.desk >= 0 && portal == AlienDeskArt.desk)
        s = RunScreen::Desk;
    else if (s == RunScreen::Other && AlienDeskArt.desk >= 0 && AlienResearch.screenOpen && c.step == AlienStep::Research)
        s = RunScreen::Panel;
    if (s != c.last) {
        test::ReleaseInput();
        if (s == RunScreen::Slots && c.step == AlienStep::Save)
            c.slotsShown = true;
        if (s == RunScreen::Desk && c.slotsShown && c.step == AlienStep::Save)
            c.step = AlienStep::Quit;
        if (s == RunScreen::Desk && c.last == RunScreen::Panel && c.step == AlienStep::Research)
            c.step = AlienStep::Mission;
        c.deskFrames = c.researchFrames = 0;
        if (s == RunScreen::Desk && c.step == AlienStep::Load)
            c.step = AlienStep::LoadedQuit;
    }
    const RunScreen before = c.last;
    c.last = s;
    static int32_t frames = 0;
    frames = s != before ? 1 : frames + 1;
    const bool leaving = c.step == AlienStep::Quit || c.step == AlienStep::LoadedQuit;
    switch (s) {
    case RunScreen::Menu:
        if (leaving) {
            test::HoldKey(KEY_ESC, frames >= 3 && frames < 6);
            test::HoldKey(21, frames >= 8);
        } else {
            const int32_t downs = c.step == AlienStep::Load ? 3 : 1;
            test::HoldKey(KEY_DOWN, frames % 4 == 3 && frames / 4 < downs);
            test::HoldKey(KEY_RETURN, frames == 4 * downs + 5);
        }
        break;
    case RunScreen::LoadSide:
    case RunScreen::SideChoice:
        // After the difficulty the side screen only slides away.
        if (c.difficultyShown) {
            InputState.buttons = 0;
        } else {
            test::ClickAt(500, 240, frames);
            c.sideClicked = true;
        }
        test::TapKey(KEY_SPACE);
        break;
    case RunScreen::Difficulty:
        c.difficultyShown = c.sideClicked;
        test::ClickAt(150, 100 + 35, frames);
        break;
    case RunScreen::Slots: test::ClickAt(150, 175, frames); break;
    case RunScreen::Desk: AlienDesk(c); break;
    case RunScreen::Panel: AlienResearchScreen(c); break;
    default:
        // Between screens the button that chose the last one is let go.
        InputState.buttons = 0;
        if (c.step != AlienStep::Mission && c.step != AlienStep::Days)
            test::TapKey(KEY_SPACE);
        break;
    }
}

TEST_F(CampaignRun, AnAlienCampaignPlayedSavedAndLoadedBack)
{
    AlienPlayer player;
    alienPlayer = &player;
    runWatch.hook = AlienOnPresent;
    fightLog = FightLog{};
    GameFlow.missionRun = [](int32_t level) {
        AlienPlayer& c = *alienPlayer;
        ++c.missions;
        test::HoldKey(KEY_SPACE, false);
        AlienCampaignFight(level);
        c.step = AlienStep::Days;
    };
    RunKeepFiles(player.saved, player.loaded);
    // A human campaign played before in the same program left its threat meter high;
    // the new alien campaign starts from its own.
    CampaignMeter = 100;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.missions, 1);
    EXPECT_TRUE(player.refused) << "no mission without silicon";
    EXPECT_EQ(fightLog.money, 37 * 30000 / 130) << "tube B's silicon";
    EXPECT_TRUE(fightLog.producer) << "the generator bought, placed and built";
    EXPECT_EQ(fightLog.units, kFightUnits) << "laser men bred";
    EXPECT_TRUE(fightLog.sent) << "the laser men sent at the guard";
    EXPECT_EQ(fightLog.result, 1) << "the mission won";
    EXPECT_EQ(fightLog.reason, "NO ENEMY FIGHTING UNIT IS LEFT");
    EXPECT_TRUE(fightLog.reasonDrawn) << "the reason shown on the view";
    // The result taken into the campaign: the area is the aliens', no loss counted.
    EXPECT_EQ(MissionLossCount, 0);
    ASSERT_GE(player.area, 1);
    EXPECT_EQ(AreaLost[static_cast<size_t>(player.area - 1)], 1) << "the area of the won mission";
    EXPECT_EQ(std::count(AreaLost.begin(), AreaLost.end(), 1), 1);
    EXPECT_GT(player.researched, 0) << "the morph research finished";
    ASSERT_FALSE(player.saved.empty());
    EXPECT_EQ(folder_.Get("workarea/sagame01.gme"), player.saved);

    player.step = AlienStep::Load;
    player.last = RunScreen::Other;
    player.sideClicked = player.difficultyShown = false;
    DifficultyPanelTop = 480;
    GameFlow.missionRun = [](int32_t) { Game.MissionResult = 4; };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(player.loaded, player.saved) << "every campaign table as saved";
    EXPECT_EQ(MorphsResearchedCount, player.researched);
}

}  // namespace
