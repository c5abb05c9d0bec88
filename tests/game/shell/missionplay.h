#pragma once
// Playing the human side's first mission on the generated set through the input path a
// window feeds: pointer moves, button and key events into the engine's input, and the
// mission's own frames.

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/shared/desktopstate.h"
#include "game/shared/game.h"
#include "game/main/frame.h"
#include "game/main/missionrun.h"
#include "game/shared/missionstate.h"
#include "game/main/view.h"
#include "game/qjnet/framesync.h"
#include "game/select/side.h"
#include "game/shell/shell.h"
#include "game/shared/startstate.h"
#include "game/shared/frontstate.h"
#include "game/shared/switches.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"
#include "tests/support/processes.h"
#include "tests/support/testsupport.h"

namespace missionplay {

// What the player does before every frame besides the play's own steps (a key pressed
// and let go at a person's pace); none when empty.
inline std::function<void()> beforeFrame;

inline void Frame()
{
    if (beforeFrame)
        beforeFrame();
    // The pacing waits for the sound timer's ticks: they are handed over at once.
    FlicTicks.fetch_add(static_cast<uint32_t>(FrameDelay) + 1);
    Mission_Frame();
}

inline void Frames(int32_t n)
{
    for (int32_t i = 0; i < n && MissionEnd == 0; ++i)
        Frame();
}

// Frames until the condition holds; false when it has not after limit frames.
inline bool Until(const std::function<bool()>& condition, int32_t limit)
{
    for (int32_t i = 0; i < limit && MissionEnd == 0; ++i) {
        if (condition())
            return true;
        Frame();
    }
    return condition();
}

inline void Point(int32_t x, int32_t y)
{
    Mouse_StoreMove(x, y);
    Frame();
}

inline void Left(bool down)
{
    if (down)
        Win_LeftDown(0);
    else
        Win_LeftUp();
    Frame();
}

inline void RightClick()
{
    Win_RightDown(0);
    Frame();
    Win_RightUp();
    Frame();
}

inline void Key(uint8_t code, bool down, bool extended = false)
{
    if (extended)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(static_cast<uint8_t>(down ? code : code | 0x80));
}

inline void Click(int32_t x, int32_t y)
{
    Point(x, y);
    Left(true);
    Left(false);
}

inline void Tap(uint8_t code, bool extended = false)
{
    Key(code, true, extended);
    Frame();
    Key(code, false, extended);
    Frame();
}

// The view scrolled with the arrow keys until its centre is near the point, or the
// map's edges stop it (one edge stops one direction only).
inline void ViewTo(int32_t x, int32_t z)
{
    constexpr uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
    for (int32_t i = 0; i < 60; ++i) {
        const int32_t cx = ViewState.centreX, cz = ViewState.centreZ;
        if (cx < x - 32)
            Tap(kRight, true);
        else if (cx > x + 32)
            Tap(kLeft, true);
        if (cz < z - 32)
            Tap(kDown, true);
        else if (cz > z + 32)
            Tap(kUp, true);
        if (ViewState.centreX == cx && ViewState.centreZ == cz)
            return;
    }
}

// The local player's buildings of a type, in table order.
inline const Building* OwnBuilding(int32_t type, int32_t nth = 0)
{
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        if (b.X != kBuildingRemoved && b.Type == type && b.PNO == Game.PlayerNo && nth-- == 0)
            return &b;
    }
    return nullptr;
}

// A building finished and working.
inline bool Working(const Building* b)
{
    return b && b->State == static_cast<int32_t>(BuildingState::Complete) && b->EFF >= 75;
}

// A map point's place in the view.
inline int32_t ViewX(int32_t x) { return x - ViewState.centreX + 224; }
inline int32_t ViewY(int32_t z) { return z - ViewState.centreZ + 224; }

// ---- the front end's screens

enum class FrontScreen { Menu, SideChoice, Difficulty, Other };

