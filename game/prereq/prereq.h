#pragma once
// What a network player must own before buying a building, unit, item or satellite:
// the blocks of PREREQ.TXT. Outside network games everything may be bought.

#include <array>
#include <cstdint>

constexpr int32_t kPrereqEntries = 100;
constexpr int32_t kPrereqRequires = 10;
enum PrereqKind : int32_t { PREREQ_BUILDING = 0, PREREQ_UNIT = 1, PREREQ_ITEM = 2, PREREQ_SATELLITE = 3 };

struct PrereqEntry {
    int32_t Kind = PREREQ_BUILDING;
    char DisplayName[256] = {};
    char Name[20] = {};
    std::array<std::array<char, 24>, kPrereqRequires> Requires{};
    int32_t RequireCount = 0;
};
extern std::array<PrereqEntry, kPrereqEntries> PrereqTable;
extern int32_t PrereqCount;

// Reads the blocks of the file (archive libraries, then disk); a missing file is fatal.
void Prereq_Load(const char* path);
// 1 when the named thing may be bought now; fatal for a requirement without a block.
int32_t Prereq_Check(const char* name);
// 1 when the local player owns a finished building of that type name (any case).
int32_t Prereq_HaveBuilding(const char* name);
// 1 when the local player owns a deployed object of that type name (any case).
int32_t Prereq_HaveUnit(const char* name);
// "CommSat" and "LaserSat" (any case) in orbit for the local player.
int32_t Prereq_HaveSatellite(const char* name);
// Never met.
int32_t Prereq_HaveItem(const char* name);
// Kind of the last block of exactly that name, -1 none.
int32_t Prereq_KindOf(const char* name);
