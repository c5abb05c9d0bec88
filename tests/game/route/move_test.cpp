// The per-tick step of ground units: the search budget, the octant heading, and what
// a blocked unit does.

#include "engine/maths/maths.h"
#include "tests/game/route/routetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace routetest;

class Move : public RouteFixture {
protected:
    // A one-point job toward (x, z) held by the unit, as a finished search leaves it.
    static int32_t GiveJob(int32_t row, int32_t x, int32_t z)
    {
        RouteJob& j = RouteJobs[0];
        j.X[0] = x;
        j.Z[0] = z;
        j.Length = 1;
        j.InUse = 1;
        j.Owner = Row(row).Key;
        Object& o = Row(row);
        o.g = 1;
        o.Route = 0;
        o.RoutePoint = 0;
        o.EndX = static_cast<int16_t>(x >> 5);
        o.EndZ = static_cast<int16_t>(z >> 5);
        return 0;
    }
    static void Face(int32_t row, int32_t heading) { Row(row).Angle = heading << 16; }
    // Makes the next draw of the shared generator pass the one-in-eight test.
    static void SeedScoredSideStep()
    {
        for (int32_t seed = 1;; ++seed) {
            Rand_SetIndex(seed, 0);
            if ((Maths_Random() & 7) != 0) {
                Rand_SetIndex(seed, 0);
                return;
            }
        }
    }
};

TEST_F(Move, ElevenSearchesATickAndTheTwelfthUnitWaits)
{
    LoadField(40, 20);
    std::vector<int32_t> units;
    for (int32_t i = 0; i < 12; ++i) {
        units.push_back(UnitAt("HumanTrooper", 2 + 3 * i, 2));
        SetLeg(units.back(), 2 + 3 * i, 2, 2 + 3 * i, 15);
    }
    for (const int32_t u : units) {
        int32_t turn = 5, thrust = 5;
        Route_MoveUnit(u, &turn, &thrust, 0);
        EXPECT_EQ(turn, 0);
        EXPECT_EQ(thrust, 0);   // no moving in the tick of the search
    }
    for (size_t i = 0; i < 11; ++i)
        EXPECT_GE(Row(units[i]).Route, 0) << i;
    EXPECT_EQ(Row(units[11]).Route, -1);
    EXPECT_EQ(Row(units[11]).g, 1);

    RouteSearchCount = 0;   // the next tick
    EXPECT_EQ(Route_MoveUnit(units[11], nullptr, nullptr, 0), 1);
    ASSERT_GE(Row(units[11]).Route, 0);
    const RouteJob& job = RouteJobs[static_cast<size_t>(Row(units[11]).Route)];
    EXPECT_EQ(Row(units[11]).RoutePoint, job.Length - 1);
    EXPECT_EQ(OccupancyThreshold, 0);
}

TEST_F(Move, ALegThatCannotBeSearchedEndsTheRoute)
{
    LoadAscii({"..~..", "..~..", "..~.."});
    const int32_t unit = UnitAt("HumanTrooper", 0, 1);
    SetLeg(unit, 0, 1, 0, 1);   // already in its end cell
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ(Row(unit).g, 0);
    EXPECT_EQ(RouteSearchCount, 1);

    SetLeg(unit, 0, 1, 4, 1);   // across the river: no search is spent
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ(Row(unit).g, 0);
    EXPECT_EQ(RouteSearchCount, 1);
}

TEST_F(Move, TheWantedHeadingIsTruncatedToItsOctant)
{
    LoadField(20, 20);
    const int32_t unit = UnitAt("HumanTrooper", 5, 10);
    const int32_t ux = 5 * 32 + 16, uz = 10 * 32 + 16;
    const int32_t heading = Route_Heading(200, -7);
    ASSERT_GT(heading, 768);   // nearer to 1024 than to 512
    ASSERT_LT(heading, 1024);
    GiveJob(unit, ux + 200, uz - 7);

    Face(unit, 1024);
    int32_t turn = 0, thrust = 0;
    EXPECT_EQ(Route_MoveUnit(unit, &turn, &thrust, 0), 1);
    EXPECT_EQ(turn, -1);      // turning on the spot toward 512
    EXPECT_EQ(thrust, 0);
    EXPECT_EQ(Row(unit).Move, 1);

    Face(unit, 512);
    Route_MoveUnit(unit, &turn, &thrust, 0);
    EXPECT_EQ(turn, 0);
    EXPECT_EQ(thrust, 1);
    EXPECT_EQ(Row(unit).Speed, Object_TypeOf(unit)->MAX_SPEED);
    EXPECT_EQ(RouteDebugCells, (std::array<int32_t, 6>{5, 10, (ux + 200) >> 5, (uz - 7) >> 5, 5, 10}));
}

