#pragma once
// The building type record: one per type id, read from the type's definition file.
// The terrain and the units read the types' footprints and kinds; the building
// module loads the table.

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

constexpr bool BuildingType_IsId(int32_t type) { return type >= 0 && type < kBuildingTypes; }

// The footprint in collision cells: Width and Height rounded up to whole cells.
int32_t BuildingType_CellsWide(const BuildingType& t);
int32_t BuildingType_CellsHigh(const BuildingType& t);

// Id of the building type of exactly that name among ids 0..BuildingTypeCount-1; -1
// none.
int32_t BuildingType_FindByName(const char* name);

// The footprint value of a cell; cells beyond the 16 x 16 grid are not part of it.
inline int32_t BuildingType_FootprintAt(const BuildingType& t, int32_t column, int32_t row)
{
    if (column < 0 || row < 0 || column >= kBuildingGrid || row >= kBuildingGrid)
        return kFootprintFree;
    return t.Collision[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
