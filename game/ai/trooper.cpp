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
#include "game/ai/kindart.h"
#include "game/ai/soldier.h"
#include "game/ai/units.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

namespace {

using namespace kindart;

// These numbers are stored in Act and also index the activities of the loaded art set, so they
// must keep the order of that set. Every kind that runs through Rifleman_Update shares them.
enum TrooperAct : int16_t { TROOPER_WALK = 0, TROOPER_FIRE = 1, TROOPER_DIE = 2, TROOPER_STAND = 3, TROOPER_HIT = 4 };

constexpr int32_t kTrooperHitEffect = 3;
constexpr int32_t kTrooperSampleHit = 79;
constexpr int32_t kSampleDie = 80;
constexpr int32_t kTrooperShade = 40;
constexpr int32_t kTrooperShadowMode = 4;
constexpr int32_t kTrooperBodyStep = 256;
constexpr int32_t kWalkSpeed = 3;
constexpr int32_t kTrooperVariants = 12;
constexpr int32_t kTrooperUnlimited = 255;
constexpr int32_t kTrooperDirections = 8;
constexpr RifleRules kTrooper{15, 3, true};

// The kind's pictures, loaded once per level and shared by every trooper.
SoldierArt TrooperArt;

int32_t TrooperWhole(int32_t fixed) { return fixed >> 16; }
int32_t TrooperHeading(int32_t fixed) { return (fixed >> 16) & 4095; }

// TypeByte1 is the reload countdown and TypeByte2 the shots left in the burst. The countdown
// starts full, so a new trooper must wait out one reload delay before its first attack.
void TrooperInitialise(Object& o, const ObjectType& type)
{
    o.Act = TROOPER_STAND;
    o.NextAct = -1;
    o.Variant = static_cast<uint8_t>(Maths_Random() % kTrooperVariants);
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
}

// Fires one shot from the muzzle point of the current frame. The mask 3584 snaps the aim to eight
// directions: 1300 becomes 1024. Clearing AttackOn makes each order good for one shot, and Trig
// lets Soldier_Animate go back to standing in this same update.
void TrooperFire(int32_t d, Object& o, const ObjectType& type, const SoldierArt& art, const RifleRules& rules)
{
    int32_t fx = 0, fz = 0;
    FirePoint(art.set, d, TROOPER_FIRE, o.Frame, fx, fz);
    o.Trig = 1;
    Weapon_Fire(rules.weapon, o.Key, TrooperWhole(o.X) + fx, TrooperWhole(o.Y) + 16, TrooperWhole(o.Z) + fz, TrooperHeading(o.AimAngle) & 3584,
                o.AttackX, 0, o.AttackZ);
    if (!rules.trooper || type.MAX_AMMO != kTrooperUnlimited)
        o.Ammo -= 2;   // may go below 0; the next update's veto stops further fire
    o.AttackOn = 0;
    o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
    Soldier_Reload(o, type);
}

// Reached only when the reload countdown is 0. A standing soldier first turns until the AI asks
// for no more turn, then queues the firing activity; one that is walking is cut short into
// standing and begins from there on a later update.
void TrooperAttack(int32_t d, int32_t turn, Object& o, const ObjectType& type, const SoldierArt& art,
            const RifleRules& rules)
{
    if (o.Act == TROOPER_STAND) {
        if (turn != 0)
            Soldier_TurnBody(o, turn);
        else
            o.NextAct = TROOPER_FIRE;
    } else if (o.Act == TROOPER_FIRE) {
        o.NextAct = TROOPER_STAND;
        // The last frame ends the order even if no shot was fired at frame 1, so the soldier
        // cannot stay stuck in it.
        if (o.Frame == kindart::FrameCount(art.set, d, TROOPER_FIRE) - 1) {
            o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
            o.AttackOn = 0;
        }
        if (o.Frame == 1)
            TrooperFire(d, o, type, art, rules);
    } else {
        o.Trig = 1;
        o.NextAct = TROOPER_STAND;
    }
}

// Turning goes before walking, so no step is taken in an update that turns. From standing, the
// first update with thrust only switches the activity; steps begin with the next.
void TrooperWalk(int32_t turn, int32_t thrust, Object& o, const RifleRules& rules)
{
    turn = Soldier_Fidget(o, turn);
    if (turn != 0) {
        Soldier_TurnBody(o, turn);
    } else if (thrust != 0) {
        if (o.Act == TROOPER_WALK) {
            Soldier_WalkStep(o);
            // Set after the step, so the first step still uses the old Speed, which standing left
            // at 0 unless the AI changed it. Other kinds keep their own Speed.
            if (rules.trooper)
                o.Speed = kWalkSpeed;
            o.NextAct = -1;
        } else if (o.Act == TROOPER_STAND || o.Act == TROOPER_FIRE) {
            o.Trig = 1;
            o.NextAct = TROOPER_WALK;
        } else {
            o.NextAct = TROOPER_WALK;
        }
    } else {
        o.Move = 0;
        o.Speed = 0;
        o.Trig = 1;
        if (o.Act != TROOPER_HIT)
            o.NextAct = TROOPER_STAND;
    }
}

// A decoy gives way to the transition that turns it back into a laser man. With the
// table full it stays a decoy until the next order.
void TrooperTurnBack(int32_t row, const Object& o)
{
    if (o.FakeT && Morph_StartTransition(row, MORPH_TROOPER, MORPH_LASERMAN, o.Health) >= 0)
        Object_Kill(row);
}

}  // namespace

