// The generated first mission on the easy difficulty, played through the program's own
// start-up, game flow, mission frames and debriefing with the input a window feeds, as a
// newcomer plays it after reading the briefing: a barracks, a factory and gun towers
// bought and placed, troopers and tanks bought, the computer's attack held, then every
// unit sent on the attack; and the same mission left alone, which the computer wins.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/cost/cost.h"
#include "game/gamebeg/flow.h"
#include "game/gamework/campaign.h"
#include "game/main/humanpanel.h"
#include "game/main/missionrun.h"
#include "game/main/view.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/qjnet/framesync.h"
#include "game/select/debrief.h"
#include "game/shared/desktopstate.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "platform/platform.h"
#include "tests/game/shell/missionplay.h"
#include "tests/support/playerinput.h"
#include "tools/gendata/dataset.h"

namespace {

using namespace missionplay;

constexpr uint8_t kKeySpace = 57, kKeyEnter = 28, kKeyG = 34, kKeyR = 19;
constexpr int32_t kDefenceMenu = 346, kUnitMenu = 380, kBuildMenu = 412;

int32_t Money() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

// Live units of a player, of a type or (nullptr) of any type.
int32_t Units(int32_t player, const char* type = nullptr)
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        n += o.Health > 0 && o.PlayerNo == player && t && (type == nullptr || std::strcmp(t->name, type) == 0);
    }
    return n;
}

// The verdict the debriefing shows, once it has run.
int32_t debriefVerdict = -1;

// The debriefing as the program runs it, its passes driven here: the count runs a
// while, then Enter continues. Its animations play by the clock, which nothing else
// moves here: a thread moves it on until the screen is done.
void Debrief(int32_t)
{
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::Get().GetClock());
    ASSERT_NE(clock, nullptr);
    std::atomic<bool> done{false};
    std::thread pump([&] {
        while (!done.load()) {
            clock->AdvanceMillis(2);
            std::this_thread::yield();
        }
    });
    Debrief_Setup();
    debriefVerdict = DebriefScreen.entryResult;
    bool ended = false;
    for (int32_t i = 0; i < 400 && !ended; ++i) {
        test::ReleaseKeys();
        if (i >= 20)
            KeyState[kKeyEnter] = 255;
        ended = Debrief_Pass();
    }
    EXPECT_TRUE(ended);
    test::ReleaseKeys();
    Debrief_Finish();
    done = true;
    pump.join();
}

// The quick start plays the middle difficulty; the menus' easy one is chosen here, and
// the level's options read again for it, as the front end does before a mission.
void ChooseEasy(int32_t level)
{
    Game.Difficulty = 1;
    Level_ReadLocal("local.txt", level);
}

// A build menu's button held, the pointer moved onto a tile and let go there.
void FromMenu(int32_t button, int32_t tile)
{
    Point(button, 437);
    Left(true);
    Point(HumanPanel_TilePosition(tile).x - 14, HumanPanel_TilePosition(tile).y - 14);
    Left(false);
}

// A building bought from the building menu's tile and placed at the map point.
void PlaceBuilding(int32_t tile, int32_t type, int32_t x, int32_t z)
{
    ViewTo(x, z);
    FromMenu(kBuildMenu, tile);
    ASSERT_EQ(MissionModes.PlaceBuildingType, type);
    const int32_t money = Money();
    Point(ViewX(x), ViewY(z));
    Left(true);
    Left(false);
    ASSERT_LT(Money(), money);
}

// A gun tower from the defence menu, placed at the map point.
void PlaceTower(int32_t x, int32_t z)
{
    ViewTo(x, z);
    FromMenu(kDefenceMenu, 0);
    ASSERT_EQ(MissionModes.UnitPlacementMode, 1);
    const int32_t towers = Units(Game.PlayerNo, "HumanGunTower");
    Point(ViewX(x), ViewY(z));
    Left(true);
    Left(false);
    ASSERT_EQ(Units(Game.PlayerNo, "HumanGunTower"), towers + 1);
}

// A unit bought from the unit menu's tile: its producer takes the order at once.
bool BuyUnit(int32_t tile)
{
    const int32_t money = Money();
    FromMenu(kUnitMenu, tile);
    Point(224, 200);
    Frames(2);
    return Money() < money;
}

