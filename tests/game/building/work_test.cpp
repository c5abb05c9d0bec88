// Buildings at work: production orders and events, the per-tick update, damage and
// repair.

#include "game/building/events.h"

#include <cstring>

#include "game/building/building.h"
#include "game/building/update.h"
#include "game/gamebeg/calls.h"
#include "game/generic/script.h"
#include "game/main/mission.h"
#include "game/misc/fx.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

// These are the values that tests compare with FxEffect::NUMBER, directly or through CountFx. The
// barracks tests use 15 in the same way for the effect that brings a soldier out.
constexpr int32_t kSmoke = 4;
constexpr int32_t kExplosion = 7;
constexpr int32_t kFire = 8;

// Tests here work on global tables and counters (BuildingTable, ObjectTable, FxTable, Game), so
// SetUp has to put each one a test relies on into a known state. A test that loops over cases must
// clear between them whatever the last case left behind.
class Work : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // The map is 60 by 60 open cells of 32 units, so coordinates run from 0 to 1919. Every
        // position used below has to stay inside that range.
        LoadAscii(std::vector<std::string>(60, std::string(60, '.')));
        // Each of these types covers three cells by two. The odd width matters: the middle of the
        // footprint lies 16 units right of the building's X, so one placed at 640 has its centre
        // at 656.
        for (int32_t type : {kBarracks, kAlienGenerator, kAlienPowerPlant, kHelipad, kFactory, kSiliconMine,
                             kSiliconSilo, kPowerExtension})
            DefineType(type, {"###", "###"});
        DefineType(kWall, {"#"});
        // The count is set by hand after the types are defined. Tests that call ResetObjectState
        // set it again, together with the object types.
        BuildingTypeCount = 25;
        for (const char* name : {"HumanTrooper", "HumanGunTower", "AlienLaserMan", "AlienSulphurMan", "T_Object",
                                 "HumanHarrier"})
            AddType(name, 8);
        // The local player is 0 and the computer is 1. Place gives buildings to player 0 unless
        // told otherwise, so a test of the other side has to pass 1.
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        ComputerPlayer = 1;
        PanelEvent = {};
        Panel_InitEventPriorities();
        Put("events.txt", datawriters::EventsText({}));
        // The 200 given for HumanTrooper is the base production time that the order tests expect
        // to find in the timer at full efficiency.
        Put("stats.txt", datawriters::StatsText({{"HumanTrooper", {}, 200, {}}}));
        Panel_LoadStats("stats.txt");
        // -1 is the resting value of the damage guard, and the linked-building test checks that a
        // finished hit leaves it there again.
        DamageGuard = -1;
    }

    // A complete, powered building of the type at (x, z) with a bound key.
    static int32_t Place(int32_t type, int32_t x, int32_t z, int32_t player = 0)
    {
        // The row comes first because the key is made from it. Effects, links and launches refer
        // to a building by this key and not by its row, so a building without one could not be
        // linked through CHILD.
        const int32_t row = AddBuilding(type, x, z);
        Building& b = B(row);
        b.Key = Object_NewKey(row, KEY_BUILDING);
        b.PNO = static_cast<uint8_t>(player);
        b.Health = 100;
        b.Tg = kEventIdle;
        b.EFF = 100;
        b.CHILD = -1;
        return row;
    }
    static Building& B(int32_t row) { return BuildingTable[static_cast<size_t>(row)]; }
    static int32_t Unit(const char* name, int32_t x, int32_t z, int32_t y = 0)
    {
        // The height is passed between x and z here, while Unit takes it last so that ground units
        // can leave it out.
        const int32_t row = Object_Create(name, 0, 0, x, y, z, 0);
        EXPECT_NE(row, -1);
        return row;
    }
    static int32_t CountFx(int32_t number)
    {
        int32_t n = 0;
        // An ended effect can still occupy its row, marked by kFxEnded in X, so counting by NUMBER
        // alone would include it. Effects end through Fx_Update; a test that does not call it can
        // count everything created since FxCount was last 0.
        for (int32_t i = 0; i < FxCount; ++i)
            n += FxTable[static_cast<size_t>(i)].X != kFxEnded && FxTable[static_cast<size_t>(i)].NUMBER == number;
        return n;
    }
};

// One row of the order table: the state of the barracks before the order, and whether the order is
// taken. The table brackets the efficiency limit with 74, refused, and 75, accepted.
struct OrderCase {
    const char* name;
    const char* standing;   // unit on the order point, or null
    int32_t eff;
    int32_t tm;
    uint8_t tg;
    int32_t accepted;
};

