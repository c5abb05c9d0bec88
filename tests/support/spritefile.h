#pragma once
// Registers a sprite file built in memory by the writers, for tests and benchmarks
// (header only: benchmarks link no test library).

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "tools/datawriters/sprite_writer.h"

namespace test {

// The file's image copied into a new block and registered under the name; the handle.
inline int32_t RegisterSpriteFile(const std::vector<uint8_t>& file, const char* name)
{
    const std::vector<uint8_t> image = datawriters::SpriteImage(file);
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(image.size()));
    std::memcpy(Mem_GetAddress(block), image.data(), image.size());
    return Sprite_Register(name, block);
}

}  // namespace test
