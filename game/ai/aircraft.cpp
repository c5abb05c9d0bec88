// The helicopter, which drops supply packs on the ground below, and the Harrier, which
// fires missile pairs or drops bombs. Their AI modes own the height; the procedures
// turn, move, burn fuel, fire and crash.

#include <algorithm>
#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/air.h"
#include "game/ai/kindart.h"
#include "game/ai/units.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/route/destination.h"
#include "game/shared/panelpost.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

int32_t HarrierRunFlag = 0;
int32_t HeliTravelHeading = 0;
int32_t HarrierTravelHeading = 0;

// The two travel headings keep their values: HeliFly and HarrierFly overwrite them whenever a
// fuelled aircraft of the kind moves.
void Air_ResetLevel() { HarrierRunFlag = 0; }

namespace {

// The values go into Act and also pick a picture set. ACT_FLAME serves HarrierDraw as a picture
// set only; nothing here stores it in Act.
enum AirAct : int16_t { ACT_FLY = 0, ACT_FLAME = 1, ACT_CRASH = 2 };

constexpr int32_t kAircraftUnlimited = 255;
// A sixteenth of the 4096-part circle, so one turn step moves the aircraft on by exactly one drawn
// direction.
constexpr int32_t kAircraftTurnStep = 256;
constexpr int32_t kMomentum = 5;
constexpr int32_t kLowFlight = 32;          // below it nothing is dropped or fired
constexpr int32_t kSlowDown = 50;           // route distance from which the speed falls
constexpr int32_t kCoastLoss = 12;
constexpr int32_t kBrakeLoss = 2;
// Charged on the same sixth frames as cruising, which costs 1, so braking drains the Harrier four
// times as fast.
constexpr int32_t kBrakeFuel = 4;
constexpr int32_t kCrashUpdates = 10;
constexpr int32_t kSplashes = 20;
constexpr int32_t kAircraftDebris = 8;

// Effects, weapons and shades.
constexpr int32_t kFxSplash = 19;
constexpr int32_t kAircraftFxHit = 26;
constexpr int32_t kAircraftFxBlast = 14;
constexpr int32_t kAircraftFxDebris = 0;
constexpr int32_t kWeaponWreck = 7;
constexpr int32_t kWeaponMissile = 14;
constexpr int32_t kWeaponSeeker = 6;
constexpr int32_t kWeaponParaBomb = 10;
constexpr int32_t kWeaponBomb = 8;
// Bombs start at this height whatever the aircraft's own. It must stay below kAirCruise (256), or
// a cruising Harrier could never pass the height test in HarrierFire.
constexpr int32_t kAircraftBombHeight = 250;
constexpr int32_t kWing = 25;
constexpr int32_t kAimAhead = 400;
constexpr int32_t kAircraftShade = 80;
constexpr int32_t kRotorShade = 120;
constexpr int32_t kFlameShade = 255;
constexpr int32_t kAircraftShadowMode = 4;
constexpr uint32_t kAircraftAddMode = 3;
constexpr int32_t kRotors = 8;
constexpr int32_t kRotorsDrawn = 7;

// One set per kind, shared by all its aircraft and filled by ObjMsg_LoadGfx. The rotor pictures
// are loaded for the helicopter alone.
struct AircraftArt {
    ActivitySet set{};
    int32_t shadow = -1;
    int32_t scorch = -1;
    std::array<int32_t, kRotors> rotor{};
};
AircraftArt HeliArt;
AircraftArt HarrierArt;

int32_t AircraftWhole(int32_t fixed) { return fixed >> 16; }
int32_t AircraftHeading(int32_t fixed) { return (fixed >> 16) & 4095; }
// The drawn direction, 0..15: headings 0 to 255 give 0, and 3840 to 4095 give 15.
int32_t Direction(const Object& o) { return AircraftHeading(o.Angle) >> 8; }
bool AircraftSelected(const Object& o) { return (o.Status & OBJ_SELECTED) != 0; }
bool AircraftManual(const Object& o) { return (o.Status & OBJ_MANUAL) != 0; }
int32_t AircraftSin(int32_t a) { return SinTable[static_cast<size_t>(a & 4095)]; }

void AircraftTurn(Object& o, int32_t turn)
{
    // The mask wraps the heading both ways: from 0, a turn of -1 gives -256 & 4095 = 3840. The
    // fraction bits are dropped, and the firing heading always follows the nose.
    o.Angle = ((AircraftHeading(o.Angle) + turn * kAircraftTurnStep) & 4095) << 16;
    o.AimAngle = o.Angle;
}

// A step of speed whole units along a heading held as an Angle.
void Step(Object& o, int32_t heading, int32_t speed)
{
    const int32_t a = AircraftHeading(heading);
    // Sines are scaled by 4096, so the factor 16 brings them to the 16.16 position: at heading 0
    // and speed 10, Z falls by 10 * 4096 * 16, which is 10 whole units, and X stays.
    o.X += AircraftSin(a) * speed * 16;
    o.Z += -speed * AircraftSin(a + 1024) * 16;
}

// What a step from (x0, z0) took off the route distance: at least 1.
int32_t Moved(const Object& o, int32_t x0, int32_t z0)
{
    const int32_t dx = AircraftWhole(o.X) - x0, dz = AircraftWhole(o.Z) - z0;
    // A slow step can vanish in whole units; the floor of 1 keeps the route distance falling while
    // the aircraft thrusts.
    return Maths_IntSqrt(std::max(1, dx * dx + dz * dz));
}

// A fuel change with the warning when the tank drops under the low mark.
void Burn(Object& o, int32_t amount, bool floorAtZero)
{
    // Comparing before and after makes the warning sound only on the crossing, not on every burn
    // below the mark. It can sound again once the tank has been filled above it.
    const bool wasHigh = o.Fuel >= kLowFuel;
    o.Fuel -= amount;
    // Braking takes 4 at once, so without the floor a Harrier with 3 left would end at -1.
    if (floorAtZero)
        o.Fuel = std::max(o.Fuel, 0);
    if (wasHigh && o.Fuel < kLowFuel)
        GameSound_PlayAt(AircraftWhole(o.X), AircraftWhole(o.Y), AircraftWhole(o.Z), 0, -1, kSampleLowFuel);
}

// Over water the wreck splashes; on land, low enough, it scorches the ground. True when
// the aircraft is gone.
bool Crash(int32_t row, Object& o, const AircraftArt& art)
{
    // Flash counts the updates of the crash. It has to be 0 when the crash begins: the splashes
    // belong to count 1 and the removal to count kCrashUpdates.
    ++o.Flash;
    const int32_t x = AircraftWhole(o.X), y = AircraftWhole(o.Y), z = AircraftWhole(o.Z);
    const bool water = Terrain_CanEnter(x, z, 1, SURFACE_SEA) != 0;
    if (o.Flash == 1 && water)
        for (int32_t i = 0; i < kSplashes; ++i) {
            const int32_t r1 = Maths_Random() % 120 - 60;
            const int32_t r2 = Maths_Random() % 120 - 60;
            Fx_Create(kFxSplash, o.Key, x + r1, y, z + r2, 0, 0, 0, 0);
        }
    if (o.Flash < kCrashUpdates)
        return false;
    // A wreck that is still high at the last count leaves no mark; the height is the aircraft's
    // own, not that of the wreck fired by Shot.
    if (y < kLowFlight && !water)
        Terrain_PrintMark(0, x, z, art.scorch);
    Object_Kill(row);
    return true;
}

void OutOfFuelNotice(Object& o, bool hadFuel, int32_t event)
{
    // hadFuel is sampled at the start of the update, so the event is posted once, on the update in
    // which the tank runs dry, and not on each one after it.
    if (o.Fuel <= 0 && hadFuel) {
        o.Bought = 2;
        Panel_PostEvent(10, event);
    }
}

// Falling pack by load, and whether the unit below collects that kind.
int32_t PackEffect(int32_t carry)
{
    switch (carry) {
    case 0:
    case 1: return 10;
    case 2: return 24;
    case 4: return 25;
    // HeliDrop reads a negative effect as a load that cannot be dropped.
    default: return -1;
    }
}
bool CollectsPack(int32_t row, int32_t carry)
{
    const ObjectType* t = Object_TypeOf(row);
    if (!t)
        return false;
    if (carry <= 1)
        return t->COLLECT_MEDI != 0;
    // Everything other than 2 counts as fuel here; HeliDrop asks PackEffect first, so of the
    // larger loads only 4 gets this far.
    return carry == 2 ? t->COLLECT_AMMO != 0 : t->COLLECT_FUEL != 0;
}

void LoadArt(int32_t type, const char* kind, AircraftArt& art, const char* shadow)
{
    Activity_Load(type, Unit_PictureFolder(kind), art.set);
    art.shadow = Sprite_Load(shadow);
    art.scorch = Sprite_Load("sprites\\scorch4");
}

void AircraftInitialise(Object& o)
{
    o.Act = ACT_FLY;
    o.NextAct = -1;
    o.Bought = 0;
    o.OnPad = 0;
}

// The wreck falls from a fixed height (the pad's when lower) and the crash starts.
void Shot(Object& o, int32_t wreckHeight)
{
    const int32_t x = AircraftWhole(o.X), y = AircraftWhole(o.Y), z = AircraftWhole(o.Z);
    Fx_Create(kAircraftFxBlast, o.Key, x, y, z, 0, 0, 0, 0);
    for (int32_t i = 0; i < kAircraftDebris; ++i) {
        const int32_t r1 = Maths_Random() % 120 - 60;
        const int32_t r2 = Maths_Random() % 120 - 60;
        Fx_Create(kAircraftFxDebris, o.Key, x + r1, y, z + r2, 0, 0, 0, 0);
    }
    // A helicopter shot at 256 drops its wreck from 160, one standing on a pad at 16 from 16. The
    // callers make sure a crash is not already running, or the blast and debris would repeat.
    Weapon_Fire(kWeaponWreck, o.Key, x, y > kAirPad ? wreckHeight : y, z, 0, 0, 0, 0);
    o.Act = ACT_CRASH;
    o.NextAct = -1;
    o.Trig = 1;
}

// ---- helicopter

void HeliDrop(int32_t row, Object& o, const ObjectType& type)
{
    // The probe's answer is used three ways: -2 rules out a drop, -1 allows it whatever the load,
    // and any other value is the row of a unit below, which must collect this kind of pack. An
    // effect still alive under the helicopter's key also holds the next pack back.
    const int32_t probe = Route_ProbeArea(row, AircraftWhole(o.X), 0, AircraftWhole(o.Z), 0);
    if (probe != -2 && !Fx_Exists(o.Key)) {
        const int32_t effect = PackEffect(o.Carry);
        if (AircraftWhole(o.Y) >= kAirCruise && o.Ammo > 0 && effect >= 0 && (probe == -1 || CollectsPack(probe, o.Carry))) {
            Fx_Create(effect, o.Key, AircraftWhole(o.X), AircraftWhole(o.Y), AircraftWhole(o.Z), 0, 0, 0, 0);
            if (type.MAX_AMMO != kAircraftUnlimited)
                --o.Ammo;
        }
        // Checked after the drop, so the sound already plays with the last pack: Ammo 1 goes to 0
        // and is reported in the same call.
        if (o.Ammo <= 0)
            GameSound_Play(0, kSampleNoPacks);
    }
    // The order is used up even when nothing fell, for instance below cruising height, and the
    // full delay starts again.
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
}

// Turn keys build up momentum under manual control: a key held n updates turns n - 2
// further steps once it is let go.
void HeliTurn(Object& o, int32_t turn)
{
    if (turn != 0) {
        AircraftTurn(o, turn);
        if (turn > 0 && o.TypeWord < kMomentum)
            ++o.TypeWord;
        if (turn < 0 && o.TypeWord > -kMomentum)
            --o.TypeWord;
        return;
    }
    if (!AircraftManual(o)) {
        o.TypeWord = 0;
        return;
    }
    // After a key held for five updates TypeWord is 5 and the coasting runs 5, 4, 3: three more
    // steps, then the rest is cleared. Counts of 2 or less give no extra step, so a short tap
    // turns precisely.
    if (o.TypeWord > 2) {
        AircraftTurn(o, 1);
        --o.TypeWord;
    }
    if (o.TypeWord < -2) {
        AircraftTurn(o, -1);
        ++o.TypeWord;
    } else if (o.TypeWord <= 2) {
        o.TypeWord = 0;
    }
}

void HeliFly(Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    o.Act = ACT_FLY;
    o.NextAct = 0;
    HeliTurn(o, turn);
    // Saved after the turn. With an empty tank it stays as it was, so the nose may still swing
    // under manual control while the flight path does not.
    if (o.Fuel > 0)
        HeliTravelHeading = o.Angle;
    const int32_t heading = AircraftManual(o) ? HeliTravelHeading : o.RouteAng;
    if (thrust != 0 && o.Fuel != 0) {
        const int32_t x0 = AircraftWhole(o.X), z0 = AircraftWhole(o.Z);
        // Moves with the speed left by the previous update; the new speed worked out below counts
        // from the next one.
        Step(o, heading, o.Speed);
        // Near the end the speed follows the distance left: at 40 units it becomes 10, and the
        // increase below makes it 11.
        if (o.RouteDistance < kSlowDown && o.g)
            o.Speed = std::min<int32_t>(type.MAX_SPEED, o.RouteDistance >> 2);
        // Cells are 64 units wide. Once over its landing cell the helicopter creeps at 1, so it
        // does not overshoot the spot.
        const bool endCell = (AircraftWhole(o.X) >> 6) == (o.EndX >> 6) && (AircraftWhole(o.Z) >> 6) == (o.EndZ >> 6);
        if (endCell && o.Landing)
            o.Speed = 1;
        else if (o.Speed < type.MAX_SPEED)
            ++o.Speed;
        o.RouteDistance -= Moved(o, x0, z0);
        // Thrusting costs 1 unit in six frames, coasting or hovering above the pad height 1 in
        // four, so waiting in the air is dearer than travelling.
        if (Game.FrameCount % 6 == 0 && !o.OnPad)
            Burn(o, 1, false);
    } else {
        // Without thrust it slides on and loses 12 an update: from 30 to 18, 6, then 0, where the
        // clamp below catches the -6.
        Step(o, heading, o.Speed);
        if (o.Speed > 0)
            o.Speed -= kCoastLoss;
        o.Speed = std::max(o.Speed, 0);
        if (Game.FrameCount % 4 == 0 && AircraftWhole(o.Y) > kAirPad)
            Burn(o, 1, false);
    }
}

void HeliUpdate(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        if (!AircraftSelected(o))
            o.AttackOn = 0;
        if (input && input->FireRequest) {
            o.AttackX = input->PointerX;
            o.AttackZ = input->PointerY;
        }
    }
    // Read before AI_Run so that fuel spent by the handler counts towards the notice as well.
    const bool hadFuel = ObjectTable[static_cast<size_t>(row)].Fuel > 0;
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Run(row, input, &turn, &thrust, &turret, &extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // Low flight cancels the order and holds the delay at its full value, so after climbing out
    // the helicopter still has to wait before its first drop.
    if (AircraftWhole(o.Y) < kLowFlight) {
        o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
        o.AttackOn = 0;
    }
    if (o.Act == ACT_CRASH)
        Crash(row, o, HeliArt);
    else if (o.AttackOn && AircraftSelected(o) && turret == 0 && o.FDelay == 0)
        HeliDrop(row, o, type);
    // HeliFly sets Act back to ACT_FLY, so running it during a crash would end the crash and the
    // wreck would never be removed.
    if (o.Move && o.Act != ACT_CRASH)
        HeliFly(o, type, turn, thrust);
    OutOfFuelNotice(o, hadFuel, kEventHeliNoFuel);
    kindart::Animate(o, HeliArt.set, Direction(o));
}

// The owner pays for the new load at once; the packs themselves come on at the pad.
void HeliRearm(Object& o, const ObjectType& type, intptr_t data)
{
    int32_t carry = 0, price = 0;
    switch (data) {
    case 1: carry = 1, price = 5; break;
    case 0: carry = 2, price = 20; break;
    case 2: carry = 4, price = 10; break;
    default: return;
    }
    if (o.Ammo >= type.MAX_AMMO && o.Carry == carry)
        return;
    // The price is for a full load, however many packs are left: with a MAX_AMMO of 10, load 2
    // costs 200. Only a full helicopter that already carries the same load is spared.
    const int32_t cost = type.MAX_AMMO * price;
    // PlayerNo indexes Resources below, so an owner outside the player slots has to leave first.
    if (!Game_IsPlayerSlot(o.PlayerNo))
        return;
    int32_t& money = Game.Resources[o.PlayerNo];
    if (money < cost)
        return;
    o.Carry = static_cast<uint8_t>(carry);
    money -= cost;
}

int32_t Bob(int32_t amplitude, int32_t zoom)
{
    // A full swing takes 16 frames. The amplitude is in pixels at zoom 0 and halves with each zoom
    // step: 2 gives 2 pixels at zoom 0 and 1 at zoom 1.
    return (AircraftSin(Game.FrameCount * 256) * amplitude) >> (12 + zoom);
}

void DrawShadow(const AircraftArt& art, const DrawEntry& e)
{
    Sprite_SetShade(kAircraftShade);
    Sprite_DirectRotated(e.gx, e.gy, e.angle, e.scale, art.shadow, kAircraftShadowMode);
}

void HeliDraw(const Object& o, const DrawEntry& e)
{
    // Drawn back to front: shadow, body, rotor. The rotor goes on last and takes no bob.
    DrawShadow(HeliArt, e);
    const int32_t d = Direction(o);
    const bool hovers = AircraftWhole(o.Y) > kAirPad && o.Speed <= 0;
    const int32_t bob = hovers ? Bob(1, e.zoom) : 0;
    Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, kindart::FrameSprite(HeliArt.set, d, o.Act, o.Frame),
                        kindart::PlotMode(HeliArt.set, d, o.Act));
    Sprite_SetShade(kRotorShade);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, HeliArt.rotor[static_cast<size_t>(Game.FrameCount % kRotorsDrawn)], kAircraftAddMode);
}