TEST_F(Move, InertiaGathersSpeedAndTheLastPointEndsTheLeg)
{
    LoadField(20, 20);
    TypeTable[static_cast<size_t>(small_)].INERTIA = 1;
    const int32_t unit = UnitAt("HumanTrooper", 5, 10);
    GiveJob(unit, 5 * 32 + 16 + 100, 10 * 32 + 16);
    Face(unit, 1024);
    for (int32_t expected = 1; expected <= 3; ++expected) {
        Route_MoveUnit(unit, nullptr, nullptr, 0);
        EXPECT_EQ(Row(unit).Speed, expected);
    }
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ(Row(unit).Speed, 3);

    // Within MAX_SPEED of the point on both axes: passed, and with it the leg.
    Row(unit).X += (100 - 2) << 16;
    EXPECT_EQ(Route_MoveUnit(unit, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Row(unit).g, 0);
    EXPECT_EQ(Row(unit).Route, -1);
    EXPECT_EQ(RouteJobs[0].InUse, 0);
}

TEST_F(Move, AnEnemyWallAheadBecomesTheAttackPoint)
{
    LoadField(20, 20);
    DefineType(kWall, {"#"});
    const int32_t wall = AddBuilding(kWall, 11 * 32, 10 * 32);
    BuildingTable[static_cast<size_t>(wall)].PNO = 1;
    Terrain_MarkBuilding(kWall, 11, 10, 1, 1);
    const int32_t unit = UnitAt("HumanTrooper", 10, 10);
    GiveJob(unit, 18 * 32, 10 * 32 + 16);
    Face(unit, 1024);
    int32_t thrust = 0;
    EXPECT_EQ(Route_MoveUnit(unit, nullptr, &thrust, 0), 1);
    EXPECT_EQ(thrust, 0);
    EXPECT_EQ(Row(unit).AttackOn, 1);
    EXPECT_EQ(Row(unit).Speed, 0);
    EXPECT_EQ(Row(unit).AttackX, 12 * 32);   // just beyond the wall
    EXPECT_EQ(Row(unit).AttackZ, 10 * 32);

    // Walls of the unit's own player, and types that ignore them, go on.
    for (const bool own : {true, false}) {
        BuildingTable[static_cast<size_t>(wall)].PNO = own ? 0 : 1;
        TypeTable[static_cast<size_t>(small_)].IGNORE_SANDBAGS = own ? 0 : 1;
        int32_t x = 10 * 32 + 32, z = 10 * 32 + 16;
        EXPECT_EQ(Route_BarrierAhead(unit, &x, &z, 1024), 0);
    }
}

TEST_F(Move, AnIdleFriendInTheWayIsSentOnAndAStrangerIsNot)
{
    LoadField(20, 20);
    const int32_t unit = UnitAt("HumanTrooper", 10, 10);
    const int32_t other = Object_Create("HumanTrooper", 0, 0, 10 * 32 + 16 + 12, 0, 10 * 32 + 20, 0);
    GiveJob(unit, 18 * 32, 10 * 32 + 16);
    Face(unit, 1024);
    Row(unit).Speed = 3;
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ(Row(unit).Speed, 0);
    EXPECT_EQ(Row(other).g, 1);
    EXPECT_EQ(Row(other).EndX, (10 * 32 + 16 + 12 + 32) >> 5);
    EXPECT_EQ(Row(other).EndZ, (10 * 32 + 20 + 32) >> 5);
    EXPECT_EQ(Row(unit).Route, 0);   // the mover keeps its path and waits

    Route_Clear(other);
    Row(other).PlayerNo = 1;
    GiveJob(unit, 18 * 32, 10 * 32 + 16);
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ(Row(other).g, 0);
}

struct PackCase {
    const char* name;
    const char* pack;
    int32_t packPlayer;
    bool collects;
    bool taken;
};

class Packs : public Move, public ::testing::WithParamInterface<PackCase> {};

TEST_P(Packs, OnlyOwnPacksOfACollectedKindArePickedUp)
{
    const PackCase& c = GetParam();
    LoadField(20, 20);
    AddType(c.pack, 6);
    ObjectType& t = TypeTable[static_cast<size_t>(small_)];
    t.COLLECT_FUEL = t.COLLECT_AMMO = c.collects;
    const int32_t unit = UnitAt("HumanTrooper", 10, 10);
    Row(unit).Fuel = 10;
    Row(unit).Ammo = 10;
    const int32_t pack = Object_Create(c.pack, c.packPlayer, 0, 10 * 32 + 16 + 14, 0, 10 * 32 + 16, 0);
    GiveJob(unit, 18 * 32, 10 * 32 + 16);
    Face(unit, 1024);
    Route_MoveUnit(unit, nullptr, nullptr, 0);
    EXPECT_EQ((Row(pack).Status & OBJ_DEAD) != 0, c.taken);
    EXPECT_EQ(Row(unit).Fuel + Row(unit).Ammo, c.taken ? 110 : 20);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, Packs,
    ::testing::Values(PackCase{"OwnFuel", "HumanFuelPak", 0, true, true},
                      PackCase{"OwnAmmo", "HumanAmmoPak", 0, true, true},
                      PackCase{"EnemyFuel", "HumanFuelPak", 1, true, false},
                      PackCase{"NotCollected", "HumanFuelPak", 0, false, false},
                      PackCase{"NotAPack", "HumanBarrel", 0, true, false}),
    test::CaseName());

TEST_F(Move, TheSideStepTriesTheBestScoresFirstInIndexOrder)
{
    LoadField(20, 20);
    const int32_t unit = UnitAt("HumanTrooper", 10, 10);
    SetLeg(unit, 10, 10, 15, 10);
    Row(unit).Blocked = 2;   // one cell out
    // A body on the straight way to the best candidate (11, 10).
    Object_Create("HumanTrooper", 1, 0, 11 * 32 + 16, 0, 10 * 32 + 16, 0);
    SeedScoredSideStep();
    EXPECT_EQ(Route_SideStep(unit, 15, 10, 10, 10), 1);
    std::array<int32_t, 8> scores{};
    for (size_t i = 0; i < scores.size(); ++i)
        scores[i] = SideStepCandidates[i].Score;
    EXPECT_EQ(scores, (std::array<int32_t, 8>{0, 1, 2, 1, 3, 0, 1, 2}));
    // Score 3 is blocked; of the two scoring 2 the first in index order wins.
    EXPECT_EQ(Row(unit).EndX, 11);
    EXPECT_EQ(Row(unit).EndZ, 9);
    EXPECT_EQ(RouteSlot[static_cast<size_t>(Row(unit).Key)].X, 15);   // the leg it interrupted
    EXPECT_EQ(SideStepCandidates[7].Tried, 0);
}

TEST_F(Move, TheBlockCountCyclesTheSideStepDistance)
{
    LoadAscii([] {
        std::vector<std::string> rows(20, std::string(20, '.'));
        rows[10][11] = '#';
        return rows;
    }());
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 10 * 32 + 30, 0, 10 * 32 + 16, 0);
    std::vector<int32_t> distances;
    for (int32_t tick = 0; tick < 8; ++tick) {
        GiveJob(unit, 18 * 32, 10 * 32 + 16);
        Face(unit, 1024);
        Route_MoveUnit(unit, nullptr, nullptr, 0);   // the rock cell is 3 units ahead
        distances.push_back(10 - SideStepCandidates[1].CellZ);
    }
    EXPECT_EQ(distances, (std::vector<int32_t>{-1, 0, 1, 2, 3, 1, 2, 3}));

    // Shut in: no candidate passes, the unit stops and counts from 1 again.
    LoadAscii({"#####", "#...#", "#.#.#", "#...#", "#####"});
    Row(unit).X = (2 * 32 + 16) << 16;
    Row(unit).Z = (1 * 32 + 28) << 16;
    Row(unit).Blocked = 3;
    GiveJob(unit, 2 * 32 + 16, 3 * 32 + 16);
    Face(unit, 2048);
    Row(unit).Speed = 2;
    int32_t thrust = 1;
    Route_MoveUnit(unit, nullptr, &thrust, 0);
    EXPECT_EQ(Row(unit).Blocked, 1);
    EXPECT_EQ(Row(unit).Speed, 0);
    EXPECT_EQ(thrust, 0);
}

