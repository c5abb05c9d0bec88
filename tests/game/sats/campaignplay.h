#pragma once
// A campaign played through the whole program on the generated set, a shown frame at a
// time: which screen is up, the run's limits, the window's picture as the player sees
// it, and a campaign mission fought by pointer and keys. The program's fixture starts
// it from the menus on a fresh copy of the set.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/winshell/winshell.h"
#include "game/alien/deskart.h"
#include "game/alienres/screen.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/gamework/areas.h"
#include "game/intro/menu.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/sats/panel.h"
#include "game/sats/sats.h"
#include "game/select/side.h"
#include "game/shared/aliendesk.h"
#include "game/shared/frontstate.h"
#include "game/shared/switches.h"
#include "game/sgselect/slots.h"
#include "game/shell/shell.h"
#include "tests/game/sats/spritecolour.h"
#include "tests/game/shell/missionplay.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"
#include "tools/gendata/dataset.h"

namespace campaignplay {

enum class RunScreen { Menu, LoadSide, SideChoice, Difficulty, Slots, Desk, Panel, Other };

inline RunScreen RunScreenOf(int32_t portal)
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

inline void RunHold(int32_t x, int32_t y)
{
    Mouse_StoreMove(x, y);
    InputState.buttons = 1;
}

// A program run that does not end by itself is ended as a window close would: a
// script that lost its way fails the test instead of waiting for a screen that never
// comes. Frames are counted (a script going round in circles) and so is the time (a
// wait that shows nothing), both far beyond what a run takes on a loaded machine.
constexpr int32_t kRunFrameBudget = 5000;
constexpr auto kRunTimeBudget = std::chrono::minutes(5);

struct RunWatch {
    void (*hook)(int32_t) = nullptr;   // the player's script
    // Moved a 70 Hz display's frame on at each shown frame the script sees, when given.
    platform::VirtualClock* clock = nullptr;
    int32_t budget = kRunFrameBudget;
    platform::HeadlessWindow* window = nullptr;
    int32_t frames = 0;
    bool overBudget = false;
};
inline RunWatch runWatch;

inline void RunWatched(int32_t portal)
{
    if (++runWatch.frames == runWatch.budget) {
        runWatch.overBudget = true;
        runWatch.window->PostQuit();
    }
    if (runWatch.overBudget) {
        test::ReleaseInput();
        return;
    }
    if (runWatch.clock && runWatch.hook)
        runWatch.clock->Advance(1000000 / 70);
    if (runWatch.hook)
        runWatch.hook(portal);
}

class RunDeadline {
public:
    explicit RunDeadline(platform::HeadlessWindow& window)
        : thread_([this, &window] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, kRunTimeBudget, [this] { return done_; })) {
                  expired_ = true;
                  window.PostQuit();
              }
          })
    {
    }
    ~RunDeadline() { Stop(); }
    RunDeadline(const RunDeadline&) = delete;
    RunDeadline& operator=(const RunDeadline&) = delete;
    // True when the deadline ended the run.
    bool Stop()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return expired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false, expired_ = false;
    std::thread thread_;
};

// A campaign mission played by pointer and keys. On the human side the player starts
// with the power plant alone: then a barracks from the panel's building menu beside it,
// three troopers from the unit menu. On the alien side the player has the plant and the
// silicon set aside on the research screen: a generator from the alien panel's carousel
// beside it, then three laser men from the carousel. Either way they are sent together
// at the enemy's lone guard; with him gone the computer's script gives the mission up,
// and the result says why.
struct FightLog {
    bool producer = false;   // the barracks or the generator placed and built
    int32_t units = 0;       // trained
    int32_t money = -1;      // the player's at the start
    bool sent = false;       // at the guard, still standing then
    int32_t result = 0;      // the mission's, as its frames left it
    std::string reason;      // the line under the result picture
    bool reasonDrawn = false;
};
inline FightLog fightLog;
constexpr uint8_t kFightKeyH = 35, kFightKeyShift = 0x2A;
constexpr int32_t kFightUnits = 3;
inline std::vector<int32_t> FightUnits(const char* name, bool own)
{
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if (o.Health > 0 && (o.PlayerNo == Game.PlayerNo) == own && t && std::strcmp(t->name, name) == 0)
            rows.push_back(r);
    }
    return rows;
}

inline const Building* FightBuilding(int32_t type)
{
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        if (b.X != kBuildingRemoved && b.Type == type && b.PNO == Game.PlayerNo)
            return &b;
    }
    return nullptr;
}

// The player's producer of the type stands built and powered.
inline bool FightProducerReady(int32_t type)
{
    const Building* b = FightBuilding(type);
    return b && b->State == static_cast<int32_t>(BuildingState::Complete) && b->EFF >= 75;
}