// A producer free for the next order.
bool Free(const Building* b) { return Working(b) && b->Tm == 0 && b->Tg == kEventIdle; }

// A band box dragged with the right button over most of the view, then a mode key.
void SelectInViewAndPress(uint8_t key)
{
    Point(70, 20);
    Win_RightDown(0);
    Frame();
    Point(380, 300);
    Point(440, 380);
    Win_RightUp();
    Frame();
    Tap(key);
}

// What a played mission came to.
struct Outcome {
    int32_t result = 0;
    int32_t playerUnitsBuilt = 0, playerUnitsAfterAttack = 0, playerUnitsAtEnd = 0;
    int32_t enemyUnitsAtEnd = 0;
    int32_t attackFrame = -1;   // the computer's first kill
    int32_t endFrame = 0;
};
Outcome outcome;

int32_t Enemy() { return Game.PlayerNo == 1 ? 0 : 1; }

// An enemy unit within reach of the player's base (its first power plant).
bool EnemyAtTheBase()
{
    const Building* plant = OwnBuilding(kHumanPowerPlant);
    for (int32_t r = 0; r < ObjectCount && plant; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.Health > 0 && o.PlayerNo == Enemy() && std::abs((o.X >> 16) - plant->X) < 480 &&
            std::abs((o.Z >> 16) - plant->Z) < 480)
            return true;
    }
    return false;
}

// The computer's attack: its hunt starts after four minutes; it has come when its first
// unit reaches the base, and it is over once the computer is down to a few units.
void Attack()
{
    const bool over = Until(
        [&] {
            if (outcome.attackFrame < 0 && EnemyAtTheBase())
                outcome.attackFrame = Game.FrameCount;
            return outcome.attackFrame >= 0 && Units(Enemy()) <= 3;
        },
        30000);
    outcome.playerUnitsAfterAttack = Units(Game.PlayerNo);
    EXPECT_TRUE(over);
}

void End()
{
    Until([] { return Game.MissionResult != 0; }, 30000);
    outcome.result = Game.MissionResult;
    outcome.playerUnitsAtEnd = Units(Game.PlayerNo);
    outcome.enemyUnitsAtEnd = Units(Enemy());
    outcome.endFrame = Game.FrameCount;
    // The result shows, then the mission leaves by itself.
    EXPECT_TRUE(Until([] { return MissionEnd != 0; }, 400));
}

// The mission's clean-up on every way out of a mission function, a failed assertion's
// too: the program then goes on to its end.
struct CleanUpAtEnd {
    CleanUpAtEnd() = default;
    CleanUpAtEnd(const CleanUpAtEnd&) = delete;
    CleanUpAtEnd& operator=(const CleanUpAtEnd&) = delete;
    ~CleanUpAtEnd() { Mission_CleanUp(); }
};

void PlayToWin(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    ChooseEasy(level);
    SetUp(level);
    ASSERT_EQ(DesktopSide, 1);
    Point(224, 240);
    Key(kKeySpace, true);
    ASSERT_TRUE(Until([] { return MissionModes.StripY == 482; }, 10));

    // The base beside the power plant: barracks, factory and two gun towers toward the
    // ford the aliens come over.
    PlaceBuilding(1, kBarracks, 352, 672);
    PlaceBuilding(2, kFactory, 320, 800);
    for (const auto& [x, z] : {std::pair{448, 576}, std::pair{448, 704}})
        PlaceTower(x, z);
    ASSERT_TRUE(Until([] { return Working(OwnBuilding(kBarracks)) && Working(OwnBuilding(kFactory)); }, 4000));

    // Troopers one after another as the barracks takes them, and tanks from the factory
    // meanwhile.
    int32_t troopers = 0, tanks = 0;
    for (int32_t i = 0; i < 12000 && (troopers < 16 || tanks < 4); ++i) {
        if (troopers < 16 && Free(OwnBuilding(kBarracks)))
            troopers += BuyUnit(0);
        if (tanks < 4 && Free(OwnBuilding(kFactory)))
            tanks += BuyUnit(3);
        Frame();
    }
    EXPECT_EQ(troopers, 16);
    EXPECT_EQ(tanks, 4);
    Key(kKeySpace, false);
    ASSERT_TRUE(Until([] { return Units(Game.PlayerNo, "HumanTank") == 5; }, 2000));

    // As the briefing says: the army selected and put on guard.
    ViewTo(384, 640);
    SelectInViewAndPress(kKeyG);
    outcome.playerUnitsBuilt = Units(Game.PlayerNo);
    Attack();

    // Then every unit in sight on rampage: they seek out what is left of the aliens.
    ViewTo(384, 640);
    SelectInViewAndPress(kKeyR);
    End();
}

