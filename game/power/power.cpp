/*
 * Reads the power consumers from power.txt and shares out each player's supply among them. One
 * player's update turns the working plants of his side into a budget of 100 units a level, walks
 * the buildings and then the objects, and gives each listed consumer of that side its use or sets
 * it to 0. The efficiency functions write the row themselves besides returning the value. What is
 * left over becomes the player's PowerRating and the EFF of his first plant. Power_Load has to
 * come first, because consumers are known by their names in PowerTable.
 */
#include "game/power/power.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingtype.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/viewstate.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/netplayers.h"

int32_t PowerPlantType = kHumanPowerPlant;

namespace {

constexpr int32_t kLowPower = 20;
constexpr int32_t kLowPowerSample = 100;

bool Working(const Building& b) { return b.X != kBuildingRemoved && b.State == 0 && b.Health > 75; }

int32_t SideOf(int32_t player) { return Game_IsPlayerSlot(player) ? Game.PlayerSide[static_cast<size_t>(player)] : 0; }

int32_t PlantTypeOf(int32_t player) { return SideOf(player) == 2 ? kAlienPowerPlant : kHumanPowerPlant; }

// The first power plant of the side in the table, whoever owns it.
const Building* FirstPlant(int32_t type)
{
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X != kBuildingRemoved && b.Type == type)
            return &b;
    }
    return nullptr;
}

// Plants count by side, not by owner. A human plant gives its extension stage plus one, at most 3,
// and a later one in the table replaces an earlier; alien plants add one each. So a human plant at
// stage 1 yields 2, and so do two alien plants at work.
int32_t Supply(int32_t player)
{
    const int32_t side = SideOf(player);
    int32_t level = 0;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (!Working(b))
            continue;
        if (side == 1 && b.Type == kHumanPowerPlant)
            level = std::min<int32_t>(b.ExtensionStage, 2) + 1;   // the last one decides
        else if (side == 2 && b.Type == kAlienPowerPlant)
            ++level;
    }
    return level;
}

// The player's first plant shows the power left over.
void SetPlantEff(int32_t remaining, int32_t player)
{
    const int32_t type = PlantTypeOf(player);
    for (int32_t i = 0; i < BuildingCount; ++i) {
        Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X != kBuildingRemoved && b.Type == type && b.PNO == player) {
            b.EFF = remaining;
            return;
        }
    }
}

// What a consumer of `use` units draws from what remains.
int32_t DrawUse(int32_t& remaining, int32_t use, int32_t& eff, int32_t efficiency)
{
    // What remains cannot fall below zero: with 30 left, a use of 40 gives 0 and leaves the 30 for
    // a smaller consumer further down the table.
    if (remaining < use) {
        eff = 0;
        return 0;
    }
    eff = efficiency;
    // A consumer out of reach costs nothing, while one at part efficiency still pays its full use.
    if (eff != 0)
        remaining -= use;
    return eff;
}

