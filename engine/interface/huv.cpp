// Interface files ("HUV "): a sprite directory and groups of buttons, each button a
// position and up to three sprite names.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/interface/gui.h"
#include "engine/interface/gui_internal.h"
#include "engine/sprites/sprites.h"

using namespace gui_detail;

namespace {

constexpr size_t kHeaderBytes = 20;       // magic, 12 unread bytes, group count
constexpr size_t kButtonSkipBytes = 16;   // unread head of every button
// Longest sprite path the loader builds; names in files are far shorter.
constexpr size_t kMaxPathChars = 255;

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool U32(uint32_t& v)
    {
        if (bytes_.size() - at_ < 4)
            return false;
        v = static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
            static_cast<uint32_t>(bytes_[at_ + 2]) << 16 | static_cast<uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Skip(size_t n)
    {
        if (bytes_.size() - at_ < n)
            return false;
        at_ += n;
        return true;
    }
    // A zero-terminated text in a field of (length + 4) with the two low bits
    // cleared; the field must lie whole inside the file.
    bool Text(std::string& out)
    {
        const uint8_t* start = bytes_.data() + at_;
        const size_t left = bytes_.size() - at_;
        const void* end = left ? std::memchr(start, 0, left) : nullptr;
        if (!end)
            return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - start);
        const size_t field = (length + 4) & ~size_t{3};
        if (field > left)
            return false;
        out.assign(reinterpret_cast<const char*>(start), length);
        at_ += field;
        return true;
    }
    size_t Left() const { return bytes_.size() - at_; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Directory and sprite names name files inside the data folders: a ".." part is
// refused here, so that a bad file fails cleanly instead of naming a missing sprite.
bool NameStaysInside(const std::string& name)
{
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string SpritePath(const std::string& directory, const std::string& name, const char* extension)
{
    return directory + "\\" + name + extension;
}

// Loads a sprite named in the file: its ".RAW" file, else its ".TCS" file.
int32_t LoadSprite(const std::string& directory, const std::string& name)
{
    const std::string raw = SpritePath(directory, name, ".RAW");
    const std::string tcs = SpritePath(directory, name, ".TCS");
    // A name that has only its ".TCS" file goes straight there; the missing-sprite
    // report stays with the ".RAW" name.
    if (File_Size(raw.c_str()) <= 0 && File_Size(tcs.c_str()) > 0)
        return Sprite_Load(tcs.c_str());
    const int32_t sprite = Sprite_Load(raw.c_str());
    return sprite != -1 ? sprite : Sprite_Load(tcs.c_str());
}

bool NamesFit(const HuvLayout& layout)
{
    auto fits = [&](const std::string& name) {
        return name.empty() || (NameStaysInside(name) &&
                                layout.directory.size() + name.size() + 5 <= kMaxPathChars);
    };
    if (!NameStaysInside(layout.directory))
        return false;
    for (const auto& group : layout.groups)
        for (const HuvButton& b : group)
            if (b.normal.empty() || !fits(b.normal) || !fits(b.selected) || !fits(b.hover))
                return false;
    return true;
}

}  // namespace

bool GUI_ParseInterface(std::span<const uint8_t> bytes, HuvLayout& out)
{
    out = HuvLayout{};
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "HUV ", 4) != 0)
        return false;
    Reader r(bytes);
    uint32_t groups = 0;
    if (!r.Skip(16) || !r.U32(groups) || !r.Text(out.directory))
        return false;
    // Every group takes at least its count word: the file bounds the count.
    if (groups > r.Left() / 4 || groups > static_cast<uint32_t>(kGuiGroups))
        return false;
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t buttons = 0;
        if (!r.U32(buttons))
            return false;
        if (buttons > r.Left() / (kButtonSkipBytes + 8 + 12))
            return false;
        std::vector<HuvButton> list;
        list.reserve(buttons);
        for (uint32_t i = 0; i < buttons; ++i) {
            HuvButton b;
            if (!r.Skip(kButtonSkipBytes) || !r.I32(b.x) || !r.I32(b.y) || !r.Text(b.normal) || !r.Text(b.selected) ||
                !r.Text(b.hover))
                return false;
            list.push_back(std::move(b));
        }
        out.groups.push_back(std::move(list));
    }
    return true;
}

int32_t GUI_LoadInterface(const char* fileName, void*)
{
    if (!fileName || !GuiState.ready)
        return -1;
    const MemHandle block = File_LoadHandle(fileName);
    if (block < 0)
        return -1;
    // Parsed from a copy: the block may move while groups and sprites are made.
    std::vector<uint8_t> bytes(static_cast<size_t>(Mem_BlockSize(block)));
    if (const uint8_t* p = Mem_GetAddress(block); p && !bytes.empty())
        std::memcpy(bytes.data(), p, bytes.size());
    Mem_Free(block);

    HuvLayout layout;
    if (!GUI_ParseInterface(bytes, layout) || !NamesFit(layout)) {
        char text[192];
        std::snprintf(text, sizeof text, "Not an interface file: %s", fileName);
        Error_Handler(text, 0, ERROR_PLACE(kModule));
        return -1;
    }

    int32_t index = -1;
    for (int32_t i = 0; i < kGuiInterfaces && index < 0; ++i)
        if (!GuiState.interfaces[static_cast<size_t>(i)].inUse &&
            GuiState.interfaces[static_cast<size_t>(i)].firstNode < 0)
            index = i;
    if (index < 0)
        return -1;
    const int32_t previous = GuiState.current;
    GuiState.interfaces[static_cast<size_t>(index)].inUse = 1;
    GuiState.current = index;

    std::vector<int32_t> sprites;
    auto fail = [&] {
        GUI_FreeInterface(index);
        for (int32_t s : sprites)
            Sprite_Remove(s);
        GuiState.current = previous;
        return -1;
    };
    // Loaded sprites are kept for the clean-up of a failed load.
    auto load = [&](const std::string& name) {
        const int32_t s = LoadSprite(layout.directory, name);
        if (s >= 0)
            sprites.push_back(s);
        return s;
    };
    for (const auto& group : layout.groups) {
        const int32_t key = GUI_CreateGroup(GUI_MOMENTARY);
        if (key == kGuiNone)
            return fail();
        GUI_EnableGroup(key);
        for (const HuvButton& b : group) {
            const int32_t normal = load(b.normal);
            if (normal < 0)
                return fail();
            const int32_t id = GUI_AddButton(key, b.x, b.y, normal);
            if (id == kGuiNone)
                return fail();
            if (!b.selected.empty()) {
                const int32_t s = load(b.selected);
                if (s < 0)
                    return fail();
                GUI_SetButtonSelectedSprite(key, id, s);
            }
            if (!b.hover.empty()) {
                const int32_t s = load(b.hover);
                if (s < 0)
                    return fail();
                GUI_SetButtonHoverSprite(key, id, s);
            }
        }
    }
    return index;
}
