#pragma once
// What the script's built-ins read, gathered before every single-player run of the
// script, and the two standing orders of the computer side.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/shared/levelscript.h"

constexpr int32_t kScriptPlayers = 16;
constexpr int32_t kScriptTypeCounts = 256;

struct ScriptStatsRecord {
    std::array<int32_t, kScriptPlayers> SideUnits{};
    std::array<int32_t, kScriptPlayers> SideBuildings{};
    std::array<int32_t, kScriptTypeCounts> TypeUnits{};
    std::array<int32_t, kScriptPlayers> PowerPointX{}, PowerPointZ{};
    std::array<int32_t, kScriptPlayers> MinePointX{}, MinePointZ{};
    std::array<int32_t, kScriptPlayers> GenPointX{}, GenPointZ{};
};
extern ScriptStatsRecord ScriptStats;

// Building types the statistics and the built-ins name.
enum ScriptBuildingType : int32_t {
    SBT_GENERATOR = 2, SBT_ALIEN_POWER = 3, SBT_HUMAN_POWER = 4, SBT_MINE = 10,
};

void Script_GatherStats();
// Object rows (dead ones too) of types of that race, less scenery and packs.
int32_t Script_CountUnits(int32_t race);
// Buildings of types of that race, less the six that never count.
int32_t Script_CountBuildings(int32_t race);
// True for the building types that the useful counts and the end test pass over.
bool Script_IsUselessBuildingType(int32_t type);
// Objects of the named type gathered this tick; -1 when the level has no such type.
int32_t Script_CountNamed(std::string_view name);

// Script_UnitNear, passing over objects whose type is named exactly name.
int32_t Script_UnitNearNotNamed(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface,
                                std::string_view name);

// Fills the slots of the object step's script update and nearest-unit test.
void ScriptStats_ProvideCalls();