// Presses a menu's button and lets go over the tile that offers the entry; false when
// no tile does.
inline bool FightChoose(int32_t buttonX, const char* name)
{
    const int32_t entry = Cost_FindEntry(name);
    missionplay::Point(buttonX, 437);
    missionplay::Left(true);
    for (int32_t t = 0; t < 8; ++t) {
        missionplay::Point(HumanPanel_TilePosition(t).x - 64 + 50, HumanPanel_TilePosition(t).y - 64 + 50);
        if (entry >= 0 && HumanPanel.MenuHoverEntry == entry) {
            missionplay::Left(false);
            return true;
        }
    }
    missionplay::Point(224, 240);
    missionplay::Left(false);
    return false;
}

// The mission's set-up; the desk's frames are the run's to count, the mission's are its own.
inline void FightSetUp(int32_t level)
{
    PortalDisplayHook = nullptr;
    // The units' handlers, as the program's start binds them before WinMain.
    Unit_BindTypeProcs();
    missionplay::SetUp(level);
    missionplay::Point(224, 240);
}

inline void FightEnd()
{
    Mission_CleanUp();
    PortalDisplayHook = RunWatched;
}

// The units waited for one at a time after each order (a producer makes one before it
// takes the next), then the last one out of the door and standing.
inline void FightTrain(const char* name, const std::function<void()>& order)
{
    for (size_t i = 1; i <= kFightUnits; ++i) {
        order();
        missionplay::Point(224, 200);
        missionplay::Frames(2);
        missionplay::Until([&] { return FightUnits(name, true).size() >= i; }, 2000);
    }
    missionplay::Frames(100);
    fightLog.units = static_cast<int32_t>(FightUnits(name, true).size());
}

// The reason's box under the result picture: its white frame on the view.
inline bool FightReasonDrawn()
{
    const Portal* p = Portal_GetInfo(BackScreen);
    if (p == nullptr || p->active == 0)
        return false;
    const int32_t width = 8 * static_cast<int32_t>(std::strlen(Mission_ResultReason())) + 4;
    const uint8_t* base = Portal_PixelBase(*p);
    return Pixel_Load(base + (330 * p->width + 288 - width / 2) * 2) == 0xFFFF;
}

// The units picked together (the right button, Shift held), put in hunt mode (H) and
// sent at the guard with the left button; the mission's frames until its loop would end.
inline void FightHunt(const char* own, const char* enemy)
{
    const std::vector<int32_t> units = FightUnits(own, true);
    if (!units.empty()) {
        const Object& first = ObjectTable[static_cast<size_t>(units.front())];
        missionplay::ViewTo(first.X >> 16, first.Z >> 16);
    }
    missionplay::Key(kFightKeyShift, true);
    for (const int32_t r : units) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        missionplay::Point(missionplay::ViewX(o.X >> 16), missionplay::ViewY(o.Z >> 16));
        missionplay::RightClick();
    }
    missionplay::Key(kFightKeyShift, false);
    missionplay::Key(kFightKeyH, true);
    missionplay::Frame();
    missionplay::Key(kFightKeyH, false);
    if (const std::vector<int32_t> enemies = FightUnits(enemy, false); !enemies.empty()) {
        fightLog.sent = true;
        const Object& e = ObjectTable[static_cast<size_t>(enemies.front())];
        missionplay::ViewTo(e.X >> 16, e.Z >> 16);
        missionplay::Click(missionplay::ViewX(e.X >> 16), missionplay::ViewY(e.Z >> 16));
    }
    missionplay::Until([] { return Game.MissionResult != 0; }, 6000);
    fightLog.result = Game.MissionResult;
    // The result shown until the mission's loop would end; its line is on the view.
    missionplay::Frames(2);
    fightLog.reason = Mission_ResultReason();
    fightLog.reasonDrawn = FightReasonDrawn();
    missionplay::Frames(400);
    FightEnd();
}

// The alien mission: a generator bought from the alien panel's carousel and placed
// beside the plant, on the side away from the guard, then laser men bred one after
// another by the silicon set aside for the mission, and sent at the guard.
inline void AlienCampaignFight(int32_t level)
{
    FightSetUp(level);
    fightLog.money = Game.Resources[static_cast<size_t>(Game.PlayerNo)];
    const Building* plant = FightBuilding(kAlienPowerPlant);
    if (plant == nullptr) {
        ADD_FAILURE() << "no alien power plant";
        FightEnd();
        return;
    }
    const int32_t x = plant->X + 160, z = plant->Z;
    missionplay::AlienBuy("AGen");
    missionplay::ViewTo(x, z);
    missionplay::Click(missionplay::ViewX(x), missionplay::ViewY(z));
    fightLog.producer = missionplay::Until([] { return FightProducerReady(kAlienGenerator); }, 3000);
    FightTrain("AlienLaserMan", [] { missionplay::AlienBuy("AlienLaserMan"); });
    FightHunt("AlienLaserMan", "HumanTrooper");
}

