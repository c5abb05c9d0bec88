/*
 * Defines the slot of the four region map builders, null until filled.
 */
#include "game/shared/regionmaps.h"

RegionMapsCalls RegionMaps;
