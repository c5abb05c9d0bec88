/*
 * Answers whether a map cell can be entered and keeps the building occupancy bytes those answers
 * depend on. Two grids are indexed alike: 16-bit collision cells, with the terrain class in the
 * low bits and the clear bit above it, and occupancy bytes holding building type + 1, or 0 for
 * free. A footprint change runs in a fixed order: log entry when asked for, occupancy, clear bits,
 * then region maps. The logged and unlogged entry points share the same marking code, so a replay
 * changes the grids by the same rules.
 */
#include "game/terain/grids.h"

#include <algorithm>
#include <cstring>

#include "game/shared/buildingquery.h"
#include "game/shared/buildingtype.h"
#include "game/shared/game.h"
#include "engine/maths/bytes.h"
#include "engine/maths/sintable.h"
#include "game/shared/regionmaps.h"
#include "game/terain/terrain.h"

std::array<FootprintEvent, kFootprintLogSize> FootprintLog;
int32_t FootprintCount = 0;
int32_t FootprintDropped = 0;

namespace {

// Passability reads just the low three bits of this value, so a set clear bit does not disturb it:
// class 3 with the bit is 259, and (259 - 1) & 7 is 2, as for plain 3.
int32_t CollisionValue(const uint8_t* cells, int32_t cx, int32_t cz)
{
    return Bytes_GetLe<uint16_t>(cells + 2 * Terrain_CellIndex(cx, cz));
}

// The byte of a per-cell byte grid for world point (x, z); 0 outside the map.
int32_t ByteAtPoint(MemHandle grid, int32_t x, int32_t z)
{
    // The shift rounds down, so x = -1 gives cell -1 and fails the grid test; dividing by 32 would
    // give cell 0.
    const int32_t cx = x >> 5;
    const int32_t cz = z >> 5;
    if (!Terrain_InCollisionGrid(cx, cz) || grid < 0)
        return 0;
    const uint8_t* p = Mem_GetAddress(grid);
    return p ? p[Terrain_CellIndex(cx, cz)] : 0;
}

// A footprint rectangle cut to the map; empty when nothing of it lies on the map.
struct CellRect {
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;   // x1, z1 exclusive
    bool Empty() const { return x0 >= x1 || z0 >= z1; }
};

CellRect ClipToMap(int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    // The sum is taken in 64 bits so that a far corner plus a width cannot overflow. From -2 with
    // count 5 on a map 100 wide gives 0 to 3; a negative count counts as none and leaves the range
    // empty.
    const auto clip = [](int64_t from, int64_t count, int32_t size, int32_t& lo, int32_t& hi) {
        lo = static_cast<int32_t>(std::clamp<int64_t>(from, 0, size));
        hi = static_cast<int32_t>(std::clamp<int64_t>(from + std::max<int64_t>(count, 0), 0, size));
    };
    CellRect r;
    clip(cellX, width, TerrainMap.CollisionWidth, r.x0, r.x1);
    clip(cellZ, height, TerrainMap.CollisionHeight, r.z0, r.z1);
    return r;
}

void LogChange(int32_t mode, int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (!Game.NetworkOn)
        return;
    // The log travels whole in the world message; a change past its end is counted so
    // that the exchange can tell the other machines missed it.
    if (FootprintCount < 0 || FootprintCount >= kFootprintLogSize) {
        // The change itself is still made on this machine, as the callers go on to the grids
        // whatever happens here.
        ++FootprintDropped;
        return;
    }
    // The record starts with the cell and then the type, unlike this function's parameters; keep
    // the initialiser in the struct's order.
    FootprintLog[static_cast<size_t>(FootprintCount++)] =
        FootprintEvent{cellX, cellZ, type, width, height, mode, Game.PlayerNo};
}

void RebuildRegions()
{
    Region_BuildSmall();
    Region_BuildLarge();
    Region_BuildSmallLenient();
    Region_BuildLargeLenient();
}

// Writes type + 1 over the occupied cells of the footprint. With removeWalls, a
// waiting wall under an occupied cell is taken out of play first.
void MarkCells(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height, bool removeWalls)
{
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    // The size is capped at the building type's footprint table. Columns are still counted from
    // the uncut corner: with cellX = -2 the first cell on the map reads footprint column 2.
    const CellRect r = ClipToMap(cellX, cellZ, std::min(width, kBuildingGrid), std::min(height, kBuildingGrid));
    for (int32_t cz = r.z0; cz < r.z1; ++cz) {
        for (int32_t cx = r.x0; cx < r.x1; ++cx) {
            const int32_t v = BuildingType_FootprintAt(t, cx - cellX, cz - cellZ);
            if (v == kFootprintFree || v == kFootprintPlacementOnly)
                continue;
            if (removeWalls) {
                // The lookup takes world units, so the cell is turned back into its corner point,
                // 32 units to a cell.
                const int32_t row = Building_FindAt(cx * 32, cz * 32);
                if (row >= 0) {
                    const Building& b = BuildingTable[static_cast<size_t>(row)];
                    if (b.Type == 0 && b.Tm != 0)
                        Building_Remove(row);
                }
            }
            // Removing a wall rebuilds the grids; fetch the address afresh.
            uint8_t* occupancy = Terrain_OccupancyCells();
            // The + 1 keeps 0 for free cells. Building type 0, the wall, is stored as 1, which is
            // why the clear-bit tests compare with 1.
            if (occupancy)
                occupancy[Terrain_CellIndex(cx, cz)] = static_cast<uint8_t>(type + 1);
        }
    }
    // A new building closes blocks, so the dropping pass is the one needed. It reads the finished
    // occupancy and must follow the loop.
    Terrain_DropClearBits();
    RebuildRegions();
}

void UnmarkCells(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    // A negative type clears the full rectangle without reading a footprint table, so its size is
    // not capped at kBuildingGrid.
    const bool whole = type < 0;
    if (!whole) {
        width = std::min(width, kBuildingGrid);
        height = std::min(height, kBuildingGrid);
    }
    const CellRect r = ClipToMap(cellX, cellZ, width, height);
    uint8_t* occupancy = Terrain_OccupancyCells();
    if (occupancy) {
        for (int32_t cz = r.z0; cz < r.z1; ++cz)
            for (int32_t cx = r.x0; cx < r.x1; ++cx)
                if (whole || BuildingType_FootprintAt(BuildingTypeTable[static_cast<size_t>(type)], cx - cellX,
                                                      cz - cellZ) != kFootprintFree)
                    occupancy[Terrain_CellIndex(cx, cz)] = 0;
    }
    // Freed cells can reopen the blocks that contain them, including blocks that start one cell
    // left of or above the footprint; the pass covers the interior, so those are found as well.
    Terrain_AddClearBits();
    RebuildRegions();
}

// A cell over which the ground-clear bit may stand: open to land units, and free or
// holding a wall.
bool ClearOpen(const uint8_t* cells, const uint8_t* occupancy, int32_t cx, int32_t cz)
{
    return Terrain_Passable(0, CollisionValue(cells, cx, cz)) && occupancy[Terrain_CellIndex(cx, cz)] <= 1;
}

// Reads one cell right and one below, so cx and cz must stop one short of the last column and row.
// ForInterior keeps to that.
bool BlockOpen(const uint8_t* cells, const uint8_t* occupancy, int32_t cx, int32_t cz)
{
    return ClearOpen(cells, occupancy, cx, cz) && ClearOpen(cells, occupancy, cx + 1, cz) &&
           ClearOpen(cells, occupancy, cx, cz + 1) && ClearOpen(cells, occupancy, cx + 1, cz + 1);
}

bool BlockHasBuilding(const uint8_t* occupancy, int32_t cx, int32_t cz)
{
    return occupancy[Terrain_CellIndex(cx, cz)] > 1 || occupancy[Terrain_CellIndex(cx + 1, cz)] > 1 ||
           occupancy[Terrain_CellIndex(cx, cz + 1)] > 1 || occupancy[Terrain_CellIndex(cx + 1, cz + 1)] > 1;
}

// Cells are little-endian, so the second byte holds bits 8 to 15. Writing 1 turns class 3 into
// 0x0103; the low byte with the terrain class stays, and bits 9 to 15 are cleared.
void SetHighByte(uint8_t* cells, int32_t cx, int32_t cz, uint8_t high)
{
    cells[2 * Terrain_CellIndex(cx, cz) + 1] = high;
}

// Visits the interior cells (the outermost ring keeps its stored bits), row by row.
template <class Visit>
void ForInterior(Visit visit)
{
    // Visitors write high bytes while the block tests read low bits and occupancy, so the order of
    // visits does not change the result. A map under three cells in either direction has no
    // interior.
    uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return;
    for (int32_t cz = 1; cz <= TerrainMap.CollisionHeight - 2; ++cz)
        for (int32_t cx = 1; cx <= TerrainMap.CollisionWidth - 2; ++cx)
            visit(cells, occupancy, cx, cz);
}

}  // namespace

