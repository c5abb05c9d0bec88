#pragma once
// Everything that can be bought during a mission: one entry per building, unit or
// defence with its side, price and sell value; and the level's terraform slots.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kTerraformSlots = 4;
constexpr int32_t kTerraformNameSize = 20;

// A thing the alien side can terraform into: its name from the level's cost file,
// its icon and palette (the mission's start-up loads them) and its kind 1..6.
struct TerraformSlot {
    char name[kTerraformNameSize] = "NULL";
    int32_t paletteSlot = -1;   // -1 none
    int32_t iconSprite = -1;    // -1 none
    int32_t iconScale = 0;      // percent
    int32_t kind = 0;
};

extern std::array<TerraformSlot, kTerraformSlots> TerraformSlots;
extern int32_t TerraformSlotCount;

constexpr int32_t kCostEntries = 100;

struct CostEntry {
    char Name[80] = {};
    char Type[80] = {};          // "BUILD", "ARTLR" or "MUNIT"
    char SideText[80] = {};
    int32_t SideCode = 0;        // 1 human, 2 alien, 0 other
    int32_t Price = 0;
    int32_t SellValue = 0;
    int32_t HasSellValue = 0;
    int8_t ProducerState = 0;
    uint8_t Offered = 0;
    char IconName[255] = {};
    int32_t IconSprite = -1;
    char Description[255] = {};
    char ExtraName[255] = {};
    uint8_t FreeCount = 0;
};

extern std::array<CostEntry, kCostEntries> CostTable;
// Index of the last filled entry; -1 when there are none.
extern int32_t CostLastIndex;

// Index of the first entry of exactly that name, -1 none.
int32_t Cost_FindEntry(std::string_view name);
// The building type of exactly that name, provided the name has an entry; else -1.
int32_t Cost_GetObjectType(std::string_view name);
// The building type named like entry index, -1 none (or no such entry).
int32_t Cost_BuildingTypeIndex(int32_t index);
// 0 and the entry's price, or -1 with price untouched.
int32_t Cost_GetPrice(std::string_view name, int32_t* price);

// 1 unless a unit at or below height 16 has its body, widened by its radius, strictly
// inside the square of half size half around (x, z).
int32_t Cost_AreaClear(int32_t x, int32_t z, int32_t half);

// Key of the first helipad (table order) of the player that is not reserved, not under
// construction and has nothing standing on it; -1 none.
int32_t Cost_FindFreeHelipad(int32_t player);
