/*
 * Finds a path for one leg of a unit's route and stores it as points in a free job.
 * Route_StartSearch copies the leg's cells from the object, clears the cells the last search
 * wrote, sets the search class, runs the fill and then the walk back. The fill writes distances
 * ring by ring through two alternating frontier lists; the walk back reads those distances and
 * marks the cells it leaves. The job is claimed only once the walk has succeeded. SearchRadius and
 * the occupancy threshold are inputs that nothing here sets, so a caller must set them first.
 */
#include "game/route/search.h"

#include <algorithm>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/memory/memory.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/jobs.h"
#include "game/route/region.h"
#include "game/terain/terrain.h"

int32_t SearchRadius = 0;
int32_t SearchSurface = 0;
int32_t SearchStartX = 0, SearchStartZ = 0, SearchEndX = 0, SearchEndZ = 0;
int32_t SearchDone = 0;
std::array<std::array<int32_t, kFrontierValues>, 2> Frontier{};
std::array<int32_t, 2> FrontierLength{};

namespace {

std::vector<int32_t> Distance;
// Set when a ring did not fit its list: the fill is cut short and the search fails.
bool FrontierOverflow = false;
// The cell test of the unit the fill is for, set up once per search.
RouteCellTest Fill;

// The sides are indices into this same table: the two straight neighbours that a diagonal step
// squeezes between. The diagonal (-1, -1) has sides 1 and 3, which are (0, -1) and (-1, 0). The
// value 8 marks a straight step, which has no sides to check.
struct WalkStep {
    int32_t dx, dz, side1, side2;
};
constexpr std::array<WalkStep, 8> kWalkTable{{{-1, -1, 1, 3},
                                              {0, -1, 8, 8},
                                              {1, -1, 1, 4},
                                              {-1, 0, 8, 8},
                                              {1, 0, 8, 8},
                                              {-1, 1, 3, 6},
                                              {0, 1, 8, 8},
                                              {1, 1, 6, 4}}};

// Does no range check: the cell must lie on the map and the distance grid must be sized for it.
int32_t& DistanceRef(int32_t cellX, int32_t cellZ)
{
    return Distance[Terrain_CellIndex(cellX, cellZ)];
}

// Cells the last search wrote, in the distance grid and the debug grid alike: the next
// search clears only these, so a search costs the cells it fills, not the map's area.
std::vector<uint32_t> Touched;
// The grid the debug copy last went to; another (a new map) is written whole once.
MemHandle DebugGridShown = -1;
size_t DebugGridCells = 0;

// Must accompany the first write to a cell, or ClearDistances leaves the old distance behind and
// the next fill takes the cell for reached.
void Touch(int32_t cellX, int32_t cellZ)
{
    Touched.push_back(static_cast<uint32_t>(Terrain_CellIndex(cellX, cellZ)));
}

uint8_t* DebugGrid()
{
    return TerrainMap.RouteDebugGrid >= 0 ? Mem_GetAddress(TerrainMap.RouteDebugGrid) : nullptr;
}

void ClearDistances()
{
    const size_t cells = TerrainMap.CollisionWidth > 0 && TerrainMap.CollisionHeight > 0
                             ? static_cast<size_t>(TerrainMap.CollisionWidth) *
                                   static_cast<size_t>(TerrainMap.CollisionHeight)
                             : 0;
    // A map of another size gets a fresh zeroed grid. The old cell indices no longer fit it, so
    // the touched list goes too, and the debug grid is marked for a whole copy.
    if (Distance.size() != cells) {
        Distance.assign(cells, 0);
        Touched.clear();
        DebugGridShown = -1;
        return;
    }
    // The debug grid is cleared only if it is the one last written, at the same size; otherwise
    // the touched indices say nothing about its contents.
    uint8_t* grid = DebugGridShown == TerrainMap.RouteDebugGrid && DebugGridCells == cells ? DebugGrid() : nullptr;
    for (const uint32_t i : Touched) {
        Distance[i] = 0;
        if (grid)
            Bytes_PutLe<uint16_t>(grid + 2 * size_t{i}, 0);
    }
    Touched.clear();
}

// The terrain debug display shows the last search from the map's own grid.
void CopyDistancesToDebugGrid()
{
    uint8_t* grid = DebugGrid();
    if (!grid)
        return;
    const auto write = [&](size_t i) {
        // Capped to fit 15 bits. Cells the walk back crossed stand out by their mark: distance 5
        // shows as 4101.
        Bytes_PutLe<uint16_t>(grid + 2 * i, static_cast<uint16_t>(std::min(Distance[i], 0x7FFF)));
    };
    if (DebugGridShown != TerrainMap.RouteDebugGrid || DebugGridCells != Distance.size()) {
        for (size_t i = 0; i < Distance.size(); ++i)
            write(i);
        DebugGridShown = TerrainMap.RouteDebugGrid;
        DebugGridCells = Distance.size();
        return;
    }
    for (const uint32_t i : Touched)
        write(i);
}

// The first free job, or a stale one whose owner is gone; -1 none.
int32_t TakeJob()
{
    for (int32_t j = 0; j < kRouteJobs; ++j) {
        RouteJob& job = RouteJobs[static_cast<size_t>(j)];
        if (!job.InUse)
            return j;
        // An owner key that no longer resolves to an object means nobody will release the job, so
        // it is taken back here.
        if (job.Owner >= 0 && Object_FromKey(job.Owner) < 0) {
            job.InUse = 0;
            return j;
        }
    }
    return -1;
}

}  // namespace

