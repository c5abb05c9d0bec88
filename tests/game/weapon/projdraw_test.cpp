// The drawing of each weapon type: the steps it takes at zoom 0 and zoom 2.

#include <gtest/gtest.h>

#include <vector>

#include "game/shared/game.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"

namespace {

// One world unit as a 16.16 fixed-point step. The flame cases give their velocities in it, because
// the trailing copies are placed from the velocity.
constexpr int32_t kDrawUnit = 65536;

// Sprite handles that name their set.
WeaponSpriteSet NumberedSprites()
{
    // The tens of a handle name the set and the last digit the frame, so an expected sprite of 61
    // reads as the second Bomb frame. The ten flame frames run from 100 to 109.
    WeaponSpriteSet s;
    s.Bullet = 1;
    s.Rock = 2;
    s.Rocket = 3;
    s.OrangeShot = {10, 11};
    s.PulseShot = {20, 21, 22};
    s.LaserBeam = 30;
    s.BigShot = {40, 41, 42};
    s.CloudBomb = 50;
    s.Bomb = {60, 61, 62};
    s.HarrierBomb = {70, 71, 72};
    s.Mine = {80, 81, 82, 81, 80};
    s.SamShot = {90, 91, 92};
    for (int32_t i = 0; i < 10; ++i)
        s.Flame[static_cast<size_t>(i)] = 100 + i;
    return s;
}

ShotDrawOp Shade(int32_t level) { return {.Kind = ShotDrawKind::Shade, .Shade = level}; }
ShotDrawOp Rotated(int32_t x, int32_t y, int32_t scale, int32_t sprite, uint32_t mode)
{
    // The angle is the 700 that the test puts into its view, so each rotated step must carry the
    // view's angle through unchanged.
    return {.Kind = ShotDrawKind::Rotated, .X = x, .Y = y, .Angle = 700, .Scale = scale, .Sprite = sprite, .Mode = mode};
}
ShotDrawOp Scaled(int32_t x, int32_t y, int32_t scale, int32_t sprite, uint32_t mode)
{
    return {.Kind = ShotDrawKind::Scaled, .X = x, .Y = y, .Scale = scale, .Sprite = sprite, .Mode = mode};
}

struct DrawCase {
    const char* name;
    Projectile shot;
    int32_t zoom;
    std::vector<ShotDrawOp> ops;
};

// A flame's copies trail by two steps of its velocity, shrunk by the zoom. With 3 units along x
// and -2 along z, the offset is (6, -4) at zoom 0, giving (306, 276), and (6 >> 2, -4 >> 2) = (1,
// -1) at zoom 2, giving (301, 279). Its frame grows with age and stays at the last one: age 13
// shows 102, age 80 shows 109.
TEST(ProjectileDraw, StepsByTypeAndZoom)
{
    WeaponSprites = NumberedSprites();
    // The frame count feeds sprites that change by frame rather than by age. At 7 the orange shot
    // must show 11, the second of its pair.
    Game.FrameCount = 7;
    // Screen point (300, 280), shadow (300, 300).
    const DrawCase cases[] = {
        {"gun shots are not drawn", {.WeaponType = 0, .Life = 4}, 0, {}},
        {"trooper shots neither", {.WeaponType = 16, .Life = 4}, 0, {}},
        {"shell", {.WeaponType = 1, .Life = 4}, 0,
         {Rotated(300, 280, 100, 2, 2), Shade(10), Rotated(300, 300, 100, 2, 4)}},
        {"rocket at zoom 2", {.WeaponType = 9, .Life = 4}, 2,
         {Shade(40), Rotated(300, 300, 25, 3, 4), Rotated(300, 280, 25, 3, 2)}},
        {"missile with the rock", {.WeaponType = 6, .Life = 4}, 0,
         {Shade(40), Rotated(300, 300, 100, 2, 4), Rotated(300, 280, 100, 2, 2)}},
        {"grenade", {.WeaponType = 3, .Life = 4}, 0,
         {Shade(40), Scaled(300, 300, 100, 1, 4), Scaled(300, 280, 100, 1, 2)}},
        {"mortar", {.WeaponType = 13, .Life = 4}, 0,
         {Shade(40), Rotated(300, 300, 100, 1, 4), Rotated(300, 280, 100, 1, 2)}},
        {"flame at zoom 0", {.VelX = 3 * kDrawUnit, .VelZ = -2 * kDrawUnit, .WeaponType = 11, .Life = 4, .Age = 13}, 0,
         {Shade(200), Scaled(300, 280, 100, 102, 3), Scaled(306, 276, 100, 102, 3), Scaled(306, 276, 100, 102, 3)}},
        {"flame at zoom 2", {.VelX = 3 * kDrawUnit, .VelZ = -2 * kDrawUnit, .WeaponType = 4, .Life = 4, .Age = 80}, 2,
         {Shade(200), Scaled(300, 280, 25, 109, 3), Scaled(301, 279, 25, 109, 3), Scaled(301, 279, 25, 109, 3)}},
        {"bomb", {.WeaponType = 8, .Life = 4, .Age = 1}, 0, {Scaled(300, 280, 100, 61, 2)}},
        {"harrier bomb", {.WeaponType = 10, .Life = 4, .Age = 2}, 2, {Scaled(300, 280, 25, 72, 2)}},
        {"fresh cloud bomb", {.WeaponType = 12, .Life = 32}, 0,
         {Shade(100), Scaled(300, 280, 40, 50, 4), Shade(224), Scaled(300, 280, 40, 50, 3)}},
        {"fresh cloud bomb at zoom 2", {.WeaponType = 12, .Life = 32}, 2,
         {Shade(100), Scaled(300, 280, 10, 50, 4), Shade(224), Scaled(300, 280, 10, 50, 3)}},
        {"old cloud bomb at zoom 2", {.WeaponType = 27, .Life = 8}, 2,
         {Shade(56), Scaled(300, 328, 18, 50, 4), Shade(56), Scaled(300, 280, 18, 50, 3)}},
        {"orange shot by frame", {.WeaponType = 24, .Life = 4}, 0, {Shade(200), Rotated(300, 280, 100, 11, 3)}},
        {"pulse shot by age", {.WeaponType = 32, .Life = 4, .Age = 5}, 0, {Shade(255), Rotated(300, 280, 100, 22, 3)}},
        {"laser beam", {.WeaponType = 26, .Life = 2}, 0, {Shade(128), Rotated(300, 280, 100, 30, 3)}},
        {"mine blinks 1 2 3 2", {.WeaponType = 28, .Life = 9}, 0, {Scaled(300, 280, 100, 81, 2)}},
        {"SAM shot", {.WeaponType = 29, .Life = 20, .Age = 5}, 0,
         {Shade(38), Scaled(300, 322, 100, 91, 4), Shade(128), Scaled(300, 280, 100, 91, 3)}},
        {"big shot", {.WeaponType = 31, .Life = 4, .Age = 4}, 0, {Shade(200), Rotated(300, 280, 100, 41, 3)}},
        {"a type nobody fires", {.WeaponType = 40, .Life = 4}, 0, {}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectileCount = 1;
        ProjectileTable[0] = c.shot;
        // The scale halves with each zoom level: 100 at zoom 0 and 100 >> 2 = 25 at zoom 2, the
        // figures the expected steps use.
        const ShotView view{.ScreenX = 300, .ScreenY = 280, .ShadowX = 300, .ShadowY = 300, .Angle = 700,
                            .Scale = 100 >> c.zoom, .Zoom = c.zoom};
        std::array<ShotDrawOp, kShotDrawOps> ops{};
        const int32_t n = Projectile_PlanDraw(0, view, ops);
        // Comparing whole vectors checks the number of steps and their order too. Order matters on
        // screen: the shell expects its body before its shadow, the rocket its shadow first.
        // Entries past the returned count are not looked at.
        EXPECT_EQ(std::vector<ShotDrawOp>(ops.begin(), ops.begin() + n), c.ops);
    }
    // The count alone decides which rows exist, and resetting it also leaves the shared table
    // empty for later tests.
    ProjectileCount = 0;
    std::array<ShotDrawOp, kShotDrawOps> ops{};
    EXPECT_EQ(Projectile_PlanDraw(0, ShotView{}, ops), 0);   // no such row
}

}  // namespace
