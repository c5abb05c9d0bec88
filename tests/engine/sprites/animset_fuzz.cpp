// Any bytes as an animation-set file: read, and when its parts name files that exist,
// loaded, drawn frame by frame across the portal's edges, stepped through a sprite
// list and freed; a refused file leaves no block behind. Part names that do not exist
// are left out: a missing part is fatal by design.

#include <cstddef>
#include <cstdint>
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
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/animset_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string dir = fuzz::MakeDataFolder("tavrosk-animfuzz");
        Mem_Init(1 << 22);
        std::filesystem::create_directories(dir + "/p");
        datawriters::SpriteFrame f;
        f.width = 3;
        f.height = 2;
        f.pixels = {1, 0, 3, 4, 5, 0};
        f.points = {{"ORGN", -1, -1}};
        for (const char* name : {"a", "b"}) {
            const std::vector<uint8_t> bytes = datawriters::SpriteFile({f});
            fuzz::WriteFile(dir + "/p/" + name + ".raw", bytes.data(), bytes.size());
            f.st2 = true;
        }
        return dir;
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

// The template, and a looping set of one part a frame with empty parts.
fuzz::Seeds Seeds()
{
    datawriters::AnimSetSpec s;
    s.prefix = "p\\";
    s.name = "one";
    s.partNames = {"b"};
    s.frames = {{1, {{0, 2, 2}}}, {0, {{-1, 0, 0}}}, {0, {{0, -30, 40}}}};
    return {Template(), datawriters::AnimSetFile(s)};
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
    if (!fuzz::WriteFile(Folder() + "/s.ani", data, size))
        std::abort();

    fuzz::FreshWorkspace();
    Sprite_Init();
    AnimSet_Init();
    fuzz::SelectCanvas(24, 16, 3);

    AnimSetFile file;
    const bool readable = AnimSet_ReadFile(data, size, file) == 0;
    if (readable && !PartsExist(file))
        return;
    const int32_t blocks = fuzz::UsedBlocks();
    const int32_t set = AnimSet_Load("s.ani");
    if (set < 0) {
        if (readable || fuzz::UsedBlocks() != blocks || SpriteListLength != 0)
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

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
