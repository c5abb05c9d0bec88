// The aircraft modes: where a landing ends well, the map edge under the keys, the
// rampage's distance bands, the attack run's turning point and memory, and the
// helicopter's refill.

#include <cmath>
#include <numbers>

#include "engine/maths/sintable.h"
#include "game/ai/air.h"
#include "game/ai/alien.h"
#include "game/main/mapinput.h"
#include "game/route/jobs.h"
#include "tests/game/ai/airtest.h"

namespace airmodes_cases {

using namespace airtest;

// Helipad and Barracks are buildings put on clear ground; Water changes the map itself.
enum class Ground { Clear, Water, Helipad, Barracks };

// wantHeight has two meanings: the lowest height seen if the aircraft is wrecked, otherwise the
// height it ends at. wantOnPad is not checked for a wreck.
struct LandingCase {
    const char* name;
    bool helicopter;
    Ground ground;
    uint8_t landing;
    int32_t fuel, startHeight;
    bool wantWrecked;
    int32_t wantHeight;
    uint8_t wantOnPad;
};

class Landing : public AirFixture, public ::testing::WithParamInterface<LandingCase> {};

// An aircraft without a route sinks 16 a frame; what it comes down on decides.
TEST_P(Landing, EndsSafelyOnlyOnAPadOrClearGround)
{
    const LandingCase& c = GetParam();
    LoadAscii({"........", "........", "........", std::string("...") + (c.ground == Ground::Water ? '~' : '.') + "....",
               "........", "........", "........", "........"});
    if (c.ground == Ground::Helipad)
        Pad(112, 112);
    if (c.ground == Ground::Barracks)
        Building(kBarracks, 112, 112);
    const int32_t row = c.helicopter ? Heli(112, 112, c.startHeight) : Harrier(112, 112, c.startHeight);
    Row(row).Landing = c.landing;
    Row(row).Fuel = c.fuel;
    // The lowest height is kept during the descent, so a wreck is judged by how far it came down
    // and not by what its row holds afterwards.
    int32_t lowest = c.startHeight;
    // From 64 the ground is four frames away at 16 a frame. The remaining frames show that an
    // aircraft at rest stays there, and the loop ends at once on a wreck.
    for (int32_t frame = 1; frame <= 24 && !Wrecked(row); ++frame) {
        Game.FrameCount = frame;
        Tick(row);
        lowest = std::min(lowest, Row(row).Y >> 16);
    }
    EXPECT_EQ(Wrecked(row), c.wantWrecked);
    if (c.wantWrecked) {
        EXPECT_EQ(lowest, c.wantHeight);
        return;
    }
    EXPECT_EQ(Row(row).Y >> 16, c.wantHeight);
    EXPECT_EQ(Row(row).OnPad, c.wantOnPad);
}

// A Harrier goes 64, 48, 32, 16 and meets a building or water at 16; on clear ground it takes one
// more step to 0. A helicopter told to land stops at 16 even with no pad below, but then OnPad
// stays 0. Without that order it holds 64, over water too. With no fuel both types are wrecked at
// 16, and a pad does not save the Harrier.
INSTANTIATE_TEST_SUITE_P(
    Matrix, Landing,
    ::testing::Values(LandingCase{"HarrierRestsOnAHelipad", false, Ground::Helipad, 0, 100, 64, false, 16, 1},
                      LandingCase{"HarrierWrecksOnAnotherBuilding", false, Ground::Barracks, 0, 100, 64, true, 16, 0},
                      LandingCase{"HarrierWrecksOverWater", false, Ground::Water, 0, 100, 64, true, 16, 0},
                      LandingCase{"HarrierSetsDownOnClearGround", false, Ground::Clear, 0, 100, 64, false, 0, 0},
                      LandingCase{"HarrierOutOfFuelWrecksEvenOverAPad", false, Ground::Helipad, 1, 0, 64, true, 16, 0},
                      LandingCase{"HelicopterHoversAtPadHeightWhenLanding", true, Ground::Clear, 1, 100, 64, false, 16,
                                  0},
                      LandingCase{"HelicopterWithoutOrdersHovers", true, Ground::Water, 0, 100, 64, false, 64, 0},
                      LandingCase{"HelicopterOnItsPad", true, Ground::Helipad, 1, 100, 16, false, 16, 1},
                      LandingCase{"HelicopterOutOfFuelWrecks", true, Ground::Clear, 1, 0, 64, true, 16, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AirFixture, OutOfFuelSpiralsDown)
{
    const int32_t jet = Harrier(128, 128, 256);
    Row(jet).Fuel = 0;
    Row(jet).AI = AI_CONTROL;
    // The handler reports its steering through these four outputs. They start at 0, so the turn of
    // 1 can come from nowhere else.
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    // Called directly instead of through Tick, so the drop of 16 units from 256 is the handler's
    // own work.
    AI_Harrier(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(jet).Y >> 16, 240);
    EXPECT_EQ(turn, 1);
}

class MapEdge : public AirFixture, public ::testing::WithParamInterface<std::tuple<int32_t, int32_t, bool>> {};

// The field is 256 units square: under the keys a Harrier may stray 100 units beyond it.
TEST_P(MapEdge, AManualHarrierFarOutsideIsDestroyed)
{
    const auto [x, z, wrecked] = GetParam();
    const int32_t jet = Harrier(128, 128, 256);
    // The Harrier is created inside the field and then moved, so creation never sees a position
    // off the map.
    Row(jet).X = x << 16;
    Row(jet).Z = z << 16;
    Row(jet).Status |= OBJ_MANUAL;
    Tick(jet);
    EXPECT_EQ(Wrecked(jet), wrecked);
}

// On the high side 256 + 100 = 356 is still allowed and 357 is not; on the low side the limits are
// -100 and -101.
INSTANTIATE_TEST_SUITE_P(Margins, MapEdge,
                         ::testing::Values(std::tuple{356, 128, false}, std::tuple{357, 128, true},
                                           std::tuple{128, -100, false}, std::tuple{128, -101, true}),
                         [](const auto& p) {
                             // A test name may not contain a minus sign, so 1000 is added: z -100
                             // becomes 900.
                             return "X" + std::to_string(std::get<0>(p.param) + 1000) + "Z" +
                                    std::to_string(std::get<1>(p.param) + 1000);
                         });

TEST_F(AirFixture, MoveOrderWithLandingFliesToTheClickedBuilding)
{
    const int32_t jet = Harrier(64, 64, 256);
    Row(jet).Status |= OBJ_SELECTED;
    Row(jet).Landing = 1;
    ObjectInput.MoveRequest = 1;
    ObjectInput.PointerX = ObjectInput.PointerY = 200;
    // -1 means that no building is clicked. With Landing set, a click on bare ground must not
    // start a route.
    SingleBuildSelectedID = -1;
    Tick(jet);
    EXPECT_EQ(Row(jet).g, 0);
    // The pad stands under the same click and the request is still set, so the selected building
    // is the one thing that changes between the two updates.
    SingleBuildSelectedID = Pad(192, 192);
    Tick(jet);
    EXPECT_EQ(Row(jet).g, 1);
    EXPECT_EQ(Row(jet).hunt2, SingleBuildSelectedID);
    // This selection is global and would otherwise carry over into later tests.
    SingleBuildSelectedID = -1;
}

// The glider's control mode takes the same landing order.
TEST_F(AirFixture, GliderControlWithLandingFliesToTheClickedBuilding)
{
    const int32_t craft = Harrier(64, 64, 256);
    Row(craft).Status |= OBJ_SELECTED;
    Row(craft).Landing = 1;
    ObjectInput.MoveRequest = 1;
    ObjectInput.PointerX = ObjectInput.PointerY = 200;
    SingleBuildSelectedID = Pad(192, 192);
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    // The glider's handler is given a Harrier row; the test depends on the row's order fields, not
    // on its type.
    AI_GlidderControl(craft, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(craft).g, 1);
    EXPECT_EQ(Row(craft).hunt2, SingleBuildSelectedID);
    SingleBuildSelectedID = -1;
}

TEST_F(AirFixture, HelicopterTakesTheDropPointUnselected)
{
    const int32_t heli = Heli(128, 128, 256);
    ObjectInput.FireRequest = 1;
    ObjectInput.PointerX = 90;
    ObjectInput.PointerY = 70;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    // The selected bit is never set, yet the helicopter stores the order. Whether a pack then
    // falls is decided later, in its update, where selection does count.
    AI_Helicopter(heli, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(heli).AttackOn, 1);
    EXPECT_EQ(Row(heli).AttackX, 90);
    const int32_t jet = Harrier(64, 64, 256);
    // The same input goes to an unselected Harrier, which must ignore it.
    AI_Harrier(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(jet).AttackOn, 0);
}

class RampageBand : public AirFixture, public ::testing::WithParamInterface<std::tuple<int32_t, uint8_t, bool>> {};

// On the way to its target: attack between 200 and 400 units, break off under 200.
TEST_P(RampageBand, AttacksBetween200And400)
{
    const auto [distance, attack, breaksOff] = GetParam();
    const int32_t jet = Harrier(20, 20, 256);
    // The target shares the jet's z, so the distance is exactly the difference in x.
    const int32_t target = Place("Grunt", 1, 20 + distance, 20);
    Object& o = Row(jet);
    o.AI = AI_RAMPAGE;
    o.hunt = Row(target).Key;
    // A route already under way, with its end far off, keeps the handler in its approach and
    // leaves the target distance to decide.
    o.g = 1;
    o.RouteDistance = 1000;
    o.EndX = 600;
    o.EndZ = 20;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Gold(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(jet).AttackOn, attack);
    // Breaking off forgets the target, -1, and also drops the route, so both have to change
    // together.
    EXPECT_EQ(Row(jet).hunt, breaksOff ? -1 : Row(target).Key);
    EXPECT_EQ(Row(jet).g, breaksOff ? 0 : 1);
}

// Both limits are exclusive for the attack: 200 and 400 keep flying without firing. Breaking off
// starts at 199.
INSTANTIATE_TEST_SUITE_P(Distances, RampageBand,
                         ::testing::Values(std::tuple{199, 0, true}, std::tuple{200, 0, false},
                                           std::tuple{201, 1, false}, std::tuple{399, 1, false},
                                           std::tuple{400, 0, false}),
                         [](const auto& p) { return "D" + std::to_string(std::get<0>(p.param)); });

class AttackRunWindow
    : public AirFixture,
      public ::testing::WithParamInterface<std::tuple<uint8_t, int32_t, int32_t, uint8_t>> {};

// Missiles from 50 to 350 units, bombs inside 100, only on even timer frames.
TEST_P(AttackRunWindow, FiresInsideItsLoadsWindow)
{
    const auto [carry, distance, timer, attack] = GetParam();
    const int32_t jet = Harrier(20, 20, 256);
    const int32_t target = Place("Grunt", 1, 20 + distance, 20);
    Object& o = Row(jet);
    o.AI = AI_HUNT;
    o.Carry = carry;
    // A full load keeps the run from turning into a trip home for ammunition.
    o.Ammo = kMaxAmmo;
    o.hunt = Row(target).Key;
    o.g = 1;
    o.RouteDistance = 1000;
    o.EndX = 600;
    o.EndZ = 20;
    o.Timer = timer;
    // The run flag is set beforehand so that the handler is already in its attack run.
    HarrierRunFlag = 1;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Crystal(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(jet).AttackOn, attack);
}

// Missiles, carry 1 and 2, fire at 51 and 349 but not at 50. Bombs, carry 4 and 8, fire at 99 and
// 60 but not at 100. At 200 units timer 1 holds the missile back although the distance fits. Carry
// 3 is no single load and has no window.
INSTANTIATE_TEST_SUITE_P(Loads, AttackRunWindow,
                         ::testing::Values(std::tuple{1, 51, 0, 1}, std::tuple{1, 50, 0, 0}, std::tuple{2, 349, 0, 1},
                                           std::tuple{1, 200, 1, 0}, std::tuple{4, 99, 0, 1},
                                           std::tuple{4, 100, 0, 0}, std::tuple{8, 60, 2, 1},
                                           std::tuple{3, 60, 0, 0}),
                         [](const auto& p) {
                             return "Carry" + std::to_string(std::get<0>(p.param)) + "D" +
                                    std::to_string(std::get<1>(p.param)) + "T" + std::to_string(std::get<2>(p.param));
                         });

TEST_F(AirFixture, AttackRunRemembersTargetKeyZeroForAfterReArming)
{
    Pad(200, 200);
    const int32_t jet = Harrier(20, 20, 256);
    const int32_t target = Place("Grunt", 1, 600, 20);
    // Key 0 is a valid key, so code that takes 0 for "no target" would fail this test. The key map
    // and its kind are set by hand to make the lookup find the Grunt.
    Row(target).Key = 0;
    KeyMap[0] = target;
    KeyKind[0] = KEY_OBJECT;
    Object& o = Row(jet);
    o.AI = AI_HUNT;
    o.hunt = 0;
    o.Ammo = 0;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Crystal(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    // SentBack keeps the target's key during the trip while hunt holds -2 for the way home. Empty
    // is -1, as the end of the test shows.
    EXPECT_EQ(Row(jet).SentBack, 0);
    EXPECT_EQ(Row(jet).hunt, -2);
    EXPECT_EQ(Row(jet).Landing, 1);
    // Back on the pad, full: the hunt resumes.
    Row(jet).g = 0;
    // Pad height, no route, full fuel and full ammunition together stand for a finished refill; x
    // and z are left as they were.
    Row(jet).Y = kAirPad << 16;
    Row(jet).Fuel = kMaxFuel;
    Row(jet).Ammo = kMaxAmmo;
    AI_Crystal(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(jet).hunt, 0);
    EXPECT_EQ(Row(jet).SentBack, -1);
}

class AttackRunTurn : public AirFixture, public ::testing::WithParamInterface<int32_t> {};

// Inside 400 units of its target the run flies on to a point 400 units beyond it, along
// the way it came (to the nearest of 16 headings), and turns there for the next run.
TEST_P(AttackRunTurn, FliesOnFourHundredUnitsBeyondTheTarget)
{
    const double approach = GetParam() * std::numbers::pi / 180;
    const double ax = std::cos(approach), az = std::sin(approach);
    const int32_t tx = 1000, tz = 1000;
    // The jet starts 300 units short of the target on the line of approach, inside the 400 that
    // makes it fly on.
    const int32_t jet = Harrier(tx - static_cast<int32_t>(std::lround(300 * ax)),
                                tz - static_cast<int32_t>(std::lround(300 * az)), 256);
    const int32_t target = Place("Grunt", 1, tx, tz);
    Object& o = Row(jet);
    o.AI = AI_HUNT;
    o.hunt = Row(target).Key;
    o.Ammo = kMaxAmmo;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Crystal(jet, ObjectInput, &turn, &thrust, &turret, &extra);
    ASSERT_EQ(o.g, 1);   // flying straight to the turning point
    const double dx = o.EndX - tx, dz = o.EndZ - tz;
    const double beyond = std::hypot(dx, dz);
    // The tolerance of 4 allows for whole-unit coordinates and table rounding.
    EXPECT_NEAR(beyond, 400, 4) << "turning point (" << o.EndX << ", " << o.EndZ << ")";
    // Within half a heading step (11.25 degrees) of the approach.
    EXPECT_GT((dx * ax + dz * az) / beyond, std::cos(11.5 * std::numbers::pi / 180))
        << "turning point (" << o.EndX << ", " << o.EndZ << ")";
}

// Headings are 22.5 degrees apart, so 0 and 180 fit exactly. The others are 7.5 degrees off: 60
// goes to 67.5 and 120 to 112.5.
INSTANTIATE_TEST_SUITE_P(SixWays, AttackRunTurn, ::testing::Values(0, 60, 120, 180, 240, 300),
                         [](const auto& p) { return "From" + std::to_string(p.param) + "Degrees"; });

TEST_F(AirFixture, AttackRunFlagIsSharedAndClearedByEachLevel)
{
    const int32_t a = Harrier(20, 20, 256);
    const int32_t b = Harrier(20, 200, 256);
    const int32_t target = Place("Grunt", 1, 500, 20);
    for (int32_t row : {a, b}) {
        Row(row).AI = AI_HUNT;
        Row(row).hunt = Row(target).Key;
        Row(row).Ammo = kMaxAmmo;
        Row(row).g = 1;
        Row(row).RouteDistance = 1000;
    }
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    // Beyond 400 units the handler raises the flag.
    AI_Crystal(a, ObjectInput, &turn, &thrust, &turret, &extra);   // 480 units out
    EXPECT_EQ(HarrierRunFlag, 1);
    // From (300, 200) to (500, 20) is about 269 units. The second jet finds the flag raised by the
    // first and leaves it up, since there is one flag for all aircraft.
    Row(b).X = 300 << 16;
    AI_Crystal(b, ObjectInput, &turn, &thrust, &turret, &extra);   // within 400
    EXPECT_EQ(HarrierRunFlag, 1);
    // The flag does not belong to an aircraft, so it outlives them unless the level reset clears
    // it.
    Air_ResetLevel();
    EXPECT_EQ(HarrierRunFlag, 0);
}

class HeliRefill : public AirFixture, public ::testing::WithParamInterface<std::tuple<int32_t, int32_t, int32_t>> {};

// On its pad after a supply run the helicopter takes 4 of each a frame up to 250.
TEST_P(HeliRefill, ReturnsToControlOnceBothReach250)
{
    const auto [fuel, ammo, frames] = GetParam();
    Pad(128, 128);
    const int32_t heli = Heli(128, 128, kAirPad);
    Object& o = Row(heli);
    o.AI = AI_HUNT;
    // The target value -4 marks the return from a supply run; with the landing order and pad
    // height it puts the helicopter into its refill.
    o.hunt = -4;
    o.Landing = 1;
    o.Fuel = fuel;
    o.Ammo = ammo;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    int32_t used = 0;
    // The limit of 10 ends the loop if the mode never changes, so a failure shows as a wrong count
    // and not as a hang.
    while (Row(heli).AI == AI_HUNT && used < 10) {
        AI_HeliHunt(heli, ObjectInput, &turn, &thrust, &turret, &extra);
        ++used;
    }
    EXPECT_EQ(used, frames);
    EXPECT_EQ(Row(heli).AI, AI_CONTROL);
    EXPECT_EQ(Row(heli).OnPad, 1);
}

// 248 reaches 250 in one step, 244 needs two (248, 252) and 240 three (244, 248, 252). The slower
// of the two supplies decides, and one already at 250 does not end the refill early.
INSTANTIATE_TEST_SUITE_P(Levels, HeliRefill,
                         ::testing::Values(std::tuple{248, 250, 1}, std::tuple{244, 250, 2},
                                           std::tuple{250, 240, 3}),
                         [](const auto& p) {
                             return "Fuel" + std::to_string(std::get<0>(p.param)) + "Ammo" +
                                    std::to_string(std::get<1>(p.param));
                         });

TEST_F(AirFixture, HeliHuntDropsOnItsTargetThenGoesHomeOnce)
{
    Pad(40, 40);
    const int32_t heli = Heli(128, 128, 256);
    // Four units from the helicopter, which is close enough to count as over the target.
    const int32_t target = Place("Grunt", 1, 132, 128);
    Object& o = Row(heli);
    o.AI = AI_HUNT;
    o.hunt = Row(target).Key;
    o.g = 1;
    o.RouteDistance = 100;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_HeliHunt(heli, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(heli).AttackOn, 1);
    EXPECT_EQ(Row(heli).AttackX, 132);
    // The drop order and the way home are set in the same call, so the handler does not wait for
    // the pack to fall.
    EXPECT_EQ(Row(heli).Landing, 1);
    // Home reached: no new route is given, so it comes down.
    Row(heli).g = 0;
    AI_HeliHunt(heli, ObjectInput, &turn, &thrust, &turret, &extra);
    EXPECT_EQ(Row(heli).g, 0);
    // 256 - 16 = 240: a single step down, so the first call left the height alone.
    EXPECT_EQ(Row(heli).Y >> 16, 240);
}

}  // namespace
