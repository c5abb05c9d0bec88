// The frame digest: every table, the route state and the generator move it; rows past
// a table's count and the bytes between fields do not.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/main/digest.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/route/jobs.h"
#include "game/weapon/projectile.h"

namespace {

// Starts each test from blank tables with small counts, two objects and one of everything else, so
// that rows inside and past a count can both be written.
class FrameDigest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectTable.fill(Object{});
        BuildingTable.fill(Building{});
        FxTable.fill(FxEffect{});
        ProjectileTable.fill(Projectile{});
        ObjectCount = 2;
        BuildingCount = 1;
        FxCount = 1;
        ProjectileCount = 1;
        Route_Init();
        // The generator's state is part of the digest, so it has to start from a fixed place.
        Rand_SetIndex(3, 4);
    }
    void TearDown() override { ObjectCount = BuildingCount = FxCount = ProjectileCount = 0; }
};

TEST_F(FrameDigest, EachTableRouteAndTheGeneratorChangeIt)
{
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"object X", [] { ObjectTable[1].X += 1; }},
        {"object waypoint", [] { ObjectTable[0].WayZ[5] = 7; }},
        {"object count", [] { ObjectCount = 1; }},
        {"building health", [] { BuildingTable[0].Health = 9; }},
        {"effect frame", [] { FxTable[0].FRAME = 2; }},
        {"projectile life", [] { ProjectileTable[0].Life = 5; }},
        {"route job", [] { RouteJobs[7].InUse = 1; }},
        {"route slot", [] { RouteSlot[1000].X = 3; }},
        {"air spot", [] { AirRouteCache[39].Key = 12; }},
        {"generator", [] { Maths_Random(); }},
    };
    const uint64_t base = Digest_World();
    EXPECT_EQ(Digest_World(), base);
    for (const Change& c : changes) {
        // Back to the base state before each change. Without this the changes would add up, and
        // one that the digest ignored would still pass on the strength of an earlier one.
        SetUp();
        c.apply();
        EXPECT_NE(Digest_World(), base) << c.name;
    }
}

TEST_F(FrameDigest, UnusedRowsAndPaddingLeaveItAlone)
{
    const uint64_t base = Digest_World();
    ObjectTable[2].X = 12345;
    BuildingTable[5].Health = 3;
    FxTable[1].X = 8;
    ProjectileTable[1].Life = 9;
    EXPECT_EQ(Digest_World(), base);
    // The same rows written over a table whose spare bytes are garbage.
    std::memset(static_cast<void*>(ObjectTable.data()), 0xA5, sizeof ObjectTable);
    // The two counted rows get their fields back, while bytes between the fields may keep 0xA5.
    // Row 2 stays mostly garbage, which is harmless past the count of 2.
    ObjectTable[0] = Object{};
    ObjectTable[1] = Object{};
    ObjectTable[2].X = 0;
    EXPECT_EQ(Digest_World(), base);
    const std::string line = Digest_FrameLine();
    // The counts in the text line are the ones SetUp gave the four tables.
    EXPECT_NE(line.find(" o2 b1 f1 p1"), std::string::npos) << line;
}

}  // namespace