void StayIdle(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    ChooseEasy(level);
    SetUp(level);
    outcome.playerUnitsBuilt = Units(Game.PlayerNo);
    End();
}

// The computer keeps the money the level gives it.
void LevelMoney(const test::DataFolder& folder, bool humanSide)
{
    folder.Put("workarea/local.txt", gendata::StagedWorkFiles(humanSide).at("local.txt"));
}

void PlayAndDebrief(void (*play)(int32_t))
{
    outcome = {};
    debriefVerdict = -1;
    const GameFlowCalls saved = GameFlow;
    GameFlow.frontDebrief = Debrief;
    missionplay::Run(play, gendata::StartAt::Mission, [](const test::DataFolder& f) { LevelMoney(f, true); });
    GameFlow = saved;
    std::printf("[ outcome  ] result %d at frame %d (the attack came at %d): player %d units, %d after the "
                "attack, %d at the end; computer %d at the end\n",
                outcome.result, outcome.endFrame, outcome.attackFrame, outcome.playerUnitsBuilt,
                outcome.playerUnitsAfterAttack, outcome.playerUnitsAtEnd, outcome.enemyUnitsAtEnd);
}

TEST(FirstMissionWon, ByANewcomerWhoBuildsABaseHoldsTheAttackAndAttacks)
{
    PlayAndDebrief(PlayToWin);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(debriefVerdict, 1);
    // The attack held: most of the army still stands.
    EXPECT_GE(outcome.playerUnitsAfterAttack * 4, outcome.playerUnitsBuilt * 3);
}

TEST(FirstMissionWon, NotByAPlayerWhoDoesNothing)
{
    PlayAndDebrief(StayIdle);
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(debriefVerdict, 2);
}

// A factory placed by the player: a tank bought, then a second at once; the first
// drives off the exit and leaves the way free for the second.
void TwoTanks(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    SetUp(level);
    Point(224, 240);
    Key(kKeySpace, true);
    ASSERT_TRUE(Until([] { return MissionModes.StripY == 482; }, 10));
    PlaceBuilding(2, kFactory, 320, 800);
    ASSERT_TRUE(Until([] { return Free(OwnBuilding(kFactory)); }, 4000));
    const int32_t tanks = Units(Game.PlayerNo, "HumanTank");
    EXPECT_TRUE(BuyUnit(3));
    ASSERT_TRUE(Until([&] { return Units(Game.PlayerNo, "HumanTank") == tanks + 1; }, 3000));
    const Building* factory = OwnBuilding(kFactory);
    const int32_t exitX = factory->X - 65, exitZ = factory->Z + 65;
    EXPECT_TRUE(Until([&] { return Object_CheckMove(-29, exitX, 0, exitZ, 0) == -1; }, 300));
    ASSERT_TRUE(Until([] { return Free(OwnBuilding(kFactory)); }, 300));
    EXPECT_TRUE(BuyUnit(3));
    EXPECT_TRUE(Until([&] { return Units(Game.PlayerNo, "HumanTank") == tanks + 2; }, 3000));
    Key(kKeySpace, false);
}

TEST(FactoryPlay, ATankIsBoughtTwiceInARowFromAPlacedFactory)
{
    missionplay::Run(TwoTanks);
}

// On the alien side the computer is human: its script builds a factory and buys tanks.
void ComputerTanks(int32_t level)
{
    const CleanUpAtEnd cleanUp;
    SetUp(level);
    ASSERT_EQ(DesktopSide, 2);
    EXPECT_TRUE(Until([] { return Units(Enemy(), "HumanTank") >= 2; }, 12000));
}

TEST(FactoryPlay, TheComputersFactoryMakesTanks)
{
    missionplay::Run(ComputerTanks, gendata::StartAt::AlienMission,
                     [](const test::DataFolder& f) { LevelMoney(f, false); });
}

}  // namespace
