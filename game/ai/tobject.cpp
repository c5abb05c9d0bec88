// The transition object that fades one MorphTable picture into another and then makes
// the result, and the rocks and trees that can be real scenery or disguised laser men.

#include <cstring>

#include "engine/maths/maths.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "game/ai/ai.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
#include "game/misc/fx.h"
#include "game/object/level.h"
#include "game/object/objtype.h"
#include "game/object/update.h"

namespace {

constexpr int32_t kSceneryHitEffect = 0;
constexpr int32_t kSceneryBlastEffect = 2;
constexpr int32_t kScenerySmokeEffect = 4;
constexpr int32_t kFireEffect = 8;

// The arithmetic shift drops the 16 fraction bits and rounds down, not toward zero: 0x18000 gives
// 1, but -0x8000 gives -1.
int32_t SceneryWhole(int32_t fixed) { return fixed >> 16; }

// Act and Act2 of a transition are row numbers of MorphTable. One outside the table gives null
// here, so each caller tests the pointer before reading the record.
const MorphRecord* MorphRow(int32_t row)
{
    return row >= 0 && row < kMorphRows ? &MorphTable[static_cast<size_t>(row)] : nullptr;
}

bool IsNull(const char* name) { return name[0] == '\0' || std::strcmp(name, "NULL") == 0; }

// The result of the fade: a fresh object, or the changed one continued.
void Finish(const Object& t, Object& result, const MorphRecord& m)
{
    // The record's height is used as a heading: it wraps at 4096 and goes into the upper 16 bits,
    // so 4608 becomes 512 << 16. With -1 the heading given at creation stays.
    if (m.height != -1)
        result.Angle = (m.height & 4095) << 16;
    // A non-zero flag means a fresh object: it keeps the health it was created with and takes
    // nothing else from the transition.
    if (m.flag != 0)
        return;
    // A transition damaged to nothing during the fade hands over the least that lives;
    // a result with no health would neither act nor die.
    result.Health = t.Health > 0 ? t.Health : 1;
    const int32_t row = static_cast<int32_t>(&result - ObjectTable.data());
    if (Object_IsType(row, "HumanTrooper"))
        result.Variant = 0;
    // FakeT is what SceneryTurnBack and TrooperTurnBack test before they change an object back. A
    // laser man is the real form, so it is not marked.
    if (!Object_IsType(row, "AlienLaserMan"))
        result.FakeT = 1;
    if (Object_IsType(row, "SiliconCarrier"))
        result.RouteDistance = t.RouteDistance;
}

// Flash is the fade counter, and the last step is cut short: from three steps it goes to two, and
// the next update takes it to one and at once to 0, so the result is made two updates after the
// start. If creation fails, Flash stays 0 and each later update tries again.
void UpdateTransition(int32_t row, Object& t)
{
    if (t.Flash > kFadeStep)
        t.Flash -= kFadeStep;
    if (t.Flash <= kFadeStep)
        t.Flash = 0;
    if (t.Flash != 0)
        return;
    const MorphRecord* m = MorphRow(t.Act2);
    // Without a row, a result name or a known type there is nothing to make, and the transition
    // simply ends below.
    if (m && !IsNull(m->result) && Object_FindType(m->result) >= 0) {
        const int32_t made = Object_Create(m->result, t.PlayerNo, 0, SceneryWhole(t.X), 0, SceneryWhole(t.Z), 512);
        // With the table full the change waits for room instead of being lost.
        if (made < 0)
            return;
        Object& self = ObjectTable[static_cast<size_t>(row)];
        // Finish reads health and route distance from the transition, so this must come before the
        // kill.
        Finish(self, ObjectTable[static_cast<size_t>(made)], *m);
    }
    Object_Kill(row);
}

// One side of the fade; a row without a picture is not drawn.
int32_t RowSprite(int32_t row)
{
    const MorphRecord* m = MorphRow(row);
    return m && !IsNull(m->sprite) ? Sprite_Load(m->sprite) : -1;
}
void SelectPalette(int32_t row)
{
    const MorphRecord* m = MorphRow(row);
    if (m && m->palette != -1)
        Sprite_SetPalette(m->palette);
}

// Both pictures are plotted at the same spot, the new one over the old, with opposite levels that
// always add up to 255. At Flash 200 the old picture has shade 200 and effect level 55, the new
// one shade 55 and effect level 200. Shade and effect level are shared drawing state, so each side
// sets its own before it plots.
void DrawTransition(const Object& t, const DrawEntry& e)
{
    // The source row alone picks the plotting call, for the destination picture too.
    const bool blob = t.Act == MORPH_BLOB;
    const int32_t fade = t.Flash;
    if (const int32_t from = RowSprite(t.Act); from >= 0) {
        Sprite_SetShade(fade);
        SelectPalette(t.Act);
        Plot_EffectLevel = 255 - fade;
        if (blob)
            Sprite_DirectScaled(e.sx, e.sy, e.scale, from, 3);
        else
            Sprite_DirectScaledFrame(e.sx, e.sy, e.scale, from, 0, 11);
    }
    if (const int32_t to = RowSprite(t.Act2); to >= 0) {
        Plot_EffectLevel = fade;
        SelectPalette(t.Act2);
        Sprite_SetShade(255 - fade);
        if (blob)
            Sprite_DirectScaled(e.sx, e.sy, e.scale, to, 9);
        else
            Sprite_DirectScaledFrame(e.sx, e.sy, e.scale, to, 0, 11);
    }
}

// Sprite handles shared by all rocks and trees. Each of the two procedures fills its own part on
// ObjMsg_LoadGfx; until then they are -1.
struct SceneryArt {
    int32_t rock = -1, rockShadow = -1, tree = -1;
};
SceneryArt ScenerySprites;

// A fake rock or tree gives way to the transition back into a laser man; with the
// table full it stays as it is.
void SceneryTurnBack(int32_t row, int16_t source, int32_t health)
{
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    if (!o.FakeT)
        return;
    // The transition copies player and position from this row, so it has to exist before the row
    // is killed. The health is passed separately because a tree told to morph hands over a fixed
    // amount, not its own.
    if (Morph_StartTransition(row, source, MORPH_LASERMAN, health) >= 0)
        Object_Kill(row);
}

// The disguise is tested before death, so a fake rock shot down to -5 does not blow up: it starts
// the transition, and Finish raises the health to 1 if the result continues the object. A real
// rock shows one effect per hit and is destroyed at 0 or below.
void RockHit(int32_t row, Object& o)
{
    if (o.Health < kSceneryTurnBack && o.FakeT) {
        SceneryTurnBack(row, MORPH_ROCK, o.Health);
        return;
    }
    const int32_t x = SceneryWhole(o.X), y = SceneryWhole(o.Y), z = SceneryWhole(o.Z);
    if (o.Health > 0) {
        Fx_Create(kSceneryHitEffect, o.Key, x, y, z, 0, 0, 0, 0);
        return;
    }
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t r = Maths_Random() % 20 - 10;
        const int32_t r2 = Maths_Random() % 20 - 10;
        Fx_Create(kSceneryHitEffect, o.Key, x + r, y, z + r2, 0, 0, 0, 0);
    }
    Fx_Create(kSceneryBlastEffect, o.Key, x, y, z, 0, 0, 0, 0);
    Object_Kill(row);
}

