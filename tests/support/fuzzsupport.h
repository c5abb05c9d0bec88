#pragma once
// Set-up shared by the fuzz targets (header only: they link no test library): a
// private data folder, writing an input into it, counting live blocks, and running an
// input both as it is and as changes to a well-formed file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/rnc.h"
#include "engine/yrl/yrl.h"
#include "tests/support/fuzzseeds.h"
#include "tests/support/memoryblocks.h"

namespace fuzz {

// A new folder named after prefix (MakeTempFolder; a file is written for every input),
// added as a data folder and removed at exit. Call it once per run.
inline std::string MakeDataFolder(const char* prefix)
{
    const std::string pattern = MakeTempFolder(prefix);
    if (pattern.empty())
        std::abort();
    YRL_AddDataFolder(pattern.c_str());
    // Removed at exit through a copy that outlives the caller's static.
    static const std::string* const removeAtExit = new std::string(pattern);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*removeAtExit, ec);
    });
    return pattern;
}

// Writes size bytes as the file at path; false when it cannot be created.
inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

// Writes size bytes as the file of a game name (backslashes between folders) in the
// folder, making its folders; aborts when it cannot.
inline void PutGameFile(const std::string& folder, std::string name, const uint8_t* data, size_t size)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::filesystem::path path = folder + "/" + name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!WriteFile(path.string(), data, size))
        std::abort();
}

// Frees every portal and block and starts the portals afresh, so that every input
// starts from the same empty workspace (modules holding blocks are reset by the caller).
inline void FreshWorkspace()
{
    Portal_DestroyAll();
    Mem_FreeAll();
    Portal_Init();
}

// The same for sprites: an empty sprite list plotting through palette slot 0 (of four).
inline void FreshSpriteWorkspace()
{
    Palette_FreeAll();
    FreshWorkspace();
    Palette_Init(4);
    Palette_Alloc(0, kPaletteKind16);
    Sprite_Init();
    Sprite_SetPalette(0);
}

// A new current 16-bit portal of w x h pixels, all visible.
inline int32_t SelectCanvas(int32_t w, int32_t h, int32_t spriteCapacity = 0)
{
    const int32_t portal = Portal_Create(w, h, w, h, 0, 0, 2, spriteCapacity);
    Portal_Select(portal);
    return portal;
}

// True when the sprite's frame is in a colour format the plotters draw ("256 ", "64K ")
// or has no image: plotting any other is refused with a fatal report by design.
inline bool PlottableColour(int32_t sprite, int32_t frame)
{
    const MemHandle block = SpriteList[static_cast<size_t>(sprite)].block;
    const uint8_t* image = Mem_GetAddress(block);
    int64_t frameSize = 0, chunkSize = 0;
    const uint8_t* f = sprite_image::Frame(image, Mem_BlockSize(block), frame, frameSize);
    const uint8_t* chunk = f ? sprite_image::ImageChunk(f, frameSize, chunkSize) : nullptr;
    if (!chunk || chunkSize < kImageDataAt)
        return true;
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + kImageColourAt);
    return colour == Sprite_Tag("256 ") || colour == Sprite_Tag("64K ");
}

// True when a library entry may be read whole: an entry stored as it is, or a packed
// one of at most limit bytes that unpacks to its full size from the library's bytes. A
// packed entry that does not is refused with a fatal report by design.
inline bool ReadsWhole(const uint8_t* library, size_t size, const YRL_Entry& e, uint32_t limit = 1 << 20)
{
    if (!e.packed)
        return true;
    if (e.fullSize > limit || e.dataOffset > size || e.storedSize > size - e.dataOffset ||
        e.storedSize < static_cast<uint32_t>(kRncHeaderSize) || Rnc_ReadLong(library + e.dataOffset + 4) != e.fullSize)
        return false;
    std::vector<uint8_t> out(e.fullSize);
    return Rnc_Unpack(library + e.dataOffset, static_cast<int32_t>(e.storedSize), out.data(),
                      static_cast<int32_t>(out.size())) == static_cast<int32_t>(e.fullSize);
}

using test::UsedBlocks;

// Runs run(bytes, size) on the input, then on a copy of base patched by it: each three
// input bytes give an offset (16 bits, wrapped to base's size) and the byte put there,
// so that mutations reach deep into a well-formed file from the start.
template <class Run>
void RunAsIsAndPatched(const uint8_t* data, size_t size, const std::vector<uint8_t>& base, Run run)
{
    run(data, size);
    std::vector<uint8_t> patched = base;
    for (size_t i = 0; i + 2 < size; i += 3)
        patched[(data[i] | data[i + 1] << 8) % patched.size()] = data[i + 2];
    run(patched.data(), patched.size());
}

}  // namespace fuzz

// The entry points of a target whose input is a file: it starts from seeds() and runs
// each input with run(bytes, size) as it is and as changes to the well-formed file
// that base() makes (RunAsIsAndPatched).
#define TAVROSK_FUZZ_FILE_TARGET(seeds, base, run)                                  \
    TAVROSK_FUZZ_SEEDS(seeds)                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)         \
    {                                                                               \
        static const std::vector<uint8_t> patchBase = base();                       \
        fuzz::RunAsIsAndPatched(data, size, patchBase, run);                        \
        return 0;                                                                   \
    }
