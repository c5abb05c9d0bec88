// Leg to leg: waypoints and patrols, detours and their resumption, dodging, and the
// group centre of a move order.

#include "game/gamebeg/calls.h"

#include "tests/game/route/routetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace routetest;
using Cell = std::pair<int32_t, int32_t>;

// Checks what ends one ground leg and starts the next, on an open field of 20 by 20 cells unless a
// test loads its own map. Orders and queued waypoints fill in the unit's end cell; Route_NextLeg
// then picks the following one, first an end that a detour interrupted, then the waypoints. The
// helpers work in cells, as EndX and EndZ do for ground units, while the routing calls take world
// units. Dodging, group offsets and probes are checked by single calls, with the tables they read
// set up by hand.
class Legs : public RouteFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        RouteFixture::SetUp();
        LoadField(20, 20);
    }
    // Adds 16 to aim at the cell's centre. On a unit without a route the first call starts a leg
    // at once instead of filling the list.
    static void Queue(int32_t row, Cell c) { Route_QueueWaypoint(row, c.first * 32 + 16, 0, c.second * 32 + 16, 0); }
    // The ends of the next n legs, a leg that repeats the previous end left out.
    static std::vector<Cell> NextEnds(int32_t row, int32_t n)
    {
        std::vector<Cell> ends;
        // n bounds the calls to Route_NextLeg, since a patrol would never end the loop by itself.
        // The result can be shorter than n, by repeats left out or by the route ending.
        for (int32_t i = 0; i < n && Row(row).g; ++i) {
            Route_NextLeg(row);
            if (!Row(row).g)
                break;
            const Cell end{Row(row).EndX, Row(row).EndZ};
            if (ends.empty() || ends.back() != end)
                ends.push_back(end);
        }
        return ends;
    }
};

TEST_F(Legs, AListThatComesBackToAPointPatrolsForEver)
{
    const int32_t unit = UnitAt("HumanTrooper", 1, 1);
    const Cell a{5, 1}, b{5, 5};
    Queue(unit, a);
    Queue(unit, b);
    Queue(unit, a);
    EXPECT_EQ((Cell{Row(unit).EndX, Row(unit).EndZ}), a);
    // 20 calls leave 14 ends, as a is followed by a once in each round of b, a, a: six rounds give
    // 12 ends and the last two calls b and a.
    EXPECT_EQ(NextEnds(unit, 20), (std::vector<Cell>{b, a, b, a, b, a, b, a, b, a, b, a, b, a}));
    EXPECT_EQ(Row(unit).g, 1);
}

TEST_F(Legs, AListWithoutRepeatsIsVisitedOnceAndTheRouteEnds)
{
    const int32_t unit = UnitAt("HumanTrooper", 1, 1);
    const Cell a{5, 1}, b{5, 5}, c{9, 5};
    Queue(unit, a);
    Queue(unit, b);
    Queue(unit, c);
    EXPECT_EQ(NextEnds(unit, 10), (std::vector<Cell>{b, c}));
    EXPECT_EQ(Row(unit).g, 0);
    EXPECT_EQ(Row(unit).Route, -1);
    // A leg from a waypoint is measured from the end of the last one.
    Route_SetDestination(unit, 32 * 1 + 16, 0, 32 * 1 + 16, 0);
    Queue(unit, {1, 5});
    Route_NextLeg(unit);
    EXPECT_EQ(Row(unit).RouteDistance, 32 * 4);
    // 2048 is the compass heading toward larger Z, held in the upper 16 bits; from cell (1, 1) to
    // (1, 5) the leg is 4 cells, 128 units.
    EXPECT_EQ(Row(unit).RouteAng, 2048 << 16);
}

TEST_F(Legs, ADetourIsResumedBeforeAnyWaypoint)
{
    const int32_t unit = UnitAt("HumanTrooper", 1, 1);
    Route_SetDestination(unit, 10 * 32, 0, 32, 0);
    Queue(unit, {10, 5});
    // Job 4 stands for a path already found for the old leg. The detour has to give it back, or
    // the slot would stay in use with no unit following it.
    RouteJobs[4].InUse = 1;
    Row(unit).Route = 4;
    Row(unit).Blocked = 4;
    Route_Detour(unit, 3 * 32 + 16, 0, 2 * 32 + 16, 0);
    EXPECT_EQ((Cell{Row(unit).EndX, Row(unit).EndZ}), (Cell{3, 2}));
    EXPECT_EQ((Cell{Row(unit).StartX, Row(unit).StartZ}), (Cell{1, 1}));
    EXPECT_EQ(Row(unit).Route, -1);
    EXPECT_EQ(RouteJobs[4].InUse, 0);
    EXPECT_EQ(Row(unit).Blocked, 1);
    // A second detour keeps the first interrupted end.
    Route_Detour(unit, 2 * 32, 0, 3 * 32, 0);
    // The first detour's end (3, 2) does not come back: the leg to (10, 1) is resumed, then the
    // waypoint follows, and the route ends after two of the five calls.
    EXPECT_EQ(NextEnds(unit, 5), (std::vector<Cell>{{10, 1}, {10, 5}}));

    // A detour onto closed ground changes nothing.
    Route_SetDestination(unit, 10 * 32, 0, 32, 0);
    // Moves the unit to cell 3, inside the map of 4 by 3 cells loaded next. The order is given
    // before the change of map because its end, cell 10, lies outside the small one.
    Row(unit).X = 100 << 16;
    LoadAscii({"....", "..#.", "...."});
    Route_Detour(unit, 2 * 32 + 16, 0, 32 + 16, 0);
    EXPECT_EQ(Row(unit).EndX, 10);
    // X of -1 marks an empty slot: no interrupted end was stored.
    EXPECT_EQ(RouteSlot[static_cast<size_t>(Row(unit).Key)].X, -1);
}

