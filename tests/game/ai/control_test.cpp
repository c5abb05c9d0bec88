// The direct control modes: mouse, keys, guard, walking about and flying.

#include "game/ai/ai.h"
#include "game/ai/handlers.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace control_cases {

using namespace aitest;

// Puts units on a small map, sets the player's input, runs AI_Run for one frame and reads back
// turn, thrust and the object's fields. Unit gives each unit a type of its own with the tested
// table entry in every mode slot, so the row's mode does not matter. Step then runs one row and
// leaves the results in turn_ and thrust_. ObjectInput keeps its values between steps, so a test
// clears it before a different order. The preset 7 lies outside the -1 to 1 expected of turn and
// thrust, so an unwritten output stands out.
constexpr int32_t kControlPreset = 7;

class Control : public AiFixture {
protected:
    // A unit whose every mode runs the table entry.
    int32_t Unit(int32_t entry, int32_t x, int32_t z, int32_t angle = 0, int32_t surface = SURFACE_LAND)
    {
        // TypeCount makes the name unique. The first unit of a test gets the type Unit0, and later
        // Place calls rely on that name.
        const std::string name = "Unit" + std::to_string(TypeCount);
        const int32_t t = AddType(name, 8, surface);
        TypeTable[static_cast<size_t>(t)].AI.fill(entry);
        if (surface == SURFACE_AIR)
            TypeTable[static_cast<size_t>(t)].ROUTE_MODE = 2;
        return Place(name.c_str(), 0, x, z, angle);
    }
    // One frame of the unit's handler; turret and extra come back as preset.
    void Step(int32_t row)
    {
        turn_ = thrust_ = turret_ = extra_ = kControlPreset;
        AI_Run(row, &ObjectInput, &turn_, &thrust_, &turret_, &extra_);
        EXPECT_EQ(turret_, kControlPreset);
        EXPECT_EQ(extra_, kControlPreset);
    }
    int32_t turn_ = 0, thrust_ = 0, turret_ = 0, extra_ = 0;
};

struct KeyCase {
    const char* name;
    bool left, right, up, down;
    bool blockedAhead;
    int32_t turn, thrust, action;
};

class KeyPrecedence : public Control, public ::testing::WithParamInterface<std::tuple<int32_t, KeyCase>> {};

// The unit faces decreasing z; the cell ahead of it is water in the blocked cases.
TEST_P(KeyPrecedence, UpBeatsDownLeftBeatsRightAndABlockStillTurns)
{
    const auto& [entry, c] = GetParam();
    // The first text row is the lowest z, so the water lies in front of a unit at 16, 34 with
    // heading 0. The ground behind it is open, so the reverse case can still move.
    LoadAscii({c.blockedAhead ? "~..." : "....", "....", "....", "...."});
    const int32_t row = Unit(entry, 16, 34);
    Row(row).Status |= OBJ_MANUAL;
    ObjectInput.Left = c.left;
    ObjectInput.Right = c.right;
    ObjectInput.Up = c.up;
    ObjectInput.Down = c.down;
    Step(row);
    EXPECT_EQ(turn_, c.turn);
    EXPECT_EQ(thrust_, c.thrust);
    EXPECT_EQ(Row(row).Action, c.action);
}

// Both entries must give the same answers, so Combine makes 2 x 8 = 16 tests. Action is 4 for a
// turn alone, 2 with thrust and 1 when the way ahead is shut, even while turning.
INSTANTIATE_TEST_SUITE_P(
    AI2AndAI4, KeyPrecedence,
    ::testing::Combine(::testing::Values(2, 4),
                       ::testing::Values(KeyCase{"LeftAndRight", true, true, false, false, false, -1, 0, 4},
                                         KeyCase{"Right", false, true, false, false, false, 1, 0, 4},
                                         KeyCase{"UpAndDown", false, false, true, true, false, 0, 1, 2},
                                         KeyCase{"Down", false, false, false, true, false, 0, -1, 2},
                                         KeyCase{"UpBlocked", false, false, true, false, true, 0, 0, 1},
                                         KeyCase{"LeftUpBlocked", true, false, true, false, true, -1, 0, 1},
                                         KeyCase{"DownPastABlockAhead", false, false, false, true, true, 0, -1, 2},
                                         KeyCase{"NoKeys", false, false, false, false, false, 0, 0, 0})),
    [](const auto& param) {
        // The entry number keeps the names apart, as in AI2Right and AI4Right; test names must be
        // unique within a suite.
        return "AI" + std::to_string(std::get<0>(param.param)) + std::get<1>(param.param).name;
    });

TEST_F(Control, KeyHandlersIgnoreAUnitNotUnderManualControl)
{
    Field();
    const int32_t row = Unit(2, 64, 64);
    Row(row).g = 1;
    ObjectInput.Left = ObjectInput.Up = 1;
    Step(row);
    // The handler still writes its outputs: zeros are wanted here, not the preset 7.
    EXPECT_EQ(turn_, 0);
    EXPECT_EQ(thrust_, 0);
    EXPECT_EQ(Row(row).g, 1);
}

TEST_F(Control, AKeyFireOrderWhileAimingKeepsTheAttackPoint)
{
    Field();
    const int32_t row = Unit(2, 64, 64);
    Object& o = Row(row);
    o.Status |= OBJ_MANUAL;
    o.g = 1;
    ObjectInput.FireRequest = 1;
    ObjectInput.PointerX = 200;
    ObjectInput.PointerY = 64;
    Step(row);
    EXPECT_EQ(o.g, 0);
    EXPECT_EQ(o.Action, ACTION_AIMING);
    EXPECT_EQ(o.AttackX, 200);
    EXPECT_EQ(turn_, 1);   // toward increasing x from heading 0
    // FireRequest is still set, so this frame repeats the order with the pointer at 10; a unit
    // that is already aiming must keep 200.
    ObjectInput.PointerX = 10;
    Step(row);
    EXPECT_EQ(o.AttackX, 200);
}

