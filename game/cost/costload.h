#pragma once
// Loading the cost table: the master price list and the level's own cost.txt in the
// work folder, with its offers, free units, terraform names and extras.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kCostExtras = 20;
constexpr int32_t kCostExtraNames = 17;

struct CostExtra {
    int32_t Available = 0;
    int32_t Value = 0;
};
extern std::array<CostExtra, kCostExtras> ExtrasTable;
extern int32_t CostBuildCount, CostArtlrCount, CostMunitCount;
extern int32_t GlidderUpgradeLevel;    // 0, 1 or 2
extern int32_t ExtrasSectionFound;     // a level file had EXTRAS; kept between missions

// The master list (a bare name: archive libraries, then disk), then the work folder's
// cost.txt. A missing file, an unknown entry type or more than 100 entries is fatal.
void Cost_Load(const char* path);
// One line of the level file's first section: count 255 names a terraform slot, any
// other count offers the entries of that name with that many free units.
void Cost_SetLevelLimit(std::string_view name, int32_t count);
// The level file's EXTRAS section; an unknown extra is fatal.
void Cost_LoadExtras();
// 0..16 of an extra's name, -1 for any other.
int32_t Cost_ExtraIndex(std::string_view name);
// The first entry of type "BUILD", "MUNIT" or "ARTLR"; -1 none. The build menus list
// their entries from there.
int32_t Cost_FirstBuild();
int32_t Cost_FirstMunit();
int32_t Cost_FirstArtlr();

// The state of the local player's (any player's with PlayerNo -1) finished buildings
// of a type: -1 none, else 1 when all are damaged below 50, plus 2 when none has power.
int32_t Cost_ProducerState(int32_t kind);
// Every entry's ProducerState from the state of the buildings that make it (the
// argument is not used).
void Cost_UpdateAvailability(int32_t unused);