void UpdatePlayer(int32_t player, bool& wasPowered)
{
    const size_t p = static_cast<size_t>(player);
    // Looks at the rating of the previous update, so it must stand before PowerRating is written
    // below; the low-power sound then marks the drop and is not repeated while the rating stays
    // low.
    if (player == Game.PlayerNo && Game.PowerRating[p] > kLowPower)
        wasPowered = true;
    const int32_t side = SideOf(player);
    const int32_t supply = Supply(player);
    int32_t remaining = supply * 100;
    // The full supply is kept apart from what is left: level 2 with uses of 60 and 50 gives a
    // GlobalPowerRating of 200 and a PowerRating of 90.
    Game.GlobalPowerRating[p] = remaining;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X == kBuildingRemoved || !BuildingType_IsId(b.Type))
            continue;
        // The side first: the table is searched by name only for this side's own.
        const BuildingType& t = BuildingTypeTable[b.Type];
        const PowerEntry* e = t.Race == side ? Power_Find(t.Name) : nullptr;
        if (!e)
            continue;
        // Just the low byte is drawn, so a Use of 300 costs 44.
        const int32_t use = e->Use & 0xFF;
        if (remaining < use)
            b.EFF = 0;
        else
            DrawUse(remaining, use, b.EFF, Power_BuildingEfficiency(i, player));
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        Object& o = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* t = o.Type >= 0 && o.Type < TypeCount ? &TypeTable[static_cast<size_t>(o.Type)] : nullptr;
        const PowerEntry* e = t && t->side == side ? Power_Find(t->name) : nullptr;
        if (!e)
            continue;
        const int32_t use = e->Use & 0xFF;
        if (remaining < use)
            o.Efficiency = 0;
        else
            DrawUse(remaining, use, o.Efficiency, Power_UnitEfficiency(i, player));
    }
    Game.PowerRating[p] = remaining;
    if (Game_IsPlayerSlot(Game.PlayerNo) && Game.PowerRating[static_cast<size_t>(Game.PlayerNo)] <= kLowPower &&
        wasPowered && supply != 0)
        GameSound_Play(0, kLowPowerSample);
    // Has to be last: the building loop may have written the plant's own EFF if power.txt lists
    // it.
    SetPlantEff(remaining, player);
}

}  // namespace

void Power_Load()
{
    PowerTable = {};
    PowerEntryCount = 0;
    PowerPlantType = DesktopSide == 2 ? kAlienPowerPlant : kHumanPowerPlant;
    YRL_File* f = File_Open("power.txt", "rt");
    if (!f) {
        Error_Handler("FAILED TO OPEN (power.txt) FILE", 1, "power", __LINE__, __TIME__, __DATE__);
        return;
    }
    char line[256];
    while (File_GetString(line, sizeof line, f)) {
        if (line[0] == '#' || PowerEntryCount >= kPowerEntries)
            continue;
        PowerEntry e;
        // All six fields must parse or the line is skipped, blank lines included; the name stops
        // at the first white space or after 19 characters.
        if (std::sscanf(line, "%19s %d %d %d %d %d", e.Name, &e.Use, &e.Range, &e.Falloff, &e.Fourth, &e.LinkRange) < 6)
            continue;
        PowerTable[static_cast<size_t>(PowerEntryCount++)] = e;
    }
    File_Close(f);
}


int32_t Power_GetUse(const char* name)
{
    const PowerEntry* e = Power_Find(name);
    return e ? e->Use : 0;
}

int32_t Power_GetRange(const char* name)
{
    const PowerEntry* e = Power_Find(name);
    return e ? e->Range : -1;
}

int32_t Power_GetLinkRange(const char* name)
{
    const PowerEntry* e = Power_Find(name);
    return e ? e->LinkRange : -1;
}

int32_t Power_GetFalloff(const char* name)
{
    const PowerEntry* e = Power_Find(name);
    return e ? e->Falloff : -1;
}

void Power_UpdateAll(int32_t)
{
    bool wasPowered = false;
    if (Game.NetworkOn) {
        for (int32_t slot = 0; slot < kNetSlots; ++slot)
            if (NetPlayers[static_cast<size_t>(slot)].present)
                UpdatePlayer(slot, wasPowered);
        return;
    }
    for (int32_t player = 0; player < Game.Players && Game_IsPlayerSlot(player); ++player)
        UpdatePlayer(player, wasPowered);
}

