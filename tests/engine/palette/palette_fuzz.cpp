#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "tests/support/fuzzseeds.h"
#include "tools/datawriters/palette_writer.h"

namespace {

// A 16-bit and a 24-bit palette of ramps.
fuzz::Seeds Seeds()
{
    std::vector<uint8_t> words, triples;
    for (int i = 0; i < 256; ++i) {
        words.push_back(static_cast<uint8_t>(i * 3));
        words.push_back(static_cast<uint8_t>(i));
        for (int c = 0; c < 3; ++c)
            triples.push_back(static_cast<uint8_t>(i * (c + 1)));
    }
    return {datawriters::PalFile(16, words), datawriters::PalFile(24, triples)};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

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
