// The human foot kinds besides the trooper, each the trooper's frame with its own
// stance and weapon: spy, bazooka (kneels to fire), grenadier (throws from a ready
// stance), mortar and purifier (fire deployed), flame thrower (a turning stream that
// burns fuel) and the unarmed builder; and the body a fallen soldier leaves.

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/human.h"
#include "game/ai/kindart.h"
#include "game/ai/soldier.h"
#include "game/ai/units.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/misc/geometry.h"
#include "game/weapon/weapon.h"

namespace {

using namespace kindart;

enum Foot { SPY, BAZOOKA, GRENADE, MORTAR, PURIFY, FTHROWER, BUILDER, kFootKinds };

constexpr int32_t kHumanFootUnlimited = 255;
constexpr int32_t kMuzzleFlash = 18;

// Activities beyond walk (0), die (2) and stand (3), by kind.
enum : int16_t {
    FIRE = 1,
    HIT = 4,                                                            // spy, flame thrower, builder
    BZ_AIM = 4, BZ_KNEEL = 5, BZ_RISE = 6, BZ_HIT = 7, BZ_AFTER = 8, BZ_HIT_KNEELING = 9,
    GR_READY = 4, GR_HIT = 5,
    MO_HIT = 7, MO_DEPLOYED = 8,
};

struct HumanFootKind {
    const char* type;
    int16_t hitAct;      // the hit reaction that the update's hit branch plays out
    int32_t weapon;
    int32_t bodyKind;
};
constexpr std::array<HumanFootKind, kFootKinds> kKinds = {{
    {"HumanSpy", HIT, 16, 8},
    {"HumanBazooka", BZ_HIT, 2, 1},
    {"HumanGrenade", GR_HIT, 3, 0},
    {"HumanMortar", MO_HIT, 13, 2},
    {"HumanPurify", MO_HIT, 12, 2},
    {"HumanFThrower", HIT, 11, 4},
    {"HumanBuilder", HIT, -1, 7},
}};

std::array<SoldierArt, kFootKinds> HumanFootArts;

int32_t HumanFootWhole(int32_t fixed) { return fixed >> 16; }
int32_t HumanFootHeading(int32_t fixed) { return (fixed >> 16) & 4095; }

// One update's view of a soldier.
struct FootFrame {
    Foot kind;
    int32_t row;
    Object& o;
    const ObjectType& type;
    const SoldierArt& art;
    int32_t d;
    int32_t turn;
    int32_t thrust;