// Counts otherwise than UpdatePlayer: 100 for each plant in State 0 that this player owns,
// whatever its extensions or health, and only his buildings as consumers. Units, GlobalPowerRating
// and the warning sound are left alone. Two plants at stage 2 therefore give 200 here.
void Power_UpdateSide(int32_t player)
{
    if (player == -1) {
        Power_UpdateAll(0);
        return;
    }
    if (!Game_IsPlayerSlot(player))
        return;
    int32_t remaining = 0;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X != kBuildingRemoved && b.Type == PowerPlantType && b.PNO == player && b.State == 0)
            remaining += 100;
    }
    for (int32_t i = 0; i < BuildingCount; ++i) {
        Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X == kBuildingRemoved || b.PNO != player || !BuildingType_IsId(b.Type))
            continue;
        const PowerEntry* e = Power_Find(BuildingTypeTable[b.Type].Name);
        if (!e)
            continue;
        const int32_t use = e->Use & 0xFF;
        if (remaining < use)
            b.EFF = 0;
        else
            DrawUse(remaining, use, b.EFF, Power_BuildingEfficiency(i, player));
    }
    Game.PowerRating[static_cast<size_t>(player)] = remaining;
    SetPlantEff(remaining, player);
}

// Reach is a square of 32-unit cells around the plant: the larger of the two axis distances
// counts, and each cell beyond the range costs one falloff. With range 5 and falloff 10, 8 cells
// give 100 - 3 * 10 = 70, and from 15 cells on it is 0.
int32_t Power_BuildingEfficiency(int32_t row, int32_t player)
{
    Building* b = Building_Row(row);
    if (!b || !BuildingType_IsId(b->Type))
        return 0;
    const Building* plant = FirstPlant(PlantTypeOf(player));
    const int32_t cx = std::abs(b->X - (plant ? plant->X : 0)) / 32;
    const int32_t cz = std::abs(b->Z - (plant ? plant->Z : 0)) / 32;
    const char* name = BuildingTypeTable[b->Type].Name;
    const int32_t range = Power_GetRange(name);
    if (range >= cx && range >= cz)
        b->EFF = 100;
    else
        b->EFF = 100 - std::min((std::max(cx, cz) - range) * Power_GetFalloff(name), 100);
    return b->EFF;
}

// Units have no falloff: the straight distance in cells decides between 100 and 0. An offset of 3
// and 4 cells is a distance of 5, so range 5 powers the unit and range 4 does not.
int32_t Power_UnitEfficiency(int32_t row, int32_t player)
{
    Object* o = Object_Row(row);
    if (!o || o->Type < 0 || o->Type >= TypeCount)
        return 0;
    const char* name = TypeTable[static_cast<size_t>(o->Type)].name;
    if (!Power_IsListed(name)) {
        o->Efficiency = 0;
        return 0;
    }
    const Building* plant = FirstPlant(PlantTypeOf(player));
    const int32_t dx = std::abs((o->X >> 16) - (plant ? plant->X : 0)) / 32;
    const int32_t dz = std::abs((o->Z >> 16) - (plant ? plant->Z : 0)) / 32;
    const int32_t d = static_cast<int32_t>(Maths_Sqrt(static_cast<double>(dx * dx + dz * dz), "power", __LINE__));
    o->Efficiency = Power_GetRange(name) < d ? 0 : 100;
    return o->Efficiency;
}

void Power_CentreOnPlant()
{
    const int32_t side = SideOf(Game.PlayerNo);
    if (side != 1 && side != 2)
        return;
    const int32_t type = PlantTypeOf(Game.PlayerNo);
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X == kBuildingRemoved || b.Type != type || b.PNO != Game.PlayerNo)
            continue;
        ViewState.centreX = b.X;
        ViewState.centreZ = b.Z;
        View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.zoom);
        return;
    }
}

// In contrast to Supply it tests the owner and leaves health aside, so a damaged plant keeps its
// level here. Stage 0 gives 1, and stage 2 or more gives 3.
int32_t Power_PlantLevel(int32_t player)
{
    int32_t level = 0;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X != kBuildingRemoved && b.Type == kHumanPowerPlant && b.PNO == player &&
            b.State == static_cast<int32_t>(BuildingState::Complete))
            level = std::min<int32_t>(b.ExtensionStage, 2) + 1;
    }
    return level;
}
