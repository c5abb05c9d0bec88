// Whole campaigns played through the program on the generated set as their texts tell.
// On the human side, on EASY from NEW CAMPAIGN: the launcher researched and built,
// stock moved to each attacked area to open it, one mission fought for each attack with
// a satellite fired from the launcher in it, and the campaign won; another player lets
// the days pass and loses it. On the alien side: the advisor read, tube B filled to the
// top before each mission, an area not yet taken picked, and all thirty taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/alien/alien.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/gamework/results.h"
#include "game/intro/menupointer.h"
#include "game/sats/research.h"
#include "game/sats/satstext.h"
#include "tests/game/sats/campaignplay.h"

namespace {

using namespace campaignplay;

// The program's own clock: a shown frame moves it a 70 Hz display's frame on, so every
// run shows the same frames.
platform::VirtualClock* playClock = nullptr;

enum class Screen { Menu, SideChoice, Difficulty, Desk, Research, Transfer, Other };

Screen ScreenOf(int32_t portal)
{
    switch (RunScreenOf(portal)) {
    case RunScreen::Menu:
    case RunScreen::LoadSide: return Screen::Menu;
    case RunScreen::SideChoice: return Screen::SideChoice;
    case RunScreen::Difficulty: return Screen::Difficulty;
    case RunScreen::Desk: return Screen::Desk;
    case RunScreen::Panel: return TransferScreen.flic >= 0 ? Screen::Transfer : Screen::Research;
    default: return Screen::Other;
    }
}

// The screens a player goes through, a shown frame at a time: the input let go when
// another screen comes up, and the front end walked: NEW CAMPAIGN from the menu, the
// side, EASY; after the campaign, back at the menu, Escape and yes leave the program.
// After the difficulty the side screen only slides away.
struct ScreenWalk {
    bool human = true;
    Screen last = Screen::Other;
    int32_t frames = 0;        // of the screen shown
    int32_t menuVisits = 0;
    bool difficultyShown = false;
};

// The frame's number on the screen shown (1 when it has just come up after `before`),
// 0 when it is the front end's and walked.
int32_t Walk(ScreenWalk& w, Screen s, Screen& before)
{
    before = w.last;
    if (s != w.last) {
        w.frames = 0;
        w.menuVisits += s == Screen::Menu;
        test::ReleaseInput();
    }
    w.last = s;
    const int32_t f = ++w.frames;
    switch (s) {
    case Screen::Menu:
        if (w.menuVisits > 1) {
            test::HoldKey(KEY_ESC, f >= 3 && f < 6);
            test::HoldKey(21, f >= 8);
        } else {
            test::HoldKey(KEY_DOWN, f == 3);
            test::HoldKey(KEY_RETURN, f == 9);
        }
        return 0;
    case Screen::SideChoice:
        if (w.difficultyShown)
            InputState.buttons = 0;
        else
            test::ClickAt(w.human ? 100 : 500, 240, f);
        test::TapKey(KEY_SPACE);
        return 0;
    case Screen::Difficulty:
        w.difficultyShown = true;
        test::ClickAt(w.human ? 400 : 150, 100 + 35, f);
        return 0;
    default:
        return f;
    }
}

bool ItemIs(int32_t item, const char* type)
{
    return item >= 0 && item < ManufactureItemCount && std::strcmp(ManufactureItems[static_cast<size_t>(item)].Type, type) == 0;
}

// The area's stock holds an item of the type.
bool Stocked(int32_t area, const char* type)
{
    const size_t a = static_cast<size_t>(area);
    for (int32_t k = 0; k < AreaStockCount[a]; ++k)
        if (ItemIs(AreaStock_Item(AreaStock[a][static_cast<size_t>(k)]), type))
            return true;
    return false;
}

// The area can build the type: its research made it.
bool Buildable(int32_t area, const char* type)
{
    const size_t a = static_cast<size_t>(area);
    for (int32_t k = 0; k < AreaManufactureCount[a]; ++k)
        if (ItemIs(AreaManufactureList[a][static_cast<size_t>(k)], type))
            return true;
    return false;
}

std::string Upper(const char* text)
{
    std::string s = text;
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The area the message window's alert names under attack, with whether it says the area
// is open to troops; -1 when no alert is on the page.
int32_t ReadAlert(bool& open)
{
    for (size_t i = 0; i < TextPage.size() && i < SatsMessage.count; ++i) {
        if (!TextPage[i])
            continue;
        const std::string text = TextPage[i];
        const size_t at = text.find("alert: "), end = text.find("[is under attack");
        if (at == std::string::npos || end == std::string::npos)
            continue;
        const std::string name = text.substr(at + 7, end - at - 7);
        for (int32_t a = 0; a < AreaCount; ++a)
            if (Upper(CampaignAreas[static_cast<size_t>(a)].Name) == name) {
                open = text.find("days left to send troops") != std::string::npos;
                return a;
            }
    }
    return -1;
}

// The campaign's day, 1 on its first.
int32_t CampaignDay()
{
    int32_t day = CampaignClock.Day;
    for (int32_t m = 0; m < CampaignClock.Month && m < 12; ++m)
        day += CampaignMonthLengths[static_cast<size_t>(m)];
    return day;
}

// What the commander is doing on the desk and the screens its buttons open.
enum class Act { None, Research, Build, Move, Pick, Go };

struct Commander {
    Act act = Act::None;
    ScreenWalk walk;
    int32_t actFrames = 0;    // of the act
    int32_t home = 0;         // where the launcher is researched and built
    int32_t attacked = -1;    // the attack the commander answers
    int32_t from = -1, to = -1;
    bool moved = false;       // the move's stock arrived
    std::vector<int32_t> fought, results, launches, days;   // each mission's
    int32_t satellitesBefore = -1;
    int32_t launcherPaid = 0;    // what the launchers placed in missions cost
    bool launchedSeen = false;   // a satellite a mission launched stands among the desk's icons
    bool researched = false, built = false, opened = false;
    std::vector<int32_t> threats;   // the threat the message window told, as it changed
    bool dragging = false;    // the time slider held
    uint64_t deskFrame = 0;   // when the desk's frame last shown began
};
Commander* commander = nullptr;

void Go(Commander& c, Act act)
{
    c.act = act;
    c.actFrames = 0;
    test::ReleaseInput();
}

// A click held for two frames, then let go.
void ClickFor(int32_t frame, int32_t at, int32_t x, int32_t y)
{
    if (frame == at)
        Mouse_StoreMove(x, y);
    else if (frame == at + 1 || frame == at + 2)
        InputState.buttons = 1;
    else if (frame == at + 3)
        InputState.buttons = 0;
}

// Time stopped (the slider dragged to its left end and let go) before the commander
// acts; false until it is.
bool TimeStopped(Commander& c)
{
    if (TimeSlider > 0) {
        RunHold(39, 445);
        c.dragging = true;
        return false;
    }
    if (c.dragging) {
        InputState.buttons = 0;
        c.dragging = false;
        return false;
    }
    return true;
}

// An open area the attack has not reached, to build and keep stock in.
int32_t SafeArea(const Commander& c)
{
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        const size_t i = static_cast<size_t>(a);
        if (AreaStatus[i].Open == 1 && AreaLost[i] == 0 && AreaStatus[i].State != AREA_UNDER_ATTACK &&
            CampaignAreas[i].Population > 0.0f && a != c.attacked)
            return a;
    }
    return -1;
}

void Decide(Commander& c)
{
    // The survivors of the last mission leave its area before it falls: home, or from
    // home under attack to another area, which becomes home.
    if (!c.fought.empty()) {
        const int32_t last = c.fought.back();
        const size_t l = static_cast<size_t>(last);
        if (AreaLost[l] == 0 && AreaStockCount[l] > 0 && (last != c.home || AreaStatus[l].State == AREA_UNDER_ATTACK)) {
            const int32_t to = last == c.home ? SafeArea(c) : c.home;
            if (to >= 0 && to != last) {
                c.home = to;
                c.from = last;
                c.to = to;
                Go(c, Act::Move);
                return;
            }
        }
    }
    if (AreaLost[static_cast<size_t>(c.home)])
        c.home = std::max(SafeArea(c), 0);
    bool open = false;
    const int32_t area = ReadAlert(open);
    if (area >= 0 && AreaLost[static_cast<size_t>(area)] == 0 &&
        std::find(c.fought.begin(), c.fought.end(), area) == c.fought.end()) {
        c.attacked = area;
        // The stock goes with the troops: a closed area opens by it, an open one gets
        // the launcher.
        if (area != c.home && AreaStockCount[static_cast<size_t>(c.home)] > 0 && (!open || Stocked(c.home, "Launcher"))) {
            c.from = c.home;
            c.to = area;
            Go(c, Act::Move);
            return;
        }
        if (open) {
            Go(c, Act::Pick);
            return;
        }
    }
    const AreaRecord& h = CampaignAreas[static_cast<size_t>(c.home)];
    if (!Buildable(c.home, "Launcher") && !(h.Flags & AREA_RESEARCH_RUNNING))
        Go(c, Act::Research);
    else if (Buildable(c.home, "Launcher") && !Stocked(c.home, "Launcher") && !(h.Flags & AREA_MANUFACTURE_RUNNING))
        Go(c, Act::Build);
}

void DeskFrame(Commander& c)
{
    // The desk shows several rectangles a frame: the commander acts once a frame.
    if (SatsDesk.lastFrameMicros == c.deskFrame)
        return;
    c.deskFrame = SatsDesk.lastFrameMicros;
    const int32_t f = ++c.actFrames;

    for (size_t i = 0; i < TextPage.size() && i < SatsMessage.count; ++i)
        if (TextPage[i] && std::strncmp(TextPage[i], "threat: ", 8) == 0) {
            const int32_t threat = std::atoi(TextPage[i] + 8);
            if (c.threats.empty() || c.threats.back() != threat)
                c.threats.push_back(threat);
        }
    // Back from a mission that fired one: the new satellite is listed and its icon
    // stands in the desk's column.
    if (c.satellitesBefore >= 0 && !c.launches.empty()) {
        const int32_t slot = CampaignSatelliteCount - 1;
        if (c.launches.back() > 0 && CampaignSatelliteCount == c.satellitesBefore + c.launches.back()) {
            // The icon's face, inside its frame: the weather satellite's colour.
            const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(slot)];
            const uint16_t shown = WindowPixel(607 + 4, 31 + 60 * slot + 4);
            c.launchedSeen = c.launchedSeen || (s.Kind == SAT_WEATHER && s.State == 0 &&
                                                (shown == SpriteColourAt(SatsArt.icon[0], 4, 4) ||
                                                 shown == SpriteColourAt(SatsArt.iconOn[0], 4, 4)));
        }
        if (f > 20)
            c.satellitesBefore = -1;
    }
    switch (c.act) {
    case Act::None:
        Decide(c);
        if (c.act == Act::None)
            LetDaysPass(*playClock);
        break;
    case Act::Research:
    case Act::Build:
        if (TimeStopped(c))
            ClickFor(f % 8, 1, 125 + 5, 17 + 5);
        break;
    case Act::Move:
        if (TimeStopped(c))
            ClickFor(f % 8, 1, 175 + 5, 17 + 5);
        break;
    case Act::Pick: {
        if (!TimeStopped(c))
            break;
        // A worn-out satellite watches nothing: the first working one's icon is picked.
        if (CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].State != 0) {
            for (int32_t i = 0; i < CampaignSatelliteCount; ++i)
                if (CampaignSatellites[static_cast<size_t>(i)].State == 0) {
                    ClickFor(f % 8, 1, 620, 40 + 60 * i);
                    break;
                }
            break;
        }
        if (CampaignSatellites[static_cast<size_t>(SatsDesk.currentSatellite)].Area == c.attacked) {
            Go(c, Act::Go);
            break;
        }
        int32_t x = 0, y = 0;
        if (f % 12 == 1 && FindRedMarker(x, y))
            Mouse_StoreMove(x, y);
        InputState.buttons = f % 12 >= 4 && f % 12 < 7 ? 1 : 0;
        break;
    }
    case Act::Go:
        ClickFor(f % 10, 1, 25 + 5, 17 + 5);
        break;
    }
}

