// Aircraft: reserving spots, flying legs and waypoints, landing on pads.

#include "game/gamebeg/calls.h"

#include "tests/game/route/routetest.h"

namespace {

using namespace routetest;

// Drives the aircraft routing calls one tick at a time and reads the results back from the object,
// building and reservation tables. An order such as Route_SetDestination, Route_QueueWaypoint or
// Route_GoToBuilding fills in the end point and sets g; Route_AirMove then answers with turn and
// thrust until the last leg is used up or the aircraft lands, which puts g back to 0. The tests
// stand in for the flying itself by setting heading or RouteDistance by hand between calls. EndX
// and EndZ of an aircraft are whole world units, not cells as for ground units.
class Air : public RouteFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        RouteFixture::SetUp();
        AddType("HumanHarrier", 8, SURFACE_AIR);
        AddType("AlienGlidder", 8, SURFACE_AIR);
    }
    // Returns the row in the object table, which is not the key: reservations and pads are matched
    // by Row(row).Key. A failed creation is reported here but does not stop the test.
    static int32_t Aircraft(const char* type, int32_t x, int32_t z)
    {
        const int32_t row = Object_Create(type, 0, 0, x, 200, z, 0);
        EXPECT_GE(row, 0);
        return row;
    }
    // A helipad building in play with its key bound.
    int32_t Pad(int32_t x, int32_t z)
    {
        DefineType(kHelipad, {"##", "##"});
        const int32_t b = AddBuilding(kHelipad, x, z);
        // Route_GoToBuilding looks a pad up by key, not by its index in the table, so a pad
        // without one could not be named as a goal.
        BuildingTable[static_cast<size_t>(b)].Key = Object_NewKey(b, KEY_BUILDING);
        return b;
    }
};

TEST_F(Air, ARefusedSpotTriesTheRingsInOrder)
{
    LoadAscii([] {
        std::vector<std::string> rows(20, std::string(20, '.'));
        rows[10][10] = rows[9][9] = rows[9][10] = '#';   // the point and the first two of ring 1
        return rows;
    }());
    const int32_t plane = Aircraft("HumanHarrier", 100, 100);
    Route_SetDestination(plane, 336, 0, 336, 0);
    // 336 is the centre of cell 10 (10 * 32 + 16). Ring 1 starts at (304, 304) and runs toward
    // larger X, so with (304, 304) and (336, 304) closed the third point, (368, 304), is taken.
    EXPECT_EQ(Row(plane).EndX, 336 + 32);
    EXPECT_EQ(Row(plane).EndZ, 336 - 32);
    EXPECT_EQ(Row(plane).g, 1);

    // Over water every one of the 32 points is refused: no route.
    LoadAscii(std::vector<std::string>(20, std::string(20, '~')));
    // Gives back the spot reserved above, so that an entry found by the loop below could only come
    // from the refused order.
    Route_FreeAirSpot(plane);
    Route_SetDestination(plane, 336, 0, 336, 0);
    EXPECT_EQ(Row(plane).g, 0);
    for (const AirRouteEntry& e : AirRouteCache)
        EXPECT_EQ(e.Key, -1);
}

TEST_F(Air, FreeAirSpotReleasesOnlyTheAircraftsOwnEntries)
{
    LoadField(20, 20);
    const int32_t a = Aircraft("HumanHarrier", 100, 100);
    const int32_t b = Aircraft("HumanHarrier", 300, 100);
    ASSERT_EQ(Route_ReserveAirSpot(a, 200, 0, 200), 0);
    ASSERT_EQ(Route_ReserveAirSpot(b, 400, 0, 400), 0);
    // The point is 20 and 30 units from a's spot, under 40 on both axes, so it is refused. The 0
    // returned above means success and is no slot number: b got 0 too, though its entry is
    // AirRouteCache[1].
    EXPECT_EQ(Route_ReserveAirSpot(b, 220, 0, 230), -1);   // a's spot
    Route_FreeAirSpot(a);
    EXPECT_EQ(AirRouteCache[0].X, -1);
    EXPECT_EQ(AirRouteCache[1].Key, Row(b).Key);
    EXPECT_EQ(Route_ReserveAirSpot(b, 220, 0, 230), 0);
}

