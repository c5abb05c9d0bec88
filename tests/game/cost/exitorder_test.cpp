// Orders bought at the pointer from a barracks or a factory while something keeps the
// unit from coming out: every order that is paid brings its unit, later if need be, and
// an order the producer cannot serve is refused in words before any money goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mouse/mouse.h"
#include "game/building/events.h"
#include "game/building/update.h"
#include "game/cost/buy.h"
#include "game/cost/costorder.h"
#include "game/gamebeg/calls.h"
#include "game/shared/computerplayer.h"
#include "game/main/mission.h"
#include "game/misc/fx.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"
#include "game/shared/buildingrun.h"
#include "game/shared/desktopstate.h"
#include "game/shared/fxrun.h"
#include "game/shared/game.h"
#include "game/shared/viewstate.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/tablerows.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

constexpr int32_t kX = 960, kZ = 960;
constexpr int32_t kTrooperPrice = 100, kTankPrice = 500;

struct Producer {
    const char* name;
    int32_t type;
    const char* unit;
    int32_t price;
    int32_t exitDx, exitDz;   // where the unit comes out, from the building's X, Z
};
constexpr Producer kBarracksMaking{"Barracks", kBarracks, "HumanTrooper", kTrooperPrice, -48, 48};
constexpr Producer kFactoryMaking{"Factory", kFactory, "HumanTank", kTankPrice, -65, 65};

// The unit a case puts on the exit, -1 none.
int32_t blocker = -1;

class ExitOrders : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(60, std::string(60, '.')));
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        Game.NetworkOn = 0;
        Game.EditMode = 0;
        Game.Resources[0] = 5000;
        Mission_ResetState();
        PanelEvent = {};
        Panel_InitEventPriorities();
        CurrentPurchase = -1;
        BuildingTypeCount = kPowerExtension + 1;
        for (int32_t type : {kBarracks, kFactory}) {
            DefineType(type, {"###", "###"});
            BuildingTypeTable[static_cast<size_t>(type)].EventCount[0] = 3;
        }
        AddType("HumanTrooper", 8);
        AddType("HumanTank", 12);
        AddType("HumanGunTower", 8, SURFACE_STATIC);
        test::AddCostRow("HumanTrooper", "MUNIT").Price = kTrooperPrice;
        test::AddCostRow("HumanTank", "MUNIT").Price = kTankPrice;
        Put("events.txt", datawriters::EventsText({}));
        Put("stats.txt", datawriters::StatsText({{"HumanTrooper", {}, 20, {}}, {"HumanTank", {}, 30, {}}}));
        Panel_LoadStats("stats.txt");
        DamageGuard = -1;
        blocker = -1;
    }
    void TearDown() override
    {
        MouseButtons = 0;
        Mission_ResetState();
        CurrentPurchase = -1;
        ObjectFixture::TearDown();
    }

    // A finished, powered producer of the player's.
    static Building& Place(int32_t type)
    {
        const int32_t row = AddBuilding(type, kX, kZ);
        Building& b = BuildingTable[static_cast<size_t>(row)];
        b.Key = Object_NewKey(row, KEY_BUILDING);
        b.Health = 100;
        b.Tg = kEventIdle;
        b.EFF = 100;
        b.CHILD = -1;
        return b;
    }

    // The unit chosen in the menu: the producer takes the order at once, as the game
    // frame's purchase step does. True when the order was taken.
    static bool Buy(const char* unit)
    {
        MissionModes.UnitPlacementMode = 1;
        Cost_SelectItem(Cost_FindEntry(unit));
        const int32_t money = Game.Resources[0];
        Cost_BuyAtCursor(0);
        return Game.Resources[0] != money;
    }

    // Nothing walks here: a unit once made is taken off the exit as if it had walked on,
    // while the blocker a case puts there stays until the case lets it go.
    static void Tick()
    {
        Fx_Update(-1);
        Building_Update(-1);
        Fx_Compact(-1);
        for (int32_t r = 0; r < ObjectCount; ++r)
            if (r != blocker && Object_TypeOf(r)->SURFACE != SURFACE_STATIC)
                ObjectTable[static_cast<size_t>(r)].Z = (200 + 16 * r) << 16;
    }
    static void Ticks(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Tick();
    }
    static bool TicksUntil(const std::function<bool()>& done, int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }

    static int32_t Made(const char* unit)
    {
        int32_t n = 0;
        for (int32_t r = 0; r < ObjectCount; ++r)
            n += std::string_view(Object_TypeOf(r)->name) == unit && (ObjectTable[static_cast<size_t>(r)].Status & OBJ_DEAD) == 0;
        return n;
    }
    static int32_t Spent() { return 5000 - Game.Resources[0]; }
    static int32_t ShownRefusal() { return PanelEvent.kind == PANEL_EVENT_REFUSED ? PanelEvent.argument : -1; }
};

