#include <cstddef>
#include <cstdint>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"

// Any bytes as a palette file: a palette or a refusal, never a read past the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        Mem_Init(1 << 20);
        return true;
    }();
    (void)started;
    if (PaletteCount < 0)
        Palette_Init(4);
    const int32_t slot = Palette_LoadMemory({data, size}, -1);
    if (slot >= 0)
        Palette_Free(slot);
    return 0;
}
