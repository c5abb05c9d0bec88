// Any bytes as a picture file for the TGA reader.
#include "tests/engine/file/image/image_fuzz.h"

namespace {

// Fields not set here keep the defaults of TgaOptions, so a seed states only what makes it
// different.
datawriters::TgaOptions Options(int32_t width, int32_t height, int32_t depth)
{
    datawriters::TgaOptions o;
    o.width = width;
    o.height = height;
    o.depth = depth;
    return o;
}

// Every depth, a colour map, either origin, run-length rows and runs across rows.
fuzz::Seeds Seeds()
{
    using fuzz::SeedPixels;
    datawriters::TgaOptions mapped = Options(5, 4, 8);
    mapped.colourMap = fuzz::SeedColours(256);
    datawriters::TgaOptions grey = Options(4, 3, 8);
    grey.greyscale = true;
    grey.rle = true;
    datawriters::TgaOptions top = Options(6, 3, 24);
    top.topLeft = true;
    datawriters::TgaOptions crossing = Options(40, 20, 16);
    crossing.rle = true;
    crossing.runsCrossRows = true;
    datawriters::TgaOptions wide = Options(3, 2, 32);
    wide.rle = true;
    // The last argument of SeedPixels is bytes a pixel and must match the depth: 1 for 8 bits, 2
    // for both 15 and 16, 3 for 24 and 4 for 32.
    return {datawriters::TgaImage(mapped, SeedPixels(5, 4, 1)), datawriters::TgaImage(grey, SeedPixels(4, 3, 1)),
            datawriters::TgaImage(top, SeedPixels(6, 3, 3)), datawriters::TgaImage(crossing, SeedPixels(40, 20, 2)),
            datawriters::TgaImage(Options(4, 4, 15), SeedPixels(4, 4, 2)),
            datawriters::TgaImage(wide, SeedPixels(3, 2, 4))};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.TGA", data, size);
    // The input's last byte doubles as the selector handed to Exercise, so it also stays part of
    // the file. Empty input has no last byte and uses 0.
    fuzz::Exercise("F.TGA", size ? data[size - 1] : 0, Tga_Load, Tga_LoadPalette);
    return 0;
}