class Orders : public Work, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(Orders, AreTakenOnlyByAnIdlePoweredBarracksWithoutADefenceAtItsDoor)
{
    const OrderCase& c = GetParam();
    const int32_t row = Place(kBarracks, 640, 640);
    B(row).EFF = c.eff;
    B(row).Tm = c.tm;
    B(row).Tg = c.tg;
    // The order point is 48 left of and 48 below the building's X and Z, which is (592, 688) here.
    if (c.standing)
        Unit(c.standing, 640 - 48, 640 + 48);
    // An accepted order sets Aux and loads the timer with two extra ticks for each missing percent
    // of efficiency: at 75 that is 200 + 25 * 2 = 250. A refused one must leave the timer alone,
    // so the TimerRunning case still reads 5.
    EXPECT_EQ(StartEvent(row, 3), c.accepted);
    EXPECT_EQ(B(row).Aux, c.accepted);
    EXPECT_EQ(B(row).Tm, c.accepted ? 200 + (100 - c.eff) * 2 : c.tm);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Orders,
    ::testing::Values(OrderCase{"Idle", nullptr, 100, 0, kEventIdle, 1},
                      OrderCase{"TimerRunning", nullptr, 100, 5, kEventIdle, 0},
                      OrderCase{"DoorOpen", nullptr, 100, 0, 0, 0},
                      // The soldier takes another way out (the barracks' ways are tested below).
                      OrderCase{"GunTowerOnTheDiagonalEnd", "HumanGunTower", 100, 0, kEventIdle, 1},
                      OrderCase{"TrooperOnThePoint", "HumanTrooper", 100, 0, kEventIdle, 1},
                      OrderCase{"Efficiency74", nullptr, 74, 0, kEventIdle, 0},
                      OrderCase{"Efficiency75", nullptr, 75, 0, kEventIdle, 1}),
    test::CaseName());