// On the research screen: the home area's row, 90 % to the front panel (digit 9), the
// launcher clicked on the front panel's carousel, then the first button.
void ResearchFrame(Commander& c, int32_t f)
{
    const ResearchScreenState& s = ResearchScreen;
    if (f == 1) {
        InputState.buttons = 0;
        return;
    }
    const int32_t row = static_cast<int32_t>(std::find(AreaListMap.begin(), AreaListMap.begin() + AreaListCount,
                                                       static_cast<uint8_t>(c.home)) - AreaListMap.begin());
    const bool resting = (ItemRotors[0].state == ROTOR_REST || ItemRotors[0].state == ROTOR_RAISED) &&
                         (ItemRotors[1].state == ROTOR_REST || ItemRotors[1].state == ROTOR_RAISED) && !(s.slide & 0x8000);
    if (s.selectedRow < row) {
        test::HoldKey(KEY_DOWN, f % 4 == 0);
        return;
    }
    test::HoldKey(KEY_DOWN, false);
    const int32_t panel = c.act == Act::Research ? 0 : 1;
    if (s.activePanel != panel) {
        ClickFor(f % 30, 2, 570, 420);   // the box that slides the strip
        return;
    }
    const AreaRecord& area = CampaignAreas[static_cast<size_t>(c.home)];
    const bool started = panel == 0 ? (area.Flags & AREA_RESEARCH_RUNNING) != 0 : (area.Flags & AREA_MANUFACTURE_RUNNING) != 0;
    if (started) {
        (panel == 0 ? c.researched : c.built) = true;
        ClickFor(f % 20, 2, 564 + 5, 17 + 5);
        return;
    }
    if (!resting) {
        test::HoldKey(KEY_RIGHT, false);
        return;
    }
    const int32_t share = panel == 0 ? area.ResearchShare : area.ManufactureShare;
    if (share != 90) {
        test::HoldKey(10, f % 6 < 2);   // digit 9
        return;
    }
    test::HoldKey(10, false);
    const int32_t front = ItemRotors[static_cast<size_t>(panel)].front;
    const int32_t item = panel == 0 ? s.research[static_cast<size_t>(front)] : s.manufacture[static_cast<size_t>(front)];
    const bool launcher = panel == 0 ? item >= 0 && item < ResearchItemCount &&
                                           std::strcmp(ResearchItems[static_cast<size_t>(item)].ProductType, "Launcher") == 0
                                     : ItemIs(item, "Launcher");
    if (!launcher) {
        test::HoldKey(KEY_RIGHT, f % 40 == 0);
        return;
    }
    test::HoldKey(KEY_RIGHT, false);
    ClickFor(f % 20, 2, panel == 0 ? 185 : 466, 420);
}