// Which of the screens before a mission a presented portal shows.
inline FrontScreen FrontScreenOf(int32_t portal)
{
    const Portal* p = Portal_GetInfo(portal);
    if (portal == MenuState.screen && MenuState.done == 0)
        return FrontScreen::Menu;
    // The side screen's portal is the only one 800 rows high, for the sliding panel.
    if (p && p->active && p->height == 800)
        return DifficultyPanelTop <= 100 ? FrontScreen::Difficulty : FrontScreen::SideChoice;
    return FrontScreen::Other;
}

// The front end as a program starts it: the logo and the menus shown, no side chosen,
// the difficulty panel down, no menu screen.
inline void FreshFrontEnd()
{
    IntroSkip = 0;
    IntroFlags = 0;
    MenuSide = 99;
    DifficultyPanelTop = 480;
    MenuState.screen = -1;
}

// A player at those screens, frame by frame (from 1) of the screen: at the menu's first
// visit NEW MISSION, at a later one Escape and yes (the program ends); the side, and
// EASY. False for another screen.
inline bool PlayFrontScreen(FrontScreen screen, int32_t frame, int32_t menuVisits, bool human)
{
    switch (screen) {
    case FrontScreen::Menu:
        if (menuVisits == 1) {
            test::HoldKey(KEY_RETURN, frame > 2);   // NEW MISSION is highlighted
        } else {
            test::HoldKey(KEY_ESC, frame >= 5 && frame < 8);
            test::HoldKey(21, frame >= 10);
        }
        return true;
    case FrontScreen::SideChoice:
        test::ClickAt(human ? 100 : 500, 240, frame);
        test::TapKey(KEY_SPACE);
        return true;
    case FrontScreen::Difficulty:
        // EASY, the first word of the side's panel.
        test::ClickAt(human ? 400 : 150, 100 + 35, frame);
        return true;
    case FrontScreen::Other: break;
    }
    return false;
}

// ---- the alien panel

// The edge buttons' middles, view pixels: zoom, then pages 1..6.
constexpr struct {
    int32_t x, y;
} kAlienEdgeAt[7] = {{13, 435}, {94, 440}, {161, 440}, {296, 440}, {329, 440}, {392, 440}, {234, 440}};

inline int32_t AlienOpenPage()
{
    for (int32_t i = 0; i < 6; ++i)
        if (DesktopModes.AlienPageFlags[static_cast<size_t>(i)])
            return i + 1;
    return 0;
}

// The page's edge button clicked; the panel slides in until it rests.
inline void AlienOpen(int32_t page)
{
    ASSERT_EQ(AlienOpenPage(), 0);
    ASSERT_TRUE(Until([] { return DesktopModes.AlienSlidePos == 0; }, 40));
    Click(kAlienEdgeAt[page].x, kAlienEdgeAt[page].y);
    ASSERT_EQ(AlienOpenPage(), page);
    ASSERT_TRUE(Until([] { return DesktopModes.AlienSlideOffset == 0 && DesktopModes.AlienSlideState == 0; }, 40));
}

// A click on a page's button that acts closes the page and sends the panel away.
inline void AlienAct(int32_t x, int32_t y)
{
    Click(x, y);
    EXPECT_EQ(AlienOpenPage(), 0);
    EXPECT_EQ(DesktopModes.AlienSlideState, 1);
}

// The building page's carousel stepped with the cycle button until it shows the entry.
inline void AlienCycleTo(const char* name)
{
    Point(353, 376);
    Left(true);
    const bool found =
        Until([&] { return std::strcmp(CostTable[static_cast<size_t>(AlienPanelItem)].Name, name) == 0; }, 200);
    Left(false);
    ASSERT_TRUE(found) << name;
}

// The building page opened, the carousel turned to the entry and the entry clicked.
inline void AlienBuy(const char* name)
{
    AlienOpen(6);
    AlienCycleTo(name);
    AlienAct(235, 375);
}