    int32_t LastFrame() const { return kindart::FrameCount(art.set, d, o.Act) - 1; }
    void Spend(int32_t n)
    {
        if (type.MAX_AMMO != kHumanFootUnlimited && o.Ammo > 0)
            o.Ammo -= n;
    }
    // The last frame of the firing activity ends the order and starts the fire delay.
    void EndOrderOnLastFrame()
    {
        if (o.Frame == LastFrame()) {
            o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
            o.AttackOn = 0;
        }
    }
    void TurnOr(int16_t next)
    {
        if (turn != 0)
            Soldier_TurnBody(o, turn);
        else
            o.NextAct = next;
    }
    // A shell from the muzzle of this frame, with the flash where it leaves.
    void Shoot(bool flash)
    {
        int32_t fx = 0, fz = 0;
        FirePoint(art.set, d, o.Act, o.Frame, fx, fz);
        const int32_t x = HumanFootWhole(o.X) + fx, y = HumanFootWhole(o.Y) + 16, z = HumanFootWhole(o.Z) + fz;
        Weapon_Fire(kKinds[kind].weapon, o.Key, x, y, z, HumanFootHeading(o.AimAngle) & 3584, o.AttackX, 0, o.AttackZ);
        if (flash)
            Fx_Create(kMuzzleFlash, o.Key, x, y, z, 0, 0, 0, 0);
    }
    // The walking step or the start of a walk.
    void Walk(bool atOnce)
    {
        if (o.Act == SOLDIER_WALK) {
            Soldier_WalkStep(o);
            o.NextAct = -1;
        } else {
            if (atOnce)
                o.Trig = 1;
            o.NextAct = SOLDIER_WALK;
        }
    }
    // No thrust: stop and stand unless in one of the kind's kept stances.
    void Halt(int16_t keep1, int16_t keep2, bool stop = true)
    {
        if (stop) {
            o.Move = 0;
            o.Speed = 0;
        }
        o.Trig = 1;
        if (o.Act != keep1 && o.Act != keep2)
            o.NextAct = SOLDIER_STAND;
    }
};

// The grenade's throw: too near a point is thrown at 64 units ahead instead.
void Throw(FootFrame& f)
{
    Object& o = f.o;
    const int64_t dx = o.AttackX - HumanFootWhole(o.X), dz = o.AttackZ - HumanFootWhole(o.Z);
    const double root = Maths_Sqrt(static_cast<double>(std::max<int64_t>(dx * dx + dz * dz, 1)), "Human", __LINE__);
    const int32_t d = root >= 250.0 ? 250 : static_cast<int32_t>(root);
    if (d < 32) {
        const int32_t a = HumanFootHeading(o.AimAngle);
        o.AttackX = HumanFootWhole(o.X) + SinTable[static_cast<size_t>(a)] * 64 / 4096;
        o.AttackZ = HumanFootWhole(o.Z) - SinTable[static_cast<size_t>((a + 1024) & 4095)] * 64 / 4096;
    }
    f.Shoot(false);
    f.Spend(1);
    Soldier_Reload(o, f.type);
}

void BazookaAttack(FootFrame& f)
{
    Object& o = f.o;
    switch (o.Act) {
    case BZ_AIM: f.TurnOr(FIRE); break;
    case BZ_KNEEL: o.NextAct = BZ_AIM; break;
    case FIRE:
        // No Trig: the shot plays to the switch frame, then the soldier stays down.
        o.NextAct = BZ_AFTER;
        f.EndOrderOnLastFrame();
        if (o.Frame == 2) {
            f.Shoot(true);
            f.Spend(1);
            Soldier_Reload(o, f.type);
        }
        break;
    case BZ_AFTER: o.NextAct = BZ_AIM; break;
    default: o.NextAct = BZ_KNEEL; break;
    }
}

void BazookaMove(FootFrame& f)
{
    Object& o = f.o;
    if (o.Act == BZ_AFTER) {
        o.NextAct = BZ_AIM;
        return;
    }
    const int32_t turn = Soldier_Fidget(o, f.turn);
    if (turn != 0) {
        Soldier_TurnBody(o, turn);
    } else if (f.thrust != 0) {
        if (o.Act == BZ_AIM) {
            o.Trig = 1;
            o.NextAct = BZ_RISE;
        } else if (o.Act == BZ_RISE) {
            o.NextAct = SOLDIER_WALK;
        } else {
            f.Walk(false);
        }
    } else {
        o.Move = 0;   // the route module keeps its speed
        o.Trig = 1;
        if (o.Act != BZ_AIM)
            o.NextAct = SOLDIER_STAND;
    }
}

void GrenadeAttack(FootFrame& f)
{
    Object& o = f.o;
    if (o.Act == GR_READY) {
        f.TurnOr(FIRE);
    } else if (o.Act == FIRE) {
        o.NextAct = GR_READY;
        f.EndOrderOnLastFrame();
        if (o.Frame == f.LastFrame() - 3)
            Throw(f);
    } else {
        o.Trig = 1;
        o.NextAct = GR_READY;
    }
}

// The mortar and the purifier fire from a deployed stance.
void MortarAttack(FootFrame& f)
{
    Object& o = f.o;
    if (o.Act == SOLDIER_STAND || o.Act == MO_DEPLOYED) {
        f.TurnOr(FIRE);
    } else if (o.Act == FIRE) {
        o.NextAct = MO_DEPLOYED;
        f.EndOrderOnLastFrame();
        if (o.Frame == 2) {
            const bool mortar = f.kind == MORTAR;
            f.Shoot(mortar);
            if (mortar)
                f.Spend(1);   // the purifier's fire costs nothing
            Soldier_Reload(o, f.type);
        }
    } else {
        o.Trig = 1;
        o.NextAct = SOLDIER_STAND;
    }
}

// The flame heading closes on the attack point 32 a frame, landing on it exactly.
void TurnFlame(Object& o)
{
    const int32_t aim = Maths_Angle(o.AttackX - HumanFootWhole(o.X), o.AttackZ - HumanFootWhole(o.Z)) + 1024;
    int32_t flame = o.TypeWord >> 16;
    if (flame == aim)
        return;
    const int32_t s = Angle_TurnDirectionExact(flame, aim);
    if (s > 0) {
        const int32_t n = (flame + 32) & 4095;
        flame = n > aim ? aim : n;
    } else if (s < 0) {
        const int32_t n = (flame - 32) & 4095;
        flame = n < aim ? aim : n;
    }
    o.TypeWord = flame << 16;
}

void FlameAttack(FootFrame& f)
{
    Object& o = f.o;
    if (o.Act != SOLDIER_STAND) {
        o.Trig = 1;
        o.NextAct = SOLDIER_STAND;
        return;
    }
    if (f.turn != 0) {
        o.AimAngle = ((HumanFootHeading(o.AimAngle) + 128 * f.turn) & 4095) << 16;
        o.Angle = o.AimAngle;
        o.TypeWord = o.Angle;
    } else {
        o.NextAct = SOLDIER_STAND;
        o.Angle = o.AimAngle;
    }
    f.EndOrderOnLastFrame();
    // A stream: a shot every update, along the flame heading as far as the point.
    const WeaponDef* w = &WeaponDefs[static_cast<size_t>(kKinds[FTHROWER].weapon)];
    const int64_t dx = o.AttackX - HumanFootWhole(o.X), dz = o.AttackZ - HumanFootWhole(o.Z);
    int32_t d = static_cast<int32_t>(
        Maths_Sqrt(static_cast<double>(std::max<int64_t>(dx * dx + dz * dz, 1)), "Human", __LINE__));
    d = std::clamp(d, std::min(w->MinRange, w->MaxRange), w->MaxRange);
    const int32_t flame = (o.TypeWord >> 16) & 4095;
    const int32_t tx = HumanFootWhole(o.X) + SinTable[static_cast<size_t>(flame)] * d / 4096;
    const int32_t tz = HumanFootWhole(o.Z) - SinTable[static_cast<size_t>((flame + 1024) & 4095)] * d / 4096;
    int32_t fx = 0, fz = 0;
    FirePoint(f.art.set, Soldier_Direction(o), o.Act, o.Frame, fx, fz);
    Weapon_Fire(kKinds[FTHROWER].weapon, o.Key, HumanFootWhole(o.X) + fx, 16, HumanFootWhole(o.Z) + fz, HumanFootHeading(o.AimAngle), tx, 0, tz);
    if (f.type.MAX_FUEL != kHumanFootUnlimited && o.Fuel > 0)
        --o.Fuel;
}

// How a kind walks off: the stance besides standing that it leaves at once, the
// stances it keeps when it halts, and whether halting drops Move and Speed.
struct Gait {
    int16_t quickFrom;
    int16_t keep1, keep2;
    bool stops;
};
constexpr std::array<Gait, kFootKinds> kGaits = {{
    {FIRE, HIT, HIT, true},                 // spy (the rifleman's own frame)
    {FIRE, BZ_AIM, BZ_AIM, false},          // bazooka (its own step)
    {GR_READY, GR_READY, GR_READY, true},   // grenadier
    {FIRE, HIT, MO_DEPLOYED, true},         // mortar
    {FIRE, HIT, MO_DEPLOYED, true},         // purifier
    {FIRE, HIT, HIT, false},                // flame thrower
    {FIRE, HIT, HIT, true},                 // builder
}};

void Move(FootFrame& f)
{
    Object& o = f.o;
    // The builder walks only on a move order.
    if (f.kind == BUILDER && !o.Move) {
        o.NextAct = SOLDIER_STAND;
        return;
    }
    const Gait& g = kGaits[f.kind];
    const int32_t turn = Soldier_Fidget(o, f.turn);
    const bool walks = f.kind == BUILDER ? f.thrust == 1 : f.thrust != 0;
    if (turn != 0)
        Soldier_TurnBody(o, turn);
    else if (walks)
        f.Walk(o.Act == SOLDIER_STAND || o.Act == g.quickFrom);
    else
        f.Halt(g.keep1, g.keep2, g.stops);
}

// Whether this update takes the attack branch.
bool Attacking(const FootFrame& f)
{
    const Object& o = f.o;
    if (o.FDelay != 0)
        return false;
    switch (f.kind) {
    case FTHROWER: return o.AttackOn == 1 && o.Fuel > 0;
    case BUILDER: return false;
    default: return o.AttackOn == 1 && o.Ammo > 0;
    }
}

void HumanFootUpdate(Foot kind, int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    FootFrame f{kind, row, o, type, HumanFootArts[kind], Soldier_Direction(o), turn, thrust};
    switch (kind) {
    case FTHROWER:
        TurnFlame(o);
        if (o.AttackOn == 1 && Game.FrameCount % 4 == 1 && o.Fuel == 0)
            o.AttackOn = 0;
        break;
    case BUILDER: o.AttackOn = 0; break;
    default:
        if (o.Ammo <= 0)
            o.AttackOn = 0;
        Soldier_CountDown(o, type);
        break;
    }
    if (o.Act == SOLDIER_DIE) {
        if (Soldier_Die(row, f.d, o, f.art, kKinds[kind].bodyKind, kind == BUILDER))
            return;
    } else if (o.Act == kKinds[kind].hitAct) {
        o.Trig = 0;
        o.NextAct = SOLDIER_STAND;
    } else if (Attacking(f)) {
        if (o.TypeByte1 == 0 || kind == FTHROWER) {
            switch (kind) {
            case BAZOOKA: BazookaAttack(f); break;
            case GRENADE: GrenadeAttack(f); break;
            case MORTAR:
            case PURIFY: MortarAttack(f); break;
            case FTHROWER: FlameAttack(f); break;
            default: break;
            }
        }
    } else {
        if (kind == BAZOOKA)
            BazookaMove(f);
        else
            Move(f);
    }
    Soldier_Animate(o, f.art, f.d);
}

void HumanFootInitialise(Foot kind, Object& o, const ObjectType& type)
{
    o.Act = SOLDIER_STAND;
    o.NextAct = -1;
    if (kind == BUILDER) {
        o.Move = 0;
        return;
    }
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
    if (kind == FTHROWER)
        o.TypeWord = o.Angle;
}

void HumanFootHit(Foot kind, Object& o)
{
    int16_t act = kKinds[kind].hitAct;
    // A bazooka hit while down stays down.
    if (kind == BAZOOKA && (o.Act == FIRE || o.Act == BZ_AIM))
        act = BZ_HIT_KNEELING;
    Soldier_Hit(o, act);
}

int32_t HumanFootProc(Foot kind, int32_t message, int32_t row, intptr_t data)
{
    SoldierArt& art = HumanFootArts[kind];
    if (message == ObjMsg_LoadGfx) {
        Soldier_LoadGraphics(art, static_cast<int32_t>(data), Unit_PictureFolder(kKinds[kind].type));
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    const auto input = reinterpret_cast<const ObjectInputRecord*>(data);
    switch (message) {
    case ObjMsg_Init: HumanFootInitialise(kind, *o, *type); break;
    case ObjMsg_Update:
        if (kind == SPY)
            Rifleman_Update(row, *type, input, art, RifleRules{kKinds[SPY].weapon, kKinds[SPY].bodyKind, false});
        else
            HumanFootUpdate(kind, row, *type, input);
        break;
    case ObjMsg_Hit: HumanFootHit(kind, *o); break;
    case ObjMsg_Draw:
        if (data)
            Soldier_Draw(*o, *reinterpret_cast<const DrawEntry*>(data), art, nullptr);
        break;
    default: break;
    }
    return 1;
}

// The body: a palette per body kind and variant, and a dead and a twitching pose per
// direction.
constexpr int32_t kHumanFootVariants = 12;
struct TwitchArt {
    std::array<std::array<int32_t, kHumanFootVariants>, kBodyKinds> palettes{};
    std::array<int32_t, 8> dead{};
    std::array<int32_t, 8> twitch{};
};
TwitchArt Bodies;

void LoadBodies()
{
    for (int32_t kind = 0; kind < kBodyKinds; ++kind)
        for (int32_t v = 0; v < kHumanFootVariants; ++v) {
            // The flame thrower's colours come in pairs.
            const int32_t number = kind == 4 ? v & ~1 : v;
            char name[48];
            std::snprintf(name, sizeof name, "sprites\\new\\pals\\pal%d_%d.pal", kind + 1, number);
            Bodies.palettes[static_cast<size_t>(kind)][static_cast<size_t>(v)] = Palette_Load(name, -1, 0);
        }
    static constexpr int32_t kPose[8] = {1, 2, 3, 4, 5, 4, 3, 2};
    for (int32_t d = 0; d < 8; ++d) {
        char name[40];
        std::snprintf(name, sizeof name, "sprites\\new\\tdie%04d", kPose[d] * 14);
        Bodies.dead[static_cast<size_t>(d)] = Sprite_Load(name);
        std::snprintf(name, sizeof name, "sprites\\new\\twitch%d", kPose[d]);
        Bodies.twitch[static_cast<size_t>(d)] = Sprite_Load(name);
    }
}

}  // namespace

int32_t HumanSpy_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(SPY, message, row, data); }
int32_t HumanBazooka_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(BAZOOKA, message, row, data); }
int32_t HumanGrenade_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(GRENADE, message, row, data); }
int32_t HumanMortar_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(MORTAR, message, row, data); }
int32_t HumanPurify_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(PURIFY, message, row, data); }
int32_t HumanFThrower_Proc(int32_t message, int32_t row, intptr_t data)
{
    return HumanFootProc(FTHROWER, message, row, data);
}
int32_t HumanBuilder_Proc(int32_t message, int32_t row, intptr_t data) { return HumanFootProc(BUILDER, message, row, data); }

