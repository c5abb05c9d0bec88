// Any bytes as a picture file for the BMP reader.
#include "tests/engine/file/image/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Write("F.BMP", data, size);
    fuzz::Exercise("F.BMP", size ? data[size - 1] : 0, BMP_Load, BMP_LoadPalette);
    return 0;
}