// Any occupancy closes the cell for every movement class, walls and air included; the terrain
// table is asked just for free cells.
int32_t Terrain_CanEnter(int32_t x, int32_t z, int32_t, int32_t moveClass)
{
    const int32_t cx = x >> 5;
    const int32_t cz = z >> 5;
    if (!Terrain_InCollisionGrid(cx, cz))
        return 0;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy || occupancy[Terrain_CellIndex(cx, cz)] != 0)
        return 0;
    return Terrain_Passable(moveClass, CollisionValue(cells, cx, cz));
}

int32_t Terrain_AreaIsClear(int32_t x, int32_t z, int32_t radius, int32_t moveClass)
{
    // The radius is at least 1, so a point on a cell border tests both sides: x = 32 with radius 0
    // spans 31 to 33, cells 0 and 1. The 64-bit type keeps x - r and x + r from overflowing.
    const int64_t r = std::max(radius, 1);
    const auto cell = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v >> 5, INT32_MIN, INT32_MAX)); };
    const int32_t x0 = cell(x - r), z0 = cell(z - r), x1 = cell(x + r), z1 = cell(z + r);
    // The area is a rectangle, so two opposite corners on the map put all of it there. An area
    // partly outside counts as not clear.
    if (!Terrain_InCollisionGrid(x0, z0) || !Terrain_InCollisionGrid(x1, z1))
        return 0;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return 0;
    for (int32_t cz = z0; cz <= z1; ++cz)
        for (int32_t cx = x0; cx <= x1; ++cx)
            if (occupancy[Terrain_CellIndex(cx, cz)] != 0 || !Terrain_Passable(moveClass, CollisionValue(cells, cx, cz)))
                return 0;
    return 1;
}