std::span<const int32_t> Route_Distances()
{
    return Distance;
}

int32_t Route_DistanceAt(int32_t cellX, int32_t cellZ)
{
    if (!Terrain_InCollisionGrid(cellX, cellZ) || Distance.empty())
        return 0;
    return DistanceRef(cellX, cellZ);
}

int32_t Route_Expand(int32_t cellX, int32_t cellZ, int32_t list, int32_t row)
{
    (void)row;
    const int32_t d = Route_DistanceAt(cellX, cellZ);
    if (d == 0)
        return 0;
    auto& out = Frontier[static_cast<size_t>(list & 1)];
    int32_t& length = FrontierLength[static_cast<size_t>(list & 1)];
    int32_t added = 0;
    const int32_t next[4][2] = {{cellX, cellZ - 1}, {cellX, cellZ + 1}, {cellX - 1, cellZ}, {cellX + 1, cellZ}};
    for (const auto& n : next) {
        // The open test must come first: it refuses cells off the map, which DistanceRef would
        // index out of bounds.
        if (!Fill.OpenForSize(n[0], n[1]) || DistanceRef(n[0], n[1]) != 0)
            continue;
        // A list holds 150 cells. From 294 values three more cells just fit, and a fourth is
        // refused here.
        if (length + 2 > kFrontierValues) {
            FrontierOverflow = true;
            SearchDone = 1;
            break;
        }
        DistanceRef(n[0], n[1]) = d + 1;
        Touch(n[0], n[1]);
        out[static_cast<size_t>(length++)] = n[0];
        out[static_cast<size_t>(length++)] = n[1];
        ++added;
    }
    // The fill stops when the end cell is itself expanded, one ring after it got its distance.
    if (cellX == SearchEndX && cellZ == SearchEndZ)
        SearchDone = 1;
    // Stopping here is not a failure in itself: the walk back still works if the end cell already
    // has a distance.
    if (length >= kFrontierLimit)
        SearchDone = 1;
    return added;
}

