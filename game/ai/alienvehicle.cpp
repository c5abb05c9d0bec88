// The alien machines: the glider that bombs from its flying height, the two hover tanks
// with their turning turrets, and the hovering mine layer. All bob with the frame
// counter and burst apart when destroyed.

#include <cmath>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/cost/costload.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/weapon/weapon.h"

using namespace alienart;

namespace {

// Four machines run through one message handler, which passes the kind along and switches on it
// where they differ. An update stores the pointer position on a fire request, lets the AI produce
// turn, thrust and turret steps, then moves, fires and animates by kind. Shots leave from hot
// spots of the sprite for the current direction and frame, so firing and drawing must agree on
// both. Carry ties a machine to a power plant, and Variant carries a tank's hit over to its next
// draw. Art is shared per kind and comes from the load message.
constexpr int32_t kAlienVehicleStep = 256;
constexpr int32_t kAlienVehicleBombHeight = 256;
constexpr int32_t kGliderBolt = 26;
constexpr int32_t kGliderBomb = 30;
constexpr int32_t kBombDrop = 125;   // the bomb lands this far short of the point ahead
constexpr int32_t kWreck = 7;
constexpr int32_t kMine = 28;
// A tank type whose MAX_AMMO equals this fires without using up its ammunition.
constexpr int32_t kAlienVehicleUnlimited = 255;
// Body and turret activities live in the same set; Act holds the body's and Act2 the turret's.
constexpr int32_t kTurretAct = 2;
constexpr int32_t kLayAct = 1;
constexpr int32_t kMinAim = 64;      // an AlienTank never aims nearer than this
constexpr int32_t kServiced = 2;     // Carry while a power plant services a hover vehicle

enum class Kind { Glider, Tank, Tank2, MineLayer };

struct VehicleArt {
    ActivitySet set{};
    // Loaded for the glider alone; the other machines take their shadows from the activity set.
    int32_t shadow = -1;
};
VehicleArt GliderArt, AlienTankArt, Tank2Art, MineArt;

VehicleArt& AlienVehicleArtOf(Kind k)
{
    switch (k) {
    case Kind::Glider: return GliderArt;
    case Kind::Tank: return AlienTankArt;
    case Kind::Tank2: return Tank2Art;
    case Kind::MineLayer: break;
    }
    return MineArt;
}
const char* TypeName(Kind k)
{
    switch (k) {
    case Kind::Glider: return "AlienGlidder";
    case Kind::Tank: return "AlienTank";
    case Kind::Tank2: return "AlienTank2";
    case Kind::MineLayer: break;
    }
    return "AlienMineLayer";
}

// The mask wraps any angle into the table, so callers may pass sums and differences: -128 reads
// entry 3968.
int32_t AlienVehicleSin(int32_t a) { return SinTable[static_cast<size_t>(a & 4095)]; }
int32_t Cos(int32_t a) { return SinTable[static_cast<size_t>((a + 1024) & 4095)]; }
// Sixteen directions of 256 units each, rounded down: heading 1300 gives 5.
int32_t AlienVehicleDir16(int32_t fixed) { return Heading(fixed) >> 8; }

// speed whole units along a 12-bit heading, in 16.16.
void Advance(Object& o, int32_t heading, int32_t speed)
{
    // Sine peaks at 4096, and 4096 * 16 is 65536, one whole unit. Speed 3 at heading 1024
    // therefore adds 3 units to x and leaves z alone.
    o.X += AlienVehicleSin(heading) * speed * 16;
    o.Z -= Cos(heading) * speed * 16;
}

void Effect(int32_t type, const Object& o, int32_t x, int32_t y, int32_t z)
{
    Fx_Create(type, o.Key, x, y, z, 0, 0, 0, 0);
}
// Offsets lean one to the low side: with a non-negative random number, a range of 100 gives -50 to
// 49.
int32_t Spread(int32_t range) { return Maths_Random() % range - range / 2; }

// ---- glider

// A glider settles onto the middle of any alien power plant it flies over.
void SettleOnPlant(Object& o)
{
    // Runs on every glider update, ahead of Fly, so a glider over a plant is drawn inward even
    // while it has no move order. Carry becomes 1 only when both whole coordinates match the
    // plant's.
    const Building* plant = Building_Row(Building_FindAt(Whole(o.X), Whole(o.Z)));
    if (!plant || plant->Type != kAlienPowerPlant) {
        o.Carry = 0;
        return;
    }
    StepToward(o.X, plant->X);
    StepToward(o.Z, plant->Z);
    o.Carry = Whole(o.X) == plant->X && Whole(o.Z) == plant->Z ? 1 : 0;
}

void Glide(Object& o)
{
    // Coasting under manual control sheds 2 per update before moving: from speed 5 the glider
    // travels 3, then 1, then stops.
    o.Speed = o.Speed > 2 ? o.Speed - 2 : 0;
    Advance(o, Heading(o.Angle), o.Speed);
}

void Fly(Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    const bool manual = (o.Status & OBJ_MANUAL) != 0;
    // Without a move order only a manually controlled glider still drifts; an AI-run one stays
    // where it is.
    if (!o.Move) {
        if (manual)
            Glide(o);
        return;
    }
    o.Act = 0;
    o.NextAct = 0;
    if (turn != 0) {
        o.Angle = TurnedBy(o.Angle, turn * kAlienVehicleStep);
        o.AimAngle = o.Angle;
    }
    if (thrust == 0) {
        if (manual)
            Glide(o);
        else
            o.Speed = 0;
        return;
    }
    const int32_t x = o.X, z = o.Z;
    // An AI-run glider travels along its route angle even while its nose is still turning toward
    // it; a manual one goes where it points.
    Advance(o, manual ? Heading(o.Angle) : Heading(o.RouteAng), o.Speed);
    const double dx = (o.X - x) / 65536.0, dz = (o.Z - z) / 65536.0;
    // The distance is measured from the change in position, so the route shrinks by what was
    // really flown, rounded to a whole unit.
    o.RouteDistance -= static_cast<int32_t>(std::lround(std::sqrt(dx * dx + dz * dz)));
    // Near the end speed is a quarter of what remains: 40 units left gives 10, capped at the
    // type's maximum.
    if (o.RouteDistance < 50 && o.g) {
        // Slowing into the point; past it the distance left is nothing.
        o.Speed = std::min(std::max(o.RouteDistance, 0) >> 2, static_cast<int32_t>(type.MAX_SPEED));
    } else if (o.Speed < type.MAX_SPEED && thrust == 1) {
        ++o.Speed;
    }
    // At 3 units left the quarter comes to 0, which would strand the glider short of its point; a
    // speed of 2 keeps it moving.
    if (o.g && o.Speed == 0)
        o.Speed = 2;
    // Reached only under thrust, so coasting and standing burn no fuel. The test uses the shared
    // frame counter, costing one unit every 18 frames.
    if (o.Fuel > 0 && Game.FrameCount % 18 == 0)
        --o.Fuel;
}

// One run: a bolt and a bomb along each salvo direction, for one unit of ammunition.
void BombingRun(Object& o, const ObjectType& type)
{
    const int32_t h = Heading(o.AimAngle);
    int32_t fx = 0, fz = 0;
    const int32_t sprite = alienart::FrameSprite(GliderArt.set, h >> 8, o.Act, o.Frame);
    if (sprite < 0 || Sprite_GetChunk(sprite, "FIRE", &fx, &fz) < 0)
        fx = fz = 0;
    fz += 8;
    GliderQuadrant = o.AI != AI_CONTROL ? o.RoutePoint : 0;
    const int32_t reach = Glider_Approach(GliderQuadrant).bombDistance;
    int32_t salvo[3] = {h, 0, 0};
    int32_t salvos = 1;
    // The salvo directions sit 128 units, or 11.25 degrees, to either side of the aim. For an aim
    // of 0, level 1 uses 3968 and 128, and level 2 or more adds 0 itself.
    if (GlidderUpgradeLevel == 1) {
        salvo[0] = h - 128;
        salvo[1] = h + 128;
        salvos = 2;
    } else if (GlidderUpgradeLevel >= 2) {
        salvo[0] = h - 128;
        salvo[1] = h;
        salvo[2] = h + 128;
        salvos = 3;
    }
    const int32_t x = Whole(o.X), y = Whole(o.Y), z = Whole(o.Z);
    for (int32_t i = 0; i < salvos; ++i) {
        const int32_t a = salvo[i] & 4095;
        Weapon_Fire(kGliderBolt, o.Key, x + fx, y + 16, z + fz, a, 0, 0, 0);
        // The bomb starts at ground level, already reach units out along its salvo direction, and
        // kBombDrop comes off z whatever the heading. With a reach of 400 and direction 0 it
        // appears 525 units toward smaller z. Each bomb keeps the aim heading h, while the bolts
        // follow their own directions.
        Weapon_Fire(kGliderBomb, o.Key, x + ((reach * AlienVehicleSin(a)) >> 12), 0, z - ((reach * Cos(a)) >> 12) - kBombDrop, h,
                    0, 0, 0);
    }
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    --o.Ammo;
}

void GliderUpdate(Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    const int32_t d = AlienVehicleDir16(o.Angle);
    SettleOnPlant(o);
    Fly(o, type, turn, thrust);
    // Below the bombing height the attack stays pending, so a glider ordered to fire while
    // climbing bombs once it is high enough.
    if (o.AttackOn && o.Ammo > 0 && Whole(o.Y) >= kAlienVehicleBombHeight && o.FDelay == 0)
        BombingRun(o, type);
    o.Frame = static_cast<int16_t>(o.Frame + 1 > alienart::FrameCount(GliderArt.set, d, o.Act) - 1 ? 0 : o.Frame + 1);
    if (o.Frame == alienart::SwitchFrame(GliderArt.set, d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
}

// ---- hover vehicles

// A serviced vehicle is released once it leaves its plant's stretch or the plant goes.
void LeaveService(Object& o)
{
    if (o.Carry != kServiced)
        return;
    const Building* plant = Building_Row(Building_FindAt(Whole(o.X), Whole(o.Z) - 96));
    if (!plant || plant->Type != kAlienPowerPlant) {
        o.Carry = 0;
        return;
    }
    const BuildingSpot dock = Building_PlantVehicleDock(*plant);
    // Both edges count as inside: with the dock at x 500, the vehicle stays in service from 468 to
    // 532.
    if (Whole(o.X) < dock.x - 32 || Whole(o.X) > dock.x + 32)
        o.Carry = 0;
}

void Hover(Object& o, int32_t turn, int32_t thrust)
{
    if (!o.Move)
        return;
    // Movement snaps to the sixteen drawn directions, so 1300 moves along 1280. The step comes
    // before the turn, so a new heading takes effect on the next update.
    if (thrust != 0)
        Advance(o, Heading(o.Angle) & 3840, o.Speed);
    if (turn != 0)
        o.Angle = TurnedBy(o.Angle, turn * kAlienVehicleStep);
}


void TankFire(Kind k, Object& o, const ObjectType& type)
{
    const ActivitySet& set = AlienVehicleArtOf(k).set;
    const int32_t body = AlienVehicleDir16(o.Angle);
    // Adding half a step rounds the turret to the nearest direction: 1200 gives 5, and 4000 wraps
    // round to 0.
    const int32_t t = ((Heading(o.AimAngle) + 128) & 4095) >> 8;
    int32_t px = 0, pz = 0, fx = 0, fz = 0;
    // The muzzle is found in two hops: the body sprite's PGUN spot carries the turret, and the
    // turret sprite's FIRE spot is measured from there.
    alienart::HotSpot(set, body, o.Act, o.Frame, "PGUN", &px, &pz);
    alienart::HotSpot(set, t, o.Act2, o.TypeShort, "FIRE", &fx, &fz);
    const int32_t x = Whole(o.X), z = Whole(o.Z);
    if (k == Kind::Tank) {
        const double dx = o.AttackX - x, dz = o.AttackZ - z;
        const double sq = dx * dx + dz * dz;
        const int32_t d = sq < 1 ? 1 : std::min<int32_t>(static_cast<int32_t>(std::lround(std::sqrt(sq))), 250);
        // A target nearer than 64 is replaced by a point 64 units out along the turret's aim. For
        // a target 20 away and an aim of 1024, the shot goes to x + 64 at the tank's own z.
        if (d < kMinAim) {
            const int32_t a = Heading(o.AimAngle);
            o.AttackX = x + ((kMinAim * AlienVehicleSin(a)) >> 12);
            o.AttackZ = z - ((kMinAim * Cos(a)) >> 12);
        }
    }
    Weapon_Fire(k == Kind::Tank ? 25 : 32, o.Key, x + px + fx, Whole(o.Y) + 16, z + pz + fz,
                Heading(o.AimAngle) & 3840, o.AttackX, 0, o.AttackZ);
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    if (type.MAX_AMMO != kAlienVehicleUnlimited)
        --o.Ammo;
    CountBurst(o, type);
}

// An activity pair steps as the common frame does: switch, then advance.
void AlienVehicleAnimate(const ActivitySet& set, int32_t d, int16_t& act, int16_t& next, int16_t& frame, uint8_t& trig)
{
    if (frame == alienart::SwitchFrame(set, d, act) || trig) {
        if (next >= 0) {
            act = next;
            next = -1;
            frame = 0;
        }
        trig = 0;
    }
    frame = static_cast<int16_t>(frame + 1 > alienart::FrameCount(set, d, act) - 1 ? 0 : frame + 1);
}

void TankUpdate(Kind k, Object& o, const ObjectType& type, int32_t turn, int32_t thrust, int32_t turret)
{
    LeaveService(o);
    Hover(o, turn, thrust);
    if (o.TypeByte1 != 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;
    // TypeByte1 must run down to zero before the tank fires. A turret still turning uses the
    // update for that, and the shot waits until the AI asks for no more turret movement.
    if (o.AttackOn == 1 && o.Ammo > 0 && o.TypeByte1 == 0 && o.Act2 == kTurretAct) {
        o.Trig = 1;
        if (turret != 0)
            o.AimAngle = TurnedBy(o.AimAngle, turret * kAlienVehicleStep);
        else if (Game.FrameCount % 6 != 0)
            TankFire(k, o, type);
    }
    // A value of 2 lasts no longer than the update that sees it.
    if (o.AttackOn == 2)
        o.AttackOn = 0;
    const ActivitySet& set = AlienVehicleArtOf(k).set;
    // Both calls share Trig and the body's call clears it, so a raised Trig hurries the body only;
    // the turret changes at its own switch frame.
    AlienVehicleAnimate(set, AlienVehicleDir16(o.Angle), o.Act, o.NextAct, o.Frame, o.Trig);
    AlienVehicleAnimate(set, ((Heading(o.AimAngle) + 128) & 4095) >> 8, o.Act2, o.NextAct2, o.TypeShort, o.Trig);
}

void MineLayerUpdate(Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    const ActivitySet& set = MineArt.set;
    const int32_t d = AlienVehicleDir16(o.Angle);
    LeaveService(o);
    // The order is used up as soon as it is accepted, and the fire delay starts now rather than
    // when the mine drops.
    if (o.AttackOn == 1 && o.Ammo > 0 && o.FDelay == 0) {
        o.NextAct = kLayAct;
        o.AttackOn = 0;
        o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    }
    // The layer stands still while laying, because Hover is called only in activity 0.
    if (o.Act == kLayAct) {
        if (o.Frame >= alienart::FrameCount(set, d, kLayAct) - 1) {
            o.AttackOn = 0;
            o.NextAct = 0;
            o.Trig = 1;
        }
        // One particular frame releases the mine, at ground level. Ammunition is tested again here
        // because it is spent now, not when the order was accepted.
        if (o.Frame == FireFrame(set, d, kLayAct) && o.Ammo > 0) {
            int32_t fx = 0, fz = 0;
            alienart::HotSpot(set, d, kLayAct, o.Frame, "FIRE", &fx, &fz);
            Weapon_Fire(kMine, o.Key, Whole(o.X) + fx, 0, Whole(o.Z) + fz, 0, 0, 0, 0);
            --o.Ammo;
        }
    } else if (o.Act == 0) {
        Hover(o, turn, thrust);
    }
    if (o.Frame == alienart::SwitchFrame(set, d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    o.Frame = static_cast<int16_t>(o.Frame + 1 > alienart::FrameCount(set, d, o.Act) - 1 ? 0 : o.Frame + 1);
}

void AlienVehicleUpdate(Kind k, int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    // The target is stored before the AI runs, so the AI already sees the new point. PointerY
    // holds the ground z.
    if (input && input->FireRequest) {
        ObjectTable[static_cast<size_t>(row)].AttackX = input->PointerX;
        ObjectTable[static_cast<size_t>(row)].AttackZ = input->PointerY;
    }
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Run(row, input, &turn, &thrust, &turret, &extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // The AI call can leave the machine marked dead, and a dead one must not move or fire.
    if (o.Status & OBJ_DEAD)
        return;
    switch (k) {
    case Kind::Glider: GliderUpdate(o, type, turn, thrust); break;
    case Kind::Tank:
    case Kind::Tank2: TankUpdate(k, o, type, turn, thrust, turret); break;
    case Kind::MineLayer: MineLayerUpdate(o, type, turn, thrust); break;
    }
}

void AlienVehicleHit(Kind k, int32_t row, Object& o)
{
    const int32_t x = Whole(o.X), y = Whole(o.Y), z = Whole(o.Z);
    Effect(26, o, x, y, z);
    // Selects the hit palette, which AlienVehicleDraw resets after one drawing, so the tank
    // flashes briefly.
    if (k == Kind::Tank || k == Kind::Tank2)
        o.Variant = 1;
    if (o.Health > 0)
        return;
    if (k == Kind::Glider) {
        int32_t bx = x, bz = z;
        for (int32_t i = 0; i < 16; ++i) {
            bx = x + Spread(100);
            bz = z + Spread(100);
            Effect(26, o, bx, y, bz);
        }
        for (int32_t i = 0; i < 16; ++i)
            Effect(0, o, bx, y, bz);
        // A wreck from above height 16 starts at 96 however high the glider flew; at 16 or lower
        // it starts at the glider's own height.
        Weapon_Fire(kWreck, o.Key, x, y > 16 ? 96 : y, z, 0, 0, 0, 0);
        Effect(26, o, x, y, z);
    } else {
        for (int32_t i = 0; i < 16; ++i)
            Effect(2, o, x + Spread(100), 32, z + Spread(100));
        for (int32_t i = 0; i < (k == Kind::MineLayer ? 8 : 16); ++i)
            Effect(0, o, x + Spread(100), 32, z + Spread(100));
        Effect(2, o, x, y, z);
    }
    // Removal comes last because the effects and the wreck above still use the object's key and
    // position.
    Object_Kill(row);
}

void AlienVehicleInitialise(Kind k, Object& o, const ObjectType& type)
{
    o.Act = 0;
    o.NextAct = -1;
    switch (k) {
    case Kind::Glider: o.Act2 = 0; break;
    case Kind::Tank:
    case Kind::Tank2:
        o.Act2 = kTurretAct;
        o.NextAct2 = -1;
        o.Variant = 0;
        // As with the foot soldiers, a full countdown holds back a new tank's first shot.
        o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
        o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
        o.SentBack = -1;
        break;
    case Kind::MineLayer:
        o.Act2 = kLayAct;
        o.NextAct2 = -1;
        o.Carry = 0;
        break;
    }
}

// Sparks over a vehicle being serviced.
void ServiceSparks(Object& o)
{
    if (o.Carry != kServiced || !o.Docking)
        return;
    // Remainders 4 to 7 pass, so about half of the draws add a spark. It is made while drawing, so
    // the rate follows drawing rather than updates.
    if (Maths_Random() % 8 > 3) {
        const int32_t r = Spread(40), r2 = Spread(40);
        Effect(33, o, Whole(o.X) + r, 64, Whole(o.Z) + r2 - 128);
    }
    o.SentBack = -1;
}

void AlienVehicleDraw(Kind k, Object& o, const DrawEntry& e)
{
    const ActivitySet& set = AlienVehicleArtOf(k).set;
    // One bob takes 16 frames. The extra shift by zoom shrinks it along with the picture, and the
    // hover machines double it further down.
    int32_t bob = SinTable[static_cast<size_t>((Game.FrameCount * 256) & 4095)] >> (12 + e.zoom);
    const int32_t d = (e.angle & 4095) >> 8;
    if (k == Kind::Glider) {
        Sprite_SetShade(80);
        Sprite_DirectRotated(e.gx, e.gy, e.angle, e.scale, GliderArt.shadow, 4);
        // Passes when bits 0 and 2 are both clear, about one draw in four, and only while the
        // glider sits exactly on its plant.
        if (o.Carry == 1 && (Maths_Random() & 5) == 0) {
            const int32_t rx = Spread(40), ry = Spread(40), rz = Spread(40);
            Effect(32, o, Whole(o.X) + rx, Whole(o.Y) + ry, Whole(o.Z) + rz);
        }
        const int32_t sprite = alienart::FrameSprite(set, d, 0, 0);
        Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, sprite, alienart::PlotMode(set, d, 0));
        Sprite_SetShade(255);
        int32_t fx = 0, fz = 0;
        if (sprite < 0 || Sprite_GetChunk(sprite, "FIRE", &fx, &fz) < 0)
            fx = fz = 0;
        // The hot spot belongs to the unmirrored sprite, so its x must be flipped with the picture
        // or the overlay lands on the wrong side.
        if (alienart::Mirrored(set, d, 0))
            fx = -fx;
        Sprite_DirectScaled(e.sx + (fx >> e.zoom), e.sy + bob + (fz >> e.zoom), e.scale,
                            alienart::FrameSprite(set, d, 1, Game.FrameCount % 4), 3);
        return;
    }
    bob *= 2;
    Sprite_SetShade(120);
    if (k != Kind::MineLayer)
        Sprite_SetPalette(alienart::Palette(set, o.Variant));
    ServiceSparks(o);
    if (k == Kind::MineLayer) {
        Sprite_DirectRotated(e.gx, e.gy, e.angle, e.scale, ShadowSprite(set, 0, 0), 4);
        Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, alienart::FrameSprite(set, d, o.Act, o.Frame), alienart::PlotMode(set, d, o.Act));
        return;
    }
    // Shadow, body and turret are drawn in that order so each covers the one before; the shadow
    // stays on the ground position and does not bob.
    Sprite_DirectRotated(e.gx, e.gy, e.angle, e.scale, ShadowSprite(set, o.Act, o.Frame), 3);
    Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, alienart::FrameSprite(set, d, o.Act, o.Frame), alienart::PlotMode(set, d, o.Act));
    int32_t px = 0, pz = 0;
    const int32_t body = alienart::FrameSprite(set, d, o.Act, o.Frame);
    if (body < 0 || Sprite_GetChunk(body, "PGUN", &px, &pz) < 0)
        px = pz = 0;
    if (alienart::Mirrored(set, d, o.Act))
        px = -px;
    // Rounded just as in TankFire, so the turret shown is the one whose muzzle the shot leaves.
    const int32_t t = ((Heading(o.AimAngle) + 128) & 4095) >> 8;
    Sprite_DirectScaled(e.sx + (px >> e.zoom), e.sy + bob + (pz >> e.zoom), e.scale,
                        alienart::FrameSprite(set, t, o.Act2, o.TypeShort), alienart::PlotMode(set, t, o.Act2));
    o.Variant = 0;
}

int32_t VehicleProc(Kind k, int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        VehicleArt& art = AlienVehicleArtOf(k);
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder(TypeName(k)), art.set);
        if (k == Kind::Glider)
            art.shadow = Sprite_Load("sprites\\glidder\\ttshadow");
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    // A message for a row with no object or type is ignored, so the methods below can rely on
    // both.
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: AlienVehicleInitialise(k, *o, *type); break;
    case ObjMsg_Update: AlienVehicleUpdate(k, row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: AlienVehicleHit(k, row, *o); break;
    case ObjMsg_Draw:
        if (data)
            AlienVehicleDraw(k, *o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}

}  // namespace

int32_t AlienGlidder_Proc(int32_t message, int32_t row, intptr_t data)
{
    return VehicleProc(Kind::Glider, message, row, data);
}
int32_t AlienTank_Proc(int32_t message, int32_t row, intptr_t data)
{
    return VehicleProc(Kind::Tank, message, row, data);
}
int32_t AlienTank2_Proc(int32_t message, int32_t row, intptr_t data)
{
    return VehicleProc(Kind::Tank2, message, row, data);
}
int32_t AlienMineLayer_Proc(int32_t message, int32_t row, intptr_t data)
{
    return VehicleProc(Kind::MineLayer, message, row, data);
}
