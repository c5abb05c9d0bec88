#pragma once
// The power grid. Each side's power plants supply a fixed amount; the consumers that
// power.txt names draw from it in table order, each within reach of its side's power
// plant, and those that find too little left are switched off. The outcome is each
// building's EFF, each powered unit's Efficiency and the players' power ratings.

#include <array>
#include <cstdint>

#include "game/shared/powerlist.h"

// Building type counted as a power plant by the one-side update: 3 on the alien
// desktop, else 4.
extern int32_t PowerPlantType;

// Reads power.txt; a missing file is fatal.
void Power_Load();
int32_t Power_GetUse(const char* name);
int32_t Power_GetRange(const char* name);
int32_t Power_GetLinkRange(const char* name);
int32_t Power_GetFalloff(const char* name);

// Every player's grid (the argument is not used).
void Power_UpdateAll(int32_t unused);
// One player's buildings only (network games); -1 updates everyone.
void Power_UpdateSide(int32_t player);
// The new EFF of a building and the new Efficiency of a unit for player's side.
int32_t Power_BuildingEfficiency(int32_t row, int32_t player);
int32_t Power_UnitEfficiency(int32_t row, int32_t player);
// 1..3 by the extensions of the player's human power plant (the last finished one in
// the table), 0 without one.
int32_t Power_PlantLevel(int32_t player);
// Puts the main view on the local player's first power plant; nothing without one.
void Power_CentreOnPlant();