void Route_Wavefront(int32_t startCellX, int32_t startCellZ, int32_t row)
{
    SearchDone = 0;
    FrontierOverflow = false;
    FrontierLength = {0, 0};
    if (!Terrain_InCollisionGrid(startCellX, startCellZ) || Distance.empty())
        return;
    const ObjectType* t = Object_TypeOf(row);
    // Captures the search class and threshold of this moment, so both must be set before the fill.
    // A row without a typed object uses the search globals instead.
    Fill = t ? Route_CellTest(t->RADIUS, t->SURFACE) : Route_CellTest(SearchRadius, SearchSurface);
    // The start cell is not tested for being open, so a unit standing on a closed cell can still
    // leave it.
    DistanceRef(startCellX, startCellZ) = 1;
    Touch(startCellX, startCellZ);
    Route_Expand(startCellX, startCellZ, 1, row);
    int32_t read = 1;
    int32_t cursor = 0;
    int32_t idle = 0;
    while (!SearchDone && idle < kIdleExpansionLimit) {
        if (cursor >= FrontierLength[static_cast<size_t>(read)]) {
            // The ring is used up: the ring being written is read next.
            FrontierLength[static_cast<size_t>(read)] = 0;
            // The lists swap roles: with list 1 used up, list 0 is read and list 1, just emptied,
            // takes the next ring. An empty list here means that no cell is left to reach.
            read ^= 1;
            cursor = 0;
            if (FrontierLength[static_cast<size_t>(read)] == 0)
                break;
            continue;
        }
        const auto& in = Frontier[static_cast<size_t>(read)];
        const int32_t x = in[static_cast<size_t>(cursor)];
        const int32_t z = in[static_cast<size_t>(cursor + 1)];
        cursor += 2;
        if (Route_Expand(x, z, read ^ 1, row) > 0)
            idle = 0;
        else
            ++idle;
    }
}

void Route_WallOffset(int32_t cellX, int32_t cellZ, int32_t* offX, int32_t* offZ)
{
    // Small units get clearance 0. For large units 14 stays inside the half cell of 16: in cell 10
    // with a wall on the left, x becomes 10 * 32 + 16 + 14 = 350, below the next cell at 352.
    const int32_t c = SearchRadius >= kRouteLargeRadius ? kWallClearance : 0;
    const RouteCellTest test = Route_CellTest(0, 0);
    bool left = false, right = false, upper = false, lower = false;
    for (int32_t dz = -1; dz <= 1; ++dz) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dz == 0) || test.Open(cellX + dx, cellZ + dz))
                continue;
            left |= dx < 0;
            right |= dx > 0;
            upper |= dz < 0;
            lower |= dz > 0;
        }
    }
    // With no closed cell on either side the offset is left as the caller passed it, so along a
    // path the last offset carries on into open ground.
    if (left != right)
        *offX = left ? c : -c;
    else if (left)
        *offX = 0;
    if (upper != lower)
        *offZ = upper ? c : -c;
    else if (upper)
        *offZ = 0;
}

