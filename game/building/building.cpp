#include "game/building/building.h"

#include "game/terain/grids.h"

std::array<BuildingType, kBuildingTypes> BuildingTypeTable;
int32_t BuildingTypeCount = 0;

std::array<Building, kBuildingTableSize> BuildingTable;
int32_t BuildingCount = 0;
int32_t BuildingsChanged = 0;

int32_t BuildingType_CellsWide(const BuildingType& t)
{
    return (t.Width + 31) / 32;
}

int32_t BuildingType_CellsHigh(const BuildingType& t)
{
    return (t.Height + 31) / 32;
}

BuildingFootprint Building_FootprintOf(int32_t type, int32_t x, int32_t z)
{
    BuildingFootprint f;
    if (!BuildingType_IsId(type))
        return f;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    f.Width = BuildingType_CellsWide(t);
    f.Height = BuildingType_CellsHigh(t);
    f.CellX = (x >> 5) - f.Width / 2;
    f.CellZ = (z >> 5) - f.Height / 2;
    return f;
}

int32_t Building_Remove(int32_t row)
{
    if (row < 0 || row >= BuildingCount)
        return 0;
    Building& b = BuildingTable[static_cast<size_t>(row)];
    if (b.X == kBuildingRemoved)
        return 0;
    BuildingsChanged = 1;
    if (BuildingType_IsId(b.Type) && b.PNO < kBuildingLostSides)
        ++BuildingTypeTable[b.Type].LostBySide[b.PNO];
    const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
    b.X = kBuildingRemoved;
    Terrain_UnmarkBuildingLogged(b.Type, f.CellX, f.CellZ, f.Width, f.Height);
    return BuildingCount;
}