// On the transfer screen: the source's dot, MOVE, the destination's dot, then out.
void TransferFrame(Commander& c, int32_t f)
{
    const TransferScreenState& t = TransferScreen;
    if (f == 1) {
        InputState.buttons = 0;
        return;
    }
    const int32_t shown = t.shownRow < AreaListCount ? AreaListMap[static_cast<size_t>(t.shownRow)] : -1;
    if (c.moved || AreaStockCount[static_cast<size_t>(c.from)] == 0) {
        c.moved = true;
        ClickFor(f % 20, 2, 595, 444);
        return;
    }
    if (t.pickPending)
        return;
    if (shown != c.from) {
        ClickFor(f % 40, 2, AreaTransferX[static_cast<size_t>(c.from)], AreaTransferY[static_cast<size_t>(c.from)]);
        return;
    }
    if (!t.transferMode) {
        ClickFor(f % 20, 2, 576 + 10, 394 + 10);
        return;
    }
    ClickFor(f % 40, 2, AreaTransferX[static_cast<size_t>(c.to)], AreaTransferY[static_cast<size_t>(c.to)]);
}

void OnPresent(int32_t portal)
{
    Commander& c = *commander;
    playClock->Advance(1000000 / 70);
    const Screen s = ScreenOf(portal);
    Screen before = Screen::Other;
    const int32_t f = Walk(c.walk, s, before);
    // Back on the desk from a screen its buttons opened.
    if (s == Screen::Desk && (before == Screen::Research || before == Screen::Transfer)) {
        const bool forAttack = c.act == Act::Move && c.to == c.attacked;
        c.opened = c.opened || (forAttack && AreaStatus[static_cast<size_t>(c.to)].Open == 1);
        Go(c, forAttack ? Act::Pick : Act::None);
        c.moved = false;
    }
    switch (f == 0 ? Screen::Other : s) {
    case Screen::Desk: DeskFrame(c); break;
    case Screen::Research: ResearchFrame(c, f); break;
    case Screen::Transfer: TransferFrame(c, f); break;
    default:
        if (f != 0)
            test::TapKey(KEY_SPACE);
        break;
    }
}

