/*
 * Runs one object's AI for a frame: the exits for a missing row, a ship's hit reaction and death
 * come first, then the handler bound to its type and mode steers. The handler works on local
 * copies, so it gets valid pointers even where the caller passed null.
 */
#include "game/ai/ai.h"

#include "engine/mouse/mouse.h"
#include "game/ai/aitable.h"
#include "game/object/damage.h"
#include "game/object/objtype.h"

namespace {

// Read through the recorded input, so a replay kills what the recording killed.
bool KillChordHeld()
{
    return Mouse_GetKey(kKillKeyQ) != 0 && Mouse_GetKey(kKillKeyO) != 0;
}

AiHandler HandlerFor(const Object& o)
{
    const ObjectType* type = Object_TypeAt(o.Type);
    // The mode is bounded before it indexes the type's AI table.
    if (!type || o.AI >= kAiSlots)
        return nullptr;
    return AI_HandlerOfEntry(type->AI[o.AI]);
}

}  // namespace

int32_t AI_Run(int32_t row, const ObjectInputRecord* input, int32_t* turn, int32_t* thrust, int32_t* turret,
               int32_t* extra)
{
    int32_t t = turn ? *turn : 0;
    int32_t th = thrust ? *thrust : 0;
    int32_t tu = turret ? *turret : 0;
    int32_t ex = extra ? *extra : 0;
    Object* o = Object_Row(row);
    if (!o || o->Action == kActionShipHit)
        return 1;
    // Tested before the health check, so an object killed here asks no handler.
    if ((o->Status & OBJ_SELECTED) && KillChordHeld()) {
        o->Health = 0;
        Object_HitByWeapon(row, kKillWeapon);
    }
    if (o->Health <= 0)
        return 1;
    if (AiHandler handler = HandlerFor(*o)) {
        static const ObjectInputRecord kNoInput{};
        handler(row, input ? *input : kNoInput, &t, &th, &tu, &ex);
    }
    if (turn) *turn = t;
    if (thrust) *thrust = th;
    if (turret) *turret = tu;
    if (extra) *extra = ex;
    return 1;
}
