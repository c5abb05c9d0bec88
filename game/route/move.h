#pragma once
// The per-tick step of a unit along its route: the path search on demand within the
// tick's budget, following the path points in eight headings, and what happens when
// something blocks the next step.

#include <array>
#include <cstdint>

constexpr int32_t kRouteSearchBudget = 11;   // path searches started per tick, all units

struct SideStepCandidate {
    int32_t Score = 0;
    int32_t CellX = 0;
    int32_t CellZ = 0;
    int32_t Tried = 0;
};
extern std::array<SideStepCandidate, 8> SideStepCandidates;

// Unit steps of the eight octants, octant = heading >> 9.
inline constexpr std::array<std::array<int32_t, 2>, 8> RouteOctant{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// One tick of the unit: writes turn (-1, 0, 1) and thrust (0, 1) for its type procedure
// and sets its Speed. Mode 2 is a flying unit (Route_AirMove). 1 when the unit acted,
// 0 when its leg ended or it waits for the search budget. Null outputs are allowed.
int32_t Route_MoveUnit(int32_t row, int32_t* turn, int32_t* thrust, int32_t mode);
// 1 when an enemy wall stands ahead of the probe point (x, z) along the heading's
// octant; x and z then hold the point just beyond it to shoot at.
int32_t Route_BarrierAhead(int32_t row, int32_t* x, int32_t* z, int32_t heading);
// The square of cells within the unit's RADIUS around (x, z): 1 a building (its row in
// building, or -1), 3 off the map or closed terrain, 2 an object overlaps the unit
// placed at (x, y, z) (its row in object), 0 clear.
int32_t Route_ProbeBuilding(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass, int32_t* building,
                            int32_t* object);
// A side-step toward the cell of the unit's current path point; 1 when a detour was set.
int32_t Route_Unstick(int32_t row, int32_t unused);
// Chooses and sets a detour cell around the unit's cell, preferring cells toward the
// target cell; 1 when one was set.
int32_t Route_SideStep(int32_t row, int32_t targetCellX, int32_t targetCellZ, int32_t cellX, int32_t cellZ);
// Prints the eight side-step scores of the last side-step while the debug overlay is on.
void Route_ShowSideStepScores();
// 1 when the unit can pass along the straight line from (x, z) toward the cell of
// (tx, tz), keeping its place inside the cell.
int32_t Route_LineClear(int32_t x, int32_t z, int32_t tx, int32_t tz, int32_t row);
// 1 when the unit could stand at (x, z) as far as terrain and low objects go.
int32_t Route_PointClear(int32_t x, int32_t z, int32_t row);
// Consulted before a side-step when an object blocks; nothing resolves it yet: 0.
int32_t Route_ResolveCollision(int32_t row, int32_t otherRow);