int32_t Route_WalkBack(int32_t job, int32_t endCellX, int32_t endCellZ)
{
    if (job < 0 || job >= kRouteJobs || Route_DistanceAt(endCellX, endCellZ) == 0)
        return 0;
    RouteJob& out = RouteJobs[static_cast<size_t>(job)];
    int32_t offX = 0, offZ = 0;
    Route_WallOffset(endCellX, endCellZ, &offX, &offZ);
    // Directions count from 1 so that the first step always leaves a point at the end.
    int32_t lastDir = 0, lastOffX = 0, lastOffZ = 0;
    int32_t length = 0, steps = 0;
    int32_t x = endCellX, z = endCellZ;
    int32_t stepX = 0, stepZ = 0;
    const auto append = [&](int32_t px, int32_t pz) {
        if (length >= kRouteJobPoints)
            return false;
        out.X[static_cast<size_t>(length)] = px;
        out.Z[static_cast<size_t>(length)] = pz;
        ++length;
        return true;
    };
    // Every step goes strictly downhill, so the walk ends within the end cell's distance.
    const int32_t maxSteps = Route_DistanceAt(endCellX, endCellZ);
    for (;;) {
        std::array<int32_t, 8> d{};
        for (size_t k = 0; k < kWalkTable.size(); ++k)
            d[k] = Route_DistanceAt(x + kWalkTable[k].dx, z + kWalkTable[k].dz);
        int32_t best = -1;
        for (size_t k = 0; k < kWalkTable.size(); ++k) {
            const WalkStep& s = kWalkTable[k];
            if (d[k] == 0)
                continue;
            // A diagonal is taken only if both straight neighbours were reached, so the path never
            // cuts a closed corner.
            if (s.side1 != 8 && (d[static_cast<size_t>(s.side1)] == 0 || d[static_cast<size_t>(s.side2)] == 0))
                continue;
            if (best < 0 || d[k] < d[static_cast<size_t>(best)])
                best = static_cast<int32_t>(k);
        }
        if (best < 0 || steps >= maxSteps)
            return 0;
        DistanceRef(x, z) += kWalkBackMark;
        const WalkStep& s = kWalkTable[static_cast<size_t>(best)];
        Route_WallOffset(x + s.dx, z + s.dz, &offX, &offZ);
        // A point is written only where the direction or the offset changes, so a straight run
        // costs one point. It belongs to the cell being entered, and the list runs from the end
        // back to the start.
        if (best + 1 != lastDir || offX != lastOffX || offZ != lastOffZ) {
            if (!append(x * 32 + 16 + offX, z * 32 + 16 + offZ))
                return 0;
        }
        lastDir = best + 1;
        lastOffX = offX;
        lastOffZ = offZ;
        const bool atStart = d[static_cast<size_t>(best)] == 1;
        x += s.dx;
        z += s.dz;
        stepX = s.dx;
        stepZ = s.dz;
        ++steps;
        if (atStart)
            break;
    }
    Route_WallOffset(x, z, &offX, &offZ);
    // The last point lies ahead of the start cell's centre, toward where the unit goes.
    if (stepZ != 0)
        offZ = -kWallClearance * stepZ;
    // The steps run against the unit's travel: if the last step went to +x, the unit will leave
    // toward -x and the point lies 14 to that side.
    if (stepX != 0)
        offX = -kWallClearance * stepX;
    if (!append(x * 32 + 16 + offX, z * 32 + 16 + offZ))
        return 0;
    // Set only on success; a failed walk may leave points in the job but changes neither its
    // length nor its use flag.
    out.Length = length;
    MaxPathLength = std::max(MaxPathLength, length);
    return steps;
}

int32_t Route_StartSearch(int32_t row)
{
    const Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return -1;
    SearchStartX = o->StartX;
    SearchStartZ = o->StartZ;
    SearchEndX = o->EndX;
    SearchEndZ = o->EndZ;
    if (SearchStartX == SearchEndX && SearchStartZ == SearchEndZ)
        return -1;
    const int32_t job = TakeJob();
    if (job < 0)
        return -1;
    ClearDistances();
    Route_SetSearchClass(t->SURFACE);
    Route_Wavefront(SearchStartX, SearchStartZ, row);
    // A cut-short fill counts as no path. The debug copy follows in either case, so failed
    // searches can be seen too, with the walk's marks if there are any.
    const int32_t steps = FrontierOverflow ? 0 : Route_WalkBack(job, SearchEndX, SearchEndZ);
    CopyDistancesToDebugGrid();
    if (steps == 0)
        return -1;
    RouteJob& j = RouteJobs[static_cast<size_t>(job)];
    j.InUse = 1;
    j.FromX = SearchStartX;
    j.FromZ = SearchStartZ;
    j.ToX = SearchEndX;
    j.ToZ = SearchEndZ;
    j.Steps = steps;
    // The key rather than the row is kept, so that TakeJob can tell when the owner is gone.
    j.Owner = o->Key;
    return job;
}