// A barracks at (640, 640), three cells by two, its centre (656, 640): its soldier
// walks out to (608, 688) below its corner, else along -X to (592, 656), else along +Z
// to (640, 688). Water closes cells; a gun tower cannot be moved off a way's end.
TEST_F(Work, ABarracksUsesTheFirstOpenWayOutAndRefusesOrdersOnlyWhenAllAreClosed)
{
    // Cell indexes, not map units. Dividing by 32 puts (592, 656) in cell (18, 20) and (640, 688)
    // in cell (20, 21). The diagonal end at x = 608 lies on the edge between columns 18 and 19,
    // and the water that closes it is in column 18.
    struct Cell {
        int32_t x, z;
    };
    const struct {
        const char* name;
        std::vector<Cell> water;
        int32_t towerX, towerZ;   // 0: no tower
        int32_t madeX, madeZ;     // 0: the order is refused
    } cases[] = {
        {"AllOpen", {}, 0, 0, 608, 688},
        {"DiagonalEndOnWater", {{18, 21}}, 0, 0, 592, 656},
        {"DiagonalEndHeldByAGunTower", {}, 608, 688, 592, 656},
        {"OnlyPlusZOpen", {{18, 21}, {18, 20}}, 0, 0, 640, 688},
        {"AllOnWater", {{18, 21}, {18, 20}, {20, 21}}, 0, 0, 0, 0},
        {"LastWayHeldByAGunTower", {{18, 21}, {18, 20}}, 640, 688, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before the types, the map and the barracks of a case are set up.
        // Otherwise a tower or soldier from the previous case would still stand in one of the ways
        // out.
        ResetObjectState();
        BuildingTypeCount = 25;
        for (const char* name : {"HumanTrooper", "HumanGunTower"})
            AddType(name, 8);
        std::vector<std::string> rows(60, std::string(60, '.'));
        for (const Cell& w : c.water)
            rows[static_cast<size_t>(w.z)][static_cast<size_t>(w.x)] = '~';
        LoadAscii(rows);
        // Emptying both tables removes the previous barracks and its exit effect, so that
        // CountFx(15) below counts this case alone.
        BuildingCount = 0;
        FxCount = 0;
        const int32_t row = Place(kBarracks, 640, 640);
        if (c.towerX != 0)
            Unit("HumanGunTower", c.towerX, c.towerZ);
        // The count before the soldier appears, 1 with a tower and 0 without, is also the row he
        // will get, because a new object is added at the end of the table.
        const int32_t troopers = ObjectCount;
        EXPECT_EQ(StartEvent(row, 3), c.madeX != 0 ? 1 : 0);

        // The order's last ticks, forced also where it was refused: the door opens only
        // onto a way out, and the soldier comes out by it.
        B(row).Tm = 2;
        // With the timer at 2, a single production tick reaches the moment when the door should
        // open. Order and Aux are written directly because StartEvent sets neither up when it
        // refuses.
        B(row).Order = 3;
        B(row).Aux = 1;
        Building_ProductionTick(row);
        if (c.madeX == 0) {
            EXPECT_EQ(B(row).Tg, kEventIdle);
            EXPECT_EQ(CountFx(15), 0);
            EXPECT_EQ(B(row).Tm, 2);   // the order waits
            continue;
        }
        ASSERT_EQ(CountFx(15), 1);
        // Sixteen effect ticks are enough for the exit effect to finish its walk and create the
        // soldier. His position is fixed point with 16 fraction bits, hence the shifts below.
        for (int32_t tick = 0; tick < 16; ++tick)
            Fx_Update(-1);
        ASSERT_EQ(ObjectCount, troopers + 1);
        const Object& made = ObjectTable[static_cast<size_t>(troopers)];
        EXPECT_EQ(made.X >> 16, c.madeX);
        EXPECT_EQ(made.Z >> 16, c.madeZ);
    }
}

TEST_F(Work, TheDoorOpensOneTickBeforeTheTimerRunsOut)
{
    // Starting from 3, the first tick leaves 2 and the door shut, the second leaves 1 and starts
    // event 0 with the soldier's effect, and the third reaches 0 and reports completion. Further
    // ticks keep reporting it without going below 0.
    const int32_t row = Place(kBarracks, 640, 640);
    B(row).Tm = 3;
    B(row).Order = 3;
    B(row).Aux = 1;
    EXPECT_EQ(Building_ProductionTick(row), 0);
    EXPECT_EQ(B(row).Tg, kEventIdle);
    EXPECT_EQ(Building_ProductionTick(row), 0);
    EXPECT_EQ(B(row).Tg, 0);
    EXPECT_EQ(CountFx(15), 1);   // the soldier walks out
    EXPECT_EQ(Building_ProductionTick(row), 1);
    EXPECT_EQ(Building_ProductionTick(row), 1);   // stays at 0
    EXPECT_EQ(B(row).Tm, 0);
}

TEST_F(Work, AGeneratorAbove70UsesAFreeDoorOrTheOther)
{
    const int32_t row = Place(kAlienGenerator, 640, 640);
    // Health 70 is refused with both doors free, so the limit itself is what refuses. One point
    // more is enough.
    B(row).Health = 70;
    EXPECT_EQ(Building_TriggerEvent(row, 0), 0);
    EXPECT_EQ(B(row).Tg, kEventIdle);
    B(row).Health = 71;
    // This trooper blocks the door of event 0, so the request for event 0 is answered with event
    // 1. Tg has to be set back to idle before each new request.
    const int32_t blocker = Unit("HumanTrooper", 640 - 128, 640 + 8);
    EXPECT_EQ(Building_TriggerEvent(row, 0), 1);
    EXPECT_EQ(B(row).Tg, 1);
    B(row).Tg = kEventIdle;
    const int32_t man = Unit("AlienLaserMan", 640 + 68, 640 + 90);   // an alien man does not block
    EXPECT_EQ(Building_TriggerEvent(row, 0), 1);
    EXPECT_EQ(B(row).Tg, 1);
    B(row).Tg = kEventIdle;
    // Changing the type in place keeps the position the same, so the refusal that follows comes
    // from who stands at the second door and not from where he stands. With both doors blocked no
    // event starts.
    ObjectTable[static_cast<size_t>(man)].Type = ObjectTable[static_cast<size_t>(blocker)].Type;
    EXPECT_EQ(Building_TriggerEvent(row, 0), 0);
    EXPECT_EQ(B(row).Tg, kEventIdle);
}

TEST_F(Work, ThePowerPlantTakesInADockedManByHisHealthAndKeepsHisTimer)
{
    const int32_t row = Place(kAlienPowerPlant, 640, 640);
    const int32_t man = Unit("AlienLaserMan", 640 + 16, 640 + 96);
    Object& o = ObjectTable[static_cast<size_t>(man)];
    o.Health = 50;
    // An unusual timer value shows that the plant stores the man's own timer. It has to be copied
    // into HeldTimer because the man himself is marked dead when he is taken in.
    o.Timer = 777;
    EXPECT_EQ(Building_TriggerEvent(row, 0), 0);   // not asking to be regenerated
    o.Docking = 1;
    EXPECT_EQ(Building_TriggerEvent(row, 0), 1);
    EXPECT_EQ(B(row).Tg, 2);
    EXPECT_EQ(B(row).Aux, 0);
    EXPECT_EQ(B(row).HeldTimer, 777);
    EXPECT_EQ(B(row).CHILD, -1);   // CHILD keeps naming keys only
    EXPECT_EQ(o.Status & OBJ_DEAD, OBJ_DEAD);
}

// A plant three cells wide has its centre half a cell right of X. A man docked where the
// men are sent (the update's trigger looks there) is taken in, and comes out again on
// the same spot.
TEST_F(Work, AnOddSizedPlantTakesInAndSendsOutAtTheSpotItsMenAreSentTo)
{
    const int32_t row = Place(kAlienPowerPlant, 640, 640);
    ASSERT_EQ(Building_FootprintOf(kAlienPowerPlant, 640, 640).Width, 3);
    // Three frames for every event keep the intake and the return short enough to fit in the 20
    // ticks allowed below.
    BuildingTypeTable[kAlienPowerPlant].EventCount.fill(3);
    const BuildingSpot intake = Building_PlantIntake(B(row));
    for (const char* name : {"AlienLaserMan", "AlienSulphurMan"}) {
        SCOPED_TRACE(name);
        const int32_t man = Unit(name, intake.x, intake.z);
        ObjectTable[static_cast<size_t>(man)].Docking = 1;
        ObjectTable[static_cast<size_t>(man)].Timer = 777;
        Building_Update(-1);
        EXPECT_EQ(ObjectTable[static_cast<size_t>(man)].Status & OBJ_DEAD, OBJ_DEAD);
        // Compacting removes the dead man's row and brings ObjectCount to 0. The loop below
        // depends on that, since it waits for the count to rise again as the sign that he has come
        // out.
        Object_Compact(-1);
        for (int32_t tick = 0; tick < 20 && ObjectCount == 0; ++tick) {
            Building_Update(-1);
            Fx_Update(-1);
        }
        ASSERT_EQ(ObjectCount, 1);
        const Object& back = ObjectTable[0];
        EXPECT_STREQ(Object_TypeOf(0)->name, name);
        EXPECT_EQ(back.X >> 16, intake.x);
        EXPECT_EQ(back.Z >> 16, intake.z);
        EXPECT_EQ(back.Timer, 777);
        // The returned man, the effects and the running event must all be gone before the next
        // name is tried, because the plant takes in a man only when it is idle and the loop
        // expects an empty object table.
        Object_Kill(0);
        Object_Compact(-1);
        FxCount = 0;
        ASSERT_EQ(B(row).Tg, kEventIdle);
    }
}

// The plant's door takes in a docked man only within reach of its spot, 16 right of and
// 96 below the plant's X and Z: his radius (8) and the door's (12) must overlap there.
TEST_F(Work, ThePowerPlantsDoorReachesExactlyRoundItsSpot)
{
    constexpr int32_t kSpotX = 640 + 16, kSpotZ = 640 + 96;
    struct Case {
        int32_t dx, dz;
        bool taken;
    };
    // The reach is 8 + 12 = 20 and must be undercut, so 19 along an axis is taken and 20 is not.
    // It is measured as a circle: (14, 14) is about 19.8 away and taken, while (15, -14) is about
    // 20.5 away and refused.
    const Case cases[] = {
        {0, 0, true},     {19, 0, true},    {-19, 0, true},   {0, 19, true},    {0, -19, true},
        {20, 0, false},   {-20, 0, false},  {0, 20, false},   {0, -20, false},  {14, 14, true},
        {-14, -14, true}, {15, -14, false}, {-14, 15, false},
    };
    for (const Case& c : cases) {
        ResetObjectState();
        for (const char* name : {"AlienLaserMan", "AlienSulphurMan"})
            AddType(name, 8);
        DefineType(kAlienPowerPlant, {"###", "###"});
        BuildingTypeCount = 25;
        const int32_t row = Place(kAlienPowerPlant, 640, 640);
        const int32_t man = Unit("AlienSulphurMan", kSpotX + c.dx, kSpotZ + c.dz);
        ObjectTable[static_cast<size_t>(man)].Docking = 1;
        EXPECT_EQ(Building_TriggerEvent(row, 0), c.taken ? 1 : 0) << c.dx << ", " << c.dz;
        EXPECT_EQ((ObjectTable[static_cast<size_t>(man)].Status & OBJ_DEAD) != 0, c.taken) << c.dx << ", " << c.dz;
        EXPECT_EQ(B(row).Tg != kEventIdle, c.taken) << c.dx << ", " << c.dz;
    }
}

TEST_F(Work, ASiloLaunchesItsWorthOrCreditsItWhenNoObjectCanBeMade)
{
    const int32_t silo = Place(kSiliconSilo, 640, 640, 1);
    // 255 has eight filled bits, worth 80 by Building_LevelValue, and the launched object carries
    // that worth in RouteDistance.
    B(silo).Sb = 255;
    Building_LaunchTObject(B(silo).Key);
    EXPECT_EQ(B(silo).X, kBuildingRemoved);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectTable[0].RouteDistance, 80);
    EXPECT_EQ(ObjectTable[0].Act, 8);
    EXPECT_EQ(ObjectTable[0].Act2, 7);

    const int32_t full = Place(kSiliconSilo, 960, 960, 1);
    B(full).Sb = 255;
    // One row below the table size already counts as full, so no object can be created. The worth
    // of 80 is then credited to the owner, player 1, as 8 units mined, and the silo is removed
    // just as after a launch.
    ObjectCount = kObjectRows - 1;
    Building_LaunchTObject(B(full).Key);
    EXPECT_EQ(Game.SiliconMined[1], 8);
    EXPECT_EQ(B(full).X, kBuildingRemoved);
}

