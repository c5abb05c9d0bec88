/*
 * Decides whether something may be built at a point, from its distance to a power plant, the
 * player's power rating and, for entries that are not buildings, a nearby building of the same
 * side. Build_InRange makes the decision and turns to Build_LinkInRange for the last case.
 * Build_PlacementInRange applies it at the pointer and blocks only defences, drawing a blinking
 * sign there. Positions are in world units and ranges in cells of 32, hence the shifts by 5.
 */
#include "game/shared/buildrange.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/maths/maths.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/shared/viewstate.h"
#include "game/power/power.h"

namespace {

// Gives -1 for a number that is not a player slot, which keeps the side table from being read out
// of bounds.
int32_t SideOf(int32_t player)
{
    return Game_IsPlayerSlot(player) ? Game.PlayerSide[static_cast<size_t>(player)] : -1;
}

// Truncated whole-unit distance, at least that of 1.
int32_t Distance(int32_t dx, int32_t dz)
{
    // Squares as doubles, since large offsets would overflow 32 bits.
    const double squared = static_cast<double>(dx) * dx + static_cast<double>(dz) * dz;
    const auto d = static_cast<int32_t>(Maths_Sqrt(squared, "main", __LINE__));
    return d == 0 ? 1 : d;
}

}  // namespace

// Any standing building whose owner is on the player's side can carry the link, whoever of them
// owns it.
int32_t Build_LinkInRange(int32_t player, int32_t entry, int32_t x, int32_t z, int32_t)
{
    if (entry < 0 || entry >= kCostEntries)
        return 0;
    const int32_t linkRange = Power_GetLinkRange(CostTable[static_cast<size_t>(entry)].Name);
    if (linkRange == -1)
        return 0;
    const int32_t side = SideOf(player);
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X == kBuildingRemoved || SideOf(b.PNO) != side)
            continue;
        // The shift binds before the comparison: a distance of 100 is 3 cells, so a link range of
        // 3 reaches it.
        if (linkRange >= Distance(x - b.X, z - b.Z) >> 5)
            return 1;
    }
    return 0;
}

// Measures from the first standing plant of the type that fits the player's side, in table order,
// not from the nearest one. Without such a plant nothing is in range.
int32_t Build_InRange(const char* name, int32_t x, int32_t z, int32_t player)
{
    if (name == nullptr || !Game_IsPlayerSlot(player))
        return 0;
    const int32_t side = SideOf(player);
    const int32_t plantType = side == 1 ? kHumanPowerPlant : side == 2 ? kAlienPowerPlant : -1;
    const Building* plant = nullptr;
    for (int32_t row = 0; row < BuildingCount && plant == nullptr; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X != kBuildingRemoved && b.Type == plantType)
            plant = &b;
    }
    if (plant == nullptr)
        return 0;
    const int32_t dx = x - plant->X;
    const int32_t dz = z - plant->Z;
    const int32_t cells = Distance(dx, dz) >> 5;
    const int32_t range = Power_GetRange(name);
    const int32_t use = Power_GetUse(name);
    const int32_t rating = Game.PowerRating[static_cast<size_t>(player)];
    const int32_t entry = Cost_FindEntry(name);
    const bool isBuilding = entry >= 0 && std::strcmp(CostTable[static_cast<size_t>(entry)].Type, "BUILD") == 0;
    // Within the straight-line range enough power is needed, and anything but a building also
    // needs a link. A building goes on to the square test below, which it then passes.
    if (range >= cells) {
        if (rating < use)
            return 0;
        if (!isBuilding)
            return entry >= 0 && Build_LinkInRange(player, entry, x, z, player) == 1 ? 1 : 0;
    }
    if (!isBuilding || use > rating || range == -1)
        return 0;
    const int32_t cx = (dx < 0 ? -dx : dx) >> 5;
    const int32_t cz = (dz < 0 ? -dz : dz) >> 5;
    if (cx <= range && cz <= range)
        return 1;
    // Past the range a building loses falloff percent for each cell of the longer axis and needs
    // 75 left. With range 10 and falloff 5, 15 cells leave 75 and pass, while 16 leave 70 and
    // fail.
    const int32_t loss = std::min(100, Power_GetFalloff(name) * (std::max(cx, cz) - range));
    return 100 - loss >= 75 ? 1 : 0;
}

int32_t Build_InRangeAt(const char* name, int32_t x, int32_t z, int32_t player)
{
    return Build_InRange(name, x, z, player);
}

// Returns 0 only for a defence out of range; other entries, and numbers outside the table, return
// 1.
int32_t Build_PlacementInRange(int32_t entry)
{
    if (entry < 0 || entry > CostLastIndex || entry >= kCostEntries)
        return 1;
    static constexpr std::string_view kDefences[] = {"HumanBunker",   "HumanSAM",        "HumanGunTower",
                                                     "AlienGunTower", "AlienSentrySoft", "AlienSentryArd",
                                                     "AlienSentryRArd"};
    const char* name = CostTable[static_cast<size_t>(entry)].Name;
    if (Build_InRange(name, ViewState.pointerX, ViewState.pointerZ, Game.PlayerNo) == 1)
        return 1;
    bool defence = false;
    for (std::string_view d : kDefences)
        defence = defence || d == name;
    if (!defence)
        return 1;
    // Drawn on odd frames only, which makes the sign blink. Its size halves with each zoom step:
    // 100, 50, 25 percent.
    if ((Game.FrameCount & 1) != 0) {
        const int32_t x = ViewState.pointerViewX + 64, y = ViewState.pointerViewY + 64;
        const int32_t percent = 100 >> ViewState.frameZoom;
        if (BuildingSprites.NoPower[0] >= 0)
            Sprite_DirectScaledFrame(x, y, percent, BuildingSprites.NoPower[0], 0, 4);
        if (BuildingSprites.NoPower[1] >= 0)
            Sprite_DirectScaledFrame(x, y, percent, BuildingSprites.NoPower[1], 0, 2);
    }
    return 0;
}
