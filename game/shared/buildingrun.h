#pragma once
// What the object module's level start and frame ask of the buildings: load the types,
// create the level list's buildings, step them, draw them and the placement footprint.

#include <cstdint>

#include "game/shared/seam.h"

struct DrawEntry;

// Filled by Building_ProvideCalls.
struct BuildingRunCalls {
    int32_t (*loadDefs)() = nullptr;
    int32_t (*createWithId)(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z) = nullptr;
    void (*update)(int32_t side) = nullptr;
    void (*draw)(const DrawEntry& entry) = nullptr;
    void (*drawPlacement)() = nullptr;
};
extern BuildingRunCalls BuildingRun;

// Reads "build\dir.txt" and every definition it names into BuildingTypeTable, in full
// for the types the work folder's "building.txt" lists; loads the shared sprites and
// empties the building table. 1, or 0 when the directory list cannot be opened.
inline int32_t Building_LoadDefs()
{
    return Seam_Call(BuildingRun.loadDefs, "Building_LoadDefs")();
}

// A complete building of the named type for side, placed at (x, y, z) (x and z down to
// a multiple of 32) with its footprint occupied. The key is stored but not bound: the
// caller binds it and sets State. The row, or -1 when 600 buildings stand or the name
// is no type.
inline int32_t Building_CreateWithId(const char* typeName, int32_t key, int32_t side, int32_t x, int32_t y, int32_t z)
{
    return Seam_Call(BuildingRun.createWithId, "Building_CreateWithId")(typeName, key, side, x, y, z);
}

// One tick of every building of side (-1 all).
inline void Building_Update(int32_t side)
{
    Seam_Call(BuildingRun.update, "Building_Update")(side);
}

// Draws the building of a draw-list entry (its portal point sx, sy, scale, zoom and
// row index). Drawing also serves the power grid's update request, holds the
// production of a damaged producing building and prints the foundation of a building
// two ticks into its construction.
inline void Building_Draw(const DrawEntry& entry)
{
    Seam_Call(BuildingRun.draw, "Building_Draw")(entry);
}

// The footprint of the building being placed follows the pointer over the view, once a
// frame in building mode.
inline void Build_DrawPlacement()
{
    Seam_Call(BuildingRun.drawPlacement, "Build_DrawPlacement")();
}
