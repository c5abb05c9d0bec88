// The alien sentries: ground guns that spray rings of shots around themselves (Soft and
// Ard) or triple spreads toward a target (RArd) while an enemy of the other race is
// near. The owner shuts and opens one by selecting it and giving a fire request.

#include <string_view>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/plot.h"
#include "game/ai/gunart.h"
#include "game/ai/guns.h"
#include "game/ai/units.h"
#include "game/misc/geometry.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/weapon/weapon.h"

namespace {

// Each update first lets Sentry_Aim decide whether the gun may attack, then picks the next
// activity from that result, and finally steps the animation. Shots leave only on one frame of the
// firing activity, and a shut sentry has to pass through an idle activity before it fires.
// TypeByte2 is the shared gate: 0 is ready, 255 is shut by the owner, and values between count
// down to ready. The three variants differ in their ring of shots, palette and aim, but use one
// art set.
enum SentryVariant : int32_t { SOFT = 0, ARD = 1, RARD = 2 };
enum SentryAct : int16_t { SHUT = 0, IDLE_A = 1, FIRING = 2, IDLE_B = 3 };

constexpr uint8_t kShut = 255;
constexpr int32_t kSentryFullPower = 100;
constexpr int32_t kWeapon = 31;
constexpr int32_t kFireFrame = 3;
constexpr int32_t kBuildLimit = 256;
constexpr int32_t kSentryShade = 80;

// Shots per hot spot, the heading step between shots, and the spin between volleys.
struct Ring {
    int32_t shots, step, spin;
};
// Indexed by SentryVariant, with 4096 headings to a turn. Three hot spots make nine Soft shots of
// 455 (4095) and twelve Ard shots of 341 (4092), each close to a full circle. Their spin is about
// a quarter of the step, so the next volley falls between the earlier shots. RArd steps by a third
// of a turn and does not spin.
constexpr Ring kRings[3] = {{3, 455, 113}, {4, 341, 85}, {3, 1365, 0}};

GunArt SentryArt;

int32_t SentryRandom(int32_t n) { return Maths_Random() % n; }

void ScatterSmoke(const Object& o)
{
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t a = SentryRandom(64) - 32;
        const int32_t b = SentryRandom(64) - 32;
        Gun_Smoke(o, Gun_Whole(o.X) + a, Gun_Whole(o.Y), Gun_Whole(o.Z) + b);
    }
}

void SentryFire(Object& o, const Ring& ring, int32_t variant)
{
    static constexpr const char* kSpots[3] = {"FIRB", "FIRA", "FIRC"};
    const int32_t x = Gun_Whole(o.X), y = Gun_Whole(o.Y) + 16, z = Gun_Whole(o.Z);
    // Counts on across the hot spots, so the three groups join into one ring: with three shots a
    // spot, the second starts at k 3.
    int32_t k = 0;
    for (const char* spot : kSpots) {
        int32_t fx = 0, fz = 0;
        SentryArt.HotSpot(0, o.Act, o.Frame, spot, &fx, &fz);
        if (variant == RARD) {
            // Toward the target at about 1.41 times its distance, and a third of a turn to
            // either side.
            const int32_t ox = x + fx, oz = z + fz;
            // Combining c - s and c + s below turns the heading by an eighth of a turn and
            // stretches it by the square root of two. Taking off 512 here cancels that turn.
            int32_t h = (Maths_Angle(o.AttackX - ox, o.AttackZ - oz) - 512) & 4095;
            const int32_t d = Misc_Distance(o.AttackX, 0, o.AttackZ, ox, 0, oz);
            for (int32_t i = 0; i < ring.shots; ++i) {
                const int32_t s = SinTable[static_cast<size_t>(h)];
                const int32_t c = SinTable[static_cast<size_t>((h + 1024) & 4095)];
                // Widened to 64 bits so that a long distance cannot overflow the product; the
                // shift removes the sine table's scale of 4096.
                const int32_t tx = ox + static_cast<int32_t>((static_cast<int64_t>(c - s) * d) >> 12);
                const int32_t tz = oz + static_cast<int32_t>((static_cast<int64_t>(c + s) * d) >> 12);
                Weapon_Fire(kWeapon, o.Key, ox, y, oz, 0, tx, o.AttackY, tz);
                h = (h + ring.step) & 4095;
            }
            continue;
        }
        for (int32_t i = 0; i < ring.shots; ++i, ++k) {
            const int32_t h = (o.AimAngle + ring.step * k) & 4095;
            // A table value of 4096 puts the point 512 units out. Each shot overwrites the attack
            // point, so afterwards it holds that of the last shot.
            o.AttackX = x + (SinTable[static_cast<size_t>(h)] >> 3);
            o.AttackY = 0;
            o.AttackZ = z + (SinTable[static_cast<size_t>((h + 1024) & 4095)] >> 3);
            Weapon_Fire(kWeapon, o.Key, x, y, z, 0, o.AttackX, o.AttackY, o.AttackZ);
        }
    }
}

