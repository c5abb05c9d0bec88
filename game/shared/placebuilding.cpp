/*
 * Defines the one slot the placement frame is called through, null until filled.
 */
#include "game/shared/placebuilding.h"

PlaceBuildingCalls BuildingPlacement;
