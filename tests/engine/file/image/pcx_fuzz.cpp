// Any bytes as a picture file for the PCX reader.
#include "tests/engine/file/image/image_fuzz.h"

namespace {

// One plane with its palette and three planes, smaller and larger than the destination.
fuzz::Seeds Seeds()
{
    using fuzz::SeedPixels;
    return {datawriters::PcxImage(8, 6, 1, SeedPixels(8, 6, 1), fuzz::SeedColours(256)),
            datawriters::PcxImage(6, 3, 3, SeedPixels(6, 3, 3)),
            datawriters::PcxImage(40, 20, 3, SeedPixels(40, 20, 3))};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.PCX", data, size);
    fuzz::Exercise("F.PCX", size ? data[size - 1] : 0, PCX_Load, PCX_LoadPalette);
    return 0;
}