// The human mission: a free launcher from the area's stock beside the plant, and once
// it stands loaded, picked (right button) and its weather satellite fired from the
// panel's first popup; then a barracks, three troopers and the guard hunted down.
int32_t LaunchSatellite(Commander& c)
{
    if (!FightChoose(412, "Launcher"))
        return 0;
    const int32_t money = Game.Resources[static_cast<size_t>(Game.PlayerNo)];
    missionplay::Click(missionplay::ViewX(352), missionplay::ViewY(672));
    c.launcherPaid += money - Game.Resources[static_cast<size_t>(Game.PlayerNo)];
    missionplay::Key(KEY_SPACE, false);
    const Building* launcher = nullptr;
    missionplay::Until([&] {
        launcher = FightBuilding(kRocketLauncher);
        return launcher && launcher->State == static_cast<int32_t>(BuildingState::Complete) && launcher->EFF > 75 &&
               launcher->CHILD != -1;
    }, 3000);
    if (!launcher || launcher->CHILD == -1)
        return 0;
    missionplay::ViewTo(launcher->X, launcher->Z);
    missionplay::Point(missionplay::ViewX(launcher->X), missionplay::ViewY(launcher->Z));
    missionplay::RightClick();
    missionplay::Key(KEY_SPACE, true);
    missionplay::Until([] { return MissionModes.StripY == 482; }, 50);
    missionplay::Point(148, 437);
    missionplay::Left(true);
    missionplay::Point(148, 362);   // the weather satellite's row
    missionplay::Left(false);
    const size_t me = static_cast<size_t>(Game.PlayerNo);
    missionplay::Until([me] { return Game.SatelliteCount[me] > 0; }, 1500);
    return Game.SatelliteCount[me];
}

