#pragma once
// Buildings coming into play with a key the level object list gives.

#include <cstdint>

// Id of the building type of exactly that name among ids 0..BuildingTypeCount-1; -1
// none.
int32_t BuildingType_FindByName(const char* name);

// A complete building of the named type for side, placed at (x, y, z) (x and z down to
// a multiple of 32) with its footprint occupied. The key is stored but not bound: the
// caller binds it and sets State. The row, or -1 when 600 buildings stand or the name
// is no type.
int32_t Building_CreateWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z);
