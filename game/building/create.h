#pragma once
// Buildings coming into play: complete with a fresh key, with a key the level object
// list gives, or under construction.

#include <cstdint>

// Id of the building type of exactly that name among ids 0..BuildingTypeCount-1; -1
// none.
int32_t BuildingType_FindByName(const char* name);

// A complete building of the named type for side, placed at (x, y, z) (x and z down to
// a multiple of 32) with its footprint occupied. The key is stored but not bound: the
// caller binds it and sets State. The row, or -1 when 600 buildings stand or the name
// is no type.
int32_t Building_CreateWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z);

// As Building_CreateWithId with a fresh key bound to the row.
int32_t Building_Create(const char* typeName, int32_t side, int32_t x, int32_t y, int32_t z);

// A building of the type id under construction (State 2); the computer player of a
// single-player game pays for it. The row, or -1 when 600 buildings stand, the type
// is unknown, or the computer player cannot pay (nothing changes then).
int32_t Building_Construct(int32_t type, int32_t side, int32_t x, int32_t y, int32_t z);
