// The look of each weapon type in flight.
#include <algorithm>

#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"

namespace {

// Turns a projectile row and its on-screen view into a short list of draw steps, then plays that
// list to the sprite engine. Projectile_PlanDraw picks the steps by weapon type and appends them
// through Plan to the caller's buffer, while DrawProjectileShot plans into a local buffer and
// makes the sprite calls. Step order matters twice: a Shade step sets the level for the shadow and
// glow sprites after it, and later sprites land on top of earlier ones.
constexpr uint32_t kPlain = 2;    // colour 0 transparent
constexpr uint32_t kGlow = 3;     // additive through the shade
constexpr uint32_t kShadow = 4;   // subtractive through the shade

// Index into a set of n frames for any counter.
template <size_t N>
int32_t Frame(const std::array<int32_t, N>& set, int32_t counter)
{
    // The second remainder keeps a negative counter in range, since % takes the sign of its left
    // side: with n = 4, counter -1 gives (-1 + 4) % 4 = 3.
    const auto n = static_cast<int32_t>(N);
    return set[static_cast<size_t>(((counter % n) + n) % n)];
}

class Plan {
public:
    explicit Plan(std::span<ShotDrawOp, kShotDrawOps> out) : out_(out) {}
    void Shade(int32_t level) { Add({.Kind = ShotDrawKind::Shade, .Shade = level}); }
    void Rotated(int32_t x, int32_t y, const ShotView& v, int32_t sprite, uint32_t mode)
    {
        Add({.Kind = ShotDrawKind::Rotated, .X = x, .Y = y, .Angle = v.Angle, .Scale = v.Scale, .Sprite = sprite,
             .Mode = mode});
    }
    // Takes its scale as an argument, unlike Rotated, so that the puff of types 12 and 27 can pass
    // a size of its own.
    void Scaled(int32_t x, int32_t y, int32_t scale, int32_t sprite, uint32_t mode)
    {
        Add({.Kind = ShotDrawKind::Scaled, .X = x, .Y = y, .Scale = scale, .Sprite = sprite, .Mode = mode});
    }
    int32_t Count() const { return n_; }

private:
    void Add(const ShotDrawOp& op)
    {
        // Steps past kShotDrawOps are dropped, so n_ stays a valid count for the span. The longest
        // plans below use four of the six.
        if (n_ < kShotDrawOps)
            out_[static_cast<size_t>(n_++)] = op;
    }
    std::span<ShotDrawOp, kShotDrawOps> out_;
    int32_t n_ = 0;
};

// A body along the flight with its shadow on the ground.
void Rocket(Plan& plan, const ShotView& v, int32_t sprite)
{
    plan.Shade(40);
    plan.Rotated(v.ShadowX, v.ShadowY, v, sprite, kShadow);
    plan.Rotated(v.ScreenX, v.ScreenY, v, sprite, kPlain);
}

}  // namespace