void FightForTheArea(int32_t level)
{
    Commander& c = *commander;
    c.fought.push_back(c.attacked);
    c.days.push_back(CampaignDay());
    c.satellitesBefore = CampaignSatelliteCount;
    test::ReleaseInput();
    fightLog = FightLog{};
    FightSetUp(level);
    missionplay::ViewTo(288, 576);
    missionplay::Key(KEY_SPACE, true);
    missionplay::Until([] { return MissionModes.StripY == 482; }, 50);
    c.launches.push_back(LaunchSatellite(c));
    missionplay::ViewTo(288, 576);
    missionplay::Key(KEY_SPACE, true);
    missionplay::Until([] { return MissionModes.StripY == 482; }, 50);
    if (FightChoose(412, "Barracks"))
        missionplay::Click(missionplay::ViewX(288), missionplay::ViewY(576));
    missionplay::Until([] { return FightProducerReady(kBarracks); }, 3000);
    FightTrain("HumanTrooper", [] { FightChoose(380, "HumanTrooper"); });
    missionplay::Key(KEY_SPACE, false);
    FightHunt("HumanTrooper", "AlienLaserMan");
    c.results.push_back(fightLog.result);
    std::printf("[ mission  ] day %d, %s: result %d, %d satellite(s) launched\n", c.days.back(),
                CampaignAreas[static_cast<size_t>(c.attacked)].Name, fightLog.result, c.launches.back());
    Go(c, Act::None);
}

class CampaignWin : public CampaignProgram<true> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CampaignProgram::SetUp());
        playClock = &platform_.Clock();
        Unit_BindTypeProcs();
    }
    void TearDown() override
    {
        playClock = nullptr;
        CampaignProgram::TearDown();
    }
    // The program run from its menus with the player's script on every shown frame and
    // its missions; false when it did not end by itself within the frames.
    void Play(void (*script)(int32_t), void (*mission)(int32_t), int32_t frames)
    {
        runWatch.hook = script;
        runWatch.budget = frames;
        GameFlow.missionRun = mission;
        EXPECT_EQ(Run(), 0);
    }
};

