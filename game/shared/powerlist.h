#pragma once
// The power list as power.txt gives it: what each consumer draws and how far it
// reaches. The objects' step asks whether a type draws power from the grid.

#include <array>
#include <cstdint>

constexpr int32_t kPowerEntries = 30;

struct PowerEntry {
    char Name[20] = {};
    int32_t Use = 0;         // power drawn; the grid takes the low 8 bits
    int32_t Range = 0;       // supply range in cells around the power plant
    int32_t LinkRange = 0;
    int32_t Falloff = 0;     // efficiency lost per cell beyond Range, in percent
    int32_t Fourth = 0;      // stored, not read
};

extern std::array<PowerEntry, kPowerEntries> PowerTable;
extern int32_t PowerEntryCount;

// The entry of exactly that name; null none.
const PowerEntry* Power_Find(const char* name);
int32_t Power_IsListed(const char* name);