// One shot at a unit in cell (10, 10). The unit's state decides whether it dodges, and the signs
// of the velocity where to.
struct DodgeCase {
    const char* name;
    int32_t velX, velZ;
    int32_t ammo, status, g, ai;
    bool rockOnFirst;
    int32_t endX, endZ;   // -1: the unit does not dodge
};

class Dodge : public RouteFixture, public ::testing::WithParamInterface<DodgeCase> {};

TEST_P(Dodge, MovesEligibleUnitsAcrossTheShot)
{
    const DodgeCase& c = GetParam();
    std::vector<std::string> rows(20, std::string(20, '.'));
    if (c.rockOnFirst)
        rows[10][12] = '#';
    LoadAscii(rows);
    const int32_t unit = UnitAt("HumanTrooper", 10, 10);
    Object& o = Row(unit);
    o.Ammo = c.ammo;
    o.Status |= c.status;
    o.g = static_cast<uint8_t>(c.g);
    o.AI = static_cast<uint8_t>(c.ai);
    ProjectileTable[0] = Projectile{};
    ProjectileTable[0].VelX = c.velX;
    ProjectileTable[0].VelZ = c.velZ;
    ProjectileCount = 1;
    // A unit that does not dodge must keep its old end, whatever that was, so it is read before
    // the call.
    const Cell before{o.EndX, o.EndZ};
    Route_DodgeProjectile(unit, 0);
    if (c.endX < 0) {
        EXPECT_EQ(o.g, c.g);
        EXPECT_EQ((Cell{o.EndX, o.EndZ}), before);
    } else {
        EXPECT_EQ(o.g, 1);
        EXPECT_EQ((Cell{o.EndX, o.EndZ}), (Cell{c.endX, c.endZ}));
    }
}

// The end lies two cells off by the sign of each velocity component, whatever its size: (-3, 2)
// gives (8, 12), and 5 << 16 the same cell as 1. An armed unit stays put when selected, under
// manual control, on its way or guarding, while an unarmed one dodges even when selected. With
// (12, 10) closed the next candidate taken is (12, 12).
INSTANTIATE_TEST_SUITE_P(
    Shots, Dodge,
    ::testing::Values(DodgeCase{"UnarmedAlongX", 5 << 16, 0, 0, 0, 0, 0, false, 12, 10},
                      DodgeCase{"UnarmedDiagonal", -3, 2, 0, 0, 0, 0, false, 8, 12},
                      DodgeCase{"AlongMinusZ", 0, -1, 0, 0, 0, 0, false, 10, 8},
                      DodgeCase{"StillShot", 0, 0, 0, 0, 0, 0, false, -1, -1},
                      DodgeCase{"ArmedIdle", 1, 0, 5, 0, 0, 0, false, 12, 10},
                      DodgeCase{"ArmedSelected", 1, 0, 5, OBJ_SELECTED, 0, 0, false, -1, -1},
                      DodgeCase{"ArmedManual", 1, 0, 5, OBJ_MANUAL, 0, 0, false, -1, -1},
                      DodgeCase{"ArmedOnItsWay", 1, 0, 5, 0, 1, 0, false, -1, -1},
                      DodgeCase{"ArmedGuarding", 1, 0, 5, 0, 0, AI_GUARD, false, -1, -1},
                      DodgeCase{"UnarmedSelected", 1, 0, 0, OBJ_SELECTED, 0, 0, false, 12, 10},
                      DodgeCase{"FirstCandidateClosed", 1, 0, 0, 0, 0, 0, true, 12, 12}),
    test::CaseName());