// ---- Harrier

// Both wing points and the aim point 400 units ahead, by the firing heading.
void FirePair(Object& o, int32_t weapon)
{
    const int32_t h = AircraftHeading(o.AimAngle);
    const int32_t x = AircraftWhole(o.X), y = AircraftWhole(o.Y), z = AircraftWhole(o.Z);
    // At heading 0 this gives offsets of +25 and -25 in X and a point 400 lower in Z. Each missile
    // adds its own wing offset to the aim point, so the two fly parallel instead of meeting ahead.
    const int32_t ax = (AircraftSin(h + 1024) * kWing) >> 12, az = (AircraftSin(h + 2048) * -kWing) >> 12;
    const int32_t bx = (AircraftSin(h + 3072) * kWing) >> 12, bz = (AircraftSin(h) * -kWing) >> 12;
    const int32_t fx = (AircraftSin(h) * kAimAhead) >> 12, fz = (AircraftSin(h + 1024) * -kAimAhead) >> 12;
    Weapon_Fire(weapon, o.Key, x + ax, y - 20, z + az, h, x + fx + ax, 0, z + fz + az);
    Weapon_Fire(weapon, o.Key, x + bx, y - 20, z + bz, h, x + fx + bx, 0, z + fz + bz);
}

// Spends ammunition, never below empty: an empty aircraft must read as empty to go and
// re-arm.
void Spend(Object& o, const ObjectType& type, int32_t amount)
{
    if (type.MAX_AMMO != kAircraftUnlimited)
        o.Ammo = std::max(o.Ammo - amount, 0);
}

