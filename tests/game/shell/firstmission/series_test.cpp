// The generated series played through the whole program from the menus, on either side:
// NEW MISSION, the side, EASY, the briefing, every mission won by pointer and keys, the
// debriefing continued each time with the score carried on, and after the last mission
// the series' end and the menu again, from which the program is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/select/briefing.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/select/side.h"
#include "game/sgselect/slots.h"
#include "game/shared/frontstate.h"
#include "game/shared/switches.h"
#include "game/shell/shell.h"
#include "platform/stop.h"
#include "tests/game/shell/firstmission/baseplay.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tools/gendata/dataset.h"

namespace {

using namespace missionplay;
using namespace baseplay;

enum class Seen { Menu, SideChoice, Difficulty, Debriefing, Other };

// What the series came to, mission by mission.
struct SeriesLog {
    bool human = true;
    std::vector<int32_t> missions, levels;   // SeriesLevel and the level as each mission began
    std::vector<std::string> briefed;        // the briefing's first line
    std::vector<int32_t> results;            // each mission's, as its frames left it
    std::vector<int32_t> verdicts;           // the debriefing's
    std::vector<int32_t> scores;             // MissionScore after each debriefing
    std::vector<int32_t> nextLevels;         // SeriesLevel after each debriefing
    std::vector<bool> saveLit;               // each debriefing's save button, lit under the pointer
    bool slotScreen = false;                 // a slot screen came up
    int16_t lastEndState = 0;
    int32_t menuVisits = 0;
    bool debriefing = false;
    Seen last = Seen::Other;
    int32_t frames = 0;
    int32_t passes = 0;                      // of the debriefing's screen, after its opening
    // A run lost on the screens is ended as a window close would, far beyond what the
    // screens between three missions take.
    platform::HeadlessWindow* window = nullptr;
    platform::VirtualClock* clock = nullptr;
    int32_t screenFrames = 0;
    bool overBudget = false;
};
SeriesLog* series = nullptr;

Seen SeenOf(int32_t portal)
{
    if (series->debriefing)
        return Seen::Debriefing;
    switch (FrontScreenOf(portal)) {
    case FrontScreen::Menu: return Seen::Menu;
    case FrontScreen::SideChoice: return Seen::SideChoice;
    case FrontScreen::Difficulty: return Seen::Difficulty;
    case FrontScreen::Other: break;
    }
    return Seen::Other;
}

// Where the pointer rests on the debriefing's save button, and a patch of the button it
// leaves free (x, y, width, height), on the human and on the alien screen.
constexpr int32_t kSaveSpot[2][6] = {{85, 234, 47, 221, 30, 26}, {60, 200, 4, 178, 34, 44}};
// The save button's patch as the frames of the debriefing showed it with the pointer on
// the button, and once it had left.
std::vector<std::vector<uint16_t>> saveHovered;
std::vector<uint16_t> saveIdle;

std::vector<uint16_t> SavePatch(bool human)
{
    const int32_t* r = kSaveSpot[human ? 0 : 1];
    std::vector<uint16_t> out;
    for (int32_t y = r[3]; y < r[3] + r[5]; ++y)
        for (int32_t x = r[2]; x < r[2] + r[4]; ++x)
            out.push_back(test::PortalPixel(DebriefPortal, x, y));
    return out;
}

// The player at the screens between the missions, a presented frame at a time.
void OnPresent(int32_t portal)
{
    SeriesLog& s = *series;
    // The screens keep time (the animations, the logo, the count): a shown frame takes
    // a 70 Hz display's time, whatever the machine's load, so every run draws the same
    // frames, and the same random numbers before each mission.
    s.clock->Advance(1000000 / 70);
    if (++s.screenFrames == 1000000) {
        s.overBudget = true;
        s.window->PostQuit();
    }
    const Seen seen = SeenOf(portal);
    if (seen != s.last) {
        s.frames = 0;
        s.menuVisits += seen == Seen::Menu;
        test::ReleaseInput();
    }
    s.last = seen;
    s.slotScreen = s.slotScreen || SaveSlotScreen.screen >= 0;
    const int32_t f = ++s.frames;
    switch (seen) {
    case Seen::Menu: PlayFrontScreen(FrontScreen::Menu, f, s.menuVisits, s.human); break;
    case Seen::SideChoice: PlayFrontScreen(FrontScreen::SideChoice, f, s.menuVisits, s.human); break;
    case Seen::Difficulty: PlayFrontScreen(FrontScreen::Difficulty, f, s.menuVisits, s.human); break;
    case Seen::Debriefing: {
        // Once the opening animation is over, the pointer rests on the save button a
        // while, then leaves it: it lights where it saves. After the series' last
        // mission, where there is nothing to save, it is clicked too. The count read for
        // a while, then Enter continues.
        s.passes = DebriefPortal < 0 ? 0 : s.passes + 1;
        if (s.passes == 0)
            break;
        const int32_t pass = s.passes;
        const int32_t* spot = kSaveSpot[s.human ? 0 : 1];
        const bool onSave = pass >= 20 && pass < 40;
        Mouse_StoreMove(onSave ? spot[0] : 320, onSave ? spot[1] : 240);
        InputState.buttons = onSave && s.missions.size() == 3 && pass >= 30 && pass < 34 ? pass % 2 : 0;
        if (pass == 1)
            saveHovered.clear();
        if (pass >= 32 && pass < 40)
            saveHovered.push_back(SavePatch(s.human));
        if (pass == 59) {
            saveIdle = SavePatch(s.human);
            s.saveLit.push_back(std::any_of(saveHovered.begin(), saveHovered.end(),
                                            [](const std::vector<uint16_t>& p) { return p != saveIdle; }));
        }
        test::HoldKey(KEY_RETURN, pass > 60 && pass % 10 < 5);
        break;
    }
    case Seen::Other:
        // A key cuts the logo and the briefing's animation short.
        test::TapKey(KEY_SPACE);
        break;
    }
}

// ---- hunting the enemy down, and the alien side's way to win

inline constexpr int32_t kAlienArmy = 20;
inline constexpr uint8_t kKeyH = 35;

// A unit that fights: not a pack, a twitch or scenery.
bool Fighting(const Object& o, int32_t player)
{
    const ObjectType* t = Object_TypeAt(o.Type);
    if (o.Health <= 0 || o.PlayerNo != player || t == nullptr)
        return false;
    for (const char* name : {"HumanMedicalPak", "HumanFuelPak", "HumanAmmoPak", "HumanTwitch", "RockObject", "TreeObject"})
        if (std::strcmp(t->name, name) == 0)
            return false;
    return true;
}

// The view never shows the map's border, one block wide: a unit there cannot be
// picked with the pointer.
bool Shown(int32_t coordinate) { return coordinate >= 80 && coordinate < 2048 - 80; }

// Where the player's base stood at the start (its power plant may fall), where the
// army's front stood at the last order, and where it last stood stuck.
struct Place {
    int32_t x = -1000, z = -1000;
};
Place home, lastFront, avoid;
// The key of the unit the last orders went at, and how many orders in a row did.
int32_t lastTarget = -1, ordersAtIt = 0;

// The enemy's building nearest to the point, or null.
const Building* EnemyBuildingNear(int32_t x, int32_t z)
{
    const Building* best = nullptr;
    int64_t bestDistance = INT64_MAX;
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        const int64_t dx = b.X - x, dz = b.Z - z;
        if (b.X != kBuildingRemoved && b.PNO == Enemy() && dx * dx + dz * dz < bestDistance) {
            bestDistance = dx * dx + dz * dz;
            best = &b;
        }
    }
    return best;
}