TEST_F(Air, SteeringAimsHalfASectorPastTheLegAndAlwaysThrusts)
{
    LoadField(40, 40);
    const int32_t plane = Aircraft("HumanHarrier", 100, 100);
    Route_SetDirect(plane, 1100, 100);
    struct Case {
        int32_t heading, turn;
    };
    // The leg runs toward larger X, compass 1024, so the aim is 1024 + 128 = 1152. Heading 1024 is
    // 128 short of that and already counts as on course; 0 and 2048 lie far enough to either side
    // to need a turn.
    for (const Case c : {Case{1024, 0}, Case{1152, 0}, Case{0, 1}, Case{2048, -1}}) {
        Row(plane).Angle = c.heading << 16;
        // 9 is not a turn the call gives, so an output left unwritten shows up.
        int32_t turn = 9, thrust = 0;
        EXPECT_EQ(Route_AirMove(plane, &turn, &thrust), 1);
        EXPECT_EQ(turn, c.turn) << c.heading;
        EXPECT_EQ(thrust, 1);
    }
}

// Legs in the eight directions: the aircraft settles half a sector past the leg's
// compass heading (0 toward smaller Z, 1024 toward larger X) and turns the short way to it.
TEST_F(Air, SteeringFollowsLegsInEveryDirection)
{
    LoadField(40, 40);
    const int32_t plane = Aircraft("HumanHarrier", 600, 600);
    struct Leg {
        int32_t dx, dz, compass;
    };
    for (const Leg leg : {Leg{0, -1, 0}, Leg{1, -1, 512}, Leg{1, 0, 1024}, Leg{1, 1, 1536}, Leg{0, 1, 2048},
                          Leg{-1, 1, 2560}, Leg{-1, 0, 3072}, Leg{-1, -1, 3584}}) {
        Route_SetDirect(plane, 600 + 300 * leg.dx, 600 + 300 * leg.dz);
        const int32_t settled = leg.compass + 128;
        struct Case {
            int32_t heading, turn;
        };
        // The last case tells the short way from the long one: 1536 past the aim it is quicker to
        // turn back (-1) than to go on for the other 2560 of the 4096 steps.
        for (const Case c : {Case{settled, 0}, Case{settled - 512, 1}, Case{settled + 512, -1}, Case{settled + 1536, -1}}) {
            // Headings wrap at 4096 and sit in the upper 16 bits of Angle. For the leg toward
            // smaller Z the aim is 128, and 512 before it is -384, which becomes 3712.
            Row(plane).Angle = (c.heading & 4095) << 16;
            int32_t turn = 9, thrust = 0;
            EXPECT_EQ(Route_AirMove(plane, &turn, &thrust), 1);
            EXPECT_EQ(turn, c.turn) << "leg (" << leg.dx << ", " << leg.dz << ") heading " << (c.heading & 4095);
            EXPECT_EQ(thrust, 1);
        }
    }
}

TEST_F(Air, AlignHeadingTurnsTowardThePadHeading)
{
    LoadField(8, 8);
    const int32_t plane = Aircraft("HumanHarrier", 100, 100);
    // The pad heading is 512. Once there the call leaves turn as it was, hence the 7 that comes
    // back; a caller must set turn beforehand.
    for (const auto& [heading, expected] : {std::pair{512, 7}, std::pair{0, 1}, std::pair{1024, -1}}) {
        Row(plane).Angle = heading << 16;
        int32_t turn = 7;
        EXPECT_EQ(Route_AlignHeading(plane, &turn, 0), 1);
        EXPECT_EQ(turn, expected) << heading;
    }
}

TEST_F(Air, ALandingAircraftOverItsEndLandsInTheFirstTick)
{
    LoadField(40, 40);
    const int32_t pad = Pad(512, 512);
    const int32_t plane = Aircraft("HumanHarrier", 500, 500);
    ASSERT_EQ(Route_GoToBuilding(plane, BuildingTable[static_cast<size_t>(pad)].Key), 0);
    // The landing point is the pad's position less (9, 8), here (503, 504). The aircraft at (500,
    // 500) is 3 and 4 units away, near enough to land at once.
    EXPECT_EQ(Row(plane).EndX, 512 - 9);
    EXPECT_EQ(Row(plane).EndZ, 512 - 8);
    EXPECT_EQ(Row(plane).Landing, 1);
    EXPECT_EQ(Row(plane).hunt2, BuildingTable[static_cast<size_t>(pad)].Key);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(pad)].CHILD, Row(plane).Key);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(pad)].STATUS & kBuildingPadReserved, kBuildingPadReserved);
    // An entry planted in a later slot, to show that landing releases what the aircraft holds by
    // its key, wherever it stands in the cache.
    AirRouteCache[3] = AirRouteEntry{600, 600, Row(plane).Key};

    int32_t turn = 1, thrust = 1;
    EXPECT_EQ(Route_AirMove(plane, &turn, &thrust), 0);
    // Landing puts the aircraft exactly on the end point, not just near it.
    EXPECT_EQ(Row(plane).X, (512 - 9) << 16);
    EXPECT_EQ(Row(plane).Z, (512 - 8) << 16);
    EXPECT_EQ(Row(plane).g, 0);
    EXPECT_EQ(Row(plane).RouteDistance, 0);
    EXPECT_EQ(turn, 0);
    EXPECT_EQ(thrust, 0);
    EXPECT_EQ(AirRouteCache[3].Key, -1);
}

