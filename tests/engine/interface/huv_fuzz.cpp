#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/interface/gui.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/huv_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// A well-formed file whose bytes the input may overwrite, so that mutations reach the
// groups and buttons from the start.
std::vector<uint8_t> Template()
{
    datawriters::HuvSpec spec;
    spec.directory = "gfx";
    spec.groups = {{{1, 2, "A", "B", ""}, {30, 2, "B", "", "A"}}, {{-4, 40, "A", "A", "B"}}};
    return datawriters::HuvFile(spec);
}

// The template and a file of one group with a button of each sprite.
fuzz::Seeds Seeds()
{
    datawriters::HuvSpec spec;
    spec.directory = "gfx";
    spec.groups = {{{0, 0, "B", "A", "A"}}};
    return {Template(), datawriters::HuvFile(spec)};
}

// Names whose sprites exist: a missing sprite named by a file is fatal by design.
bool Known(const std::string& name) { return name.empty() || name == "A" || name == "B"; }

// Any bytes as an interface file: parsed, and loaded when it is whole and every
// sprite it names exists; the groups are then checked, drawn, masked and freed.
void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        Mem_Init(1 << 20);
        Sprite_Init();   // its tables are costly; the list is emptied after every run
        std::string dir = fuzz::MakeDataFolder("tavrosk-huvfuzz");
        ::mkdir((dir + "/gfx").c_str(), 0700);
        for (const char* name : {"A", "B"}) {
            datawriters::SpriteFrame f;
            f.width = name[0] == 'A' ? 6 : 3;
            f.height = 5;
            for (int32_t i = 0; i < f.width * f.height; ++i)
                f.pixels.push_back(static_cast<uint16_t>(i % 4 ? 0x1234 : 0));
            f.points = {{"ORGN", -1, -2}};
            const std::vector<uint8_t> bytes = datawriters::SpriteFile({f});
            fuzz::WriteFile(dir + "/gfx/" + name + ".RAW", bytes.data(), bytes.size());
        }
        return dir;
    }();

    HuvLayout layout;
    const bool parsed = GUI_ParseInterface(std::span<const uint8_t>(data, size), layout);
    // The loader reads through the same parser: only whole files are worth a load.
    bool loadable = parsed && layout.directory == "gfx";
    for (const auto& group : layout.groups)
        for (const HuvButton& b : group)
            loadable = loadable && Known(b.normal) && Known(b.selected) && Known(b.hover);
    if (!loadable)
        return;

    if (!fuzz::WriteFile(folder + "/F.HUV", data, size))
        return;

    fuzz::FreshWorkspace();
    GUI_Init();
    fuzz::SelectCanvas(32, 32);

    const int32_t index = GUI_LoadInterface("F.HUV", nullptr);
    if (index >= 0) {
        for (int32_t key = 0; key < kGuiGroups; ++key) {
            if (GUI_GroupIndex(key) < 0)
                continue;
            for (int32_t id = 0; id < 3; ++id)
                GUI_BuildHitMasks(key, id);
            for (int32_t at : {-5, 0, 3, 31, 40})
                GUI_CheckGroup(key, at, at / 2 + 1, at & 1);
            GUI_ShowGroup(key);
        }
        GUI_FreeInterface(index);
    }
    Sprite_RemoveAll();
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