int32_t HumanTwitch_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        LoadBodies();
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        o->Act = 0;
        o->Col = 1;
        o->Y = -(1 << 16);
        break;
    case ObjMsg_Update:
        if (o->Act == 1 || o->Timer > kBodyLifetime)
            Object_Kill(row);
        break;
    case ObjMsg_Hit:
        o->Act = 1;
        Fx_Create(3, o->Key, HumanFootWhole(o->X), HumanFootWhole(o->Y), HumanFootWhole(o->Z), 0, 0, 0, 0);
        break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            // A body placed by a level list or a script carries no body kind: it
            // takes the trooper's colours.
            const int32_t kind = o->hunt >= 0 && o->hunt < kBodyKinds ? o->hunt : 3;
            Sprite_SetPalette(Bodies.palettes[static_cast<size_t>(kind)][static_cast<size_t>(o->Variant % kHumanFootVariants)]);
            const int32_t d = HumanFootHeading(o->Angle) >> 9;
            const uint32_t mode = d >= 5 ? kPlotMirrored : kPlotPlain;
            const int32_t sprite = (Maths_Random() & 1) ? Bodies.twitch[static_cast<size_t>(d)] : Bodies.dead[static_cast<size_t>(d)];
            Sprite_DirectScaled(e.sx, e.sy, e.scale, sprite, mode);
        }
        break;
    default: break;
    }
    return 1;
}