// The mission's set-up, but for the launch screen (nobody answers it) and the start
// flic: it sleeps on the clock, which only these frames move here.
inline void SetUp(int32_t level)
{
    MissionLevel = level;
    for (const MissionStep& s : Mission_SetupSteps())
        if (std::strcmp(s.name, "Brief_LaunchScreen") != 0 && std::strcmp(s.name, "Mission_PlayStartFlic") != 0 &&
            (s.applies == nullptr || s.applies()))
            s.run();
}

// Left Shift + V, the developer's key (the set's desktop.txt says DEBUG_ON), loses the
// mission at once: the mission run of a play that is about the screens after it.
inline void LoseAtOnce(int32_t level)
{
    constexpr uint8_t kLShift = 0x2A, kV = 0x2F;
    void (*hook)(int32_t) = PortalDisplayHook;
    PortalDisplayHook = nullptr;
    test::ReleaseInput();
    SetUp(level);
    Frames(10);
    Key(kLShift, true);
    Tap(kV);
    Key(kLShift, false);
    EXPECT_TRUE(Until([] { return MissionEnd != 0; }, 600));
    Mission_CleanUp();
    test::ReleaseInput();
    PortalDisplayHook = hook;
}

// A play (and its checks) in a process of its own, as the program runs
// (test::RunInOwnProcess): nothing a case before it left in this process's memory
// changes its course. The generated sets the plays start from are read here first, once
// for all the plays of the test program, rather than again in every process.
inline void RunPlayInOwnProcess(const std::function<void()>& play)
{
    test::GeneratedSet(gendata::StartAt::Mission);
    test::GeneratedSet(gendata::StartAt::FrontEnd);
    test::RunInOwnProcess(play);
}

// What a whole-program run leaves behind, cleared for the next: the game folder, the
// input, the palette table (the shutdown closes the workspace but keeps it, and the
// next engine start would take it for a second one) and a window close's stop request.
inline void ClearProgramRun()
{
    Shell_SetGameFolder(nullptr);
    test::ReleaseInput();
    PaletteTable.clear();
    PaletteCount = -1;
    platform::ResetGameStop();
}

// The program's start-up and game flow on a fresh generated set (by default the one
// that starts in the mission), with missionRun playing the mission; prepare (when given)
// changes the set first. The computer starts without money: it builds nothing and its
// guards stay home, so the player has the time the test takes.
inline void Run(void (*missionRun)(int32_t), gendata::StartAt start = gendata::StartAt::Mission,
                const std::function<void(const test::DataFolder&)>& prepare = {})
{
    Game_ProvideCalls();
    test::DataFolder folder;
    ASSERT_TRUE(test::WriteGeneratedSet(folder.Root(), start));
    folder.Put("workarea/local.txt", std::string("CLOUDS ON ON\nNIGHT OFF OFF 0\n"
                                                 "HRESOURCE 20000 0 15000 0 10000 0\n"));
    if (prepare)
        prepare(folder);
    Shell_SetGameFolder(folder.Root().c_str());
    test::HeadlessPlatform platform;
    Unit_BindTypeProcs();
    const GameFlowCalls saved = GameFlow;
    GameFlow.missionRun = missionRun;
    // No switches: the arguments of an earlier program run are gone with its buffer, and
    // a quick start one of them asked for is forgotten.
    QuickStart = QuickStartRecord{};
    static char commandLine[] = "";
    Shell_ParseCommandLine(commandLine);
    Shell_Startup();
    std::exception_ptr failure;
    try {
        Shell_Main();
    } catch (...) {
        ADD_FAILURE() << (platform::GameStopRequested() ? "the game thread's stop request was set"
                                                        : "an exception left the game");
        failure = std::current_exception();
    }
    // Shut down before the platform goes, even after a failure: the sound timer's thread
    // waits on its clock.
    Shell_Shutdown();
    GameFlow = saved;
    Shell_SetGameFolder(nullptr);
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace missionplay