void HarrierFire(Object& o, const ObjectType& type)
{
    const int32_t x = AircraftWhole(o.X), z = AircraftWhole(o.Z);
    // The attack point is not read here: missiles leave along the firing heading and bombs from
    // the aircraft's own position, so the steering must have lined it up first. Load 0, the state
    // before any re-arming, fires like load 1.
    switch (o.Carry) {
    case 0:
    case 1:
    case 2:
        FirePair(o, o.Carry == 2 ? kWeaponSeeker : kWeaponMissile);
        Spend(o, type, 2);
        break;
    case 4:
    case 8:
        if (AircraftWhole(o.Y) <= kAircraftBombHeight)
            return;   // too low to release: the order stands
        Weapon_Fire(o.Carry == 4 ? kWeaponParaBomb : kWeaponBomb, o.Key, x, kAircraftBombHeight, z, 0, 0, 0, 0);
        // Load 8 spends eight for its one bomb, load 4 spends one.
        Spend(o, type, o.Carry == 4 ? 1 : 8);
        break;
    default: return;
    }
    // Reached only after a shot. The early returns above skip it, so an order that could not be
    // carried out is tried again on the next update.
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
}

void HarrierFly(Object& o, const ObjectType& type, int32_t turn, int32_t thrust)
{
    o.Act = ACT_FLY;
    o.NextAct = 0;
    if (turn != 0)
        AircraftTurn(o, turn);
    if (o.Fuel > 0)
        HarrierTravelHeading = o.Angle;
    const bool fuelTick = Game.FrameCount % 6 == 0 && o.Fuel > 0;
    // Thrust 0 without manual control matches no branch below: the Harrier keeps its place and its
    // stored speed, and burns nothing.
    if (thrust == 1) {
        const int32_t x0 = AircraftWhole(o.X), z0 = AircraftWhole(o.Z);
        // Manual flight follows the shared travel heading, which stops changing when the tank is
        // dry; otherwise the route angle is used if g is set, else the nose.
        Step(o, AircraftManual(o) ? HarrierTravelHeading : o.g ? o.RouteAng : o.Angle, o.Speed);
        if (o.Speed < type.MAX_SPEED)
            ++o.Speed;
        if (o.RouteDistance < kSlowDown && o.g)
            o.Speed = std::min<int32_t>(type.MAX_SPEED, o.RouteDistance >> 2);
        o.Speed = std::max(o.Speed, 0);
        o.RouteDistance -= Moved(o, x0, z0);
        // Only flight at exactly cruising height costs fuel under thrust; climbing and descending
        // are free.
        if (fuelTick && AircraftWhole(o.Y) == kAirCruise)
            Burn(o, 1, true);
        // This second increase comes after the route cap, so the aircraft cannot stall short of
        // its end: with 3 units left the cap gives 3 >> 2 = 0, and this makes it 1.
        if (o.Speed < type.MAX_SPEED)
            ++o.Speed;
    } else if (thrust == -1) {
        // Braking slides along the last fuelled heading, even if the nose has since turned.
        Step(o, HarrierTravelHeading, o.Speed);
        if (o.Speed >= 0)
            o.Speed = std::max(o.Speed - kBrakeLoss, 0);
        if (fuelTick)
            Burn(o, kBrakeFuel, true);
    } else if (thrust == 0 && AircraftManual(o)) {
        // Under the keys a Harrier is never at rest in the air.
        Step(o, HarrierTravelHeading, o.Speed);
        if (o.Speed < type.MAX_SPEED && o.Fuel != 0)
            ++o.Speed;
        if (fuelTick)
            Burn(o, 1, true);
    }
}