void SentryUpdate(int32_t row, Object& o, const ObjectInputRecord& in)
{
    if (Gun_BuildingPhase(o))
        return;
    int32_t turn = 0, extra = 0;
    // The returned turns are not used; what counts is what the call writes into o, namely
    // AttackOn, TypeByte2 and the attack point.
    Sentry_Aim(row, in, &turn, &extra);
    // An unknown variant falls back to Soft, which keeps the index inside kRings.
    const int32_t variant = o.Variant <= RARD ? int32_t{o.Variant} : int32_t{SOFT};
    const Ring& ring = kRings[variant];
    if (o.AttackOn && o.TypeByte2 == 0) {
        switch (o.Act) {
        case SHUT: o.NextAct = IDLE_A; break;
        case IDLE_A: o.NextAct = FIRING; break;
        // Caught in its second idle activity, the sentry shuts first, then opens through IDLE_A
        // and fires.
        case IDLE_B:
            o.NextAct = SHUT;
            o.AttackOn = 0;
            break;
        case FIRING:
            if (o.Frame == kFireFrame) {
                SentryFire(o, ring, variant);
                // Turning after the volley shifts the next ring; with a spin of 113, heading 4000
                // wraps to 17.
                o.AimAngle = (o.AimAngle + ring.spin) & 4095;
            }
            o.NextAct = FIRING;
            break;
        default: break;
        }
    } else {
        o.AttackOn = 0;
        if (o.TypeByte2 == 0) {
            // An idle open sentry keeps swapping its two idle activities.
            if (o.Act == SHUT || o.Act == IDLE_B)
                o.NextAct = IDLE_A;
            else if (o.Act == IDLE_A)
                o.NextAct = IDLE_B;
        } else {
            // The way to shut is IDLE_A or FIRING to IDLE_B, then SHUT, and once there no further
            // activity is asked for.
            o.NextAct = o.Act == SHUT ? -1 : o.Act == IDLE_B ? SHUT : IDLE_B;
        }
    }
    // Stepping comes last so that it works with the NextAct chosen in this update.
    SentryArt.Step(o, 0);
}

void SentryHit(int32_t row, Object& o)
{
    if (o.Bought == 2) {
        Gun_BuildingHit(row, o, kBuildLimit);
    } else if (o.Health <= 0) {
        Gun_Blast(row, o);
    } else if (o.Health >= 37 && o.Health <= 40) {
        ScatterSmoke(o);
    } else {
        Gun_Smoke(o, Gun_Whole(o.X), Gun_Whole(o.Y), Gun_Whole(o.Z));
    }
}

void SentryDraw(const Object& o, const DrawEntry& e)
{
    // A variant without a palette of its own shows the first one.
    const int32_t palette = SentryArt.Palette(o.Variant) >= 0 ? SentryArt.Palette(o.Variant) : SentryArt.Palette(0);
    if (o.Bought == 2) {
        Sprite_SetPalette(palette);
        // The multiplication and division cancel out, leaving 255 - Flash: at Flash 64 the shade
        // is 191 while the effect level is 64.
        Sprite_SetShade(255 - o.Flash * 255 / 255);
        Plot_EffectLevel = o.Flash;
        Sprite_DirectScaled(e.sx, e.sy, e.scale, SentryArt.Sprite(0, o.Act, o.Frame), 11);
        return;
    }
    Sprite_SetShade(kSentryShade);
    Sprite_SetPalette(palette);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, SentryArt.Sprite(0, o.Act, o.Frame), SentryArt.PlotMode(0, o.Act));
}

