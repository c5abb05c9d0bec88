#pragma once
// Per-frame recount of each player's health and assets, and the small questions the
// desktop asks about the local player's selection, buildings and the cost table.

#include <cstdint>

#include "game/shared/debugswitches.h"

// PlayerHealth of players 0..Players-1 (average health of units and buildings in
// percent, 0 with none) and PlayerAssetCount of all 16.
void Player_UpdateHealth();
// 1 when a selected object of the local player (any with PlayerNo -1) has an AI
// handler for the mode; mode 2 is offered on EASY only.
int32_t Select_CanUseAiMode(int32_t mode);
// 1 when a selected object of the local player has the type of exactly that name.
int32_t Select_HasType(const char* typeName);
// 1 when PlayerNo names a player without units or buildings.
int32_t Player_HasNoAssets();
// 1 when the player owns an idle building of the type with health and efficiency above 75.
int32_t Build_HasWorking(int32_t type, int32_t player);
// Next (previous) cost entry after (before) index, wrapping, that is an alien item the
// level offers. Returns the index unchanged (or -1 for an empty table) when there is none.
int32_t AlienPanel_NextItem(int32_t index);
int32_t AlienPanel_PrevItem(int32_t index);

