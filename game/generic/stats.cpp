/*
 * Takes a census of the object and building tables and drives the level's script update. In a
 * single-player game each update gathers ScriptStats and then runs the script, whose production
 * code reads the counts and base points from there. In a network game no script runs; units and
 * useful buildings are counted per side to decide the result. The gathering pass is not read-only:
 * it also changes the AI of computer units and sends laser men to blobs.
 */
#include "game/generic/stats.h"

#include "game/building/building.h"
#include "game/shared/game.h"
#include "game/shared/missionresult.h"
#include "game/generic/script.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/terain/grids.h"
#include "game/shared/levelscript.h"

ScriptStatsRecord ScriptStats;

namespace {

bool IsPlayer(int32_t p) { return p >= 0 && p < kScriptPlayers; }

// The building types never counted as useful: sandbags, chapels and the like.
constexpr int32_t kUselessBuildingTypes[] = {0, 12, 22, 23, 25, 26};

// Object types the unit counts pass over.
constexpr std::string_view kNotUnits[] = {"RockObject",     "TreeObject",   "HumanMedicalPak",
                                          "HumanFuelPak",   "HumanAmmoPak", "HumanTwitch"};

// Takes 64 bits because map distances can overflow 32: 50000 squared is 2500000000, above the
// int32_t limit of 2147483647.
int64_t Square(int64_t v) { return v * v; }

// Returns the first row whose object overlaps the circle, -1 when there is none, or -2 when the
// ground itself is not clear. The ground is tested only for a real unit; a self of -1 skips that
// test and exempts no row. Callers wanting a free spot must compare with -1, since 0 is a valid
// row.
int32_t UnitNear(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface,
                 const std::string_view* skipName)
{
    if (self >= 0 && !Terrain_AreaIsClear(x, z, radius, surface))
        return -2;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (r == self || (o.Status & OBJ_DEAD))
            continue;
        const ObjectType* t = Object_TypeOf(r);
        if (!t)
            continue;
        if (skipName && std::string_view(t->name) == *skipName)
            continue;
        // Compares squares to avoid a square root. With a type radius of 20 and a radius of 60 the
        // limit is 80 * 80 = 6400, and an object exactly 80 away is not near.
        const int64_t d2 = Square(int64_t{o.X >> 16} - x) + Square(int64_t{o.Y >> 16} - y) + Square(int64_t{o.Z >> 16} - z);
        if (d2 < Square(int64_t{t->RADIUS} + radius))
            return r;
    }
    return -1;
}

}  // namespace

bool Script_IsUselessBuildingType(int32_t type)
{
    for (const int32_t t : kUselessBuildingTypes)
        if (t == type)
            return true;
    return false;
}

// Answers from the last Script_GatherStats, not from the live table. -1 means the type is unknown
// or beyond the counted range, while 0 means there are none.
int32_t Script_CountNamed(std::string_view name)
{
    const int32_t t = Object_FindType(name);
    if (t < 0 || t >= kScriptTypeCounts)
        return -1;
    return ScriptStats.TypeUnits[static_cast<size_t>(t)];
}

namespace {

// Drops the name parameter so that the signature fits the LevelScript.unitNear slot.
int32_t LevelScriptUnitNear(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface)
{
    return UnitNear(self, x, y, z, radius, surface, nullptr);
}

}  // namespace

int32_t Script_UnitNearNotNamed(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface,
                                std::string_view name)
{
    return UnitNear(self, x, y, z, radius, surface, &name);
}

// Counts by the side of the object's type, not by its PlayerNo. The skipped names are resolved to
// type numbers once, before the scan, which saves comparing names for each object.
int32_t Script_CountUnits(int32_t race)
{
    int32_t skip[std::size(kNotUnits)];
    for (size_t i = 0; i < std::size(kNotUnits); ++i)
        skip[i] = Object_FindType(kNotUnits[i]);
    int32_t count = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const ObjectType* t = Object_TypeOf(r);
        if (!t || t->side != race)
            continue;
        bool counted = true;
        for (const int32_t s : skip)
            counted = counted && ObjectTable[static_cast<size_t>(r)].Type != s;
        count += counted;
    }
    return count;
}

int32_t Script_CountBuildings(int32_t race)
{
    int32_t count = 0;
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const int32_t type = BuildingTable[static_cast<size_t>(b)].Type;
        // The id check must come first, because it keeps a bad type from indexing
        // BuildingTypeTable.
        if (BuildingType_IsId(type) && BuildingTypeTable[static_cast<size_t>(type)].Race == race &&
            !Script_IsUselessBuildingType(type))
            ++count;
    }
    return count;
}

