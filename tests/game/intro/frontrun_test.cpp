// The whole program on the generated data set, started at the menus: scripted pointer
// and keys take it through the menu and the side and difficulty screen into the
// mission, or out of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/alien/alien.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/gamebeg/gamebeg.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/lobby/lobby.h"
#include "game/sats/sats.h"
#include "game/select/side.h"
#include "game/sgselect/missionsave.h"
#include "game/sgselect/slots.h"
#include "game/shell/shell.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/gendata/dataset.h"

namespace {

// Which screen a presented portal belongs to.
enum class Shown { Menu, LoadSide, SideChoice, Difficulty, Slots, Lobby, Other };

Shown ScreenOf(int32_t portal)
{
    const Portal* p = Portal_GetInfo(portal);
    if (SaveSlotScreen.screen >= 0 && portal == SaveSlotScreen.screen)
        return Shown::Slots;
    if (LobbyScreen >= 0 && portal == LobbyScreen)
        return Shown::Lobby;
    // The side screen before a load shows parts of the menu's portal.
    if (portal == MenuState.screen && MenuState.done == 0)
        return p && p->visibleHeight < 480 ? Shown::LoadSide : Shown::Menu;
    // The side screen's portal is the only one 800 rows high, for the sliding panel.
    if (p && p->active && p->height == 800)
        return DifficultyPanelTop <= 100 ? Shown::Difficulty : Shown::SideChoice;
    return Shown::Other;
}

void PrintTo(Shown s, std::ostream* os)
{
    constexpr const char* kNames[] = {"menu", "side before a load", "side choice", "difficulty", "slots", "lobby", "other"};
    *os << kNames[static_cast<int>(s)];
}

using test::ClickAt;
using test::ReleaseInput;

// A key press: it cuts the logo, the exit flic and the side animation short.
void CutShort() { test::TapKey(KEY_SPACE); }

// What the player does: called on every presented frame with the screen it shows.
struct Player {
    std::function<void(Shown, int32_t)> act;   // screen, frames of it so far
    Shown last = Shown::Other;
    int32_t frames = 0;
    int32_t menuVisits = 0;   // menus entered (a new run of menu frames)
};
Player* player = nullptr;

void OnPresent(int32_t portal)
{
    const Shown s = ScreenOf(portal);
    if (s != player->last) {
        player->frames = 0;
        if (s == Shown::Menu)
            ++player->menuVisits;
        ReleaseInput();
    }
    player->last = s;
    ++player->frames;
    if (s == Shown::Other) {
        CutShort();
        return;
    }
    player->act(s, player->frames);
}

// Back at the menu, the program is left. An Escape still held from the screen before
// may have opened the exit question: No closes it; then Escape and yes.
void LeaveFromTheMenu(int32_t frame)
{
    test::HoldKey(kMenuNoKey, frame >= 2 && frame < 4);
    test::HoldKey(KEY_ESC, frame >= 5 && frame < 8);
    test::HoldKey(21, frame >= 10);
}

// Where the menu holds the pointer pushed past the screen's corners: moved there on the
// menu's frames 1 and 2, read on frames 2 and 3.
struct PointerReach {
    int32_t left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const PointerReach&) const = default;
};
constexpr PointerReach kMenuReach{20, 20, 620, 460};

void PushToCorners(PointerReach& reach, int32_t frame)
{
    if (frame == 2)
        reach.left = MenuPointer.x, reach.top = MenuPointer.y;
    if (frame == 3)
        reach.right = MenuPointer.x, reach.bottom = MenuPointer.y;
    if (frame == 1)
        Mouse_StoreMove(0, 0);
    if (frame == 2)
        Mouse_StoreMove(639, 479);
}

void PrintTo(const PointerReach& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ") to (" << r.right << ", " << r.bottom << ")";
}

struct Played {
    int32_t missions = 0;
    int32_t level = 0;
    uint32_t side = 0;
    int32_t difficulty = 0, mode = -1;
};
Played played;

