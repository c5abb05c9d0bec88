#pragma once
// The path search: a breadth-first distance fill from the leg's start cell with a
// bounded frontier, then a walk back from the end cell down the distances that turns
// the cells crossed into a short list of points, kept off walls for large units.

#include <array>
#include <cstdint>
#include <span>

constexpr int32_t kFrontierValues = 300;     // per list: cells as (x, z) pairs
constexpr int32_t kFrontierLimit = 296;      // a ring this long ends the fill
constexpr int32_t kIdleExpansionLimit = 32;
constexpr int32_t kWallClearance = 14;
constexpr int32_t kWalkBackMark = 4096;      // added to every cell the walk back crossed

// RADIUS and SURFACE of the unit being moved; Route_WallOffset reads the radius.
extern int32_t SearchRadius;
extern int32_t SearchSurface;
extern int32_t SearchStartX, SearchStartZ, SearchEndX, SearchEndZ;
extern int32_t SearchDone;
extern std::array<std::array<int32_t, kFrontierValues>, 2> Frontier;
extern std::array<int32_t, 2> FrontierLength;

// The distances of the last search, one per collision cell (0 unreached, 1 the start
// cell); empty before the first search. The terrain's route debug grid gets a copy.
std::span<const int32_t> Route_Distances();
// Distance of a cell in the last search; 0 off the map.
int32_t Route_DistanceAt(int32_t cellX, int32_t cellZ);

// Index of a new path job for the unit's current leg, or -1: start and end the same
// cell, no free job, no path, or a path longer than a job holds.
int32_t Route_StartSearch(int32_t row);
// The fill from a start cell, for the cell tests of the unit in row.
void Route_Wavefront(int32_t startCellX, int32_t startCellZ, int32_t row);
// Gives the unreached open neighbours of the cell the next distance and appends them to
// frontier list 0 or 1; the number of cells added.
int32_t Route_Expand(int32_t cellX, int32_t cellZ, int32_t list, int32_t row);
// Walks from the end cell down to the start cell writing the job's points; the steps
// walked, 0 when the fill never reached the end cell or the points do not fit the job.
int32_t Route_WalkBack(int32_t job, int32_t endCellX, int32_t endCellZ);
// Moves the offsets (world units) of a point in the cell away from closed neighbours,
// by the wall clearance for large units, to the middle between walls on both sides.
void Route_WallOffset(int32_t cellX, int32_t cellZ, int32_t* offX, int32_t* offZ);