TEST_F(Work, AFullGaugeLaunchesInTheTickItFills)
{
    const int32_t mine = Place(kSiliconMine, 640, 640);
    const int32_t silo = Place(kSiliconSilo, 640, 640);
    // Nine bits are filled, one short of the full 1023. The single update mines one unit, taking
    // Silicon from 10 to 9, fills the last bit and launches at the full worth of 100 without
    // waiting for another tick.
    B(silo).Sb = 511;
    Game.Silicon = 10;
    Game.FrameCount = 0;
    Building_Update(-1);
    EXPECT_EQ(Game.Silicon, 9);
    EXPECT_EQ(B(silo).X, kBuildingRemoved);
    EXPECT_EQ(ObjectTable[0].RouteDistance, 100);
    (void)mine;
}

TEST_F(Work, TheBarracksDoorWaitsForAClearExitAndStaysOpenWhileTheSoldierComesOut)
{
    const int32_t row = Place(kBarracks, 640, 640);
    BuildingTypeTable[kBarracks].EventCount[0] = 3;
    B(row).Tg = 0;
    // Three cells wide: the exit lies about the footprint's middle, half a cell right of X.
    const BuildingCentre c = Building_Centre(B(row));
    ASSERT_EQ(c.x, 656);
    // He stands in the exit, measured from the centre at 656 and not from X. While he is there the
    // event is held at frame 0.
    const int32_t inTheWay = Unit("HumanTrooper", c.x - 80, c.z + 96);
    Building_EventStep(row);
    EXPECT_EQ(B(row).EventFrame, 0);
    ObjectTable[static_cast<size_t>(inTheWay)].X = 1500 << 16;
    // This stands in for the soldier's walk out and is bound to the barracks by its key. With
    // three frames the event reaches frame 2 and waits there for as long as the effect exists;
    // clearing the effects lets the next step close the door.
    Fx_Create(15, B(row).Key, c.x, 0, c.z - 16, 0, 0, 0, 3);
    Building_EventStep(row);
    Building_EventStep(row);
    EXPECT_EQ(B(row).EventFrame, 2);
    Building_EventStep(row);
    EXPECT_EQ(B(row).Tg, 0);   // the exit effect still runs
    FxCount = 0;
    Building_EventStep(row);
    EXPECT_EQ(B(row).Tg, kEventIdle);
}

