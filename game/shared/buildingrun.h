#pragma once
// What the object module's level start and frame ask of the buildings: load the types,
// create the level list's buildings, step them, draw them and the placement footprint.

#include <cstdint>

struct DrawEntry;

// Reads "build\dir.txt" and every definition it names into BuildingTypeTable, in full
// for the types the work folder's "building.txt" lists; loads the shared sprites and
// empties the building table. 1, or 0 when the directory list cannot be opened.
int32_t Building_LoadDefs();

// Id of the building type of exactly that name among ids 0..BuildingTypeCount-1; -1
// none.
int32_t BuildingType_FindByName(const char* name);

// A complete building of the named type for side, placed at (x, y, z) (x and z down to
// a multiple of 32) with its footprint occupied. The key is stored but not bound: the
// caller binds it and sets State. The row, or -1 when 600 buildings stand or the name
// is no type.
int32_t Building_CreateWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z);

// One tick of every building of side (-1 all).
void Building_Update(int32_t side);

// Draws the building of a draw-list entry (its portal point sx, sy, scale, zoom and
// row index). Drawing also serves the power grid's update request, holds the
// production of a damaged producing building and prints the foundation of a building
// two ticks into its construction.
void Building_Draw(const DrawEntry& entry);

// The footprint of the building being placed follows the pointer over the view, once a
// frame in building mode.
void Build_DrawPlacement();
