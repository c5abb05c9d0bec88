#pragma once
// Building types: one record per type id, read from the type's definition file. The
// rest of the building module and the terrain refer to a type by its id, the index
// into BuildingTypeTable.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kBuildingTypes = 40;
constexpr int32_t kBuildingDamageLevels = 4;
constexpr int32_t kBuildingSections = 6;
constexpr int32_t kBuildingSectionFrames = 60;
constexpr int32_t kBuildingEvents = 6;
constexpr int32_t kBuildingEventFrames = 40;
constexpr int32_t kBuildingHitBytes = 48;
constexpr int32_t kBuildingGrid = 16;        // footprint grids are 16 x 16 collision cells
constexpr int32_t kBuildingLostSides = 8;

// Footprint values: 0 not part of the footprint; 20 tested at placement only; any
// other value occupies the cell.
constexpr int32_t kFootprintFree = 0;
constexpr int32_t kFootprintPlacementOnly = 20;

using FootprintGrid = std::array<std::array<int32_t, kBuildingGrid>, kBuildingGrid>;

struct BuildingType {
    char Name[80] = {};
    int32_t ViewScale = 0;
    std::array<int32_t, kBuildingDamageLevels> Main{};
    std::array<std::array<std::array<int32_t, kBuildingSectionFrames>, kBuildingSections>, kBuildingDamageLevels>
        SectionFrames{};
    std::array<std::array<int32_t, kBuildingSections>, kBuildingDamageLevels> SectionCount{};
    std::array<std::array<int32_t, kBuildingSections>, kBuildingDamageLevels> SectionMode{};
    std::array<std::array<int32_t, kBuildingEventFrames>, kBuildingEvents> EventFrames{};
    std::array<int32_t, kBuildingEvents> EventCount{};
    std::array<uint8_t, kBuildingHitBytes> HitTable{};
    int16_t Width = 0;                   // world units along x
    int16_t Height = 0;                  // world units along z
    int32_t Destroy = 0;
    FootprintGrid Collision{};           // [row = z][column = x]
    FootprintGrid MudTile{};             // [column][row]
    int32_t CollisionColumns = 0;
    int32_t CollisionRows = 0;
    int32_t MudColumns = 0;
    int32_t MudRows = 0;
    int32_t Kind = 0;                    // 3 sandbag, 2 static, 1 tree, 0 other
    int32_t CreationTime = 0;
    int32_t Race = 0;                    // 1 human, 2 alien, 0 neutral
    int32_t ConstructionFrame = 0;
    std::array<int32_t, kBuildingLostSides> LostBySide{};
    int32_t FootprintRadius = 0;
    int32_t Loaded = 0;
};

// Lives for the whole run and starts zeroed.
extern std::array<BuildingType, kBuildingTypes> BuildingTypeTable;
extern int32_t BuildingTypeCount;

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

// Reads "build\dir.txt" and every definition it names into BuildingTypeTable, in full
// for the types the work folder's "building.txt" lists; loads the shared sprites and
// empties the building table. 1, or 0 when the directory list cannot be opened.
int32_t Building_LoadDefs();
// 1 when a line of the list file at path begins with the word name, case aside.
int32_t BuildingList_Contains(const char* path, const char* name);

constexpr bool BuildingType_IsId(int32_t type) { return type >= 0 && type < kBuildingTypes; }

// The footprint in collision cells: Width and Height rounded up to whole cells.
int32_t BuildingType_CellsWide(const BuildingType& t);
int32_t BuildingType_CellsHigh(const BuildingType& t);

// The footprint value of a cell; cells beyond the 16 x 16 grid are not part of it.
inline int32_t BuildingType_FootprintAt(const BuildingType& t, int32_t column, int32_t row)
{
    if (column < 0 || row < 0 || column >= kBuildingGrid || row >= kBuildingGrid)
        return kFootprintFree;
    return t.Collision[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