// What keeps the first unit from coming out, set while it is on order (or once it is on
// its way out), and what lets it out again.
struct HoldCase {
    const char* name;
    bool onTheWayOut;
    std::function<void(Building&, const Producer&)> hold;
    std::function<void(Building&)> release;
};

struct ExitCase {
    Producer producer;
    HoldCase hold;
};

std::string ExitCaseName(const ::testing::TestParamInfo<ExitCase>& info)
{
    return std::string(info.param.producer.name) + info.param.hold.name;
}

void Block(Building& b, const Producer& p, const char* type)
{
    blocker = Object_Create(type, 0, 0, b.X + p.exitDx, 0, b.Z + p.exitDz, 0);
    ASSERT_GE(blocker, 0);
}

void Unblock(Building&)
{
    ObjectTable[static_cast<size_t>(blocker)].X = 100 << 16;
    ObjectTable[static_cast<size_t>(blocker)].Z = 100 << 16;
}

// The object table filled to where no unit can be made, and emptied again.
int32_t objectsBefore = 0;
void FillObjects(Building&, const Producer&)
{
    objectsBefore = ObjectCount;
    while (Object_Create("HumanGunTower", 1, 0, 1500, 0, 1500, 0) >= 0) {
    }
}
// Every row in use, as a world message may bring the table: not even the exit effect's
// test for one more object is reached.
void FillEveryRow(Building& b, const Producer& p)
{
    FillObjects(b, p);
    const int32_t row = ObjectCount++;
    ObjectTable[static_cast<size_t>(row)] = ObjectTable[static_cast<size_t>(row - 1)];
    ObjectTable[static_cast<size_t>(row)].Key = Object_NewKey(row, KEY_OBJECT);
    ASSERT_EQ(ObjectCount, kObjectRows);
}
void EmptyObjects(Building&)
{
    for (int32_t r = objectsBefore; r < ObjectCount; ++r)
        ObjectTable[static_cast<size_t>(r)].Status |= OBJ_DEAD;
    Object_Compact(-1);
}

const HoldCase kHolds[] = {
    // A unit walks onto the exit and later moves off by itself.
    {"ExitHeldByAUnitThatThenMoves", false, [](Building& b, const Producer& p) { Block(b, p, "HumanTrooper"); },
     Unblock},
    // A gun tower stands on the exit: it never moves, and the unit waits until it is gone.
    {"ExitHeldByATowerThatStays", false, [](Building& b, const Producer& p) { Block(b, p, "HumanGunTower"); },
     Unblock},
    // The building burns: its fire is no unit coming out.
    {"ABurningProducer", false,
     [](Building& b, const Producer&) {
         b.Health = 40;
         Fx_Create(8, b.Key, b.X, 32, b.Z, 0, 0, 0, 0);
     },
     [](Building&) {}},
    // The power fails before the door opens and comes back.
    {"PowerLostAndBack", false, [](Building& b, const Producer&) { b.EFF = 50; }, [](Building& b) { b.EFF = 100; }},
    // No room for one more object, before the door opens or while the unit comes out.
    {"ObjectTableFull", false, FillObjects, EmptyObjects},
    {"ObjectTableFullOnTheWayOut", true, FillObjects, EmptyObjects},
    {"EveryObjectRowInUse", false, FillEveryRow, EmptyObjects},
    // No room for the exit effect: fires that burn until they are put out.
    {"EffectTableFull", false,
     [](Building&, const Producer&) {
         while (Fx_Create(8, -1, 1500, 32, 1500, 0, 0, 0, 0) == kFxCreated) {
         }
     },
     [](Building&) { Fx_KillByOwnerSparingExits(-1); }},
};

class PaidOrder : public ExitOrders, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(PaidOrder, BringsItsUnitAndOrdersMeanwhileAreRefusedBeforePaying)
{
    const Producer& p = GetParam().producer;
    const HoldCase& h = GetParam().hold;
    Building& b = Place(p.type);
    ASSERT_TRUE(Buy(p.unit));
    EXPECT_EQ(Spent(), p.price);
    if (h.onTheWayOut) {
        ASSERT_TRUE(TicksUntil([&] { return Fx_ExitUnderWay(b.Key) != 0; }, 100));
    }
    h.hold(b, p);

    // The order's time runs out; whatever holds the unit, more orders are either taken
    // and paid or refused in words with the money left alone.
    int32_t paid = 1;
    for (int32_t i = 0; i < 200; ++i) {
        Tick();
        if (i % 20 == 19) {
            PanelEvent = {};
            if (Buy(p.unit)) {
                ++paid;
            } else {
                EXPECT_EQ(ShownRefusal(), REFUSED_PRODUCER);
            }
        }
    }
    EXPECT_EQ(Spent(), paid * p.price);