TEST_F(Work, TheLauncherSendsItsRocketAtTheEndOfItsEvent)
{
    DefineType(kRocketLauncher, {"#"});
    const int32_t row = Place(kRocketLauncher, 640, 640);
    BuildingTypeTable[kRocketLauncher].EventCount[2] = 3;
    AddType("HumanRocket");
    const int32_t rocket = Unit("HumanRocket", 608, 640);
    // The launcher finds its rocket through the key in CHILD. The launch clears the link, so the
    // launcher has no hold on a rocket that has left.
    B(row).CHILD = ObjectTable[static_cast<size_t>(rocket)].Key;
    B(row).EFF = 74;
    EXPECT_EQ(Building_TriggerEvent(row, 2), 0);   // unpowered: event 0 plays for nothing
    EXPECT_EQ(B(row).Tg, 0);
    B(row).Tg = kEventIdle;
    B(row).EFF = 100;
    EXPECT_EQ(Building_TriggerEvent(row, 2), 1);
    // With three frames, the first step moves on to frame 1 and must not launch yet. The second
    // reaches the last frame, where the rocket is sent and the event ends in the same step.
    Building_EventStep(row);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(rocket)].RouteDistance, 0);
    Building_EventStep(row);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(rocket)].RouteDistance, 1);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(rocket)].Flash, 2);
    EXPECT_EQ(B(row).CHILD, -1);
    EXPECT_EQ(B(row).Tg, kEventIdle);
}

TEST_F(Work, ThePowerPlantServesGlidersOverItAndDockedVehiclesAtItsPoint)
{
    struct Case {
        const char* unit;
        int32_t height;
        uint8_t docking;
        uint8_t carry;
        int32_t gained;   // health, fuel, ammo each gained 1 (bits 1, 2, 4)
        uint8_t carryAfter;
    };
    for (const char* name : {"AlienGlidder", "AlienTank", "AlienMineLayer"})
        AddType(name, 8);
    const int32_t plant = Place(kAlienPowerPlant, 640, 640);
    for (const Case c : {Case{"AlienGlidder", 256, 0, 1, 7, 1}, Case{"AlienGlidder", 256, 0, 0, 0, 0},
                         Case{"AlienTank", 0, 1, 0, 5, 2}, Case{"AlienMineLayer", 0, 1, 0, 7, 2},
                         Case{"AlienTank", 0, 0, 0, 0, 0}}) {
        ObjectCount = 0;
        // Clearing the keys also drops the plant's, so it needs a new one before the update runs.
        Object_ClearKeys();
        B(plant).Key = Object_NewKey(plant, KEY_BUILDING);
        const int32_t row = Unit(c.unit, 640, c.height == 0 ? 640 + 96 : 640, c.height);
        Object& o = ObjectTable[static_cast<size_t>(row)];
        o.Health = o.Fuel = o.Ammo = 50;
        o.Docking = c.docking;
        o.Carry = c.carry;
        Building_Update(-1);
        // Each gain must be 0 or 1 for the bits to stay apart. The tank's 5 therefore means one
        // health and one ammo but no fuel, and 7 means one of each.
        EXPECT_EQ((o.Health - 50) | (o.Fuel - 50) << 1 | (o.Ammo - 50) << 2, c.gained) << c.unit;
        EXPECT_EQ(o.Carry, c.carryAfter) << c.unit;
        EXPECT_EQ(o.Flash, c.gained ? 255 : 0) << c.unit;
    }
}

