// The grid of object rows against a plain scan of the table.

#include "game/object/objgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Every row a scan finds with X and Z strictly within reach, and what the grid gives,
// both in ascending order.
std::vector<int32_t> Scanned(int32_t x, int32_t z, int64_t reach)
{
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (std::llabs((o.X >> 16) - int64_t{x}) < reach && std::llabs((o.Z >> 16) - int64_t{z}) < reach)
            rows.push_back(r);
    }
    return rows;
}

std::vector<int32_t> Gridded(int32_t x, int32_t z, int64_t reach)
{
    std::vector<int32_t> rows;
    const ObjectRowSet near = ObjectGrid_Near(x, z, reach);
    for (int32_t r = near.NextAfter(-1); r >= 0; r = near.NextAfter(r))
        rows.push_back(r);
    return rows;
}

// The grid gives, in row order, a superset of the rows in reach and nothing beyond the
// table: units spread over the map, beyond it on every side and bunched in one cell,
// then moved, added and taken away, each time with the grid told.
TEST(ObjectGrid, HoldsEveryRowInReachInRowOrder)
{
    uint32_t seed = 99;
    const auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    const auto place = [&](int32_t row) {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        o = Object{};
        const int32_t spread = next(3);
        const int32_t range = spread == 0 ? 100 : spread == 1 ? 4000 : 40000;
        o.X = (next(range) - range / 4) * 65536 + next(65536);
        o.Z = (next(range) - range / 4) * 65536 + next(65536);
    };
    ObjectCount = kObjectRows;
    for (int32_t r = 0; r < ObjectCount; ++r)
        place(r);
    for (int32_t round = 0; round < 20; ++round) {
        ObjectGrid_Stale();
        int32_t found = 0;
        for (int32_t q = 0; q < 200; ++q) {
            const Object& near = ObjectTable[static_cast<size_t>(next(ObjectCount))];
            const int32_t x = q % 2 ? (near.X >> 16) + next(64) - 32 : next(50000) - 10000;
            const int32_t z = q % 2 ? (near.Z >> 16) + next(64) - 32 : next(50000) - 10000;
            const int64_t reach = next(4) == 0 ? next(3000) : next(80);
            const std::vector<int32_t> grid = Gridded(x, z, reach);
            const std::vector<int32_t> scan = Scanned(x, z, reach);
            found += static_cast<int32_t>(scan.size());
            ASSERT_TRUE(std::is_sorted(grid.begin(), grid.end()));
            ASSERT_TRUE(std::includes(grid.begin(), grid.end(), scan.begin(), scan.end())) << x << "," << z;
            ASSERT_TRUE(grid.empty() || grid.back() < ObjectCount);
        }
        EXPECT_GT(found, 0);
        // Some move, the table shrinks or grows back.
        for (int32_t i = 0; i < 30; ++i)
            place(next(ObjectCount));
        const int32_t was = ObjectCount;
        ObjectCount = round % 2 ? kObjectRows : 1 + next(kObjectRows - 1);
        for (int32_t r = was; r < ObjectCount; ++r)
            place(r);
    }
    ObjectCount = 0;
    ObjectGrid_Stale();
}

}  // namespace
