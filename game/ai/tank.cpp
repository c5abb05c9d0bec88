// The human tanks: a hull and a turret with their own headings and activities, tracks
// and dust, fuel, headlights at night, smoke and fire when damaged. The battle tank,
// the flame tank and the cannon tank share the hull; they differ in how the turret
// turns and fires and in the order of their update.

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/ai/human.h"
#include "game/ai/kindart.h"
#include "game/ai/soldier.h"
#include "game/ai/units.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/alliance.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

namespace {

using namespace kindart;

enum class Tank { Battle, Flame, Cannon };

// Hull and turret activities.
enum TankAct : int16_t { TURRET_IDLE = 0, TURRET_AIM = 1, TURRET_FIRE = 2, TURRET_BACK = 3, TURRET_AFTER = 4,
                         // Hull and turret pictures share one ActivitySet, so the hull takes the
                         // number after the turret's five.
                         HULL = 5 };

constexpr int32_t kFireSprites = 24;
constexpr int32_t kTankDirections = 16;
// As MAX_AMMO or MAX_FUEL this value switches off the counting down of that supply.
constexpr int32_t kTankUnlimited = 255;
// A full turn is 4096, so 256 is one of the 16 drawn directions, or 22.5 degrees; the flame tank's
// 128 needs two frames for the same arc.
constexpr int32_t kTankStep = 256;          // hull and turret turn per frame
constexpr int32_t kFlameStep = 128;     // the flame tank's turret
constexpr int32_t kAdditive = 3;
constexpr int32_t kShellWeapon = 6, kFlameWeapon = 4, kCannonWeapon = 9;
constexpr int32_t kSmoke = 4, kDust = 5, kMuzzle = 18, kHitFlash = 26, kBlast = 2, kDebris = 0;
constexpr int32_t kSampleNoFuel = 71;
constexpr int32_t kFuelFrames = 18;     // a moving tank burns a unit every 18 frames
constexpr int32_t kRefuelFrames = 144;  // a standing one creeps back to kReserve
constexpr int32_t kReserve = 10;
constexpr int32_t kCannonNear = 64;     // nearer than this the cannon fires ahead
constexpr int32_t kCannonFar = 250;

// One set per kind, shared by all tanks of that kind and filled by ObjMsg_LoadGfx.
struct TankArt {
    ActivitySet set{};
    std::array<int32_t, kFireSprites> fire{};
    std::array<int32_t, kTankDirections> lights{};   // by hull direction; 9 to 15 drawn mirrored
};
// Indexed by the Tank value, so a new kind needs a new element here.
std::array<TankArt, 3> TankArts;

TankArt& TankArtOf(Tank kind) { return TankArts[static_cast<size_t>(kind)]; }

int32_t TankWhole(int32_t fixed) { return fixed >> 16; }
// The mask also wraps negative angles: -256 becomes 3840.
int32_t TankHeading(int32_t fixed) { return (fixed >> 16) & 4095; }
// Rounds down to a sixteenth: heading 1023 is direction 3 and 1024 is direction 4.
int32_t TankDir16(int32_t fixed) { return TankHeading(fixed) >> 8; }
// Adds in whole heading units and wraps, dropping the fraction: 4000 turned by 256 gives 160.
int32_t Turned(int32_t fixed, int32_t by) { return ((TankHeading(fixed) + by) & 4095) << 16; }

void TankLoadGraphics(Tank kind, int32_t type, const char* folder)
{
    TankArt& art = TankArtOf(kind);
    Activity_Load(type, folder, art.set);
    for (int32_t i = 0; i < kFireSprites; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "gfx\\fx\\flame\\fire%04d", i + 1);
        art.fire[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    for (int32_t d = 0; d < kTankDirections; ++d) {
        char name[40];
        // Directions past 8 reuse the picture from the other side: direction 13 loads beam0003.
        std::snprintf(name, sizeof name, "gfx\\lights\\beam%04d", d <= 8 ? d : 16 - d);
        art.lights[static_cast<size_t>(d)] = Sprite_Load(name);
    }
}

void TankInitialise(Tank kind, Object& o, const ObjectType& type)
{
    // TypeByte1 is the reload countdown. It starts full, so a new tank cannot fire until
    // TankUnitUpdate has counted it down to 0.
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
    // A negative next activity means that no switch is waiting.
    o.NextAct = -1;
    o.NextAct2 = -1;   // the flame tank's turret never leaves its first activity
    switch (kind) {
    case Tank::Battle:
        o.Act = HULL;
        o.Act2 = TURRET_IDLE;
        o.TypeWord = 0;
        break;
    case Tank::Cannon:
        o.Act = HULL;
        o.Act2 = TURRET_AIM;
        break;
    case Tank::Flame:
        // The hull activity stays 0 here, which is why TankAnimate and TankDraw name HULL outright
        // for the flame tank.
        o.Act = 0;
        o.Act2 = TURRET_AIM;
        o.AI = AI_CONTROL;
        o.hunt = -1;
        break;
    }
}

// Settles the account after a shell or a cannon shot. Clearing AttackOn ends the order, so the
// next shot needs a new one; FireFlame does its own counting.
void Spent(Object& o, const ObjectType& type)
{
    if (type.MAX_AMMO != kTankUnlimited && o.Ammo > 0)
        --o.Ammo;
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
}

// Drive and turn while the AI lets the hull move.
void TankDrive(Tank kind, int32_t row, Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    if (!o.Move)
        return;
    const ActivitySet& set = TankArtOf(kind).set;
    const int32_t hd = TankDir16(o.Angle);
    // Offsets from the tank's centre, read from the hull picture for its present direction: the
    // WHL pair places the track marks, the SMR pair the dust.
    int32_t wax = 0, waz = 0, wbx = 0, wbz = 0, sax = 0, saz = 0, sbx = 0, sbz = 0;
    kindart::HotSpot(set, hd, HULL, 0, "WHLA", wax, waz);
    kindart::HotSpot(set, hd, HULL, 0, "WHLB", wbx, wbz);
    kindart::HotSpot(set, hd, HULL, 0, "SMRA", sax, saz);
    kindart::HotSpot(set, hd, HULL, 0, "SMRB", sbx, sbz);
    // Taken before the move, so the dust and the low fuel sound are placed where the tank was.
    const int32_t x = TankWhole(o.X), z = TankWhole(o.Z);
    const auto dust = [&] {
        Fx_Create(kDust, o.Key, x + sax, 0, z + saz, 0, 0, 0, 0);
        Fx_Create(kDust, o.Key, x + sbx, 0, z + sbz, 0, 0, 0, 0);
    };
    const bool metered = type.MAX_FUEL != kTankUnlimited;
    // Whether thrust is zero is all that counts; its sign is not read, and the tank moves along
    // its heading.
    if (thrust != 0 && o.Fuel > 0) {
        Terrain_Scuff(0, x + wax, z + waz, 0);
        Terrain_Scuff(0, x + wbx, z + wbz, 0);
        // The heading is cut to a sixteenth so that the tank moves the way its picture points: 700
        // drives as 512.
        const int32_t h = TankHeading(o.Angle) & ~255;
        // The factor 16 lifts a sine scaled by 4096 to 16.16: a sine of 4096 at Speed 3 gives
        // 196608, which is 3 units. Adding 1024, a quarter turn, to the index gives the cosine,
        // and heading 0 leads toward smaller Z.
        const int32_t dx = SinTable[static_cast<size_t>(h)] * o.Speed * 16;
        const int32_t dz = -o.Speed * SinTable[static_cast<size_t>((h + 1024) & 4095)] * 16;
        const int32_t y = kind == Tank::Cannon ? 0 : TankWhole(o.Y);
        // Fuel is burned only when the step is free; a blocked tank pays nothing but has already
        // left its track marks.
        if (Object_CheckMove(row, TankWhole(o.X + dx), y, TankWhole(o.Z + dz), type.SURFACE) == -1) {
            o.X += dx;
            o.Z += dz;
            // Remembered before the burn so that the warning sounds on the frame the level crosses
            // kLowFuel, not on each frame below it.
            const bool wasHigh = o.Fuel >= kLowFuel;
            if (metered && o.Fuel > 0 && Game.FrameCount % kFuelFrames == 0)
                --o.Fuel;
            if (wasHigh && o.Fuel < kLowFuel)
                GameSound_PlayAt(x, TankWhole(o.Y), z, 0, -1, kSampleLowFuel);
            if (kind == Tank::Cannon)
                dust();
        }
    } else if (metered && o.Fuel < kReserve && Game.FrameCount % kRefuelFrames == 0) {
        // Reached with thrust as well when Fuel is 0, so an empty tank still ordered to drive
        // gains a unit and can move again.
        ++o.Fuel;
    }
    // Turning needs fuel but burns none. It follows the move, so the new heading first steers the
    // next frame.
    if (turn != 0 && o.Fuel > 0) {
        o.Angle = Turned(o.Angle, turn > 0 ? kTankStep : -kTankStep);
        if (kind != Tank::Cannon)
            dust();
    }
}

// The battle tank's turret turns in whole sixteenths; the others keep their fine bits.
void TurnTurret(Tank kind, Object& o, int32_t turret)
{
    if (turret == 0)
        return;
    const int32_t by = (kind == Tank::Flame ? kFlameStep : kTankStep) * (turret > 0 ? 1 : -1);
    o.AimAngle = Turned(o.AimAngle, by);
    // Clears the low 8 bits of the heading: 300 turned by 256 is 556, kept as 512.
    if (kind == Tank::Battle)
        o.AimAngle &= ~(255 << 16);
}

void FireShell(Object& o, const ObjectType& type)
{
    // Both flags are needed to reach TURRET_AFTER in this same frame. TankAnimate clears Trig in
    // its hull half before it looks at the turret, and TypeWord carries the request on to there.
    o.TypeWord = 1;
    o.Trig = 1;
    Weapon_Fire(kShellWeapon, o.Key, TankWhole(o.X), TankWhole(o.Y) + 16, TankWhole(o.Z), TankHeading(o.AimAngle) & ~255, o.AttackX,
                0, o.AttackZ);
    Spent(o, type);
    o.NextAct2 = TURRET_AFTER;
    Soldier_Reload(o, type);
}

void FireCannon(Object& o, const ObjectType& type)
{
    const ActivitySet& set = TankArtOf(Tank::Cannon).set;
    o.NextAct2 = TURRET_BACK;
    int32_t fx = 0, fz = 0;
    // The muzzle is read from the first frame of TURRET_BACK, the activity about to start, not
    // from the one now shown.
    FirePoint(set, TankDir16(o.AimAngle), TURRET_BACK, 0, fx, fz);
    const int32_t x = TankWhole(o.X), z = TankWhole(o.Z);
    const int64_t dx = o.AttackX - x, dz = o.AttackZ - z;
    // The lower bound of 1 keeps the root's argument positive when the target is the tank's own
    // position.
    const double root = Maths_Sqrt(static_cast<double>(std::max<int64_t>(dx * dx + dz * dz, 1)), "Human", __LINE__);
    const int32_t d = root >= kCannonFar ? kCannonFar : static_cast<int32_t>(root);
    const int32_t a = TankHeading(o.AimAngle);
    // The root was cut to a whole number, so 63.9 counts as near and 64 does not. The order's own
    // point is overwritten: at heading 0 it becomes the tank's x and z - 64.
    if (d < kCannonNear) {
        // Too near for the shell's arc: fire at a point ahead of the barrel.
        o.AttackX = x + SinTable[static_cast<size_t>(a)] * kCannonNear / 4096;
        o.AttackZ = z - SinTable[static_cast<size_t>((a + 1024) & 4095)] * kCannonNear / 4096;
    }
    Weapon_Fire(kCannonWeapon, o.Key, x + fx, TankWhole(o.Y) + 16, z + fz, a, o.AttackX, 0, o.AttackZ);
    Fx_Create(kMuzzle, o.Key, x + fx, TankWhole(o.Y) + 16, z + fz, 0, 0, 0, 0);
    Spent(o, type);
    Soldier_Reload(o, type);
}

void FireFlame(Object& o, const ObjectType& type)
{
    const ActivitySet& set = TankArtOf(Tank::Flame).set;
    int32_t fx = 0, fz = 0;
    // The turret may be at any frame of its activity while the stream runs, so the nozzle is
    // looked up for the present one.
    FirePoint(set, TankDir16(o.AimAngle), o.Act2, o.TypeShort, fx, fz);
    // TankAttack has already checked Ammo, so the other branch means that the fuel is gone.
    if (o.Ammo > 0 && o.Fuel > 0) {
        Weapon_Fire(kFlameWeapon, o.Key, TankWhole(o.X) + fx, TankWhole(o.Y) + 16, TankWhole(o.Z) + fz, TankHeading(o.AimAngle),
                    o.AttackX, 0, o.AttackZ);
        // Supplies go by the global frame count, not by shots: firing on 72 consecutive frames
        // costs 9 Ammo and 2 Fuel.
        if (type.MAX_AMMO != kTankUnlimited && Game.FrameCount % 8 == 0)
            --o.Ammo;
        if (type.MAX_FUEL != kTankUnlimited && Game.FrameCount % 36 == 0)
            --o.Fuel;
        Soldier_Reload(o, type);
    } else {
        GameSound_Play(0, kSampleNoFuel);
    }
    // The stream lasts while the AI renews the order each frame.
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
}

// AttackOn 1 asks for a shot and 2 for a turn of the turret alone. A battle or cannon tank still
// reloading keeps its order and leaves the turret still until TypeByte1 reaches 0.
void TankAttack(Tank kind, Object& o, const ObjectType& type, int32_t turret)
{
    const bool canFire = o.AttackOn == 1 && o.Ammo > 0 && (kind != Tank::Battle || !o.FakeT);
    if (canFire && kind == Tank::Flame && o.TypeByte1 != 0) {
        o.AttackOn = 0;   // the flame is not held over a reload pause
        return;
    }
    if (canFire && o.TypeByte1 == 0) {
        TurnTurret(kind, o, turret);
        switch (kind) {
        case Tank::Battle:
            // The order is carried through idle, aim and fire over several frames, as each
            // NextAct2 waits for TankAnimate to reach the switch frame. The shell leaves on frame
            // 1 of TURRET_FIRE, and until then AttackOn must stay set.
            if (o.Act2 == TURRET_IDLE)
                o.NextAct2 = TURRET_AIM;
            else if (o.Act2 == TURRET_AIM)
                o.NextAct2 = TURRET_FIRE;
            else if (o.Act2 == TURRET_FIRE && o.TypeShort == 1)
                FireShell(o, type);
            break;
        case Tank::Cannon:
            // A turret output of 0 means there is nothing left to turn, so the cannon holds its
            // shot until then, whereas the flame tank fires while turning.
            if (turret == 0)
                FireCannon(o, type);
            break;
        case Tank::Flame: FireFlame(o, type); break;
        }
        return;
    }
    // Turning without a shot ignores the reload countdown and ends the order once the AI asks for
    // no more turn.
    if (!canFire && o.AttackOn == 2) {
        TurnTurret(kind, o, turret);
        if (turret == 0)
            o.AttackOn = 0;
    }
}

void TankAnimate(Tank kind, Object& o, int32_t thrust)
{
    const ActivitySet& set = TankArtOf(kind).set;
    const int32_t hd = TankDir16(o.Angle);
    // Trig forces the hull's switch without waiting for the switch frame, and is cleared here even
    // when no activity was waiting.
    if (o.Frame == kindart::SwitchFrame(set, hd, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.NextAct = -1;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    // The hull's frames run only while the tank is being driven with fuel left; the turret's,
    // below, advance on each update.
    if (o.Speed > 0 && thrust != 0 && o.Fuel > 0)
        o.Frame = NextFrame(set, hd, kind == Tank::Flame ? int32_t{HULL} : int32_t{o.Act}, o.Frame);
    const int32_t td = TankDir16(o.AimAngle);
    if (o.NextAct2 >= 0 && (o.TypeShort == kindart::SwitchFrame(set, td, o.Act2) || o.TypeWord || o.Trig)) {
        o.Act2 = o.NextAct2;
        o.TypeShort = 0;
        o.Trig = 0;
        o.TypeWord = 0;
        if (kind == Tank::Flame)
            o.NextAct2 = -1;
    }
    o.TypeShort = NextFrame(set, td, o.Act2, o.TypeShort);
}

// Runs one frame: smoke, AI, reload countdown, attack and animation, with the drive before the
// attack for the battle tank and after it for the others. TankAnimate comes last because it acts
// on the switches that TankAttack requests.
void TankUnitUpdate(Tank kind, int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        // The random number is drawn before Health is tested, so a healthy tank uses one too;
        // swapping the tests would shift the sequence for later callers.
        if ((Maths_Random() & 7) == 0 && o.Health < 50)
            Fx_Create(kSmoke, o.Key, TankWhole(o.X), 32, TankWhole(o.Z), 0, 0, 0, 0);
        // The battle tank turns its turret toward the pointer as soon as fire is asked.
        if (kind == Tank::Battle && input && input->FireRequest && o.Act2 != TURRET_AIM && o.Act2 != TURRET_FIRE) {
            // The point is set without AttackOn, so this alone does not fire. During aim and fire
            // it is left as it is, so that a shot under way keeps its target.
            o.AttackX = input->PointerX;
            o.AttackZ = input->PointerY;
        }
    }
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Run(row, input, &turn, &thrust, &turret, &extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (kind == Tank::Battle) {
        if (o.FakeT)
            o.AttackOn = 0;
        // These are the default successors. TankAttack runs later in the frame and may replace
        // them, as when a new order turns idle into aim.
        if (o.Act2 == TURRET_AFTER)
            o.NextAct2 = TURRET_IDLE;
        else if (o.Act2 == TURRET_FIRE || o.Act2 == TURRET_BACK)
            o.NextAct2 = TURRET_AFTER;
        TankDrive(kind, row, o, type, turn, thrust);
    }
    // Counted before TankAttack, so a countdown of 1 allows a shot in this same frame.
    if (o.TypeByte1 > 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;
    TankAttack(kind, o, type, turret);
    // The cannon and flame tanks fire before they drive. A cannon tank that fires
    // keeps the AI's thrust: a standing tank does not creep on its own shot.
    if (kind != Tank::Battle)
        TankDrive(kind, row, o, type, turn, thrust);
    TankAnimate(kind, o, thrust);
}

void TankHit(Tank kind, int32_t row, Object& o)
{
    const int32_t x = TankWhole(o.X), y = TankWhole(o.Y), z = TankWhole(o.Z);
    Fx_Create(kHitFlash, o.Key, x, y, z, 0, 0, 0, 0);
    if (o.Health > 0)
        return;
    // Sixteen blasts and eight pieces of debris are scattered around the tank. Object_Kill comes
    // after the effects because they still read the row's key.
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t r1 = Maths_Random() % 100 - 50;
        const int32_t r2 = Maths_Random() % 100 - 50;
        Fx_Create(i < 16 ? kBlast : kDebris, o.Key, x + r1, 32, z + r2, 0, 0, 0, 0);
    }
    Fx_Create(kind == Tank::Battle ? kHitFlash : kBlast, o.Key, x, y, z, 0, 0, 0, 0);
    Object_Kill(row);
}

void TankDraw(Tank kind, const Object& o, const DrawEntry& e)
{
    const TankArt& art = TankArtOf(kind);
    const ActivitySet& set = art.set;
    const int32_t hd = TankDir16(o.Angle), td = TankDir16(o.AimAngle);
    Sprite_SetShade(80);
    // The night shade stays in force for the hull and turret as well as the beams. The beams are
    // drawn first, so the hull covers their near ends.
    if (Game.Daylight == 0) {
        Sprite_SetShade(180);
        const uint32_t mode = hd <= 8 ? kAdditive : kAdditive | PlotFlag_MirrorX;
        for (const char* tag : {"SMFA", "SMFB"}) {
            int32_t lx = 0, ly = 0;
            kindart::HotSpot(set, hd, HULL, 0, tag, lx, ly);
            // Offsets are in unzoomed pixels and halve with each zoom step: 24 becomes 12 at zoom
            // 1.
            Sprite_DirectScaled(e.sx + (lx >> e.zoom), e.sy + (ly >> e.zoom), e.scale,
                                art.lights[static_cast<size_t>(hd)], mode);
        }
    }
    if (o.Act == HULL || kind == Tank::Flame) {
        Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(set, hd, HULL, 0), kindart::PlotMode(set, hd, HULL));
        // The hull has one overlay, frame 1, laid over frame 0 whenever Frame is not 0, whatever
        // its value.
        if (o.Frame != 0)
            Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(set, hd, HULL, 1), kindart::PlotMode(set, hd, HULL));
    }
    if (kind == Tank::Cannon) {
        // The cannon's turret sits 8 pixels up, less when zoomed out, and is built of two layers
        // that share TypeShort: the idle picture below and the current activity on top.
        const int32_t sy = e.sy - (8 >> e.zoom);
        Sprite_DirectScaled(e.sx, sy, e.scale, kindart::FrameSprite(set, td, TURRET_IDLE, o.TypeShort),
                            kindart::PlotMode(set, td, TURRET_IDLE));
        Sprite_DirectScaled(e.sx, sy, e.scale, kindart::FrameSprite(set, td, o.Act2, o.TypeShort), kindart::PlotMode(set, td, o.Act2));
    } else {
        Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(set, td, o.Act2, o.TypeShort),
                            kindart::PlotMode(set, td, o.Act2));
    }
    // Set back before the fire is drawn, so the flames do not take the day or night shade. Fire
    // shows below 40 Health, while smoke already starts below 50.
    Sprite_SetShade(128);
    if (o.Health < 40)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, art.fire[static_cast<size_t>(Game.FrameCount % kFireSprites)],
                            kAdditive);
}