bool IsGunName(const char* name)
{
    const std::string_view n(name);
    // Nine characters are needed for the four compared from position 5, and substr would throw on
    // a name shorter than 5. AlienSentrySoft yields "Sent". The name must not be null.
    if (n.size() < 9)
        return false;
    const std::string_view part = n.substr(5, 4);
    return part == "Sent" || part == "GunT";
}

}  // namespace

int32_t Turret_FindTarget(int32_t row, int32_t radius)
{
    const Object* self = Object_Row(row);
    const ObjectType* own = Object_TypeOf(row);
    if (!self || !own)
        return -1;
    // Squares are compared in 64 bits, which spares a root and avoids overflow. For radius 300 the
    // limit is 90000: offsets of 200 and 200 give 80000 and count, while exactly 300 does not.
    const int64_t limit = static_cast<int64_t>(radius) * radius;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const Object& o = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* t = Object_TypeAt(o.Type);
        // Sides are compared by type, not by player, and other sentries and gun turrets are never
        // targets.
        if (!t || IsGunName(t->name) || t->side == own->side || i == row || o.FakeT)
            continue;
        const int64_t dx = Gun_Whole(o.X) - Gun_Whole(self->X);
        const int64_t dy = Gun_Whole(o.Y) - Gun_Whole(self->Y);
        const int64_t dz = Gun_Whole(o.Z) - Gun_Whole(self->Z);
        // The first match in table order wins, not the nearest.
        if (dx * dx + dy * dy + dz * dz < limit && !o.Invis)
            return i;
    }
    return -1;
}

int32_t Sentry_Aim(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* extra)
{
    *turn = 0;
    *extra = 0;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return 1;
    // The owner's 255 is left out of the countdown, so a shut sentry stays shut until it is
    // toggled.
    if (o->TypeByte2 != kShut && o->TypeByte2 > 0)
        --o->TypeByte2;
    // A request during a countdown shuts the sentry; one while it is shut makes it ready at once,
    // with no delay.
    if ((o->Status & OBJ_SELECTED) && input.FireRequest)
        o->TypeByte2 = o->TypeByte2 == kShut ? 0 : kShut;
    // Cleared on each call, so an attack lasts only while a target is found again every time.
    o->AttackOn = 0;
    if (o->TypeByte2 != 0 || o->Efficiency != kSentryFullPower)
        return 1;
    // A search that finds nothing gives -1, for which the row lookup must yield null.
    const Object* target = Object_Row(Turret_FindTarget(row, t->RADAR));
    if (!target)
        return 1;
    o->AttackOn = 1;
    // Only RArd aims at the target itself; for the other variants SentryFire works out the points
    // of the ring.
    if (o->Variant == RARD) {
        o->AttackX = Gun_Whole(target->X);
        o->AttackY = 0;
        o->AttackZ = Gun_Whole(target->Z);
    }
    return 1;
}

int32_t AlienSentry_Proc(int32_t message, int32_t row, intptr_t data, int32_t variant)
{
    if (message == ObjMsg_LoadGfx) {
        // Every variant loads the same folder into the one shared set.
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder("AlienSentrySoft"), SentryArt.set);
        Gun_LoadScorch();
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o || !Object_TypeOf(row))
        return 1;
    switch (message) {
    case ObjMsg_Init:
        Gun_Initialise(*o);
        o->TypeByte1 = 0;
        o->TypeByte2 = 0;
        o->Angle = 0;
        o->Variant = static_cast<uint8_t>(variant);
        // A random start from 0 to 4094 keeps neighbouring sentries from firing identical rings.
        o->AimAngle = Maths_Random() % 4095;
        break;
    case ObjMsg_Update:
        // Without a record in data the global input is used.
        SentryUpdate(row, *o, data ? *reinterpret_cast<const ObjectInputRecord*>(data) : ObjectInput);
        break;
    case ObjMsg_Hit: SentryHit(row, *o); break;
    case ObjMsg_Draw:
        if (data)
            SentryDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}

int32_t AlienSentrySoft_Proc(int32_t message, int32_t row, intptr_t data)
{
    return AlienSentry_Proc(message, row, data, SOFT);
}
int32_t AlienSentryArd_Proc(int32_t message, int32_t row, intptr_t data)
{
    return AlienSentry_Proc(message, row, data, ARD);
}
int32_t AlienSentryRArd_Proc(int32_t message, int32_t row, intptr_t data)
{
    return AlienSentry_Proc(message, row, data, RARD);
}