TEST_F(CampaignWin, OnEasyTheLauncherKeepsASatelliteUpAndOneWonMissionAnAttackWinsTheCampaign)
{
    Commander player;
    commander = &player;
    Play(OnPresent, FightForTheArea, 20000);
    commander = nullptr;
    EXPECT_TRUE(player.researched) << "the launcher's research started";
    EXPECT_TRUE(player.built) << "a launcher built";
    EXPECT_TRUE(player.opened) << "a closed area opened by the stock moved there";
    EXPECT_EQ(player.results, std::vector<int32_t>(player.results.size(), 1)) << "every mission won";
    EXPECT_EQ(player.fought.size(), 5u) << "one mission an attack, five for the 50 of EASY";
    std::vector<int32_t> areas = player.fought;
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(std::unique(areas.begin(), areas.end()), areas.end()) << "each area defended once";
    EXPECT_EQ(player.threats, (std::vector<int32_t>{50, 40, 30, 20, 10})) << "the threat the window told, each win 10 off";
    EXPECT_GE(std::count_if(player.launches.begin(), player.launches.end(), [](int32_t n) { return n > 0; }), 2)
        << "satellites fired from launchers";
    EXPECT_EQ(player.launcherPaid, 0) << "each launcher came free with the stock moved to the area";
    ASSERT_FALSE(player.days.empty());
    EXPECT_GT(player.days.back(), 23) << "the last mission came after the first satellites wore out";
    EXPECT_TRUE(player.launchedSeen) << "a satellite fired in a mission on the desk afterwards";
    EXPECT_EQ(Game.MissionResult, 1) << "the campaign won";
    EXPECT_GE(player.walk.menuVisits, 2) << "the menu after the end";
}

// A player who only lets the days pass: the desk tells the threat and the satellites'
// days, the attacks take the areas one a week, and once no area is left open to troops
// the campaign is lost, the end film says so and the menu comes back.
struct Idler {
    ScreenWalk walk;
    uint64_t deskFrame = 0;
    std::vector<int32_t> attacked;   // areas the alerts named, in turn
    int32_t lastDay = 0;             // the desk's last
    bool threatTold = false, wornTold = false, endFilm = false;
};
Idler* idler = nullptr;

void IdlerOnPresent(int32_t portal)
{
    Idler& c = *idler;
    playClock->Advance(1000000 / 70);
    const Screen s = ScreenOf(portal);
    Screen before = Screen::Other;
    if (Walk(c.walk, s, before) == 0)
        return;
    switch (s) {
    case Screen::Desk: {
        if (SatsDesk.lastFrameMicros == c.deskFrame)
            break;
        c.deskFrame = SatsDesk.lastFrameMicros;
        c.lastDay = CampaignDay();
        bool open = false;
        const int32_t area = ReadAlert(open);
        if (area >= 0 && std::find(c.attacked.begin(), c.attacked.end(), area) == c.attacked.end())
            c.attacked.push_back(area);
        for (size_t i = 0; i < TextPage.size() && i < SatsMessage.count; ++i) {
            const std::string line = TextPage[i] ? TextPage[i] : "";
            c.threatTold = c.threatTold || line.find("threat: 50, won at 0.") == 0;
            c.wornTold = c.wornTold || line.find("this satellite is worn out") != std::string::npos;
        }
        LetDaysPass(*playClock);
        break;
    }
    default:
        c.endFilm = c.endFilm || SeesTheAliensWinFilm();
        test::TapKey(KEY_SPACE);
        break;
    }
}

TEST_F(CampaignWin, LeftAloneTheCampaignIsLostWhenNoAreaIsLeftOpen)
{
    Idler player;
    idler = &player;
    static int32_t missions = 0;
    missions = 0;
    Play(IdlerOnPresent, [](int32_t) { ++missions; }, 20000);
    idler = nullptr;
    std::printf("[ campaign ] lost on day %d after %zu attacks\n", player.lastDay, player.attacked.size());
    EXPECT_EQ(missions, 0);
    EXPECT_TRUE(player.threatTold) << "the report told the threat of EASY";
    EXPECT_TRUE(player.wornTold) << "the report told a worn-out satellite";
    EXPECT_GE(player.attacked.size(), 2u) << "an attack a week until the open areas fell";
    EXPECT_EQ(Game.MissionResult, 2) << "the campaign lost";
    EXPECT_TRUE(player.endFilm) << "the end film's words on the window";
    EXPECT_GE(player.walk.menuVisits, 2) << "the menu after the end";
}

// ---- the alien side

// The alien player as the desk, the research pod and the advisor tell: before each
// mission tube B filled to the top in the research pod, the nearest area not yet taken
// picked in the attack pod (the globe turned with Z or X until it faces it), Space; in
// the mission a generator and a few laser men; until all thirty are taken.
enum class Conquest { Advise, Fund, Attack, Go };

