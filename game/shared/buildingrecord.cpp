/*
 * Defines the shared building table, whose rows all start out marked removed.
 */
#include "game/shared/buildingrecord.h"

std::array<Building, kBuildingTableSize> BuildingTable;
int32_t BuildingCount = 0;