// The enemy's fighting unit nearest to the player's base, and the player's fighting unit
// nearest to that one (the army's front); false when either side has none.
bool FrontAndTarget(int32_t& x, int32_t& z, const Object*& target)
{
    const auto nearest = [](int32_t player, int32_t fromX, int32_t fromZ) {
        const Object* best = nullptr;
        int64_t bestDistance = INT64_MAX;
        for (int32_t r = 0; r < ObjectCount; ++r) {
            const Object& o = ObjectTable[static_cast<size_t>(r)];
            const int64_t dx = (o.X >> 16) - fromX, dz = (o.Z >> 16) - fromZ;
            // The player's own are picked where the view shows them, away from a place
            // where they stood stuck.
            const bool shown = player != Game.PlayerNo ||
                               (Shown(o.X >> 16) && Shown(o.Z >> 16) &&
                                (std::abs((o.X >> 16) - avoid.x) > 96 || std::abs((o.Z >> 16) - avoid.z) > 96));
            if (Fighting(o, player) && shown && dx * dx + dz * dz < bestDistance) {
                bestDistance = dx * dx + dz * dz;
                best = &o;
            }
        }
        return best;
    };
    target = nearest(Enemy(), home.x, home.z);
    const Object* front = target ? nearest(Game.PlayerNo, target->X >> 16, target->Z >> 16) : nullptr;
    if (front == nullptr)
        return false;
    x = front->X >> 16;
    z = front->Z >> 16;
    return true;
}