class FrontEndRun : public ::testing::Test {
protected:
    // The program's one copy of the set: it keeps its packed libraries for every suite.
    static void SetUpTestSuite() { data_ = &test::GeneratedSet(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { data_ = nullptr; }
    void SetUp() override
    {
        Game_ProvideCalls();   // the menus reach the lobby, the side screen and the game through slots
        std::string error;
        ASSERT_TRUE(data_->Write(folder_.Root(), error)) << error;
        Shell_SetGameFolder(folder_.Root().c_str());
        saved_ = GameFlow;
        GameFlow.frontBriefing = [](int32_t) { MenuResult = 0; };
        GameFlow.missionRun = [](int32_t level) {
            ++played.missions;
            played.level = level;
            played.side = Game.Side;
            played.difficulty = Game.Difficulty;
            played.mode = Game.GameMode;
            Game.MissionResult = 4;   // quit the game: the program ends
        };
        played = Played{};
        QuickStart = QuickStartRecord{};
        IntroSkip = 0;
        IntroFlags = 0;
        MenuSide = 99;
        ReleaseInput();
        PortalDisplayHook = OnPresent;
        // The player acts frame by frame: real-time pacing only costs time.
        platform_.Backend().SetPacedIdle(false);
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        player = nullptr;
        GameFlow = saved_;
        Shell_SetGameFolder(nullptr);
        ReleaseInput();
        // The program's shutdown closes the workspace but leaves the palette table,
        // which the next engine start would take for a second one.
        PaletteTable.clear();
        PaletteCount = -1;
        // A run ended by a window close leaves the stop request raised.
        platform::ResetGameStop();
    }
    int32_t Run(Player& p)
    {
        player = &p;
        std::string line;
        return WinMain(nullptr, nullptr, line.data(), 1);
    }
    // A run still on one screen after 200 frames has lost its way: the window is closed,
    // so that it ends, and closed_ tells.
    void CloseWhenStuck(int32_t frame)
    {
        if (frame == 200) {
            closed_ = true;
            platform_.Window().PostQuit();
        }
    }
    std::string MenuCfg() const
    {
        const std::vector<uint8_t> bytes = folder_.Get("workarea/menu.cfg");
        return std::string(bytes.begin(), bytes.end());
    }

    static const gendata::DataSet* data_;
    test::DataFolder folder_;
    test::HeadlessPlatform platform_;
    GameFlowCalls saved_{};
    bool closed_ = false;
};
const gendata::DataSet* FrontEndRun::data_ = nullptr;

// The hidden start levels 5 and 20 as the difficulty panel reads them: "levelv" and
// "levelxx", in scan codes.
constexpr char kTypedFive[] = {0x26, 0x12, 0x2F, 0x12, 0x26, 0x2F, 0};
constexpr char kTypedTwenty[] = {0x26, 0x12, 0x2F, 0x12, 0x26, 0x2D, 0x2D, 0};

// The difficulty words' rows on the panel in place (top 100), by side.
constexpr int32_t kWordX[3] = {400, 150, 0};
int32_t WordY(int32_t difficulty) { return 100 + 120 * (difficulty - 1) + 35; }

struct StartCase {
    const char* name;
    int32_t sideX;          // where the side is clicked
    int32_t difficulty;     // the word clicked
    uint32_t side;
    int32_t level;          // mission 1's level of the side
    const char* menuCfg;
    const char* typed = "";   // scan codes typed on the difficulty panel before the click
};

class FrontEndStarts : public FrontEndRun, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FrontEndStarts, MenuSideAndDifficultyLeadIntoTheMission)
{
    const StartCase& c = GetParam();
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::Menu)
            test::HoldKey(KEY_RETURN, frame > 2);   // NEW MISSION is highlighted
        else if (s == Shown::SideChoice)
            ClickAt(c.sideX, 240, frame), CutShort();
        else if (frame < 3)
            ;   // the Space that cut the side animation short goes first
        else if (frame - 3 < static_cast<int32_t>(std::strlen(c.typed)))
            test::TapKey(static_cast<uint8_t>(c.typed[frame - 3]));
        else
            ClickAt(kWordX[c.side == 1 ? 0 : 1], WordY(c.difficulty), frame);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(played.missions, 1);
    EXPECT_EQ(played.level, c.level);
    EXPECT_EQ(played.side, c.side);
    EXPECT_EQ(played.difficulty, c.difficulty);
    EXPECT_EQ(played.mode, 0);
    EXPECT_EQ(Game.MissionFlag, 255);
    EXPECT_EQ(MenuCfg(), c.menuCfg);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEndStarts,
                         ::testing::Values(StartCase{"HumanEasy", 100, 1, 1, 17, "HUMAN"},
                                           StartCase{"AlienHard", 500, 3, 2, 17, "ALIEN"},
                                           StartCase{"HumanMedium", 20, 2, 1, 17, "HUMAN"},
                                           // A start level the three-mission set does not hold
                                           // is not taken: mission 1 is played, not staged in vain.
                                           StartCase{"HumanEasyTypedFive", 100, 1, 1, 17, "HUMAN", kTypedFive},
                                           StartCase{"AlienMediumTypedTwenty", 500, 2, 2, 17, "ALIEN", kTypedTwenty}),
                         test::CaseName{});