void HarrierUpdate(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    const bool hadFuel = ObjectTable[static_cast<size_t>(row)].Fuel > 0;
    if (input && input->FireRequest) {
        ObjectTable[static_cast<size_t>(row)].AttackX = input->PointerX;
        ObjectTable[static_cast<size_t>(row)].AttackZ = input->PointerY;
    }
    int32_t turn = 0, thrust = 0, turret = 0, extra = 0;
    AI_Run(row, input, &turn, &thrust, &turret, &extra);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // An empty Harrier drops the order here, before flying and firing, so it cannot stand until
    // the next re-arming.
    if (o.AttackOn && o.Ammo <= 0)
        o.AttackOn = 0;
    // Same guard as in HeliUpdate: HarrierFly would overwrite ACT_CRASH.
    if (o.Move && o.Act != ACT_CRASH)
        HarrierFly(o, type, turn, thrust);
    if (o.Act == ACT_CRASH) {
        Crash(row, o, HarrierArt);
    } else if (AircraftWhole(o.Y) < kLowFlight) {
        // Below 32 the order is dropped, while a bomb order between 32 and 250 is kept by
        // HarrierFire until the aircraft has climbed.
        o.AttackOn = 0;
        o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    } else if (o.AttackOn && o.FDelay == 0 && o.Ammo > 0) {
        HarrierFire(o, type);
    }
    OutOfFuelNotice(o, hadFuel, kEventHarrierNoFuel);
    kindart::Animate(o, HarrierArt.set, Direction(o));
}