// Closed ground a full step ahead but not one unit ahead: the unit creeps on toward it
// at speed 1 rather than stopping short and side-stepping.
TEST_F(Move, ClosedGroundAFullStepAheadIsApproachedAtSpeedOne)
{
    LoadAscii({"......", "....#.", "......"});
    TypeTable[static_cast<size_t>(small_)].MAX_SPEED = 12;
    // 10 units short of the rock: its radius of 8 keeps clear of it at speed 1.
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 4 * 32 - 10, 0, 48, 0);
    GiveJob(unit, 5 * 32 + 16, 48);
    Face(unit, 1024);
    int32_t turn = 0, thrust = 0;
    EXPECT_EQ(Route_MoveUnit(unit, &turn, &thrust, 0), 1);
    EXPECT_EQ(turn, 0);
    EXPECT_EQ(thrust, 1);
    EXPECT_EQ(Row(unit).Speed, 1);
    EXPECT_EQ(Row(unit).Blocked, 0);   // no side-step
    EXPECT_EQ(Row(unit).EndX, 5);
    EXPECT_EQ(Row(unit).Route, 0);
}

TEST_F(Move, TypesThatIgnoreWallsPushOn)
{
    LoadAscii({".....", "..#..", "....."});
    TypeTable[static_cast<size_t>(small_)].IGNORE_SANDBAGS = 1;
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 32 + 30, 0, 48, 0);
    GiveJob(unit, 4 * 32 + 16, 48);
    Face(unit, 1024);
    int32_t thrust = 0;
    Route_MoveUnit(unit, nullptr, &thrust, 0);
    EXPECT_EQ(thrust, 1);
    EXPECT_EQ(Row(unit).Route, 0);
}