// The distances to silo and plant are given squared, which is why the table writes 1225 * 1225.
struct PeriodCase {
    const char* name;
    int32_t field;
    int32_t silo2;
    int32_t plant2;
    int32_t period;
};

class MinePeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(MinePeriod, ShortensOnARichFieldNearASiloAndAPlant)
{
    const PeriodCase& c = GetParam();
    EXPECT_EQ(Building_MinePeriod(c.field, c.silo2, c.plant2), c.period);
}

// With both buildings at distance 0, a full field shortens the period from 70 to 51. Distance
// lengthens it to 150 at 1225, and the far larger value of the last case gives the same 150, so
// the period is capped.
INSTANTIATE_TEST_SUITE_P(Table, MinePeriod,
                         ::testing::Values(PeriodCase{"RichAndClose", 255, 0, 0, 51},
                                           PeriodCase{"BareAndFar", 0, 1225 * 1225, 1225 * 1225, 150},
                                           PeriodCase{"BareAndClose", 0, 0, 0, 70},
                                           PeriodCase{"FarthestAway", 0, 1073741823, 1073741823, 150}),
                         test::CaseName());

// Each filled bit counts 10: eight bits give 80 and ten give 100. The value 2 is not an unbroken
// run from the lowest bit and yields the full 100.
TEST(LevelValue, TakesTheFilledBits)
{
    EXPECT_EQ(Building_LevelValue(0), 0);
    EXPECT_EQ(Building_LevelValue(255), 80);
    EXPECT_EQ(Building_LevelValue(1023), 100);
    EXPECT_EQ(Building_LevelValue(2), 100);
}

TEST_F(Work, AHitChangingTheDamageLevelBurstsNextTickAndShowsTenTicksLater)
{
    const int32_t row = Place(kBarracks, 640, 640);
    BuildingTypeTable[kBarracks].HitTable[5] = 30;
    BuildingTypeTable[kBarracks].Destroy = 1;
    // Hit 53 takes its strength from HitTable entry 5, so the 48 in it does not change the damage.
    // Health drops at once from 100 to 70, while the visible level in DM follows later through
    // DamageStep.
    Building_Damage(row, 48 + 5);
    EXPECT_EQ(B(row).Health, 70);
    EXPECT_EQ(B(row).DamageStep, 1);
    EXPECT_EQ(CountFx(kExplosion), 0);
    Building_Update(-1);
    EXPECT_EQ(CountFx(kExplosion), 1);
    // The update above was the first tick. DM must remain 0 through the ninth and change on the
    // tenth, when DamageStep returns to 0.
    for (int32_t tick = 2; tick < 10; ++tick) {
        Building_Update(-1);
        ASSERT_EQ(B(row).DM, 0) << tick;
    }
    Building_Update(-1);
    EXPECT_EQ(B(row).DM, 1);
    EXPECT_EQ(B(row).DamageStep, 0);

    // A building without health stands for five more updates and goes on the sixth. The explosion
    // count reaches 2 because the first burst is still in the table, as no effect update runs
    // here.
    B(row).Health = 0;
    for (int32_t tick = 1; tick < 6; ++tick) {
        Building_Update(-1);
        ASSERT_NE(B(row).X, kBuildingRemoved) << tick;
    }
    EXPECT_EQ(CountFx(kExplosion), 2);
    Building_Update(-1);
    EXPECT_EQ(B(row).X, kBuildingRemoved);
}

TEST_F(Work, LinkedBuildingsAreEachHitOnce)
{
    const int32_t a = Place(kBarracks, 640, 640);
    const int32_t b = Place(kFactory, 960, 960);
    BuildingTypeTable[kBarracks].HitTable[0] = 10;
    BuildingTypeTable[kFactory].HitTable[0] = 10;
    // The two buildings name each other, so following the links without a stop would go round for
    // ever. Each must lose 10 exactly once, whichever of them was hit.
    B(a).CHILD = B(b).Key;
    B(b).CHILD = B(a).Key;
    Building_Damage(a, 0);
    EXPECT_EQ(B(a).Health, 90);
    EXPECT_EQ(B(b).Health, 90);
    EXPECT_EQ(DamageGuard, -1);
    BuildingTypeTable[kBarracks].HitTable[1] = 0;
    Building_Damage(a, 1);   // a hit of nothing changes nothing
    EXPECT_EQ(B(a).Health, 90);
    EXPECT_EQ(B(a).DamageStep, 0);
}

TEST_F(Work, AHitNearTheStartOfConstructionBlowsTheSiteAway)
{
    const int32_t row = Place(kBarracks, 640, 640);
    BuildingTypeTable[kBarracks].CreationTime = 100;
    BuildingTypeTable[kBarracks].Race = 1;
    BuildingTypeTable[kBarracks].HitTable[0] = 10;
    B(row).State = 2;
    // In a building under construction the hit lengthens the remaining time instead of lowering
    // health. A hit of 10 adds 20 ticks: 50 becomes 70, still below the creation time of 100,
    // while 80 would become 100 and the site is destroyed.
    B(row).Tm = 50;
    Building_Damage(row, 0);
    EXPECT_EQ(B(row).Tm, 70);
    EXPECT_NE(B(row).X, kBuildingRemoved);
    B(row).Tm = 80;
    Building_Damage(row, 0);
    EXPECT_EQ(B(row).X, kBuildingRemoved);
    EXPECT_EQ(CountFx(kExplosion), 1);
}