// At the menu: Escape opens the exit question, and Y answers it.
void EscapeAndYes(Shown s, int32_t frame)
{
    if (s != Shown::Menu)
        return;
    test::HoldKey(KEY_ESC, frame >= 3 && frame < 6);
    test::HoldKey(21, frame >= 8);   // Y
}

// Escape opens the exit question with NO highlighted; the yes key ends the program.
TEST_F(FrontEndRun, EscapeThenYesLeavesWithoutAMission)
{
    Player p;
    p.act = EscapeAndYes;
    CampaignClock.Year = 2031;
    CampaignClock.Day = 17;
    CampaignClock.Hours = 23;
    SatsDesk.locatedX = 120;
    SatsDesk.locatedY = 80;
    AlienCmd.areaPicked = 1;
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(played.missions, 0);
    EXPECT_EQ(MenuResult, 1);
    // The menu reset the campaign calendar.
    EXPECT_EQ(CampaignClock.Year, 2015);
    EXPECT_EQ(CampaignClock.Day, 1);
    EXPECT_EQ(CampaignClock.Month, 0);
    EXPECT_EQ(CampaignClock.Hours, 8);
    // The start forgot the area picked on the globes.
    EXPECT_EQ(SatsDesk.locatedX, -1);
    EXPECT_EQ(SatsDesk.locatedY, -1);
    EXPECT_EQ(AlienCmd.areaPicked, 0);
}

// Escape on the side screen goes back to the menus without the logo; a campaign choice
// made there after is left with Escape and yes.
TEST_F(FrontEndRun, EscapeOnTheSideScreenBringsTheMenuBack)
{
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::Menu && p.menuVisits == 1) {
            test::HoldKey(KEY_RETURN, frame > 2);
        } else if (s == Shown::SideChoice) {
            test::HoldKey(KEY_ESC, frame > 2);
        } else if (s == Shown::Menu) {
            LeaveFromTheMenu(frame);
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(played.missions, 0);
    EXPECT_EQ(p.menuVisits, 2);
    EXPECT_EQ(IntroSkip, 2);
}

// Escape typed as the window thread gives it: into the key states and the key buffer,
// whose characters the screen also matches against its hidden sequences. On the side
// screen it is still held when the menu comes straight back, where that one press must
// not act again (Return then starts a new game); on the difficulty panel it is there
// before the panel's first pass reads a character.
TEST_F(FrontEndRun, EscapeTypedOnTheSideAndDifficultyScreenActsOnce)
{
    int32_t sideRuns = 0;
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        CloseWhenStuck(frame);
        if (s == Shown::SideChoice && frame == 1)
            ++sideRuns;
        if (s == Shown::Menu && p.menuVisits <= 2)
            test::HoldKey(KEY_RETURN, frame > 2);   // NEW MISSION
        else if (s == Shown::Menu)
            LeaveFromTheMenu(frame);
        else if (s == Shown::SideChoice && sideRuns == 1 && frame == 3)
            Keys_ScanCodeIn(KEY_ESC);
        else if (s == Shown::SideChoice && sideRuns == 2)
            ClickAt(100, 240, frame);   // the human side
        else if (s == Shown::SideChoice && sideRuns == 3 && frame == 1)
            CutShort();   // its animation
        else if (s == Shown::Difficulty && frame == 1)
            Keys_ScanCodeIn(KEY_ESC);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_FALSE(closed_);
    EXPECT_EQ(p.menuVisits, 3);
    EXPECT_EQ(played.missions, 0);
}

// A key still held as the side screen is left with Escape does not act on the menu
// that comes back: an arrow moves no row, Return starts nothing; let go, the menu is
// left as usual.
TEST_F(FrontEndRun, KeysHeldFromTheScreenBeforeDoNotActOnTheMenu)
{
    for (const int32_t key : {KEY_DOWN, KEY_UP, KEY_RETURN}) {
        int32_t sideRuns = 0, highlighted = 0;
        Player p;
        p.act = [&](Shown s, int32_t frame) {
            CloseWhenStuck(frame);
            if (s == Shown::SideChoice && frame == 1)
                ++sideRuns;
            if (s == Shown::Menu && p.menuVisits == 1) {
                test::HoldKey(KEY_RETURN, frame > 2);   // NEW MISSION
            } else if (s == Shown::SideChoice) {
                test::HoldKey(KEY_ESC, frame > 2);
                test::HoldKey(key, frame > 2);
            } else if (s == Shown::Menu && p.menuVisits == 2 && frame <= 6) {
                test::HoldKey(key, true);
                highlighted = std::max(highlighted, MenuState.highlighted);
            } else if (s == Shown::Menu) {
                test::ReleaseKeys();
                LeaveFromTheMenu(p.menuVisits == 2 ? frame - 6 : frame);
            }
        };
        EXPECT_EQ(Run(p), 0) << key;
        EXPECT_FALSE(closed_) << key;
        EXPECT_EQ(sideRuns, 1) << key << ": the held key started nothing";
        EXPECT_EQ(highlighted, 0) << key << ": the held key moved no row";
        EXPECT_EQ(p.menuVisits, 2) << key;
        EXPECT_EQ(played.missions, 0) << key;
    }
}

