// Any bytes as an animation-set file: read, and when its parts name files that exist,
// loaded, drawn frame by frame across the portal's edges, stepped through a sprite
// list and freed; a refused file leaves no block behind. Part names that do not exist
// are left out: a missing part is fatal by design.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/animset.h"
#include "engine/sprites/spritelist.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "tools/datawriters/animset_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tavrosk-animfuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        YRL_AddDataFolder(pattern.c_str());
        Mem_Init(1 << 22);
        std::filesystem::create_directories(pattern + "/p");
        datawriters::SpriteFrame f;
        f.width = 3;
        f.height = 2;
        f.pixels = {1, 0, 3, 4, 5, 0};
        f.points = {{"ORGN", -1, -1}};
        for (const char* name : {"a", "b"}) {
            const std::vector<uint8_t> bytes = datawriters::SpriteFile({f});
            std::FILE* out = std::fopen((pattern + "/p/" + name + ".raw").c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            f.st2 = true;
        }
        static const std::string* const removeAtExit = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*removeAtExit, ec);
        });
        return pattern;
    }();
    return folder;
}

std::vector<uint8_t> Template()
{
    datawriters::AnimSetSpec s;
    s.prefix = "p\\";
    s.name = "set";
    s.flags = 1;
    s.partsPerFrame = 2;
    s.partNames = {"a", "b"};
    s.frames = {{0, {{0, 1, 1}, {1, -2, 3}}}, {1, {{1, 0, 0}, {-1, 0, 0}}}, {0, {{0, 20, 9}, {0, -3, -3}}}};
    return datawriters::AnimSetFile(s);
}

int32_t UsedBlocks()
{
    int32_t n = 0;
    for (const MemHandleEntry& e : MemHandles)
        n += e.state == MEM_USED;
    return n;
}

// Every part resolves to one of the fixture's files, as the sprite loader would find it.
bool PartsExist(const AnimSetFile& file)
{
    for (const std::string& name : file.partNames) {
        const std::string path = AnimSet_PartPath(file.prefix, name);
        std::string host;
        if (path.empty() || path.find_first_of("*?") != std::string::npos ||
            !YRL_ResolveName(path.c_str(), YrlResolve::Existing, host))
            return false;
    }
    return true;
}

void RunOne(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/s.ani";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);

    Portal_DestroyAll();
    Mem_FreeAll();
    Portal_Init();
    Sprite_Init();
    AnimSet_Init();
    Portal_Select(Portal_Create(24, 16, 24, 16, 0, 0, 2, 3));

    AnimSetFile file;
    const bool readable = AnimSet_ReadFile(data, size, file) == 0;
    if (readable && !PartsExist(file))
        return;
    const int32_t blocks = UsedBlocks();
    const int32_t set = AnimSet_Load("s.ani");
    if (set < 0) {
        if (readable || UsedBlocks() != blocks || SpriteListLength != 0)
            std::abort();
        return;
    }
    int32_t frames = 0;
    AnimSet_GetInfo(set, &frames, nullptr, nullptr);
    for (int32_t frame = -1; frame <= frames && frame < 8; ++frame)
        for (int32_t at : {-5, 0, 12, 22})
            AnimSet_DrawFrame(set, at, at / 2, frame);
    AnimSet_Add(set, 3, 3, 0);
    AnimSet_AddOnce(set, 20, -2, frames - 1);
    for (int32_t i = 0; i < 4; ++i)
        Sprite_DrawList();
    Sprite_PruneList(CurrentPortal);
    AnimSet_Free(set);
    Sprite_DrawList();
    Sprite_RemoveAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunOne(data, size);
    // The same bytes as changes to a well-formed set, to reach the part loading and
    // drawing from the start.
    static const std::vector<uint8_t> base = Template();
    std::vector<uint8_t> patched = base;
    for (size_t i = 0; i + 2 < size; i += 3)
        patched[(data[i] | data[i + 1] << 8) % patched.size()] = data[i + 2];
    RunOne(patched.data(), patched.size());
    return 0;
}