TEST_F(Air, GoToBuildingNeedsTheKeyOfABuilding)
{
    LoadField(40, 40);
    const int32_t pad = Pad(512, 512);
    const int32_t plane = Aircraft("HumanHarrier", 100, 100);
    const int32_t other = Aircraft("HumanHarrier", 300, 100);
    // The value before the calls is kept for comparison, so the check does not depend on what a
    // new aircraft starts with.
    const int32_t hunt2 = Row(plane).hunt2;
    for (const int32_t key : {Row(other).Key, -1, 1000, kObjectKeys}) {
        EXPECT_EQ(Route_GoToBuilding(plane, key), -1) << key;
        EXPECT_EQ(Row(plane).hunt2, hunt2);
        EXPECT_EQ(Row(plane).Landing, 0);
    }
    EXPECT_EQ(BuildingTable[static_cast<size_t>(pad)].STATUS, 0);
    // Sending a second aircraft to a reserved pad keeps the reserved mark one bit.
    Route_GoToBuilding(plane, BuildingTable[static_cast<size_t>(pad)].Key);
    Route_GoToBuilding(other, BuildingTable[static_cast<size_t>(pad)].Key);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(pad)].STATUS, kBuildingPadReserved);
}

TEST_F(Air, ADestroyedPadEndsTheLandingExceptForAGlider)
{
    LoadField(40, 40);
    const int32_t plane = Aircraft("HumanHarrier", 500, 500);
    const int32_t glider = Aircraft("AlienGlidder", 500, 650);
    for (const int32_t row : {plane, glider}) {
        // Both start 4 units from their end on each axis with the same lost pad, which leaves the
        // type to make the difference. The harrier stays in flight with its landing called off.
        Route_SetDirect(row, (Row(row).X >> 16) + 4, (Row(row).Z >> 16) + 4);
        Row(row).Landing = 1;
        Row(row).hunt2 = 900;   // a key that names nothing any more
    }
    EXPECT_EQ(Route_AirMove(plane, nullptr, nullptr), 1);
    EXPECT_EQ(Row(plane).Landing, 0);
    EXPECT_EQ(Row(plane).hunt2, -1);
    EXPECT_EQ(Row(plane).g, 1);
    EXPECT_EQ(Route_AirMove(glider, nullptr, nullptr), 0);   // lands where it was going
    EXPECT_EQ(Row(glider).hunt2, -1);
    EXPECT_EQ(Row(glider).g, 0);
}

