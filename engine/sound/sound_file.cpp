// Sound files are read straight from disk for now; this is the one place that moves
// to the engine's file layer (archive libraries first, then disk) when it is in.
#include "engine/sound/sound_file.h"

#include <cstdio>

int32_t SoundFile_Size(const char* name)
{
    if (name == nullptr)
        return -1;
    std::FILE* f = std::fopen(name, "rb");
    if (!f)
        return -1;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fclose(f);
    if (size < 0 || size > 0x7FFFFFFFL - 0x1000)
        return -1;
    return static_cast<int32_t>(size);
}

bool SoundFile_Load(const char* name, uint8_t* dest, int32_t size)
{
    if (name == nullptr || size < 0 || (dest == nullptr && size > 0))
        return false;
    std::FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    const size_t got = size > 0 ? std::fread(dest, 1, static_cast<size_t>(size), f) : 0;
    std::fclose(f);
    return got == static_cast<size_t>(size);
}