// What a player does who looks for the enemy: the army's front selected where it stands
// (a box over the view) and sent at the enemy's unit nearest to the base. From afar a
// right click on the ground a step toward it; once near, hunt mode (H) and a click on
// the unit. Rampage (R) instead when the unit stands in the map's border, or when the
// front has not moved since the last order (its way there is blocked); a building of
// the enemy's when the unit outlasts many orders. The pointer
// rests in the middle of the view while the keys scroll it.
void HuntTheNearest()
{
    int32_t x = 0, z = 0;
    const Object* target = nullptr;
    if (!FrontAndTarget(x, z, target))
        return;
    const bool stuck = std::abs(x - lastFront.x) < 8 && std::abs(z - lastFront.z) < 8;
    // A front stuck once rampages; stuck again, the next front is picked elsewhere.
    if (stuck && avoid.x == -1000)
        avoid = {x, z};
    else if (!stuck)
        avoid = {};
    lastFront = {x, z};
    ordersAtIt = target->Key == lastTarget ? ordersAtIt + 1 : 0;
    lastTarget = target->Key;
    int32_t tx = target->X >> 16, tz = target->Z >> 16;
    // A unit that outlasts many orders is walled in by its side's buildings: the nearest
    // of them is attacked instead.
    if (ordersAtIt >= 8 && ordersAtIt % 2 == 0) {
        if (const Building* b = EnemyBuildingNear(tx, tz)) {
            tx = b->X;
            tz = b->Z;
        }
    }
    const int32_t dx = tx - x, dz = tz - z, d = std::max(std::abs(dx), std::abs(dz));
    Point(224, 224);
    ViewTo(x, z);
    if (stuck || !Shown(tx) || !Shown(tz)) {
        SelectInViewAndPress(kKeyR);
    } else if (d >= 320) {
        SelectInViewAndPress(0);
        Point(std::clamp(ViewX(x + dx * 192 / d), 2, 439), std::clamp(ViewY(z + dz * 192 / d), 16, 419));
        RightClick();
    } else {
        SelectInViewAndPress(kKeyH);
        Point(224, 224);
        ViewTo(tx, tz);
        Click(ViewX(tx), ViewY(tz));
    }
    Point(224, 224);
}

// The enemy hunted down, nearest first, until the mission ends.
void HuntUntilTheEnd()
{
    for (int32_t i = 0; i < 40000 && Game.MissionResult == 0; ++i) {
        if (i % 300 == 0)
            HuntTheNearest();
        Frame();
    }
    End();
}

// A generator beside the plant and laser men bred one after another; once the army
// stands it is sent to hunt down the enemy, nearest first, and fresh laser men keep it
// at strength.
void BreedAndHunt()
{
    ASSERT_EQ(DesktopSide, 2);
    const Building* plant = OwnBuilding(kAlienPowerPlant);
    ASSERT_NE(plant, nullptr);
    const int32_t x = plant->X + 160, z = plant->Z + 64;
    AlienBuy("AGen");
    ViewTo(x, z);
    const int32_t money = Money();
    Click(ViewX(x), ViewY(z));
    ASSERT_LT(Money(), money);
    ASSERT_TRUE(Until([] { return Working(OwnBuilding(kAlienGenerator)); }, 4000));
    int32_t bred = 0;
    for (int32_t i = 0; i < 20000 && Game.MissionResult == 0; ++i) {
        if (Free(OwnBuilding(kAlienGenerator)) && Money() >= 150 && Units(Game.PlayerNo, "AlienLaserMan") < kAlienArmy * 2) {
            const int32_t before = Money();
            AlienBuy("AlienLaserMan");
            bred += Money() < before;
        }
        if (bred >= kAlienArmy && i % 300 == 0) {
            if (outcome.playerUnitsBuilt == 0)
                outcome.playerUnitsBuilt = Units(Game.PlayerNo);
            HuntTheNearest();
        }
        Frame();
    }
    End();
}

// The mission as the flow runs it, but for the launch screen and the start animation.
void PlaySeriesMission(int32_t level)
{
    SeriesLog& s = *series;
    s.missions.push_back(SeriesLevel);
    s.levels.push_back(level);
    s.briefed.emplace_back(MissionText.count ? MissionText.lines[0].data() : "");
    // The mission's frames are its own: the screens' player waits.
    void (*hook)(int32_t) = PortalDisplayHook;
    PortalDisplayHook = nullptr;
    test::ReleaseInput();
    outcome = {};
    {
        const CleanUpAtEnd cleanUp;
        SetUp(level);
        const Building* plant = OwnBuilding(s.human ? kHumanPowerPlant : kAlienPowerPlant);
        EXPECT_NE(plant, nullptr);
        home = plant ? Place{plant->X, plant->Z} : Place{};
        lastFront = avoid = {};
        lastTarget = -1;
        if (s.human) {
            // As the briefing says; what the rampage leaves is hunted down.
            BuildBaseHoldAndRampage();
            HuntUntilTheEnd();
        } else {
            BreedAndHunt();
        }
    }
    std::printf("[ mission  ] %d (level %d): result %d at frame %d; player %d units built, %d at the end; "
                "computer %d at the end\n",
                SeriesLevel, level, outcome.result, outcome.endFrame, outcome.playerUnitsBuilt, outcome.playerUnitsAtEnd,
                outcome.enemyUnitsAtEnd);
    s.results.push_back(outcome.result);
    test::ReleaseInput();
    PortalDisplayHook = hook;
}

