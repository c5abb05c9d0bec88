#include "game/building/create.h"

#include <cstring>

#include "game/building/building.h"
#include "game/object/object.h"
#include "game/terain/grids.h"

namespace {

constexpr int32_t kLauncherType = 6;
constexpr int32_t kAlienPowerPlant = 3;
constexpr int32_t kHumanPowerPlant = 4;
constexpr int32_t kSiliconSilo = 21;

}  // namespace

int32_t BuildingType_FindByName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < BuildingTypeCount && i < kBuildingTypes; ++i)
        if (std::strcmp(BuildingTypeTable[static_cast<size_t>(i)].Name, name) == 0)
            return i;
    return -1;
}

int32_t Building_CreateWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z)
{
    if (BuildingCount >= kBuildingTableSize)
        return -1;
    const int32_t type = BuildingType_FindByName(typeName);
    if (type < 0)
        return -1;
    const int32_t row = BuildingCount;
    Building& b = BuildingTable[static_cast<size_t>(row)];
    b = Building{};
    b.Key = key;
    b.Type = static_cast<uint8_t>(type);
    b.PNO = static_cast<uint8_t>(side);
    b.X = x & ~31;
    b.Y = y;
    b.Z = z & ~31;
    b.Health = 100;
    b.Tg = '@';
    b.Reserved52 = 255;
    b.CHILD = -1;
    b.STATUS = 1;
    b.Reserved70 = 1;
    b.Aux = type == kSiliconSilo ? 3 : 0;
    const BuildingFootprint f = Building_FootprintOf(type, x, z);
    Terrain_MarkBuildingLogged(type, f.CellX, f.CellZ, f.Width, f.Height);
    if (type == kLauncherType) {
        const int32_t rocket = Object_Create("HumanRocket", side, 0, b.X - 32, 8, b.Z, 0);
        if (rocket != -1) {
            b.CHILD = ObjectTable[static_cast<size_t>(rocket)].Key;
            ObjectTable[static_cast<size_t>(rocket)].hunt = key;
        }
    }
    if (type == kHumanPowerPlant)
        b.EFF = 100;
    if (type == kAlienPowerPlant)
        b.Sb = -1;
    BuildingsChanged = 1;
    ++BuildingCount;
    return row;
}
