// Any bytes as a picture file for the BMP reader.
#include "tests/engine/file/image/image_fuzz.h"

namespace {

// Each depth, padded rows, a picture larger than the destination and one smaller.
fuzz::Seeds Seeds()
{
    using fuzz::SeedPixels;
    return {datawriters::BmpImage(7, 5, 8, SeedPixels(7, 5, 1), fuzz::SeedColours(16)),
            datawriters::BmpImage(6, 4, 16, SeedPixels(6, 4, 2)),
            datawriters::BmpImage(40, 20, 24, SeedPixels(40, 20, 3)),
            datawriters::BmpImage(3, 2, 8, SeedPixels(3, 2, 1), fuzz::SeedColours(256), 0)};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.BMP", data, size);
    fuzz::Exercise("F.BMP", size ? data[size - 1] : 0, BMP_Load, BMP_LoadPalette);
    return 0;
}