int32_t Terrain_LandOpen(int32_t, int32_t x, int32_t, int32_t z)
{
    return Terrain_CanEnter(x, z, 1, 0) ? 1 : 0;
}

// The result is building type + 1, so subtract 1 for the type. A 0 can mean a free cell, a point
// off the map or a grid that is not loaded.
int32_t Terrain_GetOccupancy(int32_t x, int32_t z)
{
    return ByteAtPoint(TerrainMap.Occupancy, x, z);
}

int32_t Terrain_GetRing(int32_t x, int32_t z)
{
    return ByteAtPoint(TerrainMap.RingGrid, x, z);
}

int32_t Terrain_GetCell(int32_t handle, int32_t x, int32_t z)
{
    if (handle < 0 || handle >= kMemHandles || x < 0 || z < 0)
        return 0;
    const int64_t size = Mem_BlockSize(handle);
    // The block must hold at least the header before the width and height at bytes 8 and 12 are
    // read.
    if (size < kTerrainGridHeader || MemHandles[static_cast<size_t>(handle)].state != MEM_USED)
        return 0;
    const uint8_t* p = Mem_GetAddress(handle);
    if (!p)
        return 0;
    const int64_t w = Bytes_GetLe<int32_t>(p + 8);
    const int64_t h = Bytes_GetLe<int32_t>(p + 12);
    const int64_t cx = int64_t{x} * 2;
    const int64_t cz = int64_t{z} * 2;
    // Negative sizes fail here too, since cx and cz are not negative. The last test makes sure the
    // whole grid fits in the block. With w = 16, cell (3, 2) reads column 6 of row 4, entry 70.
    if (cx >= w || cz >= h || kTerrainGridHeader + 2 * w * h > size)
        return 0;
    return Bytes_GetLe<uint16_t>(p + kTerrainGridHeader + 2 * (cz * w + cx)) & 0x7FFF;
}

void Terrain_ClearOccupancy()
{
    // The index of the row just past the map equals the number of cells. Clear bits and region
    // maps are left as they are and need their own rebuild.
    if (uint8_t* occupancy = Terrain_OccupancyCells())
        std::memset(occupancy, 0, Terrain_CellIndex(0, TerrainMap.CollisionHeight));
}

void Terrain_MarkBuildingLogged(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (!BuildingType_IsId(type))
        return;
    LogChange(0, type, cellX, cellZ, width, height);
    MarkCells(type, cellX, cellZ, width, height, true);
}