void HarrierDraw(const Object& o, const DrawEntry& e)
{
    DrawShadow(HarrierArt, e);
    const int32_t d = Direction(o);
    const ActivitySet& set = HarrierArt.set;
    // Off the ground the body sways at every speed, unlike the helicopter's, and the flame must
    // use the same bob to stay attached to it. The flame's two pictures alternate each frame.
    if (AircraftWhole(o.Y) > kAirPad) {
        const int32_t bob = Bob(2, e.zoom);
        Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, kindart::FrameSprite(set, d, o.Act, o.Frame),
                            kindart::PlotMode(set, d, o.Act));
        Sprite_SetShade(kFlameShade);
        Sprite_DirectScaled(e.sx, e.sy + bob, e.scale, kindart::FrameSprite(set, d, ACT_FLAME, Game.FrameCount % 2),
                            kindart::PlotMode(set, d, ACT_FLAME) + 1);
        return;
    }
    // A low crash keeps the flying pictures but takes the plot mode of the crash set.
    if (o.Act == ACT_CRASH)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(set, d, ACT_FLY, o.Frame),
                            kindart::PlotMode(set, d, ACT_CRASH));
    else
        Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(set, d, o.Act, o.Frame), kindart::PlotMode(set, d, o.Act));
}

void HarrierRearm(Object& o, intptr_t data)
{
    // Maps 0..3 to loads 1, 2, 4 and 8, the values HarrierFire switches on. Other requests leave
    // the load as it is, and nothing is charged here.
    if (data >= 0 && data <= 3)
        o.Carry = static_cast<uint8_t>(1 << data);
}

}  // namespace

