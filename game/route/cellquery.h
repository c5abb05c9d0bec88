#pragma once
// Cell and area queries of the route module that nothing in the game calls today; kept
// with the module beside the tests the movement step does use.

#include <cstdint>

// 1 when an object's position lies in the cell or a 16 x 16 pattern of points over it
// meets an object's body.
int32_t Route_CellHasObject(int32_t cellX, int32_t cellZ);
// 0 when a corner of a live object lower than 64 units lies within 16 units, on both
// axes, of the centre of the cell of (x, z); else 1. World units.
int32_t Route_CellClearOfObjects(int32_t x, int32_t z);
// Steps cell by cell from (x1, z1) toward (x2, z2); 0 at the first cell before the last
// that is not clear of objects, else 1. World units.
int32_t Route_LineClearOfObjects(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
// 0 when a live object lower than 64, other than exceptRow, has (x, z) strictly inside
// its box of half-width RADIUS + 8; else 1.
int32_t Route_AreaFreeOfObjects(int32_t x, int32_t z, int32_t exceptRow);
// For a cell that passes the size test of the unit being searched, the smallest positive
// distance of its four neighbours in the last search plus 1; else 0.
int32_t Route_NeighbourDistance(int32_t cellX, int32_t cellZ);
// 1 when the cell is held by a building part (occupancy 1) or is marked clear, and
// Route_CellOpen passes.
int32_t Route_CellOpenLoose(int32_t cellX, int32_t cellZ);
