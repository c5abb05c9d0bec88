/*
 * Keeps a table of which players stand together, answers ally and enemy questions from it, and
 * tests whether a body can stand at a point. Alliance_Init reads the player sides, so they must be
 * set before it runs; it fills records 0 and 1 through Alliance_AddMember. The queries search that
 * table afresh on each call. The movement checks use none of it: they ask the terrain first, then
 * the object table.
 */
#include "game/object/alliance.h"

#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/textline.h"
#include "game/shared/netplayers.h"
#include "game/terain/grids.h"

std::array<AllianceRecord, kAlliances> Alliance;

namespace {

void JoinBySide(int32_t player)
{
    // A number that is no player slot counts as side 0. Side 1 joins alliance 0, and every other
    // side joins alliance 1.
    const int32_t side = Game_IsPlayerSlot(player) ? Game.PlayerSide[static_cast<size_t>(player)] : 0;
    Alliance_AddMember(side == 1 ? 0 : 1, player);
}

// The first alliance whose members include player; null when none does.
const AllianceRecord* AllianceOf(int32_t player)
{
    for (const AllianceRecord& a : Alliance)
        for (int32_t m = 0; m < a.Members && m < kAllianceMembers; ++m)
            if (a.Member[static_cast<size_t>(m)] == player)
                return &a;
    return nullptr;
}

}  // namespace

void Alliance_Init()
{
    for (AllianceRecord& a : Alliance) {
        a.Member.fill(0);
        a.Race.fill(0);
        a.Members = 0;
        a.Flags = 0;
    }
    if (Game.NetworkOn) {
        for (int32_t slot = 0; slot < static_cast<int32_t>(NetPlayers.size()); ++slot)
            if (NetPlayers[static_cast<size_t>(slot)].present)
                JoinBySide(slot);
    } else {
        for (int32_t p = 0; p < Game.Players && p < kGamePlayerSlots; ++p)
            JoinBySide(p);
    }
}

int32_t Alliance_AddMember(int32_t alliance, int32_t player)
{
    if (alliance < 0 || alliance >= kAlliances)
        return 2;
    AllianceRecord& a = Alliance[static_cast<size_t>(alliance)];
    // The first member claims an unused record, which restarts its count before a slot is chosen.
    if (!(a.Flags & ALLIANCE_INUSE)) {
        a.Flags = ALLIANCE_INUSE;
        a.Members = 0;
        objtext::CopyText(a.Desc, "QJ_ALLIANCE");
    }
    if (a.Members >= kAllianceMembers)
        return 1;
    a.Member[static_cast<size_t>(a.Members)] = player;
    a.Race[static_cast<size_t>(a.Members)] =
        Game_IsPlayerSlot(player) ? Game.PlayerSide[static_cast<size_t>(player)] : 0;
    // The sixteenth member sets ALLIANCE_FULL; a seventeenth is turned away above with 1.
    if (++a.Members == kAllianceMembers)
        a.Flags |= ALLIANCE_FULL;
    return 0;
}

int32_t Alliance_AreAllied(int32_t a, int32_t b)
{
    const AllianceRecord* of = AllianceOf(b);
    if (!of)
        return a == b ? 1 : 0;
    for (int32_t m = 0; m < of->Members && m < kAllianceMembers; ++m)
        if (of->Member[static_cast<size_t>(m)] == a)
            return 1;
    return 0;
}

int32_t Alliance_AreEnemies(int32_t a, int32_t b) { return Alliance_AreAllied(a, b) ? 0 : 1; }

int32_t Object_CheckMoveDebug(int32_t radius, int32_t skip, int32_t x, int32_t y, int32_t z, int32_t moveClass)
{
    if (moveClass >= 0 && !Terrain_AreaIsClear(x, z, radius, moveClass))
        return -2;
    return Object_FindOverlap(radius, skip, x, y, z);
}

int32_t Object_CheckMove(int32_t a, int32_t x, int32_t y, int32_t z, int32_t moveClass)
{
    int32_t radius = 0;
    if (a >= 0) {
        const ObjectType* t = Object_TypeOf(a);
        radius = t ? t->RADIUS : 0;
    } else {
        // Negating INT32_MIN would overflow, so it becomes the largest radius. For a = -40 the
        // radius is 40 and the skip row is -1, which matches no object.
        radius = a == INT32_MIN ? INT32_MAX : -a;
    }
    return Object_CheckMoveDebug(radius, a >= 0 ? a : -1, x, y, z, moveClass);
}
