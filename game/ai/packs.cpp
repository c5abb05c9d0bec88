// The human side's support objects: the beacon the bike lays, the barrel, and the
// medical, ammunition and fuel packs. They ask no AI and never move; the medical pack
// alone acts, healing the most hurt friendly soldier near it.

#include <array>
#include <limits>

#include "engine/maths/maths.h"
#include "engine/sprites/sprites.h"
#include "game/ai/human.h"
#include "game/ai/kindart.h"
#include "game/ai/units.h"
#include "game/misc/fx.h"
#include "game/object/activity.h"
#include "game/object/objtype.h"
#include "game/object/update.h"

namespace {

using namespace kindart;

// Five kinds of object run through one message procedure: each public procedure passes its Support
// value to SupportProc, which loads art or looks up the row and hands the message on to set up,
// update, hit or draw. The art in Sets is shared by all objects of a kind and must be loaded
// before an update or a draw reads it. An object's Health also serves as the medical pack's stock,
// so healing and damage draw on the same number. Whichever runs it out, the row ends in
// Object_Kill.
enum Support { BEACON, BARREL, MEDICAL, AMMO, FUEL, kSupportKinds };
// Indexed by Support, so the order here must follow the enum.
constexpr std::array<const char*, kSupportKinds> kTypes = {"HumanBeacon", "HumanBarrel", "HumanMedicalPak",
                                                          "HumanAmmoPak", "HumanFuelPak"};
std::array<ActivitySet, kSupportKinds> Sets;

constexpr int32_t kPackFlash = 26, kPackBlast = 2, kPackDebris = 0;
constexpr int32_t kPackReach = 30;     // the medical pack heals strictly nearer than this
constexpr int32_t kPackFullHealth = 100;

// Positions are 16.16 fixed point: 0x18000 (1.5) gives 1.
int32_t PackWhole(int32_t fixed) { return fixed >> 16; }

void PackInitialise(Support kind, Object& o)
{
    o.Act = 0;
    switch (kind) {
    case BEACON:
        o.Angle = 0;
        // Activity 0 plays up to its switch frame, then PackUpdate moves on to activity 1.
        o.NextAct = 1;
        break;
    case BARREL:
        o.Frame = 0;
        o.Angle = 0;
        o.NextAct = 0;
        break;
    default: o.NextAct = 0; break;
    }
}

// The most hurt soldier of the pack's player within reach (the lower row on a tie)
// gets what it lacks, as far as the pack holds it.
void Heal(int32_t row, Object& pack)
{
    const int32_t x = PackWhole(pack.X), z = PackWhole(pack.Z);
    int32_t best = -1;
    int32_t lowest = std::numeric_limits<int32_t>::max() / 2;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (i == row)
            continue;
        const Object& u = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* t = Object_TypeOf(i);
        const int32_t ux = PackWhole(u.X), uz = PackWhole(u.Z);
        // The reach is a square on the ground, with height ignored: a pack at x 100 accepts 71 to
        // 129. Friendly means the same PlayerNo, so an ally's soldier is passed over.
        if (!t || t->CLASS != 0 || u.PlayerNo != pack.PlayerNo || ux <= x - kPackReach || ux >= x + kPackReach ||
            uz <= z - kPackReach || uz >= z + kPackReach)
            continue;
        if (u.Health < lowest) {
            lowest = u.Health;
            best = i;
        }
    }
    if (best >= 0) {
        Object& u = ObjectTable[static_cast<size_t>(best)];
        // If nobody near is hurt, a soldier at 100 may be chosen; need is then 0 and nothing
        // changes hands.
        const int32_t need = kPackFullHealth - u.Health;
        // With 50 in the pack and a soldier at 30, need is 70: the soldier rises to 80 and the
        // pack falls to 0. With 200 in the pack the soldier reaches 100 and 130 remain.
        if (pack.Health >= need) {
            pack.Health -= need;
            u.Health += need;
        } else {
            u.Health += pack.Health;
            pack.Health = 0;
        }
    }
    if (pack.Health <= 0)
        Object_Kill(row);
}