struct Conqueror {
    Conquest step = Conquest::Advise;
    ScreenWalk walk{false};
    int32_t stepFrames = 0;
    bool viewOpened = false, picked = false;
    int32_t target = -1;            // the area the attack view turns to
    std::vector<int32_t> areas, results, silicon;   // each mission's
    int32_t highestGauge = 0;       // the alien meter after each mission, at its highest
    bool endFilm = false;
    bool adviceRead = false;
    int32_t advice = 0;             // the advisor's words on the window: pixels of their ink
};
Conqueror* conqueror = nullptr;

void Step(Conqueror& c, Conquest step)
{
    c.step = step;
    c.stepFrames = 0;
    c.viewOpened = c.picked = false;
    test::ReleaseInput();
}

// Where on the attack view's globe the area stands, from the view's own turn; false
// when it is on the far side.
bool GlobeSpot(int32_t area, int32_t& x, int32_t& y)
{
    const int32_t ax = AreaGlobeX[static_cast<size_t>(area)], ay = AreaGlobeY[static_cast<size_t>(area)];
    int32_t best = 8;
    for (int32_t py = 250; py <= 476; ++py)
        for (int32_t px = 210; px <= 436; ++px) {
            int32_t mx = 0, my = 0;
            if (!AlienCmd_GlobeMapPoint(px, py, AlienCmd.rotation, mx, my))
                continue;
            const int32_t dx = std::min(std::abs(mx - ax), 600 - std::abs(mx - ax)), d = dx + std::abs(my - ay);
            if (d < best) {
                best = d;
                x = px;
                y = py;
            }
        }
    return best < 8;
}

// The area not yet taken that the globe turns to soonest from its centre.
int32_t NearestUntaken(int32_t centre)
{
    int32_t best = -1, bestOff = 600;
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        const int32_t off = ((AreaGlobeX[static_cast<size_t>(a)] - centre) % 600 + 600) % 600;
        if (AreaLost[static_cast<size_t>(a)] == 0 && std::min(off, 600 - off) < bestOff) {
            bestOff = std::min(off, 600 - off);
            best = a;
        }
    }
    return best;
}

void ConquerorDesk(Conqueror& c)
{
    const int32_t k = ++c.stepFrames;
    switch (c.step) {
    case Conquest::Advise:
        // The advisor's pod first; once its screen is up (the pointer above the pods),
        // what it says is read, then BACK.
        if (MenuPointer.y >= 298) {
            ClickFor(k % 40, 5, 597, 297);
            if (c.adviceRead)
                Step(c, Conquest::Fund);
            break;
        }
        if (!c.adviceRead) {
            c.adviceRead = true;
            const uint16_t ink = static_cast<uint16_t>((190 >> 3) << 11 | (140 >> 2) << 5 | (220 >> 3));
            for (int32_t y = 60; y < 200; ++y)
                for (int32_t x = 230; x < 590; ++x)
                    c.advice += WindowPixel(x, y) == ink;
        }
        ClickFor(k % 30, 10, 140, 240);
        break;
    case Conquest::Fund:
        ClickFor(k % 40, 5, 37, 305);   // the research pod
        break;
    case Conquest::Attack:
        if (!c.viewOpened) {
            ClickFor(k, 5, 317, 330);   // the attack pod
            c.viewOpened = k > 8 && AlienDeskArt.viewBack >= 0 && AlienCmd.areaPicked == 0 && MenuPointer.y == 240;
            if (c.viewOpened) {
                c.stepFrames = 0;
                c.target = NearestUntaken(AlienCmd.centre);
            }
        } else if (!c.picked) {
            // Z or X turns the globe the shorter way until the area faces the player, then a
            // click on it.
            const int32_t off = ((AreaGlobeX[static_cast<size_t>(c.target)] - AlienCmd.centre) % 600 + 600) % 600;
            const bool facing = off < 60 || off > 540;
            test::HoldKey(45, !facing && off <= 300);   // X
            test::HoldKey(44, !facing && off > 300);    // Z
            int32_t x = 0, y = 0;
            if (facing && k % 20 == 0 && GlobeSpot(c.target, x, y))
                Mouse_StoreMove(x, y);
            InputState.buttons = facing && k % 20 >= 1 && k % 20 < 3 ? 1 : 0;
            c.picked = AlienCmd.areaPicked == 1 && AlienCmd.spinFrames == 0 && CurrentArea == c.target + 1;
            if (c.picked)
                c.stepFrames = 0;
        } else {
            // BACK; the desk takes the pointer back below its pods.
            ClickFor(k % 30, 10, 140, 240);
            if (k > 14 && MenuPointer.y >= 298)
                Step(c, Conquest::Go);
        }
        break;
    case Conquest::Go:
        test::HoldKey(KEY_SPACE, k > 20 && k % 10 < 5);
        break;
    }
}