// Nothing here kills a real tree, however low its health falls. Flash, cleared on Init, serves as
// a latch so that the fire is started only once.
void TreeHit(int32_t row, Object& o)
{
    const int32_t x = SceneryWhole(o.X), y = SceneryWhole(o.Y), z = SceneryWhole(o.Z);
    Fx_Create(kSceneryHitEffect, o.Key, x, y, z, 0, 0, 0, 0);
    if (o.Health >= kSceneryTurnBack)
        return;
    if (o.FakeT) {
        SceneryTurnBack(row, MORPH_TREE, o.Health);
    } else if (o.Flash == 0) {
        Fx_Create(kFireEffect, o.Key, x, 32, z + 20, 0, 0, 0, 0);
        o.Flash = 1;
    }
}

// On an update message data is the input record. The turn and thrust answers are dropped, so
// scenery never moves by them.
void RunAi(int32_t row, intptr_t data)
{
    int32_t turn = 0, thrust = 0;
    AI_Run(row, reinterpret_cast<const ObjectInputRecord*>(data), &turn, &thrust, nullptr, nullptr);
}

}  // namespace

// Returns the row of the new transition, or a negative number on failure. The old object is left
// alone: the caller kills it, and only on success. The length of the fade is set by T_Object_Proc
// on Init.
int32_t Morph_StartTransition(int32_t row, int16_t source, int16_t destination, int32_t health)
{
    const Object* o = Object_Row(row);
    if (!o)
        return -1;
    const int32_t t = Object_Create("T_Object", o->PlayerNo, 0, SceneryWhole(o->X), 0, SceneryWhole(o->Z), 512);
    if (Object* n = Object_Row(t)) {
        n->Act = source;
        n->Act2 = destination;
        n->Health = health;
    }
    return t;
}

