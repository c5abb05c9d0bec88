/*
 * Sums up each player's health and assets and answers questions about the selection, working
 * buildings and the alien offers. Player_UpdateHealth stores its totals in Game, and
 * Player_HasNoAssets reads only that stored count, so it is as fresh as the last update. The other
 * queries scan their tables on each call and change nothing.
 */
#include "game/main/stats.h"

#include <cstring>

#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"

namespace {

// A PlayerNo of -1 accepts every owner.
bool OwnedByLocal(int32_t owner) { return Game.PlayerNo == -1 || owner == Game.PlayerNo; }

bool IsAlienOffer(int32_t i)
{
    const CostEntry& e = CostTable[static_cast<size_t>(i)];
    return e.SideCode == 2 && e.Offered != 0;
}

// The cyclic search, bounded to one lap so that a table without an alien offer ends.
int32_t CycleItems(int32_t index, int32_t step)
{
    const int32_t n = CostLastIndex + 1;
    if (n <= 0)
        return -1;
    int32_t i = index;
    // An index outside the table starts just beyond one end, so the first step lands on entry 0 or
    // on the last one.
    if (i < 0 || i >= n)
        i = step > 0 ? -1 : n;
    for (int32_t tried = 0; tried < n; ++tried) {
        // The second modulo is needed because % keeps the sign: from 0 back by one with n 5, -1
        // becomes 4.
        i = ((i + step) % n + n) % n;
        if (IsAlienOffer(i))
            return i;
    }
    // After a full lap without an offer the caller gets its own index back.
    return index;
}

}  // namespace

void Player_UpdateHealth()
{
    for (int32_t p = 0; p < Game.Players && p < kGamePlayerSlots; ++p) {
        int64_t weight = 0, sum = 0;
        for (int32_t r = 0; r < ObjectCount; ++r)
            if (ObjectTable[static_cast<size_t>(r)].PlayerNo == p) {
                weight += 100;
                sum += ObjectTable[static_cast<size_t>(r)].Health;
            }
        for (int32_t b = 0; b < BuildingCount; ++b)
            if (BuildingTable[static_cast<size_t>(b)].PNO == p) {
                weight += 100;
                sum += BuildingTable[static_cast<size_t>(b)].Health;
            }
        // Average health through 16-bit fixed point, rounded down: healths 50 and 100 give 150 *
        // 65536 / 200 = 49152, stored as 75. The 64-bit sums keep the product from overflowing.
        const int64_t q = weight == 0 ? 0 : (sum * 65536) / weight;
        Game.PlayerHealth[static_cast<size_t>(p)] = static_cast<int32_t>((q * 100) >> 16);
    }
    // Counted apart from the loop above, since these counts cover every valid slot, not just the
    // first Game.Players.
    Game.PlayerAssetCount.fill(0);
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (Game_IsPlayerSlot(ObjectTable[static_cast<size_t>(r)].PlayerNo))
            ++Game.PlayerAssetCount[ObjectTable[static_cast<size_t>(r)].PlayerNo];
    for (int32_t b = 0; b < BuildingCount; ++b)
        if (Game_IsPlayerSlot(BuildingTable[static_cast<size_t>(b)].PNO))
            ++Game.PlayerAssetCount[BuildingTable[static_cast<size_t>(b)].PNO];
}

int32_t Select_CanUseAiMode(int32_t mode)
{
    // Mode 2 is open only at Difficulty 1.
    if (Game.Difficulty != 1 && mode == 2)
        return 0;
    // Keeps the mode inside the AI array indexed below.
    if (mode < 0 || mode >= kAiSlots)
        return 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) == 0 || !OwnedByLocal(o.PlayerNo))
            continue;
        const ObjectType* t = Object_TypeAt(o.Type);
        // One capable object in the selection is enough.
        if (t != nullptr && t->AI[static_cast<size_t>(mode)] != 0)
            return 1;
    }
    return 0;
}

int32_t Select_HasType(const char* typeName)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) == 0 || !OwnedByLocal(o.PlayerNo))
            continue;
        const ObjectType* t = Object_TypeAt(o.Type);
        if (t != nullptr && std::strcmp(t->name, typeName) == 0)
            return 1;
    }
    return 0;
}

int32_t Player_HasNoAssets()
{
    // Without a local entry the answer is 0, so an unknown player does not count as wiped out.
    const int32_t* count = Game_LocalEntry(Game.PlayerAssetCount);
    return count != nullptr && *count == 0 ? 1 : 0;
}

int32_t Build_HasWorking(int32_t type, int32_t player)
{
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        // Both limits are strict: a value of exactly 75 does not count as working.
        if (bd.Type == type && bd.PNO == player && bd.State == 0 && bd.Health > 75 && bd.EFF > 75)
            return 1;
    }
    return 0;
}

int32_t AlienPanel_NextItem(int32_t index) { return CycleItems(index, 1); }
int32_t AlienPanel_PrevItem(int32_t index) { return CycleItems(index, -1); }

