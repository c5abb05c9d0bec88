// The human side's light vehicles: the jeep with its swivelling gun, the ship that its
// control mode steers through Action, and the bike that lays beacons.

#include <algorithm>
#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/air.h"
#include "game/ai/alien.h"
#include "game/ai/kindart.h"
#include "game/ai/units.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/alliance.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

namespace {

// A type whose MAX_AMMO has this value does not use up its supply: laying a beacon then leaves
// Ammo alone.
constexpr int32_t kVehicleUnlimited = 255;
// A full circle is 4096, so one step is a sixteenth of a turn, the spacing of the jeep's 16
// directions.
constexpr int32_t kVehicleTurnStep = 256;
constexpr int32_t kVehicleFxDebris = 0;
constexpr int32_t kVehicleFxBlast = 2;
constexpr int32_t kFxDust = 5;
constexpr int32_t kVehicleFxHit = 26;
constexpr int32_t kJeepGun = 17;
constexpr int32_t kJeepBodyGun = 2;
constexpr int32_t kShipGun = 1;
constexpr int32_t kNightShade = 180;
constexpr int32_t kShipShade = 80;
constexpr uint32_t kVehicleAddMode = 3;
constexpr int32_t kBeaconBehind = 32;

// The shift rounds down, not towards zero: a coordinate of -0.5 gives -1.
int32_t VehicleWhole(int32_t fixed) { return fixed >> 16; }
// Angles keep a 12-bit heading in their upper 16 bits. The mask wraps it, so the result is 0 to
// 4095 even for a negative angle.
int32_t VehicleHeading(int32_t fixed) { return (fixed >> 16) & 4095; }
// The mask lets callers add 1024, a quarter turn, to get the cosine without checking the table's
// range.
int32_t VehicleSin(int32_t a) { return SinTable[static_cast<size_t>(a & 4095)]; }
// The shift is done unsigned so that a negative coordinate is converted without shifting a
// negative number.
int32_t Fixed(int32_t whole) { return static_cast<int32_t>(static_cast<uint32_t>(whole) << 16); }

// Turns by a signed amount and wraps at the full circle, dropping the fraction: heading 0 turned
// by -256 becomes 3840, and 3840 turned by 256 becomes 0.
void VehicleTurn(int32_t& angle, int32_t by) { angle = ((VehicleHeading(angle) + by) & 4095) << 16; }

struct Spot {
    int32_t x = 0, z = 0;
};
// A hot spot of a frame of the set (x flipped where it is drawn mirrored).
Spot VehicleHotSpot(const ActivitySet& set, int32_t d, int32_t act, int32_t frame, const char* tag)
{
    Spot s;
    kindart::HotSpot(set, d, act, frame, tag, s.x, s.z);
    return s;
}

// The step of speed whole units along heading a: 16.16.
int32_t StepX(int32_t a, int32_t speed) { return VehicleSin(a) * speed * 16; }
// The minus sign makes heading 0 step towards lower Z. With a sine scale of 4096, speed 3 at
// heading 0 gives -3 * 4096 * 16 = -196608, which is -3 in 16.16.
int32_t StepZ(int32_t a, int32_t speed) { return -speed * VehicleSin(a + 1024) * 16; }

// A ground step is taken only onto a free spot, so a vehicle never ends up inside a
// wall or another unit. True when it moved.
bool VehicleTryStep(int32_t row, Object& o, int32_t dx, int32_t dz, int32_t surface)
{
    // -1 means the target spot is free. Both axes are tested as one move, so a blocked vehicle
    // stops rather than sliding along the obstacle.
    if (Object_CheckMove(row, VehicleWhole(o.X + dx), VehicleWhole(o.Y), VehicleWhole(o.Z + dz), surface) != -1)
        return false;
    o.X += dx;
    o.Z += dz;
    return true;
}

// A disguised vehicle gives way to the transition back to the laser man; with the table
// full it stays as it is.
void VehicleTurnBack(int32_t row, const Object& o, int16_t fromRow)
{
    // The order of the two tests matters: the transition is started only for a disguised vehicle,
    // and the row is killed only once that start has succeeded.
    if (o.FakeT && Morph_StartTransition(row, fromRow, MORPH_LASERMAN, o.Health) >= 0)
        Object_Kill(row);
}

// Starts a fresh burst. TypeByte1 is the wait before the gun may fire, and TypeByte2 counts the
// shots left before the next wait; both keep only the low 8 bits of the type's values.
void Reload(Object& o, const ObjectType& type)
{
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
}

// ---- jeep

enum JeepAct : int16_t { JEEP_DRIVE = 0, JEEP_GUN = 1 };

// The art is shared by all jeeps. Entry d of the beams belongs to body direction d, where 0 to 15
// go round the circle in steps of 256.
struct JeepArt {
    ActivitySet set{};
    std::array<int32_t, 16> beams{};
};
JeepArt Jeep;

int32_t JeepSprite(int32_t d, int32_t act, int32_t frame) { return kindart::FrameSprite(Jeep.set, d, act, frame); }
uint32_t JeepMode(int32_t d, int32_t act) { return kindart::PlotMode(Jeep.set, d, act); }

// Must run before a jeep is drawn or animated, because the other jeep functions read the set and
// the beams filled here.
void JeepLoad(int32_t type)
{
    Activity_Load(type, Unit_PictureFolder("HumanJeep"), Jeep.set);
    for (int32_t d = 0; d < 16; ++d) {
        char name[32];
        // Nine pictures serve 16 directions: 9 to 15 reuse the one mirrored across the vertical,
        // so d = 9 loads number 7 and d = 15 loads number 1. JeepDraw flips these when it plots
        // them.
        std::snprintf(name, sizeof name, "gfx\\lights\\beam%04d", d <= 8 ? d : 16 - d);
        Jeep.beams[static_cast<size_t>(d)] = Sprite_Load(name);
    }
}

// The wheel spots are offsets from the centre, added to the position at the time of the call, so a
// puff after a step appears where the jeep has arrived.
void JeepDust(const Object& o, const std::array<Spot, 4>& wheels)
{
    for (const Spot& w : wheels)
        Fx_Create(kFxDust, o.Key, VehicleWhole(o.X) + w.x, 0, VehicleWhole(o.Z) + w.z, 0, 0, 0, 0);
}

// Runs only with an attack order, ammunition and a finished reload wait. It either swivels the gun
// one step or fires, so a shot leaves only in an update where the AI asks for no more turret
// movement.
void JeepGun(Object& o, const ObjectType& type, int32_t turret)
{
    if (turret != 0) {
        VehicleTurn(o.AimAngle, turret * kVehicleTurnStep);
        return;
    }
    // Dividing the 4096 headings by 256 gives direction 0 to 15, which picks the gun picture whose
    // fire point places the muzzle.
    const int32_t g = VehicleHeading(o.AimAngle) >> 8;
    Spot muzzle;
    kindart::FirePoint(Jeep.set, g, JEEP_GUN, 0, muzzle.x, muzzle.z);
    Weapon_Fire(kJeepGun, o.Key, VehicleWhole(o.X) + muzzle.x, VehicleWhole(o.Y) + 16, VehicleWhole(o.Z) + muzzle.z,
                VehicleHeading(o.AimAngle) & 3840, o.AttackX, 0, o.AttackZ);
    o.NextAct2 = 1;
    // The shot uses up the order; the AI or the player has to give it again for the next one.
    // While the gun still swivels, the early return above leaves it standing.
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    // Selects the gun's second frame, the flash, for the next drawing; JeepDraw sets it back to 0.
    o.TypeShort = 1;
    // The shot fired at zero also counts, so a RELOADTIME of 3 gives four shots (at 3, 2, 1 and 0)
    // before the wait starts again.
    if (o.TypeByte2 > 0)
        --o.TypeByte2;
    else
        Reload(o, type);
}

// Steps first and turns afterwards, so a jeep told to do both moves along its old heading in this
// update. The wheel spots are also taken before the turn, for the direction the jeep was facing.
void JeepDrive(int32_t row, Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    o.Act = JEEP_DRIVE;
    o.NextAct = 0;
    const int32_t d = VehicleHeading(o.Angle) >> 8;
    // Wheels C, D, A, B: the order of the scuffs and puffs.
    std::array<Spot, 4> wheels{};
    const char* kWheels[] = {"WHLC", "WHLD", "WHLA", "WHLB"};
    for (size_t i = 0; i < wheels.size(); ++i)
        wheels[i] = VehicleHotSpot(Jeep.set, d, o.Act, o.Frame, kWheels[i]);
    if (thrust != 0) {
        // The scuffs are laid before the step, at the place the wheels are leaving, and even if
        // the step is then refused.
        for (const Spot& w : wheels)
            Terrain_Scuff(0, VehicleWhole(o.X) + w.x, VehicleWhole(o.Z) + w.z, 0);
        // 3840 keeps the top four bits of the heading, so the jeep travels in the same 16
        // directions it is drawn in: 1000 becomes 768.
        const int32_t a = VehicleHeading(o.Angle) & 3840;
        const int32_t dx = StepX(a, o.Speed), dz = StepZ(a, o.Speed);
        VehicleTryStep(row, o, dx, dz, type.SURFACE);
        // After a successful step this looks one step further on, so dust rises only while the way
        // ahead is still free.
        if (Object_CheckMove(row, VehicleWhole(o.X + dx), VehicleWhole(o.Y), VehicleWhole(o.Z + dz), type.SURFACE) == -1)
            JeepDust(o, wheels);
    }
    if (turn == 0)
        return;
    VehicleTurn(o.Angle, turn * kVehicleTurnStep);
    if (o.Speed != 0)
        return;
    // Turning on the spot the jeep creeps one unit along its new heading.
    const int32_t h = VehicleHeading(o.Angle) & 3840;
    // The minus applies before the shift, and the shift rounds down: a negative part of any size
    // becomes -1, while a positive part below 4096 becomes 0. At heading 0 this gives dx 0 and dz
    // -1.
    const int32_t dx = VehicleSin(h) >> 12, dz = -VehicleSin(h + 1024) >> 12;
    const int32_t x = VehicleWhole(o.X) + dx, z = VehicleWhole(o.Z) + dz;
    if (Object_CheckMove(row, x, VehicleWhole(o.Y), z, type.SURFACE) == -1) {
        // Writing back whole units drops the fraction of the old position.
        o.X = Fixed(x);
        o.Z = Fixed(z);
        JeepDust(o, wheels);
    }
}

// Order matters here: the AI supplies the controls, the gun acts, the body drives, and only then
// is the frame advanced for the new heading.
void JeepUpdate(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    int32_t turn = 0, thrust = 0, turret = 0;
    AI_Run(row, input, &turn, &thrust, &turret, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    o.TypeShort = 0;
    // A disguised jeep loses its attack order before it is looked at, so neither of its guns
    // fires.
    if (o.FakeT)
        o.AttackOn = 0;
    // Remembered now because JeepGun clears AttackOn when it fires, while the body gun at the end
    // still needs to know that an order stood.
    const bool ordered = o.AttackOn == 1;
    // The wait drops by one per update before the gun is tested, so the update that brings it to 0
    // can already fire.
    if (o.TypeByte1 > 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;
    if (o.AttackOn == 1 && o.Ammo > 0 && !o.FakeT && o.TypeByte1 == 0)
        JeepGun(o, type, turret);
    if (o.Move)
        JeepDrive(row, o, type, turn, thrust);
    const int32_t d = VehicleHeading(o.Angle) >> 8;
    kindart::Animate(o, Jeep.set, d);
    // The body's own gun speaks only while an attack order stands.
    if (o.Frame == 1 && ordered)
        Weapon_Fire(kJeepBodyGun, o.Key, VehicleWhole(o.X), VehicleWhole(o.Y), VehicleWhole(o.Z), VehicleHeading(o.AimAngle) & 3840, o.AttackX,
                    0, o.AttackZ);
}

void JeepHit(int32_t row, Object& o)
{
    const int32_t x = VehicleWhole(o.X), z = VehicleWhole(o.Z);
    Fx_Create(kVehicleFxHit, o.Key, x, 32, z, 0, 0, 0, 0);
    if (o.Health > 0)
        return;
    // Eight pairs of blast and debris, each pair sharing one spot. A non-negative random number
    // gives an offset from -40 to 39 on each axis.
    for (int32_t i = 0; i < 8; ++i) {
        // The two numbers are drawn in separate statements because the order in which call
        // arguments are evaluated is not fixed, and the random sequence would then depend on it.
        const int32_t r1 = Maths_Random() % 80 - 40;
        const int32_t r2 = Maths_Random() % 80 - 40;
        Fx_Create(kVehicleFxBlast, o.Key, x + r1, 32, z + r2, 0, 0, 0, 0);
        Fx_Create(kVehicleFxDebris, o.Key, x + r1, 32, z + r2, 0, 0, 0, 0);
    }
    Fx_Create(kVehicleFxBlast, o.Key, x, VehicleWhole(o.Y), z, 0, 0, 0, 0);
    // The kill comes last, since the effects above still read the row's Key and position.
    Object_Kill(row);
}

void JeepDraw(Object& o, const DrawEntry& e)
{
    const int32_t d = VehicleHeading(o.Angle) >> 8;
    const int32_t body = JeepSprite(d, o.Act, o.Frame);
    const uint32_t mode = JeepMode(d, o.Act);
    // The body's "FIRE" spot is where the gun sits, so the gun follows the body's direction and
    // frame while it turns on its own.
    const Spot mount = VehicleHotSpot(Jeep.set, d, o.Act, o.Frame, "FIRE");
    // At night the two headlight beams are plotted before the body, which therefore covers their
    // near ends.
    if (Game.Daylight == 0) {
        Sprite_SetShade(kNightShade);
        const uint32_t beamMode = d <= 8 ? kVehicleAddMode : (kVehicleAddMode | PlotFlag_MirrorX);
        for (const char* tag : {"LITL", "LITR"}) {
            const Spot l = VehicleHotSpot(Jeep.set, d, o.Act, o.Frame, tag);
            // Spot offsets are in full-size pixels and halve with every zoom level: 12 becomes 6
            // at zoom 1.
            Sprite_DirectScaled(e.sx + (l.x >> e.zoom), e.sy + (l.z >> e.zoom), e.scale,
                                Jeep.beams[static_cast<size_t>(d)], beamMode);
        }
    }
    Sprite_DirectScaled(e.sx, e.sy, e.scale, body, mode);
    // The gun flashes every other frame of an attack order.
    if (o.AttackOn == 1 && !o.FakeT && Game.FrameCount % 2 == 0)
        o.TypeShort = 1;
    const int32_t g = VehicleHeading(o.AimAngle) >> 8;
    Sprite_DirectScaled(e.sx + (mount.x >> e.zoom), e.sy + (mount.z >> e.zoom), e.scale,
                        JeepSprite(g, o.Act2, o.TypeShort), JeepMode(g, o.Act2));
    // Cleared after use, so the flash of a single shot shows in one drawing only.
    o.TypeShort = 0;
}

// ---- ship

enum ShipState : int16_t { SHIP_IDLE = 1, SHIP_MOVING = 2, SHIP_AIMING = 3, SHIP_TURNING = 4, SHIP_HIT = 5,
                           SHIP_SINKING = 6, SHIP_NEW = 8 };
// A ship turns by 32 per update, so a full circle takes 128 updates; its gun, at 128, takes 32.
constexpr int32_t kShipTurn = 32;
constexpr int32_t kShipAim = 128;

std::array<int32_t, 16> ShipSprites{};

void ShipLoad()
{
    // The picture numbers are even, 0 to 16, one for each direction on the unmirrored half of the
    // circle.
    for (int32_t d = 0; d <= 8; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\ship\\ship%04d", 2 * d);
        ShipSprites[static_cast<size_t>(d)] = Sprite_Load(name);
    }
    // Directions 9 to 15 share the sprites already loaded for 7 down to 1, so this loop must
    // follow the first. The drawing code mirrors them.
    for (int32_t d = 9; d < 16; ++d)
        ShipSprites[static_cast<size_t>(d)] = ShipSprites[static_cast<size_t>(16 - d)];
}

// Works as a state machine on Action. States without a case, such as idle and new, neither turn
// nor move the ship, whatever the AI returns.
void ShipUpdate(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // Only the direction of the requested turn counts; its size is reduced to -1, 0 or 1.
    const int32_t sign = (turn > 0) - (turn < 0);
    switch (o.Action) {
    case SHIP_MOVING:
    case SHIP_TURNING:
        VehicleTurn(o.Angle, sign * kShipTurn);
        if (thrust != 0) {
            // Unlike the jeep, the ship turns first and then steps along the full heading, not one
            // of 16. The step is one unit, independent of Speed.
            const int32_t a = VehicleHeading(o.Angle);
            VehicleTryStep(row, o, StepX(a, 1), StepZ(a, 1), type.SURFACE);
        }
        break;
    case SHIP_AIMING:
        if (sign != 0) {
            VehicleTurn(o.AimAngle, sign * kShipAim);
            break;
        }
        // Lined up: one shot a frame later, then idle.
        if (o.Frame == 1)
            Weapon_Fire(kShipGun, o.Key, VehicleWhole(o.X), VehicleWhole(o.Y), VehicleWhole(o.Z), VehicleHeading(o.AimAngle) & 3840, o.AttackX,
                        0, o.AttackZ);
        // Starting from frame 0, the first update lined up only sets frame 1. The second fires,
        // returns to 0 and goes idle, so one order gives one shot.
        o.Frame = o.Frame == 0 ? 1 : 0;
        if (o.Frame == 0)
            o.Action = SHIP_IDLE;
        break;
    case SHIP_HIT:
        Fx_Create(kVehicleFxDebris, o.Key, VehicleWhole(o.X), VehicleWhole(o.Y), VehicleWhole(o.Z), 0, 0, 0, 0);
        // Going idle here means a hit also ends the move or aim that was under way.
        o.Action = SHIP_IDLE;
        break;
    case SHIP_SINKING:
        // ShipHit has set the frame to 0, so a sinking ship blows up and is removed when the next
        // update finds it still there.
        if (o.Frame == 0) {
            Fx_Create(kVehicleFxBlast, o.Key, VehicleWhole(o.X), VehicleWhole(o.Y), VehicleWhole(o.Z), 0, 0, 0, 0);
            Object_Kill(row);
        }
        break;
    default: break;
    }
}

// Only records the reaction; ShipUpdate plays it. A hit during a pending reaction is ignored, so a
// sinking ship is not set back. Clearing the frame also cancels a shot being lined up.
void ShipHit(Object& o)
{
    if (o.Action == SHIP_HIT || o.Action == SHIP_SINKING)
        return;
    o.Frame = 0;
    o.Action = o.Health > 0 ? SHIP_HIT : SHIP_SINKING;
}

// ---- bike

struct BikeArt {
    ActivitySet set{};
};
BikeArt Bike;

int32_t BikeSprite(int32_t d, int32_t act, int32_t frame) { return kindart::FrameSprite(Bike.set, d, act, frame); }
uint32_t BikeMode(int32_t d, int32_t act) { return kindart::PlotMode(Bike.set, d, act); }

// A beacon 32 units behind the bike, on free land, while it is selected and ordered.
void BikeBeacon(int32_t row, Object& o, const ObjectType& type)
{
    const int32_t h = VehicleHeading(o.Angle) & 3840;
    // The signs are the opposite of a forward step, which puts the spot behind: at heading 0, x is
    // unchanged and z grows by 32.
    const int32_t x = VehicleWhole(o.X) - VehicleSin(h) * kBeaconBehind / 4096;
    const int32_t z = VehicleWhole(o.Z) + VehicleSin(h + 1024) * kBeaconBehind / 4096;
    if (o.Ammo > 0 && Object_CheckMove(row, x, 0, z, SURFACE_LAND) == -1) {
        Object_Create("HumanBeacon", o.PlayerNo, 0, x, 0, z, 0);
        Object& b = ObjectTable[static_cast<size_t>(row)];
        GameSound_PlayAt(VehicleWhole(b.X), VehicleWhole(b.Y), VehicleWhole(b.Z), 0, -1, kSampleBeacon);
        if (type.MAX_AMMO != kVehicleUnlimited)
            --b.Ammo;
    }
    // The row is looked up again after the create, so nothing here relies on the older reference.
    // These lines run even when no beacon was laid: a blocked try also ends the order and costs
    // the delay.
    Object& b = ObjectTable[static_cast<size_t>(row)];
    b.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    b.AttackOn = 0;
    b.NextAct2 = 0;
}

void BikeUpdate(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (o.AttackOn == 1 && (o.Status & OBJ_SELECTED) && o.FDelay == 0)
        BikeBeacon(row, o, type);
    // The bike has 8 directions, each 512 wide, against the jeep's 16.
    const int32_t d = VehicleHeading(o.Angle) >> 9;
    if (o.Move) {
        o.Act = 0;
        o.Act2 = 1;
        o.NextAct = 0;
        const Spot a = VehicleHotSpot(Bike.set, d, o.Act, o.Frame, "SMKA"), b = VehicleHotSpot(Bike.set, d, o.Act, o.Frame, "SMKB");
        if (thrust != 0) {
            Terrain_Scuff(0, VehicleWhole(o.X) + a.x, VehicleWhole(o.Z) + a.z, 0);
            Terrain_Scuff(0, VehicleWhole(o.X) + b.x, VehicleWhole(o.Z) + b.z, 0);
            // 3584 keeps the top three bits, matching the 8 pictures. A turn step is only 256, so
            // from heading 0 the first step still drives and draws as direction 0, and the second,
            // at 512, changes both.
            const int32_t h = VehicleHeading(o.Angle) & 3584;
            const int32_t dx = StepX(h, o.Speed), dz = StepZ(h, o.Speed);
            VehicleTryStep(row, o, dx, dz, type.SURFACE);
            if (Object_CheckMove(row, VehicleWhole(o.X + dx), VehicleWhole(o.Y), VehicleWhole(o.Z + dz), type.SURFACE) == -1) {
                Fx_Create(kFxDust, o.Key, VehicleWhole(o.X) + a.x, 0, VehicleWhole(o.Z) + a.z, 0, 0, 0, 0);
                Fx_Create(kFxDust, o.Key, VehicleWhole(o.X) + b.x, 0, VehicleWhole(o.Z) + b.z, 0, 0, 0, 0);
            }
        }
        if (turn != 0)
            VehicleTurn(o.Angle, turn * kVehicleTurnStep);
    }
    // The direction is worked out again because the turn above may have changed it.
    kindart::Animate(o, Bike.set, VehicleHeading(o.Angle) >> 9);
}

void BikeHit(int32_t row, Object& o)
{
    const int32_t x = VehicleWhole(o.X), z = VehicleWhole(o.Z);
    Fx_Create(kVehicleFxHit, o.Key, x, 32, z, 0, 0, 0, 0);
    if (o.Health > 0)
        return;
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t r1 = Maths_Random() % 60 - 30;
        const int32_t r2 = Maths_Random() % 60 - 30;
        // Of the 24 effects, the first 16 are blasts and the last 8 debris, each at its own random
        // spot.
        Fx_Create(i < 16 ? kVehicleFxBlast : kVehicleFxDebris, o.Key, x + r1, 32, z + r2, 0, 0, 0, 0);
    }
    Fx_Create(kVehicleFxBlast, o.Key, x, VehicleWhole(o.Y), z, 0, 0, 0, 0);
    Object_Kill(row);
}

void BikeDraw(const Object& o, const DrawEntry& e)
{
    const int32_t d = (e.angle & 4095) >> 9;
    // Activities 1 to 3 are plotted beneath the body. Those without frames in this direction are
    // skipped, and the rest alternate between frames 0 and 1 while the bike has speed.
    for (int32_t act = 1; act <= 3; ++act)
        if (kindart::FrameCount(Bike.set, d, act) != 0)
            Sprite_DirectScaled(e.sx, e.sy, e.scale, BikeSprite(d, act, o.Speed != 0 ? Game.FrameCount % 2 : 0),
                                BikeMode(d, act));
    // The idling engine shakes the body.
    const int32_t shake = o.Speed == 0 && (Game.FrameCount & 1) ? (1 >> e.zoom) : 0;
    Sprite_DirectScaled(e.sx, e.sy + shake, e.scale, BikeSprite(d, o.Act, o.Frame), BikeMode(d, o.Act));
}

}  // namespace

// Splits a whole heading, not a 16.16 angle, into the nearest lower of 16 pictures and the rest to
// rotate it by: 1000 gives direction 3 and rotation 232, since 3 * 256 = 768.
ShipPose Ship_Pose(int32_t angle)
{
    const int32_t a = angle & 4095;
    return {a >> 8, a & 255};
}

int32_t HumanJeep_Proc(int32_t message, int32_t row, intptr_t data)
{
    // Handled before the row is looked up, because here data is a type number and no object is
    // needed. For an update it is a pointer to the input record, and for a draw to the draw entry.
    if (message == ObjMsg_LoadGfx) {
        JeepLoad(static_cast<int32_t>(data));
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        o->Act = JEEP_DRIVE;
        o->Act2 = JEEP_GUN;
        o->NextAct = -1;
        o->NextAct2 = -1;
        // A new jeep starts with a full burst but must first sit out the reload wait.
        Reload(*o, *type);
        break;
    case ObjMsg_Update: JeepUpdate(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: JeepHit(row, *o); break;
    case ObjMsg_Draw:
        if (data)
            JeepDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Morph: VehicleTurnBack(row, *o, 1); break;
    default: break;
    }
    return 1;
}

int32_t HumanShip_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        ShipLoad();
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: o->Action = SHIP_NEW; break;
    case ObjMsg_Update: ShipUpdate(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: ShipHit(*o); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            const ShipPose pose = Ship_Pose(e.angle);
            Sprite_SetShade(kShipShade);
            // The sprite covers the coarse direction and the rotation turns it by the remainder,
            // so the ship appears to turn smoothly. Directions above 8 hold borrowed sprites and
            // need mirroring.
            Sprite_DirectRotated(e.sx, e.sy, pose.rotation, e.scale, ShipSprites[static_cast<size_t>(pose.direction)],
                                 pose.direction <= 8 ? kPlotPlain : kPlotMirrored);
        }
        break;
    default: break;
    }
    return 1;
}

int32_t HumanBike_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder("HumanBike"), Bike.set);
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        o->Act = 0;
        o->NextAct = 0;
        Reload(*o, *type);
        o->AttackOn = 0;
        break;
    case ObjMsg_Update: BikeUpdate(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: BikeHit(row, *o); break;
    case ObjMsg_Draw:
        if (data)
            BikeDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    // Apart from the transition row it passes, 6 instead of 1, the bike drops its disguise just as
    // the jeep does.
    case ObjMsg_Morph: VehicleTurnBack(row, *o, 6); break;
    default: break;
    }
    return 1;
}
