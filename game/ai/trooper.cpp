// The trooper, the human side's rifleman: the common frame every unit procedure shares
// (graphics, activities, walking, firing with burst and reload, hit and death), and
// the decoy that a disguised laser man plays.

#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/ai/units.h"
#include "game/g_sound/g_sound.h"
#include "game/gamebeg/game.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

namespace {

enum TrooperAct : int16_t { ACT_WALK = 0, ACT_FIRE = 1, ACT_DIE = 2, ACT_STAND = 3, ACT_HIT = 4 };

constexpr int32_t kWeapon = 15;
constexpr int32_t kHitEffect = 3;
constexpr int32_t kSampleHit = 79;
constexpr int32_t kSampleDie = 80;
constexpr int32_t kBodyKind = 3;
constexpr int32_t kShade = 40;
constexpr int32_t kShadowMode = 4;
constexpr int32_t kBodyStep = 256;
constexpr int32_t kWalkSpeed = 3;
constexpr int32_t kVariants = 12;
constexpr int32_t kUnlimited = 255;
constexpr int32_t kDirections = 8;
constexpr int32_t kShadows = 4;

// The kind's pictures, loaded once per level and shared by every trooper.
struct TrooperArt {
    ActivitySet set{};
    std::array<int32_t, kDirections> prints{};   // body print per direction
    std::array<int32_t, kShadows> shadows{};     // walking shadows; 0 also for standing
};
TrooperArt Art;

int32_t Whole(int32_t fixed) { return fixed >> 16; }

// Table lookups of the set; an activity or frame outside it has no frames.
bool InSet(int32_t d, int32_t act) { return d >= 0 && d < kActivityDirections && act >= 0 && act < kActivities; }
int32_t FrameCount(int32_t d, int32_t act)
{
    return InSet(d, act) ? Art.set.frameCount[static_cast<size_t>(d)][static_cast<size_t>(act)] : 0;
}
int32_t SwitchFrame(int32_t d, int32_t act)
{
    return InSet(d, act) ? Art.set.switchFrame[static_cast<size_t>(d)][static_cast<size_t>(act)] : -1;
}
uint32_t PlotMode(int32_t d, int32_t act)
{
    return InSet(d, act) ? Art.set.plotMode[static_cast<size_t>(d)][static_cast<size_t>(act)] : kPlotPlain;
}
int32_t FrameSprite(int32_t d, int32_t act, int32_t frame)
{
    if (!InSet(d, act) || frame < 0 || frame >= kActivityFrames)
        return -1;
    return Art.set.frames[static_cast<size_t>(d)][static_cast<size_t>(act)][static_cast<size_t>(frame)];
}
// The set's palette n; -1 when the set holds fewer.
int32_t Palette(int32_t n)
{
    return n >= 0 && n < Art.set.paletteCount && n < kActivityPalettes ? Art.set.palettes[static_cast<size_t>(n)] : -1;
}
int32_t Heading(int32_t fixed) { return (fixed >> 16) & 4095; }
int32_t Direction(const Object& o) { return Heading(o.Angle) >> 9; }

bool Mirrored(int32_t d, int32_t act) { return (PlotMode(d, act) & PlotFlag_MirrorX) != 0; }

void TurnBody(Object& o, int32_t turn)
{
    o.Angle = ((Heading(o.Angle) + turn * kBodyStep) & 4095) << 16;
    o.AimAngle = o.Angle;
}

void LoadGraphics(int32_t type)
{
    Activity_Load(type, Unit_PictureFolder("HumanTrooper"), Art.set);
    // Directions 5 to 7 stamp the prints of 3 to 1 mirrored.
    static constexpr int32_t kPrintOfDirection[kDirections] = {1, 2, 3, 4, 5, 4, 3, 2};
    std::array<int32_t, 5> prints{};
    for (int32_t i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\new\\tpdt%04d", i + 1);
        prints[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    for (int32_t d = 0; d < kDirections; ++d)
        Art.prints[static_cast<size_t>(d)] = prints[static_cast<size_t>(kPrintOfDirection[d] - 1)];
    for (int32_t i = 0; i < kShadows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\new\\manshad%d", i);
        Art.shadows[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

void Initialise(Object& o, const ObjectType& type)
{
    o.Act = ACT_STAND;
    o.NextAct = -1;
    o.Variant = static_cast<uint8_t>(Maths_Random() % kVariants);
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
}

void Fire(int32_t d, Object& o, const ObjectType& type)
{
    int32_t fx = 0, fz = 0;
    if (Sprite_GetChunk(FrameSprite(d, ACT_FIRE, o.Frame), "FIRE", &fx, &fz) < 0)
        fx = fz = 0;
    if (Mirrored(d, ACT_FIRE))
        fx = -fx;
    fz += 8;
    o.Trig = 1;
    Weapon_Fire(kWeapon, o.Key, Whole(o.X) + fx, Whole(o.Y) + 16, Whole(o.Z) + fz, Heading(o.AimAngle) & 3584,
                o.AttackX, 0, o.AttackZ);
    if (type.MAX_AMMO != kUnlimited)
        o.Ammo -= 2;   // may go below 0; the next update's veto stops further fire
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    if (o.TypeByte2 > 0) {
        --o.TypeByte2;
    } else {
        o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
        o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
    }
}

void Attack(int32_t d, int32_t turn, Object& o, const ObjectType& type)
{
    if (o.Act == ACT_STAND) {
        if (turn != 0)
            TurnBody(o, turn);
        else
            o.NextAct = ACT_FIRE;
    } else if (o.Act == ACT_FIRE) {
        o.NextAct = ACT_STAND;
        if (o.Frame == FrameCount(d, ACT_FIRE) - 1) {
            o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
            o.AttackOn = 0;
        }
        if (o.Frame == 1)
            Fire(d, o, type);
    } else {
        o.Trig = 1;
        o.NextAct = ACT_STAND;
    }
}

void Walk(int32_t turn, int32_t thrust, Object& o)
{
    // The idle fidget: a soldier left alone turns now and then.
    if ((Maths_Random() & 15) == 0 && o.AI == AI_CONTROL && o.g == 0 && turn == 0 && !(o.Status & OBJ_MANUAL))
        turn = Maths_Random() % 3 - 1;
    if (turn != 0) {
        TurnBody(o, turn);
    } else if (thrust != 0) {
        if (o.Act == ACT_WALK) {
            const int32_t a = Heading(o.Angle) & 3584;
            o.X += SinTable[static_cast<size_t>(a)] * o.Speed * 16;
            o.Z -= SinTable[static_cast<size_t>((a + 1024) & 4095)] * o.Speed * 16;
            o.Speed = kWalkSpeed;
            o.NextAct = -1;
        } else if (o.Act == ACT_STAND || o.Act == ACT_FIRE) {
            o.Trig = 1;
            o.NextAct = ACT_WALK;
        } else {
            o.NextAct = ACT_WALK;
        }
    } else {
        o.Move = 0;
        o.Speed = 0;
        o.Trig = 1;
        if (o.Act != ACT_HIT)
            o.NextAct = ACT_STAND;
    }
}

// The dying activity: the body print two frames before its end, where half the time a
// body stays behind; true when the soldier went with its body and the update ends.
bool Die(int32_t row, int32_t d, Object& o)
{
    const int32_t count = FrameCount(d, ACT_DIE);
    if (o.Frame == count - 2) {
        Terrain_PrintTracks(0, Whole(o.X), Whole(o.Z), Art.prints[static_cast<size_t>(d)],
                            Palette(0), d >= 5 ? 2 : 1);
        if (Maths_Random() & 1) {
            const int32_t body = Object_Create("HumanTwitch", o.PlayerNo, 0, Whole(o.X), 0, Whole(o.Z), Heading(o.Angle));
            if (Object* b = Object_Row(body)) {
                b->hunt = kBodyKind;
                b->Variant = o.Variant;
            }
        }
        Object_Kill(row);
        return true;
    }
    // A dying activity of one frame or none has no last frame to wait for.
    if (o.Frame >= count - 1)
        Object_Kill(row);
    return false;
}

void Update(int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const int32_t d = Direction(o);
    if (o.Ammo <= 0 || o.FakeT)
        o.AttackOn = 0;
    if (o.TypeByte1 > 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;
    if (o.Act == ACT_DIE) {
        if (Die(row, d, o))
            return;
    } else if (o.Act == ACT_HIT) {
        o.Trig = 0;
        o.NextAct = ACT_STAND;
    } else if (o.AttackOn && o.FDelay == 0 && !o.FakeT) {
        if (o.TypeByte1 == 0)
            Attack(d, turn, o, type);
    } else {
        Walk(turn, thrust, o);
    }
    if (o.Frame == SwitchFrame(d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.NextAct = -1;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    if (o.Frame + 1 > FrameCount(d, o.Act) - 1)
        o.Frame = 0;
    else
        ++o.Frame;
}

void Hit(Object& o)
{
    if (o.Health > 0) {
        Fx_Create(kHitEffect, o.Key, Whole(o.X) - 12, Whole(o.Y) + 32, Whole(o.Z), 0, 0, 0, 0);
        o.Act = ACT_HIT;
        GameSound_PlayAt(Whole(o.X), Whole(o.Y), Whole(o.Z), 0, -1, kSampleHit);
    } else {
        o.Act = ACT_DIE;
        o.NextAct = -1;
        GameSound_PlayAt(Whole(o.X), Whole(o.Y), Whole(o.Z), 0, -1, kSampleDie);
    }
    o.Trig = 1;
}

void Draw(const Object& o, const DrawEntry& e)
{
    Sprite_SetShade(kShade);
    int32_t palette = Palette(o.Variant);
    if (palette < 0) {
        if (Game.DebugMode)
            Text_Print(160, 100, "Trooper Pal Error");
        palette = Palette(0);   // a missing variant shows the first colours
    }
    Sprite_SetPalette(palette);
    const int32_t shadow = o.Act == ACT_WALK ? Art.shadows[static_cast<size_t>(Game.FrameCount & 3)] : Art.shadows[0];
    Sprite_DirectScaled(e.sx, e.sy, e.scale, shadow, kShadowMode);
    const int32_t dir = (e.angle & 4095) >> 9;
    Sprite_DirectScaled(e.sx, e.sy, e.scale, FrameSprite(dir, o.Act, o.Frame), PlotMode(dir, o.Act));
}

// A decoy gives way to the transition that turns it back into a laser man. With the
// table full it stays a decoy until the next order.
void TurnBack(int32_t row, const Object& o)
{
    if (o.FakeT && Morph_StartTransition(row, MORPH_TROOPER, MORPH_LASERMAN, o.Health) >= 0)
        Object_Kill(row);
}

}  // namespace

int32_t HumanTrooper_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        LoadGraphics(static_cast<int32_t>(data));
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: Initialise(*o, *type); break;
    case ObjMsg_Update: Update(row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: Hit(*o); break;
    case ObjMsg_Draw:
        if (data)
            Draw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Morph: TurnBack(row, *o); break;
    default: break;
    }
    return 1;
}