TEST_F(Work, RepairTakesTheLinkedBuildingAlongOnce)
{
    const int32_t a = Place(kBarracks, 640, 640);
    const int32_t b = Place(kFactory, 960, 960);
    B(a).Health = 97;
    B(a).DM = 1;
    B(b).Health = 40;
    B(a).CHILD = B(b).Key;
    B(b).CHILD = B(a).Key;
    // One repair adds 5 health, capped at 100, so 97 becomes 100 and 40 becomes 45. A result of 50
    // for the linked building would mean the ring of links was followed twice. DM is worked out
    // again from the new health in both.
    Building_Repair(B(a).Key);
    EXPECT_EQ(B(a).Health, 100);
    EXPECT_EQ(B(a).DM, 0);
    EXPECT_EQ(B(b).Health, 45);
    EXPECT_EQ(B(b).DM, 2);
    EXPECT_EQ(B(a).RepairShow, 1);
}

TEST_F(Work, AHelipadServesFromItsOwnersMoney)
{
    const int32_t pad = Place(kHelipad, 640, 640);
    const int32_t harrier = Unit("HumanHarrier", 640, 640, 16);
    Object& o = ObjectTable[static_cast<size_t>(harrier)];
    o.Fuel = 10;
    o.Ammo = 10;
    o.Speed = 5;
    // Ammo costs 1 and fuel more than 3, so this sum separates the two services: the pad skips the
    // fuel, still loads one round and leaves 2.
    Game.Resources[0] = 3;
    Building_Update(-1);
    EXPECT_EQ(o.Speed, 0);
    EXPECT_EQ(o.Fuel, 10);   // 3 is not enough for fuel
    EXPECT_EQ(o.Ammo, 11);
    EXPECT_EQ(Game.Resources[0], 2);
    EXPECT_TRUE(B(pad).STATUS & kBuildingPadOccupied);
    // Raising the aircraft to 200 takes it off the pad, and the next update must clear the
    // occupied flag.
    o.Y = 200 << 16;
    Building_Update(-1);
    EXPECT_FALSE(B(pad).STATUS & kBuildingPadOccupied);
}

// A building three cells wide stands, with its picture and door, half a cell right of its
// X: its soldier and its vehicle come out at the door's side of the picture, by the same
// offsets from the footprint's middle as from an even building's.
TEST_F(Work, UnitsLeaveWhereThePictureOfAnOddSizedBuildingStands)
{
    AddType("HumanTank", 10);
    struct Case {
        const char* name;
        int32_t type;
        int32_t kind;
        const char* unit;
        int32_t dx, dz;   // from the footprint's middle
    };
    for (const Case c : {Case{"barracks", kBarracks, 3, "HumanTrooper", -48, 48},
                         Case{"factory", kFactory, 1, "HumanTank", -66, 66}}) {
        SCOPED_TRACE(c.name);
        const int32_t row = Place(c.type, 640, 640);
        const BuildingFootprint f = Building_FootprintOf(c.type, 640, 640);
        ASSERT_EQ(f.Width, 3);
        ASSERT_EQ(Building_TriggerEvent(row, c.kind), 1);
        // The unit is looked up by type name, so the search does not depend on its row. It returns
        // -1 until the exit effect has created it.
        const auto made = [&c] {
            for (int32_t i = 0; i < ObjectCount; ++i)
                if (std::strcmp(Object_TypeOf(i)->name, c.unit) == 0)
                    return i;
            return -1;
        };
        // The loop stops in the tick the unit appears, so its position is checked where it comes
        // out. For the barracks that is 656 - 48 = 608 and 640 + 48 = 688, the end of the diagonal
        // way.
        for (int32_t tick = 0; tick < 60 && made() == -1; ++tick)
            Fx_Update(-1);
        ASSERT_NE(made(), -1);
        const Object& o = ObjectTable[static_cast<size_t>(made())];
        EXPECT_EQ(o.X >> 16, 32 * f.CellX + 16 * f.Width + c.dx);
        EXPECT_EQ(o.Z >> 16, 32 * f.CellZ + 16 * f.Height + c.dz);
        Object_Kill(made());
        Object_Compact(-1);
        // The next building is placed on the same cells, so this one and its effects have to go
        // first.
        Building_Remove(row);
        FxCount = 0;
    }
    // The factory's vehicle waits for a unit standing in its exit there (and half a cell
    // from where the exit would be about X).
    const int32_t row = Place(kFactory, 640, 640);
    const BuildingFootprint f = Building_FootprintOf(kFactory, 640, 640);
    const int32_t inTheWay =
        Unit("HumanTrooper", 32 * f.CellX + 16 * f.Width - 65 + 30, 32 * f.CellZ + 16 * f.Height + 65);
    ObjectTable[static_cast<size_t>(inTheWay)].g = 1;   // on a route of its own
    ASSERT_EQ(Building_TriggerEvent(row, 1), 1);
    // All 60 ticks are run without an early exit, the same time that was enough for a vehicle
    // above, to show that none is created while the trooper is in the way.
    for (int32_t tick = 0; tick < 60; ++tick)
        Fx_Update(-1);
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(inTheWay)].Move, 1);   // asked to move on
}