int32_t Projectile_PlanDraw(int32_t row, const ShotView& v, std::span<ShotDrawOp, kShotDrawOps> out)
{
    const Projectile* p = Projectile_Row(row);
    if (!p)
        return 0;
    const WeaponSpriteSet& s = WeaponSprites;
    Plan plan(out);
    const int32_t life = p->Life;
    switch (p->WeaponType) {
    case 1:
        // The body goes down before its shadow here, the reverse of Rocket.
        plan.Rotated(v.ScreenX, v.ScreenY, v, s.Rock, kPlain);
        plan.Shade(10);
        plan.Rotated(v.ShadowX, v.ShadowY, v, s.Rock, kShadow);
        break;
    case 2: case 5: case 9: case 14:
        Rocket(plan, v, s.Rocket);
        break;
    case 6:
        Rocket(plan, v, s.Rock);
        break;
    case 3:
        plan.Shade(40);
        plan.Scaled(v.ShadowX, v.ShadowY, v.Scale, s.Bullet, kShadow);
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale, s.Bullet, kPlain);
        break;
    case 13:
        Rocket(plan, v, s.Bullet);
        break;
    // Move adds 2 to the Age of these types each half step, so the flame changes frame every third
    // half step and holds frame 9 from Age 54.
    case 4: case 11: {
        // The flame and twice more one frame's travel ahead, so it reads as a stream.
        const int32_t sprite = s.Flame[static_cast<size_t>(std::clamp(p->Age / 6, 0, 9))];
        // The shift drops the 16 fraction bits and halves once per Zoom level: VelX of 5 * 65536
        // at Zoom 1 gives 5.
        const int32_t aheadX = v.ScreenX + ((2 * p->VelX) >> (v.Zoom + 16));
        const int32_t aheadY = v.ScreenY + ((2 * p->VelZ) >> (v.Zoom + 16));
        plan.Shade(200);
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale, sprite, kGlow);
        plan.Scaled(aheadX, aheadY, v.Scale, sprite, kGlow);
        plan.Scaled(aheadX, aheadY, v.Scale, sprite, kGlow);
        break;
    }
    case 8:
        // Age is no clock for types 8 and 10: Move sets it to 0, 1 or 2 as the bomb drops below
        // heights 166 and 83, so the frame follows height.
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale, s.Bomb[static_cast<size_t>(std::clamp<int32_t>(p->Age, 0, 2))],
                    kPlain);
        break;
    case 10:
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale,
                    s.HarrierBomb[static_cast<size_t>(std::clamp<int32_t>(p->Age, 0, 2))], kPlain);
        break;
    // Before zoom the size holds at 40 down to life 19, then grows by 3 a step: 42 at life 18, 96
    // at life 0.
    case 12: case 27: {
        // A puff that grows, sinks its shadow and fades as its life runs out.
        const int32_t size = std::max(40, (32 - life) * 3) >> v.Zoom;
        // The shadow's lower cap makes it start fading later than the glow: at life 20 they are
        // 100 and 140, at life 10 both are 70.
        plan.Shade(std::clamp(life * 7, 0, 100));
        plan.Scaled(v.ScreenX, v.ScreenY + (32 - life) * 2, size, s.CloudBomb, kShadow);
        plan.Shade(std::clamp(life * 7, 0, 255));
        plan.Scaled(v.ScreenX, v.ScreenY, size, s.CloudBomb, kGlow);
        break;
    }
    case 24:
        plan.Shade(200);
        // The shared frame counter keeps all shots of this type on the same picture; types driven
        // by Age animate each shot separately.
        plan.Rotated(v.ScreenX, v.ScreenY, v, Frame(s.OrangeShot, Game.FrameCount), kGlow);
        break;
    case 25: case 32:
        plan.Shade(255);
        plan.Rotated(v.ScreenX, v.ScreenY, v, Frame(s.PulseShot, p->Age), kGlow);
        break;
    case 26:
        plan.Shade(128);
        plan.Rotated(v.ScreenX, v.ScreenY, v, s.LaserBeam, kGlow);
        break;
    case 28: {
        // Frame takes its cycle length from the array, so this copy fixes the blink at the first
        // four mine sprites.
        const std::array<int32_t, 4> blink{s.Mine[0], s.Mine[1], s.Mine[2], s.Mine[3]};
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale, Frame(blink, Game.FrameCount), kPlain);
        break;
    }
    case 29: {
        const int32_t sprite = Frame(s.SamShot, Game.FrameCount);
        // Both levels hold until life drops under 32, then fall by 1 and 6 a step: at life 2 both
        // are 20, and at life 0 they are 18 and 8, still above zero.
        plan.Shade(50 - std::max(0, 32 - life));
        plan.Scaled(v.ScreenX, v.ScreenY + 32 + 2 * p->Age, v.Scale, sprite, kShadow);
        plan.Shade(200 - std::max(0, (32 - life) * 6));
        plan.Scaled(v.ScreenX, v.ScreenY, v.Scale, sprite, kGlow);
        break;
    }
    case 31:
        plan.Shade(200);
        plan.Rotated(v.ScreenX, v.ScreenY, v, Frame(s.BigShot, p->Age), kGlow);
        break;
    default:
        break;   // seen only by its end effects
    }
    return plan.Count();
}

namespace {

// A row out of use or a type without a picture plans zero steps, so the sprite engine is not
// called.
void DrawProjectileShot(int32_t row, const ShotView& view)
{
    std::array<ShotDrawOp, kShotDrawOps> ops{};
    const int32_t n = Projectile_PlanDraw(row, view, ops);
    for (int32_t i = 0; i < n; ++i) {
        const ShotDrawOp& op = ops[static_cast<size_t>(i)];
        switch (op.Kind) {
        case ShotDrawKind::Shade:
            Sprite_SetShade(op.Shade);
            break;
        case ShotDrawKind::Rotated:
            Sprite_DirectRotated(op.X, op.Y, op.Angle, op.Scale, op.Sprite, op.Mode);
            break;
        case ShotDrawKind::Scaled:
            Sprite_DirectScaled(op.X, op.Y, op.Scale, op.Sprite, op.Mode);
            break;
        }
    }
}

}  // namespace

void Projectile_ProvideDrawCalls()
{
    // Fills just the drawing slot; Projectile_ProvideCalls sets compact and update.
    ProjectileStep.drawShot = &DrawProjectileShot;
}
