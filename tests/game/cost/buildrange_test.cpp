/*
 * Checks whether a building or static defence may stand at a point, given the power plant, the
 * side's power rating and the links to its own buildings. The fixture puts one human plant for
 * player 0 at (1600, 1600) with a rating of 50, and each test adds the power and cost rows it
 * needs before asking. Distances are written in cells of 32 units, so 3 cells along x is 1696. The
 * tables and Game are global, so a test has to set every value its answer depends on.
 */
#include "game/shared/buildrange.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/gamebeg/calls.h"
#include "game/shared/viewstate.h"
#include "game/power/power.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"

namespace {

class BuildRange : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(80, std::string(80, '.')));
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Game.PowerRating[0] = 50;
        // Rows are appended to a global table, so the count goes back to zero before a test adds
        // its own.
        PowerEntryCount = 0;
        plant = Place(kHumanPowerPlant, 0, 1600, 1600);
    }
    int32_t Place(int32_t type, int32_t player, int32_t x, int32_t z)
    {
        const int32_t b = AddBuilding(type, x, z);
        BuildingTable[static_cast<size_t>(b)].PNO = static_cast<uint8_t>(player);
        return b;
    }
    static void Power(const char* name, int32_t use, int32_t range, int32_t linkRange, int32_t falloff)
    {
        test::AddPowerRow(name, range, linkRange, falloff).Use = use;
    }
    static void Entry(const char* name, const char* type) { test::AddCostRow(name, type); }
    int32_t plant = -1;
};

struct RangeCase {
    const char* name;
    int32_t falloff;
    int32_t cellsAway;   // along x, from the plant
    int32_t expected;
};

class BuildingRange : public BuildRange, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BuildingRange, FallsOffBeyondTheRange)
{
    const RangeCase& c = GetParam();
    Power("HBarrack", 10, 5, -1, c.falloff);
    Entry("HBarrack", "BUILD");
    EXPECT_EQ(Build_InRange("HBarrack", 1600 + c.cellsAway * 32, 1600, 0), c.expected);
}

// With range 5, the point 6 cells away (x = 1792) passes at falloff 25 and fails at 26, so these
// two rows pin the limit. At 45 cells, falloff 10 refuses while falloff 0 still allows.
INSTANTIATE_TEST_SUITE_P(Table, BuildingRange,
                         ::testing::Values(RangeCase{"AtTheRange", 25, 5, 1}, RangeCase{"OneBeyondFalloff25", 25, 6, 1},
                                           RangeCase{"OneBeyondFalloff26", 26, 6, 0},
                                           RangeCase{"LossCappedAt100", 10, 45, 0},
                                           RangeCase{"FarBeyondNoFalloff", 0, 45, 1}),
                         test::CaseName());

TEST_F(BuildRange, PowerPlantsSparePowerAndLinksDecide)
{
    Power("HBarrack", 60, 5, -1, 0);
    Entry("HBarrack", "BUILD");
    EXPECT_EQ(Build_InRange("HBarrack", 1600, 1600, 0), 0) << "use 60 above the spare 50";
    Game.PowerRating[0] = 60;
    // A use equal to the rating passes: 60 against 60.
    EXPECT_EQ(Build_InRange("HBarrack", 1600, 1600, 0), 1);
    EXPECT_EQ(Build_InRange("Unlisted", 1600, 1600, 0), 0) << "no power line: range -1";

    // A defence in the plant's range still needs a building of its race within its link.
    Power("HumanSAM", 0, 10, 2, 0);
    Entry("HumanSAM", "ARTLR");
    EXPECT_EQ(Build_InRange("HumanSAM", 1600 + 3 * 32, 1600, 0), 0);
    Place(kBarracks, 0, 1600 + 4 * 32, 1600);
    EXPECT_EQ(Build_InRange("HumanSAM", 1600 + 3 * 32, 1600, 0), 1);

    // The alien side has no power plant here: nothing may stand.
    Game.PowerRating[1] = 100;
    // The rating of 100 covers the use of 60, so lack of power cannot be what refuses here.
    EXPECT_EQ(Build_InRange("HBarrack", 1600, 1600, 1), 0);
}

TEST_F(BuildRange, ThePlacedThingAtThePointerIsTestedOnlyForStaticDefences)
{
    Power("HumanSAM", 0, 10, 2, 0);
    Entry("HumanSAM", "ARTLR");
    Entry("HumanTank", "MUNIT");
    Game.PlayerNo = 0;
    ViewState.pointerX = 1600 + 3 * 32;
    ViewState.pointerZ = 1600;
    EXPECT_EQ(Build_PlacementInRange(0), 0) << "no own building within the link";
    // HumanTank has no power row, so a range test would refuse it as it does "Unlisted"; the 1
    // shows that none is made.
    EXPECT_EQ(Build_PlacementInRange(1), 1) << "not a static defence";
    EXPECT_EQ(Build_PlacementInRange(-1), 1);
    Place(kBarracks, 0, 1600 + 4 * 32, 1600);
    EXPECT_EQ(Build_PlacementInRange(0), 1);
}

}  // namespace
