/*
 * Turns weapon hits, blasts and outright destruction into lost Health. Object_DamageFor supplies
 * the amount from the type's table and TakeHealth subtracts it. No row is marked dead or removed
 * here: Object_HitByWeapon and Object_Destroy send ObjMsg_Hit and leave the consequences to the
 * type's procedure, while the other two damage calls only lower Health.
 */
#include "game/object/damage.h"

#include <cstdlib>

#include "game/object/object.h"
#include "game/object/objtype.h"

namespace {

void TakeHealth(Object& o, int32_t amount)
{
    o.Health = o.Health - amount < 0 ? 0 : o.Health - amount;
}

}  // namespace

int32_t Object_DamageFor(int32_t row, int32_t weapon)
{
    const ObjectType* t = Object_TypeOf(row);
    if (!t)
        return 0;
    // Weapon indexes wrap onto the table; a negative one wraps too rather than reading
    // before it.
    const int32_t i = ((weapon % kDamageBytes) + kDamageBytes) % kDamageBytes;
    // With 48 entries, weapon 50 reads entry 2 and weapon -1 reads entry 47.
    return t->Damage[static_cast<size_t>(i)];
}

void Object_Damage(int32_t row, int32_t weapon)
{
    Object* o = Object_Row(row);
    if (!o)
        return;
    const int32_t d = Object_DamageFor(row, weapon);
    // The shift rounds down, so 25 becomes 12 under a shield.
    TakeHealth(*o, o->Shield ? d >> 1 : d);
}

void Object_SplashDamage(int32_t row, int32_t weapon, int32_t x, int32_t y, int32_t z)
{
    (void)y;
    Object* o = Object_Row(row);
    if (!o || o->Shield)
        return;
    const int32_t d = Object_DamageFor(row, weapon);
    // Full damage at the blast point, falling off with the distance (half the sum of
    // the x and z differences): half of it 32 units away.
    const int64_t distance = (std::llabs(int64_t{o->X >> 16} - x) + std::llabs(int64_t{o->Z >> 16} - z)) / 2;
    // Damage 50 with differences of 40 and 24 gives distance 32, so 50 * 32 / 64 = 25 is taken.
    TakeHealth(*o, static_cast<int32_t>(int64_t{d} * 32 / (32 + distance)));
}

void Object_HitByWeapon(int32_t row, int32_t weapon)
{
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t || !t->proc)
        return;
    TakeHealth(*o, Object_DamageFor(row, weapon));
    // Sent after the loss, so the procedure sees the reduced Health.
    Object_Message(row, ObjMsg_Hit, 0);
}

int32_t Object_Destroy(int32_t row)
{
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t || !t->proc)
        return 0;
    // Both fields are set before the message so that the procedure finds them when it runs.
    o->Destroyed = 1;
    o->Health = 0;
    return Object_Message(row, ObjMsg_Hit, 0);
}

void Object_DestroyPlayer(int32_t player)
{
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (ObjectTable[static_cast<size_t>(r)].PlayerNo == player)
            Object_Destroy(r);
}

void Object_ChangePlayer(int32_t oldPlayer, int32_t newPlayer)
{
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (ObjectTable[static_cast<size_t>(r)].PlayerNo == oldPlayer)
            ObjectTable[static_cast<size_t>(r)].PlayerNo = static_cast<uint8_t>(newPlayer);
}
