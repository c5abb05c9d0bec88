/*
 * Holds the building type table and finds an id by exact, case-sensitive name; the lowest id wins
 * among duplicates.
 */
#include "game/shared/buildingtype.h"

#include <cstring>

std::array<BuildingType, kBuildingTypes> BuildingTypeTable;
int32_t BuildingTypeCount = 0;

int32_t BuildingType_FindByName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < BuildingTypeCount && i < kBuildingTypes; ++i)
        if (std::strcmp(BuildingTypeTable[static_cast<size_t>(i)].Name, name) == 0)
            return i;
    return -1;
}
