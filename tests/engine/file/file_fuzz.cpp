// Any bytes as a library on the search list and as a loose file: files loaded whole,
// in part and into blocks through the file layer, and read line by line as plain and
// as keyed text, with buffers of every size. Packed entries that do not unpack to
// their size are fatal by design and are not read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/text_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

constexpr const char* kKey = "k3y";

std::vector<uint8_t> Template()
{
    datawriters::WadWriter w;
    w.AddFile("TEXT\\KEYED.TXT", datawriters::KeyedTextFile(kKey, "first line\r\nsecond\n\nlast"));
    w.AddFile("TEXT\\PLAIN.TXT", std::string("one\r\ntwo\nthree"), true);
    w.AddFile("DATA.BIN", std::vector<uint8_t>(300, 9), true);
    return w.Build();
}

// Libraries of keyed and plain text, stored and packed, and a keyed file on its own.
fuzz::Seeds Seeds()
{
    datawriters::WadWriter w;
    w.AddFile("TEXT\\KEYED.TXT", datawriters::KeyedTextFile(kKey, std::string(300, 'x') + "\n\r\n"), true);
    w.AddFile("TEXT\\PLAIN.TXT", std::string("a\nb\n"));
    return {Template(), w.Build(), datawriters::KeyedTextFile(kKey, "mission\r\nalien base\n")};
}

void ReadLines(const char* name)
{
    for (const char* key : {"", kKey}) {
        File_SetKey(key);
        for (int32_t size : {1, 2, 7, 300, 5000}) {
            YRL_File* f = File_Open(name, "rb");
            if (!f)
                return;
            static std::vector<char> line(5000);
            for (int i = 0; i < 400 && File_GetString(line.data(), size, f); ++i)
                ;
            File_Seek(f, 0, 0);
            File_GetChar(f);
            File_Eof(f);
            File_Close(f);
        }
    }
    File_SetKey("");
}

void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        Mem_Init(1 << 22);
        return fuzz::MakeDataFolder("tavrosk-filefuzz");
    }();
    if (!fuzz::WriteFile(folder + "/F.WAD", data, size) || !fuzz::WriteFile(folder + "/LOOSE.TXT", data, size))
        std::abort();
    fuzz::FreshWorkspace();
    YRL_Library* lib = YRL_OpenLibrary("F.WAD", 1);
    static std::vector<uint8_t> buffer(1 << 20);
    for (const char* name : {"TEXT\\KEYED.TXT", "text\\plain.txt", "DATA.BIN", "LOOSE.TXT", "*.*"}) {
        YRL_Entry entry;
        YRL_Library* found = nullptr;
        if (lib && YRL_FindEntry(YRL_LISTED, name, entry, found) && !fuzz::ReadsWhole(data, size, entry))
            continue;
        ReadLines(name);
        const int32_t length = File_Size(name);
        for (int32_t offset : {0, 3, length})
            for (int32_t want : {-1, 1, length})
                File_Load(name, buffer.data(), offset, want, static_cast<int32_t>(buffer.size()));
        File_Load(name, buffer.data(), 0, -1, length / 2);
        if (length <= static_cast<int32_t>(buffer.size())) {
            const MemHandle block = File_LoadHandle(name);
            if (block >= 0)
                Mem_Free(block);
        }
    }
    YRL_CloseLibrary(YRL_LISTED);
    for (const FileTrackEntry& e : FileTrackTable)
        if (e.inUse)
            std::abort();
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
