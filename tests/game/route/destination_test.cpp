// Destinations and waypoints: where a unit's leg goes, and what is refused.

#include "game/gamebeg/calls.h"

#include "tests/game/object/objecttest.h"

namespace {

using namespace objecttest;

class DestinationTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // Grass with a rock pillar at cells (10..11, 10..11) and a river down column 20.
        std::string river(32, '.');
        river[20] = '~';
        std::vector<std::string> rows(32, river);
        rows[10].replace(10, 2, "##");
        rows[11].replace(10, 2, "##");
        LoadAscii(rows);
        AddType("HumanTank", 8);
        AddType("HumanHarrier", 8, SURFACE_AIR);
        AddType("HumanHeli", 8, SURFACE_AIR);
    }
    static Object& Unit(int32_t row) { return ObjectTable[static_cast<size_t>(row)]; }
};

TEST_F(DestinationTest, AGroundUnitKeepsItsPlaceInTheGroup)
{
    const int32_t tank = Object_Create("HumanTank", 0, 0, 200, 0, 100, 0);
    GroupCentre = {.Count = 2, .CentreX = 100, .CentreZ = 100, .ExtentX = 100, .ExtentZ = 32};
    ObjectInput.MoveRequest = 1;
    Route_SetDestination(tank, 480, 0, 160, 0);
    EXPECT_EQ(Unit(tank).EndX, (480 + 32) >> 5);   // offset (32, 0)
    EXPECT_EQ(Unit(tank).EndZ, 160 >> 5);
    EXPECT_EQ(Unit(tank).StartX, 200 >> 5);
    EXPECT_EQ(Unit(tank).g, 1);

    // The offset point is in the rock; the clicked point is open.
    Route_SetDestination(tank, 320 - 32, 0, 336, 0);
    EXPECT_EQ(Unit(tank).EndX, 288 >> 5);

    // Without the move request of the frame there is no offset.
    ObjectInput.MoveRequest = 0;
    Route_SetDestination(tank, 480, 0, 160, 0);
    EXPECT_EQ(Unit(tank).EndX, 480 >> 5);
}

TEST_F(DestinationTest, AnUnreachablePointLeavesTheUnitWithoutARoute)
{
    const int32_t tank = Object_Create("HumanTank", 0, 0, 200, 0, 100, 0);
    Route_SetDestination(tank, 480, 0, 160, 0);
    Route_QueueWaypoint(tank, 64, 0, 64, 0);
    ASSERT_EQ(Unit(tank).WayX[0], 2);
    Route_SetDestination(tank, 330, 0, 330, 0);   // the rock
    EXPECT_EQ(Unit(tank).g, 0);
    EXPECT_EQ(Unit(tank).WayX[0], -1);
    EXPECT_EQ(Unit(tank).Route, -1);
}

TEST_F(DestinationTest, WaypointsAcrossTheRiverOrOnRockAreIgnoredAndTheSeventhDropped)
{
    const int32_t tank = Object_Create("HumanTank", 0, 0, 100, 0, 100, 0);
    Route_QueueWaypoint(tank, 700, 0, 100, 0);   // beyond the river: another region
    EXPECT_EQ(Unit(tank).g, 0);
    Route_QueueWaypoint(tank, 330, 0, 330, 0);   // rock
    EXPECT_EQ(Unit(tank).g, 0);
    Route_QueueWaypoint(tank, 200, 0, 64, 0);    // no route yet: this becomes the leg
    EXPECT_EQ(Unit(tank).g, 1);
    EXPECT_EQ(Unit(tank).EndX, 200 >> 5);
    for (int32_t i = 0; i < 7; ++i)
        Route_QueueWaypoint(tank, 32 * (i + 1), 0, 500, 0);
    EXPECT_EQ(Unit(tank).WayX[5], 6);
    for (int16_t x : Unit(tank).WayX)
        EXPECT_NE(x, 7);
}

TEST_F(DestinationTest, AircraftReserveSpotsAwayFromOtherAircraft)
{
    const int32_t first = Object_Create("HumanHarrier", 0, 0, 100, 256, 100, 0);
    const int32_t second = Object_Create("HumanHarrier", 0, 0, 300, 256, 100, 0);
    Route_SetDestination(first, 500, 0, 500, 0);
    EXPECT_EQ(Unit(first).EndX, 500);   // whole units
    EXPECT_EQ(Unit(first).EndZ, 500);
    EXPECT_EQ(Unit(first).g, 1);
    EXPECT_EQ(AirRouteCache[Unit(first).T_Target].Key, Unit(first).Key);

    // Within 40 units of that spot: the ring points 32 units out are tried in order,
    // and the first one 40 or more units off on some axis is taken.
    Route_SetDestination(second, 510, 0, 510, 0);
    EXPECT_EQ(Unit(second).EndX, 510 + 32);
    EXPECT_EQ(Unit(second).EndZ, 510 - 32);

    // A helicopter flies straight there without reserving.
    const int32_t heli = Object_Create("HumanHeli", 0, 0, 100, 256, 300, 0);
    Route_SetDestination(heli, 500, 0, 500, 0);
    EXPECT_EQ(Unit(heli).EndX, 500);
    EXPECT_EQ(Unit(heli).RouteDistance, Maths_IntSqrt(400 * 400 + 200 * 200));
}

}  // namespace