// The window's picture, as the player sees it.
inline uint16_t WindowPixel(int32_t x, int32_t y)
{
    std::lock_guard lock(WinDisplay.lock);
    // Full screen shows the surface, a window its back buffer; both RGB565 here.
    const bool full = WinDisplay.directDraw && WinDisplay.fullScreen;
    const std::vector<uint8_t>& picture = full ? WinDisplay.surface : WinDisplay.backBuffer;
    const int64_t at = int64_t{y} * (full ? WinDisplay.surfacePitch : WinDisplay.backRowBytes) + int64_t{x} * 2;
    if (x < 0 || y < 0 || at + 1 >= static_cast<int64_t>(picture.size()))
        return 0;
    return static_cast<uint16_t>(picture[static_cast<size_t>(at)] | (picture[static_cast<size_t>(at) + 1] << 8));
}


// The red marker of the attacked area on the window's globe, the middle of its pixels;
// false when the globe shows none.
inline bool FindRedMarker(int32_t& x, int32_t& y)
{
    const uint16_t red = SpriteMiddleColour(SatsArt.red);
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t row = 38; row <= 338; ++row)
        for (int32_t column = 31; column <= 331; ++column)
            if (WindowPixel(column, row) == red) {
                sx += column;
                sy += row;
                ++n;
            }
    if (n == 0)
        return false;
    x = static_cast<int32_t>(sx / n);
    y = static_cast<int32_t>(sy / n);
    return true;
}

// Days pass: the slider at its right end, and the clock's calendar a second on at each
// shown picture (at the slider's end a second is a campaign day). False while the slider is
// still being dragged there.
inline bool LetDaysPass(platform::Clock& clock)
{
    if (TimeSlider < 60) {
        RunHold(112, 445);
        return false;
    }
    InputState.buttons = 0;
    clock.SkipCalendar(1);
    return true;
}

// The end film of the aliens' win (a human campaign lost, an alien one won) with its
// words: a screen of its green ground with the light letters of its caption.
inline bool SeesTheAliensWinFilm()
{
    int32_t grounds = 0, letters = 0;
    for (int32_t y = 0; y < 480; y += 2)
        for (int32_t x = 0; x < 640; x += 2) {
            const uint16_t p = WindowPixel(x, y);
            const int32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            grounds += g >= 20 && r * 4 < g && b * 4 < g ? 1 : 0;
            letters += r >= 26 && g >= 52 && b >= 20 ? 1 : 0;
        }
    return grounds > 40000 && letters > 20;
}

// The program on a fresh copy of the generated set, from its menus, with the shown
// frames watched; a clock of its own (virtual: the same frames and days on every run,
// which every whole-program play needs) or the real one.
template <bool kVirtualClock>
class CampaignProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = &test::GeneratedSet(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { data_ = nullptr; }
    void SetUp() override
    {
        Game_ProvideCalls();
        std::string error;
        ASSERT_TRUE(data_->Write(folder_.Root(), error)) << error;
        Shell_SetGameFolder(folder_.Root().c_str());
        saved_ = GameFlow;
        QuickStart = QuickStartRecord{};
        IntroSkip = 0;
        IntroFlags = 0;
        MenuSide = 99;
        test::ReleaseInput();
        runWatch = RunWatch{};
        runWatch.window = &platform_.Window();
        PortalDisplayHook = RunWatched;
        platform_.Backend().SetPacedIdle(false);
        if constexpr (kVirtualClock)
            platform_.Clock().SetAdvanceOnWait(true);
        SatsFrameMicros = 0;
        // Portals an earlier run left named: the screens are told apart by them.
        SaveSlotScreen = SaveSlotScreenRecord{};
        SatsArt.screen = SatsPanel.screen = AlienDeskArt.desk = -1;
        AlienResearch = AlienResearchRecord{};
        DifficultyPanelTop = 480;
        MenuState.screen = -1;
        // The game's random generator as a program's start finds it: the campaign's
        // attacks come in the same order whichever cases ran before.
        Rand_SetIndex(0, 0);
        // A fresh program's meters: an earlier test's days left the threat meter high.
        CampaignMeter = 0;
        AlienMeter = 0;
        MissionLossCount = 0;
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        runWatch = RunWatch{};
        GameFlow = saved_;
        missionplay::ClearProgramRun();
        SatsFrameMicros = 40000;
    }
    int32_t Run()
    {
        std::string line;
        runWatch.frames = 0;
        runWatch.overBudget = false;
        RunDeadline deadline(platform_.Window());
        const int32_t code = WinMain(nullptr, nullptr, line.data(), 1);
        EXPECT_FALSE(deadline.Stop()) << "the run did not end within its time";
        EXPECT_FALSE(runWatch.overBudget) << "the run did not end within its frames";
        PaletteTable.clear();
        PaletteCount = -1;
        test::ReleaseInput();
        return code;
    }
    static inline const gendata::DataSet* data_ = nullptr;
    test::DataFolder folder_;
    test::HeadlessPlatform platform_{kVirtualClock};
    GameFlowCalls saved_{};
};

}  // namespace campaignplay
