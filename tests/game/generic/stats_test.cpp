/*
 * Places units and buildings by hand in the global tables, runs Script_GatherStats or
 * Script_Update over them, and compares the statistics, object rows, registers and mission result
 * left behind. The gathering pass derives ComputerPlayer from Game.PlayerNo and also changes rows,
 * so the world and the local player must be set before it is called. Built-ins are looked up by
 * name, mostly through the fixture's Value. Positions are in world units, 32 to a map cell.
 */
#include "game/generic/stats.h"

#include <gtest/gtest.h>

#include "game/generic/script.h"
#include "tests/game/generic/scriptworld.h"
#include "tests/support/testsupport.h"

namespace {

using scripttest::ScriptWorld;

TEST_F(ScriptWorld, UnitNearAnswersRowMissOrClosedGround)
{
    const int32_t a = Add(trooper, 0, 100, 100);
    const int32_t b = Add(trooper, 0, 200, 100);
    // Sphere test is strict: radius 10 + 5 reaches 14 units, not 15.
    EXPECT_EQ(Script_UnitNear(-1, 114, 0, 100, 5, 0), a);
    EXPECT_EQ(Script_UnitNear(-1, 115, 0, 100, 5, 0), -1);
    EXPECT_EQ(Script_UnitNear(a, 100, 0, 100, 5, 0), -1) << "self is passed over";
    EXPECT_EQ(Script_UnitNear(a, 200, 0, 100, 5, 0), b);
    // 10 * 32 + 16 = 336 is the middle of cell (10, 10). Both troopers are far away, so -2 can
    // only come from the ground, not from a unit.
    EXPECT_EQ(Script_UnitNear(a, 10 * 32 + 16, 0, 10 * 32 + 16, 5, 0), -2) << "rock under the point";
    EXPECT_EQ(Script_UnitNear(-1, 10 * 32 + 16, 0, 10 * 32 + 16, 5, 0), -1) << "no terrain test without self";
    EXPECT_EQ(Script_UnitNearNotNamed(-1, 100, 0, 100, 5, 0, "HumanTrooper"), -1);
    EXPECT_EQ(Script_UnitNearNotNamed(-1, 100, 0, 100, 5, 0, "humantrooper"), a) << "exact names only";
    // OR keeps OBJ_INUSE set: the row is still in use, and the dead bit alone hides it from the
    // search.
    Row(a).Status |= OBJ_DEAD;
    EXPECT_EQ(Script_UnitNear(-1, 100, 0, 100, 5, 0), -1);
}

TEST_F(ScriptWorld, StatisticsCountRowsBuildingsAndBasePoints)
{
    Add(trooper, 0, 50, 50);
    Add(laser, 1, 60, 60, AI_GUARD);
    const int32_t dead = Add(laser, 1, 70, 70, AI_GUARD);
    Row(dead).Status |= OBJ_DEAD;
    Built(3, 1, 320, 320);
    Built(3, 1, 96, 96);     // the later power plant is the power point
    Built(1, 0, 160, 160);
    const int32_t stray = Built(1, 0, 200, 200);
    BuildingTable[static_cast<size_t>(stray)].PNO = 254;   // owned by no player of the table

    Script_GatherStats();
    EXPECT_EQ(ComputerPlayer, 1);
    EXPECT_EQ(ScriptStats.SideUnits[0], 1);
    EXPECT_EQ(ScriptStats.SideUnits[1], 2) << "dead rows still count";
    EXPECT_EQ(ScriptStats.SideBuildings[1], 2);
    EXPECT_EQ(ScriptStats.SideBuildings[0], 1);
    EXPECT_EQ(ScriptStats.PowerPointX[1], 96);
    EXPECT_EQ(ScriptStats.PowerPointX[0], -1);
    EXPECT_EQ(Value("GetCompUnts"), 2);
    EXPECT_EQ(Value("GetUserBlds"), 1);
    EXPECT_EQ(Value("GetALsrMan"), 2);
    EXPECT_EQ(Value("GetHGrenade"), -1) << "a type the level does not define counts -1";
    // One trooper plus four undefined types at -1 each gives -3.
    EXPECT_EQ(Value("GetHMen"), 1 - 1 - 1 - 1 - 1) << "sums add the -1 of every missing type";
    EXPECT_EQ(Value("GetAPower"), 2);
    // Both buildings of type 1 count, even the one whose owner is 254: this built-in goes by type,
    // while SideBuildings goes by owner.
    EXPECT_EQ(Value("GetHBarrack"), 2);

    Game.PlayerNo = 1;
    Script_GatherStats();
    EXPECT_EQ(ComputerPlayer, 0);
}

TEST_F(ScriptWorld, ComputerUnitsLeftInControlRampageOnTheNextTick)
{
    const int32_t own = Add(laser, 1, 50, 50);
    const int32_t user = Add(laser, 0, 90, 90);
    // Same owner and starting AI as the first unit, but the fixture gives a rampage handler to the
    // laser type alone.
    const int32_t noHandler = Add(trooper, 1, 130, 130);
    Script_GatherStats();
    EXPECT_EQ(Row(own).AI, AI_RAMPAGE);
    EXPECT_EQ(Row(own).hunt, -1);
    EXPECT_EQ(Row(user).AI, AI_CONTROL) << "the local player's units are not touched";
    EXPECT_EQ(Row(noHandler).AI, AI_CONTROL) << "a type without a rampage handler stays";
}

TEST_F(ScriptWorld, BlobCallsLooseLaserMenOnlyEveryTwoHundredTicks)
{
    const int32_t b = Add(blob, 1, 400, 400);
    // About 158 units from the trooper at (250, 150), well outside the 70 that makes a laser man
    // crowded.
    const int32_t free = Add(laser, 1, 100, 100, AI_RAMPAGE);
    const int32_t crowded = Add(laser, 1, 250, 100, AI_RAMPAGE);
    Add(trooper, 0, 250, 150);   // within 10 + 60 of the second laser man
    Row(b).Timer = 199;
    Script_GatherStats();
    EXPECT_EQ(Row(free).g, 0);
    // 400 is a multiple of 200, 199 is not.
    Row(b).Timer = 400;
    Script_GatherStats();
    EXPECT_NE(Row(free).g, 0) << "sent towards the blob";
    EXPECT_EQ(Row(crowded).g, 0);
}

// The result is seen from the local side: 0 undecided, 1 won, 2 lost.
struct EndCase {
    const char* name;
    uint32_t side;
    bool humans, aliens;
    uint8_t result;
};
class ScriptNetworkEnd : public ScriptWorld, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScriptNetworkEnd, TheRaceWithNothingLeftLoses)
{
    Game.NetworkOn = 1;
    Game.Side = GetParam().side;
    if (GetParam().humans)
        Add(trooper, 0, 50, 50);
    // A single building, with no unit, is enough to keep the aliens in the game.
    if (GetParam().aliens)
        Built(3, 1, 320, 320);
    // The rock type has side 2, so counting it would keep the aliens alive and break
    // HumanWinsOverNoAliens.
    Add(rock, 1, 90, 90);   // scenery never counts
    Script_Update();
    EXPECT_EQ(Game.MissionResult, GetParam().result);
}
// The last row fixes the order of the checks for side 2: with both races empty, the enemy's loss
// decides before one's own.
const EndCase kEnds[] = {
    {"BothLeft", 1, true, true, 0},
    {"HumanWinsOverNoAliens", 1, true, false, 1},
    {"HumanLosesWithNothing", 1, false, true, 2},
    {"AlienWinsOverNoHumans", 2, false, true, 1},
    {"BothEmptyIsAWin", 2, false, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, ScriptNetworkEnd, ::testing::ValuesIn(kEnds), test::CaseName{});

TEST_F(ScriptWorld, WorldBuiltInsReadTheTablesAsTheyStand)
{
    Add(laser, 1, 10, 10, AI_PATROL);
    const int32_t l2 = Add(laser, 1, 20, 30, AI_GUARD);
    Row(l2).Invis = 1;
    Add(rock, 1, 40, 40);
    Built(22, 1, 64, 64);   // a chapel is no useful building
    Built(3, 1, 128, 128);
    Script_GatherStats();
    EXPECT_EQ(Value("GetCompPatrol"), 1);
    EXPECT_EQ(Value("GetCompGuard"), 1);
    EXPECT_EQ(Value("GetInvisLsrMan"), 1);
    EXPECT_EQ(Value("GetCompUsefullBlds"), 1);
    // Computer 1: its units less its rocks, less the gliders of every player (none
    // defined: -1).
    EXPECT_EQ(Value("GetCompUsefull"), 3 - 1 - (-1));
    Value("GetHSpyXY");
    EXPECT_EQ(ScriptRegisters.R[0], 0) << "no spy keeps the registers";
    // SetUp already zeroed the registers, so a 0 could also mean they were cleared; a 5 that
    // survives proves a miss leaves them alone.
    ScriptRegisters.R[0] = 5;
    const int32_t i = Script_FindBuiltin("GetAMineLayerXY");
    ScriptBuiltinTable[static_cast<size_t>(i)].function();
    EXPECT_EQ(ScriptRegisters.R[0], 5);
}

TEST_F(ScriptWorld, GameWinSetsTheResultOnce)
{
    // GameOver comes first and stores 2 over the fixture's 0; GameWin must then find the result
    // taken and leave it.
    Value("GameOver");
    Value("GameWin");
    EXPECT_EQ(Game.MissionResult, 2);
}

}  // namespace
