#pragma once
// The human side's way to win a generated mission, played through the input a window
// feeds, as a newcomer plays it after reading the briefing: a barracks, a factory and
// gun towers bought and placed, troopers and tanks bought, the computer's attack held,
// then every unit sent on the attack. Shared by the plays of the first mission and of
// the whole series.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "game/building/building.h"
#include "game/building/events.h"
#include "game/main/humanpanel.h"
#include "game/main/missionrun.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/desktopstate.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "tests/game/shell/missionplay.h"

namespace baseplay {

using namespace missionplay;

inline constexpr uint8_t kKeySpace = 57, kKeyEnter = 28, kKeyG = 34, kKeyR = 19;
inline constexpr int32_t kDefenceMenu = 346, kUnitMenu = 380, kBuildMenu = 412;

inline int32_t Money() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

// Live units of a player, of a type or (nullptr) of any type.
inline int32_t Units(int32_t player, const char* type = nullptr)
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        n += o.Health > 0 && o.PlayerNo == player && t && (type == nullptr || std::strcmp(t->name, type) == 0);
    }
    return n;
}

// A build menu's button held, the pointer moved onto a tile and let go there.
inline void FromMenu(int32_t button, int32_t tile)
{
    Point(button, 437);
    Left(true);
    Point(HumanPanel_TilePosition(tile).x - 14, HumanPanel_TilePosition(tile).y - 14);
    Left(false);
}

// A building bought from the building menu's tile and placed at the map point.
inline void PlaceBuilding(int32_t tile, int32_t type, int32_t x, int32_t z)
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
inline void PlaceTower(int32_t x, int32_t z)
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
inline bool BuyUnit(int32_t tile)
{
    const int32_t money = Money();
    FromMenu(kUnitMenu, tile);
    Point(224, 200);
    Frames(2);
    return Money() < money;
}

// A producer free for the next order.
inline bool Free(const Building* b) { return Working(b) && b->Tm == 0 && b->Tg == kEventIdle; }

// A band box dragged with the right button over most of the view, then a mode key (0 none).
inline void SelectInViewAndPress(uint8_t key)
{
    Point(70, 20);
    Win_RightDown(0);
    Frame();
    Point(380, 300);
    Point(440, 380);
    Win_RightUp();
    Frame();
    if (key != 0)
        Tap(key);
}

// The barracks' door waits while a soldier stands where the next one steps out; the
// one there is asked aside, but in a crowd it may not get away. A player who sees no
// trooper come out boxes the crowd before the door and sends it off.
inline void ClearTheDoor(const Building* barracks)
{
    const int32_t x = barracks->X - 48, z = barracks->Z + 48;   // where a soldier steps out
    Key(kKeySpace, false);
    Frames(20);
    ViewTo(x, z);
    Point(ViewX(x - 72), ViewY(z - 40));
    Win_RightDown(0);
    Frame();
    Point(ViewX(x + 40), ViewY(z + 72));
    Win_RightUp();
    Frame();
    // Off to the open ground between the gun towers.
    Point(ViewX(448), ViewY(640));
    RightClick();
    Frames(100);
    Key(kKeySpace, true);
    Frames(20);
}

// A barracks whose door has waited for its soldier's way out for a while.
inline bool DoorWaits(const Building* barracks, int32_t& waited)
{
    waited = barracks && barracks->Tm == 0 && barracks->Tg != kEventIdle ? waited + 1 : 0;
    return waited >= 300;
}

// What a played mission came to.
struct Outcome {
    int32_t result = 0;
    int32_t playerUnitsBuilt = 0, playerUnitsAfterAttack = 0, playerUnitsAtEnd = 0;
    int32_t enemyUnitsAtEnd = 0;
    int32_t attackFrame = -1;   // the computer's first kill
    int32_t endFrame = 0;
};
inline Outcome outcome;

inline int32_t Enemy() { return Game.PlayerNo == 1 ? 0 : 1; }

// An enemy unit within reach of the player's base (its first power plant).
inline bool EnemyAtTheBase()
{
    const Building* plant = OwnBuilding(DesktopSide == 2 ? kAlienPowerPlant : kHumanPowerPlant);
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
inline void Attack()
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

inline void End()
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

// The mission started on the human side: the base built, the army bought, the attack
// held, then the army on rampage.
inline void BuildBaseHoldAndRampage()
{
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
    int32_t troopers = 0, tanks = 0, doorWaited = 0;
    for (int32_t i = 0; i < 12000 && (troopers < 16 || tanks < 4); ++i) {
        if (troopers < 16 && Free(OwnBuilding(kBarracks)))
            troopers += BuyUnit(0);
        if (DoorWaits(OwnBuilding(kBarracks), doorWaited)) {
            ClearTheDoor(OwnBuilding(kBarracks));
            doorWaited = 0;
        }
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
}

// The same, played until the mission ends.
inline void BuildBaseHoldAndAttack()
{
    BuildBaseHoldAndRampage();
    End();
}

}  // namespace baseplay