// A window close while the menu runs ends the program: no screen loop hangs on it.
TEST_F(FrontEndRun, AWindowCloseEndsTheMenu)
{
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::Menu && frame == 5)
            platform_.Window().PostQuit();
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(played.missions, 0);
}

// The logo's frames as presented, and whether the game has fallen behind it yet.
std::vector<int32_t> logoFrames;
bool logoLate = false;

// The logo's flic clock moves on a frame a presentation until the logo nears its end;
// there the game falls ten frames behind, as on a busy machine. Every other screen is
// played as before.
void PresentWithALateLogo(int32_t portal)
{
    for (const FlicHandleEntry& h : FlicHandles) {
        if (!h.inUse || h.record.portal != portal || !std::strstr(h.record.name, "nqf.flc"))
            continue;
        logoFrames.push_back(h.record.frame);
        const bool late = !logoLate && h.record.frame >= h.record.info.frames - 6;
        logoLate = logoLate || late;
        // 70 ticks a second, 25 frames: a frame is 2.8 ticks.
        FlicTicks.fetch_add(late ? 28 : 3);
        return;
    }
    OnPresent(portal);
}

// A game that falls behind the logo near its end catches up on the frames it missed,
// but the logo still plays once: it never starts again from its first frames.
TEST_F(FrontEndRun, ALateLogoEndsInsteadOfStartingAgain)
{
    logoFrames.clear();
    logoLate = false;
    PortalDisplayHook = PresentWithALateLogo;
    Player p;
    p.act = EscapeAndYes;
    EXPECT_EQ(Run(p), 0);
    EXPECT_TRUE(logoLate);
    EXPECT_TRUE(std::is_sorted(logoFrames.begin(), logoFrames.end())) << ::testing::PrintToString(logoFrames);
    EXPECT_EQ(MenuResult, 1);
}

}  // namespace

namespace {

// A key tapped on the given frames of a screen: down on each, up on the next.
void Tap(int32_t code, int32_t frame, std::initializer_list<int32_t> on)
{
    bool down = false;
    for (const int32_t f : on)
        down = down || f == frame;
    test::HoldKey(code, down);
}

// The options open from their row, MUSIC toggles its switch and label, MAIN MENU goes
// back; then the program is left.
TEST_F(FrontEndRun, OptionsToggleTheMusicAndReturnToTheMenu)
{
    MusicOn = 1;
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s != Shown::Menu)
            return;
        // Down to OPTIONS (row 5 of seven), open; MUSIC; down to MAIN MENU.
        Tap(KEY_DOWN, frame, {3, 5, 7, 9, 11, 17, 19});
        Tap(KEY_RETURN, frame, {13, 15, 21});
        Tap(KEY_ESC, frame, {25});
        test::HoldKey(21, frame >= 28);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(MusicOn, 0);
    EXPECT_STREQ(MenuState.options.text[0].data(), "MUSIC OFF");
    EXPECT_EQ(played.missions, 0);
}

// Esc leaves the options for the main menu, where a second Esc asks to leave the
// program.
TEST_F(FrontEndRun, EscLeavesTheOptions)
{
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s != Shown::Menu)
            return;
        Tap(KEY_DOWN, frame, {3, 5, 7, 9, 11});
        Tap(KEY_RETURN, frame, {13});
        Tap(KEY_ESC, frame, {17, 21});
        test::HoldKey(21, frame >= 24);
        CloseWhenStuck(frame);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_FALSE(closed_);
    EXPECT_EQ(played.missions, 0);
}

// The rows as the player sees them on the human side: centred on x 320, 55 apart and 35
// high; the main menu's from y 50, the options' from y 170, the exit question's from y 210.
constexpr int32_t kMainY = 50, kOptionsY = 170, kExitY = 210;
int32_t RowMiddle(int32_t firstY, int32_t row) { return firstY + 55 * row + 17; }