void Terrain_UnmarkBuildingLogged(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (type >= kBuildingTypes)
        return;
    LogChange(1, type, cellX, cellZ, width, height);
    UnmarkCells(type, cellX, cellZ, width, height);
}

void Terrain_MarkBuilding(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    // Without the wall removal, a wall under the footprint keeps its building row and just has its
    // occupancy byte overwritten.
    if (BuildingType_IsId(type))
        MarkCells(type, cellX, cellZ, width, height, false);
}

void Terrain_UnmarkBuilding(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (type < kBuildingTypes)
        UnmarkCells(type, cellX, cellZ, width, height);
}

void Terrain_BuildClearBits()
{
    // Sets bits and never clears one: a block that is not open keeps the high byte it had.
    ForInterior([](uint8_t* cells, const uint8_t* occupancy, int32_t cx, int32_t cz) {
        if (BlockOpen(cells, occupancy, cx, cz))
            SetHighByte(cells, cx, cz, 1);
    });
}

void Terrain_DropClearBits()
{
    // Terrain is not tested again, only buildings. One building cell at (5, 5) can take the bit
    // from (4, 4), (5, 4), (4, 5) and (5, 5), the blocks that contain it.
    ForInterior([](uint8_t* cells, const uint8_t* occupancy, int32_t cx, int32_t cz) {
        if (Terrain_SignedCell(cells, Terrain_CellIndex(cx, cz)) > kTerrainClearBit && BlockHasBuilding(occupancy, cx, cz))
            SetHighByte(cells, cx, cz, 0);
    });
}

void Terrain_AddClearBits()
{
    // All four cells must be open, so a block freed of one building stays unmarked while another
    // building or closed terrain remains in it.
    ForInterior([](uint8_t* cells, const uint8_t* occupancy, int32_t cx, int32_t cz) {
        if (Terrain_SignedCell(cells, Terrain_CellIndex(cx, cz)) < kTerrainClearBit && BlockOpen(cells, occupancy, cx, cz))
            SetHighByte(cells, cx, cz, 1);
    });
}

void Terrain_MarkRings(int32_t value, int32_t cellX, int32_t cellZ)
{
    if (TerrainMap.RingGrid < 0)
        return;
    uint8_t* ring = Mem_GetAddress(TerrainMap.RingGrid);
    if (!ring)
        return;
    for (int32_t r = 1; r <= 26; ++r) {
        // Angles run to 4096 a turn, so 10 * r steps make about one turn and the loop makes nearly
        // two. At r = 26 the step is 15, about 0.6 of a cell along the ring, which leaves no gaps.
        const int32_t step = 4096 / (10 * r);
        for (int32_t k = 0; k <= 20 * r; ++k) {
            const int32_t a = step * k;
            const int32_t x = cellX + ((SinTable[static_cast<size_t>((a - 1024) & 4095)] * r) >> 12);
            const int32_t z = cellZ + ((SinTable[static_cast<size_t>(a & 4095)] * r) >> 12);
            // Later, weaker rings overwrite earlier ones where they round to the same cell. From
            // value 100, ring 5 writes 60, and from ring 11 on zeros are written over whatever was
            // there. Values above 255 would wrap in the byte.
            if (Terrain_InCollisionGrid(x, z))
                ring[Terrain_CellIndex(x, z)] = static_cast<uint8_t>(std::max(value, 0));
        }
        value -= 10;
    }
}

void Terrain_ResetFootprintLog()
{
    FootprintCount = 0;
    FootprintDropped = 0;
}

void FootprintEvent_Write(const FootprintEvent& e, std::span<uint8_t, kFootprintEventWireSize> out)
{
    // This order is the wire format, and FootprintEvent_Read must match it. The unsigned cast lets
    // negative fields travel bit for bit: type -1 becomes four 0xFF bytes at offsets 8 to 11.
    const int32_t fields[7] = {e.CellX, e.CellZ, e.Type, e.Width, e.Height, e.Mode, e.Player};
    for (size_t f = 0; f < 7; ++f)
        for (size_t b = 0; b < 4; ++b)
            out[4 * f + b] = static_cast<uint8_t>(static_cast<uint32_t>(fields[f]) >> (8 * b));
}

FootprintEvent FootprintEvent_Read(std::span<const uint8_t, kFootprintEventWireSize> in)
{
    const auto field = [&](size_t f) { return Bytes_GetLe<int32_t>(in.data() + 4 * f); };
    return FootprintEvent{field(0), field(1), field(2), field(3), field(4), field(5), field(6)};
}