TEST_F(Legs, TheGroupCentreMeasuresTheSelectedLandUnits)
{
    AddType("HumanHeli", 8, SURFACE_AIR);
    const int32_t a = Object_Create("HumanTrooper", 0, 0, 100, 0, 100, 0);
    const int32_t b = Object_Create("HumanTrooper", 0, 0, 200, 0, 100, 0);
    const int32_t c = Object_Create("HumanTank", 0, 0, 300, 0, 130, 0);
    const int32_t heli = Object_Create("HumanHeli", 0, 0, 600, 100, 600, 0);
    Object_Create("HumanTrooper", 0, 0, 500, 0, 500, 0);   // not selected
    for (const int32_t r : {a, b, c, heli})
        Row(r).Status |= OBJ_SELECTED;
    Route_FindGroupCentre();
    EXPECT_EQ(GroupCentre.Count, 3);
    // The mean of a, b and c: (100 + 200 + 300) / 3 and (100 + 100 + 130) / 3. The helicopter at
    // (600, 600) would pull it far off.
    EXPECT_EQ(GroupCentre.CentreX, 200);
    EXPECT_EQ(GroupCentre.CentreZ, 110);
    EXPECT_EQ(GroupCentre.ExtentX, 100);
    // The largest distance from the centre in Z is 130 - 110 = 20, raised to 32.
    EXPECT_EQ(GroupCentre.ExtentZ, 32);   // never below 32

    // Each keeps its side of the point, within 32 units of it.
    ObjectInput.MoveRequest = 1;
    Route_SetDestination(a, 320, 0, 320, 0);
    // Unit a stands 100 left of and 10 above the centre; the offset becomes (-32, -10), so the end
    // is (288, 310), cell (9, 9) instead of (10, 10).
    EXPECT_EQ((Cell{Row(a).EndX, Row(a).EndZ}), (Cell{(320 - 32) >> 5, (320 - 10) >> 5}));

    for (const int32_t r : {a, b, c, heli})
        Row(r).Status &= ~OBJ_SELECTED;
    Route_FindGroupCentre();
    EXPECT_EQ(GroupCentre.Count, 0);
    // With nothing selected the old centre stays in place, so Count has to be looked at before the
    // centre is used.
    EXPECT_EQ(GroupCentre.CentreX, 200);
}

TEST_F(Legs, ProbesAnswerClosedGroundThenAliensThenHumans)
{
    LoadAscii({"......", "..#...", "......", "......"});
    const int32_t alienType = AddType("AlienLaserMan", 8);
    TypeTable[static_cast<size_t>(alienType)].side = SIDE_ALIEN;
    TypeTable[static_cast<size_t>(small_)].side = SIDE_HUMAN;
    const int32_t unit = UnitAt("HumanTrooper", 0, 3);
    const int32_t human = Object_Create("HumanTrooper", 0, 0, 4 * 32, 0, 48, 0);
    const int32_t alien = Object_Create("AlienLaserMan", 1, 0, 4 * 32 + 10, 0, 48, 0);
    // Next to the rock: the point is open, the unit's square is not.
    EXPECT_EQ(Route_ProbeArea(unit, 2 * 32 - 4, 0, 48, SURFACE_LAND), -2);
    EXPECT_EQ(Route_ProbeSpot(unit, 2 * 32 - 4, 0, 48, SURFACE_LAND), -1);
    EXPECT_EQ(Route_ProbeSpot(unit, 2 * 32 + 4, 0, 48, SURFACE_LAND), -2);
    EXPECT_EQ(Route_ProbeSpot(unit, 2 * 32 + 4, 0, 48, SURFACE_AIR), -1);
    // Both overlap the point; the alien answers though it comes later in the table.
    EXPECT_EQ(Route_ProbeArea(unit, 4 * 32 + 4, 0, 48, SURFACE_LAND), alien);
    // 116 is 12 from the human at 128 and 22 from the alien at 138; with two radii of 8 the limit
    // is 16, so just the human is met.
    EXPECT_EQ(Route_ProbeSpot(unit, 4 * 32 - 12, 0, 48, SURFACE_LAND), human);
    EXPECT_EQ(Route_SpotIsFree(unit, 4 * 32 - 12, 0, 48, SURFACE_LAND), 0);
    // (16, 112) is where the unit itself stands; its own body does not count as an obstacle.
    EXPECT_EQ(Route_SpotIsFree(unit, 16, 0, 112, SURFACE_LAND), 1);
}

TEST(RoutePerpendicular, IsUnitLengthIn16Point16)
{
    int32_t x = 0, z = 0;
    Route_Perpendicular(3, 4, &x, &z);
    // (3, 4) turns into (4, -3) and is divided by its length 5. A zero vector has no length to
    // divide by and gives (0, 0).
    EXPECT_EQ(x, 4 * 65536 / 5);
    EXPECT_EQ(z, -3 * 65536 / 5);
    Route_Perpendicular(0, 0, &x, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
}

}  // namespace