// The pointer moved onto (x, y) with the button down or up.
void PointAt(int32_t y, bool press, int32_t x = 320)
{
    Mouse_StoreMove(x, y);
    InputState.buttons = press ? 1 : 0;
}

// A click on (x, y) as a person makes it: the pointer glides onto the point over
// frames `at` and `at` + 1, the button goes down on the next and up on the one after.
void ClickRow(int32_t frame, int32_t at, int32_t y, int32_t x = 320)
{
    if (frame >= at && frame <= at + 3)
        PointAt(frame == at ? y - 4 : y, frame == at + 2, x);
}

// The pointer rests on each row in turn for two frames, from frame `from`; lit[i] is the
// row lit while it rests on row i.
void WalkRows(int32_t frame, int32_t from, int32_t firstY, std::vector<int32_t>& lit)
{
    const int32_t step = frame - from;
    if (step < 0 || step >= 2 * static_cast<int32_t>(lit.size()))
        return;
    if (step % 2 == 0)
        PointAt(RowMiddle(firstY, step / 2), false);
    else
        lit[static_cast<size_t>(step / 2)] = MenuState.highlighted;
}

// Each row that leads to another screen, clicked; Escape there brings the menu back.
struct MenuClickCase {
    const char* name;
    int32_t row;
    Shown next;
    int32_t mode;   // the game mode the next screen is for
};
class FrontEndMenuClicks : public FrontEndRun, public ::testing::WithParamInterface<MenuClickCase> {};

