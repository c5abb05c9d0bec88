#pragma once
// Money turned into buildings and units by the local player: the building placed at the
// pointer in building mode, the unit or defence bought at the pointer in unit-placement
// mode. The local player pays here.

#include <cstdint>

#include "game/shared/placebuilding.h"

// The cost entry being bought at the pointer; -1 none.
extern int32_t CurrentPurchase;

// Makes the entry the current purchase: its index, or -1 (and no purchase) when it has
// no price.
int32_t Cost_SelectItem(int32_t entry);
// One frame of unit placement (the player argument is not read: the local player buys).
void Cost_BuyAtCursor(int32_t player);
// Leaves building placement.
void Cost_EndPlacement();
// Power plants of the player (0 for -1), and of a race (1 human, 2 alien) whoever owns them.
int32_t Cost_CountPowerPlants(int32_t player);
int32_t Cost_CountRacePowerPlants(int32_t race);
// The power plants that keep the local player from buying another: its own, or in a
// network game those of its race.
int32_t Cost_CountLocalPowerPlants();
// Adds the next extension to the local player's intact human power plant: 1 when it has
// one (extended or not), 0 when it has none.
int32_t Cost_ExpandPowerPlant();
// 1 when the type's footprint fits with its first cell at (cellX, cellZ).
int32_t Cost_CanPlaceType(int32_t buildingType, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);

// Fills the slot of the building desktop's placement frame.
void Buy_ProvideCalls();