// Rebuilds all counts and points from nothing, so lost units and buildings drop out by themselves.
// ComputerPlayer is set before the loops because they compare owners with it.
void Script_GatherStats()
{
    const int32_t blob = Object_FindType("AlienBlob");
    const int32_t laserMan = Object_FindType("AlienLaserMan");
    // The computer takes slot 0 only when the user is player 1; for any other user slot it is 1.
    ComputerPlayer = Game.PlayerNo == 1 ? 0 : 1;
    ScriptStats.TypeUnits.fill(0);
    ScriptStats.SideUnits.fill(0);
    ScriptStats.SideBuildings.fill(0);

    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.Type >= 0 && o.Type < kScriptTypeCounts)
            ++ScriptStats.TypeUnits[static_cast<size_t>(o.Type)];
        if (IsPlayer(o.PlayerNo))
            ++ScriptStats.SideUnits[o.PlayerNo];

        // Computer units left in CONTROL go out to rampage when their type can.
        const ObjectType* t = Object_TypeOf(r);
        // The type's AI entry for rampage must be non-zero, otherwise the unit stays in CONTROL.
        // Both targets are cleared so that it does not carry an old one into the new mode.
        if (o.AI == AI_CONTROL && t && t->AI[AI_RAMPAGE] != 0 && o.PlayerNo == ComputerPlayer) {
            o.hunt = -1;
            o.hunt2 = -1;
            o.AI = AI_RAMPAGE;
        }
        // Every 200 ticks of a blob's life its loose laser men are called to it.
        if (blob >= 0 && o.Type == blob && o.Timer % 200 == 0) {
            for (int32_t j = 0; j < ObjectCount; ++j) {
                const Object& m = ObjectTable[static_cast<size_t>(j)];
                if (laserMan < 0 || m.Type != laserMan || m.PlayerNo != ComputerPlayer)
                    continue;
                if ((m.AI != AI_RAMPAGE && m.AI != AI_CONTROL) || m.Act == 10 || m.Act == 11 || m.Act == 12)
                    continue;
                // Passing j as the unit itself also tests the ground under it. A man on blocked
                // ground or with a neighbour too close gives something other than -1 and is not
                // sent.
                if (Script_UnitNear(j, m.X >> 16, 0, m.Z >> 16, 60, 0) == -1)
                    Route_SetDestination(j, o.X >> 16, 0, o.Z >> 16, 0);
            }
        }
    }

    // -1 marks a player without such a building, and Script_PlaceBuilding gives up on it. Without
    // this reset, the point of a destroyed building would still be used.
    ScriptStats.PowerPointX.fill(-1);
    ScriptStats.PowerPointZ.fill(-1);
    ScriptStats.MinePointX.fill(-1);
    ScriptStats.MinePointZ.fill(-1);
    ScriptStats.GenPointX.fill(-1);
    ScriptStats.GenPointZ.fill(-1);
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& building = BuildingTable[static_cast<size_t>(b)];
        // An owner past the 16 players (255 owns nothing) has no statistics to add to.
        if (!IsPlayer(building.PNO))
            continue;
        const size_t p = building.PNO;
        ++ScriptStats.SideBuildings[p];
        // With several buildings of one kind, the last one in the table sets the point, because
        // each match overwrites the one before.
        switch (building.Type) {
        case SBT_ALIEN_POWER:
        case SBT_HUMAN_POWER:
            ScriptStats.PowerPointX[p] = building.X;
            ScriptStats.PowerPointZ[p] = building.Z;
            break;
        case SBT_MINE:
            ScriptStats.MinePointX[p] = building.X;
            ScriptStats.MinePointZ[p] = building.Z;
            break;
        case SBT_GENERATOR:
            ScriptStats.GenPointX[p] = building.X;
            ScriptStats.GenPointZ[p] = building.Z;
            break;
        default:
            break;
        }
    }
}

namespace {

// Gathering comes before Script_Run so that the script decides on this update's numbers, and
// ComputerPlayer is set by then.
void UpdateLevelScript()
{
    RouteSearchCount = 0;
    if (Game.NetworkOn == 0) {
        Script_GatherStats();
        Script_Run();
        return;
    }
    // Any Side other than 2 is treated as side 1, with side 2 as its enemy.
    const int32_t own = Game.Side == 2 ? 2 : 1;
    const int32_t enemy = Game.Side == 2 ? 1 : 2;
    // The enemy is checked first, so when both sides are empty in the same update the result is 1.
    // Useless building types are left out of the count and cannot keep a side alive.
    if (Script_CountUnits(enemy) + Script_CountBuildings(enemy) == 0)
        Game_SetMissionResult(1);
    else if (Script_CountUnits(own) + Script_CountBuildings(own) == 0)
        Game_SetMissionResult(2);
}

}  // namespace

void ScriptStats_ProvideCalls()
{
    LevelScript.update = &UpdateLevelScript;
    LevelScript.unitNear = &LevelScriptUnitNear;
}