TEST_F(Air, EveryQueuedWaypointIsFlown)
{
    LoadField(40, 40);
    const int32_t plane = Aircraft("HumanHarrier", 100, 100);
    Route_QueueWaypoint(plane, 500, 0, 100, 0);
    Route_QueueWaypoint(plane, 500, 0, 500, 0);
    Route_QueueWaypoint(plane, 100, 0, 500, 0);
    ASSERT_EQ(Row(plane).g, 1);
    std::vector<std::pair<int32_t, int32_t>> ends;
    for (int32_t tick = 0; tick < 16; ++tick) {
        Route_AirMove(plane, nullptr, nullptr);
        ends.emplace_back(Row(plane).EndX, Row(plane).EndZ);
        // The aircraft itself stays at (100, 100), so the legs measure about 396, 560 and 396
        // units. At 100 a tick they take 4, 6 and 4 ticks, which fits into the 16.
        Row(plane).RouteDistance -= 100;   // what the type procedure flies
    }
    // Each leg runs from where the aircraft is to the waypoint cell's centre.
    const std::vector<std::pair<int32_t, int32_t>> legs{{496, 112}, {496, 496}, {112, 496}};
    std::vector<std::pair<int32_t, int32_t>> flown;
    for (const auto& e : ends)
        if (flown.empty() || flown.back() != e)
            flown.push_back(e);
    EXPECT_EQ(flown, legs);
    EXPECT_EQ(Row(plane).g, 0);


    // Grounded with waypoints left (after a landing): the next one is taken and kept.
    Row(plane).WayX[0] = 3;
    Row(plane).WayZ[0] = 3;
    Row(plane).WayX[1] = 9;
    Row(plane).WayZ[1] = 9;
    Route_AirMove(plane, nullptr, nullptr);
    // A second tick with the leg still unflown must not take the next waypoint.
    Route_AirMove(plane, nullptr, nullptr);
    EXPECT_EQ(Row(plane).EndX, 3 * 32 + 16);
    EXPECT_EQ(Row(plane).g, 1);
    EXPECT_EQ(Row(plane).WayX[0], 9);

    // A, B, A: back and forth for ever.
    Route_Clear(plane);
    Row(plane).RouteDistance = 0;
    Route_QueueWaypoint(plane, 500, 0, 100, 0);
    Route_QueueWaypoint(plane, 100, 0, 100, 0);
    Route_QueueWaypoint(plane, 500, 0, 100, 0);
    flown.clear();
    for (int32_t tick = 0; tick < 40; ++tick) {
        Route_AirMove(plane, nullptr, nullptr);
        if (flown.empty() || flown.back() != std::pair<int32_t, int32_t>(Row(plane).EndX, Row(plane).EndZ))
            flown.emplace_back(Row(plane).EndX, Row(plane).EndZ);
        Row(plane).RouteDistance -= 200;
    }
    ASSERT_GE(flown.size(), 5u);
    // Even legs end at the first point (cell 15, centre 496), odd ones at the second (cell 3,
    // centre 112).
    for (size_t i = 0; i < flown.size(); ++i)
        EXPECT_EQ(flown[i].first, i % 2 == 0 ? 496 : 112) << i;
    EXPECT_EQ(Row(plane).g, 1);
}

TEST_F(Air, ReturnToBaseLandsOnAFreePadElseFliesToAReservedOneElseHolds)
{
    LoadField(40, 40);
    AddType("HumanHeli", 8, SURFACE_AIR);
    const int32_t heli = Aircraft("HumanHeli", 100, 100);
    // The order of creation matters: the occupied pad and the unfinished one come before the free
    // one, so the search has to pass over both.
    const int32_t taken = Pad(320, 320);   // something stands on it
    Object_Create("HumanTrooper", 0, 0, 320, 0, 320, 0);
    const int32_t building = Pad(640, 320);
    BuildingTable[static_cast<size_t>(building)].State = static_cast<int32_t>(BuildingState::Construction);
    const int32_t free = Pad(640, 640);
    const int32_t foreign = Pad(960, 960);
    BuildingTable[static_cast<size_t>(foreign)].PNO = 1;

    EXPECT_EQ(Route_ReturnToBase(heli), 1);
    EXPECT_EQ(Row(heli).hunt2, BuildingTable[static_cast<size_t>(free)].Key);
    EXPECT_EQ(Row(heli).Landing, 1);
    EXPECT_EQ(Row(heli).EndX, 640 - 9);

    // Every pad of the player reserved: the first one, without landing.
    BuildingTable[static_cast<size_t>(free)].STATUS |= kBuildingPadReserved;
    // The first call left Landing at 1; it is cleared so that a 1 below could only come from the
    // second call.
    Row(heli).Landing = 0;
    Route_ReturnToBase(heli);
    EXPECT_EQ(Row(heli).Landing, 0);
    // Without a landing the goal is the pad's own position, not the landing point 9 and 8 units
    // off it.
    EXPECT_EQ(Row(heli).EndX, BuildingTable[static_cast<size_t>(taken)].X);
    EXPECT_EQ(Row(heli).EndZ, BuildingTable[static_cast<size_t>(taken)].Z);

    // No pad at all: it holds where it is.
    Row(heli).PlayerNo = 2;
    Row(heli).Landing = 1;
    Route_ReturnToBase(heli);
    EXPECT_EQ(Row(heli).Landing, 0);
    EXPECT_EQ(Row(heli).EndX, 100);
    EXPECT_EQ(Row(heli).EndZ, 100);
}

}  // namespace
