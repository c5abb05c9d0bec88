#pragma once
// Everything that can be bought during a mission: one entry per building, unit or
// defence with its side, price and sell value. The mission's results read it too.

#include <array>
#include <cstdint>
#include <string_view>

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
