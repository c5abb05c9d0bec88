#pragma once
// Questions asked of the object table: what lies under the pointer, what a body would
// bump into, which enemy is in reach, how far apart two objects are. Each is one scan
// in table order that answers with the first row passing its test (the lowest row wins
// every tie), -1 for none. Distances are compared squared and strictly: a thing exactly
// at the limit is not found. Points are whole world units. The collision and point
// queries Object_AtPoint2D, Object_CollisionAt and Object_FindOverlap are in object.h.

#include <cstdint>

#include "game/object/object.h"

// Enemies of the row's player within radius of it (3-D); passes over invisible and fake
// objects, not over dead ones. -1 at once when the row itself is dead.
int32_t Object_FindEnemyNear(int32_t row, int32_t radius);
// As Object_FindEnemyNear (fakes included) with the candidate strictly on one side of
// the row: quadrant 0 west (dx < 0), 1 east, 2 north (dz < 0), any other south.
int32_t Object_FindEnemyInQuadrant(int32_t row, int32_t radius, int32_t quadrant);
// Visible enemies of player, other than row, flying above 32 units, within radius of
// (x, y, z).
int32_t Object_FindEnemyAirborne(int32_t player, int32_t row, int32_t x, int32_t y, int32_t z, int32_t radius);
// Live colliding objects within radius of (x, z), on the ground plane.
int32_t Object_NearPoint(int32_t x, int32_t z, int32_t radius);
// Live colliding objects, other than row, overlapping it where it stands.
int32_t Object_FindCollider(int32_t row);
// Live objects whose ground point (where they show on the view's ground plane) lies
// within their radius of (x, z); the pointer's pick.
int32_t Object_AtScreenPoint(int32_t x, int32_t z);
// As Object_AtScreenPoint with radius added to each candidate's.
int32_t Object_AtScreenPointRadius(int32_t x, int32_t z, int32_t radius);
// Live colliding objects of the type side race, other than row, that a body of row's
// size at (x, y, z) would overlap.
int32_t Object_FindOfRaceAt(int32_t row, int32_t race, int32_t x, int32_t y, int32_t z);
// Live colliding objects within their radius and 10 of (x, y, z).
int32_t Object_AtPoint3D(int32_t x, int32_t y, int32_t z);

// Objects in use of the type side race, other than row, within radius and their own
// radius of it.
int32_t Object_FindOfRaceNear(int32_t row, int32_t race, int32_t radius);
// Objects in use and colliding of the type side race, other than row, overlapping it.
int32_t Object_FindColliderOfRace(int32_t row, int32_t race);
// Live colliding objects, other than row, within radius and their own of (x, y, z).
int32_t Object_FindAtPointExcept(int32_t row, int32_t x, int32_t y, int32_t z, int32_t radius);
// 1 when a live colliding object stands strictly inside the square of half-size half
// around (x, z), else 0.
int32_t Object_AnyInSquare(int32_t x, int32_t z, int32_t half);

// Whole-unit distance between two objects (truncated square root); -1 when either is
// dead or no row.
int32_t Object_Distance(int32_t a, int32_t b);
// Key of a random enemy of the row's player: mode -1 an object or a building, 0 objects
// only, 1 buildings only; -1 none.
int32_t Object_RandomEnemyKey(int32_t row, int32_t mode);
// Where the object stands relative to (x, z): 0 east and north, 1 east and south, 2
// west and north, 3 west and south (east: X >= x, south: Z >= z). Also kept in the
// object's RoutePoint.
int32_t Object_SetQuadrant(int32_t row, int32_t x, int32_t z);
// The first building met walking from (x1, z1) toward (x2, z2) in sixteen probes; the
// point probed last goes to x and z. -1 none.
int32_t Building_FindOnLine(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* x, int32_t* z);
