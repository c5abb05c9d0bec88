#pragma once
// Everything that can be bought during a mission: one entry per building, unit or
// defence with its side, price and sell value; and the level's terraform slots.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/shared/costquery.h"
#include "game/shared/costtable.h"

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

// The building type of exactly that name, provided the name has an entry; else -1.
int32_t Cost_GetObjectType(std::string_view name);
// The building type named like entry index, -1 none (or no such entry).
int32_t Cost_BuildingTypeIndex(int32_t index);

// Fills the slots through which buildings, routes and the desktop ask the purchases.
void Cost_ProvideCalls();