TEST_F(Work, DamagedBuildingsSmokeWithinTheirFootprintAndCatchFireOnce)
{
    const int32_t row = Place(kBarracks, 640, 640);
    const int32_t ext = Place(kPowerExtension, 1280, 1280);
    const int32_t wall = Place(kWall, 320, 320);
    for (int32_t r : {row, ext, wall})
        B(r).Health = 40;
    // Fx_Update is not called, so every smoke and fire effect stays in the table for the counts
    // below.
    for (int32_t tick = 0; tick < 200; ++tick)
        Building_Update(-1);
    EXPECT_EQ(CountFx(kFire), 1);   // once, never for an extension or a wall
    EXPECT_EQ(B(row).FireStarted, 1);
    EXPECT_EQ(B(ext).FireStarted, 0);
    // Both are three cells wide, so their cells (and pictures) stand half a cell right of
    // X: the fire burns about that middle, under the picture's centre.
    int32_t smokes = 0;
    for (int32_t i = 0; i < FxCount; ++i) {
        const FxEffect& e = FxTable[static_cast<size_t>(i)];
        const int32_t x = e.X >> 16;
        const int32_t z = e.Z >> 16;
        if (e.NUMBER == kFire) {
            EXPECT_TRUE(x >= 646 && x < 666 && z >= 640 && z < 680) << x << "," << z;
        } else if (e.NUMBER == kSmoke) {
            ++smokes;
            // Barracks and extension are far apart, so x = 1000 separates them. The comparison
            // ties the key of each smoke to the building it rises from, and a key of neither, such
            // as the wall's, gives 0 and fails.
            EXPECT_EQ(e.KEY == B(row).Key ? 1 : e.KEY == B(ext).Key ? 2 : 0, x < 1000 ? 1 : 2);
            const Building& b = B(x < 1000 ? row : ext);
            const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
            EXPECT_TRUE(x >= 32 * f.CellX && x < 32 * (f.CellX + f.Width) && z >= 32 * f.CellZ &&
                        z < 32 * (f.CellZ + f.Height))
                << x << "," << z;
        }
    }
    // About one tick in seven for each of the two that smoke.
    EXPECT_GT(smokes, 20);
    EXPECT_LT(smokes, 100);
}

TEST_F(Work, ATypeWithoutASizeSmokesAtItsCentre)
{
    // Without a size there is no half-cell shift, so the smoke has to rise at X itself, 640, and
    // not at 656 as for a type three cells wide.
    BuildingTypeTable[kFactory].Width = 0;
    BuildingTypeTable[kFactory].Height = 0;
    const int32_t row = Place(kFactory, 640, 640);
    B(row).Health = 40;
    for (int32_t tick = 0; tick < 100; ++tick)
        Building_Update(-1);
    int32_t smokes = 0;
    for (int32_t i = 0; i < FxCount; ++i)
        if (FxTable[static_cast<size_t>(i)].NUMBER == kSmoke) {
            ++smokes;
            EXPECT_EQ(FxTable[static_cast<size_t>(i)].X >> 16, 640);
            EXPECT_EQ(FxTable[static_cast<size_t>(i)].Z >> 16, 640);
        }
    EXPECT_GT(smokes, 0);
}

TEST_F(Work, ConstructionCompletesWhenItsTimeRunsOut)
{
    const int32_t row = Place(kBarracks, 640, 640);
    B(row).State = 2;
    // Two ticks remain: the first update must leave the building in state 2, and the second
    // completes it and raises the panel event that SetUp had cleared.
    B(row).Tm = 2;
    Building_Update(-1);
    EXPECT_EQ(B(row).State, 2);
    Building_Update(-1);
    EXPECT_EQ(B(row).State, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_BUILT);
}

TEST_F(Work, TheLastZoomBuildingCountsOnlyOtherWorkingOnesOfItsSide)
{
    DefineType(kZoomOnLoss, {"#"});
    BuildingTypeTable[kZoomOnLoss].Destroy = 1;
    const int32_t a = Place(kZoomOnLoss, 640, 640);
    const int32_t b = Place(kZoomOnLoss, 960, 960);
    // The building asked about is left out of the count, so the healthy second one is what makes
    // the answer 0. At health 75 that one no longer counts as working. Player 1 owns none at all,
    // which also gives 1.
    EXPECT_EQ(Building_IsLastType9(a, 0), 0);
    B(b).Health = 75;
    EXPECT_EQ(Building_IsLastType9(a, 0), 1);
    EXPECT_EQ(Building_IsLastType9(a, 1), 1);
}

}  // namespace
