#pragma once
// Building types: the sprites every type shares, their loading and their sizes. The
// rest of the building module and the terrain refer to a type by its id, the index
// into BuildingTypeTable.

#include <array>
#include <cstdint>

#include "game/shared/buildingtype.h"
#include "game/shared/buildingrun.h"

// Sprites every building draws with, loaded with the types; -1 none.
constexpr int32_t kBuildingScorches = 5;
constexpr int32_t kSiliconPieces = 4;
constexpr int32_t kBuildingFlags = 8;
constexpr int32_t kScaffoldBlocks = 13;
struct BuildingSpriteSet {
    std::array<int32_t, 2> NoPower{-1, -1};
    std::array<int32_t, kBuildingScorches> Scorch{-1, -1, -1, -1, -1};
    int32_t DeadSandbag = -1;
    std::array<int32_t, kSiliconPieces> SiliconPiece{-1, -1, -1, -1};
    int32_t SandbagBlock = -1;
    int32_t Crater = -1;
    int32_t Spanner = -1;
    std::array<int32_t, kBuildingFlags> Flag{};
    std::array<int32_t, kScaffoldBlocks> Scaffold{};   // blocks 1..13
};
extern BuildingSpriteSet BuildingSprites;

// Chosen by the local side with the no-power overlays.
extern std::array<int32_t, 2> NoPowerModes;
extern int32_t RadarRate13;
extern int32_t RadarRate11;

// 1 when a line of the list file at path begins with the word name, case aside.
int32_t BuildingList_Contains(const char* path, const char* name);

