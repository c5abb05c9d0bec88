// Any bytes as a picture file for the TGA reader.
#include "tests/engine/file/image/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.TGA", data, size);
    fuzz::Exercise("F.TGA", size ? data[size - 1] : 0, Tga_Load, Tga_LoadPalette);
    return 0;
}
