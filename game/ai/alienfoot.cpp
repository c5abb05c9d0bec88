// The alien foot soldiers: the laser man and its twin the sulphur man. Their colours
// age with them, they dock at power plants, fire in bursts, wear a shield or a cloak,
// and the laser man changes into a blob or bio-forms into a disguise.

#include <algorithm>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/level.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "game/object/update.h"
#include "game/shared/panelpost.h"
#include "game/terain/prints.h"
#include "game/weapon/weapon.h"

using namespace alienart;

namespace {

// One message handler serves both soldier kinds, with a small constant record telling it which
// kind is running. An update lets the AI choose turn and thrust, then picks one behaviour from the
// current activity, such as attacking, walking or dying. Behaviours mostly queue the next activity
// in NextAct and may raise Trig; the block at the end of the update makes the switch and steps the
// frame. Drawing reads the resulting activity, frame, shield and cloak. Sprites and palettes are
// shared per kind and come from the load message.
enum FootAct : int16_t {
    ACT_WALK = 0,
    ACT_FIRE = 1,
    ACT_STAND = 2,
    ACT_HIT = 3,
    ACT_DIE = 4,
    ACT_RECOVER = 7,
    ACT_SHIELD_BACK = 8,
    ACT_SHIELD_FRONT = 9,
    ACT_TO_BLOB = 13,
    ACT_FIDGET = 14,
};

constexpr int32_t kAlienFootSampleHit = 4;
constexpr int32_t kAlienFootHitEffect = 0;
constexpr int32_t kMuzzleEffect = 34;
constexpr int32_t kAgeStep = 1024;
constexpr int32_t kOldest = 9;
// A cloaked soldier hit with less health than this becomes visible; at exactly 50 the cloak still
// holds.
constexpr int32_t kCloakHolds = 50;
constexpr int32_t kAlienFootBodyStep = 256;
constexpr int32_t kShieldPalette = 13;
constexpr int32_t kStrongShieldPalette = 10;

// What the two kinds do differently.
struct AlienFootKind {
    const char* type;
    bool laser;
    int32_t weapon;
    int32_t deathEffect;
};
constexpr AlienFootKind kLaserMan{"AlienLaserMan", true, 24, 31};
constexpr AlienFootKind kSulphurMan{"AlienSulphurMan", false, 27, 4};

struct FootArt {
    ActivitySet set{};
    int32_t deathPrint = -1;
};
FootArt LaserArt, SulphurArt;

FootArt& AlienFootArtOf(const AlienFootKind& k) { return k.laser ? LaserArt : SulphurArt; }

void AlienFootLoadGraphics(const AlienFootKind& k, int32_t type)
{
    FootArt& art = AlienFootArtOf(k);
    Activity_Load(type, Unit_PictureFolder(k.type), art.set);
    art.deathPrint = Sprite_Load("sprites\\anew\\death\\aldf0001");
}

void AlienFootInitialise(const AlienFootKind& k, Object& o, const ObjectType& type)
{
    o.Act = ACT_STAND;
    if (k.laser) {
        o.Frame = 0;
        o.NextAct = ACT_STAND;
    } else {
        o.NextAct = -1;
    }
    // The reload countdown starts full, so a new soldier cannot fire until its updates have run
    // TypeByte1 down to zero.
    o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
    o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
}

void PlayHit(const Object& o) { GameSound_PlayAt(Whole(o.X), Whole(o.Y), Whole(o.Z), 0, -1, kAlienFootSampleHit); }

// Reacts to Health but does not lower it. A laser man with his shield up and health left shows no
// effect, sound or hit activity, while a sulphur man flinches with or without a shield.
void AlienFootHit(const AlienFootKind& k, Object& o)
{
    if (o.Invis && o.Health < kCloakHolds)
        o.Invis = 0;
    if (o.Health <= 0) {
        // An empty queue keeps an activity asked for earlier from replacing the death when Trig
        // makes the update look for a switch.
        o.NextAct = -1;
        o.Act = ACT_DIE;
        o.Trig = 1;
        PlayHit(o);
    } else if (!k.laser || o.Shield == 0) {
        Fx_Create(kAlienFootHitEffect, o.Key, Whole(o.X), Whole(o.Y), Whole(o.Z), 0, 0, 0, 0);
        o.Act = ACT_HIT;
        o.Trig = 1;
        PlayHit(o);
    }
}

void TurnBody(Object& o, int32_t turn)
{
    // A step is 256 of the 4096 units in a circle, so two steps carry the soldier from one of its
    // eight drawn directions to the next.
    o.Angle = TurnedBy(o.Angle, turn * kAlienFootBodyStep);
    o.AimAngle = o.Angle;
}

// A docking soldier walks onto its place in front of an alien power plant.
void Dock(Object& o)
{
    // The look-up point lies 96 units toward smaller z, so a soldier standing in front of the
    // plant still finds it. With no building there Carry keeps its value; any other building
    // clears it.
    const int32_t b = Building_FindAt(Whole(o.X), Whole(o.Z) - 96);
    const Building* plant = Building_Row(b);
    if (!plant)
        return;
    if (plant->Type != kAlienPowerPlant) {
        o.Carry = 0;
        return;
    }
    const BuildingSpot intake = Building_PlantIntake(*plant);
    const int32_t gx = intake.x, gz = intake.z;
    StepToward(o.X, gx);
    StepToward(o.Z, gz);
    o.Carry = Whole(o.X) == gx && Whole(o.Z) == gz ? 1 : 0;
}


void Shoot(const AlienFootKind& k, int32_t row, int32_t d, Object& o, const ObjectType& type)
{
    int32_t fx = 0, fz = 0;
    alienart::HotSpot(AlienFootArtOf(k).set, d, ACT_FIRE, o.Frame, "FIRE", &fx, &fz);
    const int32_t x = Whole(o.X) + fx, z = Whole(o.Z) + fz;
    const int32_t y = k.laser ? Whole(o.Y) + 16 : 0;   // sulphur falls on the ground
    // The mask keeps the top three bits of the heading, so shots leave in one of eight directions:
    // 1300 becomes 1024.
    Weapon_Fire(k.weapon, o.Key, x, y, z, Heading(o.Angle) & 3584, o.AttackX, 0, o.AttackZ);
    Fx_Create(kMuzzleEffect, o.Key, x, y, z, 0, Heading(o.AimAngle) & 3584, 0, 0);
    o.Invis = 0;
    if (!k.laser) {
        // The sulphur man counts his burst and sets his fire delay once per shot here;
        // AlienFootAttack does both for the laser man.
        o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
        CountBurst(o, type);
        if (o.Shield)
            Object_ToggleShield(row);
    }
}

void AlienFootAttack(const AlienFootKind& k, int32_t row, int32_t d, int32_t turn, Object& o, const ObjectType& type)
{
    if (o.TypeByte1 != 0)
        return;
    // A laser man spends this update on his shield and starts no shot, whereas the sulphur man
    // toggles his after firing.
    if (k.laser && o.Shield) {
        Object_ToggleShield(row);
        return;
    }
    if (o.Act == ACT_STAND || (k.laser && o.Act == ACT_FIDGET)) {
        // Facing comes first: the fire activity is queued only once the AI asks for no more
        // turning.
        if (turn != 0)
            TurnBody(o, turn);
        else
            o.NextAct = ACT_FIRE;
    } else if (o.Act == ACT_FIRE) {
        o.NextAct = ACT_RECOVER;
        if (o.Frame == alienart::FrameCount(AlienFootArtOf(k).set, d, ACT_FIRE) - 1) {
            o.AttackOn = 0;
            o.FDelay = static_cast<uint8_t>(type.FIREDELAY);
        }
        if (o.Frame == 1)
            Shoot(k, row, d, o, type);
        // This counts on each update spent in the fire activity, not only on the one that shoots.
        if (k.laser)
            CountBurst(o, type);
    } else {
        // The sulphur man breaks off what he is doing at once, while the laser man finishes up to
        // the switch frame before standing to fire.
        if (!k.laser)
            o.Trig = 1;
        o.NextAct = ACT_STAND;
    }
}

void AlienFootWalk(int32_t turn, int32_t thrust, Object& o)
{
    // Turning wins over thrust, so a soldier never turns and steps in the same update.
    if (turn != 0) {
        TurnBody(o, turn);
    } else if (thrust != 0) {
        if (o.Act == ACT_STAND) {
            o.Trig = 1;
            o.NextAct = ACT_WALK;
        } else if (o.Act == ACT_WALK) {
            const int32_t h = Heading(o.Angle) & 3584;
            // Sine values run to 4096 and positions are 16.16, so the factor 16 makes Speed whole
            // units per update. Heading 0 walks toward smaller z.
            o.X += SinTable[static_cast<size_t>(h)] * o.Speed * 16;
            o.Z -= SinTable[static_cast<size_t>((h + 1024) & 4095)] * o.Speed * 16;
            o.NextAct = -1;
        } else {
            o.NextAct = ACT_WALK;
        }
    } else {
        o.Speed = 0;
        o.Move = 0;
        o.Trig = 1;
        // Remainders 277 to 279 pass, 3 chances in 280 on each idle update, and a soldier with an
        // attack pending never fidgets.
        const bool fidget = Maths_Random() % 280 > 276;
        o.NextAct = fidget && o.AttackOn == 0 ? ACT_FIDGET : ACT_STAND;
    }
}

// The death activity: effects four and three frames before its end, the print at three,
// removal at two.
void Die(const AlienFootKind& k, int32_t row, int32_t d, Object& o)
{
    // With 12 death frames, two effects come at frame 8, the print and a third effect at frame 9,
    // and removal at frame 10. The last test uses >= so that a very short activity still ends in
    // removal.
    const int32_t count = alienart::FrameCount(AlienFootArtOf(k).set, d, ACT_DIE);
    const int32_t x = Whole(o.X), y = Whole(o.Y), z = Whole(o.Z);
    if (o.Frame == count - 4) {
        Fx_Create(k.deathEffect, o.Key, x, y, z, 0, 0, 0, 0);
        Fx_Create(k.deathEffect, o.Key, x, y, z, 0, 0, 0, 0);
    } else if (o.Frame == count - 3) {
        Terrain_PrintFootprint(0, x, z, AlienFootArtOf(k).deathPrint, 1);
        Fx_Create(k.deathEffect, o.Key, x, y, z, 0, 0, 0, 0);
    } else if (o.Frame >= count - 2) {
        Object_Kill(row);
    }
}

// The last frame of the change: a blob takes the soldier's place. With the table full
// the soldier stays and tries again the next time round.
void BecomeBlob(int32_t row, int32_t d, Object& o)
{
    if (o.Frame != alienart::FrameCount(LaserArt.set, d, ACT_TO_BLOB) - 1)
        return;
    const int32_t blob = Object_Create("AlienBlob", o.PlayerNo, 0, Whole(o.X), Whole(o.Y), Whole(o.Z), 0);
    if (Object* b = Object_Row(blob)) {
        // The blob reads T_Target as the kind it will morph into, so it is handed over before the
        // soldier is removed.
        b->T_Target = ObjectTable[static_cast<size_t>(row)].T_Target;
        Object_Kill(row);
    }
}

void AlienFootUpdate(const AlienFootKind& k, int32_t row, const ObjectType& type, const ObjectInputRecord* input)
{
    {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        // Variant selects the palette: a Timer of 5000 gives 4, and from 9216 on it stays at 9.
        o.Variant = static_cast<uint8_t>(std::clamp(o.Timer / kAgeStep, 0, kOldest));
    }
    int32_t turn = 0, thrust = 0;
    AI_Run(row, input, &turn, &thrust, nullptr, nullptr);
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const ActivitySet& set = AlienFootArtOf(k).set;
    // Taken before any turn made below, so the whole update uses the frame counts and hot spots of
    // the direction the soldier had after the AI ran.
    const int32_t d = Heading(o.Angle) >> 9;
    if (o.Docking)
        Dock(o);
    if (o.TypeByte1 != 0 && o.TypeByte1 <= type.RELOADDELAY)
        --o.TypeByte1;

    if (k.laser && o.Act == ACT_FIDGET) {
        o.NextAct = ACT_STAND;
    } else if (k.laser && o.Act == ACT_TO_BLOB) {
        BecomeBlob(row, d, o);
    } else if (o.Act == ACT_HIT || (!k.laser && o.Act == ACT_DIE)) {
        // AlienFootHit raised Trig; left up, it would end the hit activity in this same update.
        // Cleared, the activity plays to its switch frame.
        o.Trig = 0;
        o.NextAct = ACT_STAND;
        if (o.Act == ACT_DIE)
            Die(k, row, d, o);
    } else if (o.Act == ACT_DIE) {
        Die(k, row, d, o);
    } else if (o.AttackOn == 1 && o.Ammo > 0) {
        AlienFootAttack(k, row, d, turn, o, type);
    } else if (o.Act == ACT_RECOVER) {
        o.NextAct = ACT_STAND;
    } else {
        AlienFootWalk(turn, thrust, o);
    }

    // Trig forces a switch now, otherwise the queued activity waits for the switch frame. A
    // NextAct of -1 lets the current activity carry on.
    if (o.Frame == alienart::SwitchFrame(set, d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.NextAct = -1;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    // This also runs after a switch, so a new activity with two or more frames is first seen at
    // frame 1, the frame on which AlienFootAttack shoots.
    o.Frame = static_cast<int16_t>(o.Frame + 1 > alienart::FrameCount(set, d, o.Act) - 1 ? 0 : o.Frame + 1);
    // The shield has its own frame counter, which runs whether or not the shield is up and drives
    // both its halves.
    o.TypeShort =
        static_cast<int16_t>(o.TypeShort + 1 > alienart::FrameCount(set, d, ACT_SHIELD_BACK) - 1 ? 0 : o.TypeShort + 1);
}

void AlienFootDraw(const AlienFootKind& k, const Object& o, const DrawEntry& e)
{
    const ActivitySet& set = AlienFootArtOf(k).set;
    const int32_t d = (e.angle & 4095) >> 9;
    Sprite_SetShade(80);
    Sprite_SetPalette(alienart::Palette(set, o.Variant));
    if (!o.Invis && ShadowCount(set, o.Act) > 0)
        Sprite_DirectScaled(e.gx, e.gy, e.scale, ShadowSprite(set, o.Act, o.Frame), 4);
    Sprite_SetShade(255);
    const bool shielded = o.Shield != 0 || o.Act == ACT_TO_BLOB;
    // Any bit above the low byte selects the strong colours for a laser man: a Shield of 255 is
    // drawn ordinary, 256 strong.
    const int32_t shieldPalette =
        alienart::Palette(set, k.laser && (o.Shield >> 8) != 0 ? kStrongShieldPalette : kShieldPalette);
    // The back half goes down before the body and the front half after it, so the soldier appears
    // inside the shield. Each part sets its own palette first.
    if (shielded) {
        Sprite_SetPalette(shieldPalette);
        Sprite_DirectScaled(e.gx, e.gy, e.scale, alienart::FrameSprite(set, 0, ACT_SHIELD_BACK, o.TypeShort), 3);
    }
    Sprite_SetPalette(alienart::Palette(set, o.Variant));
    uint32_t mode = alienart::PlotMode(set, d, o.Act);
    if (o.Invis)
        mode += 5;
    else if (o.Act == ACT_TO_BLOB)
        mode += 1;
    Sprite_DirectScaled(e.sx, e.sy, e.scale, alienart::FrameSprite(set, d, o.Act, o.Frame), mode);
    if (shielded) {
        Sprite_SetPalette(shieldPalette);
        Sprite_DirectScaled(e.gx, e.gy, e.scale, alienart::FrameSprite(set, 0, ACT_SHIELD_FRONT, o.TypeShort), 3);
    }
}

// Bio-forming: the transition into disguise n takes the soldier's place. With the table
// full the order is lost and the soldier stays.
void BioForm(int32_t row, intptr_t n)
{
    if (n < 0 || n >= kMorphRows)
        return;
    const int16_t destination = static_cast<int16_t>(n);
    const int32_t health = ObjectTable[static_cast<size_t>(row)].Health;
    // The soldier is removed only after the transition exists, so a failed start costs nothing but
    // the order.
    if (Morph_StartTransition(row, MORPH_LASERMAN, destination, health) < 0)
        return;
    if (destination == MORPH_TROOPER)
        Panel_PostEvent(PANEL_EVENT_NUMBERED, kEventBioFormTrooper);
    Object_Kill(row);
}

int32_t AlienFootProc(const AlienFootKind& k, int32_t message, int32_t row, intptr_t data)
{
    // Loading comes before the row look-up because it concerns the whole type, whose number
    // arrives in data.
    if (message == ObjMsg_LoadGfx) {
        AlienFootLoadGraphics(k, static_cast<int32_t>(data));
        return 1;
    }
    Object* o = Object_Row(row);
    const ObjectType* type = Object_TypeOf(row);
    if (!o || !type)
        return 1;
    switch (message) {
    case ObjMsg_Init: AlienFootInitialise(k, *o, *type); break;
    case ObjMsg_Update: AlienFootUpdate(k, row, *type, reinterpret_cast<const ObjectInputRecord*>(data)); break;
    case ObjMsg_Hit: AlienFootHit(k, *o); break;
    case ObjMsg_Draw:
        if (data)
            AlienFootDraw(k, *o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    case ObjMsg_Morph:
        if (k.laser)
            BioForm(row, data);
        break;
    default: break;
    }
    return 1;
}

}  // namespace

int32_t AlienLaserMan_Proc(int32_t message, int32_t row, intptr_t data)
{
    return AlienFootProc(kLaserMan, message, row, data);
}

int32_t AlienSulphurMan_Proc(int32_t message, int32_t row, intptr_t data)
{
    return AlienFootProc(kSulphurMan, message, row, data);
}
