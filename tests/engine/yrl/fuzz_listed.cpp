// Any bytes as a library on the search list: names and wildcards looked up through
// the list and on disk behind it, and entries, stored or packed, loaded whole into
// buffers of every size. Packed entries that do not unpack to their size are fatal by
// design and are not loaded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/yrl/yrl.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/wad_writer.h"

namespace {

std::vector<uint8_t> Template()
{
    datawriters::WadWriter w;
    w.AddFile("MAPS\\LEVEL1.MAP", std::vector<uint8_t>(400, 7), true);
    w.AddFile("TEXT.TXT", std::string("one\r\ntwo\n"));
    w.AddFile("MAPS\\EMPTY.MAP", std::vector<uint8_t>{}, true);
    return w.Build();
}

// Folders, packed and stored entries of text and runs, an empty entry, and an entry
// shadowing the loose file on disk.
fuzz::Seeds Seeds()
{
    datawriters::WadWriter w;
    w.AddFile("ART\\PIC.RAW", std::vector<uint8_t>(3000, 0x41), true);
    w.AddFile("ART\\DEEP\\A.B", std::string("alien base\n"), true);
    w.AddFile("LOOSE.TXT", std::string("from the library\n"));
    w.AddFolder("EMPTY");
    return {Template(), w.Build()};
}

void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string dir = fuzz::MakeDataFolder("tavrosk-listedfuzz");
        const std::string loose = "on the disk\n";
        fuzz::WriteFile(dir + "/LOOSE.TXT", reinterpret_cast<const uint8_t*>(loose.data()), loose.size());
        return dir;
    }();
    if (!fuzz::WriteFile(folder + "/F.WAD", data, size))
        std::abort();
    YRL_Library* lib = YRL_OpenLibrary("F.WAD", 1);
    std::string own;
    for (size_t i = size > 40 ? size - 40 : 0; i < size && own.size() < 24; ++i)
        if (data[i] >= ' ' && data[i] < 0x7F)
            own.push_back(static_cast<char>(data[i]));
    const char* names[] = {"MAPS\\LEVEL1.MAP", "maps\\empty.map", "TEXT.TXT", "ART\\PIC.RAW", "art\\deep\\a.b",
                           "LOOSE.TXT", "*.*", "MAPS\\*.MAP", "ART\\?EEP\\*", "EMPTY", "NONE", own.c_str()};
    static std::vector<uint8_t> buffer(1 << 20);
    for (const char* name : names) {
        YRL_FindRecord record;
        YRL_FindFirst(YRL_LISTED, name, record);
        if (lib)
            YRL_FindFirst(lib, name, record);
        YRL_FileSize(YRL_LISTED_PATH, name);
        YRL_StoredSize(YRL_LISTED_PATH, name);
        YRL_Entry entry;
        YRL_Library* found = nullptr;
        if (lib && YRL_FindEntry(YRL_LISTED, name, entry, found) && !fuzz::ReadsWhole(data, size, entry))
            continue;
        const int32_t full = static_cast<int32_t>(entry.fullSize);
        for (int32_t room : {0, full / 2, full, static_cast<int32_t>(buffer.size())})
            YRL_LoadEntry(YRL_LISTED_PATH, name, buffer.data(), room);
        YRL_LoadEntry("F.WAD", name, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (full <= static_cast<int32_t>(buffer.size()))
            YRL_LoadEntryAlloc(YRL_LISTED_PATH, name);
    }
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