// The research pod: tube B clicked at its top, then the accept button in the corner
// where the hand turns; Escape leaves should the screen stay up.
void ConquerorResearch(int32_t f)
{
    struct Press {
        int32_t at, x, y;
    };
    static constexpr Press kPresses[] = {{2, 318, 307}, {14, 630, 29}};
    if (f == 1)
        InputState.buttons = 0;
    for (const Press& p : kPresses)
        ClickFor(f, p.at, p.x, p.y);
    if (f == 10)
        Mouse_StoreMove(635, 400);   // the hand turns at the screen's right edge
    test::HoldKey(KEY_ESC, f > 300);
}

void ConquerorOnPresent(int32_t portal)
{
    Conqueror& c = *conqueror;
    playClock->Advance(1000000 / 70);
    Screen s = ScreenOf(portal);
    // The research screen shows a portal of its own while the desk's stays loaded.
    const bool research = AlienDeskArt.desk >= 0 && AlienResearch.screenOpen && portal != AlienDeskArt.desk;
    if (AlienDeskArt.desk >= 0 && portal == AlienDeskArt.desk)
        s = Screen::Desk;
    else if (research)
        s = Screen::Research;
    Screen before = Screen::Other;
    const int32_t f = Walk(c.walk, s, before);
    if (s != before) {
        c.stepFrames = 0;
        // Back from the research pod with tube B full: the attack.
        if (s == Screen::Desk && before == Screen::Research && c.step == Conquest::Fund && AlienSiliconStock == 130)
            Step(c, Conquest::Attack);
    }
    if (f == 0)
        return;
    switch (s) {
    case Screen::Desk: ConquerorDesk(c); break;
    case Screen::Research: ConquerorResearch(f); break;
    default:
        c.endFilm = c.endFilm || SeesTheAliensWinFilm();
        InputState.buttons = 0;
        test::TapKey(KEY_SPACE);
        break;
    }
}

void ConquerTheArea(int32_t level)
{
    Conqueror& c = *conqueror;
    c.areas.push_back(CurrentArea - 1);
    test::HoldKey(KEY_SPACE, false);
    fightLog = FightLog{};
    AlienCampaignFight(level);
    c.results.push_back(fightLog.result);
    c.silicon.push_back(fightLog.money);
    Step(c, Conquest::Fund);
}

TEST_F(CampaignWin, TheAliensTakeAllThirtyAreasWithTubeBFullAndAFewLaserMenAMission)
{
    Conqueror player;
    conqueror = &player;
    // The pressure each mission's results leave.
    GameFlow.readResults = [](int32_t side, int32_t area) {
        side == 1 ? Results_ReadHuman(area) : Results_ReadAlien(area);
        conqueror->highestGauge = std::max(conqueror->highestGauge, AlienMeter);
    };
    Play(ConquerorOnPresent, ConquerTheArea, 60000);
    conqueror = nullptr;
    std::printf("[ campaign ] %zu missions, the pressure at most %d\n", player.results.size(), player.highestGauge);
    EXPECT_GT(player.advice, 500) << "the advisor told how the campaign is won";
    EXPECT_EQ(player.results, std::vector<int32_t>(30, 1)) << "thirty missions won";
    std::vector<int32_t> areas = player.areas;
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(std::unique(areas.begin(), areas.end()) - areas.begin(), 30) << "each area once";
    EXPECT_EQ(player.silicon, std::vector<int32_t>(30, 30000)) << "tube B full for every mission";
    EXPECT_LT(player.highestGauge, 64) << "tube B could always be filled";
    EXPECT_EQ(Game.MissionResult, 1) << "the alien campaign won";
    EXPECT_TRUE(player.endFilm) << "the end film's words on the window";
    EXPECT_GE(player.walk.menuVisits, 2) << "the menu after the end";
}

}  // namespace