void Soldier_LoadGraphics(SoldierArt& art, int32_t type, const char* folder)
{
    Activity_Load(type, folder, art.set);
    // Directions 5 to 7 stamp the prints of 3 to 1 mirrored.
    static constexpr int32_t kPrintOfDirection[kTrooperDirections] = {1, 2, 3, 4, 5, 4, 3, 2};
    std::array<int32_t, 5> prints{};
    for (int32_t i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\new\\tpdt%04d", i + 1);
        prints[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    // The table counts prints from 1, hence the - 1: directions 2 and 6 both take number 3, stored
    // at index 2. Soldier_Die picks the mirrored mode for directions 5 to 7.
    for (int32_t d = 0; d < kTrooperDirections; ++d)
        art.prints[static_cast<size_t>(d)] = prints[static_cast<size_t>(kPrintOfDirection[d] - 1)];
    // Soldier_Draw uses shadows 0 to 3, so the array needs at least four.
    for (int32_t i = 0; i < static_cast<int32_t>(art.shadows.size()); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\new\\manshad%d", i);
        art.shadows[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

int32_t Soldier_Direction(const Object& o) { return TrooperHeading(o.Angle) >> 9; }

// One turn is a sixteenth of the circle, and the mask wraps it: from 0, a turn of -1 gives 3840.
// The aim follows the body.
void Soldier_TurnBody(Object& o, int32_t turn)
{
    o.Angle = ((TrooperHeading(o.Angle) + turn * kTrooperBodyStep) & 4095) << 16;
    o.AimAngle = o.Angle;
}

// About one update in sixteen, an idle soldier in AI_CONTROL gets a random turn of -1, 0 or 1. A
// turn already asked for, a manual soldier or a non-zero g is left alone.
int32_t Soldier_Fidget(const Object& o, int32_t turn)
{
    if ((Maths_Random() & 15) == 0 && o.AI == AI_CONTROL && o.g == 0 && turn == 0 && !(o.Status & OBJ_MANUAL))
        return Maths_Random() % 3 - 1;
    return turn;
}

// The body turns in sixteenths but walks in eighths: heading 256 still walks as 0. A sine of 4096
// times 16 is one whole unit in fixed point, so Speed 3 moves three units straight ahead. The way
// is not tested here.
void Soldier_WalkStep(Object& o)
{
    const int32_t a = TrooperHeading(o.Angle) & 3584;
    o.X += SinTable[static_cast<size_t>(a)] * o.Speed * 16;
    o.Z -= SinTable[static_cast<size_t>((a + 1024) & 4095)] * o.Speed * 16;
}

// Called once per shot. With RELOADTIME 3, three shots bring the count to 0 and the fourth starts
// the delay, so a burst is RELOADTIME + 1 shots.
void Soldier_Reload(Object& o, const ObjectType& type)
{
    if (o.TypeByte2 > 0) {
        --o.TypeByte2;
    } else {
        o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
        o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
    }
}

void Soldier_CountDown(Object& o, const ObjectType& type)
{
    if (o.TypeByte1 > 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;
}

// The damage is already in Health; this only picks the reaction. Act is written directly, not
// queued in NextAct, so the next update already sees the hit or the death.
void Soldier_Hit(Object& o, int16_t hitAct)
{
    if (o.Health > 0) {
        Fx_Create(kTrooperHitEffect, o.Key, TrooperWhole(o.X) - 12, TrooperWhole(o.Y) + 32, TrooperWhole(o.Z), 0, 0, 0, 0);
        o.Act = hitAct;
        GameSound_PlayAt(TrooperWhole(o.X), TrooperWhole(o.Y), TrooperWhole(o.Z), 0, -1, kTrooperSampleHit);
    } else {
        o.Act = TROOPER_DIE;
        o.NextAct = -1;
        GameSound_PlayAt(TrooperWhole(o.X), TrooperWhole(o.Y), TrooperWhole(o.Z), 0, -1, kSampleDie);
    }
    o.Trig = 1;
}

// True means the row was killed and the caller must not go on with it. With six frames this
// happens at frame 4, one before the last: the print is always left, the body in half the cases
// unless alwaysBody is set.
bool Soldier_Die(int32_t row, int32_t d, Object& o, const SoldierArt& art, int32_t bodyKind, bool alwaysBody)
{
    const int32_t count = kindart::FrameCount(art.set, d, TROOPER_DIE);
    if (o.Frame == count - 2) {
        Terrain_PrintTracks(0, TrooperWhole(o.X), TrooperWhole(o.Z), art.prints[static_cast<size_t>(d)], kindart::Palette(art.set, 0),
                            d >= 5 ? 2 : 1);
        if (alwaysBody || (Maths_Random() & 1)) {
            const int32_t body = Object_Create("HumanTwitch", o.PlayerNo, 0, TrooperWhole(o.X), 0, TrooperWhole(o.Z), TrooperHeading(o.Angle));
            if (Object* b = Object_Row(body)) {
                // The body's hunt field carries the kind of body, not a target.
                b->hunt = bodyKind;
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

// A queued activity waits for the switch frame of the current one unless Trig forces it at once.
// With nothing queued, the current activity runs on. Trig is used up either way.
void Soldier_Animate(Object& o, const SoldierArt& art, int32_t d)
{
    if (o.Frame == kindart::SwitchFrame(art.set, d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.NextAct = -1;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    o.Frame = NextFrame(art.set, d, o.Act, o.Frame);
}

void Soldier_Draw(const Object& o, const DrawEntry& e, const SoldierArt& art, const char* palError)
{
    Sprite_SetShade(kTrooperShade);
    int32_t palette = kindart::Palette(art.set, o.Variant);
    if (palette < 0) {
        if (palError && Game.DebugMode)
            Text_Print(160, 100, palError);
        palette = kindart::Palette(art.set, 0);   // a missing variant shows the first colours
    }
    Sprite_SetPalette(palette);
    // Only walking cycles the four shadows: at frame count 6 it shows shadow 2.
    const int32_t shadow = o.Act == TROOPER_WALK ? art.shadows[static_cast<size_t>(Game.FrameCount & 3)] : art.shadows[0];
    Sprite_DirectScaled(e.sx, e.sy, e.scale, shadow, kTrooperShadowMode);
    const int32_t dir = (e.angle & 4095) >> 9;
    Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(art.set, dir, o.Act, o.Frame), kindart::PlotMode(art.set, dir, o.Act));
}

// The AI runs first because it sets AttackOn, and the direction is read after it. Dying comes
// before being hit, then attack, then walking, and Soldier_Animate goes last to carry out the
// switch they asked for.
void Rifleman_Update(int32_t row, const ObjectType& type, const ObjectInputRecord* input, SoldierArt& art,
                     const RifleRules& rules)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const int32_t d = Soldier_Direction(o);
    if (rules.trooper && (o.Ammo <= 0 || o.FakeT))
        o.AttackOn = 0;
    Soldier_CountDown(o, type);
    if (o.Act == TROOPER_DIE) {
        if (Soldier_Die(row, d, o, art, rules.bodyKind, false))
            return;
    } else if (o.Act == TROOPER_HIT) {
        // Soldier_Hit left Trig set; clearing it lets the hit activity play to its switch frame
        // before standing.
        o.Trig = 0;
        o.NextAct = TROOPER_STAND;
    } else if (o.AttackOn && (!rules.trooper || (o.FDelay == 0 && !o.FakeT))) {
        // During a reload a soldier with a target stands its ground: it neither fires nor walks.
        if (o.TypeByte1 == 0)
            TrooperAttack(d, turn, o, type, art, rules);
    } else {
        TrooperWalk(turn, thrust, o, rules);
    }
    Soldier_Animate(o, art, d);
}

// The meaning of data depends on the message: the type number when loading graphics, the input
// record on update, the draw entry on draw.
int32_t HumanTrooper_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        Soldier_LoadGraphics(TrooperArt, static_cast<int32_t>(data), Unit_PictureFolder("HumanTrooper"));
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: TrooperInitialise(*o, *type); break;
    case ObjMsg_Update: Rifleman_Update(row, *type, reinterpret_cast<const ObjectInputRecord*>(data), TrooperArt, kTrooper); break;
    case ObjMsg_Hit: Soldier_Hit(*o, TROOPER_HIT); break;
    case ObjMsg_Draw:
        if (data)
            Soldier_Draw(*o, *reinterpret_cast<const DrawEntry*>(data), TrooperArt, "Trooper Pal Error");
        break;
    case ObjMsg_Morph: TrooperTurnBack(row, *o); break;
    default: break;
    }
    return 1;
}