TEST_F(Move, LinesAndPointsAreClearOfClosedCellsAndLowBodies)
{
    LoadAscii({"......", "...#..", "......"});
    const int32_t unit = UnitAt("HumanTrooper", 0, 1);
    SearchRadius = 8;
    EXPECT_EQ(Route_LineClear(48, 48, 2 * 32, 48, unit), 1);
    EXPECT_EQ(Route_LineClear(48, 48, 4 * 32, 48, unit), 0);    // through the rock
    EXPECT_EQ(Route_LineClear(48, 48, 2 * 32, 0, unit), 1);     // diagonal above it
    const int32_t body = UnitAt("HumanTrooper", 1, 0);
    EXPECT_EQ(Route_PointClear(48 + 15, 16, unit), 0);
    EXPECT_EQ(Route_PointClear(48 + 16, 16, unit), 1);          // exactly the two radii apart
    Row(body).Y = 64 << 16;                                     // high above: no obstacle
    EXPECT_EQ(Route_PointClear(48, 16, unit), 1);
    SearchRadius = 16;                                          // large: needs the clear flag
    EXPECT_EQ(Route_PointClear(80, 48, unit), 0);
}

}  // namespace

namespace {

// A unit set down with its body over the edge of a rock fails the ground test where it
// stands; a step that ends in an open cell still takes it off, away from the rock or
// along it. Into the rock it does not go.
TEST_F(Move, AUnitOverTheEdgeOfARockWalksOff)
{
    LoadAscii({"......", "..##..", "..##..", "......"});
    // 2 units right of the rock's edge: the radius of 8 reaches into it.
    const int32_t unit = UnitAt("HumanTrooper", 4, 2);
    const struct {
        int32_t heading, toX, toZ;
        int32_t thrust;
    } cases[] = {{1024, 200, 80, 1}, {0, 130, 8, 1}, {3072, 40, 80, 0}};
    for (const auto& c : cases) {
        Object& o = Row(unit);
        o.X = 130 << 16;
        o.Z = 80 << 16;
        o.Speed = 0;
        ASSERT_EQ(Object_CheckMove(unit, 130, 0, 80, 0), -2);
        GiveJob(unit, c.toX, c.toZ);
        Face(unit, c.heading);
        int32_t turn = 0, thrust = 0;
        Route_MoveUnit(unit, &turn, &thrust, 0);
        EXPECT_EQ(turn, 0) << c.heading;
        EXPECT_EQ(thrust, c.thrust) << c.heading;
    }
}

}  // namespace
