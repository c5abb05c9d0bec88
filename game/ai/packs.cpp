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

enum Support { BEACON, BARREL, MEDICAL, AMMO, FUEL, kSupportKinds };
constexpr std::array<const char*, kSupportKinds> kTypes = {"HumanBeacon", "HumanBarrel", "HumanMedicalPak",
                                                          "HumanAmmoPak", "HumanFuelPak"};
std::array<ActivitySet, kSupportKinds> Sets;

constexpr int32_t kFlash = 26, kBlast = 2, kDebris = 0;
constexpr int32_t kReach = 30;     // the medical pack heals strictly nearer than this
constexpr int32_t kFullHealth = 100;

int32_t Whole(int32_t fixed) { return fixed >> 16; }

void Initialise(Support kind, Object& o)
{
    o.Act = 0;
    switch (kind) {
    case BEACON:
        o.Angle = 0;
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
    const int32_t x = Whole(pack.X), z = Whole(pack.Z);
    int32_t best = -1;
    int32_t lowest = std::numeric_limits<int32_t>::max() / 2;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (i == row)
            continue;
        const Object& u = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* t = Object_TypeOf(i);
        const int32_t ux = Whole(u.X), uz = Whole(u.Z);
        if (!t || t->CLASS != 0 || u.PlayerNo != pack.PlayerNo || ux <= x - kReach || ux >= x + kReach ||
            uz <= z - kReach || uz >= z + kReach)
            continue;
        if (u.Health < lowest) {
            lowest = u.Health;
            best = i;
        }
    }
    if (best >= 0) {
        Object& u = ObjectTable[static_cast<size_t>(best)];
        const int32_t need = kFullHealth - u.Health;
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

void Update(Support kind, int32_t row, Object& o)
{
    const ActivitySet& set = Sets[kind];
    switch (kind) {
    case BEACON: {
        // Unlike the soldiers' switch, NextAct stays: activity 1 restarts at its own
        // switch frame.
        const int32_t d = (o.Angle >> 16 & 4095) >> 9;
        if (o.Frame == SwitchFrame(set, d, o.Act) || o.Trig) {
            if (o.NextAct >= 0) {
                o.Act = o.NextAct;
                o.Frame = 0;
            }
            o.Trig = 0;
        }
        o.Frame = NextFrame(set, d, o.Act, o.Frame);
        break;
    }
    case BARREL: o.Frame = NextFrame(set, 0, o.Act, o.Frame); break;
    case MEDICAL: Heal(row, o); break;
    default: break;   // the packs' contents are handed over when run over
    }
}

void Hit(Support kind, int32_t row, Object& o)
{
    const int32_t x = Whole(o.X), z = Whole(o.Z);
    Fx_Create(kFlash, o.Key, x, 32, z, 0, 0, 0, 0);
    if (o.Health > 0)
        return;
    if (kind == BEACON || kind == BARREL) {
        for (int32_t i = 0; i < 24; ++i) {
            const int32_t dx = Maths_Random() % 100 - 50;
            const int32_t dz = Maths_Random() % 100 - 50;
            Fx_Create(i < 16 ? kBlast : kDebris, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
        }
    } else {
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t dx = Maths_Random() % 50 - 25;
            const int32_t dz = Maths_Random() % 50 - 25;
            Fx_Create(kBlast, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
            Fx_Create(kDebris, o.Key, x + dx, 32, z + dz, 0, 0, 0, 0);
        }
    }
    Fx_Create(kBlast, o.Key, x, Whole(o.Y), z, 0, 0, 0, 0);
    Object_Kill(row);
}

int32_t SupportProc(Support kind, int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder(kTypes[kind]), Sets[kind]);
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init: Initialise(kind, *o); break;
    case ObjMsg_Update: Update(kind, row, *o); break;
    case ObjMsg_Hit: Hit(kind, row, *o); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            const int32_t d = (o->Angle >> 16 & 4095) >> 9;
            Sprite_DirectScaled(e.sx, e.sy, e.scale, FrameSprite(Sets[kind], d, o->Act, o->Frame),
                                PlotMode(Sets[kind], d, o->Act));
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