void PackUpdate(Support kind, int32_t row, Object& o)
{
    const ActivitySet& set = Sets[kind];
    switch (kind) {
    case BEACON: {
        // Unlike the soldiers' switch, NextAct stays: activity 1 restarts at its own
        // switch frame.
        const int32_t d = (o.Angle >> 16 & 4095) >> 9;
        if (o.Frame == kindart::SwitchFrame(set, d, o.Act) || o.Trig) {
            // A negative NextAct keeps the current activity running, but Trig is still used up.
            if (o.NextAct >= 0) {
                o.Act = o.NextAct;
                o.Frame = 0;
            }
            o.Trig = 0;
        }
        o.Frame = NextFrame(set, d, o.Act, o.Frame);
        break;
    }
    // Direction 0 matches what the draw derives from Angle, which set-up cleared.
    case BARREL: o.Frame = NextFrame(set, 0, o.Act, o.Frame); break;
    case MEDICAL: Heal(row, o); break;
    default: break;   // the packs' contents are handed over when run over
    }
}

void PackHit(Support kind, int32_t row, Object& o)
{
    const int32_t x = PackWhole(o.X), z = PackWhole(o.Z);
    Fx_Create(kPackFlash, o.Key, x, 32, z, 0, 0, 0, 0);
    if (o.Health > 0)
        return;
    if (kind == BEACON || kind == BARREL) {
        for (int32_t i = 0; i < 24; ++i) {
            // For a non-negative random number the offset runs from -50 to 49. Of the 24 effects
            // the first 16 are blasts and the last 8 debris.
            const int32_t dx = Maths_Random() % 100 - 50;
            const int32_t dz = Maths_Random() % 100 - 50;
            Fx_Create(i < 16 ? kPackBlast : kPackDebris, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
        }
    } else {
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t dx = Maths_Random() % 50 - 25;
            const int32_t dz = Maths_Random() % 50 - 25;
            // Blast and debris share one offset, so they come in pairs at four spots.
            Fx_Create(kPackBlast, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
            Fx_Create(kPackDebris, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
        }
    }
    Fx_Create(kPackBlast, o.Key, x, PackWhole(o.Y), z, 0, 0, 0, 0);
    // The kill comes last because the effects above still read the key and position from o.
    Object_Kill(row);
}

int32_t SupportProc(Support kind, int32_t message, int32_t row, intptr_t data)
{
    // Handled ahead of the row lookup, since loading concerns the kind and no object; data carries
    // the type number here, not a pointer.
    if (message == ObjMsg_LoadGfx) {
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder(kTypes[kind]), Sets[kind]);
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init: PackInitialise(kind, *o); break;
    case ObjMsg_Update: PackUpdate(kind, row, *o); break;
    case ObjMsg_Hit: PackHit(kind, row, *o); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            // A full turn is 4096 headings, so dropping nine bits leaves eight directions of 512:
            // heading 1024 gives 2 and 4095 gives 7.
            const int32_t d = (o->Angle >> 16 & 4095) >> 9;
            Sprite_DirectScaled(e.sx, e.sy, e.scale, kindart::FrameSprite(Sets[kind], d, o->Act, o->Frame),
                                kindart::PlotMode(Sets[kind], d, o->Act));
        }
        break;
    default: break;
    }
    return 1;
}

}  // namespace

int32_t HumanBeacon_Proc(int32_t message, int32_t row, intptr_t data) { return SupportProc(BEACON, message, row, data); }
int32_t HumanBarrel_Proc(int32_t message, int32_t row, intptr_t data) { return SupportProc(BARREL, message, row, data); }
int32_t HumanMedicalPak_Proc(int32_t message, int32_t row, intptr_t data)
{
    return SupportProc(MEDICAL, message, row, data);
}
int32_t HumanAmmoPak_Proc(int32_t message, int32_t row, intptr_t data) { return SupportProc(AMMO, message, row, data); }
int32_t HumanFuelPak_Proc(int32_t message, int32_t row, intptr_t data) { return SupportProc(FUEL, message, row, data); }