void RunDebriefing(int32_t level)
{
    SeriesLog& s = *series;
    s.debriefing = true;
    Front_Debrief(level);
    s.debriefing = false;
    s.verdicts.push_back(DebriefScreen.entryResult);
    s.scores.push_back(BattleSummary.missionScore);
    s.nextLevels.push_back(SeriesLevel);
    s.lastEndState = EndState;
}

struct SideCase {
    const char* name;
    bool human;
    std::vector<int32_t> levels;   // of missions 1, 2 and 3
};

// The program's stage for a series, set up and put back: the generated set, a headless
// platform whose clock only the screens' frames move, and the player's hooks.
struct SeriesRun {
    SeriesRun()
    {
        Game_ProvideCalls();
        written = test::GeneratedSet(gendata::StartAt::FrontEnd).Write(folder.Root(), error);
        Shell_SetGameFolder(folder.Root().c_str());
        saved = GameFlow;
        GameFlow.missionRun = PlaySeriesMission;
        GameFlow.frontDebrief = RunDebriefing;
        QuickStart = QuickStartRecord{};
        FreshFrontEnd();
        test::ReleaseInput();
        Unit_BindTypeProcs();
        PortalDisplayHook = OnPresent;
        platform.Backend().SetPacedIdle(false);
        platform.Clock().SetAdvanceOnWait(true);
    }
    ~SeriesRun()
    {
        PortalDisplayHook = nullptr;
        series = nullptr;
        GameFlow = saved;
        missionplay::ClearProgramRun();
    }
    SeriesRun(const SeriesRun&) = delete;
    SeriesRun& operator=(const SeriesRun&) = delete;

    test::DataFolder folder;
    test::HeadlessPlatform platform;
    GameFlowCalls saved{};
    bool written = false;
    std::string error;
};

void PlaySeries(const SideCase& c)
{
    SeriesRun run;
    ASSERT_TRUE(run.written) << run.error;
    SeriesLog log;
    log.human = c.human;
    log.window = &run.platform.Window();
    log.clock = &run.platform.Clock();
    series = &log;
    std::string line;
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 0);
    EXPECT_FALSE(log.overBudget) << "the run did not end within its frames";
    EXPECT_EQ(log.missions, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(log.levels, c.levels);
    const std::string word = c.human ? "MISSION " : "CONQUEST ";
    EXPECT_EQ(log.briefed, (std::vector<std::string>{word + "1\n", word + "2\n", word + "3\n"}));
    EXPECT_EQ(log.results, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(log.verdicts, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(log.nextLevels, (std::vector<int32_t>{2, 3, 4}));
    // The score grows over the series: each debriefing adds to what the last one left.
    ASSERT_EQ(log.scores.size(), 3u);
    EXPECT_GT(log.scores[0], 0);
    EXPECT_GT(log.scores[1], log.scores[0]);
    EXPECT_GT(log.scores[2], log.scores[1]);
    EXPECT_EQ(log.lastEndState, 2) << "the series complete";
    // The save button lights where it saves, and after the last mission, where there is
    // nothing to save, it neither lights nor opens a slot screen when clicked.
    EXPECT_EQ(log.saveLit, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(log.slotScreen);
    for (int32_t slot = 1; slot <= 6; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "workarea/%cgame%02d.gme", c.human ? 'h' : 'a', slot);
        EXPECT_FALSE(std::filesystem::exists(run.folder.Root() / name)) << name;
    }
    EXPECT_EQ(log.menuVisits, 2) << "the menu again after the series";
}

class SeriesWon : public ::testing::TestWithParam<SideCase> {};

// Each side's series runs in a process of its own, as the program does: nothing the
// other side's series (or any case before) left in memory changes its course.
TEST_P(SeriesWon, EveryMissionWonFromNewMissionToTheSeriesEndAndTheMenu)
{
    const SideCase c = GetParam();
    missionplay::RunPlayInOwnProcess([&c] { PlaySeries(c); });
}

INSTANTIATE_TEST_SUITE_P(Table, SeriesWon,
                         ::testing::Values(SideCase{"Human", true, {17, 22, 29}}, SideCase{"Alien", false, {17, 18, 2}}),
                         test::CaseName{});

}  // namespace