// A hit has no case of its own, so a transition shot during the fade carries on, and Finish
// settles what health is left.
int32_t T_Object_Proc(int32_t message, int32_t row, intptr_t data)
{
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init: o->Flash = kFadeStart; break;
    case ObjMsg_Update: UpdateTransition(row, *o); break;
    case ObjMsg_Draw:
        if (data)
            DrawTransition(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}

int32_t RockObject_Proc(int32_t message, int32_t row, intptr_t data)
{
    // The pictures belong to the kind, not to one object, so this message is answered before the
    // row is looked up.
    if (message == ObjMsg_LoadGfx) {
        ScenerySprites.rock = Sprite_Load("sprites\\mroc0001");
        ScenerySprites.rockShadow = Sprite_Load("sprites\\anew\\morph\\rockshad");
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init: o->Angle = 0; break;
    case ObjMsg_Update: RunAi(row, data); break;
    case ObjMsg_Morph: SceneryTurnBack(row, MORPH_ROCK, o->Health); break;
    case ObjMsg_Hit: RockHit(row, *o); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            Sprite_SetShade(120);
            Sprite_DirectScaled(e.sx, e.sy, e.scale, ScenerySprites.rockShadow, 4);
            Sprite_DirectScaled(e.sx, e.sy, e.scale, ScenerySprites.rock, 2);
        }
        break;
    default: break;
    }
    return 1;
}

int32_t TreeObject_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        ScenerySprites.tree = Sprite_Load("build\\tree\\pine\\m1pn0000");
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        o->Angle = 0;
        o->Flash = 0;
        break;
    case ObjMsg_Update: RunAi(row, data); break;
    // Told to turn back, a fake tree comes out weakened.
    case ObjMsg_Morph: SceneryTurnBack(row, MORPH_TREE, kSceneryTurnBack); break;
    case ObjMsg_Hit: TreeHit(row, *o); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            // A damaged tree smokes in most drawings.
            if (Maths_Random() % 20 > 10 && o->Health < kSceneryTurnBack) {
                // Nine of the twenty remainders, 11 to 19, lead here. The smoke is made while
                // drawing, so a tree that is not drawn gives none.
                const int32_t r = Maths_Random() % 40 - 20;
                const int32_t r2 = Maths_Random() % 40 - 20;
                Fx_Create(kScenerySmokeEffect, o->Key, SceneryWhole(o->X) + r, 32, SceneryWhole(o->Z) + r2, 0, 0, 0, 0);
            }
            Sprite_DirectScaled(e.sx, e.sy, e.scale, ScenerySprites.tree, 2);
        }
        break;
    default: break;
    }
    return 1;
}
