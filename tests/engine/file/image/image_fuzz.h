#pragma once
// Shared by the picture fuzz targets: each input is written as a file in a private data
// folder and read by one reader every way it can be; whatever the bytes, nothing is
// written outside the destination, no block leaks and every file is closed.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/image_writer.h"

namespace fuzz {

inline const std::string& Folder()
{
    static const std::string folder = [] {
        std::string dir = MakeDataFolder("tavrosk-fuzz");
        Mem_Init(1 << 22);
        Portal_Init();
        Palette_Init(8);
        File_InstallPictureReaders();
        return dir;
    }();
    return folder;
}

inline void Write(const char* name, const uint8_t* data, size_t size)
{
    if (!WriteFile(Folder() + "/" + name, data, size))
        std::abort();
}

constexpr int32_t kWidth = 33;
constexpr int32_t kHeight = 17;
constexpr int32_t kGuard = 256;

// Starts the workspace afresh, so that blocks are laid out one after another.
inline void Restart()
{
    Palette_FreeAll();
    FreshWorkspace();
    Palette_Init(8);
}

// Runs one reader with the output format, flags and destination bytes that choice
// picks, into a destination followed by a guard block; then File_LoadImage and the
// colour-table reader.
template <class Reader>
void Exercise(const char* name, uint8_t choice, Reader read, MemHandle (*palette)(const char*))
{
    constexpr int32_t kFormats[] = {kImageFormat8, kImageFormat24, kImageFormat565, kImageFormatAsFile};
    const int32_t format = kFormats[choice & 3];
    const int32_t flags = (choice & 4) ? kImageKeepStored : 0;
    const int32_t bytes = 1 + (choice >> 3) % 3;
    Restart();
    const MemHandle dest = Mem_Alloc(kWidth * kHeight * bytes);
    const MemHandle guard = Mem_Alloc(kGuard);
    if (Mem_GetAddress(guard) != Mem_GetAddress(dest) + Mem_BlockSize(dest))
        std::abort();
    std::memset(Mem_GetAddress(guard), 0x5A, kGuard);
    read(name, format, kWidth, kHeight, flags, (choice & 0x40) ? 100 : 0, dest);
    for (int32_t i = 0; i < kGuard; ++i)
        if (Mem_GetAddress(guard)[i] != 0x5A)
            std::abort();
    Restart();
    const int32_t before = UsedBlocks();
    for (int32_t loadFlags : {0, kImageKeepStored}) {
        const int32_t portal = File_LoadImage(name, loadFlags);
        if (portal >= 0) {
            if (Portals[static_cast<size_t>(portal)].paletteSlot >= 0)
                Palette_Free(Portals[static_cast<size_t>(portal)].paletteSlot);
            Portal_Destroy(portal);
        }
    }
    const MemHandle table = palette(name);
    if (table >= 0)
        Mem_Free(table);
    if (UsedBlocks() != before)
        std::abort();
    for (const FileTrackEntry& e : FileTrackTable)
        if (e.inUse)
            std::abort();
}

// Seeds: rows of stored pixel bytes with some pattern in them, and a colour table.
inline std::vector<uint8_t> SeedPixels(int32_t width, int32_t height, int32_t bytesPerPixel)
{
    std::vector<uint8_t> p(static_cast<size_t>(width * height * bytesPerPixel));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>((i / 5) % 3 ? i * 7 : i / 3);
    return p;
}

inline std::vector<datawriters::Rgb> SeedColours(size_t count)
{
    std::vector<datawriters::Rgb> c(count);
    for (size_t i = 0; i < count; ++i)
        c[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
    return c;
}

}  // namespace fuzz
