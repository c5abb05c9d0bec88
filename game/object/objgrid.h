#pragma once
// The rows of the object table binned by where they stand on the ground, for the
// questions about a small area that a frame asks many times between moves (a shot's
// hits and splash). It is a snapshot: whoever may have moved, made or removed objects
// since the last question calls ObjectGrid_Stale, and the next question re-bins the
// rows that changed cell.

#include <array>
#include <cstdint>

#include "game/object/object.h"

// A set of object rows, visited in ascending row order.
class ObjectRowSet {
public:
    void Add(int32_t row) { words_[static_cast<size_t>(row) / 64] |= uint64_t{1} << (row % 64); }
    void Merge(const ObjectRowSet& other)
    {
        for (size_t w = 0; w < kWords; ++w)
            words_[w] |= other.words_[w];
    }
    void Remove(int32_t row) { words_[static_cast<size_t>(row) / 64] &= ~(uint64_t{1} << (row % 64)); }
    // The lowest row above after (-1 for the first), or -1 when none is left.
    int32_t NextAfter(int32_t after) const;

private:
    static constexpr size_t kWords = (kObjectRows + 63) / 64;
    std::array<uint64_t, kWords> words_{};
};

// Marks the snapshot out of date.
void ObjectGrid_Stale();
// Every row in use whose whole-unit X and Z both lie strictly within reach of (x, z),
// and possibly a few more: the caller's own test decides.
ObjectRowSet ObjectGrid_Near(int32_t x, int32_t z, int64_t reach);
