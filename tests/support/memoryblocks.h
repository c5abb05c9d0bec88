#pragma once
// The memory manager's blocks in use, for tests that check nothing was left allocated
// (header only: fuzz targets link no test library).

#include <cstdint>

#include "engine/memory/memory.h"

namespace test {

inline int32_t UsedBlocks()
{
    int32_t n = 0;
    for (const MemHandleEntry& e : MemHandles)
        n += e.state == MEM_USED;
    return n;
}

}  // namespace test