TEST_F(Control, MouseOrdersMoveThenAimWithoutMoving)
{
    Field();
    const int32_t row = Unit(1, 64, 64);
    Object& o = Row(row);
    o.Status |= OBJ_SELECTED;
    ObjectInput.MoveRequest = 1;
    ObjectInput.PointerX = 200;
    ObjectInput.PointerY = 200;
    Step(row);
    EXPECT_EQ(o.Action, ACTION_MOVING);
    EXPECT_EQ(o.g, 1);
    // The move request has to go, or the fire order would arrive in the same frame as a move
    // order.
    ObjectInput = {};
    ObjectInput.FireRequest = 1;
    ObjectInput.PointerX = 20;
    ObjectInput.PointerY = 64;
    // A nonzero start makes the reset to 0 visible.
    o.Frame = 5;
    Step(row);
    EXPECT_EQ(o.Action, ACTION_AIMING);
    EXPECT_EQ(o.Frame, 0);
    EXPECT_EQ(o.AttackX, 20);
    EXPECT_EQ(turn_, -1);   // toward decreasing x
    EXPECT_EQ(thrust_, 0);
    // Deselected while aiming it stays put.
    o.Status &= ~OBJ_SELECTED;
    ObjectInput = {};
    Step(row);
    EXPECT_EQ(thrust_, 0);
    EXPECT_EQ(o.Action, ACTION_AIMING);
}

struct GuardCase {
    const char* name;
    int32_t enemyX;
    int16_t action;
};

class GuardRange : public Control, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardRange, SeesOnlyEnemiesNearerThan200)
{
    Field(16, 4);
    const int32_t row = Unit(5, 20, 64);
    // Unit0 is the type that the call to Unit just made; owner 1 instead of 0 makes this one an
    // enemy. Both stand at z 64, so the distance is enemyX - 20.
    Place("Unit0", 1, GetParam().enemyX, 64);
    Step(row);
    EXPECT_EQ(Row(row).Action, GetParam().action);
    EXPECT_EQ(thrust_, 0);
    if (GetParam().action == ACTION_AIMING) {
        EXPECT_EQ(Row(row).AttackX, GetParam().enemyX);
        EXPECT_EQ(turn_, 1);
    } else {
        EXPECT_EQ(turn_, 0);
    }
}

// 219 - 20 = 199 is seen and 220 - 20 = 200 is not, so the limit itself is out of range.
INSTANTIATE_TEST_SUITE_P(Strict200, GuardRange,
                         ::testing::Values(GuardCase{"At199", 219, ACTION_AIMING},
                                           GuardCase{"At200", 220, ACTION_GUARDING},
                                           GuardCase{"Far", 400, ACTION_GUARDING}),
                         test::CaseName());

TEST_F(Control, WalkAroundWalksOnAndTurnsLeftWhenShut)
{
    LoadAscii({"~...", "....", "....", "...."});
    const int32_t open = Unit(6, 80, 100);     // 32 ahead: (80, 68), grass
    const int32_t shut = Unit(6, 16, 48);      // 32 ahead: (16, 16), water
    Step(open);
    EXPECT_EQ(thrust_, 1);
    EXPECT_EQ(turn_, 0);
    EXPECT_EQ(Row(open).Action, ACTION_MOVING);
    Step(shut);
    EXPECT_EQ(thrust_, 0);
    EXPECT_EQ(turn_, -1);
    EXPECT_EQ(Row(shut).Action, ACTION_TURNING);
}

TEST_F(Control, AircraftClimbsToCruiseHeightBeforeItFollowsItsRoute)
{
    Field(16, 16);
    const int32_t row = Unit(7, 64, 64, 0, SURFACE_AIR);
    Object& o = Row(row);
    o.Status |= OBJ_SELECTED;
    ObjectInput.MoveRequest = 1;
    ObjectInput.PointerX = 400;
    ObjectInput.PointerY = 64;
    Step(row);
    ASSERT_EQ(o.g, 1);
    ObjectInput = {};
    // The frame that took the order has already climbed 9, so counting starts at 1. Y is 16.16
    // fixed point, hence the shifts.
    int32_t frames = 1;
    while (o.Y < (kCruiseHeight << 16)) {
        EXPECT_EQ(thrust_, 0);
        EXPECT_EQ(o.Y, std::min(frames * kRouteClimb, kCruiseHeight) << 16);
        Step(row);
        ++frames;
    }
    EXPECT_EQ(frames, 29);   // 28 climbs of 9, the last one held at 256
    Step(row);
    EXPECT_EQ(thrust_, 1);
    EXPECT_EQ(o.Action, ACTION_MOVING);
}

TEST_F(Control, AnIdleAircraftLandsOnlyOverAFreeSpot)
{
    Field(16, 16);
    const int32_t row = Unit(7, 64, 64, 0, SURFACE_AIR);
    Object& o = Row(row);
    o.Status |= OBJ_SELECTED;
    o.Y = 20 << 16;
    Step(row);
    // The descent is 9 a frame: 20, 11, 2, then 0, where the last step stops at the ground instead
    // of going on to -7.
    EXPECT_EQ(o.Y, 11 << 16);
    Step(row);
    Step(row);
    EXPECT_EQ(o.Y, 0);
    // A unit parked under it keeps it in the air.
    Place("Unit0", 0, 64, 64);
    // With the spot taken it holds 20 exactly, neither sinking nor climbing.
    o.Y = 20 << 16;
    Step(row);
    EXPECT_EQ(o.Y, 20 << 16);
}

}  // namespace
