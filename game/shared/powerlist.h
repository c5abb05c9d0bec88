#pragma once
// The objects' step asks whether a type draws power from the grid.

#include <cstdint>

int32_t Power_IsListed(const char* name);