// A disguised tank gives way to the transition that turns it back (from the tank
// picture, row 5); with the table full it stays as it is.
void TankTurnBack(int32_t row, const Object& o)
{
    constexpr int16_t kTankPicture = 5;
    // The order of the tests matters: no transition is started for a tank that is not disguised,
    // and the row is killed only once a transition has taken over its Health.
    if (o.FakeT && Morph_StartTransition(row, kTankPicture, MORPH_LASERMAN, o.Health) >= 0)
        Object_Kill(row);
}

int32_t TankProc(Tank kind, int32_t message, int32_t row, intptr_t data)
{
    // Handled before the row is looked up, since data carries the type number here and no tank
    // need exist yet.
    if (message == ObjMsg_LoadGfx) {
        const char* folder = nullptr;
        switch (kind) {
        case Tank::Battle:
            folder = Game.MemorySwitch == 16 ? "sprites\\tank\\tank_16" : Unit_PictureFolder("HumanTank");
            break;
        case Tank::Flame: folder = Unit_PictureFolder("HumanFTank"); break;
        case Tank::Cannon: folder = Unit_PictureFolder("HumanCannonTank"); break;
        }
        TankLoadGraphics(kind, static_cast<int32_t>(data), folder);
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: TankInitialise(kind, *o, *type); break;
    // What data points to depends on the message: an input record here, which may be null, and a
    // draw entry for ObjMsg_Draw.
    case ObjMsg_Update: TankUnitUpdate(kind, row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: TankHit(kind, row, *o); break;
    case ObjMsg_Draw:
        if (data)
            TankDraw(kind, *o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Morph:
        if (kind == Tank::Battle)
            TankTurnBack(row, *o);
        break;
    default: break;
    }
    return 1;
}

}  // namespace

int32_t HumanTank_Proc(int32_t message, int32_t row, intptr_t data) { return TankProc(Tank::Battle, message, row, data); }
int32_t HumanFTank_Proc(int32_t message, int32_t row, intptr_t data) { return TankProc(Tank::Flame, message, row, data); }
int32_t HumanCannonTank_Proc(int32_t message, int32_t row, intptr_t data)
{
    return TankProc(Tank::Cannon, message, row, data);
}
