// The blob a laser man turns into: it absorbs the foot soldiers that touch it until it
// holds as many as its morph kind costs, then makes the transition into the new unit.

#include <cstdio>
#include <cstdlib>

#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
#include "game/cost/abilities.h"
#include "game/generic/stats.h"
#include "game/misc/fx.h"
#include "game/object/alliance.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/shared/panelpost.h"

using alienart::Whole;

namespace {

constexpr int32_t kBlobReach = 10;        // beyond the blob's radius
constexpr int32_t kClockEnd = 10;     // the morph is tried when the clock shows this
constexpr int32_t kLastPulse = 4;
constexpr int32_t kAbsorbEffect = 21;
constexpr int32_t kBlobHitEffect = 0;
constexpr int32_t kBlobFullHealth = 100;   // the transition out of a blob starts whole

struct BlobArt {
    int32_t body = -1, shield = -1;   // palette slots
    int32_t even = -1, odd = -1;
    std::array<int32_t, 4> back{}, front{};
};
BlobArt BlobSprites;

void BlobLoadGraphics()
{
    BlobSprites.body = Palette_Load("sprites\\anew\\pals\\pal1.pal", -1, 0);
    BlobSprites.shield = Palette_Load("sprites\\anew\\pals\\pal3.pal", -1, 0);
    BlobSprites.even = Sprite_Load("sprites\\anew\\alva0008");
    BlobSprites.odd = Sprite_Load("sprites\\anew\\alva0007");
    for (int32_t i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites\\anew\\shld%04d", i + 5);
        BlobSprites.back[static_cast<size_t>(i)] = Sprite_Load(name);
        std::snprintf(name, sizeof name, "sprites\\anew\\shld%04d", i + 1);
        BlobSprites.front[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

// Units a blob of the kind must hold; a kind outside 1..6 is never ready.
int32_t CostOf(int32_t kind)
{
    return kind >= 1 && kind <= kMorphKinds ? MorphCosts[static_cast<size_t>(kind)] : INT32_MAX;
}

bool Absorbable(int32_t row)
{
    return Object_IsType(row, "AlienLaserMan") ||
           (Object_IsType(row, "AlienSulphurMan") && ObjectTable[static_cast<size_t>(row)].Health > 0);
}

// Only the first object within reach is looked at: anything else in the way blocks.
void Absorb(int32_t row)
{
    const Object& b = ObjectTable[static_cast<size_t>(row)];
    const ObjectType* type = Object_TypeOf(row);
    const int32_t x = Whole(b.X), z = Whole(b.Z);
    const int32_t found = Script_UnitNearNotNamed(row, x, 0, z, (type ? type->RADIUS : 0) + kBlobReach, 0, "AlienBlob");
    if (found < 0 || !Absorbable(found))
        return;
    const Object& a = ObjectTable[static_cast<size_t>(found)];
    Fx_Create(kAbsorbEffect, a.Key, Whole(a.X), 0, Whole(a.Z), 0, x, 0, z);
    Object_Kill(found);
    Object& blob = ObjectTable[static_cast<size_t>(row)];
    blob.Act2 = 8;
    ++blob.Flash;
    if (blob.Flash >= CostOf(blob.T_Target)) {
        blob.Act = blob.T_Target;
        blob.Frame = 0;
    }
}

// A ready blob on a free spot gives way to the transition into its kind; on a blocked
// spot, or with the table full, it waits for the clock to come round again.
void Morph(int32_t row, Object& b)
{
    if (Object_CheckMove(row, Whole(b.X), Whole(b.Y), Whole(b.Z), 0) != -1)
        return;
    const int16_t kind = b.Act;
    if (Morph_StartTransition(row, MORPH_BLOB, static_cast<int16_t>(MORPH_SILICON_SOURCE + kind), kBlobFullHealth) < 0)
        return;
    if (kind == kGliderMorphKind)
        Panel_PostEvent(PANEL_EVENT_NUMBERED, kEventGliderMorph);
    Object_Kill(row);
}

void BlobUpdate(int32_t row)
{
    Absorb(row);
    Object& b = ObjectTable[static_cast<size_t>(row)];
    if (b.Act2 >= 0)
        b.TypeShort = static_cast<int16_t>(b.TypeShort + 1 > kClockEnd ? 0 : b.TypeShort + 1);
    if (b.Act == 0)
        b.Frame = static_cast<int16_t>(b.Frame + 1 > kLastPulse ? 0 : b.Frame + 1);
    if (b.Act >= 1 && b.Act <= kMorphKinds && b.TypeShort == kClockEnd)
        Morph(row, b);
}

void BlobDraw(const Object& b, const DrawEntry& e)
{
    const size_t i = static_cast<size_t>(std::abs((b.Frame & 7) - 3)) & 3;
    Sprite_SetShade(255);
    Sprite_SetPalette(BlobSprites.shield);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, BlobSprites.back[i], 3);
    Sprite_SetPalette(BlobSprites.body);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, (b.Frame & 1) ? BlobSprites.odd : BlobSprites.even, 3);
    Sprite_SetPalette(BlobSprites.shield);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, BlobSprites.front[i], 3);
}

}  // namespace

int32_t AlienBlob_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        BlobLoadGraphics();
        return 1;
    }
    Object* b = Object_Row(row);
    if (!b)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        b->Health = 100;
        b->Act = 0;
        b->Act2 = -1;
        b->Invis = 0;
        b->Col = 0;
        b->Flash = 1;
        break;
    case ObjMsg_Update: BlobUpdate(row); break;
    case ObjMsg_Hit:
        if (b->Health > 0)
            Fx_Create(kBlobHitEffect, b->Key, Whole(b->X), Whole(b->Y), Whole(b->Z), 0, 0, 0, 0);
        else
            Object_Kill(row);
        break;
    case ObjMsg_Draw:
        if (data)
            BlobDraw(*b, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}
