#pragma once
// Buildings coming into play: complete with a fresh key, with a key the level object
// list gives, or under construction.

#include <cstdint>

#include "game/shared/buildingrun.h"

// As Building_CreateWithId with a fresh key bound to the row.
int32_t Building_Create(const char* typeName, int32_t side, int32_t x, int32_t y, int32_t z);

// A building of the type id under construction (State 2); the computer player of a
// single-player game pays for it. The row, or -1 when 600 buildings stand, the type
// is unknown, or the computer player cannot pay (nothing changes then).
int32_t Building_Construct(int32_t type, int32_t side, int32_t x, int32_t y, int32_t z);