TEST_P(FrontEndMenuClicks, AClickedRowOpensItsScreen)
{
    const MenuClickCase& c = GetParam();
    Shown seen = Shown::Other;
    int32_t mode = -1;
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        CloseWhenStuck(frame);
        if (s == Shown::Menu && p.menuVisits == 1) {
            ClickRow(frame, 3, RowMiddle(kMainY, c.row));
        } else if (s == Shown::Menu) {
            LeaveFromTheMenu(frame);
        } else {
            if (seen == Shown::Other) {
                seen = s;
                mode = Game.GameMode;
            }
            test::HoldKey(KEY_ESC, frame > 2);
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(seen, c.next);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(p.menuVisits, 2);
    EXPECT_EQ(played.missions, 0);
    EXPECT_FALSE(closed_);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEndMenuClicks,
                         ::testing::Values(MenuClickCase{"NewMission", 0, Shown::SideChoice, 0},
                                           MenuClickCase{"NewCampaign", 1, Shown::SideChoice, 1},
                                           MenuClickCase{"LoadMission", 2, Shown::LoadSide, 0},
                                           MenuClickCase{"LoadCampaign", 3, Shown::LoadSide, 1},
                                           MenuClickCase{"Network", 4, Shown::SideChoice, 0}),
                         test::CaseName{});

// The pointer lights every row of the menu and of the options; MUSIC, SOUND and MAIN
// MENU clicked, then EXIT GAME and YES.
TEST_F(FrontEndRun, EveryRowOfTheMenuAndTheOptionsAnswersThePointer)
{
    MusicOn = 1;
    SoundOn = 1;
    std::vector<int32_t> mainLit(7, -1), optionsLit(3, -1);
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        CloseWhenStuck(frame);
        if (s != Shown::Menu)
            return;
        WalkRows(frame, 2, kMainY, mainLit);
        ClickRow(frame, 17, RowMiddle(kMainY, 5));   // OPTIONS
        WalkRows(frame, 24, kOptionsY, optionsLit);
        ClickRow(frame, 31, RowMiddle(kOptionsY, 0));
        ClickRow(frame, 36, RowMiddle(kOptionsY, 1));
        ClickRow(frame, 41, RowMiddle(kOptionsY, 2));
        ClickRow(frame, 46, RowMiddle(kMainY, 6));   // EXIT GAME
        ClickRow(frame, 51, RowMiddle(kExitY, 0));   // YES
    };
    EXPECT_EQ(Run(p), 0);
    const int32_t music = MusicOn, sound = SoundOn;
    MusicOn = SoundOn = 1;
    EXPECT_EQ(mainLit, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(optionsLit, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(closed_);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(MenuResult, 1);
    EXPECT_EQ(played.missions, 0);
}

// The menu screen under the pointer's picture put at (x, y).
std::vector<uint16_t> UnderPointer(int32_t x, int32_t y)
{
    const int32_t sprite = MenuState.pointers[0];
    int32_t ox = 0, oy = 0;
    Sprite_GetFrameOrigin(sprite, 0, &ox, &oy);
    std::vector<uint16_t> pixels;
    for (int32_t j = 0; j < Sprite_GetFrameHeight(sprite, 0); ++j)
        for (int32_t i = 0; i < Sprite_GetFrameWidth(sprite, 0); ++i)
            pixels.push_back(test::PortalPixel(MenuState.screen, x + ox + i, y + oy + j));
    return pixels;
}

// Where the screen changes under the pointer (OPTIONS, MAIN MENU, EXIT GAME and NO
// clicked), none of its picture stays behind once it has gone: with the flic stood
// still (Space), the screen there is as it was before the pointer came.
TEST_F(FrontEndRun, ThePointerLeavesNothingWhereTheScreenChangedUnderIt)
{
    struct Spot {
        const char* name;
        int32_t clickedAt;   // menu frame
        int32_t x, y;
        std::vector<uint16_t> before;
    };
    std::vector<Spot> spots;
    const auto leftBehind = [](const Spot& s) {
        const std::vector<uint16_t> now = UnderPointer(s.x, s.y);
        int32_t changed = 0;
        for (size_t i = 0; i < now.size(); ++i)
            changed += now[i] != s.before[i] ? 1 : 0;
        return changed;
    };
    int32_t litOnTheOptions = -1;
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        CloseWhenStuck(frame);
        if (s != Shown::Menu)
            return;
        Tap(KEY_SPACE, frame, {2});
        if (frame == 5) {
            // Beside the words of OPTIONS, MAIN MENU and EXIT GAME, inside their boxes;
            // on NO.
            const MenuStateRecord& m = MenuState;
            const auto beside = [](const MenuRows& rows, size_t row) { return rows.x[row] + rows.width[row] - 8; };
            spots = {{"OPTIONS", 7, beside(m.main, 5), RowMiddle(kMainY, 5), {}},
                     {"MAIN MENU", 18, beside(m.options, 2), RowMiddle(kOptionsY, 2), {}},
                     {"EXIT GAME", 27, beside(m.main, 6), RowMiddle(kMainY, 6), {}},
                     {"NO", 33, m.exit.x[1] + m.exit.width[1] / 2, RowMiddle(kExitY, 1), {}}};
            for (Spot& spot : spots)
                spot.before = UnderPointer(spot.x, spot.y);
        }
        for (const Spot& spot : spots)
            ClickRow(frame, spot.clickedAt, spot.y, spot.x);
        // After each change the pointer goes off every row.
        if (frame == 14 || frame == 25 || frame == 39)
            PointAt(450, false, 580);
        if (frame == 16) {
            EXPECT_EQ(leftBehind(spots[0]), 0) << "on the options";
        }
        if (frame == 20)
            litOnTheOptions = MenuState.highlighted;
        if (frame == 41) {
            for (const Spot& spot : spots)
                EXPECT_EQ(leftBehind(spot), 0) << spot.name << ", back on the menu";
        }
        Tap(KEY_ESC, frame, {43});
        test::HoldKey(21, frame >= 46);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(litOnTheOptions, 2);   // the options were up, MAIN MENU under the pointer
    EXPECT_FALSE(closed_);
    EXPECT_EQ(MenuResult, 1);
}

// Three hundred frames without input start the credits roll; moving the pointer (off
// every row) ends it with row 0 highlighted.
TEST_F(FrontEndRun, IdleMenuRollsTheCreditsUntilThePointerMoves)
{
    Player p;
    int32_t creditFrames = 0, backAt = 0;
    bool highlightAfter = false;
    p.act = [&](Shown s, int32_t frame) {
        if (s != Shown::Menu)
            return;
        // The menu has been idle for 295 frames; five more start the roll.
        if (frame == 1) {
            MenuState.idleFrames = 295;
            MenuState.highlighted = 3;
        }
        if (frame == 5) {
            EXPECT_FALSE(MenuState.creditsOn);
        }
        if (frame == 7) {
            EXPECT_TRUE(MenuState.creditsOn);
        }
        if (MenuState.creditsOn && ++creditFrames == 20)
            Mouse_StoreMove(600, 300);
        if (creditFrames >= 20 && !MenuState.creditsOn && !highlightAfter) {
            highlightAfter = true;
            backAt = frame;
            EXPECT_EQ(MenuState.highlighted, 0);
        }
        if (highlightAfter) {
            Tap(KEY_ESC, frame, {backAt + 2});
            test::HoldKey(21, frame >= backAt + 5);
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(creditFrames, 20);
    EXPECT_TRUE(highlightAfter);
}

// The pointer that ends the credits roll on a row, by jumping there in one move or by a
// press where it rests, finds that row lit; the press does no more, and the next click
// there acts: EXIT GAME opens the exit question (the yes key answers it), the options'
// MAIN MENU goes back (then Escape and yes).
struct RollEndCase {
    const char* name;
    bool jump;      // else a press with the pointer resting on the row
    bool options;   // the roll over the options, else over the menu
};
class FrontEndRollEnd : public FrontEndRun, public ::testing::WithParamInterface<RollEndCase> {};

TEST_P(FrontEndRollEnd, ThePointerThatEndsTheCreditsRollLightsItsRow)
{
    const RollEndCase& c = GetParam();
    const int32_t rowY = c.options ? RowMiddle(kOptionsY, 2) : RowMiddle(kMainY, 6);
    Player p;
    int32_t creditFrames = 0, backAt = 0, litAfter = -1;
    p.act = [&](Shown s, int32_t frame) {
        CloseWhenStuck(frame);
        if (s != Shown::Menu)
            return;
        if (c.options)
            ClickRow(frame, 3, RowMiddle(kMainY, 5));   // OPTIONS
        if (frame == 8)
            Mouse_StoreMove(c.jump ? 600 : 320, c.jump ? 300 : rowY);
        if (frame == 10)
            MenuState.idleFrames = 295;
        if (MenuState.creditsOn && ++creditFrames == 20) {
            if (c.jump)
                Mouse_StoreMove(320, rowY);
            else
                InputState.buttons = 1;
        }
        if (creditFrames >= 20 && !MenuState.creditsOn && backAt == 0)
            backAt = frame;
        if (backAt != 0) {
            // Still the same screen (the question would light NO), with the row lit.
            if (frame == backAt + 3)
                litAfter = MenuState.highlighted;
            InputState.buttons = frame >= backAt + 4 && frame < backAt + 6 ? 1 : 0;
            test::HoldKey(KEY_ESC, c.options && frame >= backAt + 8 && frame < backAt + 10);
            test::HoldKey(21, frame >= backAt + 12);
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(creditFrames, 20) << "the roll ends on the pointer's frame";
    EXPECT_EQ(litAfter, c.options ? 2 : 6) << "the row under the pointer lit, and nothing chosen yet";
    EXPECT_FALSE(closed_);
    EXPECT_EQ(MenuResult, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEndRollEnd,
                         ::testing::Values(RollEndCase{"Jump", true, false}, RollEndCase{"Press", false, false},
                                           RollEndCase{"JumpOnTheOptions", true, true}),
                         test::CaseName{});

// A quick start asking for a mission above 30 ends the menu at once.
TEST_F(FrontEndRun, QuickStartAboveThirtyEndsTheMenu)
{
    Player p;
    int32_t menuFrames = 0;
    p.act = [&](Shown s, int32_t) { menuFrames += s == Shown::Menu; };
    player = &p;
    std::string line = "/QH:31";
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 0);
    EXPECT_EQ(menuFrames, 0);
    EXPECT_EQ(MenuResult, 1);
    EXPECT_EQ(played.missions, 0);
}

// A quick start of a mission the generated set does not hold ends before the start-up
// and the window, with status 2, instead of in staging's fatal box.
TEST_F(FrontEndRun, QuickStartOfAMissionTheSetDoesNotHoldIsRefused)
{
    Player p;
    bool menus = false;
    p.act = [&](Shown, int32_t) {
        menus = true;
        platform_.Window().PostQuit();
    };
    player = &p;
    std::string line = "/QH:4";
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 2);
    EXPECT_FALSE(menus);
    EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "winpath.rec")) << "the start-up ran";
}

// LOAD MISSION runs the side screen and the slot screen; Escape there brings the menu
// back as after a cancelled load, for the side it had.
TEST_F(FrontEndRun, LoadMissionComesBackToTheMenu)
{
    Player p;
    bool sideScreen = false, slotScreen = false;
    PointerReach reach;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::LoadSide) {
            sideScreen = true;
            ClickAt(500, 240, frame);   // the alien side
            CutShort();
            return;
        }
        if (s == Shown::Slots) {
            slotScreen = true;
            test::HoldKey(KEY_ESC, frame >= 2);
            return;
        }
        if (s != Shown::Menu)
            return;
        if (!sideScreen) {
            Tap(KEY_DOWN, frame, {3, 5});
            Tap(KEY_RETURN, frame, {7});
            return;
        }
        PushToCorners(reach, frame);
        Tap(KEY_ESC, frame, {3});
        test::HoldKey(21, frame >= 6);
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_TRUE(sideScreen);
    EXPECT_TRUE(slotScreen);
    EXPECT_EQ(reach, kMenuReach) << "the pointer's limits after the cancelled load";
    EXPECT_EQ(played.missions, 0);
    EXPECT_EQ(Game.Side, 1u);
    EXPECT_EQ(MenuSide, 1);
    EXPECT_EQ(Game.GameMode, 0);
}

// A saved mission picked on the slot screen starts at once, without the side and
// difficulty screen, with the saved difficulty and mission flag.
TEST_F(FrontEndRun, LoadMissionStartsTheSavedMission)
{
    MissionSaveHeader h;
    h.mission = 1;
    h.difficulty = 3;
    h.side = 1;
    h.missionFlag = 1;
    h.score = 777;
    const auto bytes = MissionSave_Encode(h);
    folder_.Put("workarea/hgame02.gme", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    Player p;
    bool sideChoice = false;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::LoadSide) {
            ClickAt(100, 240, frame);   // the human side
            CutShort();
        } else if (s == Shown::Slots) {
            ClickAt(260, 175, frame);   // slot 2
        } else if (s == Shown::Menu) {
            Tap(KEY_DOWN, frame, {3, 5});
            Tap(KEY_RETURN, frame, {7});
        } else if (s == Shown::SideChoice || s == Shown::Difficulty) {
            sideChoice = true;
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_FALSE(sideChoice);
    EXPECT_EQ(played.missions, 1);
    EXPECT_EQ(played.side, 1u);
    EXPECT_EQ(played.difficulty, 3);
    EXPECT_EQ(played.mode, 0);
    EXPECT_EQ(Game.MissionFlag, 1);
}

// NETWORK runs the side and difficulty screen and then the lobby; a game created
// there and left, or a lobby left at its first screen, brings the menu back with the
// side it had, and no network game starts.
struct NetworkRowCase {
    const char* name;
    std::vector<uint8_t> lobbyKeys;   // typed on the lobby's screens, one a frame
    bool hosts;                       // a game was created on the way
};
class FrontEndNetwork : public FrontEndRun, public ::testing::WithParamInterface<NetworkRowCase> {};

TEST_P(FrontEndNetwork, TheLobbyIsLeftForTheMenu)
{
    const NetworkRowCase& c = GetParam();
    LobbyAddresses = {};
    LobbyAddresses.listen = "127.0.0.1:0";
    bool hosted = false;
    size_t typed = 0;
    PointerReach reach;
    Player p;
    p.act = [&](Shown s, int32_t frame) {
        if (s == Shown::Menu && p.menuVisits == 1) {
            // Down to NETWORK (row 5 of seven) and take it.
            Tap(KEY_DOWN, frame, {3, 5, 7, 9});
            Tap(KEY_RETURN, frame, {13});
        } else if (s == Shown::SideChoice) {
            ClickAt(100, 240, frame), CutShort();
        } else if (s == Shown::Difficulty) {
            ClickAt(kWordX[0], WordY(2), frame);
        } else if (s == Shown::Lobby) {
            hosted = hosted || (LobbySession && LobbySession->IsHost());
            if (frame % 3 == 0 && typed < c.lobbyKeys.size())
                test::TapKey(c.lobbyKeys[typed++]);
        } else if (s == Shown::Menu) {
            PushToCorners(reach, frame);
            LeaveFromTheMenu(frame);
        }
    };
    EXPECT_EQ(Run(p), 0);
    EXPECT_EQ(played.missions, 0);
    EXPECT_EQ(p.menuVisits, 2);
    EXPECT_EQ(reach, kMenuReach) << "the pointer's limits after the lobby";
    EXPECT_EQ(Game.NetworkOn, 0);
    EXPECT_EQ(hosted, c.hosts);
    EXPECT_EQ(LobbySession, nullptr);   // the game left is closed
}

// Scan codes: A 0x1E, N 0x31, 1 0x02, 7 0x08, Return 0x1C, Esc 0x01. The name "a", Return past the
// addresses, N, the game "a" of level 17, and Esc.
INSTANTIATE_TEST_SUITE_P(
    Table, FrontEndNetwork,
    ::testing::Values(NetworkRowCase{"EscapeAtTheName", {0x01}, false},
                      NetworkRowCase{"CreateThenEscape",
                                     {0x1E, 0x1C, 0x1C, 0x31, 0x1E, 0x1C, 0x02, 0x08, 0x1C, 0x01}, true}),
    test::CaseName{});

}  // namespace