int32_t HumanHeli_Proc(int32_t message, int32_t row, intptr_t data)
{
    // Handled before the row lookup because here data is a type number and no object is needed.
    // For the other messages data is the input record, the draw entry or the load to take on.
    if (message == ObjMsg_LoadGfx) {
        LoadArt(static_cast<int32_t>(data), "HumanHeli", HeliArt, "sprites\\heli\\ashd0001");
        for (int32_t i = 0; i < kRotors; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "sprites\\heli\\mips%04d", i + 1);
            HeliArt.rotor[static_cast<size_t>(i)] = Sprite_Load(name);
        }
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: AircraftInitialise(*o); break;
    case ObjMsg_Update: HeliUpdate(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit:
        // A crashing helicopter takes no more hits.
        if (o->Act != ACT_CRASH) {
            Fx_Create(kAircraftFxHit, o->Key, AircraftWhole(o->X), AircraftWhole(o->Y), AircraftWhole(o->Z), 0, 0, 0, 0);
            if (o->Health <= 0)
                Shot(*o, 160);
        }
        break;
    case ObjMsg_Draw:
        if (data)
            HeliDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Rearm: HeliRearm(*o, *type, data); break;
    default: break;
    }
    return 1;
}

int32_t HumanHarrier_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        // Sent once per level before any Harrier flies: the attack runs start afresh.
        Air_ResetLevel();
        LoadArt(static_cast<int32_t>(data), "HumanHarrier", HarrierArt, "sprites\\harrier\\hars0000");
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: AircraftInitialise(*o); break;
    case ObjMsg_Update: HarrierUpdate(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit:
        Fx_Create(kAircraftFxHit, o->Key, AircraftWhole(o->X), AircraftWhole(o->Y), AircraftWhole(o->Z), 0, 0, 0, 0);
        // Unlike the helicopter, a crashing Harrier still shows the hit effect; the test on Act
        // only keeps the crash from starting twice.
        if (o->Health <= 0 && o->Act != ACT_CRASH)
            Shot(*o, 128);
        break;
    case ObjMsg_Draw:
        if (data)
            HarrierDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Rearm: HarrierRearm(*o, data); break;
    default: break;
    }
    return 1;
}
