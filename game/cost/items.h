#pragma once
// The launchable and loadable items 0..15 (harrier loads, helicopter packs, satellites,
// glider upgrades, abilities): whether the level offers each, by its extras entry.

#include <cstdint>

// 1 when the level's extras make the item available and its prerequisite, where it
// has one, is met; 0 otherwise, and for an index outside the extras.
int32_t Item_IsAvailable(int32_t index);
// The item's extras value while it is available, else -1.
int32_t Item_Value(int32_t index);
