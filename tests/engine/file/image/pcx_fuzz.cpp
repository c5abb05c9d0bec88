// Any bytes as a picture file for the PCX reader.
#include "tests/engine/file/image/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.PCX", data, size);
    fuzz::Exercise("F.PCX", size ? data[size - 1] : 0, PCX_Load, PCX_LoadPalette);
    return 0;
}