    // Let the unit out: every order paid brings its unit.
    h.release(b);
    EXPECT_TRUE(TicksUntil([&] { return Made(p.unit) == paid; }, 400 * paid));
    EXPECT_EQ(Spent(), Made(p.unit) * p.price);

    // And the producer takes the next order once its door has shut.
    EXPECT_TRUE(TicksUntil([&] { return b.Tg == kEventIdle; }, 100));
    EXPECT_TRUE(Buy(p.unit));
    EXPECT_TRUE(TicksUntil([&] { return Made(p.unit) == paid + 1; }, 400));
}

std::vector<ExitCase> ExitCases()
{
    std::vector<ExitCase> cases;
    for (const Producer& p : {kBarracksMaking, kFactoryMaking})
        for (const HoldCase& h : kHolds)
            cases.push_back({p, h});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, PaidOrder, ::testing::ValuesIn(ExitCases()), ExitCaseName);

// The factory takes an order only where its vehicle can come out: a gun tower on the
// edge of the exit's reach, on the factory's side, refuses it before any money goes, as
// one in the middle does.
TEST_F(ExitOrders, AFactoryRefusesOrdersWhileATowerReachesItsExit)
{
    Building& b = Place(kFactory);
    const BuildingCentre centre = Building_Centre(b);
    const FxPoint exit = Fx_VehicleExitPoint(centre.x, centre.z);
    const int32_t tower = Object_Create("HumanGunTower", 1, 0, exit.x, 0, exit.z + 200, 0);
    ASSERT_GE(tower, 0);
    // The farthest it stands above the exit and still holds it.
    int32_t reach = 0;
    for (int32_t d = 0; d < 100; ++d) {
        ObjectTable[static_cast<size_t>(tower)].Z = (exit.z - d) << 16;
        if (Object_CheckMove(-kFxVehicleExitRadius, exit.x, 0, exit.z, 0) == tower)
            reach = d;
    }
    ASSERT_GT(reach, 0);
    ObjectTable[static_cast<size_t>(tower)].Z = (exit.z - reach) << 16;
    EXPECT_FALSE(Buy("HumanTank"));
    EXPECT_EQ(Spent(), 0);
    EXPECT_EQ(ShownRefusal(), REFUSED_PRODUCER);
    ObjectTable[static_cast<size_t>(tower)].Z = (exit.z - reach - 1) << 16;
    EXPECT_TRUE(Buy("HumanTank"));
    EXPECT_TRUE(TicksUntil([] { return Made("HumanTank") == 1; }, 400));
}

// An order lasts its unit's stats time, however short, and a unit without a row in the
// stats is ordered all the same: each brings its unit, and the next order is taken.
TEST_F(ExitOrders, AnOrderOfAnyLengthBringsItsUnit)
{
    for (const Producer& p : {kBarracksMaking, kFactoryMaking}) {
        for (const int32_t time : {-1, 0, 1, 2}) {
            SCOPED_TRACE(std::string(p.name) + " time " + std::to_string(time));
            std::vector<datawriters::StatsLine> lines;
            if (time >= 0)
                lines.push_back({p.unit, {}, time, {}});
            Put("stats.txt", datawriters::StatsText(lines));
            Panel_LoadStats("stats.txt");
            Building& b = Place(p.type);
            ASSERT_TRUE(Buy(p.unit));
            EXPECT_TRUE(TicksUntil([&] { return Made(p.unit) == 1; }, 100));
            EXPECT_TRUE(TicksUntil([&] { return b.Tg == kEventIdle && Fx_ExitUnderWay(b.Key) == 0; }, 100));
            EXPECT_TRUE(Buy(p.unit));
            EXPECT_TRUE(TicksUntil([&] { return Made(p.unit) == 2; }, 100));
            EXPECT_EQ(Spent(), 2 * p.price);
            BuildingCount = 0;
            ObjectCount = 0;
            FxCount = 0;
            Game.Resources[0] = 5000;
        }
    }
}

// A repair puts out the fire and smoke; the unit walking out is no damage effect.
TEST_F(ExitOrders, ARepairLeavesTheUnitOnItsWayOut)
{
    for (const Producer& p : {kBarracksMaking, kFactoryMaking}) {
        Building& b = Place(p.type);
        ASSERT_TRUE(Buy(p.unit));
        ASSERT_TRUE(TicksUntil([&] { return Fx_ExitUnderWay(b.Key) != 0; }, 100));
        Fx_Create(8, b.Key, b.X, 32, b.Z, 0, 0, 0, 0);
        b.Health = 90;
        Building_Repair(b.Key);
        EXPECT_TRUE(TicksUntil([&] { return Made(p.unit) == 1; }, 200)) << p.name;
        EXPECT_EQ(Fx_Exists(b.Key), 0) << "the fire is out";
        BuildingCount = 0;
        ObjectCount = 0;
        Game.Resources[0] = 5000;
    }
}

}  // namespace
