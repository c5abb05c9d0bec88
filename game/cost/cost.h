#pragma once
// The level's price list and what it names: the terraform slots of the alien side.

#include <array>
#include <cstdint>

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
