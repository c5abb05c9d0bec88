#include "game/object/objgrid.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int32_t kCellShift = 6;   // 64-unit cells: a shot's reach meets two or three a side
constexpr int32_t kCells = 128;     // a side (8192 units); whatever stands beyond falls in the edge cells

std::array<ObjectRowSet, kCells * kCells> Cells;
std::array<int32_t, kObjectRows> CellOfRow{};
int32_t Binned = 0;   // rows 0..Binned-1 are in Cells
bool Stale = true;

int32_t CellIndex(int64_t whole) { return static_cast<int32_t>(std::clamp<int64_t>(whole >> kCellShift, 0, kCells - 1)); }

int32_t CellOf(const Object& o) { return CellIndex(o.Z >> 16) * kCells + CellIndex(o.X >> 16); }

// Re-bins the rows that moved to another cell, and the rows that came or went.
void Refresh()
{
    const int32_t count = std::clamp(ObjectCount, 0, kObjectRows);
    for (int32_t r = count; r < Binned; ++r)
        Cells[static_cast<size_t>(CellOfRow[static_cast<size_t>(r)])].Remove(r);
    for (int32_t r = 0; r < count; ++r) {
        const int32_t cell = CellOf(ObjectTable[static_cast<size_t>(r)]);
        int32_t& was = CellOfRow[static_cast<size_t>(r)];
        if (r < Binned && was == cell)
            continue;
        if (r < Binned)
            Cells[static_cast<size_t>(was)].Remove(r);
        Cells[static_cast<size_t>(cell)].Add(r);
        was = cell;
    }
    Binned = count;
    Stale = false;
}

}  // namespace

int32_t ObjectRowSet::NextAfter(int32_t after) const
{
    int32_t from = after + 1;
    for (size_t w = static_cast<size_t>(from) / 64; w < kWords; ++w) {
        uint64_t bits = words_[w];
        if (w == static_cast<size_t>(from) / 64)
            bits &= ~uint64_t{0} << (from % 64);
        if (bits != 0)
            return static_cast<int32_t>(w * 64) + std::countr_zero(bits);
    }
    return -1;
}

void ObjectGrid_Stale() { Stale = true; }

ObjectRowSet ObjectGrid_Near(int32_t x, int32_t z, int64_t reach)
{
    if (Stale)
        Refresh();
    ObjectRowSet near;
    const int32_t left = CellIndex(x - reach), right = CellIndex(x + reach);
    const int32_t top = CellIndex(z - reach), bottom = CellIndex(z + reach);
    for (int32_t cz = top; cz <= bottom; ++cz)
        for (int32_t cx = left; cx <= right; ++cx)
            near.Merge(Cells[static_cast<size_t>(cz * kCells + cx)]);
    return near;
}
